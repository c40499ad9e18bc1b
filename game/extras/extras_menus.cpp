#include "game/extras/extras_menus.h"

#include "game/state/system_data.h"

// Until the shortcut menu and the clear list exist, each returns at once as if the player
// had left without a choice. The album and the music room are album.cpp and music_room.cpp.
void run_shortcut_menu() {
    screen_selector = 3;
}

void run_clear_list() {}

#include "game/extras/extras_menus.h"

#include "game/state/system_data.h"

// Until the extras screens exist, each returns at once as if the player had left without
// a choice.
void run_shortcut_menu() {
    screen_selector = 3;
}

void run_album() {}

void run_music_room() {}

void run_clear_list() {}

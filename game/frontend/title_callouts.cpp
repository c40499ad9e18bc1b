// The screens the title screen calls, as the title finds them.
#include "game/extras/extras_menus.h"
#include "game/menus/option_menu.h"
#include "game/play/play_screen.h"
#include "game/frontend/start_screen.h"
#include "game/frontend/title_screen.h"
#include "game/menus/slot_menu.h"

namespace {

void play_screen_entry(int new_game) {
    run_play_screen(new_game != 0);
}

// Filled by position, so the order must follow the fields of TitleCallouts; most entries share one
// signature, and two swapped ones would still compile.
const TitleCallouts k_real_screens = {
    run_start_screen, play_screen_entry, run_load_menu,  run_quick_load_menu, run_shortcut_menu,
    run_option_menu,  run_album,         run_music_room, run_clear_list,
};

// A writable copy, so a replaced entry can be restored from the constant table.
TitleCallouts g_callouts = k_real_screens;

} // namespace

TitleCallouts& title_callouts() {
    return g_callouts;
}

void reset_title_callouts() {
    g_callouts = k_real_screens;
}

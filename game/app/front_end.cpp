#include <string>

#include "a_lib/a_input.h"
#include "a_lib/a_screen_state.h"
#include "game/app/app.h"
#include "game/frontend/start_screen.h"
#include "game/frontend/title_assets.h"
#include "game/frontend/title_screen.h"
#include "game/play/play_screen.h"

namespace {
std::string g_load_target;
}

void set_load_target(const char* save) {
    g_load_target = save ? save : "";
}

// The front end is the title screen. A story author's --warp first plays the chosen scene
// as a new game, and --load the chosen saved game; when that game ends the title runs as
// usual, without the start screen.
void run_front_end() {
    if (!g_load_target.empty()) {
        skip_start_screen();
        load_run_assets();
        run_loaded_play(g_load_target.c_str());
    } else if (warp_script()[0]) {
        skip_start_screen();
        load_run_assets();
        run_warp_play(warp_script(), warp_label());
    }
    if (!quit_flag()) run_title_screen();
}

void free_front_end_assets() {
    free_run_assets();
}

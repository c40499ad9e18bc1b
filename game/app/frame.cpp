#include <cstring>

#include "a_lib/a_dsound.h"
#include "a_lib/a_graph.h"
#include "a_lib/a_input.h"
#include "a_lib/a_util.h"
#include "a_lib/a_wingdi.h"
#include "game/app/app.h"
#include "game/state/system_data.h"
#include "newlib/graph.h"
#include "newlib/tools.h"

namespace {

// Marks the whole back buffer, presents it and runs one poll: how the frame shows the
// back buffer while the window is being set up.
void show_back_buffer() {
    Surface* screen = back_buffer_surface();
    if (screen) mark_surface_area(screen, 0, 0);
    present_frame();
    input_poll(20);
}

} // namespace

int create_main_window(int width, int height, int x0, int y0, plat::WindowProc proc) {
    int left = 0, top = 0, right = 0, bottom = 0;
    plat::desktop_rect(&left, &top, &right, &bottom);

    // The name goes through an engine block, as every string the frame hands out does.
    char* name = static_cast<char*>(alloc_or_retry(16));
    std::memset(name, 0, 16);
    std::strncpy(name, MAIN_WINDOW_NAME, 15);

    const int game_start = game_start_mode();
    const WindowPlacement p =
        main_window_placement(game_start, right, bottom, width, height, x0, y0);
    const int made = create_window(p.x, p.y, p.width, p.height, proc, name, p.style);
    A_FREE(name);
    if (!made) return 0;

    // A failed mode change leaves the desktop as it is; the game runs in its popup.
    if (game_start == 1) set_display_mode(800, 600, 32);

    if (!create_back_buffer()) return 0;
    set_screen_surface(back_buffer_surface());

    show_back_buffer();
    back_buffer_surface()->FillRect(0, 0, 800, 600, 0x00FFFFFF);
    show_back_buffer();
    return 1;
}

void init_frame() {
    // Start-up goes on without a window: every screen then draws into the back buffer
    // alone, and the player can still leave through the quit paths.
    if (!create_main_window(800, 600, 0, 0, window_procedure)) {
        write_log("create main window failed");
    }
    g_sound_manager.init_sound();
    // The sound manager starts at its own default; the player's setting is in the system data.
    g_sound_manager.sound_volume = option_settings.se_volume;
    reset_input_state();
    message_flush();
    plat::show_cursor(1);
}

uint32_t shut_down_frame() {
    plat::Message msg;
    uint32_t last = 0;
    if (plat::peek_message(&msg, 1)) {
        plat::dispatch_message(msg);
        last = msg.wparam;
    }
    if (game_start_mode() == 1) restore_display_mode();
    g_sound_manager.release_channels();
    shutdown_sound_device();
    free_back_buffer();
    set_screen_surface(nullptr);
    plat::show_cursor(1);
    return last;
}

/*
 * Creates and replaces the game's single window, changes the display mode and sends back-buffer
 * pixels to the window. The mode switches read the current mode through the registered callback
 * and build the new window with the procedure that create_window stored, so create_window must
 * have run first. Making and freeing the back buffer is separate from both, so its surface
 * outlives a switch.
 */
#include "a_lib/a_wingdi.h"

#include <vector>

#include "a_lib/a_graph.h"

namespace {

GameStartFn g_game_start = nullptr;
plat::WindowProc g_window_proc = nullptr;
Surface g_back_buffer;
int g_back_buffer_made = 0;

} // namespace

void set_game_start_source(GameStartFn fn) {
    g_game_start = fn;
}
int game_start_mode() {
    return g_game_start ? g_game_start() : 0;
}

WindowPlacement main_window_placement(int game_start, int desktop_right, int desktop_bottom, int w,
                                      int h, int x0, int y0) {
    WindowPlacement p{};
    if (game_start == 0) {
        // On a 1920 x 1080 desktop an 800 x 600 client gives x = 1120 / 2 - 3 = 557, y = 480 / 2 -
        // 23 = 217 and an outer size of 806 x 625.
        p.x = x0 + (desktop_right - w) / 2 - 3;
        p.y = y0 + (desktop_bottom - h) / 2 - 23;
        p.width = w + 6;
        p.height = h + 25;
        p.style = WS_WINDOWED;
    } else {
        p.x = x0;
        p.y = y0;
        p.width = w;
        p.height = h;
        p.style = WS_POPUP;
    }
    return p;
}

int create_window(int x, int y, int width, int height, plat::WindowProc proc, const char* name,
                  uint32_t style) {
    g_window_proc = proc;
    plat::set_window_proc(proc);
    // Only the popup bit decides the kind; the other style bits are not passed on.
    const int kind = (style & WS_POPUP) ? plat::STYLE_POPUP : plat::STYLE_FRAMED;
    return plat::window_create(name, x, y, width, height, kind);
}

int main_window_exists() {
    return plat::window_exists();
}

int set_display_mode(int width, int height, int bits_per_pixel) {
    return plat::set_display_mode(width, height, bits_per_pixel) ? 1 : 0;
}

int restore_display_mode() {
    return plat::restore_display_mode();
}

void switch_to_full_screen() {
    if (game_start_mode() != 0) return;
    set_display_mode(800, 600, 32);
    // The quit flag is 0, so the destroy message does not end the program.
    plat::window_destroy();
    create_window(0, 0, 800, 600, g_window_proc, MAIN_WINDOW_NAME, WS_POPUP);
}

void switch_to_windowed() {
    if (game_start_mode() != 1) return;
    restore_display_mode();
    plat::window_destroy();
    int left = 0, top = 0, right = 0, bottom = 0;
    plat::desktop_rect(&left, &top, &right, &bottom);
    // Passes 0 rather than game_start_mode(), which still reads 1 until the caller changes the
    // flag.
    const WindowPlacement p = main_window_placement(0, right, bottom, 800, 600, 0, 0);
    create_window(p.x, p.y, p.width, p.height, g_window_proc, MAIN_WINDOW_NAME, p.style);
}

int create_back_buffer() {
    if (g_back_buffer_made) return 1;
    if (!g_back_buffer.Create(plat::SCREEN_W, plat::SCREEN_H, 32, plat::back_buffer())) return 0;
    // Set only after Create succeeds, so a failed call can be repeated.
    g_back_buffer_made = 1;
    return 1;
}

void free_back_buffer() {
    if (!g_back_buffer_made) return;
    g_back_buffer.Destroy();
    g_back_buffer_made = 0;
}

Surface* back_buffer_surface() {
    return g_back_buffer_made ? &g_back_buffer : nullptr;
}
uint8_t* back_buffer_pixels() {
    return plat::back_buffer();
}

void copy_rows_interlaced(int x, int y, int source_x, int source_y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    std::vector<plat::PresentRect> rows;
    rows.reserve(static_cast<size_t>(height));
    // A height of 5 lists k = 0, 2, 4 here and 1, 3 below.
    for (int k = 0; k < height; k += 2)
        rows.push_back({x, y + k, width, 1});
    if (height >= 2) {
        for (int k = 1; k < height; k += 2)
            rows.push_back({x, y + k, width, 1});
    }
    // One shift serves every row: with y = 10 and source_y = 30 it is 20, so window row 12 shows
    // back-buffer row 32.
    plat::present_shifted(rows.data(), static_cast<int>(rows.size()), source_x - x, source_y - y);
}

void copy_back_buffer_to_window() {
    const plat::PresentRect all{0, 0, plat::SCREEN_W, plat::SCREEN_H};
    plat::present(&all, 1);
}

// The main window, the display mode and the back buffer.
//
// There is one main window. Its style follows the display mode: a captioned window of
// 806 x 625 (the 800 x 600 picture plus the frame) centred on the desktop, or a popup
// covering the screen at 0, 0 in full screen. Switching modes replaces the window only:
// the back buffer, the sound device and every picture stay.
#pragma once

#include <cstdint>

#include "platform/platform.h"

class Surface; // a_graph

// Window styles, as the window system numbers them.
constexpr uint32_t WS_POPUP = 0x80000000u;
constexpr uint32_t WS_CAPTION = 0x00C00000u;
constexpr uint32_t WS_SYSMENU = 0x00080000u;
constexpr uint32_t WS_MINIMIZEBOX = 0x00020000u;
constexpr uint32_t WS_WINDOWED = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// The window name, used as class name and caption.
constexpr const char* MAIN_WINDOW_NAME = "Orvinel";

// The display mode the game is in: the system flag SF_GAME_START (0 windowed, 1 full
// screen). The flag store sits above this library, so the game registers how to read it;
// unregistered, the mode is windowed.
using GameStartFn = int (*)();
void set_game_start_source(GameStartFn fn);
int game_start_mode();

struct WindowPlacement {
    int x, y;          // outer position
    int width, height; // outer size
    uint32_t style;
};
// Where the main window goes for a client of w x h at offsets x0, y0 on a desktop whose
// rectangle ends at desktop_right, desktop_bottom. Windowed: centred with the frame
// offsets -3 and -23 and an outer size of (w + 6) x (h + 25); full screen: x0, y0, w x h,
// a popup.
WindowPlacement main_window_placement(int game_start, int desktop_right, int desktop_bottom, int w,
                                      int h, int x0, int y0);

// Registers the window class and creates the one window with this procedure, name and
// style, and shows it. 1, or 0 when no window could be made.
int create_window(int x, int y, int width, int height, plat::WindowProc proc, const char* name,
                  uint32_t style);
int main_window_exists();

// Full screen 800 x 600 x 32 and back. 1 on success, 0 when the mode cannot be set.
int set_display_mode(int width, int height, int bits_per_pixel);
int restore_display_mode();

// The option menu's two mode changes. Each acts only from the other mode
// (SF_GAME_START, which the caller sets afterwards) and replaces the window.
void switch_to_full_screen();
void switch_to_windowed();

// The back buffer: an 800 x 600 x 32 surface over the platform's pixel block (blue, green,
// red, unused; top-down rows, pitch 3200).
int create_back_buffer();
void free_back_buffer();
Surface* back_buffer_surface();
uint8_t* back_buffer_pixels();

// Copies the rectangle to the window a row at a time: the rows y, y + 2, ... first, then
// y + 1, y + 3, ...; window row y + k comes from back-buffer row source_y + k.
void copy_rows_interlaced(int x, int y, int source_x, int source_y, int width, int height);
// The whole back buffer to the window at 0, 0 (what a repaint does).
void copy_back_buffer_to_window();

// Desktop rules that need no SDL (so they can be tested on their own): the window's
// starting size, the small window settings file, the screenshot's file name and the
// player's own folders.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace plat::detail {

// The largest whole multiple of the 800 x 600 picture that fits an area of the desktop
// (the usable area: without panels and docks); at least 1.
inline int window_multiple(int usable_w, int usable_h) {
    int n = 1;
    while ((n + 1) * SCREEN_W <= usable_w && (n + 1) * SCREEN_H <= usable_h)
        ++n;
    return n;
}

// Where and how large the window was when the game last closed it.
struct WindowPlace {
    int x = 0, y = 0, w = 0, h = 0;
    bool valid = false;
};
// "x=…\ny=…\nw=…\nh=…\n"; unknown lines are ignored, a size below a quarter of the picture
// or above 16 times it makes the whole place invalid.
WindowPlace parse_window_place(const std::string& text);
std::string format_window_place(const WindowPlace& place);

// "Orvinel_YYYY-MM-DD_HH-MM-SS.png", and "…_N.png" from N = 2 when that name is taken.
std::string screenshot_name(int year, int month, int day, int hour, int minute, int second,
                            int attempt);

} // namespace plat::detail

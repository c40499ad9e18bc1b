// Where the 800 x 600 picture lies in a window of any size, and the way back from window
// to picture coordinates (SDL-free, so it can be tested on its own).
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/platform.h"

namespace plat::detail {

struct Viewport {
    int x, y, w, h; // inside the window
    double scale;   // window pixels per picture pixel
};

// As large as fits with the aspect kept, centred; the rest is black.
inline Viewport picture_viewport(int window_w, int window_h) {
    double scale = std::min(static_cast<double>(window_w) / SCREEN_W,
                            static_cast<double>(window_h) / SCREEN_H);
    if (!(scale > 0)) scale = 1;
    const int vw = static_cast<int>(std::lround(SCREEN_W * scale));
    const int vh = static_cast<int>(std::lround(SCREEN_H * scale));
    return Viewport{(window_w - vw) / 2, (window_h - vh) / 2, vw, vh, scale};
}

// The picture pixel under a window position (outside the picture too, e.g. negative on
// the black bars or beyond the window).
inline void window_to_picture(const Viewport& v, int wx, int wy, int* px, int* py) {
    *px = static_cast<int>(std::floor((wx - v.x) / v.scale));
    *py = static_cast<int>(std::floor((wy - v.y) / v.scale));
}

} // namespace plat::detail

// The desktop window's letterboxing and the cursor's way back to picture coordinates.
#include <gtest/gtest.h>

#include "platform/sdl/viewport.h"

namespace {

using plat::detail::picture_viewport;
using plat::detail::window_to_picture;

TEST(Viewport, LetterboxesAndMapsTheCursorBack) {
    const struct {
        int ww, wh;
        int x, y, w, h;
        int wx, wy, px, py; // a window position and the picture pixel under it
    } cases[] = {
        {800, 600, 0, 0, 800, 600, 799, 599, 799, 599},
        {1600, 1200, 0, 0, 1600, 1200, 801, 3, 400, 1},
        {1920, 1080, 240, 0, 1440, 1080, 240 + 720, 540, 400, 300},
        {800, 900, 0, 150, 800, 600, 10, 150, 10, 0},
        {400, 300, 0, 0, 400, 300, 399, 299, 798, 598},
        // On the black bar left of the picture, and above a window.
        {1000, 600, 100, 0, 800, 600, 50, 300, -50, 300},
        {800, 600, 0, 0, 800, 600, 5, -40, 5, -40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.ww) + "x" + std::to_string(c.wh));
        const auto v = picture_viewport(c.ww, c.wh);
        EXPECT_EQ(v.x, c.x);
        EXPECT_EQ(v.y, c.y);
        EXPECT_EQ(v.w, c.w);
        EXPECT_EQ(v.h, c.h);
        int px = 0, py = 0;
        window_to_picture(v, c.wx, c.wy, &px, &py);
        EXPECT_EQ(px, c.px);
        EXPECT_EQ(py, c.py);
    }
}

} // namespace

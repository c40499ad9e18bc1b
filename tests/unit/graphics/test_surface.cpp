// Surfaces: creation, clipping of blits and fills, stretch mapping, flips and lines.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "a_lib/a_graph.h"
#include "tests/unit/graphics/graphics_fixture.h"

namespace {

// A 32-bit surface whose pixel (x, y) holds 0xFF000000 | (y << 8) | x, so any pixel that
// lands shows where it came from.
void make_numbered(Surface* s, int w, int h) {
    s->Create(w, h, 32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t v = 0xFF000000u | ((uint32_t)y << 8) | (uint32_t)x;
            std::memcpy(s->rows[y] + 4 * x, &v, 4);
        }
}

} // namespace

TEST(Surface, CreateSetsPitchClipAndKeyAndBindsOuterPixels) {
    Surface s;
    EXPECT_EQ(s.pixels, nullptr);
    ASSERT_TRUE(s.Create(5, 3, 24));
    EXPECT_EQ(s.pitch, 16); // 15 bytes rounded up to a multiple of 4
    EXPECT_EQ(s.color_key, -1);
    EXPECT_EQ(s.clip_right, 5);
    EXPECT_EQ(s.clip_bottom, 3);
    EXPECT_EQ(s.owns_pixels, 1);
    EXPECT_EQ(s.rows[2], s.pixels + 32);

    std::vector<uint8_t> outer(8 * 2 * 4, 0);
    ASSERT_TRUE(s.Create(8, 2, 32, outer.data()));
    EXPECT_EQ(s.owns_pixels, 0);
    s.FillRect(0, 0, 8, 2, 0x11223344);
    EXPECT_EQ(outer[0], 0x44);
    EXPECT_EQ(outer[63], 0x11);
    s.Destroy();
    EXPECT_EQ(outer[0], 0x44); // not ours to free

    EXPECT_FALSE(s.Create(0, 3, 32));
    EXPECT_FALSE(s.Create(3, 3, 12));
    EXPECT_EQ(s.pixels, nullptr);
}

TEST(Surface, AZeroedSurfaceHoldsZeroBytesWhateverItsBlockHeldBefore) {
    // Sizes below and above the size glibc maps on its own; each block is filled and freed
    // first, so a zeroed surface made again at the size would get it back without zeroing.
    for (int side : {8, 600}) {
        SCOPED_TRACE(side);
        Surface s;
        ASSERT_TRUE(s.Create(side, side, 32));
        s.FillRect(0, 0, side, side, 0xFFFFFFFFu);
        s.Destroy();
        ASSERT_TRUE(s.CreateZeroed(side, side, 32));
        EXPECT_EQ(s.owns_pixels, 1);
        EXPECT_EQ(s.color_key, -1);
        EXPECT_EQ(s.clip_right, side);
        const std::vector<uint8_t> zero(static_cast<size_t>(s.pitch) * side, 0);
        EXPECT_EQ(std::memcmp(s.pixels, zero.data(), zero.size()), 0);
    }
    Surface bad;
    EXPECT_FALSE(bad.CreateZeroed(0, 3, 32));
    EXPECT_EQ(bad.pixels, nullptr);
}

TEST(Surface, SetClipIsCutToTheSurface) {
    Surface s;
    s.Create(100, 50, 32);
    s.SetClip(make_rect(-10, 5, 120, 60));
    EXPECT_EQ(s.Clip().left, 0);
    EXPECT_EQ(s.Clip().top, 5);
    EXPECT_EQ(s.Clip().right, 100);
    EXPECT_EQ(s.Clip().bottom, 50);
    s.SetClip(nullptr);
    EXPECT_EQ(s.Clip().top, 0);
}

TEST(Surface, BlitClipsSourceAndDestination) {
    Surface src, dst;
    make_numbered(&src, 10, 4);
    dst.Create(20, 10, 32);
    dst.Clear();
    // sx = -5 moves the destination 5 pixels right and draws 5 columns fewer.
    dst.Blit(2, 0, &src, -5, 0, 10, 1);
    for (int x = 0; x < 20; ++x) {
        const uint32_t want = (x >= 7 && x < 12) ? 0xFF000000u | (uint32_t)(x - 7) : 0u;
        EXPECT_EQ(pixel32(dst, x, 0), want) << x;
    }

    // The clip rectangle cuts left, top, right and bottom.
    dst.Clear();
    dst.SetClip(make_rect(3, 2, 6, 4));
    dst.Blit(1, 1, &src, 0, 0, 10, 4);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 3 && x < 6 && y >= 2 && y < 4;
            const uint32_t want =
                inside ? 0xFF000000u | ((uint32_t)(y - 1) << 8) | (uint32_t)(x - 1) : 0u;
            ASSERT_EQ(pixel32(dst, x, y), want) << x << "," << y;
        }

    // Wholly outside, or a depth pair without a kernel: nothing.
    dst.Clear();
    dst.SetClip(nullptr);
    dst.Blit(20, 0, &src, 0, 0, 10, 4);
    dst.Blit(0, 0, &src, 10, 0, 10, 4);
    Surface s16;
    s16.Create(4, 4, 16);
    s16.FillRect(0, 0, 4, 4, 0x7FFF);
    dst.BlitAlpha(0, 0, &s16, 0, 0, 4, 4);
    dst.Blit(0, 0, &s16, 0, 0, 4, 4);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(pixel32(dst, x, y), 0u);
}

TEST(Surface, KeyedBlitAndOpacityBlitUseTheirKernels) {
    Surface src, dst;
    src.Create(2, 1, 32);
    uint32_t px[2] = {0xFF0000FF, 0xFF00FF00};
    std::memcpy(src.pixels, px, 8);
    dst.Create(2, 1, 32);
    fill32(&dst, 0x00000000);
    src.SetColorKey((int32_t)0xFF0000FF);
    dst.Blit(0, 0, &src, 0, 0, 2, 1);
    EXPECT_EQ(pixel32(dst, 0, 0), 0u);
    EXPECT_EQ(pixel32(dst, 1, 0), 0xFF00FF00u);

    // Opacity 255 on alpha 255 copies the pixel (factor 256).
    src.SetColorKey(-1);
    fill32(&dst, 0x00102030);
    dst.BlitOpacity(0, 0, &src, 0, 0, 2, 1, 255);
    EXPECT_EQ(pixel32(dst, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(pixel32(dst, 1, 0), 0xFF00FF00u);
}

TEST(Surface, StretchRunsOneDestinationPixelBehind) {
    int32_t steps[4];
    stretch_steps(2, 4, steps);
    // Positions 0, 0, 0, 1: the steps after columns 0..3.
    EXPECT_EQ(steps[0], 0);
    EXPECT_EQ(steps[1], 0);
    EXPECT_EQ(steps[2], 1);

    Surface src, dst;
    make_numbered(&src, 2, 2);
    dst.Create(4, 4, 32);
    dst.Clear();
    dst.StretchBlit(0, 0, 4, 4, &src, 0, 0, 2, 2);
    const int expect_col[4] = {0, 0, 0, 1};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixel32(dst, x, y),
                      0xFF000000u | ((uint32_t)expect_col[y] << 8) | (uint32_t)expect_col[x])
                << x << "," << y;

    // Shrinking 800 wide to 200 reads every fourth column, one step behind.
    Surface wide, narrow;
    make_numbered(&wide, 200, 1);
    narrow.Create(50, 1, 32);
    narrow.StretchBlit(0, 0, 50, 1, &wide, 0, 0, 200, 1);
    EXPECT_EQ(pixel32(narrow, 1, 0) & 0xFF, 0u);
    EXPECT_EQ(pixel32(narrow, 2, 0) & 0xFF, 4u);
    EXPECT_EQ(pixel32(narrow, 49, 0) & 0xFF, 192u);
}

TEST(Surface, StretchClipsTheDestinationAndNeverReadsOutsideTheSource) {
    Surface src, dst;
    make_numbered(&src, 4, 4);
    dst.Create(6, 6, 32);
    dst.Clear();
    dst.SetClip(make_rect(1, 1, 3, 3));
    dst.StretchBlit(-2, -2, 8, 8, &src, 0, 0, 4, 4);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
            EXPECT_EQ(pixel32(dst, x, y) != 0, inside) << x << "," << y;
        }
    // A source rectangle hanging off the source surface draws only what exists.
    dst.SetClip(nullptr);
    dst.Clear();
    dst.StretchBlit(0, 0, 6, 6, &src, 2, 2, 6, 6);
    EXPECT_NE(pixel32(dst, 0, 0), 0u);
    EXPECT_EQ(pixel32(dst, 5, 5), 0u);
}

TEST(Surface, FillRectLimits) {
    Surface s;
    s.Create(10, 10, 16);
    s.Clear();
    s.FillRect(2, 2, -3, 4, 0x7FFF);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(pixel16(s, x, y), 0u);
    s.SetClip(make_rect(1, 2, 4, 5));
    s.FillRect(-100, -100, 1000, 1000, 0x1234);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(pixel16(s, x, y), (x >= 1 && x < 4 && y >= 2 && y < 5) ? 0x1234u : 0u);
}

TEST(Surface, FlipVerticalSwapsRowsAroundTheMiddle) {
    Surface one, three;
    make_numbered(&one, 3, 1);
    one.FlipVertical();
    EXPECT_EQ(pixel32(one, 2, 0), 0xFF000002u);
    make_numbered(&three, 2, 3);
    three.FlipVertical();
    EXPECT_EQ(pixel32(three, 1, 0), 0xFF000201u);
    EXPECT_EQ(pixel32(three, 1, 1), 0xFF000101u);
    EXPECT_EQ(pixel32(three, 1, 2), 0xFF000001u);
}

TEST(Surface, DrawLineIncludesBothEndsAndStaysInsideTheClip) {
    Surface s;
    s.Create(5, 5, 32);
    s.Clear();
    s.DrawLine(3, 1, 0, 0, 0xFFFFFFFF);
    std::vector<std::pair<int, int>> lit;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            if (pixel32(s, x, y)) lit.push_back({x, y});
    EXPECT_EQ(lit, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));

    s.Clear();
    s.SetClip(make_rect(0, 0, 5, 2));
    s.DrawLine(1, -3, 1, 10, 0xFFFFFFFF); // steep, mostly outside
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(pixel32(s, 1, y) != 0, y < 2) << y;
}

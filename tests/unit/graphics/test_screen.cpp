// Game-side drawing: picture sets and their messages, the dirty-rectangle lists, the draw
// helpers' clipping rule and what the present step hands on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "newlib/graph.h"
#include "tests/unit/graphics/graphics_fixture.h"

namespace {

class ScreenTest : public GameFolderTest {
  protected:
    void SetUp() override {
        GameFolderTest::SetUp();
        screen_.Create(800, 600, 32);
        screen_.Clear();
        set_screen_surface(&screen_);
        reset_dirty_rects();
    }
    void TearDown() override {
        set_screen_surface(nullptr);
        reset_dirty_rects();
        GameFolderTest::TearDown();
    }
    // A set of two opaque 32-bit pictures: 120 x 10 of 0xFF112233 and 4 x 4 of 0xFF445566
    // with offsets (1, 2).
    void write_set(const char* base) {
        pixels_a_.assign(120 * 10, 0xFF112233);
        pixels_b_.assign(16, 0xFF445566);
        PictureImage ims[2];
        ims[0] = {1, 0, 0, 120, 10, 32, PIC_OPAQUE, (const uint8_t*)pixels_a_.data()};
        ims[1] = {1, 1, 2, 4, 4, 32, PIC_OPAQUE, (const uint8_t*)pixels_b_.data()};
        std::string error;
        ASSERT_TRUE(write_picture_files(base, ims, 2, &error)) << error;
    }
    int lit_count() const {
        int n = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                n += pixel32(screen_, x, y) != 0;
        return n;
    }
    Surface screen_;
    std::vector<uint32_t> pixels_a_, pixels_b_;
};

std::vector<Rect> rects_of(const DirtyRectList* l) {
    return std::vector<Rect>(l->rects, l->rects + l->count);
}
} // namespace

// Found by argument lookup for the global Rect (tests only).
static bool operator==(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(ScreenTest, TouchingRectanglesMerge) {
    mark_rect(10, 10, 20, 20);
    mark_rect(20, 10, 30, 20);
    EXPECT_EQ(rects_of(next_rect_list()), (std::vector<Rect>{{10, 10, 30, 20}}));

    // Merged at marking into the first, then chained together at present.
    reset_dirty_rects();
    mark_rect(0, 0, 10, 10);
    mark_rect(50, 50, 60, 60);
    mark_rect(5, 5, 55, 55);
    EXPECT_EQ(next_rect_list()->count, 2);
    present_frame();
    EXPECT_EQ(rects_of(current_rect_list()), (std::vector<Rect>{{0, 0, 60, 60}}));
    EXPECT_EQ(next_rect_list()->count, 0);
}

TEST_F(ScreenTest, MarkRectChecksTheScreenAndTheListFillsAt255) {
    EXPECT_EQ(mark_rect(700, 500, 900, 700), 1);
    EXPECT_EQ(mark_rect(801, 0, 900, 10), 0);
    EXPECT_EQ(mark_rect(0, 0, 0, 10), 0);
    EXPECT_EQ(mark_rect(10, 0, 5, 10), 0);
    EXPECT_EQ(mark_rect(0, 601, 5, 700), 0);
    reset_dirty_rects();
    for (int i = 0; i < 300; ++i)
        mark_rect((i % 20) * 40, (i / 20) * 40, (i % 20) * 40 + 5, (i / 20) * 40 + 5);
    EXPECT_EQ(next_rect_list()->count, 255);

    Surface s;
    s.Create(10, 10, 32);
    reset_dirty_rects();
    mark_surface_area(&s, 3, 4);
    EXPECT_EQ(rects_of(next_rect_list()), (std::vector<Rect>{{3, 4, 13, 14}}));
}

TEST_F(ScreenTest, PresentHandsTheCurrentRectanglesOrEveryRowInterlaced) {
    static plat::PresentRect out[PRESENT_RECT_ROOM];
    mark_rect(-20, 590, 30, 640);
    present_frame();                  // frame k: marked
    ASSERT_EQ(present_rects(out), 1); // frame k + 1 presents it, cut to the screen
    EXPECT_EQ(out[0].x, 0);
    EXPECT_EQ(out[0].y, 590);
    EXPECT_EQ(out[0].w, 30);
    EXPECT_EQ(out[0].h, 10);

    set_full_redraw(1);
    ASSERT_EQ(present_rects(out), 600);
    EXPECT_EQ(out[0].y, 0);
    EXPECT_EQ(out[1].y, 2);
    EXPECT_EQ(out[299].y, 598);
    EXPECT_EQ(out[300].y, 1);
    EXPECT_EQ(out[599].y, 599);
    EXPECT_EQ(out[5].w, 800);
    EXPECT_EQ(out[5].h, 1);
    mark_rect(1, 1, 2, 2);
    present_frame();
    EXPECT_EQ(full_redraw(), 0);
    EXPECT_EQ(next_rect_list()->count, 0);
    EXPECT_EQ(rects_of(current_rect_list()), (std::vector<Rect>{{0, 0, 1024, 768}}));
}

TEST_F(ScreenTest, DrawHelpersRepeatPerCurrentRectangle) {
    write_set("pics");
    PictureSet set;
    load_picture_set(&set, "pics", -1, 0);
    ASSERT_EQ(set.count, 2);

    // Nothing current and no full redraw: nothing is drawn.
    draw_set_picture(0, &set, 0, 0);
    EXPECT_EQ(lit_count(), 0);

    // Two current rectangles: the picture appears only inside them.
    mark_rect(0, 0, 5, 5);
    mark_rect(100, 0, 110, 3);
    present_frame();
    draw_set_picture(0, &set, 0, 0);
    EXPECT_EQ(lit_count(), 25 + 20 * 3 / 2);
    EXPECT_EQ(pixel32(screen_, 104, 2), 0xFF112233u);
    EXPECT_EQ(pixel32(screen_, 104, 3), 0u);

    // Full redraw: once, clipped to the picture's box (offsets included).
    screen_.Clear();
    set_full_redraw(1);
    draw_set_picture(1, &set, 10, 10);
    EXPECT_EQ(lit_count(), 16);
    EXPECT_EQ(pixel32(screen_, 11, 12), 0xFF445566u);
    draw_set_picture(7, &set, 0, 0); // outside the set: nothing
    EXPECT_EQ(lit_count(), 16);
    free_picture_set(&set);
    EXPECT_EQ(set.pictures, nullptr);
}

TEST_F(ScreenTest, PartDrawingCutsTheWidthOrHeight) {
    write_set("pics");
    PictureSet set;
    load_picture_set(&set, "pics", 0, 1);
    set_full_redraw(1);
    EXPECT_EQ(draw_set_picture_part_h(200, 50, 0, &set, 0, 0, 255), 30);
    for (int x = 0; x < 40; ++x)
        EXPECT_EQ(pixel32(screen_, x, 0) != 0, x < 30) << x;
    EXPECT_EQ(screen_.clip_right, 800); // the clip is given back

    screen_.Clear();
    EXPECT_EQ(draw_set_picture_part_v(10, 3, 0, &set, 0, 100, 255), 3);
    EXPECT_EQ(lit_count(), 120 * 3);
    EXPECT_EQ(draw_set_picture_part_h(0, 50, 0, &set, 0, 0, 255), 0);
    EXPECT_EQ(draw_set_picture_part_h(100, 300, 0, &set, 0, 0, 255), 120);

    // Per rectangle: the rectangle's right edge is the smaller of it and x + w.
    set_full_redraw(0);
    screen_.Clear();
    mark_rect(0, 200, 800, 210);
    present_frame();
    EXPECT_EQ(draw_set_picture_part_h(4, 1, 0, &set, 0, 200, 255), 30);
    EXPECT_EQ(lit_count(), 30 * 10);
    free_picture_set(&set);
}

TEST_F(ScreenTest, PictureSetMessages) {
    write_set("pics");
    PictureSet set;
    ::testing::internal::CaptureStderr();
    load_picture_set(&set, "none", -1, 0);
    EXPECT_EQ(set.pictures, nullptr);
    load_picture_set(&set, "pics", 2, 1);
    EXPECT_EQ(set.pictures, nullptr);
    free_picture_set(&set);
    load_picture_set(&set, "pics", 1, 10); // cut to what exists
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("File not found!! none.pic1"), std::string::npos) << err;
    EXPECT_NE(err.find("Out of index!! pics.pic1"), std::string::npos) << err;
    EXPECT_NE(err.find("free null error"), std::string::npos) << err;
    EXPECT_EQ(set.count, 1);
    EXPECT_EQ(set.pictures[0].width, 4);
    free_picture_set(&set);

    Picture one;
    load_picture(1, "pics", &one);
    EXPECT_EQ(one.width, 4);
    one.Free();
}

// An index whose count its file cannot hold: N = 107 374 183 wraps sizeof(Picture) x N in
// 32 bits, N = 10^9 would open a box for every missing picture. Either is one failed load,
// one box and one log line naming the index.
TEST_F(ScreenTest, AnIndexThatCannotHoldItsCountIsOneFailedLoad) {
    write_set("pics");
    const std::string cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir_); // the log goes to the working folder
    for (int32_t n : {107374183, 1000000000, 3}) {
        std::string idx = read_host_file(path("pics.idx1")); // count 2, two offsets
        for (int i = 0; i < 4; ++i)
            idx[i] = char(n >> (8 * i));
        std::ofstream(path("pics.idx1"), std::ios::binary | std::ios::trunc) << idx;
        std::filesystem::remove(path("log.txt"));
        PictureSet set;
        ::testing::internal::CaptureStderr();
        load_picture_set(&set, "pics", -1, 0);
        Picture one;
        load_picture(0, "pics", &one);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(set.pictures, nullptr) << n;
        EXPECT_EQ(set.count, 0) << n;
        EXPECT_EQ(one.width, 0) << n;
        size_t boxes = 0;
        for (size_t at = err.find("Out of index!! pics.idx1"); at != std::string::npos;
             at = err.find("Out of index!! pics.idx1", at + 1))
            ++boxes;
        EXPECT_EQ(boxes, 2u) << n << ": one per load\n" << err;
        EXPECT_EQ(err.find("load error"), std::string::npos) << n;
        const std::string log = read_host_file(path("log.txt"));
        EXPECT_NE(log.find("bad picture index pics.idx1"), std::string::npos) << log;
        // restore the real count for the next round
        idx[0] = 2;
        idx[1] = idx[2] = idx[3] = 0;
        std::ofstream(path("pics.idx1"), std::ios::binary | std::ios::trunc) << idx;
    }
    std::filesystem::current_path(cwd);
}

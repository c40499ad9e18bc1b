// Game-side text functions: the clipping rule, numbers and wrapped text.
#include <algorithm>

#include "newlib/graph.h"
#include "newlib/text.h"
#include "tests/unit/fonts/fonts_fixture.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Apart from "w", each glyph is one pixel at its cell's corner, so a drawn character is one point.
// At cell 28 a one-byte character advances 14 pixels: text at x 100 puts dots at 100, 114 and 128.
class TextTest : public FontTest {
  protected:
    void SetUp() override {
        FontTest::SetUp();
        std::map<int, TestGlyph> g;
        for (int c : {'a', '-', '1', '2'})
            g[c] = TestGlyph{};
        g['w'] = TestGlyph{20, 0, 1, 1, {255}}; // inked past its half cell
        write_test_font("font\\circle28_5", 28, 0, g);
        ASSERT_EQ(font_.Open("font\\circle28_5", 64), 1);
        ref_.size = 28;
        // ref_ points at the member font_, so it can draw just until TearDown closes that font.
        ref_.font = &font_;
    }
    void TearDown() override {
        font_.Close();
        FontTest::TearDown();
    }
    Font font_;
    FontRef ref_;
};

TEST_F(TextTest, FullRedrawClipsToTheTextBox) {
    draw_string(100, 50, &ref_, "aw", 0xFFFFFF);
    // The box is two half cells wide: the dot of "w" at 114 + 20 lies outside it.
    EXPECT_EQ(points_of(screen_, kWhite), (std::vector<std::pair<int, int>>{{100, 50}}));
}

TEST_F(TextTest, DirtyRectanglesEachGetOnePass) {
    set_full_redraw(0);
    // With full redraw off, the rectangle is the clip: it takes in the "w" dot at 134, which the
    // text box would cut at 128, and leaves out the "a" dot at 100.
    add_rect_merged(current_rect_list(), Rect{130, 40, 140, 60}); // only the "w" dot
    draw_string(100, 50, &ref_, "aw", 0xFFFFFF);
    EXPECT_EQ(points_of(screen_, kWhite), (std::vector<std::pair<int, int>>{{134, 50}}));

    // No current rectangle: nothing at all.
    clear_screen();
    reset_dirty_rects();
    draw_string_alpha(100, 50, &ref_, "aw", 0xFFFFFF, 255);
    draw_number_clipped(50, &ref_, 12, 100, 0xFFFFFF);
    EXPECT_TRUE(points_of(screen_, kWhite).empty());
}

TEST_F(TextTest, NumbersAreFormattedAsDecimal) {
    // The arguments run y, font, number, x. The sign is a glyph of its own, so -12 makes three
    // dots.
    draw_number_clipped(50, &ref_, -12, 100, 0xFFFFFF);
    EXPECT_EQ(points_of(screen_, kWhite),
              (std::vector<std::pair<int, int>>{{100, 50}, {114, 50}, {128, 50}}));
}

TEST_F(TextTest, DrawNumberDrawsOnceInsideTheClipItIsGiven) {
    set_full_redraw(0); // draw_number ignores the lists
    // The clip ends before x 114, where the second digit falls, so that dot tells whether
    // draw_number kept this clip.
    screen_.SetClip(make_rect(0, 0, 110, 600));
    draw_number(50, &ref_, 12, 100, 0xFFFFFF, 0);
    EXPECT_EQ(points_of(screen_, kWhite), (std::vector<std::pair<int, int>>{{100, 50}}));
    clear_screen();
    screen_.SetClip(make_rect(0, 0, 110, 600));
    draw_number(50, &ref_, 12, 100, 0xFFFFFF, 1); // clip replaced by the text box
    EXPECT_EQ(points_of(screen_, kWhite), (std::vector<std::pair<int, int>>{{100, 50}, {114, 50}}));
}

TEST_F(TextTest, WrappedTextCutsIntoPiecesOfNBytes) {
    // Ten bytes in pieces of 4 give 4, 4 and 2, and the result is the number of pieces.
    EXPECT_EQ(draw_wrapped(4, &ref_, "aaaaaaaaaa", 100, 50, 30, 0xFFFFFF), 3);
    std::vector<std::pair<int, int>> want;
    // Byte 5, for instance, is column 1 of piece 1: (114, 80).
    for (int k = 0; k < 10; k++)
        want.emplace_back(100 + 14 * (k % 4), 50 + 30 * (k / 4));
    std::sort(want.begin(), want.end(),
              [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a < b; });
    EXPECT_EQ(points_of(screen_, kWhite), want);

    clear_screen();
    // Nothing here calls set_full_redraw(0), so the zero results rely on this reset leaving
    // nothing to redraw.
    reset_dirty_rects();
    EXPECT_EQ(draw_wrapped(4, &ref_, "aaaaaaaaaa", 100, 50, 30, 0xFFFFFF), 0);
    EXPECT_EQ(draw_wrapped(4, &ref_, "", 100, 50, 30, 0xFFFFFF), 0);
    EXPECT_TRUE(points_of(screen_, kWhite).empty());
}

TEST_F(TextTest, ClosedOrMissingFontsDrawNothing) {
    FontRef none;
    draw_string(100, 50, &none, "a", 0xFFFFFF);
    draw_string(100, 50, nullptr, "a", 0xFFFFFF);
    Font closed;
    FontRef closed_ref{28, &closed};
    draw_string(100, 50, &closed_ref, "a", 0xFFFFFF);
    // The count does not need an open font: 4 bytes make one piece although nothing is inked.
    EXPECT_EQ(draw_wrapped(4, &closed_ref, "aaaa", 100, 50, 30, 0xFFFFFF), 1);
    EXPECT_TRUE(points_of(screen_, kWhite).empty());
}

} // namespace

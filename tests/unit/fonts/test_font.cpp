// Font: opening, the pen walk of DrawText, and the glyph alpha rule.
#include <vector>

#include "a_lib/a_file.h"
#include "a_lib/a_util.h"

#include "tests/unit/fonts/fonts_fixture.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

// One dot at the cell's top-left corner for the two Big5 characters 0xA440, 0xA441 and for
// "a" and "b"; "A" full coverage and "B" coverage 1 for the alpha rule.
std::map<int, TestGlyph> dot_glyphs() {
    std::map<int, TestGlyph> g;
    for (int code : {0xA440, 0xA441, int('a'), int('b')})
        g[code] = TestGlyph{};
    g['A'] = TestGlyph{0, 0, 1, 1, {255}};
    g['B'] = TestGlyph{0, 0, 1, 1, {1}};
    return g;
}

class FontDrawTest : public FontTest {
  protected:
    void SetUp() override {
        FontTest::SetUp();
        write_test_font("font\\tiny", 28, 0, dot_glyphs());
        ASSERT_EQ(font_.Open("font\\tiny", 64), 1);
    }
    void TearDown() override {
        font_.Close();
        FontTest::TearDown();
    }
    Font font_;
};

std::vector<int> xs_of(const std::vector<std::pair<int, int>>& points) {
    std::vector<int> xs;
    for (const auto& p : points)
        xs.push_back(p.first);
    return xs;
}

TEST_F(FontDrawTest, TwoBig5CharactersThenAsciiPlaceGlyphsOnCellsAndHalfCells) {
    const int pen = font_.DrawText(&screen_, 100, 50,
                                   "\xA4\x40\xA4\x41"
                                   "ab",
                                   0xFFFFFF, 255);
    EXPECT_EQ(pen, 184);
    const auto points = points_of(screen_, kWhite);
    EXPECT_EQ(xs_of(points), (std::vector<int>{100, 128, 156, 170}));
    for (const auto& p : points)
        EXPECT_EQ(p.second, 50);
}

TEST_F(FontDrawTest, CrLfInTheMiddleJoinsBothHalvesOnOneLine) {
    const int pen = font_.DrawText(&screen_, 100, 50, "ab\r\nab", 0xFFFFFF, 255);
    EXPECT_EQ(pen, 156);
    EXPECT_EQ(xs_of(points_of(screen_, kWhite)), (std::vector<int>{100, 114, 128, 142}));
}

TEST_F(FontDrawTest, MissingGlyphDrawsNothingButAdvances) {
    // "?" lies below the highest code, so its index entry exists and is -1.
    const int pen = font_.DrawText(&screen_, 100, 50, "a?b", 0xFFFFFF, 255);
    EXPECT_EQ(pen, 142);
    EXPECT_EQ(xs_of(points_of(screen_, kWhite)), (std::vector<int>{100, 128}));
}

TEST_F(FontDrawTest, AlphaRuleOfTheColourLayer) {
    // On an all-zero surface the destination alpha becomes the layer alpha exactly.
    struct Case {
        int alpha;
        char code;
        int layer_alpha;
        int red;
    } cases[] = {
        {255, 'A', 255, 255}, {255, 'B', 1, 1}, // weight 2: 255 * 2 / 256
        {128, 'A', 128, 128}, {128, 'B', 0, 0}, // (129 * 1) >> 8 = 0: not drawn
        {0, 'A', 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.alpha << " code " << c.code);
        Surface s;
        ASSERT_EQ(s.Create(8, 8, 32), 1);
        s.Clear();
        EXPECT_EQ(font_.DrawGlyph(&s, 2, 3, c.code, 0xFF0000, c.alpha), 1);
        const uint32_t px = pixel32(s, 2, 3);
        EXPECT_EQ(static_cast<int>(px >> 24), c.layer_alpha);
        EXPECT_EQ(static_cast<int>((px >> 16) & 0xFF), c.red);
        EXPECT_EQ(px & 0xFFFF, 0u);
    }
}

TEST_F(FontDrawTest, SixteenBitTargetBlendsThroughAnA24Layer) {
    Surface s;
    ASSERT_EQ(s.Create(40, 30, 16), 1);
    s.Clear();
    font_.DrawText(&s, 3, 4, "aA", 0x7C00, 255); // RGB555 red
    EXPECT_EQ(s.PixelAt(3, 4)[0] | s.PixelAt(3, 4)[1] << 8, 0x7C00);
    EXPECT_EQ(s.PixelAt(17, 4)[0] | s.PixelAt(17, 4)[1] << 8, 0x7C00);
    EXPECT_EQ(s.PixelAt(4, 4)[0] | s.PixelAt(4, 4)[1] << 8, 0);
}

TEST_F(FontDrawTest, SkippedGlyphs) {
    const int count = 0xA441 + 1;
    EXPECT_EQ(font_.DrawGlyph(&screen_, 10, 10, 'a', 0xFFFFFFFFu, 255), 0); // colour -1
    EXPECT_EQ(font_.DrawGlyph(&screen_, 10, 10, count, 0xFFFFFF, 255), 0);
    Surface s24;
    ASSERT_EQ(s24.Create(40, 40, 24), 1);
    EXPECT_EQ(font_.DrawGlyph(&s24, 0, 0, 'a', 0xFFFFFF, 255), 0);
    EXPECT_TRUE(points_of(screen_, kWhite).empty());
    // The pen still moves for a string in colour -1.
    EXPECT_EQ(font_.DrawText(&screen_, 10, 10, "ab", 0xFFFFFFFFu, 255), 38);
    EXPECT_TRUE(points_of(screen_, kWhite).empty());
    // The last code is drawn.
    EXPECT_EQ(font_.DrawGlyph(&screen_, 10, 10, count - 1, 0xFFFFFF, 255), 1);
    EXPECT_EQ(points_of(screen_, kWhite).size(), 1u);
}

TEST(FontEncoding, CharacterLengthByMode) {
    struct Case {
        int mode;
        const char* text;
        int bytes;
    } cases[] = {
        {0, "\xA4\x40", 2}, {1, "\xA4\x40", 2}, {3, "\x80\x40", 2},
        {0, "a", 1},        {2, "\xA4\x40", 1}, // 0xA0-0xDF stand alone
        {2, "\x81\x40", 2}, {2, "\x9F\x40", 2}, {2, "\xE0\x40", 2},
        {2, "\xFC\x40", 2}, {4, "\xA4\x40", 1}, {-1, "\xA4\x40", 1}, // above 3, read unsigned
        {0, "\xA4", 0}, // a lead byte cut off by the NUL
    };
    for (const Case& c : cases)
        EXPECT_EQ(font_char_bytes(c.mode, reinterpret_cast<const unsigned char*>(c.text)), c.bytes)
            << "mode " << c.mode;
}

class FontOpenTest : public FontTest {};

TEST_F(FontOpenTest, PenAdvanceFollowsCellAndMode) {
    struct Case {
        int cell, mode;
        const char* text;
        int advance;
    } cases[] = {
        {25, 0, "a\xA4\x40", 38}, // half cells round up: 13 + 25
        {25, 2, "\xA4\x40", 26},  // two single bytes
        {25, 9, "\xA4\x40", 26},
        {28, 0, "a\n\n\nb", 28}, // CR/LF pairs and a lone one are all skipped
        {28, 0, "ab\xA4", 28},   // a cut-off lead byte ends the text
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string base = "font\\f" + std::to_string(n++);
        write_test_font(base, c.cell, c.mode, dot_glyphs());
        Font f;
        ASSERT_EQ(f.Open(base.c_str(), 16), 1);
        EXPECT_EQ(f.DrawText(&screen_, 0, 0, c.text, 0xFFFFFF, 255), c.advance)
            << c.cell << "/" << c.mode << " " << c.text;
    }
}

TEST_F(FontOpenTest, OpenReadsTheDescriptionAndIgnoresAReopenUnderTheSameName) {
    write_test_font("font\\same", 28, 0, dot_glyphs());
    Font f;
    ASSERT_EQ(f.Open("font\\same", 16), 1);
    EXPECT_STREQ(f.name, "FONT\\SAME");
    EXPECT_EQ(f.cell, 28);
    // A different description under the same name (any case) is not read again.
    write_test_font("font\\same", 20, 0, dot_glyphs());
    ASSERT_EQ(f.Open("FONT\\Same", 16), 1);
    EXPECT_EQ(f.cell, 28);
}

TEST_F(FontOpenTest, FontsThatCannotOpenStayClosedAndDrawNothing) {
    write_test_font("font\\nofts", 28, 0, dot_glyphs());
    delete_file("font\\nofts.fts");
    write_test_font("font\\short", 28, 0, dot_glyphs());
    write_game_file("font\\short.fts", {28, 0, 0, 0});
    write_test_font("font\\huge", 28, 0, dot_glyphs());
    write_game_file("font\\huge.fts", {0, 0, 0, 0x40, 0, 0, 0, 0});
    for (const char* base : {"font\\nofts", "font\\short", "font\\huge", "font\\absent"}) {
        Font f;
        EXPECT_EQ(f.Open(base, 16), 0) << base;
        EXPECT_EQ(f.open, 0);
        EXPECT_EQ(f.DrawGlyph(&screen_, 0, 0, 'a', 0xFFFFFF, 255), 0);
        f.DrawText(&screen_, 0, 0, "ab", 0xFFFFFF, 255);
    }
    EXPECT_TRUE(points_of(screen_, kWhite).empty());
}

TEST_F(FontOpenTest, GlyphLayersFollowTheTargetAndCellAndCloseFreesThem) {
    // The font keeps its glyph layers between strings: a target of the other depth and a
    // reopen at another cell each get layers of their own, and Close leaves no block.
    write_test_font("font\\kept28", 28, 0, dot_glyphs());
    write_test_font("font\\kept20", 20, 0, dot_glyphs());
    Surface s16;
    ASSERT_EQ(s16.Create(60, 30, 16), 1);
    const int32_t live = alloc_counters().live_count;
    Font f;
    for (const char* base : {"font\\kept28", "font\\kept20"}) {
        SCOPED_TRACE(base);
        ASSERT_EQ(f.Open(base, 16), 1);
        for (int round = 0; round < 2; round++) {
            clear_screen();
            f.DrawText(&screen_, 10, 20, "aAb", 0xFFFFFF, 255);
            const int half = (f.cell + 1) / 2;
            EXPECT_EQ(xs_of(points_of(screen_, kWhite)),
                      (std::vector<int>{10, 10 + half, 10 + 2 * half}));
            s16.Clear();
            f.DrawText(&s16, 3, 4, "aA", 0x7C00, 255);
            EXPECT_EQ(s16.PixelAt(3, 4)[0] | s16.PixelAt(3, 4)[1] << 8, 0x7C00);
            EXPECT_EQ(s16.PixelAt(3 + half, 4)[0] | s16.PixelAt(3 + half, 4)[1] << 8, 0x7C00);
        }
        f.Close();
        EXPECT_EQ(alloc_counters().live_count, live);
    }
}

} // namespace

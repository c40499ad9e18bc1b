// Framed text boxes: row rules, alignment, the special name, the click-wait cursor and the
// row marker, and one golden picture of a framed box.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "a_lib/a_file.h"
#include "newlib/graph.h"
#include "newlib/text.h"
#include "newlib/textbox.h"
#include "platform/platform.h"
#include "tests/unit/fonts/fonts_fixture.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
// The shadow colour. It differs from kWhite, so counting white dots leaves the shadows out.
constexpr uint32_t kBlack = 0xFF000000u;

// Colours of the dot pictures: set tag in the second byte, picture number in the first.
uint32_t dot(int tag, int index) {
    // dot(RED, 3) is 0xFF200203. The index must stay below 256 or it would run into the tag. The
    // 0x20 in the third byte keeps these colours apart from white, black and the 0x40 grey
    // background.
    return 0xFF000000u | 0x200000u | tag << 8 | index;
}
enum Tag { SPECIAL = 1, RED = 2, GREEN = 3, BLUE = 4, MARKER = 5 };

std::vector<uint32_t> dots(int tag, int n) {
    std::vector<uint32_t> v;
    for (int i = 0; i < n; i++)
        v.push_back(dot(tag, i));
    return v;
}

class TextBoxTest : public FontTest {
  protected:
    void SetUp() override {
        FontTest::SetUp();
        std::map<int, TestGlyph> g;
        // Only "a" has a glyph, so a row of n "a" bytes leaves n white dots, 14 pixels apart.
        // Other characters move the pen without leaving ink.
        g['a'] = TestGlyph{};
        write_test_font("font\\circle28_5", 28, 0, g);
        // Two halves of seven: 0 to 6 are the name pictures for one to seven characters, 7 to 13
        // their shadows in the same order.
        write_dot_pictures("interface\\mes\\special", dots(SPECIAL, 14));
        write_dot_pictures("interface\\mes\\curr", dots(RED, 15));
        write_dot_pictures("interface\\mes\\curg", dots(GREEN, 15));
        write_dot_pictures("interface\\mes\\curb", dots(BLUE, 15));
        write_dot_pictures("interface\\mes\\3circle", dots(MARKER, 24));
        TextBoxAssets* a = text_box_assets();
        load_picture_set(&a->special, "interface\\mes\\special", -1, 0);
        load_picture_set(&a->cursor_red, "interface\\mes\\curr", -1, 0);
        load_picture_set(&a->cursor_green, "interface\\mes\\curg", -1, 0);
        load_picture_set(&a->cursor_blue, "interface\\mes\\curb", -1, 0);
        load_picture_set(&a->row_marker, "interface\\mes\\3circle", -1, 0);
        // The boxes take their font from the shared game fonts, so the test font is opened in that
        // slot and not in a member.
        ASSERT_EQ(game_font(FONT_28)->Open("font\\circle28_5", 64), 1);
        *text_box_state() = TextBoxState{};
    }
    void TearDown() override {
        TextBoxAssets* a = text_box_assets();
        free_picture_set(&a->special);
        free_cursor_assets();
        close_game_fonts();
        FontTest::TearDown();
    }

    // The text's rows as drawn: for each y holding white dots, its first x and dot count.
    std::map<int, std::pair<int, int>> rows_drawn() const {
        std::map<int, std::pair<int, int>> rows;
        // points_of goes row by row from the left, so the first dot met at a given y is the row's
        // leftmost and gives its start.
        for (const auto& [x, y] : points_of(screen_, kWhite)) {
            auto it = rows.find(y);
            if (it == rows.end())
                rows[y] = {x, 1};
            else
                it->second.second++;
        }
        return rows;
    }
    // The position of a colour that must appear exactly once. A colour that is absent, or drawn
    // twice, gives (-1, -1) and fails the comparison.
    std::pair<int, int> where(uint32_t colour) const {
        const auto p = points_of(screen_, colour);
        return p.size() == 1 ? p[0] : std::pair<int, int>{-1, -1};
    }
};

// Row r has its dots at y + 37 * r - 17. A left row starts at x + 40 plus 14 per start column, so
// column 10 gives x + 180; later rows go back to x + 40. The first row holds 50 bytes less the
// start column: 45 bytes from column 10 split into 40 and 5. Centred text starts half its width
// left of x + 392 (20 bytes: 140), and right-aligned text ends at x + 700.
TEST_F(TextBoxTest, LeftAlignedRowsAreCutByByteCount) {
    const int x = 8, y = 400, row = 1;
    struct Case {
        int length, start_col;
        char align;
        std::map<int, std::pair<int, int>> rows; // y -> first x, bytes
        int next_row;
    } cases[] = {
        {60, 0, 'l', {{y + 37 - 17, {x + 40, 50}}, {y + 74 - 17, {x + 40, 10}}}, row + 2},
        {30, 10, 'l', {{y + 37 - 17, {x + 180, 30}}}, row + 1},
        {45, 10, 'l', {{y + 37 - 17, {x + 180, 40}}, {y + 74 - 17, {x + 40, 5}}}, row + 2},
        {120,
         0,
         'l',
         {{y + 37 - 17, {x + 40, 50}}, {y + 74 - 17, {x + 40, 50}}, {y + 111 - 17, {x + 40, 20}}},
         row + 3},
        {20, 0, 'c', {{y + 37 - 17, {x + 392 - 140, 20}}}, row + 1}, // width 785
        {10, 0, 'r', {{y + 37 - 17, {x + 560, 10}}}, row + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.length << " bytes from column " << c.start_col << " align " << c.align);
        clear_screen();
        const std::string text(static_cast<size_t>(c.length), 'a');
        EXPECT_EQ(draw_text_box(0, 2, x, y, 785, 145, text.c_str(), row, 0, c.align, 0, 0xFFFFFF,
                                c.start_col, 0, 255),
                  c.next_row);
        EXPECT_EQ(rows_drawn(), c.rows);
        // The state keeps the last row used while the call returns the one after it: 60 bytes from
        // row 1 fill rows 1 and 2, giving a state of 2 and a result of 3.
        EXPECT_EQ(text_box_state()->row, c.next_row - 1);
        // Each piece has its black shadow 2 pixels right and down.
        const auto& first = *c.rows.begin();
        // The map is ordered by y, so its first entry is the top row: the key is y and the value
        // starts with x.
        EXPECT_EQ(pixel32(screen_, first.second.first + 2, first.first + 2), kBlack);
    }
}

// A two-byte character never splits at a row's end: it moves whole to the next row.
TEST(RowLayout, BigFiveCharactersMoveWholeToTheNextRow) {
    const std::string ch = "\xA4\x40"; // one Big5 character
    auto times = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += s;
        return out;
    };
    // A start column shortens the first row only: from column 1 it has room for 49 bytes, so after
    // 48 "a" the two-byte character no longer fits and the rows become 48 and 7. Thirty characters
    // make 60 bytes and 25 of them fill a row exactly; one "a" in front leaves room for just 24,
    // hence 49.
    struct Case {
        const char* what;
        std::string text;
        int start_col;
        int rows;
        int length[3];
    } cases[] = {
        {"straddling byte 50", std::string(49, 'a') + ch + std::string(10, 'b'), 0, 2, {49, 12}},
        {"straddling from a start column",
         std::string(48, 'a').append(ch).append("bbbbb"),
         1,
         2,
         {48, 7}},
        {"straddling byte 100",
         std::string(50, 'a').append(49, 'b').append(ch).append("ccc"),
         0,
         3,
         {50, 49, 5}},
        {"even characters end on the row", times(ch, 30), 0, 2, {50, 10}},
        {"one byte before them", std::string(1, 'a').append(times(ch, 30)), 0, 2, {49, 12}},
        {"ASCII is cut by count", std::string(60, 'a'), 0, 2, {50, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RowLayout r =
            layout_rows(c.text.c_str(), static_cast<int>(c.text.size()), c.start_col, 50);
        // This must stop the test on a mismatch, because the loop below uses r.rows to index the
        // three expected lengths.
        ASSERT_EQ(r.rows, c.rows);
        // The running sum of the lengths must equal each row's start and, at the end, the text's
        // size, so no byte is dropped or drawn twice between rows.
        int at = 0;
        for (int i = 0; i < r.rows; ++i) {
            EXPECT_EQ(r.start[i], at) << "row " << i;
            EXPECT_EQ(r.length[i], c.length[i]) << "row " << i;
            at += r.length[i];
        }
        EXPECT_EQ(at, static_cast<int>(c.text.size()));
    }
}

TEST_F(TextBoxTest, OptionBoxRowsAre32PixelsApart) {
    const std::string text(60, 'a');
    // The text starts 40 pixels right of the 45 passed in, at 85. Sixty bytes from row 1 take two
    // rows, so the next free row is 3.
    EXPECT_EQ(draw_option_box(2, 145, 300, 45, 730, 0, text.c_str(), 1, 0, 0xFFFFFF), 3);
    EXPECT_EQ(rows_drawn(), (std::map<int, std::pair<int, int>>{{300 + 32 - 17, {85, 50}},
                                                                {300 + 64 - 17, {85, 10}}}));
}

TEST_F(TextBoxTest, TextRowsFromAStartColumnAndTheirCursor) {
    const int x = 10, y = 40, row = 2;
    const std::string text(40, 'a');
    // These rows are 42 pixels apart and start 26 pixels in: ten start columns add 140, which
    // gives x + 166. Row 2 puts the dots at y + 62.
    EXPECT_EQ(draw_text_rows(text.c_str(), x, y, 0, row, 1, 'l', 0, 0xFFFFFF, 10, 0), row + 1);
    EXPECT_EQ(rows_drawn(),
              (std::map<int, std::pair<int, int>>{{y + 42 * row - 22, {x + 166, 40}}}));
    // Phase 0 draws red frame 0 at the cursor point, 3 pixels up.
    EXPECT_EQ(where(dot(RED, 0)), std::make_pair(x + 740, y + 42 * row - 3));
}

TEST_F(TextBoxTest, ShrunkTextRowsWrapWithoutACursor) {
    // shrink 1: 48-byte rows, 36 pixels apart.
    const std::string text(100, 'a');
    EXPECT_EQ(draw_text_rows(text.c_str(), 10, 40, 0, 1, 1, 'l', 0, 0xFFFFFF, 0, 1), 1 + 2 + 1);
    EXPECT_EQ(rows_drawn(),
              (std::map<int, std::pair<int, int>>{{60, {36, 48}}, {96, {36, 48}}, {132, {36, 4}}}));
    // The call passes the same 1 before the alignment as the test above, which did get a cursor.
    // SetUp left the phase at 0, so red frame 0 is the one that would show.
    EXPECT_TRUE(points_of(screen_, dot(RED, 0)).empty());
}

TEST_F(TextBoxTest, SpecialNameN3IsCoveredByItsPictures) {
    const int x = 8, y = 400, row = 1;
    // Six bytes are three two-byte characters, which select picture 2 and shadow 9. The shadow
    // sits 2 pixels right of and below the picture.
    const std::string n3(reinterpret_cast<const char*>(SPECIAL_NAME), 6);
    draw_text_box(0, 2, x, y, 785, 145, n3.c_str(), row, 0, 'l', 0, 0xFFFFFF, 0, 0, 255);
    EXPECT_EQ(where(dot(SPECIAL, 9)), std::make_pair(x + 49, y + 37 * row - 15));
    EXPECT_EQ(where(dot(SPECIAL, 2)), std::make_pair(x + 47, y + 37 * row - 17));
}

TEST(SpecialName, FormsAndTheirPictures) {
    // The full name is 14 bytes, seven characters. For n characters the picture is n - 1 and the
    // shadow n + 6.
    const std::string name(reinterpret_cast<const char*>(SPECIAL_NAME), 14);
    // A leading mark moves the pictures one 28-pixel cell right, from 47 to 75, and the closing
    // mark may then be left out. A closing mark without the leading one is no match.
    const std::string lb = "\xA1\x79", rb = "\xA1\x7A";
    struct Case {
        std::string text;
        int found, shadow, picture, dx;
    } cases[] = {
        {name, 1, 13, 6, 47},
        {name.substr(0, 2), 1, 7, 0, 47},
        {lb + name + rb, 1, 13, 6, 75},
        {lb + name, 1, 13, 6, 75},
        {lb + name.substr(0, 4), 1, 8, 1, 75},
        {name.substr(0, 4) + rb, 0, 0, 0, 0},
        {name + "a", 0, 0, 0, 0},
        {name.substr(0, 3), 0, 0, 0, 0}, // half a character
        {"", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int shadow = 0, picture = 0, dx = 0;
        EXPECT_EQ(special_name_pictures(c.text.c_str(), &shadow, &picture, &dx), c.found)
            << c.text.size() << " bytes";
        if (!c.found) continue;
        EXPECT_EQ(shadow, c.shadow);
        EXPECT_EQ(picture, c.picture);
        EXPECT_EQ(dx, c.dx);
    }
}

TEST_F(TextBoxTest, SpecialNameIsLookedForOnlyInASingleLeftRow) {
    const std::string n3(reinterpret_cast<const char*>(SPECIAL_NAME), 6);
    draw_text_box(0, 2, 8, 400, 785, 145, n3.c_str(), 1, 0, 'c', 0, 0xFFFFFF, 0, 0, 255);
    // From column 46 the first row has room for 4 of the 6 bytes, so the name wraps to a second
    // row and is no longer looked for.
    draw_text_box(0, 2, 8, 400, 785, 145, n3.c_str(), 1, 0, 'l', 0, 0xFFFFFF, 46, 0, 255);
    EXPECT_TRUE(points_of(screen_, dot(SPECIAL, 2)).empty());
}

// In each alignment but the right one the cursor stands one half cell past the end of the last
// row. Ten left-aligned bytes end 140 pixels in, and (280 + 28) / 2 is 154. Centred, half the text
// is 70, and (280 + 56) / 4 is 84. The right-aligned point is fixed at x + 700 and lacks the extra
// 8 pixels down.
TEST_F(TextBoxTest, CursorPointByAlignment) {
    const int x = 8, y = 400, row = 1;
    struct Case {
        char align;
        int length, start_col;
        int cx, cy;
    } cases[] = {
        {'l', 10, 0, x + (280 + 28) / 2 + 40, y + 37 + 8},
        {'l', 10, 5, x + 70 + (280 + 28) / 2 + 40, y + 37 + 8},
        {'l', 60, 0, x + (280 + 28) / 2 + 40, y + 74 + 8}, // after the 10-byte second row
        {'c', 10, 0, x + 392 + (280 + 56) / 4, y + 37 + 8},
        {'r', 10, 0, x + 700, y + 37},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.align << " " << c.length << " from " << c.start_col);
        clear_screen();
        // An earlier pass may have moved the phase, and red frame 0 is the part looked for below.
        text_box_state()->cursor_phase = 0;
        const std::string text(static_cast<size_t>(c.length), 'a');
        draw_text_box(0, 2, x, y, 785, 145, text.c_str(), row, 1, c.align, 0, 0xFFFFFF, c.start_col,
                      0, 255);
        EXPECT_EQ(where(dot(RED, 0)), std::make_pair(c.cx, c.cy - 3));
    }
    // "no cursor" wins over "want cursor".
    clear_screen();
    draw_text_box(0, 2, x, y, 785, 145, "a", row, 1, 'l', 0, 0xFFFFFF, 0, 1, 255);
    // Looking for all 15 frames of the three colours makes the check independent of the current
    // phase.
    for (int tag : {RED, GREEN, BLUE})
        for (int i = 0; i < 15; i++)
            EXPECT_TRUE(points_of(screen_, dot(tag, i)).empty());
}

// Three parts are drawn at offsets (2, -2), (1, -3) and (0, -3), and the colours swap places as
// the phase grows. The first part's frame goes from 11 back to 0 at phases 2, 7 and 12, so the
// table takes the phases on both sides of each jump.
TEST_F(TextBoxTest, ClickCursorPartsByPhase) {
    struct Case {
        int phase;
        int first_tag, first_frame, second_tag, second_frame, third_tag, third_frame;
    } cases[] = {
        {0, BLUE, 10, GREEN, 5, RED, 0}, {1, BLUE, 11, GREEN, 6, RED, 1},
        {2, BLUE, 0, GREEN, 7, RED, 2},  {6, GREEN, 11, RED, 6, BLUE, 1},
        {7, GREEN, 0, RED, 7, BLUE, 2},  {11, RED, 11, BLUE, 7, GREEN, 1},
        {12, RED, 0, BLUE, 8, GREEN, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        clear_screen();
        draw_click_cursor(300, 300, c.phase);
        EXPECT_EQ(where(dot(c.first_tag, c.first_frame)), std::make_pair(302, 298));
        EXPECT_EQ(where(dot(c.second_tag, c.second_frame)), std::make_pair(301, 297));
        EXPECT_EQ(where(dot(c.third_tag, c.third_frame)), std::make_pair(300, 297));
    }
}

TEST_F(TextBoxTest, CursorPhaseAdvancesOncePerCallAfterMoreThan40Ms) {
    TextBoxState* st = text_box_state();
    auto call = [] {
        draw_text_box(0, 2, 8, 400, 785, 145, "", 1, 1, 'l', 0, 0xFFFFFF, 0, 0, 255);
    };
    plat::sleep(1); // resets the headless clock's read counter
    // Stamping the current time makes the waits below count from here.
    st->cursor_changed = plat::tick_count();
    call();
    EXPECT_EQ(st->cursor_phase, 0);
    plat::sleep(40); // exactly 40 ms: not yet
    call();
    EXPECT_EQ(st->cursor_phase, 0);
    // The earlier 40 ms still count, because a call that does not step leaves cursor_changed
    // alone: 40 + 1 is the first time above the limit.
    plat::sleep(1);
    call();
    EXPECT_EQ(st->cursor_phase, 1);
    plat::sleep(5000); // a long pause still moves one step
    call();
    EXPECT_EQ(st->cursor_phase, 2);
    std::vector<int> seen;
    // Fourteen steps from phase 2 pass the last phase, 14, and show the wrap to 0.
    for (int i = 0; i < 14; i++) {
        plat::sleep(41);
        call();
        seen.push_back(st->cursor_phase);
    }
    EXPECT_EQ(seen, (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 1}));
}

// The height falls from 18 to 12 over frames 0 to 6, rises to 24 at frame 18, then falls to 19 at
// frame 23, so going on to frame 0 continues without a jump.
TEST_F(TextBoxTest, RowMarkerBobsAtBothEnds) {
    const int x = 100, y = 200, width = 300;
    struct Case {
        int frame, dy;
    } cases[] = {{0, 18}, {5, 13}, {6, 12}, {17, 23}, {18, 24}, {23, 19}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        clear_screen();
        text_box_state()->marker_frame = static_cast<int16_t>(c.frame);
        draw_row_marker(x, y, width);
        // The picture is drawn on both sides of the row, so this compares the full list of points;
        // where() accepts a single one.
        EXPECT_EQ(points_of(screen_, dot(MARKER, c.frame)),
                  (std::vector<std::pair<int, int>>{{x - 8, y + c.dy}, {x + width + 4, y + c.dy}}));
    }
    plat::sleep(1);
    TextBoxState* st = text_box_state();
    st->marker_frame = 23;
    st->marker_changed = plat::tick_count();
    // The 31 ms are enough for one step, from the last frame 23 round to 0. The second call
    // follows at once and must leave the frame where it is.
    plat::sleep(31);
    draw_row_marker(x, y, width);
    EXPECT_EQ(st->marker_frame, 0);
    draw_row_marker(x, y, width);
    EXPECT_EQ(st->marker_frame, 0);
}

} // namespace

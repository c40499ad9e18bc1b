// The choice list: the SELECT executor over its SELDT lines, taking a row, the mouse band
// of the rows, the drawing of the box and the grey of rows taken before.
#include <cstring>
#include <string>
#include <vector>

#include "a_lib/a_input.h"
#include "game/play/choices.h"
#include "game/play/play_screen.h"
#include "game/script/script_reader.h"
#include "game/state/content_tables.h"
#include "game/state/flag_store.h"
#include "game/state/system_data.h"
#include "platform/platform.h"
#include "tests/unit/play/play_fixture.h"

namespace {

// Row of the chosen-choice table with the identifier, or -1.
int choice_row(const char* id) {
    // The row found here indexes choice_texts and chosen_marks too, so callers have to rule out -1
    // before they use it.
    for (int r = 0; r < CHOICE_COUNT; ++r) {
        if (std::strcmp(choice_ids[r], id) == 0) return r;
    }
    return -1;
}

// Tests of the whole play loop call begin and work on ps; tests of a single function make their
// own PlayScreen and leave ps alone.
class ChoiceTest : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        start();
        // No quick save at choices: a pending one keeps the choice box from being drawn, and the
        // tests would wait on it.
        option_settings.auto_quick_save = 0;
        option_settings.message_speed = 3;
        screen_selector = 3;
    }
    void TearDown() override {
        // ps is taken down only if begin got as far as setting it up, and before the base fixture
        // removes what it rests on.
        if (set_up_) tear_down_play_screen(ps);
        PlayTest::TearDown();
    }
    void begin(const std::vector<std::string>& lines) {
        write_script("C", lines);
        ASSERT_EQ(set_up_play_screen(ps, "MACRO\\big5\\C.CPP"), 1);
        set_up_ = true;
    }
    // Passes until the condition holds (at most two seconds of play).
    template <class F> void run_until(F done) {
        const uint32_t until = tick_clock() + 2000;
        // The condition is tested first, so nothing is played if it already holds. It is evaluated
        // once more by the ASSERT after the loop and must not change anything itself.
        while (!done() && !ps.leaving && tick_clock() < until)
            play_pass(ps);
        // When this fails it ends run_until but not the calling test; the script line and trace
        // show where play came to a stop.
        ASSERT_TRUE(done()) << "line " << ps.line_number << " " << ps.read_buffer << " leaving "
                            << int(ps.leaving) << " stepping " << int(ps.stepping) << "\n"
                            << trace();
    }
    bool waiting_on_message(const char* text) {
        // The text alone is not enough, because it may be on its way in or already be stepping
        // out. The window has to be open, the reveal finished and no choice on show before the
        // message counts as waiting.
        return ps.window_open && !ps.stepping && !ps.text_revealing && !ps.choice_shown &&
               !ps.message_lines.empty() &&
               std::strcmp(ps.message_lines.back().display_text, text) == 0;
    }
    // The advance of the play loop, as auto advance asks for it.
    void advance() {
        // A cooldown left from earlier input could hold the request back, so it is cleared before
        // the single pass that should accept it.
        input_state().input_cooldown = 0;
        ps.auto_advance_request = 1;
        play_pass(ps);
    }
    PlayScreen ps;
    bool set_up_ = false;
};

std::string quoted(const char* text) {
    return std::string("\"") + text + "\"";
}

// The middle line is dropped, so the shown row and the script number part ways: row 1 on the
// screen is SELDT number 2, and SWITCH has to go to CASE 2 and not to CASE 1.
TEST_F(ChoiceTest, DroppedRowKeepsTheScriptNumbersForTheBranch) {
    const int a = choice_row("PR01_1A"), b = choice_row("PR01_1B"), c = choice_row("PR01_1C");
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ASSERT_GE(c, 0);
    // Every branch shows its own letter and then ends, so the message that appears tells which
    // CASE was followed. The texts come from the choice table, as chosen_marks is found through
    // them.
    begin({"TITLE_SET,TITLE_PR_01", "SELECT,LR_SEL,3", "SELDT," + quoted(choice_texts[a]),
           "SELDT," + quoted(choice_texts[b]) + ",LF_T00", "SELDT," + quoted(choice_texts[c]),
           "SWITCH,LR_SEL,3", "CASE,0,PR01_1A", "CASE,1,PR01_1B", "CASE,2,PR01_1C", "PR01_1A:",
           "MES,'a%K'", "EOS", "PR01_1B:", "MES,'b%K'", "EOS", "PR01_1C:", "MES,'c%K'", "END"});
    run_until([&] { return ps.choice_shown == 1; });
    // Some more passes after the list has appeared, because window_open is set when the choice box
    // is drawn.
    run_for(ps, 100);

    ASSERT_EQ(choice_rows_shown(ps), 2) << "the middle row's flag is 0";
    EXPECT_STREQ(ps.choice_entries[1], choice_texts[c]);
    // The last byte of an entry is not text: it holds the number of its SELDT line, counted from 0
    // with dropped lines included.
    EXPECT_EQ(ps.choice_entries[1][CHOICE_ENTRY_SIZE - 1], 2);
    EXPECT_EQ(ps.choice_cursor, -1);
    EXPECT_EQ(ps.window_open, 1) << "the box counts as an open window";

    // Set by hand in place of the mouse; the cursor counts shown rows until the row is taken.
    ps.choice_cursor = 1;
    advance();
    run_until([&] { return waiting_on_message("c"); });
    EXPECT_EQ(get_flag("LR_SEL"), 2) << "the second shown row is the third SELDT line";
    EXPECT_EQ(chosen_marks[c], 1);
    EXPECT_EQ(chosen_marks[a] + chosen_marks[b], 0);
    bool logged = false;
    // The log is searched as a whole, since the message of the chosen branch may have been logged
    // as well.
    for (const LogEntry& e : ps.message_log)
        logged |= std::strcmp(e.text, choice_texts[c]) == 0 && e.name[0] == '\0';
    EXPECT_TRUE(logged) << "the chosen text goes into the log without a name";
}

TEST_F(ChoiceTest, OneRowIsHighlightedAndTakenByTheNextClick) {
    begin({"MES,'q%K'", "SELECT,LR_SEL,2", "SELDT,\"gone\",LF_T00", "SELDT,\"only\"",
           "SWITCH,LR_SEL,2", "CASE,0,LA", "CASE,1,LB", "LA:", "MES,'a%K'", "EOS",
           "LB:", "MES,'b%K'", "END"});
    run_until([&] { return waiting_on_message("q"); });
    advance(); // the advance accepts its input; SELECT runs in the same pass
    ASSERT_EQ(ps.choice_shown, 1);
    // With several rows nothing is highlighted at first (-1); a single row is highlighted at once,
    // so that a click anywhere can take it.
    EXPECT_EQ(ps.choice_cursor, 0);
    EXPECT_EQ(input_state().input_cooldown, 0) << "the single row is ready to be taken";

    plat::sleep(1100); // past the advance guard of auto speed 1
    InputState& in = input_state();
    // The corner of the screen is far outside the band of the rows, so the click can take only
    // what is highlighted already.
    in.mouse_x = in.mouse_y = 0;
    in.left_state = 2;
    in.right_state = 0;
    play_pass(ps);
    // Released after one pass, so that the same click does not also act on the message that
    // follows.
    in.left_state = 0;
    run_until([&] { return waiting_on_message("b"); });
    EXPECT_EQ(get_flag("LR_SEL"), 1);
}

// Calls select_choice directly on a script that stands just behind its SELECT line. Whatever
// happens to the single lines, the reader must have moved on by exactly the number given in
// SELECT.
TEST_F(ChoiceTest, SelectReadsItsWholeBlock) {
    struct Case {
        const char* name;
        int flag_value;
        std::vector<std::string> block; // the lines after SELECT
        int n;
        int rows;
        const char* second_text; // shown row 1
        int second_number;
        const char* next_line; // what the script reads after the block
    };
    // A condition keeps its line when the flag is exactly 1 or when its name is empty. Dropping
    // "bb" leaves two rows, and the second is "c", which still carries number 2.
    const Case cases[] = {
        {"flag 1 keeps",
         1,
         {"SELDT,\"aaa\"", "SELDT,\"bb\",LF_T00", "SELDT,\"c\""},
         3,
         3,
         "bb",
         1,
         "NEXT"},
        {"flag 0 drops",
         0,
         {"SELDT,\"aaa\"", "SELDT,\"bb\",LF_T00", "SELDT,\"c\""},
         3,
         2,
         "c",
         2,
         "NEXT"},
        {"flag 2 drops",
         2,
         {"SELDT,\"aaa\"", "SELDT,\"bb\",LF_T00", "SELDT,\"c\""},
         3,
         2,
         "c",
         2,
         "NEXT"},
        {"empty condition keeps",
         0,
         {"SELDT,\"aaa\"", "SELDT,\"bb\",", "SELDT,\"c\""},
         3,
         3,
         "bb",
         1,
         "NEXT"},
        // A line of the block that is not SELDT gives no row (no stale entry text shows).
        {"broken line", 0, {"SELDT,\"aaa\"", "MES,'x'", "SELDT,\"c\""}, 3, 2, "c", 2, "NEXT"},
        // A fifth line has no entry: it is read past, and the script goes on after it.
        {"five lines",
         0,
         {"SELDT,\"aaa\"", "SELDT,\"b\"", "SELDT,\"c\"", "SELDT,\"d\"", "SELDT,\"e\""},
         5,
         4,
         "b",
         1,
         "NEXT"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = {"SELECT,LR_SEL," + std::to_string(c.n)};
        lines.insert(lines.end(), c.block.begin(), c.block.end());
        lines.push_back("NEXT");
        lines.push_back("END");
        write_script("S", lines);
        PlayScreen p;
        ASSERT_EQ(open_script(p, "MACRO\\big5\\S.CPP"), 1);
        read_next_line(p); // the SELECT line, as the play loop has read it
        // Has to be set before select_choice, which decides there and then which rows are kept.
        set_flag("LF_T00", c.flag_value);
        EXPECT_EQ(select_choice(p, "LR_SEL", c.n), 0) << c.name;
        EXPECT_EQ(p.choice_shown, 1) << c.name;
        ASSERT_EQ(choice_rows_shown(p), c.rows) << c.name;
        // Entries are reached through choice_list, which gives the entry of each shown row.
        EXPECT_STREQ(p.choice_entries[p.choice_list[1]], c.second_text) << c.name;
        EXPECT_EQ(p.choice_entries[p.choice_list[1]][CHOICE_ENTRY_SIZE - 1], c.second_number)
            << c.name;
        // "aaa" is five characters in the script with its quotes and three without.
        EXPECT_EQ(p.choice_width, 3) << c.name << ": the longest text without its quotes";
        // In the case of five lines this is what proves the fifth was read past: otherwise the
        // buffer would hold the SELDT line of "e" and not NEXT.
        read_next_line(p);
        EXPECT_STREQ(p.read_buffer, c.next_line) << c.name;
        p.script_reader.Close();
    }
}

// choice_cursor changes its meaning here. Before the call it is the shown row, 1; afterwards it is
// the script number stored in that entry, 2, which is what SWITCH compares with its cases.
TEST_F(ChoiceTest, TakingARowLeavesItsLineNumber) {
    PlayScreen p;
    std::strcpy(p.choice_entries[0], "first");
    std::strcpy(p.choice_entries[1], "third");
    p.choice_entries[0][CHOICE_ENTRY_SIZE - 1] = 0;
    p.choice_entries[1][CHOICE_ENTRY_SIZE - 1] = 2;
    p.choice_list[0] = 0;
    p.choice_list[1] = 1;
    p.choice_list_count = 2;
    p.row_count = 2;
    p.choice_cursor = 1;
    p.auto_advance_request = 1;
    p.clear_message_next = 0;
    take_highlighted_choice(p);
    EXPECT_EQ(p.choice_cursor, 2);
    // The emptied list takes the rows off the screen, and the cleared request keeps one advance
    // from counting twice.
    EXPECT_EQ(p.choice_list_count, 0);
    EXPECT_EQ(p.auto_advance_request, 0);
    EXPECT_EQ(p.clear_message_next, 1);
    ASSERT_FALSE(p.message_log.empty());
    EXPECT_STREQ(p.message_log.front().text, "third");
    EXPECT_EQ(p.row_count, 2) << "SWITCH still finds the taken text among the entries";

    // Nothing highlighted (all rows dropped): no branch for SWITCH to follow.
    p.choice_list_count = 0;
    p.choice_cursor = 0;
    // The cursor goes in as 0 and must come out as -1: left at 0, it would send SWITCH to CASE 0
    // although no row was taken.
    take_highlighted_choice(p);
    EXPECT_EQ(p.choice_cursor, -1);
}

TEST_F(ChoiceTest, AutomaticQuickSaveAtChoicesOnly) {
    write_script("S", {"SELECT,LR_SEL,2", "SELDT,\"aa\"", "SELDT,\"bb\"", "END"});
    const int pending_for_option[] = {0, 1, 0, 1}; // never, choices, script changes, both
    for (int option = 0; option < 4; ++option) {
        option_settings.auto_quick_save = static_cast<int16_t>(option);
        PlayScreen p;
        // select_choice reads the script onward, so each option gets a fresh play screen with the
        // file opened from its start.
        ASSERT_EQ(open_script(p, "MACRO\\big5\\S.CPP"), 1);
        read_next_line(p);
        select_choice(p, "LR_SEL", 2);
        EXPECT_EQ(p.autosave_pending, pending_for_option[option]) << "option " << option;
        p.script_reader.Close();
    }
}

TEST_F(ChoiceTest, MouseBandOfTheRows) {
    PlayScreen p;
    p.choice_list_count = 3;
    p.choice_width = 10; // within 70 pixels of x = 400
    struct Probe {
        int x, y, row;
    };
    // Rows are 37 pixels apart from y = 200: y = 236 gives 36 / 37 = 0, y = 237 gives 1 and y =
    // 310 gives 110 / 37 = 2. The line y = 200 itself is outside. Sideways the band is 7 pixels
    // per character to each side, 70 here, with both limits excluded: 331 to 469.
    const Probe probes[] = {
        {400, 200, -1}, {400, 201, 0}, {400, 236, 0}, {400, 237, 1},
        {400, 273, 1},  {400, 274, 2}, {400, 310, 2}, {400, 311, -1}, // below the last row
        {330, 210, -1}, {331, 210, 0}, {469, 210, 0}, {470, 210, -1},
    };
    for (const Probe& pr : probes)
        EXPECT_EQ(choice_row_at(p, pr.x, pr.y), pr.row) << pr.x << "," << pr.y;
    p.choice_list_count = 0;
    EXPECT_EQ(choice_row_at(p, 400, 210), -1) << "an empty list has no rows";
}

TEST_F(ChoiceTest, ChoiceStepDrawsTheBarOnTheHighlightedRow) {
    const uint32_t bar_colour = 0x2040A0;
    write_pictures("interface\\mes\\sel_bar", 260, 38, {bar_colour});
    PlayScreen p;
    ASSERT_EQ(make_choice_bar(p), 1);
    // The bar surface has an edge line above and below the 38 rows of the picture, so the picture
    // fills rows 1 to 38 and the edges are rows 0 and 39.
    EXPECT_EQ(pixel_at(p.choice_bar_surface, 5, 0) & 0xFFFFFF, 0xC1F5EDu);
    EXPECT_EQ(pixel_at(p.choice_bar_surface, 5, 1) & 0xFFFFFF, bar_colour);
    EXPECT_EQ(pixel_at(p.choice_bar_surface, 5, 39) & 0xFFFFFF, 0xC1F5EDu);

    // Row 1 of "abcd": the bar is 84 pixels wide from x = 358, 37 high from y = 237.
    auto prepare = [&](int rows) {
        // Opens every condition for drawing, so that a gate below can close a single one and be
        // the sole reason why nothing appears.
        p.choice_shown = 1;
        p.window_shown = 1;
        p.window_open = 0;
        p.menu_requested = p.autosave_pending = p.restoring = 0;
        for (int r = 0; r < CHOICE_MAX; ++r) {
            std::strcpy(p.choice_entries[r], "abcd");
            p.choice_list[r] = static_cast<int16_t>(r);
        }
        p.choice_list_count = static_cast<int16_t>(rows);
        p.row_count = rows;
        p.choice_width = 4;
        p.choice_cursor = rows > 1 ? 1 : 0;
        // Back to a black screen without clipping; a bar left from the drawing before would
        // otherwise be taken for a new one.
        screen_.SetClip(nullptr);
        screen_.FillRect(0, 0, 800, 600, 0xFF000000);
        set_full_redraw(1);
    };
    prepare(3);
    draw_choice_step(p);
    // Both probes lie just inside the bar, whose columns run from 358 to 358 + 84 - 1 = 441 and
    // whose rows run from 237 to 273.
    EXPECT_EQ(pixel_at(screen_, 360, 250) & 0xFFFFFF, bar_colour);
    EXPECT_EQ(pixel_at(screen_, 441, 270) & 0xFFFFFF, bar_colour);
    EXPECT_EQ(pixel_at(screen_, 356, 250) & 0xFFFFFF, 0u) << "left of the bar";
    EXPECT_EQ(pixel_at(screen_, 360, 225) & 0xFFFFFF, 0u) << "row 0 is not highlighted";
    EXPECT_EQ(p.window_open, 1);

    struct Gate {
        const char* name;
        int rows;
        // A pointer to member: the table names the field of PlayScreen to change, and the loop
        // sets it through p.*g.flag.
        uint8_t PlayScreen::*flag;
        uint8_t value;
    };
    // In the first row choice_shown is given the 1 it already has, so that the number of rows is
    // all that differs.
    const Gate gates[] = {
        {"one row draws no box", 1, &PlayScreen::choice_shown, 1},
        {"no choice", 3, &PlayScreen::choice_shown, 0},
        {"menu requested", 3, &PlayScreen::menu_requested, 1},
        {"autosave pending", 3, &PlayScreen::autosave_pending, 1},
        {"restoring a game", 3, &PlayScreen::restoring, 1},
        {"window hidden", 3, &PlayScreen::window_shown, 0},
    };
    for (const Gate& g : gates) {
        prepare(g.rows);
        p.*g.flag = g.value;
        if (g.rows == 1) p.choice_cursor = 0;
        draw_choice_step(p);
        EXPECT_EQ(pixel_at(screen_, 360, 250) & 0xFFFFFF, 0u) << g.name;
        // One probe lies in row 1 and this one in row 0, so a bar drawn on either of them is
        // caught.
        EXPECT_EQ(pixel_at(screen_, 360, 213) & 0xFFFFFF, 0u) << g.name;
        EXPECT_EQ(p.window_open, 0) << g.name;
    }
}

// A row is grey when its text is found in the choice table and that entry is marked as chosen. The
// search starts at choice_table_cursor, so an entry before the cursor is not found and its row
// stays white.
TEST_F(ChoiceTest, RowsTakenBeforeAreGreyWhileMarkingIsOn) {
    const int title = title_index_of("TITLE_PR_01");
    const int a = choice_row("PR01_1A"), b = choice_row("PR01_1B");
    ASSERT_GE(title, 0);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    // The second choice counts as taken before and the first does not, so the two rows must differ
    // as long as marking is on.
    chosen_marks[b] = 1;
    PlayScreen p;
    std::strcpy(p.choice_entries[0], choice_texts[a]);
    std::strcpy(p.choice_entries[1], choice_texts[b]);
    p.choice_list[0] = 0;
    p.choice_list[1] = 1;
    p.choice_list_count = 2;
    struct Case {
        int marking;
        int cursor; // the choice-table cursor
        uint32_t row0, row1;
    };
    // The mask keeps the low 16 bits, the same range as the cast to uint16_t that sets the cursor
    // below.
    const int start = choice_start_rows[title] & 0xFFFF;
    const Case cases[] = {
        {1, start, 0xFFFFFF, 0x7F7F7F},
        {0, start, 0xFFFFFF, 0xFFFFFF},
        {1, b + 1, 0xFFFFFF, 0xFFFFFF}, // the table is searched from the cursor on
    };
    for (const Case& c : cases) {
        // Read by choice_row_colour at each call, so the same entries can be asked again under
        // every setting without being built anew.
        option_settings.mark_read_text = static_cast<uint8_t>(c.marking);
        p.choice_table_cursor = static_cast<uint16_t>(c.cursor);
        EXPECT_EQ(choice_row_colour(p, 0), c.row0) << c.marking << " " << c.cursor;
        EXPECT_EQ(choice_row_colour(p, 1), c.row1) << c.marking << " " << c.cursor;
    }
}

} // namespace

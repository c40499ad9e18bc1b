// The clear list's counts and the shortcut menu's list, seen and open rules.
#include <gtest/gtest.h>

#include <cstring>

#include "game/extras/clear_list.h"
#include "game/extras/shortcut_menu.h"
#include "game/state/content_tables.h"
#include "game/state/flag_store.h"
#include "game/state/system_data.h"

namespace {

// The marks and flags live in global tables that each test in the program shares. Clearing them
// before a test gives it counts that start at zero, and clearing them afterwards keeps its marks
// out of the suites that run later.
struct CleanMarks : ::testing::Test {
    void SetUp() override {
        clear_system_data();
        clear_content_marks();
    }
    void TearDown() override {
        clear_system_data();
        clear_content_marks();
    }
};

TEST_F(CleanMarks, ClearListCountsStartAtZeroAndCountEachMark) {
    ClearCounts c;
    count_clear_list(&c);
    EXPECT_EQ(c.endings + c.chapters + c.tips + c.album + c.jukebox + c.choices, 0);
    EXPECT_EQ(c.messages_read, 0);

    set_flag("SF_ED_VAMERE_TOUSHI_1", 1);
    title_seen_marks[3] = 1;
    tips_met[74] = 1;
    for (int i = 0; i < ALBUM_COUNT; ++i)
        album_unlocked_marks[i] = 1;
    // Eight messages is the total that the percentage below divides by: 2 read of 8 gives 25. The
    // two read marks, 0 and 5, are not neighbours, so a count that stopped at the first unread
    // message would give 1.
    message_counts[3] = 8;
    *read_mark(3, 0) = 1;
    *read_mark(3, 5) = 1;
    chosen_marks[0] = chosen_marks[276] = 1;
    count_clear_list(&c);
    EXPECT_EQ(c.endings, 1);
    EXPECT_EQ(c.chapters, 1);
    EXPECT_EQ(c.tips, 1);
    EXPECT_EQ(c.album, CLEAR_ALBUM_MAX) << "the album count stops at 78";
    EXPECT_EQ(c.read[3], 2);
    EXPECT_EQ(c.messages_read, 2);
    EXPECT_EQ(c.choices, 2);
    EXPECT_EQ(clear_percent(c.read[3], message_counts[3]), 25);
    EXPECT_EQ(clear_percent(8, 8), 100);
    EXPECT_EQ(clear_percent(3, 0), 0) << "a chapter with no messages shows 0";
}

// The highest top line is the page's length less the ten lines shown, so 23 means 33 lines. Page 0
// has nothing to scroll and stays at 0.
TEST(ClearList, PagesScrollUpToTheirLastTen) {
    EXPECT_EQ(clear_list_max_top(1), 23);
    EXPECT_EQ(clear_list_max_top(2), 144);
    EXPECT_EQ(clear_list_max_top(3), 100);
    EXPECT_EQ(clear_list_max_top(0), 0);
}

// Eight rows are shown and top wraps modulo 30: Page Up from 0 gives 0 - 8 + 30 = 22, Page Down
// from 24 gives 32 - 30 = 2.
TEST(ShortcutMenu, TheListWrapsOverThirtyShortcuts) {
    struct Case {
        int key, top, cursor, top_after, cursor_after;
        const char* why;
    } cases[] = {
        {SHORTCUT_PAGE_UP, 0, 3, 22, 3, "Page Up from the top shows 23 to 30"},
        {SHORTCUT_PAGE_DOWN, 24, 0, 2, 0, "Page Down wraps"},
        {SHORTCUT_DOWN, 29, 7, 0, 7, "Down at the last row scrolls round"},
        {SHORTCUT_DOWN, 0, 3, 0, 4, "Down moves the cursor"},
        {SHORTCUT_UP, 0, 0, 29, 0, "Up at the first row scrolls back round"},
    };
    for (const Case& c : cases) {
        int top = c.top, cursor = c.cursor;
        shortcut_key(c.key, &top, &cursor);
        EXPECT_EQ(top, c.top_after) << c.why;
        EXPECT_EQ(cursor, c.cursor_after) << c.why;
    }
    // Indices count from 0, so row 1 under top 29 is (29 + 1) mod 30 = 0.
    EXPECT_EQ(shortcut_at_row(29, 0), 29);
    EXPECT_EQ(shortcut_at_row(29, 1), 0) << "with top 29 the rows show 30, 1, 2, ...";
}

TEST_F(CleanMarks, SeenFlagsAndLevelsAreReadAnew) {
    EXPECT_FALSE(shortcut_seen(7));
    set_flag("SF_SC_VAMERE_4B", 1); // shortcut 7
    EXPECT_TRUE(shortcut_seen(7));
    EXPECT_FALSE(shortcut_seen(8));
    set_flag("SF_SC_DORMEK_EP", 1);
    EXPECT_TRUE(shortcut_seen(29));

    const ShortcutRow row = shortcut_row_from("SR_SHORTCUT", "7");
    EXPECT_STREQ(row.level_name, "SR_SHORTCUT");
    EXPECT_EQ(row.level, 7);
    // The register was cleared to 0 by SetUp, which is below level 7.
    EXPECT_FALSE(shortcut_open(row));
    set_flag("SR_SHORTCUT", 7);
    EXPECT_TRUE(shortcut_open(row)) << "open once the register reaches the level";
    EXPECT_TRUE(shortcut_open(shortcut_row_from("", ""))) << "an empty line: level 0";
    // An unknown name cannot reach even level 1, so the row stays closed.
    EXPECT_FALSE(shortcut_open(shortcut_row_from("NO_SUCH_NAME", "1")));
}

} // namespace

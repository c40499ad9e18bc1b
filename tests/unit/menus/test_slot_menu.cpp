// The slot menus' list arithmetic, mouse bands and detail texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/menus/menu_draw.h"
#include "game/menus/slot_menu.h"
#include "game/state/flag_store.h"

namespace {

// Checks the slot menu's helpers without opening a menu or drawing. Keys go through wrap_list_key,
// which moves a list top and a cursor row, and slot_number_at_row turns that pair into the slot
// the player sees. Mouse points go straight to a row or a scroll direction, and the text helpers
// fill a buffer supplied by the caller.
struct ListCase {
    int top, cursor, key;
    int want_top, want_cursor;
};

TEST(SlotMenu, TheListOfNinetyNineWrapsBothWays) {
    const ListCase cases[] = {
        {0, 7, WRAP_DOWN, 1, 7},       // Down past the last row scrolls by one
        {98, 7, WRAP_DOWN, 0, 7},      // ... and wraps
        {0, 3, WRAP_DOWN, 0, 4},       //
        {0, 0, WRAP_UP, 98, 0},        // Up at the top: slot 99 in row 0
        {5, 2, WRAP_UP, 5, 1},         //
        {0, 4, WRAP_PAGE_UP, 91, 4},   // slots 92 ... 99
        {91, 0, WRAP_PAGE_DOWN, 0, 0}, // and back
        {95, 6, WRAP_PAGE_DOWN, 4, 6}, //
    };
    for (const ListCase& c : cases) {
        int top = c.top, cursor = c.cursor;
        wrap_list_key(c.key, SLOT_COUNT, SLOT_MENU_ROWS, &top, &cursor);
        EXPECT_EQ(top, c.want_top) << "top " << c.top << " cursor " << c.cursor << " key " << c.key;
        EXPECT_EQ(cursor, c.want_cursor) << "top " << c.top << " cursor " << c.cursor;
    }
    // With top 98 the rows show 99, 1, 2, ... 7.
    const int want[SLOT_MENU_ROWS] = {99, 1, 2, 3, 4, 5, 6, 7};
    // The slot is (top + row) modulo 99, plus 1: row 1 gives 99 modulo 99 + 1 = 1.
    for (int r = 0; r < SLOT_MENU_ROWS; ++r)
        EXPECT_EQ(slot_number_at_row(98, r), want[r]);
}

TEST(SlotMenu, TheKeysOfThePlayerReachTheSlotsTheyMean) {
    // From a fresh menu: Page Up chooses 92, Up 99, eight Down 9.
    const struct {
        // Seven Downs only move the cursor to row 7, slot 8; the eighth scrolls top to 1, and row
        // 7 then shows slot 9.
        int key, times, slot;
    } paths[] = {{WRAP_PAGE_UP, 1, 92}, {WRAP_UP, 1, 99}, {WRAP_DOWN, 8, 9}, {WRAP_DOWN, 7, 8}};
    for (const auto& p : paths) {
        int top = 0, cursor = 0;
        for (int i = 0; i < p.times; ++i)
            wrap_list_key(p.key, SLOT_COUNT, SLOT_MENU_ROWS, &top, &cursor);
        EXPECT_EQ(slot_number_at_row(top, cursor), p.slot) << p.key << " x " << p.times;
    }
}

TEST(SlotMenu, TheMouseBands) {
    EXPECT_EQ(slot_row_at(400, 281), 0);
    EXPECT_EQ(slot_row_at(400, 312), 0);
    EXPECT_EQ(slot_row_at(400, 313), 1);
    // Rows are not exactly 32 pixels high: (539 - 281) / 32 would give row 8, which does not
    // exist.
    EXPECT_EQ(slot_row_at(400, 539), 7);
    EXPECT_EQ(slot_row_at(400, 280), -1);
    EXPECT_EQ(slot_row_at(70, 300), -1) << "the border is outside";
    EXPECT_EQ(slot_row_at(730, 300), -1);
    EXPECT_EQ(slot_scroll_band(400, 275), -1);
    EXPECT_EQ(slot_scroll_band(400, 545), 1);
    // The lines y = 280 and y = 540 belong neither to a row nor to a scroll band.
    EXPECT_EQ(slot_scroll_band(400, 280), 0);
    EXPECT_EQ(slot_scroll_band(400, 540), 0);
    EXPECT_EQ(slot_scroll_band(750, 545), 0);
}

TEST(SlotMenu, TheRouteLineFollowsTheChapterAndTheRoute) {
    SaveRecord r;
    std::memset(&r, 0, sizeof r);
    r.month = 12;
    r.day = 11;
    // The literal is split before the day because a hex escape would take the digits 11 as its
    // own.
    const std::string prologue = "\xA2\xDE\xA2\xE0\xA2\xDD\xA2\xDA\xA2\xDD\xA2\xD5\xA2\xE3\xA2\xD3"
                                 "  12\xA1\xFE"
                                 "11";
    const struct {
        int mode, chapter;
        std::string want;
    } cases[] = {
        {0, 0, prologue},
        {2, 1, prologue}, // the prologue whatever the route
        {3, 0,
         "VAMERE\xBD\x67  12\xA1\xFE"
         "11"},
        {40, 1,
         "DORMEK\xBD\x67  12\xA1\xFE"
         "11"},
    };
    char text[64];
    for (const auto& c : cases) {
        r.local_registers[SAVED_LR_MODE] = c.mode;
        r.local_registers[SAVED_LR_CHAPTER] = c.chapter;
        slot_route_line(r, text, sizeof text);
        EXPECT_EQ(text, c.want) << "LR_MODE " << c.mode << " LR_CHAPTER " << c.chapter;
    }
    // The two registers are where the flag store keeps LR_MODE and LR_CHAPTER.
    EXPECT_STREQ(flag_name(TABLE_LR, SAVED_LR_MODE), "LR_MODE");
    EXPECT_STREQ(flag_name(TABLE_LR, SAVED_LR_CHAPTER), "LR_CHAPTER");
}

TEST(SlotMenu, TheChapterNameJoinsItsHalves) {
    char text[160];
    // The buffer starts uninitialised, so a chapter out of range must still write an empty string.
    chapter_name(-1, text, sizeof text);
    EXPECT_STREQ(text, "");
    chapter_name(1000, text, sizeof text);
    EXPECT_STREQ(text, "");
    chapter_name(0, text, sizeof text);
    EXPECT_NE(std::strstr(text, FULLWIDTH_TILDE), nullptr) << "episode and subtitle";
}

} // namespace

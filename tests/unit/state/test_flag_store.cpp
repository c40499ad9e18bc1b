/*
 * Checks the four flag tables, SR, SF, LR and LF, which are reached by name through set_flag and
 * get_flag, and the record of the last successful lookup. A name is routed to its table by its
 * prefix and then matched whole; a hit stores the table and row in last_lookup, and
 * last_lookup_value gives access to that slot for a later change. The tables and the record are
 * shared by the whole process, so each test begins with clear_all. Row numbers are checked as well
 * as values, because saved data addresses flags by row.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "game/state/flag_store.h"

namespace {

// The table kinds run without a gap from TABLE_SR to TABLE_LF, which is what lets a plain int walk
// them.
void clear_all() {
    for (int t = TABLE_SR; t <= TABLE_LF; t++) {
        FlagTable table = static_cast<FlagTable>(t);
        std::memset(flag_values(table), 0, sizeof(int32_t) * flag_row_count(table));
    }
    // The record needs its own reset: a test may leave a bad one behind, as the damaged-record
    // test does with {-1, 3}.
    last_lookup() = {TABLE_SR, 0};
}

TEST(FlagStore, SetThenGetRecordsTheLastLookup) {
    clear_all();
    set_flag("LR_MODE", 5);
    EXPECT_EQ(last_lookup().kind, TABLE_LR);
    EXPECT_EQ(last_lookup().row, 8);
    // Put back to another slot, so that the next checks show get_flag records the lookup on its
    // own.
    last_lookup() = {TABLE_SR, 0};
    EXPECT_EQ(get_flag("LR_MODE"), 5);
    EXPECT_EQ(last_lookup().kind, TABLE_LR);
    EXPECT_EQ(last_lookup().row, 8);
    EXPECT_EQ(flag_values(TABLE_LR)[8], 5);
    // The record designates the slot that RADD and the like change.
    last_lookup_value() += 2;
    EXPECT_EQ(get_flag("LR_MODE"), 7);
}

TEST(FlagStore, EveryRowIsFoundInItsOwnTableAtItsRow) {
    // Routing by the first two characters and the row order together: each name reaches
    // exactly its own slot and no other.
    clear_all();
    // Indexed by table kind, so the order has to be that of the FlagTable values.
    const int counts[] = {SR_COUNT, SF_COUNT, LR_COUNT, LF_COUNT};
    for (int t = TABLE_SR; t <= TABLE_LF; t++) {
        FlagTable table = static_cast<FlagTable>(t);
        ASSERT_EQ(flag_row_count(table), counts[t]);
        for (int row = 0; row < counts[t]; row++) {
            const char* name = flag_name(table, row);
            ASSERT_NE(name, nullptr);
            // The value tells table and row, for example 1009 for table 1, row 8. The + 1 keeps
            // row 0 of table 0 apart from a cleared slot. Values stay distinct while a table has
            // fewer than 1000 rows.
            set_flag(name, t * 1000 + row + 1);
            EXPECT_EQ(last_lookup().kind, t) << name;
            EXPECT_EQ(last_lookup().row, row) << name;
        }
    }
    // A second pass once all writes are done: a slot overwritten by a later name would show here,
    // though not in the first loop.
    for (int t = TABLE_SR; t <= TABLE_LF; t++)
        for (int row = 0; row < counts[t]; row++)
            EXPECT_EQ(flag_values(static_cast<FlagTable>(t))[row], t * 1000 + row + 1)
                << flag_name(static_cast<FlagTable>(t), row);
    EXPECT_EQ(flag_name(TABLE_SF, SF_COUNT), nullptr);
    EXPECT_EQ(flag_name(TABLE_LR, -1), nullptr);
}

// Inserting or moving a row shifts the ones after it and breaks data stored by row. LR rows 25 and
// 51 and LF rows 14 and 15 are also the words a save record replaces.
TEST(FlagStore, RowsThatFilesAndCodeRelyOn) {
    struct Case {
        const char* name;
        FlagTable table;
        int row;
    } cases[] = {
        {"SR_GAME_COUNT", TABLE_SR, 0},
        {"SR_BAD_VAMERE_7A", TABLE_SR, 21},
        {"SR_ED_COUNT", TABLE_SR, 27},
        {"SR_MAX", TABLE_SR, 32},
        {"SF_GAME_START", TABLE_SF, 0},
        {"SF_0F", TABLE_SF, 15},
        {"SF_1E", TABLE_SF, 30},
        {"SF_SELECT_MAX", TABLE_SF, 31},
        {"SF_ED_VAMERE_GOOD", TABLE_SF, 32},
        {"SF_ED_DORMEK_GOOD", TABLE_SF, 52},
        {"SF_SC_VAMERE_1A", TABLE_SF, 70},
        {"SF_SC_VAMERE_EP", TABLE_SF, 84},
        {"SF_SC_DORMEK_EP", TABLE_SF, 99},
        {"SF_MES_MAX", TABLE_SF, 101},
        {"SF_MAX", TABLE_SF, 102},
        {"LR_M02", TABLE_LR, 25},
        {"LR_VAMERE_ILLUST", TABLE_LR, 39},
        {"LR_M21", TABLE_LR, 50},
        {"LR_MAX", TABLE_LR, 51},
        {"LF_14", TABLE_LF, 14},
        {"LF_15", TABLE_LF, 15},
        {"LF_BAD_VAMERE_SUIMINYAKU", TABLE_LF, 70},
        {"LF_BAD_DORMEK_ROLLBAD", TABLE_LF, 86},
        {"LF_MAX", TABLE_LF, 88},
    };
    clear_all();
    for (const Case& c : cases) {
        // An unknown name gives 0 too, so the value proves little; the table and row checked next
        // tell where the name was found.
        EXPECT_EQ(get_flag(c.name), 0) << c.name;
        EXPECT_EQ(last_lookup().kind, c.table) << c.name;
        EXPECT_EQ(last_lookup().row, c.row) << c.name;
    }
}

TEST(FlagStore, NamesInNoRowChangeNothing) {
    clear_all();
    set_flag("SF_ALBUM_ENA", 1); // the previous lookup: (1, 8)
    const char* unknown[] = {
        "lr_mode",         // case matters
        "LR_MODEX",        // a longer name that begins with a row's name
        "LR_MOD",          // a prefix of one
        "LRSF_GAME_START", // L then R: only the local registers are searched
        "LR_GAME_START",   // a system flag's tail under a local prefix
        "",
    };
    for (const char* name : unknown) {
        set_flag(name, 99);
        EXPECT_EQ(get_flag(name), 0) << name;
        EXPECT_EQ(last_lookup().kind, TABLE_SF) << name;
        EXPECT_EQ(last_lookup().row, 8) << name;
    }
    set_flag(nullptr, 1);
    EXPECT_EQ(get_flag(nullptr), 0);
    for (int t = TABLE_SR; t <= TABLE_LF; t++) {
        FlagTable table = static_cast<FlagTable>(t);
        // Of all four tables, just the flag set at the start may hold a value.
        for (int row = 0; row < flag_row_count(table); row++)
            EXPECT_EQ(flag_values(table)[row], t == TABLE_SF && row == 8 ? 1 : 0);
    }
}

// Two system flags and two local ones are set, and the reset may clear just the local pair. LF_MAX
// is the last row of its table, so a loop that stops one short would show.
TEST(FlagStore, ResetLocalsKeepsTheSystemTablesAndTheLastLookup) {
    clear_all();
    set_flag("SR_EZA", 3);
    set_flag("SF_MAX", 4);
    set_flag("LF_MAX", 5);
    set_flag("LR_P00", 6);
    reset_locals();
    EXPECT_EQ(get_flag("SR_EZA"), 3);
    EXPECT_EQ(get_flag("SF_MAX"), 4);
    EXPECT_EQ(last_lookup().row, 102);
    for (int row = 0; row < LR_COUNT; row++)
        EXPECT_EQ(flag_values(TABLE_LR)[row], 0);
    for (int row = 0; row < LF_COUNT; row++)
        EXPECT_EQ(flag_values(TABLE_LF)[row], 0);
}

TEST(FlagStore, ADamagedLastLookupRecordStaysInsideTheTables) {
    // The record comes back from save files; a bad one must not reach another slot.
    clear_all();
    // A row one past the end, a row below zero, a kind above the last and a kind below the first.
    const LastLookup bad[] = {{TABLE_LR, LR_COUNT}, {TABLE_SF, -1}, {7, 0}, {-1, 3}};
    for (LastLookup b : bad) {
        last_lookup() = b;
        // The function returns a reference, so even for a bad record the write needs somewhere to
        // go, and that place must lie outside the four tables.
        last_lookup_value() = 12345;
    }
    for (int t = TABLE_SR; t <= TABLE_LF; t++) {
        FlagTable table = static_cast<FlagTable>(t);
        for (int row = 0; row < flag_row_count(table); row++)
            EXPECT_EQ(flag_values(table)[row], 0);
    }
}

} // namespace

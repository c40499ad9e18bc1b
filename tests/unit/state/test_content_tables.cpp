/*
 * Checks lookups and progress marks that are keyed by names in fixed tables: title and script
 * rows, pictures and music, album entries, choices, read lines and tint groups, and the message
 * count of each title. The mark arrays are globals that outlive a test, so the tests of marks call
 * clear_content_marks first; several then go over a whole array, which shows a write to a wrong
 * row as well as a missing one. Album unlocks are recomputed from the picture marks by
 * update_album_unlocks. The message counts come from script files, which a fixture writes into a
 * scratch file root.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "a_lib/a_file.h"
#include "game/script/message_count.h"
#include "game/state/content_tables.h"
#include "tests/unit/state/state_test_util.h"

namespace {

// The script list has a row VA2_09B, at 25, without a title of its own, so after it a title's
// index is one less than its script's row: VA2_10 is script 26 but title 25. Using one index in
// the other's table would pick a neighbour.
TEST(ContentTables, TitleIndexFallsBehindTheScriptRowAfterTheSharedTitle) {
    struct Case {
        const char* name;
        int index;
    } cases[] = {
        {"TITLE_PR_01", 0},    {"TITLE_VA2_08", 23}, {"TITLE_VA2_09", 24},
        {"TITLE_VA2_10", 25},  {"TITLE_DO3_15", 99}, {"TITLE_DOEP_06", 153},
        {"TITLE_MAX", -1}, // the sentinel ends the search and is never a result
        {"TITLE_VA2_09A", -1}, {"title_pr_01", -1},  {"", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(title_index_of(c.name), c.index) << c.name;
    EXPECT_EQ(title_index_of(nullptr), -1);
    EXPECT_EQ(script_index_of("VA2_09B"), 25);
    EXPECT_EQ(script_index_of("VA2_10"), 26);
    // The name array is one longer than TITLE_COUNT, with the sentinel as its extra element.
    EXPECT_STREQ(title_names[TITLE_COUNT], "TITLE_MAX");
}

TEST(ContentTables, MarkingByNameSetsEveryRowAndToleratesRepeats) {
    clear_content_marks();
    const char* picture = picture_register[200];
    EXPECT_EQ(picture_seen(picture, 0, 0), 0);
    EXPECT_EQ(picture_seen(picture, 1, 1), 1);
    EXPECT_EQ(picture_seen(picture, 1, 1), 1); // the same name twice stays at 1
    EXPECT_EQ(picture_seen_marks[200], 1);
    // The sum over the whole array shows that exactly one row was set, so no other row was touched
    // by the repeated call.
    int set = 0;
    for (uint8_t m : picture_seen_marks)
        set += m;
    EXPECT_EQ(set, 1);

    EXPECT_EQ(music_heard("BGM37", 1, 1), 1);
    // BGM37 is the last row, so BGM38 below is a name just past the end.
    EXPECT_EQ(music_heard_marks[MUSIC_COUNT - 1], 1);
    EXPECT_EQ(music_heard("BGM01", 0, 0), 0);

    // Names in no row are unseen and store nothing.
    EXPECT_EQ(picture_seen("NO_SUCH_PICTURE", 1, 1), 0);
    EXPECT_EQ(music_heard("BGM38", 1, 1), 0);
    EXPECT_EQ(picture_seen(nullptr, 1, 1), 0);
    set = 0;
    for (uint8_t m : picture_seen_marks)
        set += m;
    for (uint8_t m : music_heard_marks)
        set += m;
    EXPECT_EQ(set, 2);
}

// The entry's pictures, slot 2 on, up to "NULL".
int album_pictures(int entry, const char** out) {
    // out receives pointers into the table, not copies, at most ALBUM_SLOTS - 2 of them. A row
    // without "NULL" ends at its last slot.
    int n = 0;
    for (int s = 2; s < ALBUM_SLOTS && std::strcmp(album_table[entry][s], "NULL") != 0; s++)
        out[n++] = album_table[entry][s];
    return n;
}

bool album_has(int entry, const char* picture) {
    const char* pics[ALBUM_SLOTS];
    int n = album_pictures(entry, pics);
    for (int i = 0; i < n; i++)
        if (std::strcmp(pics[i], picture) == 0) return true;
    return false;
}

// Marks just one picture of an entry that has at least two; with a single variant, "any" could not
// be told from "all".
TEST(ContentTables, AnAlbumEntryUnlocksByAnyOneOfItsVariants) {
    int entry = -1;
    const char* pics[ALBUM_SLOTS];
    for (int e = 0; e < ALBUM_COUNT && entry < 0; e++)
        if (album_pictures(e, pics) >= 2) entry = e;
    // An index of -1 would read in front of album_table below, so the test has to stop here.
    ASSERT_GE(entry, 0) << "the album has no entry with two variants";
    album_pictures(entry, pics);

    clear_content_marks();
    update_album_unlocks();
    for (uint8_t m : album_unlocked_marks)
        EXPECT_EQ(m, 0);

    picture_seen(pics[1], 1, 1); // the second variant only
    update_album_unlocks();
    // One picture may stand in several entries, so the expected mark of each is worked out from
    // the table.
    for (int e = 0; e < ALBUM_COUNT; e++)
        EXPECT_EQ(album_unlocked_marks[e], album_has(e, pics[1]) ? 1 : 0) << "entry " << e;

    // Stale unlocks from a loaded file are recomputed, not kept.
    clear_content_marks();
    // Each unlock is set while no picture is seen, so the update has to write zeros as well as
    // ones.
    std::memset(album_unlocked_marks, 1, sizeof album_unlocked_marks);
    update_album_unlocks();
    for (uint8_t m : album_unlocked_marks)
        EXPECT_EQ(m, 0);
}

TEST(ContentTables, ChosenMarksStayInsideTheTable) {
    clear_content_marks();
    // One row before the table, one just past its end and one far past it.
    const int bad_rows[] = {-1, CHOICE_COUNT, 40000};
    for (int row : bad_rows) {
        mark_chosen(row, "", "");
        EXPECT_EQ(is_chosen(row, ""), 0);
    }
    for (uint8_t m : chosen_marks)
        EXPECT_EQ(m, 0);
    EXPECT_EQ(is_chosen(0, "no such choice text"), 0);
    mark_chosen(0, "no such choice text", "NO_LABEL");
    for (uint8_t m : chosen_marks)
        EXPECT_EQ(m, 0);
}

TEST(ContentTables, ChoiceRowsFromTheScriptsAreMarkedByTextAndLabel) {
    if (choice_real_rows == 0) GTEST_SKIP() << "no choice blocks in the scripts yet";
    clear_content_marks();
    // From the last real row, a search that starts one row further on has no real row left to
    // find.
    const int row = choice_real_rows - 1;
    // The text alone is not enough: with another label the row stays unmarked.
    mark_chosen(0, choice_texts[row], "WRONG_LABEL");
    EXPECT_EQ(is_chosen(0, choice_texts[row]), 0);
    mark_chosen(0, choice_texts[row], choice_ids[row]);
    EXPECT_EQ(chosen_marks[row], 1);
    EXPECT_EQ(is_chosen(row, choice_texts[row]), 1);
    EXPECT_EQ(is_chosen(row + 1, choice_texts[row]), 0); // the search starts at the start row
}

TEST(ContentTables, ReadMarksStayInsideTheirTitlesBlock) {
    clear_content_marks();
    // The pointer is written through next, so a null has to end the test here.
    ASSERT_NE(read_mark(3, 0), nullptr);
    *read_mark(3, 0) = 1;
    *read_mark(3, READ_BLOCK_SIZE - 1) = 1;
    // Title 3 owns the bytes from 3 * READ_BLOCK_SIZE up to but not including 4 * READ_BLOCK_SIZE;
    // its first and last are set.
    EXPECT_EQ(read_table[3 * READ_BLOCK_SIZE], 1);
    EXPECT_EQ(read_table[4 * READ_BLOCK_SIZE - 1], 1);
    EXPECT_EQ(read_count(3), 2);
    EXPECT_EQ(read_count(4), 0);
    EXPECT_EQ(read_mark(3, READ_BLOCK_SIZE), nullptr); // would be title 4's first line
    EXPECT_EQ(read_mark(3, -1), nullptr);
    EXPECT_EQ(read_mark(TITLE_COUNT, 0), nullptr);
    EXPECT_EQ(read_mark(-1, 5), nullptr);
    EXPECT_EQ(read_count(TITLE_COUNT), 0);
}

// A name's group is the number of "-1" rows above it: in the rows a, -1, b the name a is in group
// 0 and b in group 1. The separator itself is not a name and gives -1, like an unknown one.
TEST(ContentTables, TintGroupsCountTheSeparatorsAbove) {
    int expected = 0;
    for (int i = 0; i < TINT_COUNT; i++) {
        if (std::strcmp(tint_table[i], "-1") == 0) {
            expected++;
            continue;
        }
        EXPECT_EQ(tint_group_of(tint_table[i]), expected) << tint_table[i];
    }
    EXPECT_EQ(tint_group_of(tint_table[0]), 0);
    EXPECT_EQ(tint_group_of("-1"), -1);
    EXPECT_EQ(tint_group_of("bg_not_tinted"), -1);
}

class CountMessages : public ::testing::Test {
  protected:
    void SetUp() override { root = make_scratch_root("count"); }
    void TearDown() override {
        // The file layer is moved off the scratch folder before the folder is deleted.
        set_file_root("");
        std::filesystem::remove_all(root);
    }
    void script(const char* name, const std::string& text) {
        write_host_file(root + "/MACRO/big5/" + name + ".CPP", text);
    }
    std::string root;
};

// Title 0 gets 'first' and the two-part message. Title 1 gets 'third', both messages of PR_02 and
// the one after EOS, since no valid TITLE_SET comes between them. Title 3 gets 'fifth' and the
// message after the unknown title: 2 + 4 + 2 = 8.
TEST_F(CountMessages, SplitsAtTitleSetAndCarriesAcrossFiles) {
    script("PR_01", "TITLE_SET,TITLE_PR_01\r\n"
                    "MES,'first'\r\n"
                    "MES,'a','second, with a comma'\r\n"
                    "BG_DSP,BG_00\r\n"
                    "TITLE_SET , TITLE_PR_02 // spaces and a comment\r\n"
                    "MES,'third'\r\n"
                    "END\r\n"
                    "MES,'after the end is not counted'\r\n");
    // No TITLE_SET: counts towards the title of the script before it.
    script("PR_02", "MES,'fourth'\r\nMESX,'a MES word counts too'\r\nEND\r\n");
    // PR_03 is missing: it contributes nothing and the title carries on.
    script("VA1_01", " MES,'a leading space makes no message'\r\n"
                     "// MES,'commented out'\r\n"
                     "EOS\r\n"
                     "MES,'EOS does not end the count'\r\n"
                     "TITLE_SET,TITLE_VA1_01\r\n"
                     "MES,'fifth'\r\n"
                     "END\r\n");
    script("VA1_02", "TITLE_SET,NOT_A_TITLE\r\nMES,'stays with the title before'\r\nEND\r\n");
    count_messages();
    EXPECT_EQ(message_counts[0], 2);
    EXPECT_EQ(message_counts[1], 4);
    EXPECT_EQ(message_counts[2], 0);
    EXPECT_EQ(message_counts[3], 2);
    int total = 0;
    for (int c : message_counts)
        total += c;
    EXPECT_EQ(total, 8);
}

TEST_F(CountMessages, NoScriptsCountNothing) {
    // A stale count shows that counting starts from zero even when there is no script to read.
    message_counts[5] = 9;
    count_messages();
    for (int c : message_counts)
        EXPECT_EQ(c, 0);
}

} // namespace

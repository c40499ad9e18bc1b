// The tips text reader (labels, pages, page labels, fields, inline codes, keywords and the
// marks they set) and the tips list's movement.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "a_lib/a_file.h"
#include "game/menus/tips.h"
#include "game/state/system_data.h"

namespace fs = std::filesystem;

namespace {

// Big5 bytes of the fixture's Chinese text.
const std::string KA = "\xA4\x40";  // 一
const std::string KB = "\xA4\x47";  // 二
// The reader adds this mark in front of title lines. The fixture files do not hold it, so tests
// join it to the title they expect.
const std::string DOT = "\xA3\xBB"; // ˙

// Each test reads a Tips.txt of its own: SetUp points the file root at a temporary directory,
// write puts the text in its data folder, and load_tip finds it there. The tip marks (tips_opened,
// tips_met) are shared state that outlives a test, so SetUp clears them.
class TipsReader : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart. Tests in one process
        // share the path, which works because TearDown removes the directory each time.
        dir_ = fs::temp_directory_path() / ("orv_tips_" + std::to_string(getpid()));
        fs::create_directories(dir_ / "data");
        set_file_root(dir_.string().c_str());
        clear_system_data();
    }
    void TearDown() override {
        set_file_root("");
        fs::remove_all(dir_);
    }
    // Binary mode keeps the \r\n line ends as written. The stream is a temporary, so the file is
    // closed and complete before the next statement loads it.
    void write(const std::string& text) {
        std::ofstream(dir_ / "data" / "Tips.txt", std::ios::binary) << text;
    }
    fs::path dir_;
};

// Tip 7 has two pages; its label's neighbours must not leak into it.
const std::string TWO_PAGES =
    "// a comment line\r\n"
    "TIPS006:\r\nT\tsix\r\nP\t0\r\nTIPS006_1:\r\nT\tnot tip seven\r\nP\t0\r\n"
    "TIPS007:\r\n"
    "T\t" +
    KA +
    "title\r\n"
    "P\t0\r\n"
    "TIPS007_1:\r\n"
    "T\t%LCab%TS012" +
    KB +
    "%TEcd // cut here\r\n"
    "T,,'%C0F0Fgreen\r\n"
    "T\t%X064x\r\n"
    "onlyone\r\n"
    "\r\n"
    "P\t0\r\n"
    "TIPS007_2:\r\n"
    "T\t%LRsecond %TS013key%TE\"after the quote\r\n"
    "P\t0\r\n"
    "TIPS008:\r\nT\teight\r\nP\t0\r\nTIPS008_1:\r\nT\tpage of eight\r\nP\t0\r\n"
    "END\r\n";

TEST_F(TipsReader, TwoPagesWithFieldsCodesAndKeywords) {
    write(TWO_PAGES);
    // This must be set before the load, because the keyword's colour is chosen while the text is
    // read.
    tips_opened[13] = 1;
    TipText tip;
    load_tip(7, &tip);
    ASSERT_EQ(tip.found, 1);
    ASSERT_EQ(tip.page_count, 2);
    // The title takes pages[0] and is not counted, so there is one more entry than page_count and
    // page n is pages[n].
    ASSERT_EQ(tip.pages.size(), 3u);
    ASSERT_EQ(tip.pages[0].size(), 1u);
    EXPECT_EQ(tip.pages[0][0].text, DOT + KA + "title") << "title lines get the prefix";

    const auto& p1 = tip.pages[1];
    ASSERT_EQ(p1.size(), 3u) << "a one-field line and an empty line are skipped";
    // The two-byte keyword leaves two blanks after "ab", so the columns behind it do not shift.
    // The blank before the comment marks stays.
    EXPECT_EQ(p1[0].text, "ab  cd ") << "the keyword is blanked and the comment cut";
    EXPECT_EQ(p1[0].align, 'c');
    EXPECT_EQ(p1[1].text, "green") << "commas and apostrophes separate fields";
    // The digits 0, F, 0, F give red 00, green F0, blue 00 and alpha F0, packed with alpha on top.
    EXPECT_EQ(p1[1].colour, 0xF000F000u) << "%C r g b a: each digit the high half of its byte";
    EXPECT_EQ(p1[2].text, "   x") << "%X064 inserts three blanks";

    ASSERT_EQ(tip.pages[2].size(), 1u);
    EXPECT_EQ(tip.pages[2][0].text, "second    ") << "a double quote ends the text";
    EXPECT_EQ(tip.pages[2][0].align, 'r');

    ASSERT_EQ(tip.keywords.size(), 2u);
    EXPECT_EQ(tip.keywords[0].text, KB);
    // Columns count from 0 in bytes: the keyword follows the two bytes of "ab".
    EXPECT_EQ(tip.keywords[0].column, 2);
    EXPECT_EQ(tip.keywords[0].tip, 12);
    EXPECT_EQ(tip.keywords[0].page, 1);
    EXPECT_EQ(tip.keywords[0].colour, TIP_KEYWORD_NEW);
    EXPECT_EQ(tip.keywords[1].page, 2);
    EXPECT_EQ(tip.keywords[1].colour, TIP_KEYWORD_VISITED) << "tip 13 was opened before";
    EXPECT_EQ(tips_met[12], 1) << "a keyword read marks its tip met";
    EXPECT_EQ(tips_met[13], 1);
    EXPECT_EQ(tips_met[6] + tips_met[8], 0) << "neighbouring tips' keywords are not read";
}

TEST_F(TipsReader, PagesPastNineUseLetters) {
    std::string text = "TIPS042:\r\nT\ttitle\r\nP\t0\r\n";
    // Index k labels page k + 1, so '9' is page 9 and 'A', at index 9, is page 10.
    const char labels[] = "123456789AB";
    for (int k = 0; k < 11; ++k)
        text += std::string("TIPS042_") + labels[k] + ":\r\nT\tpage " + std::to_string(k + 1) +
                "\r\nP\t0\r\n";
    text += "END\r\n";
    write(text);
    TipText tip;
    load_tip(42, &tip);
    ASSERT_EQ(tip.page_count, 11);
    EXPECT_EQ(tip.pages[10][0].text, "page 10") << "page ten is labelled _A";
    EXPECT_EQ(tip.pages[11][0].text, "page 11");
}

TEST_F(TipsReader, AMissingPageLabelEndsTheTipAndAMissingTipIsEmpty) {
    write("TIPS001:\r\nT\tone\r\nP\t0\r\nTIPS001_1:\r\nT\tfirst\r\nP\t0\r\n"
          "TIPS001_3:\r\nT\tnever read\r\nP\t0\r\n"
          "TIPS002:\r\nT\ttwo\r\nP\t0\r\nTIPS002_1:\r\nT\t%TS005kw%TE\r\nP\t0\r\nEND\r\n");
    TipText tip;
    load_tip(1, &tip);
    EXPECT_EQ(tip.page_count, 1) << "_3 is not _2: the tip stops after page 1";
    ASSERT_EQ(tip.pages.size(), 2u);
    EXPECT_EQ(tip.pages[1][0].text, "first");
    EXPECT_EQ(tips_met[5], 0) << "the search for _2 passes over the next tip unread";

    // The same TipText still holds tip 1 here, so this also checks that a load clears the old
    // result. The title entry remains, though empty.
    load_tip(99, &tip);
    EXPECT_EQ(tip.found, 0);
    EXPECT_EQ(tip.page_count, 0);
    ASSERT_EQ(tip.pages.size(), 1u);
    EXPECT_TRUE(tip.pages[0].empty());

    fs::remove(dir_ / "data" / "Tips.txt");
    load_tip(1, &tip);
    EXPECT_EQ(tip.found, 0) << "no file: an empty tip";
}

// The cursor counts tips from 1 and top is the number of tips scrolled past, so the ten rows show
// top + 1 to top + 10. Page moves shift both by the same amount: from 97/95 top can only go to
// 100, five further, so the cursor goes to 102 and keeps its row.
TEST(TipsList, MovesKeepTheCursorOnItsRow) {
    struct Case {
        void (*move)(TipsListPosition*);
        int cursor, top, cursor_after, top_after;
        const char* why;
    } cases[] = {
        {tips_list_page_up, 5, 3, 2, 0, "Page Up near the top keeps the row"},
        {tips_list_page_up, 25, 20, 15, 10, "Page Up by ten"},
        {tips_list_page_down, 97, 95, 102, 100, "Page Down stops at the last page"},
        {tips_list_page_down, 105, 100, 105, 100, "and no further"},
        {tips_list_down, 10, 0, 11, 1, "Down from the last row scrolls"},
        {tips_list_down, 110, 100, 110, 100, "Down at the last tip stays"},
        {tips_list_up, 11, 10, 10, 9, "Up from the first row scrolls"},
        {tips_list_up, 1, 0, 1, 0, "Up at the first tip stays"},
    };
    for (const Case& c : cases) {
        TipsListPosition p{c.cursor, c.top};
        c.move(&p);
        EXPECT_EQ(p.cursor, c.cursor_after) << c.why;
        EXPECT_EQ(p.top, c.top_after) << c.why;
    }
    // Rows are counted from 0 on the screen, and a point beside the list gives -1.
    EXPECT_EQ(tips_list_row_at(400, 130), 0);
    EXPECT_EQ(tips_list_row_at(400, 160), 1);
    EXPECT_EQ(tips_list_row_at(400, 520), 9);
    EXPECT_EQ(tips_list_row_at(90, 130), -1);
    // Each byte pair becomes one two-byte mark, so six bytes stay six. The literal is split
    // because the hex escape would otherwise take in the letters a and b.
    EXPECT_EQ(unmet_title("\xA4\x40\xA4\x47"
                          "ab"),
              "\xA1\x48\xA1\x48\xA1\x48");
}

} // namespace

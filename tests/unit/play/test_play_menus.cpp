// The message log viewer's scrolling and page rows, and the system menu's figures.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "game/play/log_viewer.h"
#include "game/play/message_window.h"
#include "game/play/system_menu.h"
#include "game/state/content_tables.h"

namespace {

// Exercises the log's scroll arithmetic and the glyph lists of the system menu by calling their
// functions directly, without running a script or drawing a frame. The log tests work on an offset
// counted back from the newest entry and on the number of entries. The menu tests flatten the
// returned pieces into one string, so a single comparison covers their count, order, positions and
// glyphs.
TEST(LogViewer, PagesAndLinesStopAtBothEnds) {
    // Thirty entries: Page Up goes to 11, then to 19 (the oldest on the top row) and stays.
    int offset = 0;
    offset = log_page_older(offset, 30);
    EXPECT_EQ(offset, 11);
    // A page has eleven rows, so with 30 entries the largest offset is 30 - 11 = 19; the second
    // step would reach 22 and is cut to that.
    offset = log_page_older(offset, 30);
    EXPECT_EQ(offset, 19);
    EXPECT_EQ(log_page_older(offset, 30), 19);
    EXPECT_EQ(log_line_older(19, 30), 19);
    EXPECT_EQ(log_line_older(18, 30), 19);
    // Page Down from 8 goes to 0; from 19 to 8.
    EXPECT_EQ(log_page_newer(8), 0);
    EXPECT_EQ(log_page_newer(19), 8);
    EXPECT_EQ(log_line_newer(0), 0);
    EXPECT_EQ(log_line_newer(5), 4);
    // A log that fits the page does not scroll.
    EXPECT_EQ(log_page_older(0, 11), 0);
    EXPECT_EQ(log_page_older(0, 5), 0);
    EXPECT_EQ(log_line_older(0, 11), 0);
    // Fifteen entries leave only 15 - 11 = 4 to scroll, so a page step stops there.
    EXPECT_EQ(log_page_older(0, 15), 4);
}

TEST(LogViewer, TheNewestStandsAtTheBottom) {
    // Five entries fill the bottom five rows, the oldest on top.
    for (int l = 0; l < 5; ++l)
        EXPECT_EQ(log_row_of(l, 0, 5), 10 - l);
    // The index counts back from the newest entry at the offset, so 5 lies past the oldest of five
    // entries and has no row.
    EXPECT_EQ(log_row_of(5, 0, 5), -1);
    // A full page: eleven rows from the offset on.
    EXPECT_EQ(log_row_of(0, 19, 30), 10);
    // Entry 19 + 10 = 29 is the oldest of thirty and takes the top row, 10 - 10 = 0.
    EXPECT_EQ(log_row_of(10, 19, 30), 0);
    EXPECT_EQ(log_row_of(11, 0, 30), -1);
}

TEST(LogViewer, ALongMessageReadsDownTheRowsAndChoicesTakeTheRouteColour) {
    auto ps = std::make_unique<PlayScreen>();
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += "\xA4\x40"; // 120 bytes: pieces of 50, 50 and 20
    // Later pieces must go in front of earlier ones: index 0 lands on row 10, so the last piece of
    // 20 bytes has to be the newest entry for the text to read downwards.
    append_log(*ps, "", text.c_str());
    const int n = static_cast<int>(ps->message_log.size());
    ASSERT_EQ(n, 3);
    std::string page[11];
    for (int l = 0; l < n; ++l) {
        const int row = log_row_of(l, 0, n);
        ASSERT_GE(row, 0);
        page[row] = ps->message_log[static_cast<size_t>(l)].text;
    }
    EXPECT_EQ(page[8] + page[9] + page[10], text) << "three rows in reading order";
    EXPECT_EQ(page[8].size(), 50u);
    EXPECT_EQ(page[10].size(), 20u);

    LogEntry choice;
    choice.kind = 1;
    LogEntry read;
    read.colour = 0x7F7F7F;
    // The second argument picks the colour of a choice, while an ordinary entry keeps its own
    // colour.
    EXPECT_EQ(log_entry_colour(choice, 0), 0xEB878Cu);
    EXPECT_EQ(log_entry_colour(choice, 1), 0x8C87EBu);
    EXPECT_EQ(log_entry_colour(read, 1), 0x7F7F7Fu);
}

struct SystemMenuFigures : ::testing::Test {
    void SetUp() override { clear_content_marks(); }
    void TearDown() override { clear_content_marks(); }
};

// Each piece becomes "x:text" with a space after it, which is why the expected strings end in a
// space.
std::string joined(const PanelPiece* pieces, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += std::to_string(pieces[i].x) + ":" + pieces[i].text + " ";
    return s;
}

TEST_F(SystemMenuFigures, CompletionOfTheChapter) {
    // 250 of 500 lines read gives 50 per cent.
    message_counts[5] = 500;
    for (int line = 0; line < 250; ++line)
        *read_mark(5, line) = 1;
    EXPECT_EQ(story_completion(5), 50);
    // Four pieces are the most needed: three digits for 100 and the sign, with the digits set
    // leftwards from x 684 in steps of 28.
    PanelPiece pieces[4];
    int n = completion_pieces(story_completion(5), pieces);
    EXPECT_EQ(joined(pieces, n), "656:\xA2\xB4 684:\xA2\xAF 712:\xA2\x48 ") << "５０％";

    const struct {
        int percent;
        const char* want;
    } cases[] = {
        {7, "684:\xA2\xB6 712:\xA2\x48 "},
        {100, "628:\xA2\xB0 656:\xA2\xAF 684:\xA2\xAF 712:\xA2\x48 "},
        {-1, "656:\xA1\xD0 684:\xA1\xD0 712:\xA2\x48 "}, // no MES lines: －－％
    };
    for (const auto& c : cases) {
        n = completion_pieces(c.percent, pieces);
        EXPECT_EQ(joined(pieces, n), c.want) << c.percent;
    }
    EXPECT_EQ(story_completion(6), -1) << "a chapter without MES lines";
    EXPECT_EQ(story_completion(-1), -1);
    EXPECT_EQ(story_completion(TITLE_COUNT), -1);
}

TEST(SystemMenu, PlayTimesAndTheMusicTitleRow) {
    // Seven pieces hold four hour digits, the colon and two minute digits, so 20000 hours must be
    // held to four digits to fit.
    PanelPiece pieces[7];
    const struct {
        uint32_t seconds;
        const char* want;
    } cases[] = {
        {0, "630:\xA2\xAF 666:: 686:\xA2\xAF 714:\xA2\xAF "},
        {3 * 3600 + 47 * 60 + 59, "630:\xA2\xB2 666:: 686:\xA2\xB3 714:\xA2\xB6 "},
        // Ten hours and more take the places to the left, as the total does.
        {12 * 3600 + 5 * 60, "602:\xA2\xB0 630:\xA2\xB1 666:: 686:\xA2\xAF 714:\xA2\xB4 "},
        {20000u * 3600u, "546:\xA2\xB8 574:\xA2\xB8 602:\xA2\xB8 630:\xA2\xB8 666:: 686:\xA2\xB4 "
                         "714:\xA2\xB8 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(joined(pieces, play_time_pieces(c.seconds, pieces)), c.want) << c.seconds;

    EXPECT_EQ(music_title_row("BGM05"), 5);
    EXPECT_EQ(music_title_row("BGM38"), 38);
    EXPECT_EQ(music_title_row("BGM39"), 0);
    EXPECT_EQ(music_title_row("BGM00"), 0);
    EXPECT_EQ(music_title_row("BGM"), 0);
    EXPECT_EQ(music_title_row(""), 0);
    // A number too long for an integer must also give row 0, like the ones outside 1 to 38.
    EXPECT_EQ(music_title_row("BGM999999999999"), 0);
}

} // namespace

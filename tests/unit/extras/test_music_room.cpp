// The music room's list arithmetic and its choice of pieces and slideshow pictures.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/extras/music_room.h"
#include "game/state/content_tables.h"

namespace {

// Pieces are numbered from 0 and must lie below MUSIC_ROOM_COUNT, because the index is not
// checked. An empty list gives marks that are all zero.
std::vector<uint8_t> heard(std::initializer_list<int> pieces) {
    std::vector<uint8_t> marks(MUSIC_ROOM_COUNT, 0);
    for (int p : pieces)
        marks[size_t(p)] = 1;
    return marks;
}

// Ten rows are shown, so the piece under the cursor is top + cursor, and the last stop is top 25
// with cursor 9, which is piece 34. Unlike the shortcut list, this one holds at both ends instead
// of wrapping. Page keys move only the top and leave the cursor on its row.
TEST(MusicRoomList, KeysScrollAtTheEndsAndPagesStopAtTheLimits) {
    struct Case {
        int key, top, cursor, top_after, cursor_after;
        const char* why;
    } cases[] = {
        {MUSIC_KEY_PAGE_UP, 1, 4, 0, 4, "Page Up from top 1 reaches the first piece"},
        {MUSIC_KEY_PAGE_UP, 0, 4, 0, 4, "and no further"},
        {MUSIC_KEY_PAGE_DOWN, 20, 0, 25, 0, "Page Down stops at the last page"},
        {MUSIC_KEY_UP, 5, 0, 4, 0, "Up at the first row scrolls back"},
        {MUSIC_KEY_UP, 0, 0, 0, 0, "Up at the first piece stays"},
        {MUSIC_KEY_DOWN, 0, 9, 1, 9, "Down at the last row scrolls on"},
        {MUSIC_KEY_DOWN, 25, 9, 25, 9, "Down at the last piece stays"},
        {MUSIC_KEY_DOWN, 3, 4, 3, 5, "Down moves the cursor"},
    };
    for (const Case& c : cases) {
        int top = c.top, cursor = c.cursor;
        music_list_key(c.key, &top, &cursor);
        EXPECT_EQ(top, c.top_after) << c.why;
        EXPECT_EQ(cursor, c.cursor_after) << c.why;
    }
}

// The first field is the piece the round began with, and only mode 1 depends on it. After piece 2
// the next heard piece is 5; with first 5 the round is complete and the answer is -1. From 9 with
// the same first, the search wraps to 2, which is still to be played. A result of -1 means that
// playing stops.
TEST(MusicRoomList, NextPieceByPlayMode) {
    struct Case {
        int mode, current, first;
        std::vector<uint8_t> marks;
        int expected;
        const char* why;
    } cases[] = {
        {MUSIC_PLAY_TO_LAST, 2, 2, heard({2, 5, 9}), 5, "mode 0 skips unheard pieces"},
        {MUSIC_PLAY_TO_LAST, 9, 2, heard({2, 5, 9}), -1, "mode 0 stops after the last heard"},
        {MUSIC_PLAY_ROUND, 9, 5, heard({2, 5, 9}), 2, "mode 1 wraps to the start"},
        {MUSIC_PLAY_ROUND, 2, 5, heard({2, 5, 9}), -1, "mode 1 stops when the first comes round"},
        {MUSIC_PLAY_ROUND, 7, 7, heard({7}), -1, "mode 1, one heard piece: it played once"},
        {MUSIC_PLAY_ENDLESS, 7, 7, heard({7}), 7, "mode 2, one heard piece: it repeats"},
        {MUSIC_PLAY_ENDLESS, 34, 0, heard({0, 34}), 0, "mode 2 wraps endlessly"},
        {MUSIC_PLAY_ENDLESS, 3, 3, heard({}), -1, "nothing heard: nothing plays"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(music_next_piece(c.mode, c.current, c.first, c.marks.data()), c.expected)
            << c.why;
    EXPECT_EQ(music_previous_piece(9, heard({2, 5, 9}).data()), 5);
    // Stepping back does not wrap, in contrast to modes 1 and 2 going forward.
    EXPECT_EQ(music_previous_piece(2, heard({2, 5, 9}).data()), -1);
}

// The minute and the second must both match exactly: 125000 ms is minute 2, second 5, and so is
// everything up to 125999. At 126000 the second is 6 and the test is false again, so a caller has
// to ask at least once during that one second to notice the end.
TEST(MusicRoomList, APieceEndsInTheFrameItsLastSecondIsReached) {
    // 2:05 as in the table: whole minutes and the second within the minute.
    EXPECT_FALSE(music_piece_ended(124999, 2, 5));
    EXPECT_TRUE(music_piece_ended(125000, 2, 5));
    EXPECT_TRUE(music_piece_ended(125999, 2, 5));
    EXPECT_FALSE(music_piece_ended(126000, 2, 5));
    EXPECT_FALSE(music_piece_ended(5000, 2, 5)); // five seconds into the first minute
}

TEST(MusicRoomList, MouseRowsAndButtons) {
    EXPECT_EQ(music_row_at(400, 161), 0);
    EXPECT_EQ(music_row_at(400, 192), 1);
    EXPECT_EQ(music_row_at(400, 533), 9);
    EXPECT_EQ(music_row_at(400, 534), -1); // inside the list's area, below the last row
    EXPECT_EQ(music_row_at(400, 535), -1);
    EXPECT_EQ(music_row_at(30, 300), -1);
    // The points at x 150 and 500 fall in gaps between buttons, which is why they expect -1.
    const int xs[] = {100, 150, 200, 270, 350, 430, 500, 700};
    const int buttons[] = {0, -1, 1, 2, 3, 4, -1, 5};
    for (size_t i = 0; i < std::size(xs); ++i)
        EXPECT_EQ(music_button_at(xs[i], 570), buttons[i]) << "x " << xs[i];
    // The same x hits button 0 at y 570, so here it is the height alone that misses.
    EXPECT_EQ(music_button_at(100, 557), -1);
}

class MusicRoomSlides : public ::testing::Test {
  protected:
    void SetUp() override { clear_content_marks(); }
    void TearDown() override { clear_content_marks(); }
};

TEST_F(MusicRoomSlides, NoQualifyingEntryGivesNoPickInsteadOfAnEndlessDraw) {
    EXPECT_EQ(music_pick_slide(MUSIC_VIEW_ALL, nullptr), -1);
    EXPECT_EQ(music_pick_slide(MUSIC_VIEW_VIEWED, nullptr), -1);
    // Unlocked but not viewed: only the view of all entries shows it.
    picture_seen("EV_VA02A", 1, 1);
    picture_seen("MV01", 1, 1); // a movie entry has no picture to show
    // The picks look at unlocked entries, so the picture marks have to be worked into unlocks
    // before the first draw.
    update_album_unlocks();
    EXPECT_EQ(music_pick_slide(MUSIC_VIEW_VIEWED, nullptr), -1);
    // Entry 2, from EV_VA02A, is the only candidate, so the random pick has a single possible
    // result.
    EXPECT_EQ(music_pick_slide(MUSIC_VIEW_ALL, nullptr), 2);
    // Entry 101 is the movie. Marking it viewed still offers no slide.
    album_viewed_marks[101] = 1;
    EXPECT_EQ(music_pick_slide(MUSIC_VIEW_VIEWED, nullptr), -1);
    // An entry whose picture set is missing is passed over.
    EXPECT_EQ(music_pick_slide(MUSIC_VIEW_ALL, [](int) { return 0; }), -1);
}

TEST_F(MusicRoomSlides, PicksAreDrawnAmongTheQualifyingEntries) {
    for (const char* n : {"EV_PR01A", "EV_VA02A", "EV_DO01A"})
        picture_seen(n, 1, 1);
    update_album_unlocks();
    // Entry 2 is unlocked but left unviewed, so it may turn up only in the second set of picks.
    album_viewed_marks[0] = album_viewed_marks[40] = 1;
    std::set<int> picked;
    // With two or three candidates drawn evenly, the chance that 200 draws miss one of them is
    // negligible, so the exact sets can be compared without fixing the random seed.
    for (int i = 0; i < 200; ++i)
        picked.insert(music_pick_slide(MUSIC_VIEW_VIEWED, nullptr));
    EXPECT_EQ(picked, (std::set<int>{0, 40}));
    picked.clear();
    for (int i = 0; i < 200; ++i)
        picked.insert(music_pick_slide(MUSIC_VIEW_ALL, nullptr));
    EXPECT_EQ(picked, (std::set<int>{0, 2, 40}));
}

} // namespace

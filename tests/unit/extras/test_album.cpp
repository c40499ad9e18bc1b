// The album's grid and viewer rules over the real album table, with the marks set by hand.
#include <gtest/gtest.h>

#include <vector>

#include "game/extras/album.h"
#include "game/state/content_tables.h"

namespace {

class AlbumRules : public ::testing::Test {
  protected:
    void SetUp() override { clear_content_marks(); }
    void TearDown() override { clear_content_marks(); }
    static void seen(std::initializer_list<const char*> names) {
        for (const char* n : names)
            picture_seen(n, 1, 1);
        update_album_unlocks();
    }
};

TEST_F(AlbumRules, PagesWrapBothWays) {
    EXPECT_EQ(album_page_step(0, -1), ALBUM_MOVIE_PAGE); // Page Up from the first page: movies
    EXPECT_EQ(album_page_step(5, 1), 0);
    EXPECT_EQ(album_page_step(2, 1), 3);
}

TEST_F(AlbumRules, ArrowKeysSkipEmptyAndHiddenEntriesWithinTheRowOrPage) {
    // Page 4: 80-84 postcards (locked, shown), 85-95 plates shown only once their first
    // picture is seen, 96-99 empty. Only the first plate of row 1 has been seen.
    seen({"ORVN01"});
    struct Case {
        int page, cursor, move, expected;
        const char* why;
    } cases[] = {
        {4, 5, ALBUM_RIGHT, 5, "the only shown entry of its row keeps the cursor on Right"},
        {4, 5, ALBUM_LEFT, 5, "and on Left"},
        {4, 0, ALBUM_DOWN, 5, "down onto the seen plate"},
        {4, 0, ALBUM_UP, 5, "up wraps past two rows of hidden plates"},
        {4, 0, ALBUM_RIGHT, 1, "locked postcards are shown, so not skipped"},
        {4, 4, ALBUM_RIGHT, 0, "right wraps inside the row"},
        {1, 16, ALBUM_RIGHT, 15, "the empty entries 37-39 are skipped, wrapping in the row"},
        {1, 15, ALBUM_LEFT, 16, "left from the row's start wraps past them"},
        {3, 7, ALBUM_DOWN, 2, "page 3 holds only 60-67: down from 67 passes two empty rows"},
        {3, 7, ALBUM_RIGHT, 5, "right from 67 passes 68 and 69"},
        {4, 10, ALBUM_RIGHT, 10, "a row of hidden plates: five moves bring it back round"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(album_grid_move(c.page, c.cursor, c.move), c.expected) << c.why;
}

TEST_F(AlbumRules, EntryStatesFollowTheFlagAndThePictureMarks) {
    EXPECT_TRUE(album_entry_empty(37));
    EXPECT_FALSE(album_entry_empty(36));
    EXPECT_TRUE(album_entry_hidden(86)); // flag "1", nothing seen
    EXPECT_FALSE(album_entry_pointable(86));
    EXPECT_FALSE(album_entry_hidden(80)); // flag "0": shown locked
    EXPECT_TRUE(album_entry_pointable(80));
    // A plate entry unlocked by a later picture is pointable but stays hidden to the keys
    // (the keys look at its first picture).
    seen({"ORVN05"});
    EXPECT_TRUE(album_entry_pointable(86));
    EXPECT_TRUE(album_entry_hidden(86));
}

TEST_F(AlbumRules, KeyMTogglesOneUnlockedEntryOrMarksAllWithAlt) {
    seen({"EV_PR02A", "EV_VA02A", "MV01"});
    album_mark_key(0, 0);
    EXPECT_EQ(album_viewed_marks[0], 1);
    album_mark_key(0, 0);
    EXPECT_EQ(album_viewed_marks[0], 0);
    album_mark_key(1, 0); // locked: nothing
    EXPECT_EQ(album_viewed_marks[1], 0);
    album_mark_key(1, 1);
    std::vector<int> marked;
    for (int e = 0; e < ALBUM_VIEWED_COUNT; ++e)
        if (album_viewed_marks[e]) marked.push_back(e);
    EXPECT_EQ(marked, (std::vector<int>{0, 2, 101}));
}

TEST_F(AlbumRules, ViewerStepsOnlyOverSeenPictures) {
    seen({"EV_PR01A", "EV_PR03A"}); // entry 0: EV_PR01A EV_PR02A EV_PR03A
    EXPECT_EQ(album_picture_count(0), 3);
    EXPECT_EQ(album_step_picture(0, 0, 1), 2);
    EXPECT_EQ(album_step_picture(0, 2, 1), 0);
    EXPECT_EQ(album_step_picture(0, 0, -1), 2);
    EXPECT_EQ(album_step_picture(2, 0, 1), 0); // one picture, seen or not: it stays
}

TEST_F(AlbumRules, DragIsHeldInsideThePicture) {
    struct Case {
        int start, now, pan, size, screen, expected;
        const char* why;
    } cases[] = {
        {600, 200, 0, 800, 800, 0, "a picture as wide as the screen cannot be panned"},
        {600, 200, 0, 700, 800, 0, "nor a narrower one"},
        {600, 200, 0, 1400, 800, 400, "dragged left shows more of the right"},
        {900, 0, 0, 1400, 800, 600, "held at the right edge"},
        {100, 500, 0, 1400, 800, 0, "held at the left edge"},
        {400, 100, 500, 1400, 800, 100, "a pan already made counts"},
        {100, 400, 500, 1400, 800, -300, "and can be dragged back"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(album_clamp_drag(c.start, c.now, c.pan, c.size, c.screen), c.expected) << c.why;
}

TEST_F(AlbumRules, MouseAreasAndThumbnailImages) {
    EXPECT_EQ(album_category_at(400, 101), 0);
    EXPECT_EQ(album_category_at(400, 204), 0);
    EXPECT_EQ(album_category_at(400, 230), -1); // between the buttons
    EXPECT_EQ(album_category_at(400, 251), 1);
    EXPECT_EQ(album_category_at(400, 504), 2);
    EXPECT_EQ(album_category_at(110, 150), -1);
    EXPECT_EQ(album_cell_at(13, 81), 0);
    EXPECT_EQ(album_cell_at(169, 100), -1); // the edge between two cells
    EXPECT_EQ(album_cell_at(170, 100), 1);
    EXPECT_EQ(album_cell_at(787, 541), 19);
    EXPECT_EQ(album_thumbnail_image(0, 0), 0);
    EXPECT_EQ(album_thumbnail_image(2, 0), 37);
    EXPECT_EQ(album_thumbnail_image(4, 15), 80);
    EXPECT_EQ(album_thumbnail_image(5, 14), ALBUM_THUMBNAIL_COUNT - 1);
}

} // namespace

// Route bookkeeping: the shortcut starts, the ending start and the ending end (carried
// values, shortcut level, ending count, completion unlocks, the extras, the system data).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "game/play/bookkeeping.h"
#include "game/scene/scene.h"
#include "game/state/content_tables.h"
#include "game/state/flag_store.h"
#include "game/state/save_record.h"
#include "game/state/system_data.h"
#include "tests/unit/play/play_fixture.h"

namespace {

// The flag store, the content marks and the system data outlive a single PlayScreen, so they are
// cleared before each test; otherwise the unlocks and counts reached by one test would show up in
// the next.
class BookkeepingTest : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        start();
        clear_system_data();
        clear_content_marks();
        reset_locals();
    }
    // The system data file as written, read back through the system data reader.
    void reload_system_data() {
        // Binary mode keeps the bytes as they are on disk, which the exact size check below
        // depends on.
        std::ifstream in(dir_ + "/save/sys.ini", std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        // A failed ASSERT leaves this helper but not the test that called it; the test then goes
        // on with the values still in memory.
        ASSERT_EQ(bytes.size(), static_cast<size_t>(SYSTEM_DATA_SIZE));
        // Memory is emptied before decoding, so that a value found afterwards can have come from
        // the file only, not from what the test or ending_end left behind.
        clear_system_data();
        decode_system_data(bytes.data(), static_cast<int>(bytes.size()));
    }
};

// Each system value gets its own number, 200 + i, so a value copied to the wrong local flag is
// noticed as well as one that is not copied. LR_VAMERE is 10 after the ending start in both
// chapters.
TEST_F(BookkeepingTest, EndingStartLoadsTheOtherRoutesKnowledge) {
    for (int chapter = 0; chapter <= 1; ++chapter) {
        reset_locals();
        for (int i = 0; i < CARRIED_VALUE_COUNT; ++i)
            set_flag(carried_values[i].system_name, 200 + i);
        set_flag("LR_CHAPTER", chapter);
        PlayScreen p;
        ending_start(p);
        EXPECT_EQ(get_flag("LR_VAMERE"), 10);
        int loaded = 0;
        for (int i = 0; i < CARRIED_VALUE_COUNT; ++i) {
            const CarriedValue& v = carried_values[i];
            // Chapter 0 loads the entries without first_route and chapter 1 those with it. The
            // other set has to stay at its reset value, which is why every entry is compared and
            // not just the loaded ones.
            const bool wanted = v.first_route == (chapter != 0);
            // LR_EZA is set to 10 first and then loaded with the first route's set.
            const int32_t untouched = std::strcmp(v.local_name, "LR_EZA") == 0 ? 10 : 0;
            EXPECT_EQ(get_flag(v.local_name), wanted ? 200 + i : untouched)
                << "chapter " << chapter << " " << v.local_name;
            loaded += wanted;
        }
        // The two sets share no entry: 18 with first_route and 9 without make up the whole table.
        EXPECT_EQ(loaded, chapter != 0 ? 18 : 9) << "the first route's set has 18 values";
    }
}

// Follows a shortcut from the request in the save record, through choose_shortcut_script, to the
// script path, chapter, flags and layer order it leaves on the play screen.
TEST_F(BookkeepingTest, ShortcutStartsSetTheirValuesAndScript) {
    struct Value {
        const char* name;
        int32_t value;
    };
    struct Case {
        int k;
        const char* path;
        int chapter;
        std::vector<Value> values;
        int16_t order0; // first of the layer order
    };
    const Case cases[] = {
        // The second route's set is loaded (SR_DORMEK_COFFEE), the first route's is not.
        {7,
         "MACRO\\big5\\VA4_06.CPP",
         0,
         {{"LR_EZA", 11},
          {"LR_VAMERE", 9},
          {"LF_VAMERE_KANRI_VAMERE", 1},
          {"LF_DORMEK_COFFEE", 5},
          {"LF_VAMERE_MAGURO", 0}},
         2},
        // The first route's set, LR_EZA included, is loaded over the ending start's 10.
        {15,
         "MACRO\\big5\\DO1_01.CPP",
         1,
         {{"LR_EZA", 4}, {"LF_VAMERE_MAGURO", 3}, {"LF_DORMEK_COFFEE", 0}, {"LR_DORMEK_EP", 0}},
         2},
        {0, "MACRO\\big5\\VA1_01.CPP", 0, {{"LR_EZA", 10}, {"LR_VAMERE", 10}}, 2},
        {16, "MACRO\\big5\\DO1_04.CPP", 1, {}, 2},
        {17, "MACRO\\big5\\DO2_01.CPP", 1, {{"LR_DORMEK_EP", 1}}, 1},
        {25, "MACRO\\big5\\DO6_01.CPP", 1, {{"LF_DORMEK_LOSE", 1}, {"LR_DORMEK_EP", 5}}, 1},
        {29, "MACRO\\big5\\DOEP_01.CPP", 1, {{"LF_DORMEK_LOSE", 1}, {"LR_DORMEK_EP", 0}}, 1},
    };
    for (const Case& c : cases) {
        // Without the reset, LF_DORMEK_COFFEE would still be 5 from shortcut 7 when shortcut 15
        // expects it to be 0.
        reset_locals();
        // Three different numbers tell the sets apart. In chapter 1, LR_EZA becomes 4 and
        // LF_VAMERE_MAGURO 3; in chapter 0, LF_DORMEK_COFFEE becomes 5 and LR_EZA keeps the number
        // the shortcut itself gives it, 11 for shortcut 7.
        set_flag("SR_EZA", 4);
        set_flag("SR_VAMERE_MAGURO", 3);
        set_flag("SR_DORMEK_COFFEE", 5);
        PlayScreen p;
        // A marker: it must survive the request, which may write the two fields that carry it but
        // not the script path beside them.
        current_save_record.script_path[0] = 'x';
        request_shortcut_start(c.k);
        // The request is the record's background path and music-volume field.
        EXPECT_STREQ(current_save_record.background_path, "SHORTCUT");
        EXPECT_EQ(current_save_record.music_volume, c.k);
        // Asking does not use up the request; the fields are compared again below to show it. It
        // is choose_shortcut_script that empties the background path, and from then on the answer
        // is 0.
        ASSERT_EQ(shortcut_start_requested(), 1);
        // The request is the record's background path and its field at offset 292; the
        // rest of the record is left alone.
        EXPECT_STREQ(current_save_record.background_path, "SHORTCUT");
        EXPECT_EQ(current_save_record.music_volume, c.k);
        EXPECT_EQ(current_save_record.script_path[0], 'x');
        choose_shortcut_script(p);
        EXPECT_EQ(shortcut_start_requested(), 0) << "the request is taken once";
        EXPECT_EQ(current_save_record.background_path[0], '\0');
        EXPECT_STREQ(p.script_path, c.path) << c.k;
        EXPECT_EQ(get_flag("LR_CHAPTER"), c.chapter) << c.k;
        for (const Value& v : c.values)
            EXPECT_EQ(get_flag(v.name), v.value) << c.k << " " << v.name;
        EXPECT_EQ(p.layer_order[0], c.order0) << c.k;
        // A first layer of 1 stands for the full order 1, 0, 2. For the shortcuts that begin with
        // layer 2, just that first place is compared.
        if (c.order0 == 1) {
            EXPECT_EQ(p.layer_order[1], 0);
            EXPECT_EQ(p.layer_order[2], 2);
        }
    }
    // The numbers just outside the range on either side; 29 is the last one that starts a script.
    // A refused number returns 0 and must not leave a half-written path, because the empty path is
    // what tells the caller to begin elsewhere.
    for (int k : {-1, 30}) {
        PlayScreen p;
        EXPECT_EQ(start_shortcut(p, k), 0);
        EXPECT_STREQ(p.script_path, "") << "no shortcut: the prologue starts";
    }
}

// Shortcut 11 starts in the middle of a scene, so shape_shortcut_scene has to put up the
// background that the skipped part of the script would have left, including its cropped view and
// its tint.
TEST_F(BookkeepingTest, ShortcutElevenBeginsOnItsBackgroundThroughTheViewport) {
    const uint32_t colour = 0x336699;
    // One colour over the whole picture: the pixel read from the viewport is then the same
    // wherever the view is cut out and however it is scaled.
    write_pictures("interface\\bg\\bg_a08ar3", 800, 600, {colour});
    PlayScreen p;
    // The surfaces have to exist before the scene is shaped, since the background is drawn into
    // the viewport surface; they are freed again at the end of the test.
    ASSERT_EQ(create_scene_surfaces(p), 1);
    ASSERT_EQ(start_shortcut(p, 11), 1);
    EXPECT_STREQ(p.script_path, "MACRO\\big5\\VA6_04.CPP");
    shape_shortcut_scene(p);
    const BackgroundView& s = background_view(p);
    // The view starts at (100, 37) and reaches to x = 800 and y = 555, so it touches the right
    // edge of the 800 x 600 picture and stays inside it below.
    EXPECT_EQ(s.view_x, 100);
    EXPECT_EQ(s.view_y, 37);
    EXPECT_EQ(s.view_w, 700);
    EXPECT_EQ(s.view_h, 518);
    EXPECT_STREQ(p.background_path, "interface\\bg\\bg_a08ar3");
    EXPECT_EQ(tint_group_of("bg_a08ar3"), 0);
    EXPECT_EQ(p.tint_active, 1);
    EXPECT_EQ(pixel_at(p.viewport_surface, 400, 300) & 0xFFFFFF, colour);

    struct Other {
        const char* what;
        int k;
        const char* path_after; // the script path when the scene is shaped (null: kept)
    };
    // Either condition alone is not enough: the first row has the script of its own shortcut but
    // the wrong number, the second asks for number 11 but has another script path by the time the
    // scene is shaped.
    const Other others[] = {
        {"only shortcut 11 has a first scene", 10, nullptr},
        {"another game's play screen", 11, "MACRO\\big5\\PR_01.CPP"},
    };
    for (const Other& o : others) {
        PlayScreen other;
        ASSERT_EQ(create_scene_surfaces(other), 1);
        ASSERT_EQ(start_shortcut(other, o.k), 1);
        if (o.path_after) std::strcpy(other.script_path, o.path_after);
        shape_shortcut_scene(other);
        EXPECT_EQ(other.background_path[0], '\0') << o.what;
        // A width of 800 is the uncropped view; 700 here would mean that the view of shortcut 11
        // had been applied.
        EXPECT_EQ(background_view(other).view_w, 800) << o.what;
        free_scene_surfaces(other);
    }
    free_scene_surfaces(p);
}

// The level is the lowest of the route flag's old value and the levels of the bad-ending flags
// that are exactly 1. Starting from 12, EZA_1 alone gives 7 and the three flags together give 2;
// starting from 3, the flag 7A changes nothing, because a level is not raised.
TEST_F(BookkeepingTest, EndingEndLowersTheShortcutLevel) {
    struct Flag {
        const char* name;
        int32_t value;
    };
    struct Case {
        const char* what;
        int chapter;
        const char* reg;
        int32_t start;
        std::vector<Flag> flags;
        int32_t level;
    };
    const Case cases[] = {
        {"second route, EZA_1", 1, "LR_SHORTCUT_DO", 12, {{"LF_BAD_VAMERE_EZA_1", 1}}, 7},
        {"second route, lowest wins",
         1,
         "LR_SHORTCUT_DO",
         12,
         {{"LF_BAD_VAMERE_EZA_1", 1}, {"LF_BAD_VAMERE_SUIMINYAKU", 1}, {"LF_BAD_VAMERE_7B", 1}},
         2},
        {"a flag of 2 is not set", 1, "LR_SHORTCUT_DO", 12, {{"LF_BAD_VAMERE_EZA_1", 2}}, 12},
        {"never raised", 1, "LR_SHORTCUT_DO", 3, {{"LF_BAD_VAMERE_7A", 1}}, 3},
        {"another chapter", 2, "LR_SHORTCUT_DO", 3, {}, 15},
        {"first route, YUBI with HANNIN",
         0,
         "LR_SHORTCUT_VA",
         13,
         {{"LF_BAD_DORMEK_YUBI", 1}, {"LF_DORMEK_HANNIN", 1}},
         10},
        {"first route, YUBI alone", 0, "LR_SHORTCUT_VA", 13, {{"LF_BAD_DORMEK_YUBI", 1}}, 12},
        {"first route, BAD", 0, "LR_SHORTCUT_VA", 13, {{"LF_BAD_DORMEK_BAD", 1}}, 4},
    };
    for (const Case& c : cases) {
        // Bad-ending flags left from the case before would go on lowering the level, so the locals
        // are emptied first and the chapter and route flag set after that.
        reset_locals();
        set_flag("LR_CHAPTER", c.chapter);
        set_flag(c.reg, c.start);
        for (const Flag& f : c.flags)
            set_flag(f.name, f.value);
        PlayScreen p;
        ending_end(p);
        EXPECT_EQ(get_flag("SR_SHORTCUT"), c.level) << c.what;
        // In chapters 0 and 1 the new level also goes back into the route's own flag. Chapter 2
        // gets 15 although the flag holds 3, so there the flag is not compared.
        if (c.chapter <= 1) {
            EXPECT_EQ(get_flag(c.reg), c.level) << c.what;
        }
    }
}

// Unlike the ending start, which loads one route's set, the ending end stores all carried values
// whatever the route: chapter 0 is set here and both sets are expected in the file.
TEST_F(BookkeepingTest, EndingEndStoresKnowledgeAndSavesTheSystemData) {
    for (int i = 0; i < CARRIED_VALUE_COUNT; ++i)
        set_flag(carried_values[i].local_name, 100 + i);
    // What the ending script set before OVL_EXIT.
    set_flag("SF_ED_VAMERE_TOUSHI_1", 1);
    set_flag("LR_CHAPTER", 0);
    PlayScreen p;
    ending_end(p);
    // From here on the flags hold what was read from sys.ini, so the checks below also prove that
    // ending_end wrote the file after it had set them.
    reload_system_data();
    for (int i = 0; i < CARRIED_VALUE_COUNT; ++i)
        EXPECT_EQ(get_flag(carried_values[i].system_name), 100 + i)
            << carried_values[i].system_name;
    for (const char* f : {"SF_ED_VAMERE_TOUSHI_1", "SF_ALBUM_ENA", "SF_MUSIC_ENA",
                          "SF_SHORTCUT_ENA", "SF_CLEARLIST_ENA"})
        EXPECT_EQ(get_flag(f), 1) << f;
    EXPECT_EQ(tips_met[88], 1) << "the first endings mark tip 88";
    // The ending that marks tip 88 does not add to the count, which therefore stays at 0.
    EXPECT_EQ(get_flag("SR_ED_COUNT"), 0);
}

TEST_F(BookkeepingTest, EndingCountAndTips) {
    struct Case {
        const char* what;
        int met_before; // tips 0 .. n-1 met
        int32_t ed_count;
        int met_after;
        int32_t ed_count_after;
    };
    const Case cases[] = {
        {"99 met: all 110", 99, 10, TIPS_COUNT, 11},
        {"98 met", 98, 10, 98, 11},
        {"the ending marks tip 88", 88, 0, 89, 0},
    };
    for (const Case& c : cases) {
        // The marks and the count are kept outside the play screen, so a new PlayScreen does not
        // clear them between cases.
        std::memset(tips_met, 0, sizeof(tips_met));
        for (int t = 0; t < c.met_before; ++t)
            tips_met[t] = 1;
        set_flag("SR_ED_COUNT", c.ed_count);
        PlayScreen p;
        ending_end(p);
        int met = 0;
        for (uint8_t m : tips_met)
            met += m;
        EXPECT_EQ(met, c.met_after) << c.what;
        EXPECT_EQ(get_flag("SR_ED_COUNT"), c.ed_count_after) << c.what;
    }
    // 98 tips other than 88, then 88 from the ending: 99 met, and so all of them.
    std::memset(tips_met, 0, sizeof(tips_met));
    // The count of 0 makes ending_end mark tip 88 itself. That has to happen before the met tips
    // are counted: counted first, there would be 98 and the rest would stay closed.
    for (int t = 0; t < 99; ++t)
        tips_met[t] = t != 88;
    set_flag("SR_ED_COUNT", 0);
    PlayScreen p;
    ending_end(p);
    int met = 0;
    for (uint8_t m : tips_met)
        met += m;
    EXPECT_EQ(met, TIPS_COUNT);
}

// Three independent unlocks, each tried one step short of complete and then complete. ending_end
// looks at the marks anew on every call, so the same play screen can be used throughout.
TEST_F(BookkeepingTest, CompletionUnlocks) {
    PlayScreen p;
    set_flag("SR_ED_COUNT", 10); // tip 88 stays out of the way

    // Music: every piece of the music room heard but one, then all.
    for (int i = 0; i < MUSIC_ROOM_COUNT - 1; ++i)
        music_heard(music_room_table[i][0], 1, 1);
    ending_end(p);
    EXPECT_EQ(tips_met[108], 0);
    music_heard(music_room_table[MUSIC_ROOM_COUNT - 1][0], 1, 1);
    ending_end(p);
    EXPECT_EQ(tips_met[108], 1);

    // Chapters: every title of every pair; one title of each pair is not enough, and one
    // title missing keeps the tip back.
    for (int i = 0; i < TITLE_COUNT; i += 2)
        title_seen_marks[i + (i / 2) % 2] = 1;
    // The index i + (i / 2) % 2 takes turns within the pairs: 0, 3, 4, 7 and so on. A check that
    // looked at one side of the pairs only would find gaps here whichever side it took.
    ending_end(p);
    EXPECT_EQ(tips_met[109], 0);
    // Title 151 is the second of its pair; the first, 150, is marked and must not stand in for it.
    for (int i = 0; i < TITLE_COUNT; ++i)
        title_seen_marks[i] = i != 151;
    ending_end(p);
    EXPECT_EQ(tips_met[109], 0);
    title_seen_marks[151] = 1;
    ending_end(p);
    EXPECT_EQ(tips_met[109], 1);

    // Text: all MES lines read shows the text album entries.
    message_counts[0] = 2;
    // Three messages are counted in all, two and one. The mark at (5, 3) lies beyond the count of
    // 1 and still has to be taken as one line read, so the marks are added up rather than matched
    // by position.
    message_counts[5] = 1;
    *read_mark(0, 0) = 1;
    *read_mark(5, 3) = 1;
    // Two of three lines are read at this point; the third mark, below, completes the text.
    ending_end(p);
    EXPECT_EQ(get_flag("SF_MES_MAX"), 0);
    EXPECT_EQ(picture_seen("ORVN01", 0, 0), 0);
    *read_mark(0, 1) = 1;
    ending_end(p);
    EXPECT_EQ(get_flag("SF_MES_MAX"), 1);
    for (const char* name : {"ORVN01", "ORVN17", "ORVN35"})
        EXPECT_EQ(picture_seen(name, 0, 0), 1) << name;
}

// With no messages counted and none read, 0 of 0 would look complete in a plain comparison; the
// album entries must stay hidden all the same.
TEST_F(BookkeepingTest, NoMessagesCountedIsNoCompleteText) {
    PlayScreen p;
    ending_end(p);
    EXPECT_EQ(get_flag("SF_MES_MAX"), 0);
    EXPECT_EQ(picture_seen("ORVN01", 0, 0), 0);
}

} // namespace

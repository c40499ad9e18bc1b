// The option menu's rules, and the menu itself run pass by pass on the headless backend
// in the title fixture's folder (with solid pictures for the menu's own sets).
#include <functional>
#include <string>
#include <vector>

#include "a_lib/a_input.h"
#include "game/menus/option_menu.h"
#include "game/state/flag_store.h"
#include "game/state/system_data.h"
#include "tests/unit/solid_pictures.h"
#include "title_fixture.h"

namespace {

// The range check looks at the value before the step, so a key press from just inside the range
// overshoots by one: 99 goes Right to 101 and 1 goes Left to -1. From 100 or above Right changes
// nothing, and from 0 or below Left changes nothing.
TEST(OptionRules, VolumeKeysStepByTwoFromWhereTheMouseLeftThem) {
    struct Case {
        int value, direction, expected;
    };
    const Case cases[] = {
        {99, 1, 101}, {1, -1, -1}, {100, 1, 100}, {101, 1, 101}, {0, -1, 0},
        {-1, -1, -1}, {50, 1, 52}, {98, 1, 100},  {2, -1, 0},    {51, -1, 49},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(option_volume_key_step(c.value, c.direction), c.expected)
            << c.value << (c.direction > 0 ? " Right" : " Left");
    }
    // The mouse gives any value, odd ones included.
    const int mouse[][2] = {{331, 0},  {346, 0},   {347, 0},   {350, 0},  {351, 1},
                            {675, 99}, {678, 100}, {679, 100}, {689, 100}};
    // Both ends are flat. Of the positions tried, 331 to 350 give 0 and 351 gives 1, while 678 to
    // 689 give 100.
    for (const auto& m : mouse)
        EXPECT_EQ(option_volume_from_mouse(m[0]), m[1]) << "x " << m[0];
}

// The result depends on the step under the mouse and on the one already pending. x 600 lies on
// step 3, so it gives 3 from pending 0 but 2 from pending 3, because a click on the pending step
// goes one down.
TEST(OptionRules, ClickingThePendingSpeedStepLowersIt) {
    struct Case {
        int pending, x, expected;
    };
    const Case cases[] = {
        {0, 300, 0}, // step 0 is pending: it stays 0
        {2, 500, 1}, {3, 600, 2}, {1, 400, 0}, {0, 600, 3}, {3, 377, 1}, {1, 542, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(option_speed_click(c.pending, c.x), c.expected) << c.pending << " at " << c.x;
}

// A digit of -1 stands for a place that is not shown: 7 has tens -1 and units 7, and 0 has tens -1
// but still a units digit of 0. The digits ignore the direction, so -25 gives 2 and 5 with the
// minus sign kept apart.
TEST(OptionRules, OffsetsShowSignAndDigits) {
    struct Case {
        int offset;
        std::string sign;
        int tens, units;
    };
    const Case cases[] = {{10, "+", 1, 0}, {0, "\xA1\xD3", -1, 0}, {-25, "-", 2, 5},
                          {7, "+", -1, 7}, {-9, "-", -1, 9},       {25, "+", 2, 5}};
    for (const Case& c : cases) {
        const OffsetShown o = option_offset_shown(c.offset);
        EXPECT_EQ(o.sign, c.sign) << c.offset;
        EXPECT_EQ(o.tens, c.tens) << c.offset;
        EXPECT_EQ(o.units, c.units) << c.offset;
    }
}

class OptionMenuTest : public TitleTest {
  protected:
    void SetUp() override {
        TitleTest::SetUp();
        std::string error;
        // Picture i of a set gets the colour 0x102030 + i, so the pictures within one set can be
        // told apart.
        auto solid = [&](const char* base, int w, int h, int n) {
            std::vector<uint32_t> colours;
            for (int i = 0; i < n; ++i)
                colours.push_back(0x102030u + static_cast<uint32_t>(i));
            ASSERT_TRUE(write_solid_pictures(base, w, h, colours, false, &error)) << error;
        };
        // The sel_bar set below is written into this folder, so the folder has to exist first.
        ASSERT_EQ(std::system("mkdir -p interface/mes"), 0);
        solid("interface\\menu\\option_bg", 800, 600, 1);
        solid("interface\\menu\\option_title", 100, 20, 8);
        solid("interface\\menu\\option_part_b", 76, 76, 28);
        solid("interface\\menu\\option_part_s", 32, 32, 28);
        solid("interface\\menu\\choice_bar", 13, 24, 6);
        solid("interface\\menu\\choice", 24, 24, 2);
        solid("interface\\menu\\option_arrow", 22, 22, 4);
        solid("interface\\mes\\sel_bar", 260, 32, 2);
    }
    void TearDown() override {
        // The menu is closed while the fixture it runs on is still up, so this comes before the
        // base TearDown.
        option_menu_close();
        TitleTest::TearDown();
    }
    // Tests change option_settings before calling this, because the menu takes its starting values
    // from there.
    void open(const std::string& replay) {
        open_run(replay);
        option_menu_open();
    }
    // Runs passes until the clock reaches ms; false when the menu ended first.
    bool run_to(uint32_t ms) {
        // The clock is checked before each pass, so a later call carries on from where the last
        // one stopped, and a time already reached runs no pass at all.
        while (tick_clock() < ms)
            if (!option_menu_pass()) return false;
        return true;
    }
};

TEST_F(OptionMenuTest, TheRingTurnsOneCategoryPerKeyAndPerWheelNotch) {
    // Keys held for 60 ms, wheel notches toward (65416: next) and away (120: previous).
    open("200 tap DOWN\n1000 tap DOWN\n1800 wheel 65416\n2600 tap UP\n3400 wheel 120\n"
         "4200 wheel 120\n5000 wheel 500\n5800 key DOWN down\n6000 key DOWN up\n");
    // Each check falls at least 700 ms after its input, when the turn is over. The last key is
    // held for 200 ms and still moves the ring by one category only.
    const struct {
        uint32_t at;
        int category;
    } expected[] = {{900, 1},
                    {1700, 2},
                    {2500, 3},
                    {3300, 2},
                    {4100, 1},
                    {4900, 0},
                    // exactly 500 is neither way
                    {5700, 0},
                    {6700, 1}};
    for (const auto& e : expected) {
        ASSERT_TRUE(run_to(e.at));
        EXPECT_EQ(option_menu().category, e.category) << "at " << e.at;
        EXPECT_EQ(option_menu().step, OPTION_TURN_STEPS) << "at rest at " << e.at;
    }
}

TEST_F(OptionMenuTest, TheTurnTakesTenStepsAndWaitsForInput) {
    // A second Down while the ring turns is not taken.
    open("200 tap DOWN\n300 tap DOWN\n");
    // The category changes as soon as the key is taken, while step is still on its way to
    // OPTION_TURN_STEPS, so both can be seen 60 ms after the first Down.
    ASSERT_TRUE(run_to(260));
    EXPECT_EQ(option_menu().category, 1);
    EXPECT_LT(option_menu().step, OPTION_TURN_STEPS);
    // The Down at 300 is dropped, not kept for later: a queued one would have brought the category
    // to 2 by now.
    ASSERT_TRUE(run_to(900));
    EXPECT_EQ(option_menu().category, 1);
    EXPECT_EQ(option_menu().step, OPTION_TURN_STEPS);
}

TEST_F(OptionMenuTest, TheWindowModeStaysWhenTheChangesAreDiscarded) {
    option_settings.message_speed = 1;
    // Full screen in category 0; the message speed raised and confirmed in category 4;
    // then category 11 (back), 是.
    open("200 tap RETURN\n500 tap DOWN\n800 tap RETURN\n"
         "1100 tap DOWN\n1700 tap DOWN\n2300 tap DOWN\n2900 tap DOWN\n"
         "3500 tap RETURN\n3800 tap RIGHT\n4100 tap RETURN\n"
         "4400 tap UP\n5000 tap UP\n5600 tap UP\n6200 tap UP\n6800 tap UP\n"
         "7400 tap RETURN\n7700 tap UP\n8000 tap RETURN\n");
    ASSERT_TRUE(run_to(1000));
    EXPECT_EQ(get_flag("SF_GAME_START"), 1) << "full screen at once";
    ASSERT_TRUE(run_to(4300));
    // Right takes the speed from 1 to 2 in the menu's own copy only. option_settings still holds
    // 1, which the check after leaving relies on.
    EXPECT_EQ(option_menu().chosen.choice[OPT_MESSAGE_SPEED], 2);
    EXPECT_EQ(option_icon_variant[OPT_MESSAGE_SPEED], 2) << "the icon shows the choice";
    // Five Ups from category 4 pass 0 and wrap round to 11. There the first Return asks, Up moves
    // to the yes answer and the second Return ends the menu, so run_to stops before 9000.
    EXPECT_FALSE(run_to(9000)) << "category 11 leaves";
    EXPECT_EQ(option_menu().category, OPT_BACK);
    EXPECT_EQ(option_settings.message_speed, 1) << "nothing applied";
    EXPECT_EQ(get_flag("SF_GAME_START"), 1) << "the display mode stays";
}

TEST_F(OptionMenuTest, DraggingAVolumeFollowsTheMouseWithoutCooldown) {
    // This is the value that Escape has to restore at the end.
    option_settings.music_volume = 20;
    // Down x3 to the volumes, enter, then drag along the music slider (row 256-284).
    open("200 tap DOWN\n800 tap DOWN\n1400 tap DOWN\n2000 tap RETURN\n"
         "2300 move 400 270\n2320 press left\n2360 move 500 270\n2400 move 600 270\n"
         "2500 release left\n2800 key RIGHT down\n2860 key RIGHT up\n3100 key ESCAPE down\n"
         "3160 key ESCAPE up\n");
    // The two drag moves are only 40 ms apart and the checks follow them by 20 and 50 ms, so a
    // pause between accepted inputs would leave the slider behind.
    ASSERT_TRUE(run_to(2380));
    EXPECT_EQ(option_menu().selected_slider, OPTION_MUSIC_SLIDER);
    EXPECT_EQ(option_menu().pending.volume[2], option_volume_from_mouse(500));
    ASSERT_TRUE(run_to(2450));
    EXPECT_EQ(option_menu().pending.volume[2], option_volume_from_mouse(600));
    ASSERT_TRUE(run_to(3000));
    // x 600 lies left of 675, which gives 99, so the key's full step of 2 is not stopped at the
    // top of the range.
    EXPECT_EQ(option_menu().pending.volume[2], option_volume_from_mouse(600) + 2);
    ASSERT_TRUE(run_to(3400));
    EXPECT_EQ(option_menu().editing, 0);
    EXPECT_EQ(option_menu().pending.volume[2], 20) << "cancel puts the slider back";
}

} // namespace

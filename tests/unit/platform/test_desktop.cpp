// The desktop rules that need no display: the window's starting size, the window settings
// file, screenshot names, and the gamepad mapped onto the key state.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/desktop.h"
#include "platform/pad.h"

namespace plat::detail {
namespace {

// The multiple is of the 800 x 600 picture, and the tighter side decides: 3840 x 2160 holds four
// widths but three heights, so the answer is 3.
TEST(WindowSize, LargestWholeMultipleThatFitsTheUsableArea) {
    struct Case {
        int w, h, multiple;
    } cases[] = {
        {1920, 1080, 1},                                  // 1600 x 1200 is too tall
        {1920, 1040, 1},                                  // a panel takes some of it
        {3840, 2160, 3},                                  // 2400 x 1800; 3200 x 2400 is too tall
        {2560, 1440, 2}, {1600, 1200, 2},                 // exactly fits
        {1599, 1200, 1}, {800, 600, 1},    {640, 480, 1}, // never below 1
        {0, 0, 1},       {8000, 6000, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(window_multiple(c.w, c.h), c.multiple) << c.w << "x" << c.h;
}

// A negative x must survive the round trip, since a window may stand partly off the left edge.
TEST(WindowPlaceFile, RoundTripsAndRefusesWhatCannotBeAWindow) {
    WindowPlace p;
    p.x = -30;
    p.y = 45;
    p.w = 1600;
    p.h = 1200;
    const WindowPlace back = parse_window_place(format_window_place(p));
    ASSERT_TRUE(back.valid);
    EXPECT_EQ(back.x, -30);
    EXPECT_EQ(back.y, 45);
    EXPECT_EQ(back.w, 1600);
    EXPECT_EQ(back.h, 1200);
    // Comment lines, unknown keys and any order of the four values are accepted.
    EXPECT_TRUE(parse_window_place("# kept\nh=600\nw=800\ny=0\nx=0\nother=1\n").valid);
    // One fault spoils the whole place: an empty file, a missing h, a width too small, a height
    // too large, a word for a number, or letters after the digits.
    for (const char* bad :
         {"", "x=0\ny=0\nw=800\n", "x=0\ny=0\nw=10\nh=600\n", "x=0\ny=0\nw=800\nh=99999\n",
          "x=zero\ny=0\nw=800\nh=600\n", "x=0\ny=0\nw=800\nh=600x\n"}) {
        EXPECT_FALSE(parse_window_place(bad).valid) << bad;
    }
}

// Zero-padded fields make the order by name the order by time. The last argument numbers shots
// within one second, and number 1 gets no suffix.
TEST(Screenshot, NamesSortByTimeAndNumberTheSameSecond) {
    EXPECT_EQ(screenshot_name(2026, 12, 1, 9, 5, 3, 1), "Orvinel_2026-12-01_09-05-03.png");
    EXPECT_EQ(screenshot_name(2026, 12, 1, 9, 5, 3, 2), "Orvinel_2026-12-01_09-05-03_2.png");
}

// The pad and key states are new for each test, but the message queue is shared by the process, so
// it is emptied before and after.
class Pad : public ::testing::Test {
  protected:
    void SetUp() override { clear_messages(); }
    void TearDown() override { clear_messages(); }
    // The bit 0x8000 means held now. The low bit, a press since the last query, is left out, so a
    // key already let go does not count as down.
    bool down(int vk) { return (keys.query(vk) & 0x8000) != 0; }
    PadState pad;
    KeyState keys;
};

TEST_F(Pad, ButtonsHoldTheKeysOfTheKeyboardAndMouse) {
    struct Case {
        int button;
        // A button that holds one key has 0 in the second place, and the loops below skip it.
        int vk[2];
    } cases[] = {
        {PAD_A, {VK_LBUTTON, VK_SPACE}},   {PAD_B, {VK_RBUTTON, 0}},
        {PAD_START, {VK_ESCAPE, 0}},       {PAD_BACK, {VK_RETURN, 0}},
        {PAD_DPAD_UP, {VK_UP, 0}},         {PAD_DPAD_DOWN, {VK_DOWN, 0}},
        {PAD_DPAD_LEFT, {VK_LEFT, 0}},     {PAD_DPAD_RIGHT, {VK_RIGHT, 0}},
        {PAD_LEFTSHOULDER, {VK_PRIOR, 0}}, {PAD_RIGHTSHOULDER, {VK_NEXT, 0}},
    };
    for (const Case& c : cases) {
        pad_button(pad, keys, c.button, true);
        for (int vk : c.vk) {
            if (!vk) continue;
            const int16_t state = keys.query(vk);
            // Both bits are wanted: held now, and pressed since the last query. The state is read
            // once into a variable because a query may use up the low bit.
            EXPECT_EQ(state & 0x8001, 0x8001) << c.button << " vk " << vk;
        }
        pad_button(pad, keys, c.button, false);
        for (int vk : c.vk) {
            if (vk) {
                EXPECT_FALSE(down(vk)) << c.button << " vk " << vk;
            }
        }
    }
    // A press reaches the message queue as the mouse's and the keyboard's do.
    clear_messages();
    // PAD_A holds two keys, the left mouse button and Space, so one press queues two messages. The
    // repeated press must add none.
    pad_button(pad, keys, PAD_A, true);
    pad_button(pad, keys, PAD_A, true); // no change, no message
    EXPECT_EQ(queued_message_count(), 2);
}

TEST_F(Pad, TriggerHoldsControlAndTheRightStickTakesAScreenshot) {
    pad_axis(pad, keys, PAD_TRIGGERRIGHT, PAD_TRIGGER_ON - 1);
    EXPECT_FALSE(down(VK_CONTROL));
    pad_axis(pad, keys, PAD_TRIGGERRIGHT, 32767);
    EXPECT_TRUE(down(VK_CONTROL));
    pad_axis(pad, keys, PAD_TRIGGERLEFT, 32767); // the left trigger does nothing
    // The left trigger is still fully pulled here, so Control coming up shows that the right one
    // alone holds it.
    pad_axis(pad, keys, PAD_TRIGGERRIGHT, 100);
    EXPECT_FALSE(down(VK_CONTROL));

    // The screenshot is asked for on the press and not on the release, so one click gives one
    // picture.
    EXPECT_EQ(pad_button(pad, keys, PAD_RIGHTSTICK, true).screenshot, 1);
    EXPECT_EQ(pad_button(pad, keys, PAD_RIGHTSTICK, false).screenshot, 0);
    // point_inside is set for PAD_A, which holds a mouse button, and not for PAD_START, which
    // holds only a key.
    EXPECT_EQ(pad_button(pad, keys, PAD_A, true).point_inside, 1);
    EXPECT_EQ(pad_button(pad, keys, PAD_START, true).point_inside, 0);
}

TEST_F(Pad, UnpluggingLetsGoOfEverything) {
    pad_button(pad, keys, PAD_A, true);
    pad_button(pad, keys, PAD_DPAD_UP, true);
    pad_axis(pad, keys, PAD_TRIGGERRIGHT, 32767);
    pad_axis(pad, keys, PAD_LEFTX, 32767);
    pad_release_all(pad, keys);
    for (int vk : {VK_LBUTTON, VK_SPACE, VK_UP, VK_CONTROL})
        EXPECT_FALSE(down(vk)) << vk;
    // Both start at 1, so a step that left them unwritten would fail. The stick was at full tilt
    // before the release and must be back at rest.
    int dx = 1, dy = 1;
    pad_pointer_step(pad, 50, &dx, &dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
}

TEST_F(Pad, TheLeftStickDriftsThePointerByTime) {
    int dx = 0, dy = 0;
    pad_axis(pad, keys, PAD_LEFTX, PAD_DEAD_ZONE - 1); // inside the dead zone: rest
    pad_pointer_step(pad, 100, &dx, &dy);
    EXPECT_EQ(dx, 0);
    pad_axis(pad, keys, PAD_LEFTX, 32767);
    pad_axis(pad, keys, PAD_LEFTY, -32768);
    int total_x = 0, total_y = 0;
    // Dropped fractions would add up: at 250 pixels a second a step is 2.5, and cutting each to 2
    // would lose 50 in a second. The tolerance of 1 covers the part not yet paid out.
    for (int i = 0; i < 100; ++i) { // one second in 10 ms steps, fractions carried over
        pad_pointer_step(pad, 10, &dx, &dy);
        total_x += dx;
        total_y += dy;
    }
    EXPECT_NEAR(total_x, PAD_POINTER_SPEED, 1);
    EXPECT_NEAR(total_y, -PAD_POINTER_SPEED, 1);
    // A long stall (a blocked frame) does not fling the pointer across the screen.
    pad_pointer_step(pad, 5000, &dx, &dy);
    // However long the step, the pointer goes no further than a tenth of a second's travel, plus
    // one for a carried fraction.
    EXPECT_LE(dx, PAD_POINTER_SPEED / 10 + 1);
}

// Names are matched with their case, and an unknown one gives -1. The replay check returns the
// number of commands it read, or -1 when a line is bad; 40000 is refused because an axis value
// must fit -32768 to 32767.
TEST(PadNames, ReplayNames) {
    EXPECT_EQ(pad_button_by_name("A"), PAD_A);
    EXPECT_EQ(pad_button_by_name("DPAD_RIGHT"), PAD_DPAD_RIGHT);
    EXPECT_EQ(pad_button_by_name("a"), -1);
    EXPECT_EQ(pad_axis_by_name("TRIGGERRIGHT"), PAD_TRIGGERRIGHT);
    EXPECT_EQ(pad_axis_by_name("Z"), -1);
    std::string error;
    const char* good = "10 pad A down\n20 pad A up\n30 pad-axis LEFTX -32768\n";
    EXPECT_EQ(check_replay_text(good, std::strlen(good), &error), 3) << error;
    for (const char* bad : {"0 pad Z down\n", "0 pad A push\n", "0 pad-axis LEFTX 40000\n",
                            "0 pad-axis STICK 0\n", "0 pad A\n"}) {
        EXPECT_EQ(check_replay_text(bad, std::strlen(bad), &error), -1) << bad;
    }
}

} // namespace
} // namespace plat::detail

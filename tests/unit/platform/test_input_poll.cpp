// The input poll's button state machine, cursor, wheel and key test, driven by replays.
#include <algorithm>
#include <string>

#include "headless_fixture.h"

namespace {

// Collapses runs: "0001112000" -> "0120".
std::string runs(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (out.empty() || out.back() != c) out += c;
    }
    return out;
}

using InputPoll = HeadlessTest;

TEST_F(InputPoll, ClickRunsUpHeldClickedUpWithOnePollClicked) {
    ASSERT_TRUE(start("0 move 400 300\n100 press left\n200 release left\n"));
    const std::string states = poll_left_until(400);
    EXPECT_EQ(runs(states), "0120");
    EXPECT_EQ(std::count(states.begin(), states.end(), '2'), 1);
    EXPECT_EQ(input_state().mouse_x, 400);
    EXPECT_EQ(input_state().mouse_y, 300);
}

TEST_F(InputPoll, ClickBetweenTwoPollsStillHoldsThenClicks) {
    // Pressed and released inside one 20 ms sleep: the pressed-since bit counts as down.
    ASSERT_TRUE(start("0 move 400 300\n101 press left\n103 release left\n"));
    EXPECT_EQ(runs(poll_left_until(300)), "0120");
}

// A click at a new place: the button test of a poll looks at the place the previous poll
// read, so the press must come in a later poll than the move, whatever else the loop does
// between two polls.
TEST_F(InputPoll, ClickAtANewPlaceIsSeenThere) {
    for (uint32_t work_ms : {0u, 21u, 45u}) {
        SCOPED_TRACE("work between polls: " + std::to_string(work_ms) + " ms");
        ASSERT_TRUE(start("0 move -50 -50\n101 click 400 300\n"));
        std::string states;
        while (tick_clock() < 500) {
            input_poll(20);
            states += static_cast<char>('0' + input_state().left_state);
            if (work_ms) plat::sleep(work_ms);
        }
        EXPECT_EQ(runs(states), "0120");
        plat::platform_shutdown();
    }
}

TEST_F(InputPoll, RightButtonHasItsOwnStateMachine) {
    ASSERT_TRUE(start("0 move 10 10\n100 click 10 10 right\n"));
    std::string rights;
    while (tick_clock() < 300) {
        input_poll(20);
        rights += static_cast<char>('0' + input_state().right_state);
        EXPECT_EQ(input_state().left_state, 0);
    }
    EXPECT_EQ(runs(rights), "0120");
}

TEST_F(InputPoll, ReleaseOnTheBorderOrOutsideIsNoClick) {
    const struct {
        int x, y;
    } outside[] = {{0, 300}, {400, 0}, {800, 300}, {400, 600}, {-5, 300}, {1200, 900}};
    for (const auto& o : outside) {
        SCOPED_TRACE(std::to_string(o.x) + "," + std::to_string(o.y));
        const std::string replay = "0 move 400 300\n100 press left\n160 move " +
                                   std::to_string(o.x) + " " + std::to_string(o.y) +
                                   "\n260 release left\n";
        ASSERT_TRUE(start(replay));
        const std::string states = poll_left_until(400);
        EXPECT_EQ(states.find('2'), std::string::npos) << states;
        EXPECT_EQ(states.back(), '0');
        plat::platform_shutdown();
    }
}

TEST_F(InputPoll, KeysDisabledReportNoClickAndNoKey) {
    ASSERT_TRUE(start("0 move 400 300\n100 press left\n100 key RETURN down\n200 release left\n"));
    input_state().keys_enabled = 0;
    bool key_seen = false;
    std::string states;
    while (tick_clock() < 300) {
        input_poll(20);
        states += static_cast<char>('0' + input_state().left_state);
        key_seen |= key_test(plat::VK_RETURN) != 0;
    }
    EXPECT_EQ(runs(states), "0");
    EXPECT_FALSE(key_seen);
    // Enabled again while the key is still down, it is seen.
    input_state().keys_enabled = 1;
    EXPECT_TRUE(key_test(plat::VK_RETURN));
}

TEST_F(InputPoll, WindowNotInFrontReadsMinus1000AndNoClick) {
    ASSERT_TRUE(start("0 move 400 300\n50 focus off\n100 press left\n100 key SPACE down\n"
                      "200 release left\n"));
    std::string states;
    while (tick_clock() < 300) {
        input_poll(20);
        states += static_cast<char>('0' + input_state().left_state);
    }
    EXPECT_EQ(runs(states), "0");
    EXPECT_EQ(input_state().mouse_x, -1000);
    EXPECT_EQ(input_state().mouse_y, -1000);
    EXPECT_FALSE(key_test(plat::VK_SPACE));
}

int g_hook_calls = 0;
void count_hook() {
    ++g_hook_calls;
}

TEST_F(InputPoll, QuitMessageEndsThePollEarly) {
    ASSERT_TRUE(start("0 move 400 300\n100 press left\n150 move 20 20\n150 release left\n"));
    set_music_repeat_check(count_hook);
    g_hook_calls = 0;
    while (input_state().left_state != 1)
        input_poll(20);
    const int calls = g_hook_calls;
    while (tick_clock() < 160)
        plat::sleep(1);
    // The release poll takes the quit message in its left-button step: the state stays
    // held, the cursor is not read and the poll's last step does not run.
    plat::Message m;
    while (plat::peek_message(&m, 1)) {
    }
    plat::post_quit_message(0);
    input_poll(0);
    EXPECT_EQ(input_state().left_state, 1);
    EXPECT_EQ(input_state().mouse_x, 400);
    EXPECT_EQ(g_hook_calls, calls);
    // With the quit message gone, the next poll carries on normally.
    input_poll(0);
    EXPECT_EQ(g_hook_calls, calls + 1);
    set_music_repeat_check(nullptr);
}

TEST_F(InputPoll, QuitMessageInTheWheelStepEndsThePoll) {
    ASSERT_TRUE(start(""));
    set_music_repeat_check(count_hook);
    g_hook_calls = 0;
    plat::post_quit_message(0);
    input_poll(0);
    EXPECT_EQ(g_hook_calls, 0);
    plat::Message m;
    EXPECT_EQ(plat::peek_message(&m, 0), 0);
    set_music_repeat_check(nullptr);
}

TEST_F(InputPoll, WheelValuesAreUnsigned16BitAndLastOnePoll) {
    ASSERT_TRUE(start("0 move 400 300\n100 wheel 120\n200 wheel -120\n300 wheel 65416\n"));
    std::string seen;
    while (tick_clock() < 400) {
        input_poll(20);
        if (input_state().wheel) seen += std::to_string(input_state().wheel) + " ";
    }
    EXPECT_EQ(seen, "120 65416 65416 ");
}

TEST_F(InputPoll, TickClockStartsAtZero) {
    ASSERT_TRUE(start("", nullptr));
    plat::sleep(500); // the platform clock is past 0 by now
    tick_clock_reset();
    EXPECT_EQ(tick_clock(), 0u);
    plat::sleep(20);
    EXPECT_EQ(tick_clock(), 20u);
}

TEST_F(InputPoll, ClientOriginFollowsTheDisplayMode) {
    ASSERT_TRUE(start("0 move 100 50\n"));
    input_poll(20);
    EXPECT_EQ(input_state().client_x, 0);
    EXPECT_EQ(input_state().client_y, 0);
    EXPECT_EQ(input_state().mouse_x, 100);
    EXPECT_EQ(input_state().mouse_y, 50);
}

TEST_F(InputPoll, MessageFlushDropsInputAndForgetsEarlierClicks) {
    ASSERT_TRUE(start("0 move 400 300\n10 click 400 300\n10 tap RETURN\n100 wheel 120\n"));
    while (tick_clock() < 120)
        plat::sleep(10);
    message_flush();
    EXPECT_EQ(input_state().left_state, 0);
    plat::Message m;
    EXPECT_EQ(plat::peek_message(&m, 0), 0); // the wheel message was dispatched, not kept
    EXPECT_EQ(runs(poll_left_until(200)), "0");
}

} // namespace

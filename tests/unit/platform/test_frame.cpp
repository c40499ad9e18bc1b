// The main window's placement, the window procedure and the display-mode switch.
#include <cstring>

#include "a_lib/a_graph.h"
#include "game/app/app.h"
#include "game/state/flag_store.h"
#include "headless_fixture.h"
#include "platform/backend.h"

namespace {

// The window is the 800 x 600 picture plus 6 and 25 for the frame. Its place is half the free
// space less 3 and 23, plus the origin: for 1920 x 1080 that is 560 - 3 = 557 and 240 - 23 = 217.
// At 639 wide the half of -161 is -80, giving -83; rounding down would give -84. Full screen takes
// the origin and the bare picture size.
TEST(MainWindowPlacement, CentresWithTheFrameOffsetsOrCoversTheScreen) {
    const struct {
        int game_start, right, bottom, x0, y0;
        WindowPlacement want;
    } cases[] = {
        {0, 1024, 768, 0, 0, {109, 61, 806, 625, WS_WINDOWED}},
        {0, 1920, 1080, 0, 0, {557, 217, 806, 625, WS_WINDOWED}},
        {0, 1023, 767, 0, 0, {108, 60, 806, 625, WS_WINDOWED}},
        {0, 800, 600, 0, 0, {-3, -23, 806, 625, WS_WINDOWED}},
        // A desktop smaller than the window: the halves truncate toward zero.
        {0, 639, 479, 0, 0, {-83, -83, 806, 625, WS_WINDOWED}},
        {0, 1024, 768, 10, 20, {119, 81, 806, 625, WS_WINDOWED}},
        {1, 1920, 1080, 0, 0, {0, 0, 800, 600, WS_POPUP}},
        {1, 1024, 768, 10, 20, {10, 20, 800, 600, WS_POPUP}},
    };
    for (const auto& c : cases) {
        const WindowPlacement p =
            main_window_placement(c.game_start, c.right, c.bottom, 800, 600, c.x0, c.y0);
        SCOPED_TRACE(std::to_string(c.game_start) + " " + std::to_string(c.right) + "x" +
                     std::to_string(c.bottom));
        EXPECT_EQ(p.x, c.want.x);
        EXPECT_EQ(p.y, c.want.y);
        EXPECT_EQ(p.width, c.want.width);
        EXPECT_EQ(p.height, c.want.height);
        EXPECT_EQ(p.style, c.want.style);
    }
}

using Frame = HeadlessTest;

TEST_F(Frame, CloseAnsweredNoLeavesEverythingAsItWas) {
    ASSERT_TRUE(start("0 answer no\n", window_procedure));
    // Set to 0 so that the check below can tell whether the refused close started the cooldown.
    input_state().input_cooldown = 0;
    const plat::Message close{plat::MSG_CLOSE, 0};
    EXPECT_EQ(plat::dispatch_message(close), 0);
    EXPECT_EQ(quit_flag(), 0);
    EXPECT_EQ(input_state().input_cooldown, 0);
    EXPECT_TRUE(plat::window_exists());
    EXPECT_EQ(plat::big5_to_utf8(CLOSE_PROMPT_TEXT), "是否要結束遊玩");
    EXPECT_EQ(plat::big5_to_utf8(CLOSE_PROMPT_CAPTION), "離開");
    EXPECT_EQ(plat::detail::last_box_text(), "是否要結束遊玩");
    // The trace is read only after the shutdown, when it is complete. TearDown shuts down once
    // more, so a second shutdown must do no harm.
    plat::platform_shutdown();
    EXPECT_EQ(read("trace.txt"), "0 box 是否要結束遊玩 [離開] -> no\n");
}

// The quit flag is never reset, so the Yes path runs in a child process.
TEST_F(Frame, CloseAnsweredYesSetsQuitAndCooldownAndPostsQuit) {
    // The threadsafe style starts the test program anew for the child instead of going on from a
    // fork, so threads of the parent cannot upset it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Checks in the child report through the exit code, a different number for each step, and 0
    // means all held. The sleep moves the clock on first, so that last_input_time can be told from
    // its value at the start.
    EXPECT_EXIT(
        {
            if (!start("0 answer yes\n", window_procedure)) std::_Exit(10);
            input_state().input_cooldown = 0;
            plat::sleep(40);
            const uint32_t now = tick_clock();
            plat::dispatch_message(plat::Message{plat::MSG_CLOSE, 0});
            if (!quit_flag()) std::_Exit(11);
            if (input_state().input_cooldown != 1 || input_state().last_input_time != now)
                std::_Exit(12);
            if (plat::window_exists()) std::_Exit(13);
            plat::Message m{};
            if (plat::get_message(&m) != 0) std::_Exit(14); // the quit message
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The replay gives no answer, and the empty last box text shows that no question was put at all.
TEST_F(Frame, ConfirmedCloseNeedsNoPrompt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (!start("", window_procedure)) std::_Exit(10);
            plat::dispatch_message(plat::Message{plat::MSG_CLOSE, plat::CLOSE_CONFIRMED});
            if (!quit_flag() || plat::window_exists()) std::_Exit(11);
            if (!plat::detail::last_box_text().empty()) std::_Exit(12);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Frame, ScreenSaverAndMonitorPowerAreRefused) {
    // The capture is due at 10 ms but is written by the next present, so the file shows whether
    // the window was repainted. Reading a file that does not exist gives an empty string.
    ASSERT_TRUE(start("10 capture shot.png\n", window_procedure));
    plat::sleep(10);
    // The low four bits of a system command belong to the system, so the procedure must recognise
    // the command with the 3 added.
    EXPECT_EQ(window_procedure(plat::Message{plat::MSG_SYSCOMMAND, plat::SC_SCREENSAVE | 3}), 0);
    EXPECT_EQ(window_procedure(plat::Message{plat::MSG_SYSCOMMAND, plat::SC_MONITORPOWER}), 0);
    // Those two copy nothing to the window; any other command repaints it first.
    EXPECT_TRUE(read("shot.png").empty());
    window_procedure(plat::Message{plat::MSG_SYSCOMMAND, 0xF020});
    EXPECT_FALSE(read("shot.png").empty());
}

// Stands in for the game's start setting, so a test can choose the display mode the switches see.
int g_mode = 0;
int mode_source() {
    return g_mode;
}

TEST_F(Frame, DisplaySwitchReplacesOnlyTheWindow) {
    ASSERT_TRUE(start("", window_procedure));
    set_game_start_source(mode_source);
    ASSERT_TRUE(create_back_buffer());
    Surface* screen = back_buffer_surface();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->pixels, plat::back_buffer());
    // A colour with three different bytes shows both that the picture survived and that its bytes
    // lie in blue, green, red order.
    screen->FillRect(0, 0, 800, 600, 0x00123456);

    for (int round = 0; round < 3; ++round) {
        // The mode is changed only after each switch, because a switch looks at the mode being
        // left and does nothing if it is already the target.
        g_mode = 0;
        switch_to_full_screen();
        g_mode = 1;
        int l, t, r, b;
        plat::window_rect(&l, &t, &r, &b);
        EXPECT_EQ(l, 0);
        EXPECT_EQ(t, 0);
        switch_to_windowed();
        g_mode = 0;
        plat::window_rect(&l, &t, &r, &b);
        // The framed window comes back at (-4, -25), not at the centred place it has at the start.
        EXPECT_EQ(l + 4, 0);
        EXPECT_EQ(t + 25, 0);
        EXPECT_TRUE(plat::window_exists());
    }
    // The destroy messages did not end anything, and the picture is untouched.
    plat::Message m{};
    // An empty queue means that destroying the old window posted no quit message, which would have
    // ended the game.
    EXPECT_EQ(plat::peek_message(&m, 0), 0);
    EXPECT_EQ(quit_flag(), 0);
    const uint8_t* px = plat::back_buffer();
    EXPECT_EQ(px[0], 0x56);
    EXPECT_EQ(px[1], 0x34);
    EXPECT_EQ(px[2], 0x12);
    // Each switch acts only from the other mode: in windowed mode a switch to windowed
    // keeps the framed window.
    switch_to_windowed();
    int l, t, r, b;
    plat::window_rect(&l, &t, &r, &b);
    EXPECT_EQ(l, -4);
    free_back_buffer();
    EXPECT_EQ(back_buffer_surface(), nullptr);
    set_game_start_source(nullptr);
}

// The window procedure itself changes this flag on Alt+Return, so reading it as the source keeps
// the switches and the stored setting in step.
int flag_mode() {
    return get_flag("SF_GAME_START");
}

// Alt+Return reaches the window procedure as a system key, never the key state, and
// switches the display mode both ways; a Return alone or another system key does not.
TEST_F(Frame, AltReturnSwitchesTheDisplayModeAndHidesItsReturn) {
    // Three stretches: Alt+Return at 150 ms, Return alone at 400 and Alt+Return again at 650. The
    // run stops after each, at 350, 550 and 900 ms, to look at the result.
    ASSERT_TRUE(start("100 key MENU down\n150 tap RETURN\n300 key MENU up\n400 tap RETURN\n"
                      "600 key MENU down\n650 tap RETURN\n800 key MENU up\n",
                      window_procedure));
    set_game_start_source(flag_mode);
    set_flag("SF_GAME_START", 0);
    int return_seen = 0;
    auto run_to = [&](uint32_t ms) {
        while (tick_clock() < ms) {
            input_poll(20);
            // Counted over every poll, so a Return seen even once in the first stretch would show.
            return_seen += key_test(plat::VK_RETURN);
        }
    };
    int l, t, r, b;
    run_to(350);
    EXPECT_EQ(get_flag("SF_GAME_START"), 1);
    plat::window_rect(&l, &t, &r, &b);
    EXPECT_EQ(l, 0) << "the popup covers the screen";
    EXPECT_EQ(return_seen, 0) << "the Return of Alt+Return is not a key press";
    run_to(550);
    EXPECT_EQ(get_flag("SF_GAME_START"), 1) << "Return alone changes nothing";
    EXPECT_GT(return_seen, 0);
    run_to(900);
    EXPECT_EQ(get_flag("SF_GAME_START"), 0);
    plat::window_rect(&l, &t, &r, &b);
    EXPECT_EQ(l + 4, 0) << "the framed window is back";
    // Space with Alt arrives by the same message type, so the procedure must look at the key and
    // not only at the message.
    window_procedure(plat::Message{plat::MSG_SYSKEYDOWN, plat::VK_SPACE});
    EXPECT_EQ(get_flag("SF_GAME_START"), 0);
    EXPECT_EQ(quit_flag(), 0);
}

} // namespace

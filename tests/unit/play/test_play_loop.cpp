// The play loop: the advance guard, the keys of the play screen and how they are gated.
#include <cstring>

#include "a_lib/a_input.h"
#include "game/play/message_window.h"
#include "game/play/play_screen.h"
#include "game/state/system_data.h"
#include "platform/platform.h"
#include "tests/unit/play/play_fixture.h"

namespace {

class LoopTest : public PlayTest {
  protected:
    void begin(const std::string& replay = "") {
        start(replay);
        write_script("T", {"MES,'one%K'", "MES,'two%K'", "WAIT,60", "MES,'three%K'", "END"});
        option_settings.message_speed = 3;
        screen_selector = 3;
        ASSERT_EQ(set_up_play_screen(ps, "MACRO\\big5\\T.CPP"), 1);
        // Until the first message is on the screen and the script waits for the player.
        const uint32_t until = tick_clock() + 2000;
        while (!(ps.window_open && !ps.stepping && !ps.text_revealing) && tick_clock() < until)
            play_pass(ps);
        ASSERT_TRUE(ps.window_open && !ps.stepping);
    }
    void TearDown() override {
        tear_down_play_screen(ps);
        PlayTest::TearDown();
    }
    void sleep_until(uint32_t t) {
        while (tick_clock() < t)
            plat::sleep(1);
    }
    // One pass with the given button states and no cooldown.
    void pass_with(int left, int right) {
        InputState& in = input_state();
        in.input_cooldown = 0;
        in.left_state = left;
        in.right_state = right;
        play_pass(ps);
    }
    PlayScreen ps;
};

TEST_F(LoopTest, ClickAdvancesOnlyAfterTheGuard) {
    begin();
    option_settings.auto_speed = 1; // guard 2000 / 2 = 1000 ms
    EXPECT_STREQ(ps.message_lines.back().display_text, "one");
    const int line = ps.line_number;
    const uint32_t t0 = ps.time_last_advance;
    sleep_until(t0 + 1000);
    pass_with(2, 0);
    EXPECT_EQ(ps.line_number, line) << "a click 1000 ms after the reveal is too early";
    EXPECT_EQ(ps.stepping, 0);
    sleep_until(t0 + 1001);
    ps.time_last_advance = t0;
    pass_with(2, 0);
    // The advance reads the next line, which runs in the same pass.
    EXPECT_EQ(ps.line_number, line + 1);
    EXPECT_STREQ(ps.message_lines.back().display_text, "two");
    EXPECT_EQ(ps.message_lines.size(), 2u); // no page end: the lines accumulate
}

TEST_F(LoopTest, RightClickTogglesTheWindowOnlyWhenModesAreOff) {
    begin();
    pass_with(0, 2);
    EXPECT_EQ(ps.window_shown, 0);
    pass_with(0, 2);
    EXPECT_EQ(ps.window_shown, 1);
    pass_with(1, 2); // the left button held: no toggle
    EXPECT_EQ(ps.window_shown, 1);
    ps.auto_mode = 1;
    ps.time_last_advance = tick_clock(); // keep auto mode from advancing meanwhile
    pass_with(0, 2);
    EXPECT_EQ(ps.window_shown, 1);
}

TEST_F(LoopTest, EscapeOpensTheMenuOnlyWhenAllowed) {
    begin("0 key ESCAPE down\n");
    struct Case {
        const char* what;
        void (*set)(PlayScreen&);
        bool opens;
    } cases[] = {
        {"plain", [](PlayScreen&) {}, true},
        {"auto mode", [](PlayScreen& p) { p.auto_mode = 1; }, false},
        {"skip mode", [](PlayScreen& p) { p.skip_mode = 1; }, false},
        {"menu disabled", [](PlayScreen& p) { p.menu_enabled = 0; }, false},
        {"revealing", [](PlayScreen& p) { p.text_revealing = 1; }, false},
        {"empty window", [](PlayScreen& p) { clear_message_lines(p); }, false},
    };
    plat::sleep(5);
    for (const Case& c : cases) {
        PlayScreen saved_state_is_not_copied;
        (void)saved_state_is_not_copied;
        ps.auto_mode = ps.skip_mode = 0;
        ps.menu_enabled = 1;
        ps.text_revealing = 0;
        if (ps.message_lines.empty()) show_message(ps, "again%K");
        ps.stepping = 0;
        ps.time_last_advance = tick_clock();
        c.set(ps);
        ps.play_time_start = 12345;
        pass_with(0, 0);
        // The menu pass restarts the play-time stretch.
        EXPECT_EQ(ps.play_time_start != 12345, c.opens) << c.what;
        EXPECT_EQ(ps.leaving, 0) << c.what;
    }
}

TEST_F(LoopTest, FunctionKeysToggleModesOncePerPress) {
    begin("1000 key F4 down\n1200 key F4 up\n1300 key F3 down\n1400 key F3 up\n1500 key F3 down\n");
    ps.skip_enabled = 0; // skip mode without skipping: unread text would stop it at once
    sleep_until(1050);
    pass_with(0, 0);
    EXPECT_EQ(ps.skip_mode, 1);
    pass_with(0, 0); // still held: the latch keeps it
    EXPECT_EQ(ps.skip_mode, 1);
    sleep_until(1250);
    pass_with(0, 0); // nothing held: the latch opens
    EXPECT_EQ(ps.mode_key_latch, 0);
    sleep_until(1350);
    pass_with(0, 0);
    pass_with(0, 0);
    EXPECT_EQ(ps.auto_mode, 1);
    EXPECT_EQ(ps.skip_mode, 0);
    sleep_until(1450);
    pass_with(0, 0);
    sleep_until(1550);
    pass_with(0, 0);
    pass_with(0, 0);
    EXPECT_EQ(ps.auto_mode, 0);
    // The icon's fade-out started; it loses one step per presented frame.
    EXPECT_GE(ps.icon_fade_counter, 13);
    EXPECT_LE(ps.icon_fade_counter, 14);
}

TEST_F(LoopTest, ControlSkipsOnlyReadTextUnlessAllowed) {
    begin("0 key CONTROL down\n");
    struct Case {
        int skip_unread, already_read, choice_shown, auto_mode;
        int fast_forward;
    } cases[] = {
        {0, 0, 0, 0, 0}, {0, 1, 0, 0, 1}, {1, 0, 0, 0, 1}, {0, 0, 1, 0, 1}, {1, 1, 0, 1, 0}};
    plat::sleep(5);
    for (const Case& c : cases) {
        option_settings.skip_unread = static_cast<uint8_t>(c.skip_unread);
        ps.line_already_read = static_cast<uint8_t>(c.already_read);
        ps.choice_shown = static_cast<uint8_t>(c.choice_shown);
        ps.auto_mode = static_cast<uint8_t>(c.auto_mode);
        ps.fast_forward = 0;
        ps.stepping = 0;
        ps.time_last_advance = tick_clock();
        input_state().last_input_time = tick_clock();
        InputState& in = input_state();
        in.input_cooldown = 0;
        in.left_state = in.right_state = 0;
        // Stop before the draw phase would advance on fast forward: only the key is judged.
        ps.seeking = 0;
        play_pass(ps);
        EXPECT_EQ(ps.fast_forward, c.fast_forward)
            << c.skip_unread << c.already_read << c.choice_shown << c.auto_mode;
        ps.choice_shown = 0;
    }
}

TEST_F(LoopTest, AChoiceNeedsAHighlightedRow) {
    begin("1000 key DOWN down\n1100 key DOWN up\n1200 key UP down\n1300 key UP up\n");
    ps.choice_shown = 1;
    ps.choice_list_count = 3;
    ps.choice_width = 10; // the rows take the mouse within 70 pixels of the centre
    ps.time_last_advance = 0;
    sleep_until(500);
    input_state().mouse_x = input_state().mouse_y = 0;
    pass_with(2, 0);
    EXPECT_EQ(ps.choice_shown, 1) << "no row is highlighted: the click is ignored";
    EXPECT_EQ(ps.choice_cursor, -1);
    sleep_until(1050);
    pass_with(0, 0);
    EXPECT_EQ(ps.choice_cursor, 0); // Down from none: row 0
    sleep_until(1250);
    ps.choice_cursor = -1;
    pass_with(0, 0);
    EXPECT_EQ(ps.choice_cursor, 0); // Up from none: row 0 as well
    pass_with(0, 0);
    EXPECT_EQ(ps.choice_cursor, 2); // and then upward with wrap-around

    struct Probe {
        int x, y, row;
    } probes[] = {{400, 201, 0}, {400, 236, 0}, {400, 237, 1}, {400, 273, 1},
                  {400, 274, 2}, {469, 300, 2}, {400, 400, 2}, {470, 210, 2}};
    sleep_until(1350);
    ps.choice_cursor = 1;
    for (const Probe& p : probes) {
        InputState& in = input_state();
        in.mouse_x = p.x;
        in.mouse_y = p.y;
        in.input_cooldown = 0;
        ps.choice_shown = 1;
        plat::sleep(300);
        play_pass(ps);
        // Pointing below the last row or beside the rows keeps the cursor.
        EXPECT_EQ(ps.choice_cursor, p.row) << p.x << "," << p.y;
    }
}

TEST_F(LoopTest, CaptionLastsTwoSecondsScaledLikeAWait) {
    begin();
    option_settings.auto_speed = 1;
    show_caption(ps, "CAP");
    const uint32_t t0 = ps.wait_start;
    while (tick_clock() < t0 + 1990)
        play_pass(ps);
    EXPECT_EQ(ps.caption, 1);
    while (tick_clock() < t0 + 2030)
        play_pass(ps);
    EXPECT_EQ(ps.caption, 0);
    EXPECT_TRUE(ps.message_lines.empty());
}

} // namespace

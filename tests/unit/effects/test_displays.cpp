// The calendar sequence, the clock panel and the chapter title, and the end text's hold on
// the player's input.
#include <fstream>

#include "a_lib/a_input.h"
#include "a_lib/a_wingdi.h"
#include "effects_rig.h"
#include "game/play/dispatch.h"
#include "platform/keys.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t BLANK_A = 0xFF102030, DAY_A7 = 0xFF405060, BLACK = 0xFF000000;

class Displays : public EffectsRig {
  protected:
    // Runs a line through the interpreter and the dispatcher's executors.
    int dispatch_line(const std::string& text) {
        DisplayRequest req = exec(text);
        return execute_request(ps, req);
    }
    uint32_t scene_pixel() const { return pixel_of(ps.scene_surface, 400, 300); }
};

// CALEN_DSP CAL_VAMERE 17: blank page 250 ms, day 7's page 1000 ms, blank page 250 ms,
// then a fade to black that leaves the scene on the black background.
TEST_F(Displays, CalendarShowsBlankDayBlankThenBlack) {
    write_solid_set("interface\\cal\\cal_a00", 800, 600, BLANK_A);
    write_solid_set("interface\\cal\\cal_a07", 800, 600, DAY_A7);
    write_solid_set("interface\\cal\\cal_b00", 800, 600, 0xFFFF0000);
    write_solid_set("interface\\bg\\bg_black", 800, 600, BLACK);
    ps.layers[1].visible = 1;
    ps.window_open = 1;
    ps.message_lines.emplace_back();

    const struct {
        uint32_t page;
        int wait_ms;
        int result;
    } stages[] = {{BLANK_A, 250, 0}, {DAY_A7, 1000, 0}, {BLANK_A, 250, 1}};
    for (const auto& s : stages) {
        SCOPED_TRACE(s.wait_ms);
        ps.waiting = 0;
        EXPECT_EQ(dispatch_line("CALEN_DSP CAL_VAMERE 17"), s.result);
        EXPECT_EQ(scene_pixel(), s.page);
        EXPECT_TRUE(ps.waiting);
        EXPECT_EQ(ps.wait_duration, s.wait_ms);
        EXPECT_TRUE(ps.calendar_running);
        EXPECT_FALSE(ps.window_open);
        EXPECT_FALSE(ps.layers[1].visible);
        EXPECT_TRUE(ps.message_lines.empty());
    }
    EXPECT_FALSE(ps.calendar_stage1);
    EXPECT_FALSE(ps.calendar_stage2);
    ASSERT_TRUE(ps.fade_out);
    EXPECT_TRUE(ps.fading);
    EXPECT_EQ(ps.fade_length, 50);
    EXPECT_EQ(ps.fade_colour, BLACK);

    const int before = reports;
    int frames = 0;
    while (ps.fade_out && frames < 100) {
        frame();
        ++frames;
    }
    EXPECT_EQ(frames, 25); // from 1 by 2 a frame to 50
    EXPECT_FALSE(ps.calendar_running);
    EXPECT_FALSE(ps.overlay_b);
    EXPECT_FALSE(ps.fading);
    EXPECT_EQ(scene_pixel(), BLACK);
    EXPECT_STREQ(ps.background_path, "interface\\bg\\bg_black");
    EXPECT_EQ(reports, before + 1); // the story goes on with the next line
}

TEST_F(Displays, CalendarPagesByCalendarAndDay) {
    const struct {
        const char* calendar;
        int page;
        const char* path;
    } cases[] = {
        {"CAL_VAMERE", 0, "interface\\cal\\cal_a00"},
        {"CAL_VAMERE", 7, "interface\\cal\\cal_a07"},
        {"CAL_DORMEK", 3, "interface\\cal\\cal_b03"},
        {"", 1, "interface\\cal\\cal_b01"},
    };
    for (const auto& c : cases) {
        char path[64];
        ASSERT_TRUE(calendar_page_path(c.calendar, c.page, path, sizeof(path)));
        EXPECT_STREQ(path, c.path);
    }
}

std::vector<int> frames_of(const ClockPiece* p, int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i)
        v.push_back(p[i].frame);
    return v;
}

TEST(Clock, PiecesOfTheTime) {
    const struct {
        int hour, minute, counter;
        std::vector<int> frames; // mark, hour digits, colon (11) when lit, minute digits
    } cases[] = {
        {0, 5, 0, {13, 1, 2, 11, 0, 5}},   {23, 59, 0, {13, 1, 1, 11, 5, 9}},
        {12, 30, 0, {12, 1, 2, 11, 3, 0}}, {9, 7, 9, {12, 9, 11, 0, 7}},
        {13, 0, 10, {13, 1, 0, 0}},        {10, 45, 19, {12, 1, 0, 4, 5}},
        {1, 1, 20, {12, 1, 11, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
        ClockPiece p[CLOCK_PIECES_MAX];
        const int n = clock_pieces(c.hour, c.minute, c.counter, p);
        EXPECT_EQ(frames_of(p, n), c.frames);
        EXPECT_EQ(p[0].x, 570);
        EXPECT_EQ(p[n - 1].x, 699);
        EXPECT_EQ(p[n - 2].x, 677);
    }
    // Places of a two-digit hour and the colon.
    ClockPiece p[CLOCK_PIECES_MAX];
    clock_pieces(0, 5, 0, p);
    EXPECT_EQ(p[1].x, 615);
    EXPECT_EQ(p[2].x, 637);
    EXPECT_EQ(p[3].x, 662);
    EXPECT_EQ(p[3].y, 33);
}

// Both displays: 60 frames at full strength, then 15 frames fading, then nothing.
TEST_F(Displays, ClockAndTitleStay60FramesAndFadeIn15) {
    set_flag("LR_MODE", 3);
    const struct {
        const char* line;
        int (*draw)(SceneState&);
    } cases[] = {{"TIME_DSP 0 5", draw_clock}, {"TITLE_DSP", draw_title}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(dispatch_line(c.line), 1);
        int full = 0, fading = 0, last = 256;
        for (int f = 0; f < 100; ++f) {
            const int o = c.draw(ps);
            if (o == 255) {
                ++full;
            } else if (o > 0) {
                ++fading;
                EXPECT_LT(o, last);
                last = o;
            }
        }
        EXPECT_EQ(full, 60);
        EXPECT_EQ(fading, 15);
        EXPECT_EQ(c.draw(ps), 0);
    }
    EXPECT_EQ(ps.clock_hour, 0);
    EXPECT_EQ(ps.clock_minute, 5);
}

TEST_F(Displays, NoClockWhileTheMenuTakesTheFrame) {
    dispatch_line("TIME_DSP 8 15");
    draw_clock_and_title(ps, true);
    EXPECT_EQ(ps.clock_counter, 0);
    draw_clock_and_title(ps, false);
    EXPECT_EQ(ps.clock_counter, 1);
}

// The end text runs with the keys disabled: no click, Space, Escape or Control reaches the
// play screen until its END brings the story back to the line after END_TXT.
class EndText : public ::testing::Test {
  protected:
    std::filesystem::path root;
    PlayScreen ps;

    void SetUp() override {
        char pattern[] = "/tmp/orv_endtext_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        reset_script_services();
    }
    void TearDown() override {
        ps.script_reader.Close();
        plat::platform_shutdown();
        reset_script_services();
        set_file_root("");
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    void write(const std::string& relative, const std::vector<std::string>& lines) {
        std::filesystem::create_directories((root / relative).parent_path());
        std::ofstream out(root / relative, std::ios::binary);
        for (const std::string& l : lines)
            out << l << "\r\n";
    }
    // A line as the dispatcher runs it: END_TXT is carried out after the state capture.
    int captures = 0;
    void run_current() {
        std::memcpy(ps.current_line, ps.read_buffer, sizeof(ps.current_line));
        DisplayRequest req = execute_line(ps);
        carry_out_line(ps, req);
        if (ps.end_text_ordered) {
            ++captures;
            begin_end_text(ps);
        }
    }
};

TEST_F(EndText, KeysAndClicksDoNothingUntilTheCreditsEnd) {
    write("MACRO/big5/PR_01.CPP", {"WAIT,1", "END_TXT", "MES,'after the credits'", "END"});
    write("data/End_txt.txt", {"WAIT,30", "MES,'staff'", "WAIT,30", "END"});
    write("replay.txt",
          {"100 click 400 300", "140 tap SPACE", "180 tap ESCAPE", "220 key CONTROL down",
           "260 click 200 200 right", "400 key CONTROL up", "500 key SPACE down"});
    plat::Options o;
    o.headless = true;
    o.replay = (root / "replay.txt").string();
    ASSERT_TRUE(plat::platform_init(o));
    reset_input_state();
    tick_clock_reset();
    set_game_start_source(nullptr);
    create_window(109, 61, 806, 625, plat::default_window_proc, "Orvinel", WS_WINDOWED);
    set_file_root(root.c_str());

    ASSERT_TRUE(open_script(ps, "MACRO\\big5\\PR_01.CPP"));
    read_next_line(ps);
    read_next_line(ps); // at END_TXT, the second line
    run_current();
    EXPECT_EQ(captures, 1);
    EXPECT_STREQ(ps.script_path, "data\\End_txt.txt");
    EXPECT_EQ(input_state().keys_enabled, 0);

    std::string seen;
    while (tick_clock() < 450) {
        input_poll(20);
        if (input_state().left_state || input_state().right_state) seen += "click ";
        for (int vk : {plat::VK_SPACE, plat::VK_ESCAPE, plat::VK_CONTROL, plat::VK_RETURN})
            if (key_test(vk)) seen += "key" + std::to_string(vk) + " ";
    }
    EXPECT_EQ(seen, "");

    // The credits run to their END, which reopens the story after the END_TXT line.
    for (int i = 0; i < 10 && std::strcmp(ps.script_path, "data\\End_txt.txt") == 0; ++i) {
        read_next_line(ps);
        run_current();
    }
    EXPECT_STREQ(ps.script_path, "MACRO\\big5\\PR_01.CPP");
    EXPECT_EQ(input_state().keys_enabled, 1);
    read_next_line(ps);
    EXPECT_STREQ(ps.read_buffer, "MES,'after the credits'");
    while (tick_clock() < 520)
        input_poll(20);
    EXPECT_TRUE(key_test(plat::VK_SPACE)); // the keys reach the play screen again
}

} // namespace

namespace {

// With ORV_EFFECTS_GAME_DIR naming a built game folder and ORV_EFFECTS_PNG_DIR a folder for
// the pictures, draws a calendar page, the memory filter over it and a snowstorm over that
// with the real art, for looking at by eye.
TEST_F(Displays, LookWithTheGameArt) {
    const char* game = std::getenv("ORV_EFFECTS_GAME_DIR");
    if (!game || !*game) GTEST_SKIP() << "ORV_EFFECTS_GAME_DIR is not set";
    set_file_root(game);
    load_snow_pictures();
    load_display_pictures();
    auto draw_scene = [&] {
        clear_screen(0xFF000000);
        screen.Blit(0, 0, &ps.scene_surface, 0, 0, 800, 600);
    };
    dispatch_line("CALEN_DSP CAL_VAMERE 15");
    ps.waiting = 0;
    dispatch_line("CALEN_DSP CAL_VAMERE 15");
    ASSERT_NE(ps.background_picture.pictures, nullptr);
    draw_scene();
    look_at(screen, "calendar_a05");
    dispatch_line("TIME_DSP 23 59");
    draw_clock(ps);
    look_at(screen, "calendar_a05_clock");
    dispatch_line("FILT_IN FILT_KAISOU");
    draw_scene();
    frame();
    look_at(screen, "filter_memory");
    dispatch_line("EFF_SNOWSTORM_L2");
    for (int i = 0; i < 30; ++i) {
        rig_clock() += 20;
        draw_scene();
        draw_back_particles(ps);
        frame();
    }
    look_at(screen, "filter_snowstorm");
    EXPECT_NE(pixel(400, 300), pixel_of(ps.scene_surface, 400, 300));
}

} // namespace

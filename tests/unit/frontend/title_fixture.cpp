/*
 * Runs the title screen in a temporary game folder, with recorders installed as its callouts, and
 * gives tests ways to step frames and inspect the result. SetUp changes into the folder, writes
 * the pictures and empties the shared queues; start then brings up platform, window, back buffer
 * and sound before title_start. While run_until steps frames, a called recorder appends to
 * g_title_calls and, for play, load, quick load and shortcut, moves the next queued result into
 * screen_selector. Tests read pixels or trace lines afterwards, and TearDown resets the
 * process-wide state because it outlives the test object.
 */
#include "title_fixture.h"
#include "tests/unit/solid_pictures.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "a_lib/a_dsound.h"
#include "a_lib/a_input.h"
#include "a_lib/a_media.h"
#include "a_lib/a_pic.h"
#include "a_lib/a_wingdi.h"
#include "game/app/app.h"
#include "game/frontend/title_assets.h"
#include "game/play/message_window.h"
#include "game/scene/displays.h"
#include "game/scene/effects.h"
#include "game/state/flag_store.h"
#include "game/state/system_data.h"
#include "newlib/graph.h"
#include "platform/platform.h"

std::vector<TitleCall> g_title_calls;
std::deque<int> g_play_results;
std::deque<int> g_menu_results;

// Scans every row of both flag tables and stops at the first value that is not zero; a table
// without rows counts as zero.
bool all_locals_zero() {
    for (FlagTable t : {TABLE_LR, TABLE_LF}) {
        const int32_t* v = flag_values(t);
        for (int r = 0; r < flag_row_count(t); ++r)
            if (v[r] != 0) return false;
    }
    return true;
}

namespace {

// Takes results from the front, so they are used in the order a test pushed them; an empty queue
// yields otherwise and stays empty.
int next_result(std::deque<int>& results, int otherwise) {
    if (results.empty()) return otherwise;
    const int r = results.front();
    results.pop_front();
    return r;
}

// Copies the state as the called screen would find it, so a recorder must call this before it
// overwrites screen_selector.
void record(const char* screen, int new_game) {
    TitleCall c;
    c.screen = screen;
    c.time = tick_clock();
    c.new_game = new_game;
    c.chapter = get_flag("LR_CHAPTER");
    c.selector = screen_selector;
    c.locals_zero = all_locals_zero();
    g_title_calls.push_back(c);
}

void rec_play(int new_game) {
    record("play", new_game);
    screen_selector = static_cast<int16_t>(next_result(g_play_results, 0));
}
void rec_load() {
    record("load", -1);
    screen_selector = static_cast<int16_t>(next_result(g_menu_results, 3));
}
void rec_quick_load() {
    record("quick_load", -1);
    screen_selector = static_cast<int16_t>(next_result(g_menu_results, 3));
}
void rec_shortcut() {
    record("shortcut", -1);
    screen_selector = static_cast<int16_t>(next_result(g_menu_results, 3));
}
// Leaves screen_selector alone, as do the recorders below, so the title finds the value it had at
// the call.
void rec_start() {
    record("start", -1);
}
void rec_options() {
    record("options", -1);
}
void rec_album() {
    record("album", -1);
}
void rec_music_room() {
    record("music_room", -1);
}
void rec_clear_list() {
    record("clear_list", -1);
}

// A set of solid pictures, one per colour, all w x h.
void write_solid_set(const char* base, int w, int h, const std::vector<uint32_t>& colours) {
    std::string error;
    ASSERT_TRUE(write_solid_pictures(base, w, h, colours, false, &error)) << error;
}

void write_fixture_pictures() {
    ASSERT_EQ(std::system("mkdir -p interface/menu interface/bg save"), 0);
    write_solid_set("interface\\menu\\bg", 800, 600,
                    {0x202000u | FIXTURE_BG_BLUE[0], 0x202000u | FIXTURE_BG_BLUE[1]});
    std::vector<uint32_t> buttons;
    // Blues 0 to 57 stay clear of the backgrounds' 200 and 210, so a button can be told from bare
    // background; image 57 is 0x408039.
    for (uint32_t i = 0; i < 58; ++i)
        buttons.push_back(0x408000u | i);
    write_solid_set("interface\\menu\\button", 100, 30, buttons);
    write_solid_set("interface\\menu\\logo", 100, 20, {0x0000E6u});
    write_solid_set("interface\\menu\\press_start", 200, 20, {0x0000F0u});
    write_solid_set("interface\\menu\\press_down", 100, 10, {0x0000F1u});
    write_solid_set("interface\\menu\\choice_char", 100, 100, {0x0000FAu, 0x0000FBu});
    write_solid_set("interface\\bg\\bg_white", 800, 600, {0xFFFFFFu});
}

} // namespace

void TitleTest::SetUp() {
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    old_cwd = cwd;
    // mkdtemp replaces the X characters in place, so the template must be a writable array.
    char tmpl[] = "/tmp/orv_title_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    // The picture paths are relative, so the folder must be current before anything is written.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    write_fixture_pictures();

    g_title_calls.clear();
    g_play_results.clear();
    g_menu_results.clear();
    TitleCallouts& c = title_callouts();
    c.start_screen = rec_start;
    c.play_screen = rec_play;
    c.load_menu = rec_load;
    c.quick_load_menu = rec_quick_load;
    c.shortcut_menu = rec_shortcut;
    c.option_menu = rec_options;
    c.album = rec_album;
    c.music_room = rec_music_room;
    c.clear_list = rec_clear_list;

    reset_system_data();
    reset_locals();
    screen_selector = 0;
}

void TitleTest::TearDown() {
    free_title_assets(title_screen());
    free_snow_pictures();
    free_display_pictures();
    free_window_assets();
    stop_music();
    shutdown_sound_device();
    free_back_buffer();
    set_screen_surface(nullptr);
    reset_dirty_rects();
    plat::platform_shutdown();
    reset_title_callouts();
    // Leaves the folder before deleting it, so the process does not stay in a removed directory.
    ASSERT_EQ(chdir(old_cwd.c_str()), 0);
    const std::string cmd = "rm -rf '" + dir + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
}

void TitleTest::open_run(const std::string& replay) {
    {
        // The inner scope closes the stream, so the replay is written out before platform_init
        // receives its path.
        std::ofstream out(dir + "/replay.txt");
        out << replay;
    }
    plat::Options o;
    o.headless = true;
    o.replay = dir + "/replay.txt";
    o.capture_dir = dir;
    o.trace = dir + "/trace.txt";
    ASSERT_TRUE(plat::platform_init(o));
    reset_input_state();
    tick_clock_reset();
    set_game_start_source(nullptr);
    ASSERT_TRUE(create_window(109, 61, 806, 625, window_procedure, "Orvinel", WS_WINDOWED));
    ASSERT_TRUE(create_back_buffer());
    set_screen_surface(back_buffer_surface());
    g_sound_manager.init_sound();
    reset_dirty_rects();
}

void TitleTest::start(const std::string& replay) {
    open_run(replay);
    title_start();
}

// limit_ms is compared with the tick clock itself, not with the time since this call. pred is
// tested only after a frame, so true needs at least one frame; a title that ends gives false.
bool TitleTest::run_until(const std::function<bool()>& pred, uint32_t limit_ms) {
    while (tick_clock() < limit_ms) {
        if (!title_frame()) return false;
        if (pred()) return true;
    }
    return false;
}

void TitleTest::enter_state(int state, int cursor) {
    ASSERT_TRUE(run_until([] { return !title_screen().fading; }, 5000));
    screen_selector = static_cast<int16_t>(state);
    title_screen().menu_cursor = cursor;
}

// Rows are 800 pixels of 4 bytes with blue first: (250, 370) reads byte (370*800 + 250)*4 =
// 1185000.
int TitleTest::blue_at(int x, int y) {
    const uint8_t* p = plat::back_buffer();
    return p[(static_cast<size_t>(y) * 800 + x) * 4];
}

// Buttons lie 40 pixels apart, so b = 2 samples y = 450.
int TitleTest::button_drawn(int b) {
    return blue_at(250, 370 + 40 * b);
}

std::string TitleTest::trace() const {
    std::ifstream in(dir + "/trace.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> TitleTest::trace_lines(const std::string& text) const {
    std::vector<std::string> out;
    std::istringstream in(trace());
    std::string line;
    while (std::getline(in, line))
        if (line.find(text) != std::string::npos) out.push_back(line);
    return out;
}

// strtoul stops at the first character after the number; a line without a leading number gives 0.
uint32_t TitleTest::line_time(const std::string& line) {
    return static_cast<uint32_t>(std::strtoul(line.c_str(), nullptr, 10));
}

/*
 * Gives each play-screen test its own world: a fresh temporary folder that holds its scripts,
 * pictures, replay and trace, and a black 800 x 600 surface set as the screen. SetUp resets global
 * state such as options, marks and tips, which would otherwise carry over from one test to the
 * next. The platform comes up later, in start, and from then on run_for can drive the play loop by
 * the clock.
 */
#include "tests/unit/play/play_fixture.h"
#include "tests/unit/solid_pictures.h"

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "a_lib/a_file.h"
#include "a_lib/a_input.h"
#include "a_lib/a_pic.h"
#include "a_lib/a_wingdi.h"
#include "game/play/play_screen.h"
#include "game/script/script_services.h"
#include "game/state/content_tables.h"
#include "game/state/flag_store.h"
#include "game/state/system_data.h"
#include "newlib/graph.h"
#include "platform/platform.h"

void PlayTest::SetUp() {
    // mkdtemp overwrites the X's in place, so this has to be a writable array, not a pointer to a
    // literal.
    char tmpl[] = "/tmp/orv_play_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    set_file_root(dir_.c_str());
    ASSERT_EQ(screen_.Create(800, 600, 32), 1);
    screen_.FillRect(0, 0, 800, 600, 0xFF000000);
    set_screen_surface(&screen_);
    reset_dirty_rects();
    set_full_redraw(1);
    option_settings = OPTION_CREATION_VALUES;
    clear_content_marks();
    reset_locals();
    reset_script_services();
    std::memset(tips_opened, 0, sizeof(tips_opened));
    std::memset(tips_met, 0, sizeof(tips_met));
}

void PlayTest::TearDown() {
    // The global screen pointer is dropped before the surface behind it is destroyed.
    set_screen_surface(nullptr);
    reset_dirty_rects();
    screen_.Destroy();
    if (started_) plat::platform_shutdown();
    set_file_root("");
    std::filesystem::remove_all(dir_);
}

void PlayTest::start(const std::string& replay) {
    {
        // The inner block closes the stream, so the whole replay is on disk before platform_init
        // is given its path.
        std::ofstream out(dir_ + "/replay.txt");
        out << replay;
    }
    plat::Options o;
    o.headless = true;
    o.replay = dir_ + "/replay.txt";
    o.capture_dir = dir_;
    o.trace = dir_ + "/trace.txt";
    ASSERT_EQ(plat::platform_init(o), 1);
    started_ = true;
    reset_input_state();
    tick_clock_reset();
    set_game_start_source(nullptr);
    create_window(109, 61, 806, 625, plat::default_window_proc, "Orvinel", WS_WINDOWED);
    set_screen_surface(&screen_);
}

void PlayTest::write_script(const std::string& name, const std::vector<std::string>& lines) {
    std::filesystem::create_directories(dir_ + "/MACRO/big5");
    std::ofstream out(dir_ + "/MACRO/big5/" + name + ".CPP", std::ios::binary);
    for (const std::string& l : lines)
        out << l << "\r\n";
}

void PlayTest::write_pictures(const std::string& base, int w, int h,
                              const std::vector<uint32_t>& colours, int alpha) {
    // Only the folder creation needs forward slashes; the writer still gets the base name as the
    // test spelled it.
    std::string host = base;
    for (char& c : host) {
        if (c == '\\') c = '/';
    }
    std::filesystem::create_directories(std::filesystem::path(dir_ + "/" + host).parent_path());
    std::string error;
    ASSERT_EQ(write_solid_pictures(base.c_str(), w, h, colours, alpha != 0, &error), 1) << error;
}

void PlayTest::run_for(PlayScreen& ps, uint32_t ms) {
    // The clock is checked between passes, so the last pass may run beyond the limit, and 0 ms
    // runs none.
    const uint32_t until = tick_clock() + ms;
    while (tick_clock() < until && !ps.leaving)
        play_pass(ps);
}

std::string PlayTest::trace() const {
    std::ifstream in(dir_ + "/trace.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Byte 0 is the lowest: bytes 00 00 FF FF give 0xFFFF0000.
uint32_t pixel_at(const Surface& s, int x, int y) {
    const uint8_t* p = s.PixelAt(x, y);
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

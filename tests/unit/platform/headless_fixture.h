// Starts the headless backend on a replay written from a string, with a window, the
// input state at its start values and the tick clock restarted.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "a_lib/a_input.h"
#include "a_lib/a_wingdi.h"
#include "platform/platform.h"

class HeadlessTest : public ::testing::Test {
  protected:
    std::string dir;

    void SetUp() override {
        char tmpl[] = "/tmp/orv_platform_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }

    void TearDown() override {
        plat::platform_shutdown();
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }

    std::string path(const std::string& name) const { return dir + "/" + name; }

    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Starts the run; with a window of the given procedure unless proc is null.
    bool start(const std::string& replay, plat::WindowProc proc = plat::default_window_proc,
               uint32_t max_ms = 0) {
        {
            std::ofstream out(path("replay.txt"));
            out << replay;
        }
        plat::Options o;
        o.headless = true;
        o.replay = path("replay.txt");
        o.capture_dir = dir;
        o.trace = path("trace.txt");
        o.max_ms = max_ms;
        if (!plat::platform_init(o)) return false;
        reset_input_state();
        tick_clock_reset();
        set_game_start_source(nullptr);
        if (proc) create_window(109, 61, 806, 625, proc, "Orvinel", WS_WINDOWED);
        return true;
    }

    // Polls until the clock reaches `until` (tick clock), recording the left button state
    // of every poll.
    std::string poll_left_until(uint32_t until) {
        std::string states;
        while (tick_clock() < until) {
            input_poll(20);
            states += static_cast<char>('0' + input_state().left_state);
        }
        return states;
    }
};

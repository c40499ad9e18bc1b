// Runs the real title screen on the headless backend inside a small game folder of solid
// colour pictures, with the screens it calls replaced by recorders.
//
// Every picture of the folder is a solid block whose blue channel names it: button sheet
// image i has blue i, so reading one pixel of the back buffer tells which image is drawn.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "game/frontend/title_screen.h"

// One call of a screen the title opened.
struct TitleCall {
    std::string screen; // "play", "load", "quick_load", "shortcut", "options", ...
    uint32_t time = 0;  // tick clock
    int new_game = -1;  // play only
    int chapter = 0;    // LR_CHAPTER at the call
    int selector = 0;   // the screen selector at the call
    bool locals_zero = false;
};

extern std::vector<TitleCall> g_title_calls;
// What the next calls leave in the screen selector (popped one per call; empty: 0 for the
// play screen, 3 for the menus).
extern std::deque<int> g_play_results;
extern std::deque<int> g_menu_results;

// Colours of the fixture pictures.
constexpr uint8_t FIXTURE_BG_BLUE[2] = {200, 210}; // the two title variants

class TitleTest : public ::testing::Test {
  protected:
    std::string dir;
    std::string old_cwd;

    void SetUp() override;
    void TearDown() override;

    // Starts the headless run with this replay (window, back buffer, sound device).
    void open_run(const std::string& replay);
    // open_run, then the title's start.
    void start(const std::string& replay);
    // Runs title frames until pred holds (true) or the clock passes limit_ms (false).
    bool run_until(const std::function<bool()>& pred, uint32_t limit_ms);
    // Lets the start's white fade-in finish, then puts the title into a state.
    void enter_state(int state, int cursor);

    // Blue channel of the back-buffer pixel (x, y).
    static int blue_at(int x, int y);
    // The button sheet image drawn at button b of a menu (FIXTURE_BG_BLUE when none).
    static int button_drawn(int b);

    std::string trace() const;
    // Trace lines that contain text, in order.
    std::vector<std::string> trace_lines(const std::string& text) const;
    // The time at the start of a trace line.
    static uint32_t line_time(const std::string& line);
};

bool all_locals_zero();

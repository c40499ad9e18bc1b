// The story-time displays of the play screen: the calendar page that flips to the day, the
// clock panel at the top right, and the chapter title at the top left. (The end text runs
// as a script: the interpreter switches to "data\\End_txt.txt" and back.)
//
// The scene dispatcher calls the three executors; the frame draw calls
// draw_clock_and_title after the draw steps.
#pragma once

#include <cstdint>

#include "game/scene/scene_state.h"
#include "game/script/script_state.h"

// Executor of request code 7 (CALEN_DSP): the same line runs three times, after timed
// waits of 250, 1000 and 250 ms (started in wait), showing the blank page, the day's page
// and the blank page, then fades to black; returns the stepping flag. Each page takes the
// message window away at once with its lines (WINDOW_GONE and WINDOW_DROP_LINES in
// ps.window_orders).
int show_calendar(SceneState& ps, ScriptWait& wait, const char* calendar, const char* day);
// The calendar page of a stage: "interface\\cal\\cal_a0%d" for "CAL_VAMERE", else
// "interface\\cal\\cal_b0%d", with page 0 the blank one. 0 when it does not fit.
int calendar_page_path(const char* calendar, int page, char* out, int size);

// Executor of code 24: clock on, counter 0, hour and minute kept; returns 1.
int show_clock(SceneState& ps, int hour, int minute);
// Executor of code 25: title on, counter 0; returns 1.
int show_title(SceneState& ps);

// The clock and chapter-title overlays, after the draw steps of each frame; nothing is
// drawn or moved on while the menu or an automatic quick save takes the frame.
void draw_clock_and_title(SceneState& ps, bool frame_taken);
// Whether each display is on screen or fading, and the box it draws in (the title's box
// follows the chapter's title text).
bool clock_shown(const SceneState& ps);
bool title_shown(const SceneState& ps);
Rect clock_area();
Rect title_area();
// One frame of each display; the opacity it was drawn at (0: not drawn).
int draw_clock(SceneState& ps);
int draw_title(SceneState& ps);

// The pictures of the clock's panel, at their places: the half-day mark, the hour on a
// 12-hour dial, the blinking colon and the minute. Returns how many were written.
struct ClockPiece {
    int frame; // of "interface\\game\\time_num": 0-9 digits, 11 colon, 12 and 13 the marks
    int x, y;
};
constexpr int CLOCK_PIECES_MAX = 6;
int clock_pieces(int hour, int minute, int counter, ClockPiece* out);

// The clock's digits, loaded once at start-up and freed at shut-down.
void load_display_pictures();
void free_display_pictures();

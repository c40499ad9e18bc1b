// The play screen's frame: the draw steps in their order, the clock and title overlays, the
// auto/skip icon, the quake's motion, then the present and the input poll.
//
// The steps draw and run their animations; none of them moves the script. A step that sees
// something run out which the script was held by (a fade, a transition, a quake, the reveal
// of a message, the window closing) reports it in ps.finished, and the frame reads the next
// script line for it before the next step draws. A scene step that changes the message
// window (the calendar's end on the black background drops the lines) leaves a window
// order, which the frame carries out first.
#pragma once

#include <cstdint>

#include "game/play/play_records.h"

// The draw steps, in drawing order, by the kind numbers the play screen has always given
// them (a saved game keeps the background step after its kind, 3).
enum DrawStepKind : int32_t {
    DRAW_BACKGROUND = 3,
    DRAW_LAYERS = 8,
    DRAW_EFFECTS = 15,
    DRAW_MESSAGE = 17,
    DRAW_CHOICE = 18,
};

// A frame is presented only when more than this has passed since the last present.
constexpr uint32_t FRAME_INTERVAL_MS = 20;

// Once per pass of the play loop. It returns at once (0) until 20 ms have passed since the
// last present, unless fast forward, the menu, an automatic quick save or a tip asks for the
// frame. Returns 1 when the frame was presented.
int frame_draw(PlayScreen& ps);

// Route and chapter bookkeeping: the shortcut start, and the ending scripts' start
// (OVL_INIT) and end (OVL_EXIT), which carry knowledge between play-throughs through the
// system registers.
//
// LR_CHAPTER tells the route: 0 the first protagonist's (scripts "VA..."), 1 the second's
// ("DO...").
#pragma once

#include "game/play/play_records.h"
#include "game/state/carried_values.h"

constexpr int SHORTCUT_START_COUNT = 30;

// Executor of request code 0 (OVL_INIT): LR_VAMERE = LR_EZA = 10, then the carried values
// of the other route are loaded from the system registers (local <- system): on the second
// route (LR_CHAPTER not 0) the first route's set, on the first route the second's.
void ending_start(PlayScreen& ps);

// Executor of request code 26 (OVL_EXIT): stores the 27 carried values (system <- local),
// lowers the route's shortcut level by the bad endings seen and stores it in SR_SHORTCUT,
// counts the ending, unlocks the completion tips and the text album entries, enables the
// four extras of the title menu and writes the system data file.
void ending_end(PlayScreen& ps);

// The shortcut menu's request for the next new game: shortcut k (0 ... 29), written into
// the current save record ("SHORTCUT" as its background path, k in its music-volume field).
// It stays until the play screen takes it with choose_shortcut_script.
void request_shortcut_start(int k);
// 1 when the current save record holds a shortcut request.
int shortcut_start_requested();

// The shortcut start of a new game (before the play screen's set-up): takes the request
// (the record's background path is emptied),
// sets LR_CHAPTER, runs the ending start, sets the shortcut's values, and makes its script
// the script path; for shortcuts above 16 the layer order starts 1, 0, 2. A request for a
// number outside 0 ... 29 is dropped and the script path left empty (the prologue starts).
void choose_shortcut_script(PlayScreen& ps);
// The same for a given shortcut number; 1 when the number was one of the 30.
int start_shortcut(PlayScreen& ps, int k);

// After the set-up of a shortcut start (the scene surfaces exist): shortcut 11 begins on
// the background "interface\\bg\\bg_a08ar3" seen through the viewport 100, 37, 700 x 518
// (screen pixels), tinted as the tint table has it (tint row 2). Any other start, a play
// screen whose script path is no longer the shortcut's, or a second call changes nothing.
void shape_shortcut_scene(PlayScreen& ps);

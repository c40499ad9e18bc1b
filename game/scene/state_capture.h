// Capture of the play state into the current save record, and its restore from the load
// buffer when a saved game starts.
#pragma once

#include "game/script/play_screen.h"

// Fills the current save record from the play screen.
void capture_state(PlayScreen& ps);
// Rebuilds the play screen from the load buffer (after set-up, with the script open).
void restore_state(PlayScreen& ps);

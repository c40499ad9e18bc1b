// The play screen: the record of one story being read and the play loop that runs it,
// one pass a frame, until the script leaves, the player quits to the title or loads a game,
// or the program's quit flag is set.
#pragma once

#include "a_lib/a_graph.h"
#include "game/script/play_screen.h"

// Builds the play screen, runs its loop and tears it down. A new game starts at
// "MACRO\\big5\\PR_01.CPP" (or the shortcut start); otherwise the saved game of the load
// buffer is restored. The caller reads the screen selector afterwards.
void run_play_screen(bool new_game);

// The story author's start: a new game at a script of the script-name table (locals
// reset), seeking the label first when one is given. Returns the screen selector.
int run_warp_play(const char* script, const char* label);

// One pass of the play loop (tests drive the loop pass by pass).
void play_pass(PlayScreen& ps);
// Set-up of a new game's record at a script path: surfaces, pictures, the start mode, the
// script opened and its first line read. 1, or 0 when the script cannot be opened (the
// play screen then leaves at once).
int set_up_play_screen(PlayScreen& ps, const char* script_path);
void tear_down_play_screen(PlayScreen& ps);

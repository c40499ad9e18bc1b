// The play screen: the record of one story being read and the play loop that runs it,
// one pass a frame, until the script leaves, the player quits to the title or loads a game,
// or the program's quit flag is set.
#pragma once

#include "a_lib/a_graph.h"
#include "game/play/play_records.h"

// Builds the play screen, runs its loop and tears it down. A new game starts at
// "MACRO\\big5\\PR_01.CPP" (or the shortcut start); otherwise the saved game of the load
// buffer is restored. The caller reads the screen selector afterwards.
void run_play_screen(bool new_game);

// The story author's start: a new game at a script of the script-name table (locals
// reset), seeking the label first when one is given. Returns the screen selector.
int run_warp_play(const char* script, const char* label);

// The story author's start from a saved game: "save\\N.sav" for "N", or the quick save
// "save\\N.qsv" for "qN" (taken as the quick-load menu takes it: the series is deleted).
// The game is loaded as a load menu loads it and played, again after every load made in
// it. Returns the screen selector; a save that cannot be read is reported in a message
// box and plays nothing (selector 0).
int run_loaded_play(const char* save);

// 1 while a play screen runs and shows a choice list of two or more rows that takes the
// player's pick now: the rows are up (no menu, automatic save or restore in front of them)
// and no input cooldown runs. A single row is not counted: the next click, Space, held
// Control or auto mode takes it. For the headless replay's `await choice`.
int play_screen_waits_for_choice();

// One pass of the play loop (tests drive the loop pass by pass).
void play_pass(PlayScreen& ps);
// Set-up of a new game's record at a script path: surfaces, pictures, the start mode, the
// script opened and its first line read. 1, or 0 when the script cannot be opened (the
// play screen then leaves at once).
int set_up_play_screen(PlayScreen& ps, const char* script_path);
void tear_down_play_screen(PlayScreen& ps);
// Set-up of a loaded game from the load buffer: surfaces, pictures, the start mode, the
// stored layer order, the saved script opened, the scene restored, the viewport taken back,
// the script read forward to the saved line and a fade in over 30 steps. 1, or 0 when the
// saved script cannot be opened (the play screen then leaves at once).
int set_up_loaded_game(PlayScreen& ps);

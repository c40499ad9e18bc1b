// The system menu, opened over a darkened still of the scene: seven commands (save, load,
// quick save, quick load, options, tips, quit) in a box at the top left, and on the right
// the completion of the current chapter, its name, the music playing and the play times.
#pragma once

#include <cstdint>

#include "a_lib/a_graph.h"

constexpr int SYSTEM_MENU_ROWS = 7;
enum SystemMenuRow {
    SYSMENU_SAVE = 0,
    SYSMENU_LOAD = 1,
    SYSMENU_QUICK_SAVE = 2,
    SYSMENU_QUICK_LOAD = 3,
    SYSMENU_OPTION = 4,
    SYSMENU_TIPS = 5,
    SYSMENU_QUIT = 6,
};

// Runs until the menu closes; the caller reads the screen selector afterwards (0: back to
// the title, 6: a saved game was loaded into the load buffer).
void run_system_menu(const Surface& snapshot);

// ---------------------------------------------------------------------------------------
// The rules, for the menu and its tests.

// The completion of chapter `title_index` in percent: its read marks against its MES
// lines, at most 100; -1 when the chapter has no MES lines (nothing to measure) or the
// index lies outside the tables.
int story_completion(int title_index);

// One piece of the right-hand panel's figures: a Big5 text at x.
struct PanelPiece {
    int x = 0;
    char text[4] = {};
};
// The completion's pieces on its row: the digits (hundreds at 628 for 100 only, tens at
// 656 above 9, units at 684) and "％" at 712; for -1 two full-width dashes stand at 656
// and 684. Returns the number of pieces (at most 4).
int completion_pieces(int percent, PanelPiece out[4]);
// A play time's pieces on its row: the hours in full-width digits ending at 630 (up to
// four, leading zeros left out, 28 pixels apart), ":" at 666, the tens of minutes at 686
// and the minutes at 714. Times of 10 000 hours or more show 9999:59. Returns the number
// of pieces (at most 7).
int play_time_pieces(uint32_t seconds, PanelPiece out[7]);
// The music title row of a music name ("BGM05" -> 5: the number after its first three
// characters), or 0 when the name holds no number of the list (1 ... 38).
int music_title_row(const char* music_name);

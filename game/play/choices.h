// The choice list of the play screen: the SELECT executor that builds it from the SELDT
// lines after it, the choice step that draws it, and taking the highlighted row.
//
// Entry r of the choice entries holds the text of shown row r and, in its last byte, the
// number of the SELDT line that produced it (0 for the first line after SELECT). A row whose
// condition flag is not 1 is dropped and its entry reused, so the shown rows are the entries
// 0 .. row_count - 1 in order and the choice list names them.
#pragma once

#include <cstdint>

#include "game/play/play_records.h"

// Executor of request code 18 (SELECT flag, n): reads and executes the n SELDT lines, shows
// the list (a single row is highlighted at once) and, with the automatic quick save at
// choices, asks the play loop for one. Returns 0: the script waits for the player.
int select_choice(PlayScreen& ps, const char* flag, int count);

// The choice step of the frame, every frame: the box, the rows and the highlight, while a list of
// more than one row is shown and nothing covers it.
void draw_choice_step(PlayScreen& ps);
// Where the choice step draws: the box with its rows, highlight and markers.
Rect choice_box_area(const PlayScreen& ps);

// The choice bar: 260 x 40, filled with 0xC1F5ED, picture 0 of "interface\\mes\\sel_bar"
// drawn into it at (0, 1); the picture is loaded for this and freed. 1 when the surface was
// made (a missing picture leaves the plain fill).
int make_choice_bar(PlayScreen& ps);

// Taking the highlighted row (the advance step while a choice is shown): the number of its
// SELDT line replaces the choice cursor, its text goes into the message log without a name,
// the list is emptied, the auto-advance request is dropped and the next read clears the
// message window. With no row highlighted the list is emptied all the same and the cursor
// stays negative, so a following SWITCH takes no branch.
void take_highlighted_choice(PlayScreen& ps);

// The shown row under the mouse (the rows lie 37 pixels apart from y = 200, within
// 7 x choice width of x = 400), or -1 when the mouse is beside, above or below them.
int choice_row_at(const PlayScreen& ps, int x, int y);

// Shown rows of the list.
int choice_rows_shown(const PlayScreen& ps);

// 1 when the text of shown row `row` was taken in an earlier play-through: the chosen mark
// of the first chosen-choice row at or after the choice-table cursor with that text.
int choice_row_is_chosen(const PlayScreen& ps, int row);
// The colour of a row's text: grey 0x7F7F7F for a row taken before while marking of read
// text is on, white otherwise.
uint32_t choice_row_colour(const PlayScreen& ps, int row);

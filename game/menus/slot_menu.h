// The slot menus: one screen over the 99 numbered saves of a family, run as the save menu
// (regular slots, writes the current game), the load menu (regular slots) or the
// quick-load menu (the quick saves). Eight rows of the list show at a time and wrap: slot
// 99 is followed by slot 1. The highlighted slot's details (thumbnail, chapter, route and
// date, play time, save date) stand in the panel above the list.
#pragma once

#include "a_lib/a_graph.h"
#include "game/state/slot_file.h" // delete_quick_saves, which the title's end calls

enum SlotMenuKind { SLOT_MENU_SAVE = 0, SLOT_MENU_LOAD = 1, SLOT_MENU_QUICK_LOAD = 2 };

constexpr int SLOT_MENU_ROWS = 8;

// Saves into the chosen slot (empty or not: an occupied slot is overwritten) with a
// 200 x 150 thumbnail of the 800 x 600 scene picture. The screen selector is left alone.
void run_save_menu(const Surface& snapshot);
// The regular slots. Afterwards the screen selector is 6 when a slot was copied into the
// load buffer, 3 when the player left without a choice.
void run_load_menu();
// The same over the quick saves; a load deletes the whole series.
void run_quick_load_menu();

// ---------------------------------------------------------------------------------------
// The rules, for the screens and their tests.

// A wrapping list of `count` entries shown `rows` at a time: Down / Up move the cursor
// (0 ... rows - 1) and scroll by one at the ends, Page Down / Page Up scroll by a page;
// the top wraps over the entries. The shortcut menu's list follows the same rules.
enum WrapListKey { WRAP_DOWN, WRAP_UP, WRAP_PAGE_DOWN, WRAP_PAGE_UP };
void wrap_list_key(int key, int count, int rows, int* top, int* cursor);
// The first of Down, Up, Page Down and Page Up that is held (key test) moves the list so;
// 1 when one was.
int wrap_list_keys(int count, int rows, int* top, int* cursor);

// The slot number (1 ... 99) list row r shows with the list at top.
int slot_number_at_row(int top, int row);
// The list row (0 ... 7) under the mouse, or -1 outside the rows' band.
int slot_row_at(int mouse_x, int mouse_y);
// Where the mouse scrolls the list by one slot: -1 back (the band above the rows), +1 on
// (the band below), 0 elsewhere.
int slot_scroll_band(int mouse_x, int mouse_y);
// The route line of a saved game (Big5, "%d／%d" filled with its month and day): the
// prologue for chapters 0 ... 2 whatever the route, else the route of LR_CHAPTER.
void slot_route_line(const SaveRecord& record, char* out, int size);
// The chapter name of a saved game: "episode～subtitle" of its LR_MODE, "" for a
// value outside the chapter table.
void slot_chapter_name(const SaveRecord& record, char* out, int size);

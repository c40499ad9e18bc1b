// The shortcut menu: the 30 points of the story a new play-through may start from, in the
// look of the slot menus (eight rows that wrap around). A point is listed by name once
// play has passed it (its seen flag, system flags 70 ... 99) and may be started while its
// level condition from "data\\SHORTCUT.txt" holds (cell 14 a flag or register name, cell
// 15 the level it must reach).
#pragma once

#include <cstdint>

#include "game/state/content_tables.h"

constexpr const char* SHORTCUT_DATA_PATH = "data\\SHORTCUT.txt";
constexpr int SHORTCUT_ROWS = 8;
constexpr int SHORTCUT_SEEN_FLAG_ROW = 70; // system flag row of shortcut 0

struct ShortcutRow {
    char level_name[16] = {};
    int32_t level = 0;
};

// Afterwards the screen selector is 6 when a shortcut was chosen (its start is then
// requested for the next new game), 3 when the player left.
void run_shortcut_menu();

// ---------------------------------------------------------------------------------------
// The rules, for the screen and its tests.

// The list after a key: Down / Up move the cursor (0 ... 7) and scroll at the ends, Page
// Down / Page Up scroll by eight; the top wraps over the 30 shortcuts.
enum ShortcutKey { SHORTCUT_DOWN, SHORTCUT_UP, SHORTCUT_PAGE_DOWN, SHORTCUT_PAGE_UP };
void shortcut_key(int key, int* top, int* cursor);
// The shortcut a list row shows.
int shortcut_at_row(int top, int row);
// Play has passed shortcut k.
int shortcut_seen(int k);
// Shortcut k may be started: the flag or register named in its row is at least its level.
int shortcut_open(const ShortcutRow& row);
// Cells 14 and 15 of line k of the table (an empty or missing cell: no name, level 0).
ShortcutRow shortcut_row_from(const char* name_cell, const char* level_cell);

// The CG album: a category menu of three buttons, a grid of 20 thumbnails a page over six
// pages (two a category; the last page holds the movies) and a viewer that shows one
// entry's pictures full screen, one at a time, and pans pictures larger than the screen.
//
// Entry k of the album table is cell k mod 20 of page k / 20. Its pictures are shown from
// "interface\\ev\\" + the name in lower case; the thumbnails are the images of
// "interface\\special\\album", one per non-empty entry in entry order.
#pragma once

#include <cstdint>

#include "newlib/graph.h"

constexpr int ALBUM_PAGES = 6;
constexpr int ALBUM_CELLS = 20; // a page: four rows of five
constexpr int ALBUM_COLUMNS = 5;
constexpr int ALBUM_MOVIE_PAGE = 5;
constexpr int ALBUM_MAX_PICTURES = 10; // picture slots 2 ... 11 of an entry
constexpr int ALBUM_SNOW_FLAKES = 26;

enum AlbumLevel { ALBUM_MENU = 0, ALBUM_GRID = 1, ALBUM_VIEWER = 2 };

// Grid moves of the arrow keys.
enum AlbumMove { ALBUM_RIGHT = 0, ALBUM_LEFT = 1, ALBUM_DOWN = 2, ALBUM_UP = 3 };

struct AlbumScreen {
    int category = 0; // 0 ... 2
    int page = 0;     // 0 ... 5
    int cursor = 0;   // 0 ... 19
    int level = ALBUM_MENU;

    // The viewer: one set a picture of the entry, loaded when it opens.
    PictureSet shown_sets[ALBUM_MAX_PICTURES];
    int picture_count = 0;
    int shown = 0;
    int entry = 0;
    int pan_x = 0, pan_y = 0;
    int drag_x = 0, drag_y = 0;
    int dragging = 0;
    int drag_start_x = 0, drag_start_y = 0;
    int overlay = 1;

    // The snow around the cursor's cell: two streams along the cell's diagonals.
    int snow_q[2][ALBUM_SNOW_FLAKES] = {};
    uint32_t snow_time = 0;

    PictureSet background; // "interface\\menu\\option_bg"
    PictureSet title;      // "interface\\special\\special_title"
    PictureSet locked;     // "interface\\special\\album_none"
    PictureSet thumbnails; // "interface\\special\\album"
    PictureSet buttons;    // "interface\\special\\al_menu": the three categories
    PictureSet cell_frame; // "interface\\special\\album_part": the frame of the cursor's cell
    PictureSet viewed;     // "interface\\special\\album_mark"
};

// Runs the album until the player leaves its category menu (or the quit flag is set).
// Recomputes the album unlocks on opening.
void run_album();

// ---------------------------------------------------------------------------------------
// The rules of the grid and the viewer, for the screen and its tests.

// The first picture slot of the entry reads "NULL".
int album_entry_empty(int entry);
// Flag "1" and the first picture not seen yet: the entry is skipped and not drawn.
int album_entry_hidden(int entry);
// Offered to the mouse: not empty, and unlocked when its flag is "1".
int album_entry_pointable(int entry);
// The picture names of the entry up to "NULL" (at most ten).
int album_picture_count(int entry);
// Image of "interface\\special\\album" for a cell: cell + the page's first image.
int album_thumbnail_image(int page, int cell);
// The cursor after an arrow key: one step within the row (Right, Left) or five cells on or
// back within the page (Down, Up), repeated while the entry there is empty or hidden, at
// most four more times.
int album_grid_move(int page, int cursor, int move);
// Page after Page Down (+1) or Page Up (-1), wrapping over the six pages.
int album_page_step(int page, int step);
// The category the mouse selects on the menu, or -1 (outside the buttons or between them).
int album_category_at(int x, int y);
// The cell under the mouse on the grid, or -1.
int album_cell_at(int x, int y);
// Key M: with Alt every unlocked entry is marked viewed; without it the viewed mark of an
// unlocked entry is toggled (a locked one is left alone).
void album_mark_key(int entry, int all);
// The next picture of the viewer that has been seen, stepping by +1 or -1 cyclically from
// shown; shown itself when no other one has.
int album_step_picture(int entry, int shown, int step);
// The drag offset for a pointer moved from start to now, held so that pan + drag stays in
// 0 ... size - screen on each axis.
int album_clamp_drag(int start, int now, int pan, int picture_size, int screen_size);

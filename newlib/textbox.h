// Framed text boxes: a window frame of pictures (four corners, four edges cut to length, a
// fill picture behind) with up to three rows of shadowed text in the 28-pixel font, left,
// centred or right aligned, optionally ended by the animated click-wait cursor.
//
// Every piece of text is drawn twice: in black 2 pixels right and down as its shadow,
// then in its colour. One byte of the 28-pixel font is 14 pixels wide. All drawing goes
// through the draw helpers, so it follows the dirty-rectangle clipping rule.
#pragma once

#include "a_lib/text_lines.h"  // whole_characters

#include <cstdint>

#include "newlib/graph.h"

constexpr int TEXT_BOX_STYLES = 3; // 0 plain, 1 red, 2 blue

// The pictures of the boxes and of the two cursor animations.
struct TextBoxAssets {
    // Corners of each style: 0 top-left, 1 bottom-left, 2 top-right, 3 bottom-right.
    PictureSet corners[TEXT_BOX_STYLES];
    // Edges of each style: 0 left, 1 top, 2 right, 3 bottom. The style-0 set also holds
    // the fill pictures: picture fill + 4 is a screen-sized picture drawn at (0, 0).
    PictureSet edges[TEXT_BOX_STYLES];
    // 0-6 the special name cut to 1-7 characters, 7-13 their shadows.
    PictureSet special;
    // The click-wait cursor's three coloured parts and the row marker's 24 frames.
    PictureSet cursor_red, cursor_green, cursor_blue;
    PictureSet row_marker;
};

TextBoxAssets* text_box_assets();
// Loads every set above and opens the four game fonts; missing pictures are reported by
// the picture-set loader. The screen-sized fills of the style-0 edges are inflated one at
// a time, when a box first draws with one: only the fill in use is held.
void load_text_box_assets();
// The part of it that loads the corner and edge sets.
void load_text_box_frames();
// Frees the three corner sets, closes the four fonts, frees the three edge sets and the
// special set.
void free_text_box_assets();
// Frees the cursor parts and the row marker.
void free_cursor_assets();

// State shared by the boxes: the current row, the click-wait cursor's phase (0-14) with
// the tick of its last change, and the row marker's frame (0-23) with its tick.
struct TextBoxState {
    int16_t row = 0;
    int16_t cursor_phase = 0;
    uint32_t cursor_changed = 0;
    int16_t marker_frame = 0;
    uint32_t marker_changed = 0;
    // Where the click-wait cursor was last drawn: the box any of its phases covers there,
    // and a count of the cursors drawn (a screen that redraws only what changed clears it
    // before its frame and marks the box when a cursor was drawn).
    Rect cursor_box = {0, 0, 0, 0};
    int16_t cursors_drawn = 0;
};
TextBoxState* text_box_state();

// The special name: seven double-byte characters (14 bytes, lead byte first).
constexpr int SPECIAL_NAME_CHARS = 7;
extern const unsigned char SPECIAL_NAME[SPECIAL_NAME_CHARS * 2];

// Which special pictures cover a text: 1 with the shadow picture, the name picture and the
// x distance from the box's left edge, when the text is one of the special forms (the
// name cut to 1-7 characters, alone or after a left corner bracket, or all seven between
// brackets); 0 otherwise.
int special_name_pictures(const char* text, int* shadow_picture, int* name_picture, int* dx);

// Left-aligned rows: the first row starts start_col bytes in and holds that many bytes
// less; rows hold per_row bytes; at most three rows, the third holding the rest. A Big5
// character that would straddle a row's end moves whole to the next row (that row then
// holds one byte less).
struct RowLayout {
    int rows = 0;
    int start[3] = {};
    int length[3] = {};
};
RowLayout layout_rows(const char* text, int length, int start_col, int per_row);

// Draws a box (with_frame) and its text; returns the next free row. align is 'c', 'r' or
// anything else for left. fill picks the fill picture; opacity applies to the frame.
int draw_text_box(int style, int fill, int x, int y, int width, int height, const char* text,
                  int row, int want_cursor, char align, int with_frame, uint32_t colour,
                  int start_col, int no_cursor, int opacity);
// The option menu's box: fixed-length edges, full opacity, rows 32 pixels apart, left
// aligned, no special names and no cursor. Returns the next free row.
int draw_option_box(int fill, int height, int y, int x, int width, int style, const char* text,
                    int row, int with_frame, uint32_t colour);
// Rows without a frame (full-screen text, tips viewer). shrink 0: 52-byte rows 42 pixels
// apart; shrink g: rows of 4 x (13 - g) bytes, 6 x (7 - g) pixels apart, wrapped. Returns
// the next free row.
int draw_text_rows(const char* text, int x, int y, int fill, int row, int want_cursor, char align,
                   int with_fill, uint32_t colour, int start_col, int shrink);

// The click-wait cursor at (x, y) in phase 0-14 (three coloured parts).
void draw_click_cursor(int x, int y, int phase);
// The row marker beside a highlighted row x .. x + width: drawn at both ends, bobbing with
// its shared frame, which advances when more than 30 ms have passed.
void draw_row_marker(int x, int y, int width);

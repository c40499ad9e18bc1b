// Game-side text: the four game fonts, the current font reference, and the text functions
// that draw on the screen surface through the clipping rule of the dirty-rectangle lists
// (after a full-redraw request: once, clipped to the text's box; otherwise once per current
// dirty rectangle, clipped to it).
#pragma once

#include <cstdint>

#include "a_lib/a_font.h"

// The four text sizes of the game, each opened with a glyph cache of 5120 slots.
enum GameFont { FONT_32 = 0, FONT_28 = 1, FONT_24 = 2, FONT_20 = 3, GAME_FONT_COUNT = 4 };
constexpr int GAME_FONT_SLOTS = 5120;

// "font\\circle32_5", "font\\circle28_5", "font\\circle24_5", "font\\circle20_5".
const char* game_font_path(int which);
Font* game_font(int which); // null for an unknown number
// Opens the four fonts; 1 when all opened (a font that cannot be opened stays closed and
// draws nothing).
int open_game_fonts();
void close_game_fonts();

// A font reference: screens point its font at one of the game fonts before drawing.
struct FontRef {
    int32_t size = 0;     // the cell size of the font in use, for the caller's layout
    Font* font = nullptr; // the font the text functions draw with
};

// The process-wide current font reference, and making a game font current in it.
FontRef* current_font();
void use_font(int which);

// Text at (x, y) (the top-left corner of its first cell), alpha 255.
void draw_string(int x, int y, const FontRef* ref, const char* text, uint32_t colour);
void draw_string_alpha(int x, int y, const FontRef* ref, const char* text, uint32_t colour,
                       int alpha);
// value as "%d". With clip_first the screen's clip is first set to the text's box; either
// way it is drawn once, without the dirty-rectangle loop.
void draw_number(int y, const FontRef* ref, int value, int x, uint32_t colour, int clip_first);
// value as "%d", through the clipping rule.
void draw_number_clipped(int y, const FontRef* ref, int value, int x, uint32_t colour);
// Cuts text into pieces of n bytes (the last holds the rest) and draws piece k at
// (x, y + k * line_height). Returns the number of pieces, or 0 when nothing was drawn (an
// empty dirty-rectangle list).
int draw_wrapped(int n, const FontRef* ref, const char* text, int x, int y, int line_height,
                 uint32_t colour);

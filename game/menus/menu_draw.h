// Drawing shared by the menu and extras screens.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "a_lib/a_graph.h"
#include "newlib/graph.h"

// "／" in Big5: the slash between a page number and the page count.
constexpr const char* FULLWIDTH_SLASH = "\xA1\xFE";

// "～" in Big5: between a chapter's episode and its subtitle.
constexpr const char* FULLWIDTH_TILDE = "\xA1\xE3";

// The full-width digit "０" ... "９" of d (0 ... 9) as a two-byte Big5 string.
void fullwidth_digit(int d, char out[3]);
// The name of chapter `index` (a title index) as "episode～subtitle", or the episode alone
// when it has no subtitle; "" for an index outside the chapter table.
void chapter_name(int index, char* out, int size);

// Text in the current font, first in black 2 pixels right and down as its shadow.
void draw_shadowed(int x, int y, const char* text, uint32_t colour);
// The surface stretched into (x, y, w, h), blended by its own alpha, through the clipping
// rule of the dirty-rectangle lists.
void draw_surface_stretched_alpha(const Surface* surface, int x, int y, int w, int h);
// The bar surface of the menus: 260 x 40, filled with 0x00C1F5ED, picture 0 of
// "interface\\mes\\sel_bar" drawn onto it at (0, 1); the picture is loaded for this and
// freed. 1 when the surface was made.
int make_bar_surface(Surface* bar);
// Frees each of the sets that loaded (a set that failed to load was reported then; freeing
// it would only add a second box).
void free_loaded_sets(std::initializer_list<PictureSet*> sets);

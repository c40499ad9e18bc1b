// Game-side drawing: numbered picture sets, the dirty-rectangle lists, the draw helpers
// that repeat once per dirty rectangle, and the present step.
//
// A frame: screens mark what will change (mark_rect, mark_surface_area) into the next
// list, draw through the helpers (each draws once per rectangle of the current list with
// the clip set to it, or once clipped to its own box after a full redraw was requested),
// and call present_frame once, which copies exactly the current rectangles to the window
// and moves the next list into the current one.
#pragma once

#include <cstdint>

#include "a_lib/a_graph.h"
#include "a_lib/a_pic.h"
#include "platform/platform.h"

struct PictureSet {
    Picture* pictures = nullptr; // null = empty
    int32_t count = 0;
};

// Loads pictures first .. first + count - 1 of base (first < 0: all of them), with the
// message boxes "File not found!! %s", "Out of index!! %s" and "load error".
void load_picture_set(PictureSet* set, const char* base, int first, int count);
// "free null error" for an empty set.
void free_picture_set(PictureSet* set);
void load_picture(int index, const char* base, Picture* record);
// A record for every picture of base, none of them loaded yet (the same checks and boxes as
// load_picture_set): for a set shown one picture at a time, each loaded with load_picture
// when it is drawn and freed after, so that memory does not grow with the set's length.
void reserve_picture_set(PictureSet* set, const char* base);

// ---------------------------------------------------------------------------------------
// The screen surface every helper draws on: the back buffer. The frame binds it with
// set_screen_surface; until then an internal surface over plat::back_buffer() is used.

void set_screen_surface(Surface* surface);
Surface* screen_surface();

// ---------------------------------------------------------------------------------------
// Dirty rectangles

constexpr int DIRTY_RECT_ROOM = 256;
constexpr int DIRTY_RECT_MAX = 255;

struct DirtyRectList {
    int32_t count = 0;
    Rect rects[DIRTY_RECT_ROOM] = {};
};

DirtyRectList* next_rect_list();
DirtyRectList* current_rect_list();
int full_redraw();
void set_full_redraw(int on);
// Empties both lists and clears the flag (start-up and tests).
void reset_dirty_rects();

// Adds a rectangle to a list by the merge rule: merged into the first rectangle it
// overlaps or touches, else appended while the list holds fewer than 255. Returns 1 when
// it merged.
int add_rect_merged(DirtyRectList* list, const Rect& rect);

void mark_surface_area(const Surface* surface, int x, int y);
// 1 when taken; refused when it lies off the 800 x 600 screen or is empty.
int mark_rect(int left, int top, int right, int bottom);

// The clipping rule: with the full-redraw flag, clip the screen to box and call draw once;
// otherwise call it once per current rectangle with the clip set to that rectangle.
// Returns the number of calls. The text functions use the same rule.
using ClippedDraw = void (*)(Surface* screen, void* context);
int draw_clipped(const Rect& box, ClippedDraw draw, void* context);

// ---------------------------------------------------------------------------------------
// Draw helpers (on the screen surface, by the clipping rule)

void blit_surface(const Surface* surface, int x, int y);
// The whole surface stretched into (x, y, w, h), opaque.
void draw_surface_stretched(const Surface* surface, int x, int y, int w, int h);
// A filled rectangle (left, top, right, bottom exclusive).
void fill_screen_rect(int left, int top, int right, int bottom, uint32_t colour);
void draw_set_picture(int index, const PictureSet* set, int x, int y);
void draw_picture(const Picture* picture, int x, int y);
void draw_set_picture_tinted(int index, const PictureSet* set, int x, int y, uint32_t colour);
void draw_set_picture_opacity(int index, const PictureSet* set, int x, int y, int opacity);
// DrawOpacity cut to part / full of the picture's width (height); returns what was drawn.
int draw_set_picture_part_h(int full, int part, int index, const PictureSet* set, int x, int y,
                            int opacity);
int draw_set_picture_part_v(int full, int part, int index, const PictureSet* set, int x, int y,
                            int opacity);

// ---------------------------------------------------------------------------------------
// Present

// Copies the changed parts of the screen to the window (plat::present) and advances the
// lists. After a full redraw: all 800 x 600, even rows first, then odd rows.
void present_frame();

// The two halves of present_frame: the rectangles it hands to plat::present (at most
// PRESENT_RECT_ROOM), and the move of the next list into the current one.
constexpr int PRESENT_RECT_ROOM = 600;
int present_rects(plat::PresentRect* out);
void advance_dirty_rects();

// Adds a rectangle to the current list, for a screen that finds out at the start of a frame
// what changed since the last one (nothing while the full-redraw flag is set). The list is
// merged again, so that its rectangles stay apart.
void add_current_rect(const Rect& rect);

// Picture sets, the dirty-rectangle lists, the draw helpers and the present step.
#include "newlib/graph.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>

#include "a_lib/a_file.h"
#include "a_lib/a_util.h"
#include "newlib/tools.h"
#include "platform/platform.h"

namespace {

// Null until set_screen_surface is called; screen_surface then falls back to g_own_screen.
Surface* g_screen = nullptr;
Surface g_own_screen; // over plat::back_buffer() until the frame binds its own

// Marks made now collect in g_next; g_current holds the areas being drawn and presented in this
// frame. advance_dirty_rects moves the first into the second after each present. While
// g_full_redraw is set, the draw helpers and present_rects ignore g_current.
DirtyRectList g_next;
DirtyRectList g_current;
int g_full_redraw = 0;

void error_box(const char* format, const std::string& path) {
    char text[600];
    std::snprintf(text, sizeof text, format, path.c_str());
    plat::message_box(text, "error", plat::MB_OK);
}

// A picture of the set, or null for an empty set or an index outside it.
const Picture* set_picture(int index, const PictureSet* set) {
    // Null is a normal answer here: the draw helpers take it as nothing to draw.
    if (!set || !set->pictures || index < 0 || index >= set->count) return nullptr;
    return &set->pictures[index];
}

// The file checks shared by both loaders: 1 when B.pic1 is there.
int picture_file_present(const std::string& pic1) {
    FileHandle f;
    if (f.OpenRO(pic1.c_str())) {
        f.Close();
        return 1;
    }
    // A file that exists but cannot be opened still counts as present and shows no box here; only
    // a missing one does.
    if (file_exists(pic1.c_str())) return 1;
    error_box("File not found!! %s", pic1);
    return 0;
}

// The picture count of B.idx1, checked against the file: an index too short for the
// offsets its count announces (a damaged or hostile file) is a failed load with one box
// and one log line, -1. A missing index counts 0 as before.
int checked_picture_count(const char* base) {
    const int n = picture_count(base);
    if (n <= 0) return n;
    const std::string idx1 = std::string(base) + ".idx1";
    FileHandle f;
    int size = 0;
    if (f.OpenRO(idx1.c_str())) {
        size = f.Size();
        f.Close();
    }
    // Four bytes for the count and four for each offset: 10 pictures need 44 bytes. The sum is
    // done in 64 bits so that a huge count cannot wrap round to a small size. An index that cannot
    // be opened here has size 0 and fails the test.
    const int64_t needed = 4 + 4 * (int64_t)n;
    if (needed <= size) return n;
    write_log("bad picture index %s: count %d needs %lld bytes, the file has %d", idx1.c_str(), n,
              (long long)needed, size);
    error_box("Out of index!! %s", idx1);
    return -1;
}

// Rectangles that only share an edge or a corner count as touching: one ending at x = 100 and one
// starting at x = 100 are merged.
bool touches(const Rect& a, const Rect& b) {
    return b.right >= a.left && b.bottom >= a.top && a.right >= b.left && a.bottom >= b.top;
}

// The arguments of one picture draw, passed through the untyped context of draw_clipped. Each
// callback below reads only the members it needs, so callers pass 0 for the others.
struct PictureDraw {
    const Picture* picture;
    int x, y;
    int opacity;
    uint32_t colour;
};

void draw_plain_once(Surface* s, void* c) {
    const PictureDraw* d = (const PictureDraw*)c;
    d->picture->Draw(s, d->x, d->y);
}
void draw_opacity_once(Surface* s, void* c) {
    const PictureDraw* d = (const PictureDraw*)c;
    d->picture->DrawOpacity(s, d->x, d->y, d->opacity);
}
void draw_tinted_once(Surface* s, void* c) {
    const PictureDraw* d = (const PictureDraw*)c;
    d->picture->DrawTinted(s, d->x, d->y, d->colour);
}

void draw_picture_clipped(const Picture* p, int x, int y, ClippedDraw fn, int opacity,
                          uint32_t colour) {
    // Null comes from set_picture for a bad index or an unloaded set; the draw is skipped without
    // a message.
    if (!p) return;
    PictureDraw d{p, x, y, opacity, colour};
    const Rect box = *p->Bounds(x, y);
    draw_clipped(box, fn, &d);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Picture sets

namespace {

// The records of a set, each loaded now or left empty for load_picture later.
void open_picture_set(PictureSet* set, const char* base, int first, int count, bool load) {
    // Emptied first, so that every early return leaves a set the draw helpers accept. The old
    // pointer is overwritten, not freed: a set that still holds pictures must go through
    // free_picture_set before it is opened again.
    set->pictures = nullptr;
    set->count = 0;
    const std::string pic1 = std::string(base) + ".pic1";
    if (!picture_file_present(pic1)) return;
    const int n = checked_picture_count(base);
    if (n < 0) return;
    // A negative first asks for the whole file, whatever count says.
    if (first < 0) {
        first = 0;
        count = n;
    }
    // Also catches a file with no pictures, as 0 is above -1.
    if (first > n - 1) {
        error_box("Out of index!! %s", pic1);
        return;
    }
    if (count < 0) count = 0;
    // A range past the end is shortened: first 8 and count 5 in a file of 10 gives 2 pictures.
    if (first + count > n) count = n - first;
    Picture* pictures = (Picture*)alloc_or_retry((int)(sizeof(Picture) * (size_t)count));
    if (!pictures) return;
    set->pictures = pictures;
    set->count = count;
    for (int i = 0; i < count; ++i) {
        // The memory is raw, so each record has to be constructed in place before Load or anything
        // else uses it.
        new (&pictures[i]) Picture();
        // One failed picture shows a box but does not end the loop; the set keeps its full count,
        // so the indexes of the others do not move.
        if (load && !pictures[i].Load(base, first + i))
            plat::message_box("load error", "", plat::MB_OK);
    }
}

} // namespace

void load_picture_set(PictureSet* set, const char* base, int first, int count) {
    open_picture_set(set, base, first, count, true);
}

void reserve_picture_set(PictureSet* set, const char* base) {
    // Makes one empty record for each picture in the file, so that set index and file index are
    // the same when load_picture fills them one at a time.
    open_picture_set(set, base, -1, 0, false);
}

void load_picture(int index, const char* base, Picture* record) {
    const std::string pic1 = std::string(base) + ".pic1";
    if (!picture_file_present(pic1)) return;
    const int n = checked_picture_count(base);
    if (n < 0) return;
    if (index > n - 1) {
        error_box("Out of index!! %s", pic1);
        return;
    }
    // The record is marked as owning nothing before Load fills it, so pixels it still owns have to
    // be freed by the caller first.
    record->owns_data = 0;
    record->Load(base, index);
}

void free_picture_set(PictureSet* set) {
    // Freeing an empty set, or the same set twice, shows a box and does nothing else. The set
    // pointer itself must not be null.
    if (!set->pictures) {
        plat::message_box("free null error", "", plat::MB_OK);
        return;
    }
    // The pictures release their data before the array goes, because A_FREE gives back the raw
    // memory without running destructors.
    for (int i = 0; i < set->count; ++i)
        set->pictures[i].Free();
    A_FREE(set->pictures);
    set->pictures = nullptr;
    set->count = 0;
}

// ---------------------------------------------------------------------------------------
// The screen surface

void set_screen_surface(Surface* surface) {
    // Only the pointer is kept, so the surface must outlive its use as the screen. Null returns to
    // the fallback surface.
    g_screen = surface;
}

Surface* screen_surface() {
    if (g_screen) return g_screen;
    // The fallback is made on first use over the platform's own pixels. With no back buffer yet,
    // the result is a surface without pixels, not null, and the next call tries again.
    if (!g_own_screen.pixels) {
        uint8_t* pixels = plat::back_buffer();
        if (pixels) g_own_screen.Create(plat::SCREEN_W, plat::SCREEN_H, 32, pixels);
    }
    return &g_own_screen;
}

// ---------------------------------------------------------------------------------------
// Dirty rectangles

DirtyRectList* next_rect_list() {
    return &g_next;
}
DirtyRectList* current_rect_list() {
    return &g_current;
}
int full_redraw() {
    return g_full_redraw;
}
void set_full_redraw(int on) {
    g_full_redraw = on ? 1 : 0;
}

void reset_dirty_rects() {
    g_next.count = 0;
    g_current.count = 0;
    g_full_redraw = 0;
}

// Returns 1 only when the rectangle was merged into one already listed. It joins the first one it
// touches and stops: {0, 0, 10, 10} and {10, 5, 30, 20} become {0, 0, 30, 20}. The grown rectangle
// may then touch another entry, which is why advance_dirty_rects and add_current_rect repeat their
// passes after a 1.
int add_rect_merged(DirtyRectList* list, const Rect& rect) {
    if (list->count <= 0) {
        list->rects[0] = rect;
        list->count = 1;
        return 0;
    }
    for (int i = 0; i < list->count; ++i) {
        Rect& r = list->rects[i];
        if (!touches(r, rect)) continue;
        r.left = std::min(r.left, rect.left);
        r.top = std::min(r.top, rect.top);
        r.right = std::max(r.right, rect.right);
        r.bottom = std::max(r.bottom, rect.bottom);
        return 1;
    }
    if (list->count < DIRTY_RECT_MAX) list->rects[list->count++] = rect;
    return 0;
}

void mark_surface_area(const Surface* surface, int x, int y) {
    const Rect r{x, y, x + surface->width, y + surface->height};
    // Surfaces without area are ignored. The rectangle is stored unclipped, even partly off the
    // screen; present_rects cuts it later.
    if (r.right <= r.left || r.bottom <= r.top) return;
    add_rect_merged(&g_next, r);
}

int mark_rect(int left, int top, int right, int bottom) {
    // Refuses empty rectangles and those wholly off the screen, with 0 as the answer. What is kept
    // is not cut to the screen here.
    if (right < 1 || left > plat::SCREEN_W || top > plat::SCREEN_H || bottom < 1 || left >= right ||
        top >= bottom)
        return 0;
    add_rect_merged(&g_next, Rect{left, top, right, bottom});
    return 1;
}

// On a full redraw the callback runs once, clipped to the box. Otherwise it runs once for each
// current rectangle with the clip set to that rectangle, and the box plays no part. A callback
// must therefore draw the same thing on each call and leave the cutting to the clip. Rectangles
// that overlapped would blend a translucent picture twice in the shared area. The last clip stays
// set on the screen.
int draw_clipped(const Rect& box, ClippedDraw draw, void* context) {
    Surface* screen = screen_surface();
    if (g_full_redraw) {
        screen->SetClip(&box);
        draw(screen, context);
        return 1;
    }
    for (int i = 0; i < g_current.count; ++i) {
        screen->SetClip(&g_current.rects[i]);
        draw(screen, context);
    }
    return g_current.count;
}

// ---------------------------------------------------------------------------------------
// Draw helpers

namespace {
struct SurfaceDraw {
    const Surface* surface;
    int x, y;
};
void blit_once(Surface* s, void* c) {
    const SurfaceDraw* d = (const SurfaceDraw*)c;
    s->Blit(d->x, d->y, d->surface, 0, 0, d->surface->width, d->surface->height);
}
} // namespace

void blit_surface(const Surface* surface, int x, int y) {
    // The context can live on the stack, since draw_clipped makes all its calls before it returns.
    SurfaceDraw d{surface, x, y};
    draw_clipped(Rect{x, y, x + surface->width, y + surface->height}, blit_once, &d);
}

namespace {
struct StretchDraw {
    const Surface* surface;
    int x, y, w, h;
};
void stretch_once(Surface* screen, void* context) {
    const StretchDraw* d = static_cast<const StretchDraw*>(context);
    screen->StretchBlit(d->x, d->y, d->w, d->h, d->surface, 0, 0, d->surface->width,
                        d->surface->height);
}
struct FillDraw {
    Rect rect;
    uint32_t colour;
};
void fill_once(Surface* screen, void* context) {
    const FillDraw* d = static_cast<const FillDraw*>(context);
    // Right and bottom are exclusive, so the differences are the width and height: left 10 and
    // right 30 fill 20 columns.
    screen->FillRect(d->rect.left, d->rect.top, d->rect.right - d->rect.left,
                     d->rect.bottom - d->rect.top, d->colour);
}
} // namespace

void draw_surface_stretched(const Surface* surface, int x, int y, int w, int h) {
    if (!surface || !surface->pixels || w <= 0 || h <= 0 || w > STRETCH_MAX_COLUMNS) return;
    StretchDraw d{surface, x, y, w, h};
    draw_clipped(Rect{x, y, x + w, y + h}, stretch_once, &d);
}

void fill_screen_rect(int left, int top, int right, int bottom, uint32_t colour) {
    if (right <= left || bottom <= top) return;
    FillDraw d{Rect{left, top, right, bottom}, colour};
    draw_clipped(d.rect, fill_once, &d);
}

void draw_set_picture(int index, const PictureSet* set, int x, int y) {
    draw_picture_clipped(set_picture(index, set), x, y, draw_plain_once, 0, 0);
}

void draw_picture(const Picture* picture, int x, int y) {
    draw_picture_clipped(picture, x, y, draw_plain_once, 0, 0);
}

void draw_set_picture_tinted(int index, const PictureSet* set, int x, int y, uint32_t colour) {
    draw_picture_clipped(set_picture(index, set), x, y, draw_tinted_once, 0, colour);
}

void draw_set_picture_opacity(int index, const PictureSet* set, int x, int y, int opacity) {
    draw_picture_clipped(set_picture(index, set), x, y, draw_opacity_once, opacity, 0);
}

namespace {

// DrawOpacity of the picture cut at x + w (horizontal) or y + h (vertical).
int draw_part(int full, int part, int index, const PictureSet* set, int x, int y, int opacity,
              bool horizontal) {
    const Picture* p = set_picture(index, set);
    // A full of 0 has to stop here, before the division below.
    if (full == 0 || part == 0 || !p) return 0;
    const int length = horizontal ? p->width : p->height;
    // The share of the picture that part is of full: 50 of 200 on a picture 300 wide cuts at 75. A
    // part at or above full shows the whole picture. The 64-bit product keeps large values from
    // overflowing.
    const int cut = part < full ? (int)((int64_t)part * length / full) : length;
    Surface* screen = screen_surface();
    if (g_full_redraw) {
        const Rect saved = screen->Clip();
        const Rect box =
            horizontal ? Rect{x, y, x + cut, y + p->height} : Rect{x, y, x + p->width, y + cut};
        screen->SetClip(&box);
        p->DrawOpacity(screen, x, y, opacity);
        screen->SetClip(&saved);
        return cut;
    }
    for (int i = 0; i < g_current.count; ++i) {
        // A copy, because the list itself is needed unchanged by later draws. Only the far edge is
        // moved in: with x = 100 and a cut of 75, a rectangle from 0 to 400 is clipped at 175. The
        // near edge can stay, as the picture has nothing before x.
        Rect r = g_current.rects[i];
        if (horizontal)
            r.right = std::min(x + cut, r.right);
        else
            r.bottom = std::min(y + cut, r.bottom);
        screen->SetClip(&r);
        p->DrawOpacity(screen, x, y, opacity);
    }
    return cut;
}

} // namespace

int draw_set_picture_part_h(int full, int part, int index, const PictureSet* set, int x, int y,
                            int opacity) {
    return draw_part(full, part, index, set, x, y, opacity, true);
}

int draw_set_picture_part_v(int full, int part, int index, const PictureSet* set, int x, int y,
                            int opacity) {
    return draw_part(full, part, index, set, x, y, opacity, false);
}

// ---------------------------------------------------------------------------------------
// Present

int present_rects(plat::PresentRect* out) {
    int n = 0;
    if (g_full_redraw) {
        // The whole picture, one row at a time: every even row from the top, then every
        // odd row, as the interlaced row copy does.
        for (int y = 0; y < plat::SCREEN_H; y += 2)
            out[n++] = {0, y, plat::SCREEN_W, 1};
        // The two loops together give one rectangle per screen row, so out needs room for SCREEN_H
        // entries as well as for a full dirty list.
        for (int y = 1; y < plat::SCREEN_H; y += 2)
            out[n++] = {0, y, plat::SCREEN_W, 1};
        return n;
    }
    for (int i = 0; i < g_current.count; ++i) {
        const Rect& r = g_current.rects[i];
        // Edges become position and size, cut to the screen: {-10, 5, 50, 40} is presented as {0,
        // 5, 50, 35}. A rectangle with nothing left on the screen is dropped.
        const int l = std::max(r.left, 0), t = std::max(r.top, 0);
        const int rr = std::min(r.right, plat::SCREEN_W), b = std::min(r.bottom, plat::SCREEN_H);
        if (rr > l && b > t) out[n++] = {l, t, rr - l, b - t};
    }
    return n;
}

void advance_dirty_rects() {
    if (g_full_redraw) {
        // A full redraw lasts one frame. The next frame draws through the single large rectangle
        // set below, which makes the areas waiting in g_next redundant.
        g_full_redraw = 0;
        g_next.count = 0;
        g_current.count = 1;
        g_current.rects[0] = Rect{0, 0, 1024, 768};
        return;
    }
    // Merge the next list into the current one, again and again until a pass merges
    // nothing, so that chains of touching rectangles become one.
    for (;;) {
        // Areas 0-10, 20-30 and 10-20 on one line show why one pass is not enough. The first pass
        // joins the third to the first, giving 0-20 and 20-30; the second joins those into 0-30;
        // the third merges nothing and ends the loop. Each merge shortens the list by at least
        // one, so the loop must end.
        g_current.count = 0;
        int merged = 0;
        for (int i = 0; i < g_next.count; ++i)
            merged |= add_rect_merged(&g_current, g_next.rects[i]);
        if (!merged) break;
        g_next = g_current;
    }
    // The next frame starts with no marks, so an area is redrawn again only if it is marked again.
    g_next.count = 0;
}

void add_current_rect(const Rect& rect) {
    // Adds an area to the frame being drawn rather than to the next one. On a full redraw the
    // current list is not used, so there is nothing to add.
    if (g_full_redraw || rect.right <= rect.left || rect.bottom <= rect.top) return;
    if (!add_rect_merged(&g_current, rect)) return;
    // The grown rectangle may now touch others: merge again until no two touch, so that
    // no area is drawn twice.
    for (;;) {
        // The list is rebuilt from a copy, as g_current is emptied and filled again in the same
        // pass.
        DirtyRectList list = g_current;
        g_current.count = 0;
        int merged = 0;
        for (int i = 0; i < list.count; ++i)
            merged |= add_rect_merged(&g_current, list.rects[i]);
        if (!merged) break;
    }
}

void present_frame() {
    static plat::PresentRect rects[PRESENT_RECT_ROOM];
    // Must come before advance_dirty_rects, which clears the full-redraw flag and replaces the
    // current list. The static array keeps its storage off the stack and is overwritten by each
    // call.
    const int n = present_rects(rects);
    plat::present(rects, n);
    advance_dirty_rects();
}

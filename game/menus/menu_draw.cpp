/*
 * Drawing helpers for menus: Big5 digits, chapter names built from the title table, shadowed text,
 * stretched pictures and a bar surface. They keep no state of their own, and the shadowed text
 * uses whatever font is current. Surfaces and sets belong to the caller, except the set
 * make_bar_surface loads and frees itself.
 */
#include "game/menus/menu_draw.h"

#include <cstdio>
#include <cstring>

#include "game/state/content_tables.h"
#include "newlib/graph.h"
#include "newlib/text.h"

namespace {

struct Stretch {
    const Surface* source;
    int x, y, w, h;
};

void stretch_alpha(Surface* screen, void* context) {
    const Stretch& s = *static_cast<const Stretch*>(context);
    screen->StretchBlitAlpha(s.x, s.y, s.w, s.h, s.source, 0, 0, s.source->width, s.source->height);
}

} // namespace

void fullwidth_digit(int d, char out[3]) {
    out[0] = '\xA2';
    // Full-width 0 is A2 AF in Big5, so 7 gives A2 B6; values outside 0 to 9 are clamped.
    out[1] = static_cast<char>(0xAF + (d < 0 ? 0 : d > 9 ? 9 : d));
    out[2] = '\0';
}

void chapter_name(int index, char* out, int size) {
    if (size <= 0) return;
    out[0] = '\0';
    if (index < 0 || index >= TITLE_COUNT) return;
    // The extra zero byte ends a half that fills its whole field.
    char episode[CHAPTER_TITLE_HALF + 1] = {}, subtitle[CHAPTER_TITLE_HALF + 1] = {};
    std::memcpy(episode, chapter_titles[index], CHAPTER_TITLE_HALF);
    std::memcpy(subtitle, chapter_titles[index] + CHAPTER_TITLE_HALF, CHAPTER_TITLE_HALF);
    if (subtitle[0])
        std::snprintf(out, static_cast<size_t>(size), "%s%s%s", episode, FULLWIDTH_TILDE, subtitle);
    else
        std::snprintf(out, static_cast<size_t>(size), "%s", episode);
}

void draw_shadowed(int x, int y, const char* text, uint32_t colour) {
    // The shadow goes first so the text covers it.
    draw_string(x + 2, y + 2, current_font(), text, 0);
    draw_string(x, y, current_font(), text, colour);
}

void draw_surface_stretched_alpha(const Surface* surface, int x, int y, int w, int h) {
    if (!surface || !surface->pixels || w <= 0 || h <= 0) return;
    Stretch s{surface, x, y, w, h};
    draw_clipped(Rect{x, y, x + w, y + h}, stretch_alpha, &s);
}

int make_bar_surface(Surface* bar) {
    if (!bar->Create(260, 40, 32)) return 0;
    bar->FillRect(0, 0, 260, 40, 0x00C1F5ED);
    PictureSet picture;
    load_picture_set(&picture, "interface\\mes\\sel_bar", 0, 1);
    // Without the picture the bar stays plain and still counts as made.
    if (picture.pictures && picture.count > 0) picture.pictures[0].Draw(bar, 0, 1);
    if (picture.pictures) free_picture_set(&picture);
    return 1;
}

void free_loaded_sets(std::initializer_list<PictureSet*> sets) {
    for (PictureSet* set : sets)
        if (set->pictures) free_picture_set(set);
}

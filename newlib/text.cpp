// Game-side text functions over the engine's Font, clipped like every screen draw.
#include "newlib/text.h"

#include <cstdio>
#include <cstring>

#include "newlib/graph.h"

namespace {

// Draws strings, numbers and wrapped text by packing the arguments into a small struct and handing
// it with a callback to draw_clipped, which runs the callback once per clip rectangle. The path
// table, the size table and g_fonts share one index, the GameFont number. open_game_fonts has to
// run before text can appear, and use_font before a caller draws through current_font. draw_number
// alone bypasses draw_clipped and goes to the screen surface directly.
const char* const kFontPaths[GAME_FONT_COUNT] = {"font\\circle32_5", "font\\circle28_5",
                                                 "font\\circle24_5", "font\\circle20_5"};
const int kFontSizes[GAME_FONT_COUNT] = {32, 28, 24, 20};

Font g_fonts[GAME_FONT_COUNT];
FontRef g_current;

// Arguments of one string, carried through the untyped context pointer of draw_clipped. The struct
// lives on the caller's stack, so it is valid only during that call.
struct StringDraw {
    Font* font;
    int x, y;
    const char* text;
    uint32_t colour;
    int alpha;
};

void draw_string_once(Surface* screen, void* context) {
    const StringDraw* d = static_cast<const StringDraw*>(context);
    d->font->DrawText(screen, d->x, d->y, d->text, d->colour, d->alpha);
}

// The text's box of the clipping rule: L bytes of half a cell each, one cell high.
Rect text_box(const Font* font, int x, int y, const char* text) {
    // With a 28-pixel cell, 10 bytes of text give a box 10 * 14 = 140 pixels wide and 28 high.
    const int len = static_cast<int>(std::strlen(text));
    return Rect{x, y, x + len * (font->cell / 2), y + font->cell};
}

void draw_text_clipped(int x, int y, const FontRef* ref, const char* text, uint32_t colour,
                       int alpha) {
    // A null reference, font or text draws nothing, so current_font() may be passed even before
    // the first use_font.
    if (!ref || !ref->font || !text) return;
    StringDraw d{ref->font, x, y, text, colour, alpha};
    draw_clipped(text_box(ref->font, x, y, text), draw_string_once, &d);
}

struct WrappedDraw {
    Font* font;
    const char* text;
    int len, n, x, y, line_height;
    uint32_t colour;
};

void draw_wrapped_once(Surface* screen, void* context) {
    const WrappedDraw* d = static_cast<const WrappedDraw*>(context);
    char piece[512];
    for (int k = 0, start = 0; start < d->len; k++, start += d->n) {
        int take = d->len - start < d->n ? d->len - start : d->n;
        // One of the 512 bytes is kept for the terminating zero.
        if (take > static_cast<int>(sizeof piece) - 1) take = sizeof piece - 1;
        std::memcpy(piece, d->text + start, static_cast<size_t>(take));
        piece[take] = 0;
        d->font->DrawText(screen, d->x, d->y + k * d->line_height, piece, d->colour, 255);
    }
}

} // namespace

const char* game_font_path(int which) {
    return which >= 0 && which < GAME_FONT_COUNT ? kFontPaths[which] : "";
}

Font* game_font(int which) {
    return which >= 0 && which < GAME_FONT_COUNT ? &g_fonts[which] : nullptr;
}

int open_game_fonts() {
    int all = 1;
    // A failure does not end the loop: the remaining fonts are still opened and only the result
    // becomes 0.
    for (int i = 0; i < GAME_FONT_COUNT; i++)
        if (!g_fonts[i].Open(kFontPaths[i], GAME_FONT_SLOTS)) all = 0;
    return all;
}

void close_game_fonts() {
    for (Font& f : g_fonts)
        f.Close();
}

FontRef* current_font() {
    return &g_current;
}

void use_font(int which) {
    // An unknown number leaves the previous font current.
    if (which < 0 || which >= GAME_FONT_COUNT) return;
    g_current.size = kFontSizes[which];
    g_current.font = &g_fonts[which];
}

void draw_string(int x, int y, const FontRef* ref, const char* text, uint32_t colour) {
    draw_text_clipped(x, y, ref, text, colour, 255);
}

void draw_string_alpha(int x, int y, const FontRef* ref, const char* text, uint32_t colour,
                       int alpha) {
    draw_text_clipped(x, y, ref, text, colour, alpha);
}

void draw_number(int y, const FontRef* ref, int value, int x, uint32_t colour, int clip_first) {
    if (!ref || !ref->font) return;
    // The longest value, -2147483648, needs 11 characters and the zero, so it fits.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    Surface* screen = screen_surface();
    if (!screen) return;
    if (clip_first) {
        const Rect box = text_box(ref->font, x, y, text);
        screen->SetClip(&box);
    }
    ref->font->DrawText(screen, x, y, text, colour, 255);
}

void draw_number_clipped(int y, const FontRef* ref, int value, int x, uint32_t colour) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    draw_text_clipped(x, y, ref, text, colour, 255);
}

int draw_wrapped(int n, const FontRef* ref, const char* text, int x, int y, int line_height,
                 uint32_t colour) {
    if (!ref || !ref->font || !text || n <= 0) return 0;
    const int len = static_cast<int>(std::strlen(text));
    if (len == 0) return 0;
    const int cell = ref->font->cell;
    // A rest adds a line: 45 bytes at n = 20 are 2 full pieces and 5 bytes over, so 3 lines.
    const int lines = len / n + (len % n ? 1 : 0);
    // The height has one line_height to spare: those 3 pieces end at y + 2 * line_height + cell,
    // the box at y + 3 * line_height + cell + 1.
    const Rect box{x, y, x + n * (cell / 2) + 1,
                   y + cell + line_height * (len / n) + (len % n ? line_height : 0) + 1};
    WrappedDraw d{ref->font, text, len, n, x, y, line_height, colour};
    return draw_clipped(box, draw_wrapped_once, &d) ? lines : 0;
}

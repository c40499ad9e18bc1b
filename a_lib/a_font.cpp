// Bitmap fonts: opening, the description file, and drawing glyphs through the font's two
// scratch layers (an 8-bit coverage layer and a colour layer whose alpha is the coverage).
#include "a_lib/a_font.h"

#include <bit>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "a_lib/a_file.h"
#include "a_lib/a_util.h"

namespace {

// ".f2." guards a whole string, ".f1." one glyph (the scratch layers are shared).
SpinLock g_string_lock;
SpinLock g_glyph_lock;

// Sanity bound for the cell size read from F.fts: the layers are cell x cell.
constexpr int kMaxCell = 1024;

void fold_upper(const char* in, char* out, int room) {
    int i = 0;
    for (; in[i] && i < room - 1; i++)
        out[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(in[i])));
    out[i] = 0;
}

// The colour layer is 32-bit for a 32-bit target and A24 for a 16-bit one, so that
// BlitAlpha picks bgra32_over_bgra32 or a24_over_555.
int layer_bits_for(const Surface* target) {
    return target->bits == 32 ? 32 : 24;
}

// Fills the colour layer from the coverage layer inside box (the glyph's inked box within
// the cell). Only the box is written and blitted, so what earlier glyphs left outside it
// never reaches the target, which ends exactly as a whole-cell blit of this glyph leaves it.
void fill_colour_layer(const Surface& coverage_layer, Surface& colour_layer, const Rect& box,
                       uint32_t colour, int alpha) {
    if (colour_layer.bits == 32) {
        // BGRA in memory is the colour in the low three bytes of a little-endian word and
        // the alpha in the top one.
        static_assert(std::endian::native == std::endian::little);
        const uint32_t rgb = colour & 0x00FFFFFFu;
        const uint32_t weight = static_cast<uint32_t>(alpha) + 1;
        const int n = box.right - box.left;
        for (int r = box.top; r < box.bottom; r++) {
            const uint8_t* cov = coverage_layer.rows[r] + box.left;
            uint8_t* out = colour_layer.rows[r] + box.left * 4;
            uint32_t row[kMaxCell];
            if (alpha == 255) {
                for (int c = 0; c < n; c++)
                    row[c] = cov[c] ? (rgb | uint32_t{cov[c]} << 24) : 0;
            } else {
                for (int c = 0; c < n; c++) {
                    const uint32_t w = (weight * cov[c]) >> 8;
                    row[c] = w ? (rgb | w << 24) : 0;
                }
            }
            std::memcpy(out, row, static_cast<size_t>(n) * 4);
        }
    } else {
        const uint8_t lo = static_cast<uint8_t>(colour), hi = static_cast<uint8_t>(colour >> 8);
        for (int r = box.top; r < box.bottom; r++) {
            const uint8_t* cov = coverage_layer.rows[r];
            uint8_t* out = colour_layer.rows[r] + box.left * 3;
            for (int c = box.left; c < box.right; c++, out += 3) {
                const int w = glyph_alpha(alpha, cov[c]);
                out[0] = w ? lo : 0;
                out[1] = w ? hi : 0;
                out[2] = static_cast<uint8_t>(w);
            }
        }
    }
}

// The glyph picture's box drawn at the cell's corner, cut to the cell.
Rect glyph_box(const Picture* glyph, int cell) {
    Rect b{glyph->x_offset, glyph->y_offset, glyph->x_offset + glyph->width,
           glyph->y_offset + glyph->height};
    if (b.left < 0) b.left = 0;
    if (b.top < 0) b.top = 0;
    if (b.right > cell) b.right = cell;
    if (b.bottom > cell) b.bottom = cell;
    return b;
}

// 1 when the cell at (x, y) can touch the surface's clip rectangle.
bool cell_visible(const Surface* s, int x, int y, int cell) {
    return x < s->clip_right && x + cell > s->clip_left && y < s->clip_bottom &&
           y + cell > s->clip_top;
}

} // namespace

void encode_font_description(int cell, int mode, uint8_t out[FONT_DESCRIPTION_BYTES]) {
    put_le32(out, static_cast<uint32_t>(cell));
    put_le32(out + 4, static_cast<uint32_t>(mode));
}

int decode_font_description(const uint8_t* bytes, int size, int* cell, int* mode) {
    if (!bytes || size < FONT_DESCRIPTION_BYTES) return 0;
    *cell = static_cast<int32_t>(get_le32(bytes));
    *mode = static_cast<int32_t>(get_le32(bytes + 4));
    return 1;
}

int font_char_bytes(int mode, const unsigned char* p) {
    const unsigned b = p[0];
    const uint32_t m = static_cast<uint32_t>(mode);
    bool lead;
    if (m <= 1 || m == 3) {
        lead = b >= 0x80;
    } else if (m == 2) {
        const unsigned hi = b >> 4;
        lead = hi == 0x8 || hi == 0x9 || hi == 0xE || hi == 0xF;
    } else {
        lead = false;
    }
    if (!lead) return 1;
    return p[1] ? 2 : 0;
}

int Font::Open(const char* base, int slot_count) {
    if (!base) return 0;
    char upper[256];
    fold_upper(base, upper, sizeof upper);
    if (open && std::strcmp(upper, name) == 0) return 1;
    if (picture_count(base) == 0) return 0;

    char path[sizeof upper + 8];
    std::snprintf(path, sizeof path, "%s.fts", upper);
    FileHandle file;
    if (!file.OpenRO(path)) return 0;
    Close();
    uint8_t bytes[FONT_DESCRIPTION_BYTES];
    const int got = file.Read(bytes, sizeof bytes);
    file.Close();
    int new_cell = 0, new_mode = 0;
    // A short or nonsensical description is a missing font, not a huge scratch layer.
    if (!decode_font_description(bytes, got, &new_cell, &new_mode) || new_cell <= 0 ||
        new_cell > kMaxCell)
        return 0;
    if (!cache.Open(base, slot_count, 0)) return 0;
    cell = new_cell;
    mode = new_mode;
    open = 1;
    std::memcpy(name, upper, sizeof name);
    return 1;
}

void Font::Close() {
    open = 0;
    cache.Close();
    coverage_layer_.Destroy();
    colour_layer_.Destroy();
}

int Font::LayersReady(const Surface* target) {
    if (coverage_layer_.pixels && coverage_layer_.width == cell && colour_layer_.pixels &&
        colour_layer_.width == cell && colour_layer_.bits == layer_bits_for(target))
        return 1;
    if (!coverage_layer_.Create(cell, cell, 8) ||
        !colour_layer_.Create(cell, cell, layer_bits_for(target))) {
        coverage_layer_.Destroy();
        colour_layer_.Destroy();
        return 0;
    }
    return 1;
}

int Font::DrawText(Surface* surface, int x, int y, const char* text, uint32_t colour, int alpha) {
    if (!surface || !text || (surface->bits != 16 && surface->bits != 32)) return x;
    g_string_lock.acquire(".f2.");
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        if (*p == '\r' || *p == '\n') {
            p++;
            if (*p == '\r' || *p == '\n') p++;
            continue;
        }
        const int n = font_char_bytes(mode, p);
        if (n == 0) break; // a lead byte cut off by the end of the text
        const int code = n == 2 ? p[0] * 256 + p[1] : p[0];
        // A cell wholly outside the clip would blit nothing (text is redrawn once per
        // dirty rectangle, so most cells usually are).
        if (open && cell_visible(surface, x, y, cell))
            DrawGlyph(surface, x, y, code, colour, alpha);
        x += (cell * n + 1) / 2;
        p += n;
    }
    g_string_lock.release();
    return x;
}

int Font::DrawGlyph(Surface* surface, int x, int y, int code, uint32_t colour, int alpha) {
    if (colour == 0xFFFFFFFFu || !open || code < 0 || code >= cache.count || !surface ||
        (surface->bits != 16 && surface->bits != 32))
        return 0;
    g_glyph_lock.acquire(".f1.");
    if (!LayersReady(surface)) {
        g_glyph_lock.release();
        return 0;
    }
    const Picture* glyph = cache.Fetch(code);
    // A code whose index entry is -1 loads no data: nothing to blend.
    if (glyph && glyph->data) {
        const Rect box = glyph_box(glyph, cell);
        if (box.left < box.right && box.top < box.bottom) {
            coverage_layer_.SetClip(&box);
            for (int r = box.top; r < box.bottom; r++)
                std::memset(coverage_layer_.rows[r] + box.left, 0,
                            static_cast<size_t>(box.right - box.left));
            glyph->Draw(&coverage_layer_, 0, 0);
            fill_colour_layer(coverage_layer_, colour_layer_, box, colour,
                              alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha));
            surface->BlitAlpha(x + box.left, y + box.top, &colour_layer_, box.left, box.top,
                               box.right - box.left, box.bottom - box.top);
        }
    }
    g_glyph_lock.release();
    return 1;
}

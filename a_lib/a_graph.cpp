// Surfaces: set-up, primitives, and the clipping of the blit and stretch operations. The
// per-pixel work is in the kernels (a_graph_kernels.cpp).
#include "a_lib/a_graph.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "a_lib/a_util.h"

namespace {

// One slot for the whole program: make_rect hands out its address, so the contents last just until
// the next make_rect call.
Rect g_shared_rect;

// These depths are whole bytes per pixel, which lets the rest of the code use bits / 8 as the
// pixel size without a remainder.
bool valid_depth(int bits) {
    return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Both surfaces hold pixels of whole bytes: the precondition of every blit.
bool blittable(const Surface* dst, const Surface* src) {
    // The test for more than 0 is needed as well because 0 % 8 is 0, and a destroyed surface has
    // bits 0.
    return dst->pixels && src && src->pixels && dst->bits % 8 == 0 && src->bits % 8 == 0 &&
           dst->bits > 0 && src->bits > 0;
}

// Trims the rectangle in two passes, then runs the kernel once per remaining row. Whatever is cut
// from one side's left or top is added to the other side's start, so pixels stay paired. With sx
// -3, dx 10, w 20 and clip_left 15, the first pass gives sx 0, dx 13, w 17 and the second gives sx
// 2, dx 15, w 15.
void blit_with(Surface* dst, int dx, int dy, const Surface* src, int sx, int sy, int w, int h,
               KernelId id, const KernelArgs& args) {
    KernelFn fn = kernel_fn(id);
    // A combination of operation and depths that has no kernel draws nothing.
    if (!fn) return;
    if (sx < 0) {
        dx -= sx;
        w += sx;
        sx = 0;
    }
    if (sy < 0) {
        dy -= sy;
        h += sy;
        sy = 0;
    }
    if (dx < dst->clip_left) {
        int cut = dst->clip_left - dx;
        sx += cut;
        w -= cut;
        dx = dst->clip_left;
    }
    if (dy < dst->clip_top) {
        int cut = dst->clip_top - dy;
        sy += cut;
        h -= cut;
        dy = dst->clip_top;
    }
    // The cuts above can leave w or h at zero or below, and can push the start past the far edge
    // of either surface. Leaving here guarantees that the differences taken below are at least 1.
    if (w <= 0 || h <= 0 || sx >= src->width || sy >= src->height || dx >= dst->clip_right ||
        dy >= dst->clip_bottom)
        return;
    h = std::min({h, src->height - sy, dst->clip_bottom - dy});
    w = std::min(w, src->width - sx);
    const int count = std::min(w, dst->clip_right - dx);
    if (count <= 0) return;
    const int db = dst->bits / 8, sb = src->bits / 8;
    for (int r = 0; r < h; ++r)
        fn(dst->rows[dy + r] + dx * db, src->rows[sy + r] + sx * sb, count, args);
}

// Walks the destination rectangle while stepping through the source by the tables of
// stretch_steps. Unlike blit_with it moves neither origin when something is clipped: hidden
// columns and rows are still stepped over, so the visible part keeps the scale and phase of the
// full stretch.
void stretch_with(Surface* dst, int dx, int dy, int dw, int dh, const Surface* src, int sx, int sy,
                  int sw, int sh, KernelId id, const KernelArgs& args) {
    KernelFn fn = kernel_fn(id);
    if (!fn || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    // The step tables have a fixed room; a larger stretch is cut to it.
    dw = std::min(dw, STRETCH_MAX_COLUMNS);
    // Both cuts come before the steps are computed, so an oversized stretch squeezes the entire
    // source length into the reduced size instead of losing its far end.
    dh = std::min(dh, STRETCH_MAX_ROWS);
    int32_t col_step[STRETCH_MAX_COLUMNS];
    int32_t row_step[STRETCH_MAX_ROWS];
    stretch_steps(sw, dw, col_step);
    stretch_steps(sh, dh, row_step);
    const int db = dst->bits / 8, sb = src->bits / 8;

    // The destination columns that are drawn: inside the clip (the walk also stops at the
    // surface's right edge, which the clip never passes) and reading a source column that
    // exists. The source rectangle is not clipped by the stretch rule, so columns and rows
    // that fall outside the source surface are skipped instead of being read. Source
    // columns only grow along the row, so the drawn columns are one stretch [j0, j1).
    int32_t src_col[STRETCH_MAX_COLUMNS];
    int j0 = -1, j1 = -1;
    // Kept in 64 bits so that a large sx plus the steps cannot wrap and pass for a valid column.
    // The narrowed copy in src_col is read back just for drawn columns, where the value is known
    // to fit.
    int64_t col = sx;
    for (int j = 0; j < dw; ++j) {
        src_col[j] = (int32_t)col;
        const int64_t c = (int64_t)dx + j;
        const bool drawn =
            c >= dst->clip_left && c < dst->clip_right && col >= 0 && col < src->width;
        if (drawn && j0 < 0) j0 = j;
        if (drawn) j1 = j + 1;
        col += col_step[j];
    }
    if (j0 < 0) return;
    const int n = j1 - j0;
    // Each destination pixel depends only on its own source pixel, so a row is gathered
    // from the source columns first and handed to the kernel as one run.
    uint8_t gathered[STRETCH_MAX_COLUMNS * 4];
    int src_row = sy;
    int r = dy;
    for (int j = 0; j < dh; ++j, ++r) {
        if (r >= dst->clip_top && r < dst->clip_bottom && src_row >= 0 && src_row < src->height) {
            const uint8_t* srow = src->rows[src_row];
            // A plain copy gathers straight into the destination row.
            uint8_t* g = id == K_COPY ? dst->rows[r] + (dx + j0) * db : gathered;
            // g moves along while gathering, so the start of the run is kept here. Comparing it
            // with gathered afterwards tells whether the kernel still has to run or the pixels are
            // already in the destination.
            uint8_t* const run = g;
            if (sb == 4) {
                for (int i = j0; i < j1; ++i, g += 4)
                    std::memcpy(g, srow + src_col[i] * 4, 4);
            } else {
                for (int i = j0; i < j1; ++i)
                    for (int k = 0; k < sb; ++k)
                        *g++ = srow[src_col[i] * sb + k];
            }
            if (run == gathered) fn(dst->rows[r] + (dx + j0) * db, gathered, n, args);
        }
        // Done for skipped rows too; otherwise rows above the clip would shift the picture down
        // instead of being hidden.
        src_row += row_step[j];
        if (r + 1 >= dst->clip_bottom) break;
    }
}

} // namespace

// The caller must use or copy the result before calling again: two results held together are the
// same pointer and both show the later rectangle. Passing it straight to SetClip works, since
// SetClip copies the fields.
Rect* make_rect(int left, int top, int right, int bottom) {
    g_shared_rect = Rect{left, top, right, bottom};
    return &g_shared_rect;
}

// Bytes per row rounded up to a multiple of 4: 5 pixels at 24 bits take 15 bytes and get a pitch
// of 16. Surface::Make repeats this formula in 64 bits, and the two must stay in agreement.
int surface_pitch(int w, int bits_per_pixel) {
    return (w * bits_per_pixel / 8 + 3) & ~3;
}

// Writes increments, not positions: the caller reads at its current position, then adds step[j].
// Stretching 2 pixels to 4 gives steps 0, 0, 1, 0, so the source pixels read are 0, 0, 0, 1.
void stretch_steps(int src_len, int dst_len, int32_t* step) {
    // p(0) = 0, p(j + 1) = floor(j * src / dst): destination 0 and 1 both read source 0,
    // so the mapping runs one destination pixel behind j * src / dst.
    int64_t prev = 0;
    for (int j = 0; j < dst_len; ++j) {
        int64_t next = (int64_t)j * src_len / dst_len;
        step[j] = (int32_t)(next - prev);
        prev = next;
    }
}

// Pixels passed in stay the caller's: Destroy does not free them, so they must outlive the
// surface. They must hold the row pitch times h bytes, with rows padded to multiples of 4 bytes.
// With null the surface allocates its own block.
int Surface::Create(int w, int h, int bits_per_pixel, void* external_pixels) {
    return Make(w, h, bits_per_pixel, external_pixels, false);
}

int Surface::CreateZeroed(int w, int h, int bits_per_pixel) {
    return Make(w, h, bits_per_pixel, nullptr, true);
}

// Drops the old contents first, so after a failure the surface is empty rather than still holding
// its previous picture. The fields are filled in once both allocations have succeeded.
int Surface::Make(int w, int h, int bits_per_pixel, void* external_pixels, bool zeroed) {
    Destroy();
    if (w <= 0 || h <= 0 || !valid_depth(bits_per_pixel)) return 0;
    const int64_t p = ((int64_t)w * bits_per_pixel / 8 + 3) & ~(int64_t)3;
    // p and this product are 64-bit, so huge sizes are refused before they can wrap; the limit of
    // 1 GiB also makes the casts of p * h to int below exact.
    if (p * h > (1 << 30)) return 0;
    uint8_t** table = (uint8_t**)A_ALLOC((int)(sizeof(uint8_t*) * (size_t)h));
    if (!table) return 0;
    uint8_t* block = (uint8_t*)external_pixels;
    if (!block) {
        block = (uint8_t*)(zeroed ? A_ALLOC_ZEROED((int)(p * h)) : A_ALLOC((int)(p * h)));
        if (!block) {
            A_FREE(table);
            return 0;
        }
        owns_pixels = 1;
    }
    width = w;
    height = h;
    bits = bits_per_pixel;
    pitch = (int)p;
    pixels = block;
    rows = table;
    for (int y = 0; y < h; ++y)
        rows[y] = pixels + (size_t)y * (size_t)pitch;
    // -1 means no key. Destroy leaves the key alone, so this is where a reused surface loses its
    // old one.
    color_key = -1;
    // Must follow the width and height assignments, because a null rectangle copies them into the
    // clip.
    SetClip(nullptr);
    return 1;
}

// Frees the row table in any case but the pixels just when this surface allocated them. The zeroed
// fields make later drawing calls return early, and a repeated Destroy finds nothing left to free.
void Surface::Destroy() {
    if (owns_pixels && pixels) A_FREE(pixels);
    if (rows) A_FREE(rows);
    pixels = nullptr;
    rows = nullptr;
    owns_pixels = 0;
    width = height = pitch = bits = 0;
    clip_left = clip_top = clip_right = clip_bottom = 0;
}

// Works on the whole block, row padding included, and ignores the clip.
void Surface::Clear() {
    if (pixels) std::memset(pixels, 0, (size_t)pitch * (size_t)height);
}

// The stored clip never reaches outside the surface, and the drawing code relies on that when it
// indexes rows. A rectangle that is inverted or wholly outside is stored as an empty range, and
// nothing is drawn through it.
void Surface::SetClip(const Rect* rect) {
    if (!rect) {
        clip_left = 0;
        clip_top = 0;
        clip_right = width;
        clip_bottom = height;
        return;
    }
    clip_left = std::max(rect->left, 0);
    clip_top = std::max(rect->top, 0);
    clip_right = std::min(rect->right, width);
    clip_bottom = std::min(rect->bottom, height);
}

// Swaps the pixel bytes and leaves the row table as it is, so rows[y] still lies at y * pitch. The
// middle row of an odd height stays in place: height 5 swaps rows 0 with 4 and 1 with 3. If the
// spare row cannot be allocated, the picture is left unflipped.
void Surface::FlipVertical() {
    if (!pixels || height < 2) return;
    uint8_t* row = (uint8_t*)A_ALLOC(pitch);
    if (!row) return;
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rows[y];
        uint8_t* b = rows[height - 1 - y];
        std::memcpy(row, a, pitch);
        std::memcpy(a, b, pitch);
        std::memcpy(b, row, pitch);
    }
    A_FREE(row);
}

void Surface::FillRect(int x, int y, int w, int h, uint32_t colour) {
    if (!pixels) return;
    // The edges are computed in 64 bits so that x + w cannot overflow. A zero or negative width or
    // height ends with x0 >= x1 or y0 >= y1 and draws nothing.
    const int64_t x0 = std::max<int64_t>(x, clip_left);
    const int64_t x1 = std::min<int64_t>((int64_t)x + w, clip_right);
    const int64_t y0 = std::max<int64_t>(y, clip_top);
    const int64_t y1 = std::min<int64_t>((int64_t)y + h, clip_bottom);
    if (x0 >= x1 || y0 >= y1) return;
    KernelArgs args;
    args.dst_bytes = bits / 8;
    args.fill = colour;
    const int n = (int)(x1 - x0);
    // One row by the pixel, the others copied from it.
    uint8_t* first = rows[y0] + x0 * args.dst_bytes;
    if (bits == 32) {
        for (int i = 0; i < n; ++i)
            std::memcpy(first + 4 * i, &colour, 4);
    } else {
        kernel_fn(K_SHAPE_FILL)(first, nullptr, n, args);
    }
    for (int64_t r = y0 + 1; r < y1; ++r)
        std::memcpy(rows[r] + x0 * args.dst_bytes, first, (size_t)n * args.dst_bytes);
}

// Integer error-term line that includes both end points. The ends are swapped so that the longer
// axis runs upwards, which makes a line cover the same pixels whichever end is given first.
void Surface::DrawLine(int x0, int y0, int x1, int y1, uint32_t colour) {
    if (!pixels) return;
    const int b = bits / 8;
    // Clipping is done per pixel instead of by shortening the line, so the visible part follows
    // exactly the path of the unclipped line.
    auto plot = [&](int x, int y) {
        if (x < clip_left || x >= clip_right || y < clip_top || y >= clip_bottom) return;
        if ((int64_t)x + (int64_t)y * pitch >= (int64_t)pitch * height) return;
        uint8_t* d = rows[y] + x * b;
        // The low byte of the colour goes first, and a depth below 32 bits drops the high bytes.
        for (int k = 0; k < b; ++k)
            d[k] = (uint8_t)(colour >> (8 * k));
    };
    const int adx = std::abs(x1 - x0), ady = std::abs(y1 - y0);
    if (adx < ady) {
        if (y0 > y1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        const int sx = x1 > x0 ? 1 : (x1 < x0 ? -1 : 0);
        // For a line from (0, 0) to (2, 5) err starts at 4 - 5 = -1, and the rows 0 to 5 get x =
        // 0, 0, 1, 1, 2, 2. An err of exactly 0 does not step sideways.
        int err = 2 * adx - ady;
        int x = x0;
        for (int y = y0; y <= y1; ++y) {
            plot(x, y);
            if (err > 0) {
                err -= 2 * ady;
                x += sx;
            }
            err += 2 * adx;
        }
    } else {
        // The same walk with the axes exchanged. Exact diagonals and single points come here too,
        // since adx equals ady for them.
        if (x0 > x1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        const int sy = y1 > y0 ? 1 : (y1 < y0 ? -1 : 0);
        int err = 2 * ady - adx;
        int y = y0;
        for (int x = x0; x <= x1; ++x) {
            plot(x, y);
            if (err > 0) {
                err -= 2 * adx;
                y += sy;
            }
            err += 2 * ady;
        }
    }
}

void Surface::Blit(int dx, int dy, const Surface* src, int sx, int sy, int w, int h) {
    if (!blittable(this, src)) return;
    // The key belongs to the source surface; the destination's own key plays no part.
    const int keyed = src->color_key != -1;
    KernelArgs args;
    args.src_bytes = src->bits / 8;
    args.dst_bytes = bits / 8;
    args.key = (uint32_t)src->color_key;
    blit_with(this, dx, dy, src, sx, sy, w, h, select_blit_kernel(OP_BLIT, keyed, src->bits, bits),
              args);
}

// The source's colour key is ignored here: the kernel is chosen as unkeyed and args.key is not
// set. Font::DrawGlyph draws its colour layer through this call.
void Surface::BlitAlpha(int dx, int dy, const Surface* src, int sx, int sy, int w, int h) {
    if (!blittable(this, src)) return;
    KernelArgs args;
    args.src_bytes = src->bits / 8;
    args.dst_bytes = bits / 8;
    blit_with(this, dx, dy, src, sx, sy, w, h,
              select_blit_kernel(OP_BLIT_ALPHA, 0, src->bits, bits), args);
}

void Surface::BlitMasked(int dx, int dy, const Surface* src, int sx, int sy, int w, int h) {
    if (!blittable(this, src)) return;
    KernelArgs args;
    args.src_bytes = src->bits / 8;
    args.dst_bytes = bits / 8;
    blit_with(this, dx, dy, src, sx, sy, w, h,
              select_blit_kernel(OP_BLIT_MASKED, 0, src->bits, bits), args);
}

void Surface::BlitOpacity(int dx, int dy, const Surface* src, int sx, int sy, int w, int h,
                          int opacity) {
    if (!blittable(this, src)) return;
    const int keyed = src->color_key != -1;
    KernelArgs args;
    args.src_bytes = src->bits / 8;
    args.dst_bytes = bits / 8;
    args.key = (uint32_t)src->color_key;
    // The factor runs from 1 to 256, the same plus-one scale as in glyph_alpha: opacity 255 gives
    // 256, and 0 or less gives 1.
    args.factor = std::clamp(opacity, 0, 255) + 1;
    blit_with(this, dx, dy, src, sx, sy, w, h,
              select_blit_kernel(OP_BLIT_OPACITY, keyed, src->bits, bits), args);
}

// A source rectangle that reaches outside src leaves the matching destination pixels untouched; it
// is not shrunk to fit.
void Surface::StretchBlit(int dx, int dy, int dw, int dh, const Surface* src, int sx, int sy,
                          int sw, int sh) {
    if (!blittable(this, src)) return;
    const int keyed = src->color_key != -1;
    KernelArgs args;
    args.src_bytes = src->bits / 8;
    args.dst_bytes = bits / 8;
    args.key = (uint32_t)src->color_key;
    stretch_with(this, dx, dy, dw, dh, src, sx, sy, sw, sh,
                 select_blit_kernel(OP_STRETCH, keyed, src->bits, bits), args);
}

// Uses the same kernel choice as BlitAlpha. That works because stretch_with gathers the scaled
// pixels into a plain run, so the kernel does not need to know about the scaling.
void Surface::StretchBlitAlpha(int dx, int dy, int dw, int dh, const Surface* src, int sx, int sy,
                               int sw, int sh) {
    if (!blittable(this, src)) return;
    KernelArgs args;
    args.src_bytes = src->bits / 8;
    args.dst_bytes = bits / 8;
    stretch_with(this, dx, dy, dw, dh, src, sx, sy, sw, sh,
                 select_blit_kernel(OP_BLIT_ALPHA, 0, src->bits, bits), args);
}

void Surface::StretchBlitMasked(int dx, int dy, int dw, int dh, const Surface* src, int sx, int sy,
                                int sw, int sh) {
    if (!blittable(this, src)) return;
    KernelArgs args;
    args.src_bytes = src->bits / 8;
    args.dst_bytes = bits / 8;
    stretch_with(this, dx, dy, dw, dh, src, sx, sy, sw, sh,
                 select_blit_kernel(OP_BLIT_MASKED, 0, src->bits, bits), args);
}

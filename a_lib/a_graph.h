// Surfaces, rectangles, blits, stretches, primitives and the blend kernels.
//
// Every picture the game shows is composed on Surface objects: rectangles of 8, 16, 24 or
// 32-bit pixels with a clip rectangle and an optional colour key. Pixel layouts in memory:
//   32-bit  blue, green, red, alpha
//   24-bit  blue, green, red (opaque pictures and plain blits)
//   A24     a little-endian RGB555 word followed by an alpha byte (how alpha operations
//           read a 24-bit source)
//   16-bit  RGB555: bits 0-4 blue, 5-9 green, 10-14 red, bit 15 unused
//   8-bit   one channel (glyph coverage)
// Colour arguments are the integer whose low bytes are the pixel's bytes (0xAARRGGBB for
// 32 bits, RGB555 for 16 bits).
//
// Blits clip once per row and then hand plain runs of pixels to a kernel chosen from the
// kernel table by operation, key and the two pixel depths; a pair the table does not list
// draws nothing.
#pragma once

#include <cstdint>

struct Rect {
    int32_t left, top, right, bottom; // right and bottom exclusive
};

// Fills one shared static Rect and returns it; use it at once (typically for SetClip).
Rect* make_rect(int left, int top, int right, int bottom);

// ---------------------------------------------------------------------------------------
// Kernels

enum KernelId {
    K_NONE = 0,
    K_COPY,
    K_COPY_KEYED,
    K_BGR24_TO_555,
    K_BGR24_TO_555_KEYED,
    K_BGRA32_TO_555,
    K_BGRA32_TO_555_KEYED,
    K_A24_OVER_555,
    K_BGRA32_OVER_555,
    K_BGRA32_OVER_BGRA32,
    K_COPY_IF_ALPHA_24,
    K_COPY_IF_ALPHA_32,
    K_OPACITY_555,
    K_OPACITY_555_KEYED,
    K_OPACITY_BGRA32,
    K_TINT_555,
    K_TINT_A24_OVER_555,
    K_TINT_BGRA32_OVER_555,
    K_TINT_BGRA32_OVER_BGRA32,
    K_OPACITY_A24_OVER_555,
    K_SHAPE_FILL,
    K_A24_TO_BGRA32,
    K_COUNT
};

// What a kernel reads besides its two addresses and the count: the byte widths of the
// source and destination pixels, the colour key, the factor (1-256 for the opacity
// kernels, 0-255 for opacity_a24_over_555), the tint colour and the fill colour.
struct KernelArgs {
    int32_t src_bytes = 0;
    int32_t dst_bytes = 0;
    uint32_t key = 0;
    int32_t factor = 0;
    uint32_t tint = 0;
    uint32_t fill = 0;
};

// One kernel: count pixels from src to dst (src is unused by shape_fill).
using KernelFn = void (*)(uint8_t* dst, const uint8_t* src, int count, const KernelArgs& args);

KernelFn kernel_fn(KernelId id);
// The portable one-pixel-at-a-time form of a kernel (the SIMD forms must equal it).
KernelFn reference_kernel_fn(KernelId id);
// One form of a kernel, for tests and benchmarks: null when the kernel has no such form or
// the processor cannot run it.
enum KernelForm { KERNEL_PORTABLE = 0, KERNEL_SSE2 = 1, KERNEL_AVX2 = 2 };
KernelFn kernel_form(KernelId id, int form);
const char* kernel_name(KernelId id);

// The blit operations of the kernel table.
enum BlitOp { OP_BLIT, OP_BLIT_ALPHA, OP_BLIT_MASKED, OP_BLIT_OPACITY, OP_STRETCH };

// The kernel for an operation, whether the source has a colour key, and the two depths;
// K_NONE when the table has no such row.
KernelId select_blit_kernel(BlitOp op, int keyed, int src_bits, int dst_bits);

// ---------------------------------------------------------------------------------------
// Surface

class Surface {
  public:
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0; // bytes per row, a multiple of 4
    int32_t bits = 0;
    int32_t color_key = 0; // -1 = no key (Create sets -1)
    int32_t clip_left = 0, clip_top = 0, clip_right = 0, clip_bottom = 0;
    uint8_t* pixels = nullptr; // row 0
    uint8_t** rows = nullptr;  // height row addresses
    int32_t owns_pixels = 0;   // 1 when the pixel block came from a_alloc here

    Surface() = default;
    ~Surface() { Destroy(); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Destroys what the surface held, then sets it up at the given size. With pixels the
    // surface is laid over that block (not owned; it must hold pitch x height bytes, e.g.
    // the back buffer), otherwise pitch x height bytes are allocated. 1, or 0 for a bad
    // size or depth or a failed allocation (the surface is then empty).
    int Create(int w, int h, int bits_per_pixel, void* external_pixels = nullptr);
    // The same with an owned block of zero bytes (transparent black): a large surface takes
    // memory only as it is drawn on.
    int CreateZeroed(int w, int h, int bits_per_pixel);
    void Destroy();
    void Clear();
    void SetClip(const Rect* rect); // null = the whole surface
    void SetColorKey(int32_t key) { color_key = key; }
    void FlipVertical();

    void FillRect(int x, int y, int w, int h, uint32_t colour);
    void DrawLine(int x0, int y0, int x1, int y1, uint32_t colour);

    void Blit(int dx, int dy, const Surface* src, int sx, int sy, int w, int h);
    void BlitAlpha(int dx, int dy, const Surface* src, int sx, int sy, int w, int h);
    void BlitMasked(int dx, int dy, const Surface* src, int sx, int sy, int w, int h);
    void BlitOpacity(int dx, int dy, const Surface* src, int sx, int sy, int w, int h, int opacity);
    void StretchBlit(int dx, int dy, int dw, int dh, const Surface* src, int sx, int sy, int sw,
                     int sh);
    void StretchBlitAlpha(int dx, int dy, int dw, int dh, const Surface* src, int sx, int sy,
                          int sw, int sh);
    void StretchBlitMasked(int dx, int dy, int dw, int dh, const Surface* src, int sx, int sy,
                           int sw, int sh);

    // The clip rectangle as a Rect (for saving and restoring it).
    Rect Clip() const { return Rect{clip_left, clip_top, clip_right, clip_bottom}; }
    int BytesPerPixel() const { return bits / 8; }
    // Address of pixel (x, y); the caller keeps inside the surface.
    uint8_t* PixelAt(int x, int y) const { return rows[y] + x * (bits / 8); }

  private:
    int Make(int w, int h, int bits_per_pixel, void* external_pixels, bool zeroed);
};

// Pitch of a row of w pixels of the given depth: (w x bits / 8 + 3) rounded down to 4.
int surface_pitch(int w, int bits_per_pixel);

// The step table of a stretch: step[j] is how far the source advances after destination
// column (or row) j, for j = 0 .. dst_len - 1. dst_len is at most STRETCH_MAX_COLUMNS.
constexpr int STRETCH_MAX_COLUMNS = 2044;
constexpr int STRETCH_MAX_ROWS = 2047;
void stretch_steps(int src_len, int dst_len, int32_t* step);

// Blend kernels, blits, the stretch and the picture walk over full 800 x 600 pictures, in
// Mpixels/s, next to the same compositing through pixman on the same buffers.
//
// Two alpha patterns: "sprite" is what the game mostly draws (a character picture: wide
// transparent and opaque areas, anti-aliased edges, a translucent shadow band), "mixed"
// gives every pixel an alpha strictly between 0 and 255, so that no block can be skipped
// or copied whole (the worst case for both sides).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "a_lib/a_graph.h"
#include "a_lib/a_pic.h"

#ifdef ORVINEL_HAVE_PIXMAN
#include <pixman.h>
#endif

namespace {

constexpr int W = 800, H = 600;

uint8_t sprite_alpha(int x, int y) {
    // An ellipse with a 4-pixel soft edge, and a translucent band below it.
    const double dx = (x - 400) / 260.0, dy = (y - 280) / 250.0;
    const double r = dx * dx + dy * dy;
    if (r < 0.97) return 255;
    if (r < 1.0) return (uint8_t)(255 * (1.0 - r) / 0.03);
    if (y > 540 && x > 150 && x < 650) return 128;
    return 0;
}

uint8_t mixed_alpha(int x, int y) {
    return (uint8_t)(1 + (x * 7 + y * 13) % 254);
}

// Fills a 32-bit surface with colours and the chosen alpha pattern.
void fill_pattern(Surface* s, int pattern) {
    for (int y = 0; y < s->height; ++y)
        for (int x = 0; x < s->width; ++x) {
            uint8_t* p = s->rows[y] + 4 * x;
            p[0] = (uint8_t)(x * 3);
            p[1] = (uint8_t)(y * 5);
            p[2] = (uint8_t)(x + y);
            p[3] = pattern == 0 ? sprite_alpha(x, y) : mixed_alpha(x, y);
        }
}

void fill_background(Surface* s) {
    for (int y = 0; y < s->height; ++y)
        for (int x = 0; x < s->width; ++x) {
            uint8_t* p = s->rows[y] + 4 * x;
            p[0] = (uint8_t)(y);
            p[1] = (uint8_t)(x ^ y);
            p[2] = (uint8_t)(x);
            p[3] = 255;
        }
}

struct Buffers {
    Surface src, dst;
    explicit Buffers(int pattern) {
        src.Create(W, H, 32);
        dst.Create(W, H, 32);
        fill_pattern(&src, pattern);
        fill_background(&dst);
    }
};

void set_rate(benchmark::State& state, int64_t pixels) {
    state.SetItemsProcessed(state.iterations() * pixels);
    state.counters["Mpixels"] =
        benchmark::Counter((double)pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

const char* pattern_name(int pattern) {
    return pattern == 0 ? "sprite" : "mixed";
}

void BM_bgra32_over_bgra32(benchmark::State& state) {
    Buffers b((int)state.range(0));
    state.SetLabel(pattern_name((int)state.range(0)));
    for (auto _ : state) {
        b.dst.BlitAlpha(0, 0, &b.src, 0, 0, W, H);
        benchmark::ClobberMemory();
    }
    set_rate(state, (int64_t)W * H);
}
BENCHMARK(BM_bgra32_over_bgra32)->Arg(0)->Arg(1);

void BM_opacity_bgra32(benchmark::State& state) {
    Buffers b((int)state.range(0));
    state.SetLabel(pattern_name((int)state.range(0)));
    for (auto _ : state) {
        b.dst.BlitOpacity(0, 0, &b.src, 0, 0, W, H, 128);
        benchmark::ClobberMemory();
    }
    set_rate(state, (int64_t)W * H);
}
BENCHMARK(BM_opacity_bgra32)->Arg(0)->Arg(1);

// The tinted over-blend of night backgrounds, each form the processor runs (0 portable, 1
// SSE2, 2 AVX2), row by row over the same buffers as the other kernels.
void BM_tint_bgra32_over_bgra32(benchmark::State& state) {
    const int form = (int)state.range(1);
    const KernelFn fn = kernel_form(K_TINT_BGRA32_OVER_BGRA32, form);
    if (!fn) {
        state.SkipWithError("form not available");
        return;
    }
    Buffers b((int)state.range(0));
    state.SetLabel(std::string(pattern_name((int)state.range(0))) +
                   (form == 0 ? " portable" : form == 1 ? " sse2" : " avx2"));
    KernelArgs args;
    args.src_bytes = args.dst_bytes = 4;
    args.tint = 0x00707090;  // a night tint
    for (auto _ : state) {
        for (int y = 0; y < H; ++y)
            fn(b.dst.rows[y], b.src.rows[y], W, args);
        benchmark::ClobberMemory();
    }
    set_rate(state, (int64_t)W * H);
}
BENCHMARK(BM_tint_bgra32_over_bgra32)->ArgsProduct({{0, 1}, {0, 1, 2}});

void BM_copy(benchmark::State& state) {
    Buffers b(0);
    for (auto _ : state) {
        b.dst.Blit(0, 0, &b.src, 0, 0, W, H);
        benchmark::ClobberMemory();
    }
    set_rate(state, (int64_t)W * H);
}
BENCHMARK(BM_copy);

void BM_StretchBlit(benchmark::State& state) {
    Buffers b(0);
    Surface thumb;
    thumb.Create(200, 150, 32);
    for (auto _ : state) {
        thumb.StretchBlit(0, 0, 200, 150, &b.src, 0, 0, W, H);
        benchmark::ClobberMemory();
    }
    set_rate(state, 200 * 150);
}
BENCHMARK(BM_StretchBlit);

// An 800 x 600 alpha picture (runs only where alpha is not 0) drawn with Picture::Draw.
void BM_picture_draw(benchmark::State& state) {
    Buffers b((int)state.range(0));
    state.SetLabel(pattern_name((int)state.range(0)));
    std::vector<uint8_t> pixels;
    for (int y = 0; y < H; ++y)
        pixels.insert(pixels.end(), b.src.rows[y], b.src.rows[y] + W * 4);
    PictureImage im;
    im.width = W;
    im.height = H;
    im.bits = 32;
    im.type = PIC_ALPHA;
    im.pixels = pixels.data();
    std::vector<uint8_t> runs;
    int run_count = 0;
    std::string error;
    if (!encode_picture_runs(im, &runs, &run_count, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Picture p;
    p.width = W;
    p.height = H;
    p.bits = 32;
    p.type = PIC_ALPHA;
    p.run_count = (int16_t)run_count;
    p.unpacked_size = (int32_t)runs.size();
    p.data = runs.data();
    for (auto _ : state) {
        p.Draw(&b.dst, 0, 0);
        benchmark::ClobberMemory();
    }
    p.data = nullptr;
    set_rate(state, (int64_t)W * H);
}
BENCHMARK(BM_picture_draw)->Arg(0)->Arg(1);

#ifdef ORVINEL_HAVE_PIXMAN
// pixman over the very same pixel blocks (a8r8g8b8 is BGRA in memory on little-endian).
pixman_image_t* wrap(const Surface& s) {
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, s.width, s.height, (uint32_t*)s.pixels,
                                    s.pitch);
}

void BM_pixman_over(benchmark::State& state) {
    Buffers b((int)state.range(0));
    state.SetLabel(pattern_name((int)state.range(0)));
    pixman_image_t* src = wrap(b.src);
    pixman_image_t* dst = wrap(b.dst);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, W, H);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
    set_rate(state, (int64_t)W * H);
}
BENCHMARK(BM_pixman_over)->Arg(0)->Arg(1);

// OVER through a solid mask of the colour given, as component alpha or not.
void pixman_over_solid(benchmark::State& state, pixman_color_t colour, bool component_alpha) {
    Buffers b((int)state.range(0));
    state.SetLabel(pattern_name((int)state.range(0)));
    pixman_image_t* src = wrap(b.src);
    pixman_image_t* dst = wrap(b.dst);
    pixman_image_t* mask = pixman_image_create_solid_fill(&colour);
    if (component_alpha) pixman_image_set_component_alpha(mask, 1);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, 0, 0, W, H);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(mask);
    pixman_image_unref(src);
    pixman_image_unref(dst);
    set_rate(state, (int64_t)W * H);
}

// Constant opacity: OVER through a solid mask of alpha 128.
void BM_pixman_over_opacity(benchmark::State& state) {
    pixman_over_solid(state, {0, 0, 0, 0x8080}, false);
}
BENCHMARK(BM_pixman_over_opacity)->Arg(0)->Arg(1);

// The nearest pixman operation to the tint: OVER through a solid component-alpha mask of the
// tint's colour (pixman also scales the alpha by the mask; the work per pixel is alike).
void BM_pixman_over_tint(benchmark::State& state) {
    pixman_over_solid(state, {0x9090, 0x7070, 0x7070, 0xFFFF}, true);
}
BENCHMARK(BM_pixman_over_tint)->Arg(0)->Arg(1);

void BM_pixman_copy(benchmark::State& state) {
    Buffers b(0);
    pixman_image_t* src = wrap(b.src);
    pixman_image_t* dst = wrap(b.dst);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, W, H);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
    set_rate(state, (int64_t)W * H);
}
BENCHMARK(BM_pixman_copy);

void BM_pixman_stretch(benchmark::State& state) {
    Buffers b(0);
    Surface thumb;
    thumb.Create(200, 150, 32);
    pixman_image_t* src = wrap(b.src);
    pixman_image_t* dst = wrap(thumb);
    pixman_transform_t t;
    pixman_transform_init_scale(&t, pixman_int_to_fixed(4), pixman_int_to_fixed(4));
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, 200, 150);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
    set_rate(state, 200 * 150);
}
BENCHMARK(BM_pixman_stretch);
#endif

} // namespace

// Kernel arithmetic: hand-worked cases for every kernel, the SIMD forms held to the
// portable ones, and one seeded randomised sum over all operations, depths, sizes and clips.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "a_lib/a_graph.h"
#include "a_lib/a_pic.h"

namespace {

// One kernel call on a single pixel value: src and dst hold the pixel in their low bytes, and
// src_bytes 0 marks a kernel without a source. As an example of expected, source 0x01000000 over
// 0x00FFFFFF has f = 2, so each colour becomes (255*256 - 255*2) >> 8 = 253, or FD.
struct KernelCase {
    KernelId kernel;
    int src_bytes, dst_bytes;
    uint32_t src, dst;
    int factor;
    uint32_t tint, key, fill;
    uint32_t expected;
};

// Every value worked by hand from the blend rule mix(s, d, f) = (d*256 + (s-d)*f) >> 8.
const KernelCase kCases[] = {
    // over-blend: alpha 0 leaves even the alpha alone, 255 copies, 128 of 255 over 0 is 128
    {K_BGRA32_OVER_BGRA32, 4, 4, 0x00FFFFFF, 0x80123456, 0, 0, 0, 0, 0x80123456},
    {K_BGRA32_OVER_BGRA32, 4, 4, 0xFF102030, 0x00000000, 0, 0, 0, 0, 0xFF102030},
    {K_BGRA32_OVER_BGRA32, 4, 4, 0x80FFFFFF, 0x00000000, 0, 0, 0, 0, 0x80808080},
    {K_BGRA32_OVER_BGRA32, 4, 4, 0x80FFFFFF, 0xC8000000, 0, 0, 0, 0, 0xC8808080},
    {K_BGRA32_OVER_BGRA32, 4, 4, 0x01000000, 0x00FFFFFF, 0, 0, 0, 0, 0x01FDFDFD},
    // constant opacity: factor 256 on alpha 255 copies; factor 128 halves to f = 127
    {K_OPACITY_BGRA32, 4, 4, 0xFF112233, 0x00FFFFFF, 256, 0, 0, 0, 0xFF112233},
    {K_OPACITY_BGRA32, 4, 4, 0xFFFFFFFF, 0x00000000, 128, 0, 0, 0, 0x7F7F7F7F},
    {K_OPACITY_BGRA32, 4, 4, 0xFFFFFFFF, 0x00000000, 255, 0, 0, 0, 0xFEFEFEFE},
    {K_OPACITY_BGRA32, 4, 4, 0x01FFFFFF, 0x00000000, 200, 0, 0, 0, 0x00000000},
    // 555 conversions and keys
    {K_BGR24_TO_555, 3, 2, 0x0880FF, 0xFFFF, 0, 0, 0, 0, 0x061F},
    {K_BGR24_TO_555_KEYED, 3, 2, 0x0880FF, 0x1234, 0, 0, 0x0880FF, 0, 0x1234},
    {K_BGRA32_TO_555, 4, 2, 0x00FFFFFF, 0x8000, 0, 0, 0, 0, 0x7FFF},
    {K_BGRA32_TO_555_KEYED, 4, 2, 0xAA0880FF, 0x1234, 0, 0, 0x0880FF, 0, 0x1234},
    {K_COPY_KEYED, 4, 4, 0x11223344, 0x55667788, 0, 0, 0x11223344, 0, 0x55667788},
    {K_COPY_KEYED, 4, 4, 0x11223344, 0x55667788, 0, 0, 0x11223345, 0, 0x11223344},
    // A24 over 555: fields blended in place, bit 15 of the destination kept
    {K_A24_OVER_555, 3, 2, 0x0F7FFF, 0x1234, 0, 0, 0, 0, 0x1234},
    {K_A24_OVER_555, 3, 2, 0xFF7FFF, 0x0000, 0, 0, 0, 0, 0x7FFF},
    {K_A24_OVER_555, 3, 2, 0x807FFF, 0x8000, 0, 0, 0, 0, 0xBDEF},
    {K_BGRA32_OVER_555, 4, 2, 0x80FFFFFF, 0x0000, 0, 0, 0, 0, 0x4210},
    {K_BGRA32_OVER_555, 4, 2, 0x0FFFFFFF, 0x0000, 0, 0, 0, 0, 0x0000},
    {K_COPY_IF_ALPHA_32, 4, 4, 0x00FFFFFF, 0x12345678, 0, 0, 0, 0, 0x12345678},
    {K_COPY_IF_ALPHA_32, 4, 4, 0x01FFFFFF, 0x12345678, 0, 0, 0, 0, 0x01FFFFFF},
    {K_COPY_IF_ALPHA_24, 3, 3, 0x00FFFF, 0x123456, 0, 0, 0, 0, 0x123456},
    {K_COPY_IF_ALPHA_24, 3, 3, 0x01FFFF, 0x123456, 0, 0, 0, 0, 0x01FFFF},
    // opacity 555: floor(d*(256-g)/256) + floor(s*g/256) per in-place field, bit 15 cleared
    {K_OPACITY_555, 2, 2, 0x7FFF, 0x8000, 128, 0, 0, 0, 0x3DEF},
    {K_OPACITY_555_KEYED, 2, 2, 0x7FFF, 0x8000, 128, 0, 0x7FFF, 0, 0x8000},
    // tints
    {K_TINT_555, 2, 2, 0x0000, 0xFFFF, 0, 0x7FFF, 0, 0, 0x3DEF},
    {K_TINT_A24_OVER_555, 3, 2, 0xFF0000, 0x8000, 0, 0x7FFF, 0, 0, 0x3DEF},
    {K_TINT_A24_OVER_555, 3, 2, 0x800000, 0x8000, 0, 0x7FFF, 0, 0, 0x1CE7},
    {K_TINT_BGRA32_OVER_555, 4, 2, 0xFF000000, 0x0000, 0, 0x7FFF, 0, 0, 0x3DEF},
    {K_TINT_BGRA32_OVER_BGRA32, 4, 4, 0xFFFFFF40, 0x00000000, 0, 0x00FF8000, 0, 0, 0xFFFE7F00},
    {K_TINT_BGRA32_OVER_BGRA32, 4, 4, 0x00FFFFFF, 0xFF000000, 0, 0x00FFFFFF, 0, 0, 0x00000000},
    // opacity over 555: v = a*o; v <= 4095 skipped; weight (v >> 8) + 1
    {K_OPACITY_A24_OVER_555, 3, 2, 0x107FFF, 0x0000, 255, 0, 0, 0, 0x0000},
    {K_OPACITY_A24_OVER_555, 3, 2, 0xFF7FFF, 0x0000, 255, 0, 0, 0, 0x7BDE},
    // fills and the A24 expansion
    {K_SHAPE_FILL, 0, 2, 0, 0xFFFF, 0, 0, 0, 0x1234, 0x1234},
    {K_SHAPE_FILL, 0, 3, 0, 0xFFFFFF, 0, 0, 0, 0xAABBCC, 0xAABBCC},
    {K_A24_TO_BGRA32, 3, 4, 0x007FFF, 0x12345678, 0, 0, 0, 0, 0x0000FF00},
    {K_A24_TO_BGRA32, 3, 4, 0x807FFF, 0x12345678, 0, 0, 0, 0, 0x80F8F8F8},
    {K_COPY, 3, 3, 0xABCDEF, 0x000000, 0, 0, 0, 0, 0xABCDEF},
};

// Writes the low bytes of v, lowest first, whatever the host's byte order. With bytes = 3 the top
// byte of v is dropped, and get returns it as zero.
void put(uint8_t* p, uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k)
        p[k] = (uint8_t)(v >> (8 * k));
}
uint32_t get(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int k = 0; k < bytes; ++k)
        v |= (uint32_t)p[k] << (8 * k);
    return v;
}

} // namespace

// Repeats each case over a whole run, so a kernel that treats block pixels and tail pixels
// differently fails at the index printed with the assertion.
TEST(Kernels, HandWorkedCasesHoldForEveryPixelOfARun) {
    // 37 pixels: whole SIMD blocks and a scalar tail both see each case.
    constexpr int n = 37;
    for (const KernelCase& c : kCases) {
        // Both traces stay active for the rest of the iteration, so a failure names the kernel and
        // the source value of its row.
        SCOPED_TRACE(kernel_name(c.kernel));
        SCOPED_TRACE(c.src);
        KernelArgs args;
        args.src_bytes = c.src_bytes;
        args.dst_bytes = c.dst_bytes;
        args.factor = c.factor;
        args.tint = c.tint;
        args.key = c.key;
        args.fill = c.fill;
        std::vector<uint8_t> src(n * 4 + 4), dst(n * 4 + 4);
        for (int i = 0; i < n; ++i) {
            // Fill rows have no source pixel; their src buffer stays zero and only the destination
            // is prepared.
            if (c.src_bytes) put(&src[i * c.src_bytes], c.src, c.src_bytes);
            put(&dst[i * c.dst_bytes], c.dst, c.dst_bytes);
        }
        kernel_fn(c.kernel)(dst.data(), src.data(), n, args);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(get(&dst[i * c.dst_bytes], c.dst_bytes), c.expected) << i;
    }
}

// Runs each available SIMD form and the portable kernel on equal copies of the same random pixels
// and demands byte-for-byte equality, so even a rounding difference of one fails.
TEST(Kernels, FastFormsEqualThePortableOnes) {
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat with short periods, so they are shifted out
        // before the value is cut to a byte.
        return seed >> 8;
    };
    const int n = 4099;
    std::vector<uint8_t> src(n * 4), d1(n * 4), d2(n * 4);
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 4; ++k)
            src[i * 4 + k] = (uint8_t)next();
        // Stretches of 0 and 255 alpha so that the block exits are taken too.
        const int band = (i / 16) % 4;
        if (band == 0) src[i * 4 + 3] = 0;
        if (band == 1) src[i * 4 + 3] = 255;
        for (int k = 0; k < 4; ++k)
            d1[i * 4 + k] = (uint8_t)next();
    }
    const uint32_t tints[] = {0x00000000, 0x00FFFFFF, 0x00404080, 0x00FF00FF, 0x00123456};
    const int factors[] = {1, 2, 77, 128, 255, 256};
    for (KernelId id : {K_BGRA32_OVER_BGRA32, K_OPACITY_BGRA32, K_TINT_BGRA32_OVER_BGRA32}) {
        for (int form : {KERNEL_SSE2, KERNEL_AVX2}) {
            const KernelFn fast = kernel_form(id, form);
            if (!fast) continue;  // not built or not on this processor
            for (int variant = 0; variant < 6; ++variant) {
                KernelArgs args;
                args.src_bytes = args.dst_bytes = 4;
                args.factor = factors[variant];
                args.tint = tints[variant % 5];
                // Both buffers start again from d1, so one variant's result cannot leak into the
                // next.
                d2 = d1;
                std::vector<uint8_t> ref = d1;
                // The offsets move the destination by 0, 4 and 12 bytes, which changes its
                // alignment relative to the source. Every pass blends onto the result of the one
                // before. The run ends at pixel offset + (n - offset - 1) = 4098, so the last
                // pixel stays outside it and a fast form that writes there is caught.
                for (int offset : {0, 1, 3}) {
                    fast(d2.data() + offset * 4, src.data(), n - offset - 1, args);
                    reference_kernel_fn(id)(ref.data() + offset * 4, src.data(), n - offset - 1,
                                            args);
                }
                ASSERT_EQ(d2, ref) << kernel_name(id) << " form " << form << " variant "
                                   << variant;
            }
        }
        // Prefers AVX2, then SSE2, then the portable form, and compares function pointers, so a
        // correct but slower table entry fails too.
        EXPECT_EQ(kernel_fn(id), kernel_form(id, kernel_form(id, KERNEL_AVX2) ? KERNEL_AVX2
                                                  : kernel_form(id, KERNEL_SSE2) ? KERNEL_SSE2
                                                                                 : KERNEL_PORTABLE))
            << "the table holds the best form the processor runs";
    }
}

// The arguments are operation, key flag, source bits and destination bits. The alpha and opacity
// rows with a key flag on 32 bits expect the kernel without a key, and pairs that have no kernel
// must give K_NONE.
TEST(Kernels, TableRowsAndMissingPairs) {
    EXPECT_EQ(select_blit_kernel(OP_BLIT, 0, 32, 32), K_COPY);
    EXPECT_EQ(select_blit_kernel(OP_BLIT, 1, 8, 8), K_COPY_KEYED);
    EXPECT_EQ(select_blit_kernel(OP_BLIT, 1, 24, 16), K_BGR24_TO_555_KEYED);
    EXPECT_EQ(select_blit_kernel(OP_BLIT_ALPHA, 1, 32, 32), K_BGRA32_OVER_BGRA32);
    EXPECT_EQ(select_blit_kernel(OP_BLIT_OPACITY, 1, 16, 16), K_OPACITY_555_KEYED);
    EXPECT_EQ(select_blit_kernel(OP_BLIT_OPACITY, 1, 32, 32), K_OPACITY_BGRA32);
    EXPECT_EQ(select_blit_kernel(OP_BLIT, 0, 16, 32), K_NONE);
    EXPECT_EQ(select_blit_kernel(OP_BLIT_ALPHA, 0, 24, 32), K_NONE);
    EXPECT_EQ(select_blit_kernel(OP_STRETCH, 0, 24, 16), K_NONE);
    EXPECT_EQ(select_blit_kernel(OP_BLIT_MASKED, 0, 32, 24), K_NONE);
}

// ---------------------------------------------------------------------------------------
// The randomised sum. Each case is seeded by its number: sizes, depths, clip, key, the
// operation and the pixels all come from that seed, and the CRC of the destination is
// folded into one sum. Run one case alone with ORV_KERNEL_CASE=N to see its own CRC.

namespace {

// A xorshift generator, which would stay at zero for good once its state was zero; the + 1 gives
// case 0 a starting state of 1.
struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed * 2654435761u + 1) {}
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    // Both ends are included, and hi must not be below lo. range(-5, 20) takes next() % 26 and
    // adds -5.
    int range(int lo, int hi) { return lo + (int)(next() % (uint32_t)(hi - lo + 1)); }
};

const int kDepths[] = {8, 16, 24, 32};

// Fills every byte at random but steers the alpha byte: picks 0 and 1 force 0 and 255, while 2 and
// 3 keep the random value. This makes fully clear and fully opaque pixels common. Alpha is byte 3
// of a 32-bit pixel and byte 2 of a 24-bit one; for other depths -1 matches no byte.
void random_fill(Surface* s, Rng& r) {
    const int b = s->bits / 8;
    for (int y = 0; y < s->height; ++y) {
        for (int x = 0; x < s->width * b; ++x) {
            uint8_t v = (uint8_t)r.next();
            const int alpha_byte = b == 4 ? 3 : (b == 3 ? 2 : -1);
            if (x % b == alpha_byte) {
                const int pick = r.range(0, 3);
                v = pick == 0 ? 0 : pick == 1 ? 255 : v;
            }
            s->rows[y][x] = v;
        }
    }
}

// Builds two random surfaces, performs one drawing operation and returns the CRC of the
// destination. All values come from one stream, so adding, removing or moving a draw changes what
// follows it and with it the expected sum.
uint32_t run_case(int number) {
    Rng r((uint32_t)number);
    Surface dst, src;
    const int dbits = kDepths[r.range(0, 3)];
    // Two of three draws keep the destination's depth, since many depth pairs have no kernel; the
    // third picks freely and may still land on the same depth.
    const int sbits = r.range(0, 2) ? dbits : kDepths[r.range(0, 3)];
    dst.Create(r.range(1, 40), r.range(1, 30), dbits);
    src.Create(r.range(1, 40), r.range(1, 30), sbits);
    random_fill(&dst, r);
    random_fill(&src, r);
    // The key is the source's own first pixel, so at least one pixel is sure to match it.
    if (r.range(0, 3) == 0) src.SetColorKey((int32_t)get(src.rows[0], sbits / 8));
    if (r.range(0, 2) == 0)
        dst.SetClip(make_rect(r.range(-5, 20), r.range(-5, 15), r.range(5, 45), r.range(5, 35)));
    // Positions reach past the edges on both sides, and the sizes below include 0, -1 and -2, so
    // clipping and empty or negative areas are covered.
    const int dx = r.range(-20, 40), dy = r.range(-15, 30);
    const int sx = r.range(-10, 30), sy = r.range(-10, 20);
    const int w = r.range(-2, 45), h = r.range(-2, 35);
    const int op = r.range(0, 12);
    switch (op) {
    case 0:
        dst.Blit(dx, dy, &src, sx, sy, w, h);
        break;
    case 1:
        dst.BlitAlpha(dx, dy, &src, sx, sy, w, h);
        break;
    case 2:
        dst.BlitMasked(dx, dy, &src, sx, sy, w, h);
        break;
    case 3:
        dst.BlitOpacity(dx, dy, &src, sx, sy, w, h, r.range(0, 255));
        break;
    case 4:
        // The stretch operations read the whole source and use w and h as the destination size, so
        // sx and sy play no part here.
        dst.StretchBlit(dx, dy, w, h, &src, 0, 0, src.width, src.height);
        break;
    case 5:
        dst.StretchBlitAlpha(dx, dy, w, h, &src, 0, 0, src.width, src.height);
        break;
    case 6:
        dst.StretchBlitMasked(dx, dy, w, h, &src, 0, 0, src.width, src.height);
        break;
    case 7:
        dst.FillRect(dx, dy, w, h, r.next());
        break;
    case 8:
        dst.DrawLine(dx, dy, sx, sy, r.next());
        break;
    default: {
        // A picture from the source pixels, drawn by the run walk.
        PictureImage im;
        im.width = src.width;
        im.height = src.height;
        // Depths 8 and 16 are kept, while 24 and 32 choose again between the two. The extra draw
        // happens only for those deep sources.
        im.bits = sbits == 8 || sbits == 16 ? sbits : (r.range(0, 1) ? 24 : 32);
        // When the depth changed, the old pixels no longer fit the image, so the surface is
        // created and filled anew before its rows are read.
        if (im.bits != sbits) src.Create(im.width, im.height, im.bits), random_fill(&src, r);
        im.type = (im.bits >= 24 && r.range(0, 1)) ? PIC_ALPHA : PIC_OPAQUE;
        std::vector<uint8_t> packed_rows;
        // Copies exactly width * bytes from each row, so the encoder receives the pixels without
        // gaps between rows.
        for (int y = 0; y < src.height; ++y)
            packed_rows.insert(packed_rows.end(), src.rows[y],
                               src.rows[y] + src.width * (im.bits / 8));
        // A shape needs one byte per pixel, 0 or 1. Masking with 1 gives those values, and the
        // resize cuts deeper images down: 10 x 4 at 32 bits shrinks from 160 bytes to 40.
        if (op == 12) {
            im.type = PIC_SHAPE;
            for (uint8_t& v : packed_rows)
                v = v & 1;
            packed_rows.resize((size_t)im.width * im.height);
        }
        im.pixels = packed_rows.data();
        std::vector<uint8_t> runs;
        int run_count = 0;
        std::string error;
        // If encoding fails nothing is drawn, but the case still counts with the CRC of the
        // untouched destination.
        if (!encode_picture_runs(im, &runs, &run_count, &error)) break;
        Picture p;
        p.x_offset = (int16_t)r.range(-5, 5);
        p.y_offset = (int16_t)r.range(-5, 5);
        p.width = (int16_t)im.width;
        p.height = (int16_t)im.height;
        p.bits = (int16_t)im.bits;
        p.type = (int16_t)im.type;
        p.run_count = (int16_t)run_count;
        p.unpacked_size = (int32_t)runs.size();
        // The picture only borrows the bytes that runs owns; the pointer is cleared after drawing
        // so that p does not hold it when it is destroyed.
        p.data = runs.data();
        if (op == 9) p.Draw(&dst, dx, dy);
        if (op == 10) p.DrawOpacity(&dst, dx, dy, r.range(0, 255));
        if (op == 11) p.DrawTinted(&dst, dx, dy, r.next());
        if (op == 12) p.DrawShape(&dst, dx, dy, r.next());
        p.data = nullptr;
    }
    }
    uint32_t crc = crc32(0, nullptr, 0);
    // Sums the visible bytes row by row, so any padding behind a row has no influence.
    for (int y = 0; y < dst.height; ++y)
        crc = crc32(crc, dst.rows[y], dst.width * dbits / 8);
    return crc;
}

} // namespace

// Chains the CRCs of cases 0 to 2999 in order. A mismatch shows that at least one case changed but
// not which; comparing single-case CRCs from a good and a changed build finds it.
TEST(Kernels, SeededRandomisedSumIsStable) {
    // With the variable set, the test prints one CRC and returns without checking the sum. atoi
    // turns text that is not a number into case 0.
    if (const char* one = std::getenv("ORV_KERNEL_CASE")) {
        std::printf("case %d crc %08x\n", std::atoi(one), run_case(std::atoi(one)));
        return;
    }
    uint32_t sum = crc32(0, nullptr, 0);
    for (int i = 0; i < 3000; ++i) {
        const uint32_t c = run_case(i);
        // Splits the CRC low byte first, so the sum does not depend on the host's byte order.
        uint8_t b[4] = {(uint8_t)c, (uint8_t)(c >> 8), (uint8_t)(c >> 16), (uint8_t)(c >> 24)};
        sum = crc32(sum, b, 4);
    }
    EXPECT_EQ(sum, 0xB628C228u) << std::hex << "sum " << sum;
}

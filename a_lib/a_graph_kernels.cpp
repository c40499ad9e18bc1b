// The blend kernels and the kernel table.
//
// Every kernel is a tight loop over one run of pixels with no allocation and no calls. The
// blends all use the same integer rule, for a source channel s, a destination channel d
// and a weight f of 1..256:
//   mix(s, d, f) = (d * 256 + (s - d) * f) >> 8   (= (d * (256 - f) + s * f) >> 8, >= 0)
// so that f = 256 is an exact copy and callers skip f = 0 themselves. The two kernels that
// dominate a frame (over-blend, constant opacity and the tinted over-blend of night scenes, on
// 32-bit surfaces) have SSE2 and AVX2 forms that compute the very same integers four or eight
// pixels at a time; the AVX2 form is chosen at start-up when the processor has it.
#include <cstring>
#include <initializer_list>

#include "a_lib/a_graph.h"

#if (defined(__x86_64__) || defined(__i386__)) && !defined(ORVINEL_NO_SIMD)
#include <immintrin.h>
// Gates the hand-written vector forms. Defining ORVINEL_NO_SIMD, or building for another processor
// family, leaves the portable loops in the table and makes simd_form return null. The SSE2 forms
// carry no target attribute, so a 32-bit x86 build must have SSE2 enabled for the whole file.
#define ORV_X86 1
#endif

namespace {

// The two weights add up to 256, so the result lies between s and d and cannot overflow its
// channel. Example: s = 200, d = 100, f = 128 gives (12800 + 25600) >> 8 = 150. An f above 256
// would wrap the unsigned 256 - f.
inline uint32_t mix(uint32_t s, uint32_t d, uint32_t f) {
    return (d * (256 - f) + s * f) >> 8;
}

// Reads byte by byte, low byte first, so the address need not be even. A24 pixels lie three bytes
// apart, which puts every second colour word on the opposite parity.
inline uint16_t load16(const uint8_t* p) {
    return (uint16_t)(p[0] | (p[1] << 8));
}
inline void store16(uint8_t* p, uint32_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

// The three RGB555 fields blended as they stand in the word (masked in place).
inline uint32_t mix555(uint32_t s, uint32_t d, uint32_t f) {
    // Each field's fraction falls into the bits below it, and the outer masks stop it leaking into
    // the neighbouring field. Example: green 31 over green 0 with f = 128 gives 0x03E0 * 128 >> 8
    // = 0x01F0, masked to 0x01E0, which is green 15. Bit 15 comes out clear, so callers that want
    // to keep it must OR it back in.
    return (mix(s & 0x7C00, d & 0x7C00, f) & 0x7C00) | (mix(s & 0x03E0, d & 0x03E0, f) & 0x03E0) |
           (mix(s & 0x001F, d & 0x001F, f) & 0x001F);
}

// Keeps the top five bits of each channel and truncates the rest. Example: blue 255, green 128,
// red 7 become fields 31, 16 and 0, the word 0x021F.
inline uint32_t bgr_to_555(const uint8_t* p) {
    return ((uint32_t)(p[2] >> 3) << 10) | ((uint32_t)(p[1] >> 3) << 5) | (uint32_t)(p[0] >> 3);
}

// Averages tint and source per field. Red and blue share one addition because the empty green bits
// between them catch blue's carry; green is added separately. The mask after the shift drops the
// half bit that slides out of the red field. Example: blue 31 with blue 10 gives 41 >> 1 = 20.
inline uint32_t tint555(uint32_t t, uint32_t s) {
    return ((((t & 0x7C1F) + (s & 0x7C1F)) >> 1) & 0x7C1F) |
           ((((t & 0x03E0) + (s & 0x03E0)) >> 1) & 0x03E0);
}

// Assembles the pixel in the byte order that colour arguments and keys use. At four bytes the
// alpha byte is part of the value, so a 32-bit key must match in alpha too.
inline uint32_t read_pixel(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= (uint32_t)p[i] << (8 * i);
    return v;
}

// Uses memmove because source and destination runs may overlap when a surface is copied onto
// itself. Only src_bytes is read, so both sides must have the same depth.
void k_copy(uint8_t* d, const uint8_t* s, int n, const KernelArgs& a) {
    std::memmove(d, s, (size_t)n * (size_t)a.src_bytes);
}

void k_copy_keyed(uint8_t* d, const uint8_t* s, int n, const KernelArgs& a) {
    const int b = a.src_bytes;
    for (int i = 0; i < n; ++i, d += b, s += b) {
        // A key match skips the write, so the destination pixel shows through unchanged.
        if (read_pixel(s, b) == a.key) continue;
        for (int k = 0; k < b; ++k)
            d[k] = s[k];
    }
}

void k_bgr24_to_555(uint8_t* d, const uint8_t* s, int n, const KernelArgs&) {
    for (int i = 0; i < n; ++i, d += 2, s += 3)
        store16(d, bgr_to_555(s));
}

void k_bgr24_to_555_keyed(uint8_t* d, const uint8_t* s, int n, const KernelArgs& a) {
    for (int i = 0; i < n; ++i, d += 2, s += 3) {
        uint32_t v = (uint32_t)s[0] | ((uint32_t)s[1] << 8) | ((uint32_t)s[2] << 16);
        // The comparison uses all 24 source bits before the reduction to RGB555, so a colour that
        // merely reduces to the same word as the key is still drawn. A key with any bit above 23
        // set never matches.
        if (v != a.key) store16(d, bgr_to_555(s));
    }
}

void k_bgra32_to_555(uint8_t* d, const uint8_t* s, int n, const KernelArgs&) {
    for (int i = 0; i < n; ++i, d += 2, s += 4)
        store16(d, bgr_to_555(s));
}

void k_bgra32_to_555_keyed(uint8_t* d, const uint8_t* s, int n, const KernelArgs& a) {
    for (int i = 0; i < n; ++i, d += 2, s += 4) {
        uint32_t v = (uint32_t)s[0] | ((uint32_t)s[1] << 8) | ((uint32_t)s[2] << 16);
        // Alpha takes no part here: it is left out of v, and the key is cut to its low 24 bits to
        // match.
        if (v != (a.key & 0xFFFFFF)) store16(d, bgr_to_555(s));
    }
}

void k_a24_over_555(uint8_t* d, const uint8_t* s, int n, const KernelArgs&) {
    for (int i = 0; i < n; ++i, d += 2, s += 3) {
        uint32_t al = s[2];
        // Alphas 0 to 15 count as fully transparent. The 16-bit over-blends, tinted or not, share
        // this cutoff, while the 32-bit over-blend skips only alpha 0.
        if (al <= 15) continue;
        uint32_t sv = load16(s);
        // A weight of 256 would give the same colour fields, but this path also copies bit 15 from
        // the source, whereas the blend below keeps the destination's bit 15.
        if (al == 255) {
            store16(d, sv);
            continue;
        }
        uint32_t dv = load16(d);
        // The weight is alpha + 1, so alpha 127 becomes 128, an exact half.
        store16(d, (dv & 0x8000) | mix555(sv, dv, al + 1));
    }
}

void k_bgra32_over_555(uint8_t* d, const uint8_t* s, int n, const KernelArgs&) {
    for (int i = 0; i < n; ++i, d += 2, s += 4) {
        uint32_t al = s[3];
        if (al <= 15) continue;
        if (al == 255) {
            store16(d, bgr_to_555(s));
            continue;
        }
        uint32_t dv = load16(d);
        uint32_t f = al + 1;
        // The 5-bit destination field is widened by 8 (31 becomes 248) so the blend runs at the
        // source's 8-bit precision, then cut back to five bits. Example: red 255 over red 0 at
        // alpha 127 gives 255 * 128 >> 8 = 127, then 15. The blend never exceeds 255, so the field
        // never exceeds 31.
        uint32_t r = mix(s[2], ((dv >> 10) & 31) * 8, f) >> 3;
        uint32_t g = mix(s[1], ((dv >> 5) & 31) * 8, f) >> 3;
        uint32_t b = mix(s[0], (dv & 31) * 8, f) >> 3;
        store16(d, (dv & 0x8000) | (r << 10) | (g << 5) | b);
    }
}

// One pixel of the over-blend, the reference for the SIMD forms.
inline void over_pixel(uint8_t* d, const uint8_t* s) {
    uint32_t al = s[3];
    // Needed as a separate case: the weight alpha + 1 would be 1 and would still nudge the
    // destination colour.
    if (al == 0) return;
    if (al == 255) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        d[3] = 255;
        return;
    }
    uint32_t f = al + 1;
    d[0] = (uint8_t)mix(s[0], d[0], f);
    d[1] = (uint8_t)mix(s[1], d[1], f);
    d[2] = (uint8_t)mix(s[2], d[2], f);
    // Destination alpha is raised to the source's, never lowered, so drawing a half-transparent
    // pixel on an opaque one leaves it opaque.
    if (al > d[3]) d[3] = (uint8_t)al;
}

void k_bgra32_over_bgra32_scalar(uint8_t* d, const uint8_t* s, int n, const KernelArgs&) {
    for (int i = 0; i < n; ++i, d += 4, s += 4)
        over_pixel(d, s);
}

inline void opacity_pixel(uint8_t* d, const uint8_t* s, uint32_t g) {
    // Scales the pixel's alpha by the constant opacity. Example: alpha 200 with g = 128 gives f =
    // 100 and a blend weight of 101. With g = 256, f equals the alpha and the result matches
    // over_pixel.
    uint32_t f = (s[3] * g) >> 8;
    // Also catches faint pixels whose scaled alpha rounds down to zero, such as alpha 1 with g =
    // 128.
    if (f == 0) return;
    // With g at most 256, this is reached only by alpha 255 with g = 256.
    if (f == 255) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        d[3] = 255;
        return;
    }
    uint32_t w = f + 1;
    d[0] = (uint8_t)mix(s[0], d[0], w);
    d[1] = (uint8_t)mix(s[1], d[1], w);
    d[2] = (uint8_t)mix(s[2], d[2], w);
    if (f > d[3]) d[3] = (uint8_t)f;
}

void k_opacity_bgra32_scalar(uint8_t* d, const uint8_t* s, int n, const KernelArgs& a) {
    const uint32_t g = (uint32_t)a.factor;
    for (int i = 0; i < n; ++i, d += 4, s += 4)
        opacity_pixel(d, s, g);
}

#ifdef ORV_X86
// Four pixels at a time. A block whose alphas are all 0 is left alone and one whose alphas
// are all 255 is stored as it is; the rest runs mix() in 16-bit lanes with the weight
// a + 1, or 0 where a = 0 (which leaves d exactly). The lane arithmetic wraps, but the true
// value d * 256 + (s - d) * f lies in 0..65280, so the wrapped sum is exact.
void k_bgra32_over_bgra32_sse2(uint8_t* d, const uint8_t* s, int n, const KernelArgs& a) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i amask = _mm_set1_epi32((int)0xFF000000u);
    const __m128i one = _mm_set1_epi16(1);
    int i = 0;
    // The pointers advance in the loop header, so the continue statements below still step past
    // their block.
    for (; i + 4 <= n; i += 4, d += 16, s += 16) {
        __m128i sv = _mm_loadu_si128((const __m128i*)s);
        __m128i sa = _mm_and_si128(sv, amask);
        // The mask has one bit per byte, so 0xFFFF means that all four alphas passed the
        // comparison.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero)) == 0xFFFF) continue;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, amask)) == 0xFFFF) {
            _mm_storeu_si128((__m128i*)d, sv);
            continue;
        }
        __m128i dv = _mm_loadu_si128((const __m128i*)d);
        // Widens bytes to 16-bit lanes: the lo halves hold pixels 0 and 1, the hi halves pixels 2
        // and 3. Within each pixel the lanes run blue, green, red, alpha, so alpha sits in lanes 3
        // and 7.
        __m128i slo = _mm_unpacklo_epi8(sv, zero), shi = _mm_unpackhi_epi8(sv, zero);
        __m128i dlo = _mm_unpacklo_epi8(dv, zero), dhi = _mm_unpackhi_epi8(dv, zero);
        // Selector 0xFF copies lane 3 over the low four lanes and lane 7 over the high four,
        // giving every channel its own pixel's alpha.
        __m128i alo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xFF), 0xFF);
        __m128i ahi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xFF), 0xFF);
        // The comparison yields -1 where alpha is 0 and cancels the added one. Alpha 200 gives
        // weight 201, while alpha 0 gives 0 + 1 - 1 = 0.
        __m128i flo = _mm_add_epi16(_mm_add_epi16(alo, one), _mm_cmpeq_epi16(alo, zero));
        __m128i fhi = _mm_add_epi16(_mm_add_epi16(ahi, one), _mm_cmpeq_epi16(ahi, zero));
        // Example of the wrap: s = 0, d = 255, f = 200 has a product of -51000, which does not fit
        // a signed lane, yet 65280 - 51000 = 14280 comes out right modulo 65536 and shifts down to
        // 55, as in mix().
        __m128i rlo =
            _mm_add_epi16(_mm_slli_epi16(dlo, 8), _mm_mullo_epi16(_mm_sub_epi16(slo, dlo), flo));
        __m128i rhi =
            _mm_add_epi16(_mm_slli_epi16(dhi, 8), _mm_mullo_epi16(_mm_sub_epi16(shi, dhi), fhi));
        // The shift must be logical, because sums above 32767 would look negative to an arithmetic
        // one. The lanes are then at most 255, so the saturating pack changes nothing.
        __m128i res = _mm_packus_epi16(_mm_srli_epi16(rlo, 8), _mm_srli_epi16(rhi, 8));
        // The byte maximum is taken over all channels, but the mask keeps only the alpha bytes.
        // They replace the blended alpha lane of res, which has no meaning here.
        __m128i alpha = _mm_and_si128(_mm_max_epu8(dv, sv), amask);
        _mm_storeu_si128((__m128i*)d, _mm_or_si128(_mm_andnot_si128(amask, res), alpha));
    }
    // The pointers already stand at the first unprocessed pixel, and 0 to 3 pixels remain.
    k_bgra32_over_bgra32_scalar(d, s, n - i, a);
}

__attribute__((target("avx2"))) void k_bgra32_over_bgra32_avx2(uint8_t* d, const uint8_t* s, int n,
                                                               const KernelArgs& a) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i amask = _mm256_set1_epi32((int)0xFF000000u);
    const __m256i one = _mm256_set1_epi16(1);
    // Byte pairs 6,7 and 14,15 are the alpha lanes of the two pixels in a 128-bit half. The
    // pattern appears twice because the byte shuffle works on each half separately.
    const __m256i abcast = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15,
                                            6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    int i = 0;
    for (; i + 8 <= n; i += 8, d += 32, s += 32) {
        __m256i sv = _mm256_loadu_si256((const __m256i*)s);
        __m256i sa = _mm256_and_si256(sv, amask);
        // movemask returns a signed int in which all 32 bits set reads as -1, hence the cast
        // before the comparison.
        if ((uint32_t)_mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, zero)) == 0xFFFFFFFFu) continue;
        if ((uint32_t)_mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, amask)) == 0xFFFFFFFFu) {
            _mm256_storeu_si256((__m256i*)d, sv);
            continue;
        }
        __m256i dv = _mm256_loadu_si256((const __m256i*)d);
        // Unpacking stays within each 128-bit half, so the lo registers hold pixels 0, 1, 4, 5 and
        // the hi registers 2, 3, 6, 7. The pack at the end works on the same halves and restores
        // the order, so no cross-half permute is needed.
        __m256i slo = _mm256_unpacklo_epi8(sv, zero), shi = _mm256_unpackhi_epi8(sv, zero);
        __m256i dlo = _mm256_unpacklo_epi8(dv, zero), dhi = _mm256_unpackhi_epi8(dv, zero);
        __m256i alo = _mm256_shuffle_epi8(slo, abcast);
        __m256i ahi = _mm256_shuffle_epi8(shi, abcast);
        __m256i flo = _mm256_add_epi16(_mm256_add_epi16(alo, one), _mm256_cmpeq_epi16(alo, zero));
        __m256i fhi = _mm256_add_epi16(_mm256_add_epi16(ahi, one), _mm256_cmpeq_epi16(ahi, zero));
        __m256i rlo = _mm256_add_epi16(_mm256_slli_epi16(dlo, 8),
                                       _mm256_mullo_epi16(_mm256_sub_epi16(slo, dlo), flo));
        __m256i rhi = _mm256_add_epi16(_mm256_slli_epi16(dhi, 8),
                                       _mm256_mullo_epi16(_mm256_sub_epi16(shi, dhi), fhi));
        __m256i res = _mm256_packus_epi16(_mm256_srli_epi16(rlo, 8), _mm256_srli_epi16(rhi, 8));
        __m256i alpha = _mm256_and_si256(_mm256_max_epu8(dv, sv), amask);
        _mm256_storeu_si256((__m256i*)d, _mm256_or_si256(_mm256_andnot_si256(amask, res), alpha));
    }
    // Up to 7 pixels remain. The SSE2 form takes a block of four if there is one and passes the
    // rest to the scalar loop.
    k_bgra32_over_bgra32_sse2(d, s, n - i, a);
}

// Constant opacity: f = (a * g) >> 8 per pixel, then the over-blend with weight f + 1 (0
// where f = 0) and the destination alpha raised to f.
void k_opacity_bgra32_sse2(uint8_t* d, const uint8_t* s, int n, const KernelArgs& a) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    // With a factor of at most 256 the product alpha * g is at most 65280, which fits an unsigned
    // 16-bit lane.
    const __m128i g = _mm_set1_epi16((short)a.factor);
    const __m128i amask = _mm_set1_epi32((int)0xFF000000u);
    // The arguments run from the highest lane down, so the set lanes are 7 and 3, the alpha lanes
    // of the two pixels.
    const __m128i lane3 = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    int i = 0;
    for (; i + 4 <= n; i += 4, d += 16, s += 16) {
        __m128i sv = _mm_loadu_si128((const __m128i*)s);
        // Only the fully transparent block has a shortcut. Opaque pixels still have to be scaled
        // by the factor, so they cannot simply be stored.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(sv, amask), zero)) == 0xFFFF) continue;
        __m128i dv = _mm_loadu_si128((const __m128i*)d);
        __m128i slo = _mm_unpacklo_epi8(sv, zero), shi = _mm_unpackhi_epi8(sv, zero);
        __m128i dlo = _mm_unpacklo_epi8(dv, zero), dhi = _mm_unpackhi_epi8(dv, zero);
        __m128i alo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xFF), 0xFF);
        __m128i ahi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xFF), 0xFF);
        __m128i flo = _mm_srli_epi16(_mm_mullo_epi16(alo, g), 8);
        __m128i fhi = _mm_srli_epi16(_mm_mullo_epi16(ahi, g), 8);
        // The weight is zeroed where the scaled f is 0, not just where the source alpha is 0,
        // which matches the early return in opacity_pixel.
        __m128i wlo = _mm_add_epi16(_mm_add_epi16(flo, one), _mm_cmpeq_epi16(flo, zero));
        __m128i whi = _mm_add_epi16(_mm_add_epi16(fhi, one), _mm_cmpeq_epi16(fhi, zero));
        __m128i rlo = _mm_srli_epi16(
            _mm_add_epi16(_mm_slli_epi16(dlo, 8), _mm_mullo_epi16(_mm_sub_epi16(slo, dlo), wlo)),
            8);
        __m128i rhi = _mm_srli_epi16(
            _mm_add_epi16(_mm_slli_epi16(dhi, 8), _mm_mullo_epi16(_mm_sub_epi16(shi, dhi), whi)),
            8);
        // Alpha lanes: the larger of the old alpha and f.
        rlo = _mm_or_si128(_mm_andnot_si128(lane3, rlo),
                           _mm_and_si128(lane3, _mm_max_epi16(dlo, flo)));
        // A signed 16-bit maximum is enough, as both operands are at most 255. Lane 3 of fhi holds
        // f because the alpha was broadcast before scaling.
        rhi = _mm_or_si128(_mm_andnot_si128(lane3, rhi),
                           _mm_and_si128(lane3, _mm_max_epi16(dhi, fhi)));
        _mm_storeu_si128((__m128i*)d, _mm_packus_epi16(rlo, rhi));
    }
    k_opacity_bgra32_scalar(d, s, n - i, a);
}

__attribute__((target("avx2"))) void k_opacity_bgra32_avx2(uint8_t* d, const uint8_t* s, int n,
                                                           const KernelArgs& a) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i one = _mm256_set1_epi16(1);
    const __m256i g = _mm256_set1_epi16((short)a.factor);
    const __m256i amask = _mm256_set1_epi32((int)0xFF000000u);
    // Repeats the alpha-lane mask for both 128-bit halves. Each selected lane has both bytes set,
    // which the byte-wise blend below depends on.
    const __m256i lane3 = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
    const __m256i abcast = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15,
                                            6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    int i = 0;
    for (; i + 8 <= n; i += 8, d += 32, s += 32) {
        __m256i sv = _mm256_loadu_si256((const __m256i*)s);
        if ((uint32_t)_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(sv, amask), zero)) ==
            0xFFFFFFFFu)
            continue;
        __m256i dv = _mm256_loadu_si256((const __m256i*)d);
        __m256i slo = _mm256_unpacklo_epi8(sv, zero), shi = _mm256_unpackhi_epi8(sv, zero);
        __m256i dlo = _mm256_unpacklo_epi8(dv, zero), dhi = _mm256_unpackhi_epi8(dv, zero);
        __m256i flo = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_shuffle_epi8(slo, abcast), g), 8);
        __m256i fhi = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_shuffle_epi8(shi, abcast), g), 8);
        __m256i wlo = _mm256_add_epi16(_mm256_add_epi16(flo, one), _mm256_cmpeq_epi16(flo, zero));
        __m256i whi = _mm256_add_epi16(_mm256_add_epi16(fhi, one), _mm256_cmpeq_epi16(fhi, zero));
        __m256i rlo =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_slli_epi16(dlo, 8),
                                               _mm256_mullo_epi16(_mm256_sub_epi16(slo, dlo), wlo)),
                              8);
        __m256i rhi =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_slli_epi16(dhi, 8),
                                               _mm256_mullo_epi16(_mm256_sub_epi16(shi, dhi), whi)),
                              8);
        // Takes the larger alpha in the alpha lanes and the blended colour elsewhere; the blend
        // picks by the top bit of each mask byte.
        rlo = _mm256_blendv_epi8(rlo, _mm256_max_epi16(dlo, flo), lane3);
        rhi = _mm256_blendv_epi8(rhi, _mm256_max_epi16(dhi, fhi), lane3);
        _mm256_storeu_si256((__m256i*)d, _mm256_packus_epi16(rlo, rhi));
    }
    k_opacity_bgra32_sse2(d, s, n - i, a);
}
#endif

void k_copy_if_alpha_24(uint8_t* d, const uint8_t* s, int n, const KernelArgs&) {
    for (int i = 0; i < n; ++i, d += 3, s += 3) {
        // The third byte is the alpha of an A24 pixel. Any non-zero alpha copies the whole pixel,
        // alpha included, without blending and without the cutoff of 15 used over RGB555.
        if (s[2] == 0) continue;
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
    }
}

void k_copy_if_alpha_32(uint8_t* d, const uint8_t* s, int n, const KernelArgs&) {
    for (int i = 0; i < n; ++i, d += 4, s += 4) {
        // The test is on zero only: alpha 1 overwrites the destination just as alpha 255 does, and
        // the source alpha is stored with the colour.
        if (s[3] == 0) continue;
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        d[3] = s[3];
    }
}

// Each product is shifted down on its own before the sum, so the rounding differs from mix555 and
// the two are not interchangeable. Example: blue 31 over blue 31 with g = 128 gives 15 + 15 = 30,
// where mix555 gives 31. With g = 256 the source fields come through exactly.
inline uint32_t opacity555(uint32_t s, uint32_t d, uint32_t g) {
    uint32_t r = 0;
    const uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    for (uint32_t m : masks)
        r |= ((((d & m) * (256 - g)) >> 8) + (((s & m) * g) >> 8)) & m;
    return r;
}

void k_opacity_555(uint8_t* d, const uint8_t* s, int n, const KernelArgs& a) {
    const uint32_t g = (uint32_t)a.factor;
    for (int i = 0; i < n; ++i, d += 2, s += 2)
        store16(d, opacity555(load16(s), load16(d), g));
}

void k_opacity_555_keyed(uint8_t* d, const uint8_t* s, int n, const KernelArgs& a) {
    const uint32_t g = (uint32_t)a.factor;
    for (int i = 0; i < n; ++i, d += 2, s += 2) {
        uint32_t sv = load16(s);
        // The key is compared with the whole 16-bit word, bit 15 included, before any blending.
        if (sv == a.key) continue;
        store16(d, opacity555(sv, load16(d), g));
    }
}

// Writes every pixel and never reads the destination: there is neither key nor alpha here, and the
// result is the average of tint and source.
void k_tint_555(uint8_t* d, const uint8_t* s, int n, const KernelArgs& a) {
    for (int i = 0; i < n; ++i, d += 2, s += 2)
        store16(d, tint555(a.tint, load16(s)));
}

// The source is tinted first and the tinted colour is then blended, so the tint never touches the
// background. Bit 15 of the destination ends up clear on both writing paths, unlike in
// k_a24_over_555.
inline void tint_over_555(uint8_t* d, uint32_t sv, uint32_t al, uint32_t t) {
    if (al <= 15) return;
    uint32_t c = tint555(t, sv);
    if (al == 255) {
        store16(d, c);
        return;
    }
    store16(d, mix555(c, load16(d), al + 1));
}

void k_tint_a24_over_555(uint8_t* d, const uint8_t* s, int n, const KernelArgs& a) {
    for (int i = 0; i < n; ++i, d += 2, s += 3)
        tint_over_555(d, load16(s), s[2], a.tint);
}

void k_tint_bgra32_over_555(uint8_t* d, const uint8_t* s, int n, const KernelArgs& a) {
    // The source is reduced to RGB555 before tinting and blending, so this blend runs on 5-bit
    // fields, not at the 8-bit precision of k_bgra32_over_555.
    for (int i = 0; i < n; ++i, d += 2, s += 4)
        tint_over_555(d, bgr_to_555(s), s[3], a.tint);
}

void k_tint_bgra32_over_bgra32(uint8_t* d, const uint8_t* s, int n, const KernelArgs& a) {
    const uint32_t tb = a.tint & 0xFF, tg = (a.tint >> 8) & 0xFF, tr = (a.tint >> 16) & 0xFF;
    for (int i = 0; i < n; ++i, d += 4, s += 4) {
        // Here the tint multiplies, whereas the 16-bit kernels average. Example: tint 128 on
        // channel 200 gives 25600 >> 8 = 100. Tint 255 on 255 gives 254, so a full tint is not
        // quite an identity. The top byte of the tint is not used.
        uint32_t cb = (tb * s[0]) >> 8, cg = (tg * s[1]) >> 8, cr = (tr * s[2]) >> 8;
        uint32_t al = s[3];
        if (al == 255) {
            d[0] = (uint8_t)cb;
            d[1] = (uint8_t)cg;
            d[2] = (uint8_t)cr;
        } else {
            // Alpha 0 is not skipped: it blends with weight 1 and can shift the destination
            // slightly.
            d[0] = (uint8_t)mix(cb, d[0], al + 1);
            d[1] = (uint8_t)mix(cg, d[1], al + 1);
            d[2] = (uint8_t)mix(cr, d[2], al + 1);
        }
        // The source alpha replaces the destination alpha, even when it is lower; the untinted
        // over-blend keeps the larger one.
        d[3] = (uint8_t)al;
    }
}

#ifdef ORV_X86
// The tinted over-blend four pixels at a time: each colour channel multiplied by the tint's
// ((t * s) >> 8), then mix() with the weight a + 1 (every alpha, 0 included, blends, as in
// the portable form), and the source alpha stored. The alpha lane is multiplied by 256, so
// the products stay the source alpha and are put back whole at the end.
void k_tint_bgra32_over_bgra32_sse2(uint8_t* d, const uint8_t* s, int n, const KernelArgs& a) {
    const short tb = (short)(a.tint & 0xFF), tg = (short)((a.tint >> 8) & 0xFF),
                tr = (short)((a.tint >> 16) & 0xFF);
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    // The 256 in each alpha lane makes the shared multiply and shift return alpha unchanged: a *
    // 256 >> 8 = a, and 255 * 256 = 65280 still fits the lane.
    const __m128i t = _mm_set_epi16(256, tr, tg, tb, 256, tr, tg, tb);
    const __m128i lane3 = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    int i = 0;
    // There is no early exit for transparent blocks, since the portable form writes colour and
    // alpha even at alpha 0.
    for (; i + 4 <= n; i += 4, d += 16, s += 16) {
        __m128i sv = _mm_loadu_si128((const __m128i*)s);
        __m128i dv = _mm_loadu_si128((const __m128i*)d);
        __m128i slo = _mm_unpacklo_epi8(sv, zero), shi = _mm_unpackhi_epi8(sv, zero);
        __m128i dlo = _mm_unpacklo_epi8(dv, zero), dhi = _mm_unpackhi_epi8(dv, zero);
        __m128i clo = _mm_srli_epi16(_mm_mullo_epi16(slo, t), 8);
        __m128i chi = _mm_srli_epi16(_mm_mullo_epi16(shi, t), 8);
        // No compare-with-zero correction is added, unlike the other blends, so alpha 0 keeps its
        // weight of 1.
        __m128i wlo = _mm_add_epi16(_mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xFF), 0xFF), one);
        __m128i whi = _mm_add_epi16(_mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xFF), 0xFF), one);
        __m128i rlo = _mm_srli_epi16(
            _mm_add_epi16(_mm_slli_epi16(dlo, 8), _mm_mullo_epi16(_mm_sub_epi16(clo, dlo), wlo)),
            8);
        __m128i rhi = _mm_srli_epi16(
            _mm_add_epi16(_mm_slli_epi16(dhi, 8), _mm_mullo_epi16(_mm_sub_epi16(chi, dhi), whi)),
            8);
        // Discards the blended alpha lane and puts back the source alpha, which passed through the
        // multiplication intact in clo.
        rlo = _mm_or_si128(_mm_andnot_si128(lane3, rlo), _mm_and_si128(lane3, clo));
        rhi = _mm_or_si128(_mm_andnot_si128(lane3, rhi), _mm_and_si128(lane3, chi));
        _mm_storeu_si128((__m128i*)d, _mm_packus_epi16(rlo, rhi));
    }
    k_tint_bgra32_over_bgra32(d, s, n - i, a);
}

__attribute__((target("avx2"))) void k_tint_bgra32_over_bgra32_avx2(uint8_t* d, const uint8_t* s,
                                                                    int n, const KernelArgs& a) {
    const short tb = (short)(a.tint & 0xFF), tg = (short)((a.tint >> 8) & 0xFF),
                tr = (short)((a.tint >> 16) & 0xFF);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i one = _mm256_set1_epi16(1);
    const __m256i t = _mm256_set_epi16(256, tr, tg, tb, 256, tr, tg, tb, 256, tr, tg, tb, 256, tr,
                                       tg, tb);
    const __m256i lane3 = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
    const __m256i abcast = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15,
                                            6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    int i = 0;
    for (; i + 8 <= n; i += 8, d += 32, s += 32) {
        __m256i sv = _mm256_loadu_si256((const __m256i*)s);
        __m256i dv = _mm256_loadu_si256((const __m256i*)d);
        __m256i slo = _mm256_unpacklo_epi8(sv, zero), shi = _mm256_unpackhi_epi8(sv, zero);
        __m256i dlo = _mm256_unpacklo_epi8(dv, zero), dhi = _mm256_unpackhi_epi8(dv, zero);
        __m256i clo = _mm256_srli_epi16(_mm256_mullo_epi16(slo, t), 8);
        __m256i chi = _mm256_srli_epi16(_mm256_mullo_epi16(shi, t), 8);
        __m256i wlo = _mm256_add_epi16(_mm256_shuffle_epi8(slo, abcast), one);
        __m256i whi = _mm256_add_epi16(_mm256_shuffle_epi8(shi, abcast), one);
        __m256i rlo =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_slli_epi16(dlo, 8),
                                               _mm256_mullo_epi16(_mm256_sub_epi16(clo, dlo), wlo)),
                              8);
        __m256i rhi =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_slli_epi16(dhi, 8),
                                               _mm256_mullo_epi16(_mm256_sub_epi16(chi, dhi), whi)),
                              8);
        // Lane 3 of clo is the source alpha, so this stores it in place of the blended value.
        rlo = _mm256_blendv_epi8(rlo, clo, lane3);
        rhi = _mm256_blendv_epi8(rhi, chi, lane3);
        _mm256_storeu_si256((__m256i*)d, _mm256_packus_epi16(rlo, rhi));
    }
    // Hands 0 to 7 pixels down to the SSE2 form, which leaves its own remainder to the portable
    // loop. All three must therefore compute equal results, or pixels would differ with their
    // position in the run.
    k_tint_bgra32_over_bgra32_sse2(d, s, n - i, a);
}
#endif

void k_opacity_a24_over_555(uint8_t* d, const uint8_t* s, int n, const KernelArgs& a) {
    const uint32_t o = (uint32_t)a.factor;
    for (int i = 0; i < n; ++i, d += 2, s += 3) {
        uint32_t v = s[2] * o;
        // 4095 is 16 * 256 - 1, so this is the usual cutoff applied to the scaled alpha: v >> 8
        // from 0 to 15 draws nothing.
        if (v <= 4095) continue;
        uint32_t sv = load16(s);
        if ((v >> 8) == 255) {
            store16(d, sv);
            continue;
        }
        // Example: alpha 200 with factor 128 gives v = 25600, a scaled alpha of 100 and a weight
        // of 101.
        store16(d, mix555(sv, load16(d), (v >> 8) + 1));
    }
}

// Writes the low dst_bytes bytes of the fill colour, lowest first, so one loop serves every depth.
// Example: fill 0x7C00 at two bytes stores 00 then 7C.
void k_shape_fill(uint8_t* d, const uint8_t*, int n, const KernelArgs& a) {
    const int b = a.dst_bytes;
    for (int i = 0; i < n; ++i, d += b)
        for (int k = 0; k < b; ++k)
            d[k] = (uint8_t)(a.fill >> (8 * k));
}

void k_a24_to_bgra32(uint8_t* d, const uint8_t* s, int n, const KernelArgs&) {
    for (int i = 0; i < n; ++i, d += 4, s += 3) {
        uint32_t al = s[2];
        uint32_t v;
        if (al == 0) {
            // A transparent source pixel loses its own colour and becomes the fixed bytes 0, 255,
            // 0, 0: green with alpha 0.
            v = 0x0000FF00;
        } else {
            uint32_t c = load16(s);
            // Each 5-bit field moves to the top of its byte with the low three bits left zero, so
            // 31 becomes 248, not 255. Example: word 0x7FFF with alpha 128 gives 0x80F8F8F8.
            v = (al << 24) | ((((c >> 10) & 31) << 3) << 16) | ((((c >> 5) & 31) << 3) << 8) |
                ((c & 31) << 3);
        }
        d[0] = (uint8_t)v;
        d[1] = (uint8_t)(v >> 8);
        d[2] = (uint8_t)(v >> 16);
        d[3] = (uint8_t)(v >> 24);
    }
}

struct KernelEntry {
    const char* name;
    KernelFn fn;
};

// The SIMD forms of the kernels that have them (null for the others).
KernelFn simd_form(KernelId id, int form) {
#ifdef ORV_X86
    // Any form other than AVX2 selects SSE2, and the processor is not checked here. Callers must
    // make sure that it can run the form they ask for.
    const bool avx2 = form == KERNEL_AVX2;
    switch (id) {
    case K_BGRA32_OVER_BGRA32:
        return avx2 ? k_bgra32_over_bgra32_avx2 : k_bgra32_over_bgra32_sse2;
    case K_OPACITY_BGRA32:
        return avx2 ? k_opacity_bgra32_avx2 : k_opacity_bgra32_sse2;
    case K_TINT_BGRA32_OVER_BGRA32:
        return avx2 ? k_tint_bgra32_over_bgra32_avx2 : k_tint_bgra32_over_bgra32_sse2;
    default:
        return nullptr;
    }
#else
    (void)id;
    (void)form;
    return nullptr;
#endif
}

// Indexed directly by KernelId, so a new id needs a row in the constructor. The only instance has
// static storage and starts zeroed, so a forgotten row would leave a null name and a null
// function.
struct KernelTable {
    KernelEntry entries[K_COUNT];
    KernelTable() {
        entries[K_NONE] = {"none", nullptr};
        entries[K_COPY] = {"copy", k_copy};
        entries[K_COPY_KEYED] = {"copy_keyed", k_copy_keyed};
        entries[K_BGR24_TO_555] = {"bgr24_to_555", k_bgr24_to_555};
        entries[K_BGR24_TO_555_KEYED] = {"bgr24_to_555_keyed", k_bgr24_to_555_keyed};
        entries[K_BGRA32_TO_555] = {"bgra32_to_555", k_bgra32_to_555};
        entries[K_BGRA32_TO_555_KEYED] = {"bgra32_to_555_keyed", k_bgra32_to_555_keyed};
        entries[K_A24_OVER_555] = {"a24_over_555", k_a24_over_555};
        entries[K_BGRA32_OVER_555] = {"bgra32_over_555", k_bgra32_over_555};
        entries[K_BGRA32_OVER_BGRA32] = {"bgra32_over_bgra32", k_bgra32_over_bgra32_scalar};
        entries[K_COPY_IF_ALPHA_24] = {"copy_if_alpha_24", k_copy_if_alpha_24};
        entries[K_COPY_IF_ALPHA_32] = {"copy_if_alpha_32", k_copy_if_alpha_32};
        entries[K_OPACITY_555] = {"opacity_555", k_opacity_555};
        entries[K_OPACITY_555_KEYED] = {"opacity_555_keyed", k_opacity_555_keyed};
        entries[K_OPACITY_BGRA32] = {"opacity_bgra32", k_opacity_bgra32_scalar};
        entries[K_TINT_555] = {"tint_555", k_tint_555};
        entries[K_TINT_A24_OVER_555] = {"tint_a24_over_555", k_tint_a24_over_555};
        entries[K_TINT_BGRA32_OVER_555] = {"tint_bgra32_over_555", k_tint_bgra32_over_555};
        entries[K_TINT_BGRA32_OVER_BGRA32] = {"tint_bgra32_over_bgra32", k_tint_bgra32_over_bgra32};
        entries[K_OPACITY_A24_OVER_555] = {"opacity_a24_over_555", k_opacity_a24_over_555};
        entries[K_SHAPE_FILL] = {"shape_fill", k_shape_fill};
        entries[K_A24_TO_BGRA32] = {"a24_to_bgra32", k_a24_to_bgra32};
#ifdef ORV_X86
        // Fills in the processor data that the feature test reads, which matters if the table is
        // first built during static initialisation.
        __builtin_cpu_init();
        const int form = __builtin_cpu_supports("avx2") ? KERNEL_AVX2 : KERNEL_SSE2;
        // Replaces just the function pointers; the names stay. The list has to agree with the
        // cases in simd_form, since any other id would have its portable kernel overwritten with
        // null.
        for (KernelId id : {K_BGRA32_OVER_BGRA32, K_OPACITY_BGRA32, K_TINT_BGRA32_OVER_BGRA32})
            entries[id].fn = simd_form(id, form);
#endif
    }
};

// Built on the first call, so code running in other static initialisers can already ask for
// kernels. Initialisation of a local static is thread-safe, and the table is constant afterwards.
const KernelTable& kernel_table() {
    static const KernelTable table;
    return table;
}

// The blit rows of the kernel table. Depth 0 in src_bits means "the same as dst_bits".
struct BlitRow {
    BlitOp op;
    int keyed; // 0 no key, 1 key set, -1 either
    int src_bits, dst_bits;
    KernelId kernel;
};

// Searched from the top, and the first matching row wins. Kernels without a row, such as the tints
// and shape_fill, can only be fetched by id through kernel_fn.
const BlitRow blit_rows[] = {
    {OP_BLIT, 0, 0, 0, K_COPY},
    {OP_BLIT, 0, 24, 16, K_BGR24_TO_555},
    {OP_BLIT, 0, 32, 16, K_BGRA32_TO_555},
    {OP_BLIT, 1, 0, 0, K_COPY_KEYED},
    {OP_BLIT, 1, 24, 16, K_BGR24_TO_555_KEYED},
    {OP_BLIT, 1, 32, 16, K_BGRA32_TO_555_KEYED},
    {OP_STRETCH, 0, 0, 0, K_COPY},
    {OP_STRETCH, 1, 0, 0, K_COPY_KEYED},
    {OP_BLIT_ALPHA, -1, 24, 16, K_A24_OVER_555},
    {OP_BLIT_ALPHA, -1, 32, 16, K_BGRA32_OVER_555},
    {OP_BLIT_ALPHA, -1, 32, 32, K_BGRA32_OVER_BGRA32},
    {OP_BLIT_MASKED, -1, 24, 24, K_COPY_IF_ALPHA_24},
    {OP_BLIT_MASKED, -1, 32, 32, K_COPY_IF_ALPHA_32},
    {OP_BLIT_OPACITY, 0, 16, 16, K_OPACITY_555},
    {OP_BLIT_OPACITY, 1, 16, 16, K_OPACITY_555_KEYED},
    {OP_BLIT_OPACITY, -1, 32, 32, K_OPACITY_BGRA32},
};

} // namespace

KernelFn kernel_fn(KernelId id) {
    // K_NONE gives null, so the result of select_blit_kernel must be checked, either as an id or
    // as a pointer, before the call.
    if (id <= K_NONE || id >= K_COUNT) return nullptr;
    return kernel_table().entries[id].fn;
}

const char* kernel_name(KernelId id) {
    if (id < K_NONE || id >= K_COUNT) return "none";
    return kernel_table().entries[id].name;
}

KernelId select_blit_kernel(BlitOp op, int keyed, int src_bits, int dst_bits) {
    for (const BlitRow& r : blit_rows) {
        if (r.op != op) continue;
        // Any non-zero keyed counts as 1, while a row value of -1 accepts both cases.
        if (r.keyed >= 0 && r.keyed != (keyed ? 1 : 0)) continue;
        // In a row with depth 0 the two given depths only have to be equal, and the row's dst_bits
        // is not consulted. Example: a plain blit from 24 to 24 bits finds K_COPY, while 24 to 16
        // fails here and goes on to K_BGR24_TO_555.
        if (r.src_bits == 0) {
            if (src_bits != dst_bits) continue;
        } else if (r.src_bits != src_bits || r.dst_bits != dst_bits) {
            continue;
        }
        return r.kernel;
    }
    // Unlisted pairs end here, for example OP_BLIT_ALPHA from 16 to 16 bits.
    return K_NONE;
}

// The portable forms, for tests that hold the SIMD forms to them.
KernelFn reference_kernel_fn(KernelId id) {
    // These three ids are the ones whose table entries may hold a SIMD form, so they are answered
    // directly. For the others the table still holds the portable function. A kernel that gains a
    // SIMD form needs a line here as well.
    if (id == K_BGRA32_OVER_BGRA32) return k_bgra32_over_bgra32_scalar;
    if (id == K_OPACITY_BGRA32) return k_opacity_bgra32_scalar;
    if (id == K_TINT_BGRA32_OVER_BGRA32) return k_tint_bgra32_over_bgra32;
    return kernel_fn(id);
}

KernelFn kernel_form(KernelId id, int form) {
    if (form == KERNEL_PORTABLE) return reference_kernel_fn(id);
#ifdef ORV_X86
    // This check has to come before simd_form, which would return the AVX2 function even on a
    // processor that cannot execute it.
    if (form == KERNEL_AVX2 && !__builtin_cpu_supports("avx2")) return nullptr;
    if (form == KERNEL_SSE2 || form == KERNEL_AVX2) return simd_form(id, form);
#endif
    // Reached for an unknown form number, and for either SIMD form in a build without ORV_X86.
    return nullptr;
}

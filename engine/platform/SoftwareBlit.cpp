/*
 * Copies and fills ARGB pixels by cutting the destination to the clip once, turning the result
 * into row pointers and working row by row, so the inner loops need no bounds checks. With SSE2 a
 * row goes four pixels at a time and a scalar loop finishes it; without SSE2 the scalar loop does
 * the whole row. A pixel's position in the row decides which path handles it, so both must round
 * alike, and a change to one formula belongs in the other too.
 */
#include "engine/platform/SoftwareBlit.h"

#include <cstring>

#include "engine/platform/PixelMath.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// Each product is truncated on its own: 200 at alpha 128 over 100 gives 100 + 49 = 149. The early
// returns are part of the result, not just a shortcut, since at alpha 255 the formula would turn
// 200 into 199.
inline uint32_t blendPixel(uint32_t sp, uint32_t dp) {
    const uint32_t a = sp >> 24, keep = 255 - a;
    if (a == 255) return sp;
    if (a == 0) return dp;
    const uint32_t r = ((((sp >> 16) & 255) * a) >> 8) + ((((dp >> 16) & 255) * keep) >> 8);
    const uint32_t g = ((((sp >> 8) & 255) * a) >> 8) + ((((dp >> 8) & 255) * keep) >> 8);
    const uint32_t b = (((sp & 255) * a) >> 8) + (((dp & 255) * keep) >> 8);
    const uint32_t alpha = ((255 * a) >> 8) + (((dp >> 24) * keep) >> 8);
    return (alpha << 24) | (r << 16) | (g << 8) | b;
}

#ifdef __SSE2__
// The 16-bit lanes of each of two pixels filled with its own alpha.
inline void alphaLanes(__m128i pixels, __m128i* low, __m128i* high) {
    const __m128i a = _mm_srli_epi32(pixels, 24);
    // Alpha 0x80 becomes 0x00800080 here; unpacking that value with itself then repeats it over
    // the pixel's four lanes.
    const __m128i pairs = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    *low = _mm_unpacklo_epi32(pairs, pairs);
    *high = _mm_unpackhi_epi32(pairs, pairs);
}

// Works bit by bit, so each pixel of the mask must be all ones or all zeros, as the compares
// produce.
inline __m128i select(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// Truncating division without a divide, exact for products up to 255 × 255: 254 gives 0, 255 gives
// 1 and 65025 gives 255, with no step overflowing 16 bits.
inline __m128i div255(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)),
                          8);
}
#endif

}  // namespace

void SoftwareBlit::copy(const uint32_t* src, int srcPitch, uint32_t* target, int pitch,
                        const PixelRect& dst, const PixelRect& clip, bool blend) {
    const PixelRect area = dst.intersect(clip);
    if (area.empty()) return;
    // The area lies inside dst, so these differences are never negative: with dst.x = -3 and a
    // clip starting at 0, reading starts at source column 3. The clip must itself lie within the
    // target, whose size is not known here.
    const uint32_t* s = src + size_t(area.y - dst.y) * size_t(srcPitch) + size_t(area.x - dst.x);
    uint32_t* d = target + size_t(area.y) * size_t(pitch) + size_t(area.x);
    for (int row = 0; row < area.h; ++row, s += srcPitch, d += pitch) {
        if (blend)
            blendRow(s, d, area.w);
        else
            std::memcpy(d, s, size_t(area.w) * 4);
    }
}

void SoftwareBlit::fill(uint32_t* target, int pitch, const PixelRect& rect, const PixelRect& clip,
                        Color4B color) {
    const PixelRect area = rect.intersect(clip);
    if (area.empty()) return;
    uint32_t* d = target + size_t(area.y) * size_t(pitch) + size_t(area.x);
    for (int row = 0; row < area.h; ++row, d += pitch) fillRow(d, area.w, color);
}

void SoftwareBlit::blendRow(const uint32_t* s, uint32_t* d, int n) {
    int i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi32(int(0xFF000000u));
    const __m128i max = _mm_set1_epi16(255);
    for (; i + 4 <= n; i += 4) {
        const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i covered = _mm_cmpeq_epi32(_mm_and_si128(sp, full), full);
        const __m128i empty = _mm_cmpeq_epi32(_mm_and_si128(sp, full), zero);
        const int coveredMask = _mm_movemask_epi8(covered);
        // Figures are mostly runs of full or of no coverage.
        if (coveredMask == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), sp);
            continue;
        }
        // Four fully transparent pixels leave the target as it is, without reading it.
        if (_mm_movemask_epi8(empty) == 0xFFFF) continue;
        const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        __m128i aLow, aHigh;
        alphaLanes(sp, &aLow, &aHigh);
        const __m128i s255 = _mm_or_si128(sp, full);  // alpha mixes as if the source had 255
        // A product is at most 65025, which fits an unsigned 16-bit lane, and the two shifted
        // halves add up to at most 254, so packing never saturates.
        const __m128i low = _mm_add_epi16(
            _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s255, zero), aLow), 8),
            _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(dp, zero), _mm_sub_epi16(max, aLow)),
                           8));
        const __m128i high = _mm_add_epi16(
            _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s255, zero), aHigh), 8),
            _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(dp, zero), _mm_sub_epi16(max, aHigh)),
                           8));
        __m128i mixed = _mm_packus_epi16(low, high);
        // Groups of mixed coverage also went through the formula, which loses a little at alpha 0
        // and 255; these two selects put the exact pixels back, matching blendPixel's early
        // returns.
        mixed = select(covered, sp, mixed);
        mixed = select(empty, dp, mixed);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), mixed);
    }
#endif
    for (; i < n; ++i) d[i] = blendPixel(s[i], d[i]);
}

void SoftwareBlit::fillRow(uint32_t* d, int n, Color4B color) {
    const uint32_t a = color.a, keep = 255 - a;
    // The colour's share is the same for the whole row, so it is worked out once and only the
    // target's share is left to the loops.
    const uint32_t r = div255(uint32_t(color.r) * a), g = div255(uint32_t(color.g) * a),
                   b = div255(uint32_t(color.b) * a);
    int i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i keepLanes = _mm_set1_epi16(short(keep));
    // One pixel's channels in memory order (blue first), twice.
    const __m128i added = _mm_set_epi16(short(a), short(r), short(g), short(b), short(a), short(r),
                                        short(g), short(b));
    for (; i + 4 <= n; i += 4) {
        const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        // No shortcut for alpha 0 or 255 is needed: dividing by 255 gives the target back
        // unchanged at the one and drops it entirely at the other.
        const __m128i low =
            _mm_add_epi16(div255(_mm_mullo_epi16(_mm_unpacklo_epi8(dp, zero), keepLanes)), added);
        const __m128i high =
            _mm_add_epi16(div255(_mm_mullo_epi16(_mm_unpackhi_epi8(dp, zero), keepLanes)), added);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t dp = d[i];
        d[i] = ((a + div255((dp >> 24) * keep)) << 24) |
               ((r + div255(((dp >> 16) & 255) * keep)) << 16) |
               ((g + div255(((dp >> 8) & 255) * keep)) << 8) | (b + div255((dp & 255) * keep));
    }
}

}  // namespace engine

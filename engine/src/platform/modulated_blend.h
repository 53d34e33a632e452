// Four ARGB8888 pixels at a time blended as SDL blends a tinted or faded picture over a target: the source
// modulated by the colour and opacity, then laid over the target by its alpha, each division by 255
// truncated. The renderer's own copies and its own triangles share it, so both give SDL's bytes alike.
#pragma once

#ifdef __SSE2__
#include <cstdint>
#include <emmintrin.h>

namespace eng {

class ModulatedBlend4 {
  public:
    // The colour's bytes in a pixel's order; without alpha the target's alpha byte comes out 0.
    ModulatedBlend4(std::uint32_t b, std::uint32_t g, std::uint32_t r, std::uint32_t a, bool withAlpha)
        : modulate_(
              _mm_setr_epi16(short(b), short(g), short(r), short(a), short(b), short(g), short(r), short(a))),
          kept_(_mm_set1_epi32(withAlpha ? -1 : 0x00ffffff)) {}

    // Four source pixels over four target pixels.
    __m128i operator()(__m128i src, __m128i dst) const {
        const __m128i zero = _mm_setzero_si128();
        const __m128i lo = blendTwo(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dst, zero));
        const __m128i hi = blendTwo(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dst, zero));
        return _mm_and_si128(_mm_packus_epi16(lo, hi), kept_);
    }
    // The bytes a blended pixel keeps (all, or all but alpha).
    __m128i kept() const { return kept_; }

  private:
    // x / 255 truncated in each 16-bit lane, for x up to 255 x 255.
    static __m128i div255(__m128i x) {
        const __m128i one = _mm_set1_epi16(1);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
    }
    // Two pixels, one to each half of a register of 16-bit lanes (blue, green, red, alpha).
    __m128i blendTwo(__m128i sp, __m128i dp) const {
        const __m128i full = _mm_set1_epi16(255);
        const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
        const __m128i m = div255(_mm_mullo_epi16(sp, modulate_));
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(m, 0xff), 0xff);
        __m128i c = div255(_mm_mullo_epi16(m, a));
        c = _mm_or_si128(_mm_andnot_si128(alphaLanes, c), _mm_and_si128(alphaLanes, a));
        return _mm_add_epi16(c, div255(_mm_mullo_epi16(_mm_sub_epi16(full, a), dp)));
    }

    __m128i modulate_, kept_;
};

} // namespace eng
#endif

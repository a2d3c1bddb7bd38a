// SSE2 kernels: four 32-bit pixels per register. A blend works on the even
// and the odd bytes of each word apart, each in 16-bit lanes, so that one
// 16-bit multiply serves every channel whatever the window's channel order:
// c0 + ((c1 - c0) * f + 32) >> 6 with an arithmetic shift is the rounded-down
// (c0 * (64 - f) + c1 * f + 32) / 64.
// Row ends go to the plain kernels.
#include "platform/scaler/scale_kernels.h"

#if QUORVEL_X86_SIMD
#include <immintrin.h>

#define SSE2 __attribute__((target("sse2")))

namespace scaler {

namespace {

// Blends four pixels in fixed point: each 16-bit half of a weight word must carry f (0 to 64) in
// its high byte. Worked with c0 = 100, c1 = 200, f = 16: (100 * 16 + 32) >> 6 = 25, giving 125;
// with c0 = 200, c1 = 100, the arithmetic shift turns -1568 into -25, giving 175. Each result
// stays between its c0 and c1, so below 256, and the odd bytes shifted back up never overlap the
// even ones.
SSE2 inline __m128i Blend(__m128i p0, __m128i p1, __m128i weight) {
    const __m128i low = _mm_set1_epi16(0x00FF), round = _mm_set1_epi16(32);
    const __m128i w = _mm_srli_epi16(weight, 8); // f in every 16-bit lane
    const __m128i e0 = _mm_and_si128(p0, low), e1 = _mm_and_si128(p1, low);
    const __m128i o0 = _mm_srli_epi16(p0, 8), o1 = _mm_srli_epi16(p1, 8);
    const __m128i e =
        _mm_add_epi16(e0, _mm_srai_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(e1, e0), w), round), 6));
    const __m128i o =
        _mm_add_epi16(o0, _mm_srai_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(o1, o0), w), round), 6));
    return _mm_or_si128(e, _mm_slli_epi16(o, 8));
}

struct ExpandConsts {
    __m128i redDown, greenMask, greenUp, greenDown, r, g, b, fill;
};

// Each 32-bit lane holds one 16-bit pixel zero-extended; each channel is widened to 8 bits by
// repeating its top bits below it. For example, 5-bit 31 becomes 248 | 7 = 255, and 565 green 63
// becomes 252 | 3 = 255. The channels then go to the shifts the Expansion names, with fill ORed
// in.
SSE2 inline __m128i Expand4(__m128i x, const ExpandConsts& k) {
    const __m128i five = _mm_set1_epi32(31);
    const __m128i r = _mm_and_si128(_mm_srl_epi32(x, k.redDown), five);
    const __m128i g = _mm_and_si128(_mm_srli_epi32(x, 5), k.greenMask);
    const __m128i b = _mm_and_si128(x, five);
    const __m128i r8 = _mm_or_si128(_mm_slli_epi32(r, 3), _mm_srli_epi32(r, 2));
    const __m128i g8 = _mm_or_si128(_mm_sll_epi32(g, k.greenUp), _mm_srl_epi32(g, k.greenDown));
    const __m128i b8 = _mm_or_si128(_mm_slli_epi32(b, 3), _mm_srli_epi32(b, 2));
    return _mm_or_si128(_mm_or_si128(_mm_sll_epi32(r8, k.r), _mm_sll_epi32(g8, k.g)),
                        _mm_or_si128(_mm_sll_epi32(b8, k.b), k.fill));
}

// Shift counts that depend on rgb565 are put in registers once per row, because _mm_srl_epi32 and
// _mm_sll_epi32 take their count from the low quadword of a register.
SSE2 void Expand(const uint16_t* src, uint32_t* dst, int n, const Expansion& e) {
    ExpandConsts k;
    k.redDown = _mm_cvtsi32_si128(e.rgb565 ? 11 : 10);
    k.greenMask = _mm_set1_epi32(e.rgb565 ? 63 : 31);
    k.greenUp = _mm_cvtsi32_si128(e.rgb565 ? 2 : 3);
    k.greenDown = _mm_cvtsi32_si128(e.rgb565 ? 4 : 2);
    k.r = _mm_cvtsi32_si128(e.redShift);
    k.g = _mm_cvtsi32_si128(e.greenShift);
    k.b = _mm_cvtsi32_si128(e.blueShift);
    k.fill = _mm_set1_epi32(static_cast<int>(e.fill));
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    // Eight 16-bit pixels fill one load; unpacking against zero splits them into two groups of
    // four 32-bit lanes, low half first, so dst keeps source order. The fewer than eight that are
    // left go to the plain kernel.
    for (; i + 8 <= n; i += 8) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), Expand4(_mm_unpacklo_epi16(p, zero), k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 4), Expand4(_mm_unpackhi_epi16(p, zero), k));
    }
    kPlainKernels.expand(src + i, dst + i, n - i, e);
}

// index[i] is the word offset of the left source pixel for output pixel i, and that pixel's right
// neighbour is read at index[i] + 1, so row must hold a word past every index. _mm_set_epi32 takes
// its arguments highest lane first, so pixel a lands in dst[i].
SSE2 void Resample(const uint32_t* row, const int32_t* index, const uint32_t* weight, uint32_t* dst, int n,
                   std::ptrdiff_t askAhead) {
    AskToWriteRowAhead(dst, askAhead, n);
    const int* words = reinterpret_cast<const int*>(row);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const int32_t a = index[i], b = index[i + 1], c = index[i + 2], d = index[i + 3];
        const __m128i p0 = _mm_set_epi32(words[d], words[c], words[b], words[a]);
        const __m128i p1 = _mm_set_epi32(words[d + 1], words[c + 1], words[b + 1], words[a + 1]);
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weight + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), Blend(p0, p1, w));
    }
    // The tail of fewer than four pixels passes askAhead 0, since the whole row of n pixels
    // already went to AskToWriteRowAhead.
    kPlainKernels.resample(row, index + i, weight + i, dst + i, n - i, 0);
}

// Into memory of this process (kStream false), or streamed past the caches
// from the first 16-byte boundary of dst on.
template <bool kStream>
SSE2 void BlendRowsTo(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* dst, int n) {
    const __m128i w = _mm_set1_epi32(static_cast<int>(weight));
    // _mm_stream_si128 needs a 16-byte-aligned address. When streaming, the pixels before dst's
    // first boundary go through the plain kernel. Otherwise i is 0, and that call handles no
    // pixels.
    int i = kStream ? PixelsBeforeAlignment(dst, 16, n) : 0;
    kPlainKernels.blendRows(a, b, weight, dst, i, 0);
    for (; i + 4 <= n; i += 4) {
        const __m128i blended = Blend(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i)), w);
        if (kStream)
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i), blended);
        else
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), blended);
    }
    kPlainKernels.blendRows(a + i, b + i, weight, dst + i, n - i, 0);
}

SSE2 void BlendRows(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* dst, int n,
                    std::ptrdiff_t askAhead) {
    AskToWriteRowAhead(dst, askAhead, n);
    BlendRowsTo<false>(a, b, weight, dst, n);
}

SSE2 void StreamBlendRows(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* dst, int n) {
    BlendRowsTo<true>(a, b, weight, dst, n);
}

// Copies with non-temporal stores from dst's first 16-byte boundary on. The unaligned head and the
// tail of fewer than four pixels go to the plain copy.
SSE2 void StreamRow(const uint32_t* src, uint32_t* dst, int n) {
    int i = PixelsBeforeAlignment(dst, 16, n);
    kPlainKernels.streamRow(src, dst, i);
    for (; i + 4 <= n; i += 4)
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
    kPlainKernels.streamRow(src + i, dst + i, n - i);
}

// Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7 of each lane and keeps
// only their top bits, dropping the low ones. The top byte is ignored.
SSE2 inline __m128i Pack4(__m128i x, bool rgb565) {
    __m128i v;
    if (rgb565) {
        v = _mm_or_si128(_mm_and_si128(_mm_srli_epi32(x, 8), _mm_set1_epi32(0xF800)),
                         _mm_and_si128(_mm_srli_epi32(x, 5), _mm_set1_epi32(0x07E0)));
    } else {
        v = _mm_or_si128(_mm_and_si128(_mm_srli_epi32(x, 9), _mm_set1_epi32(0x7C00)),
                         _mm_and_si128(_mm_srli_epi32(x, 6), _mm_set1_epi32(0x03E0)));
    }
    v = _mm_or_si128(v, _mm_and_si128(_mm_srli_epi32(x, 3), _mm_set1_epi32(0x001F)));
    // _mm_packs_epi32 saturates signed values, so 0xF800 left positive would become 0x7FFF. Once
    // sign-extended to -2048, it packs back to exactly 0xF800.
    return _mm_srai_epi32(_mm_slli_epi32(v, 16), 16); // signed 16-bit, so that the pack keeps it whole
}

// Two groups of four pixels are packed into one register of eight 16-bit pixels. The fewer than
// eight that are left go to the plain kernel.
SSE2 void Pack16(const uint32_t* src, uint16_t* dst, int n, bool rgb565) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i a = Pack4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), rgb565);
        const __m128i b = Pack4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 4)), rgb565);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packs_epi32(a, b));
    }
    kPlainKernels.pack16(src + i, dst + i, n - i, rgb565);
}

} // namespace

// The entries follow ScaleKernels' member order, and the last member is left value-initialised.
const ScaleKernels kSse2Kernels = {Expand, Resample, BlendRows, Pack16, StreamRow, StreamBlendRows, {}};

} // namespace scaler

#else

namespace scaler {
const ScaleKernels kSse2Kernels = {}; // nothing of its own: the narrower kernels serve
} // namespace scaler

#endif

// AVX2 kernels: eight 32-bit pixels per register, the resample's pixel pairs
// fetched with permutes (gathers only where the window is the smaller). Same byte-lane blend as the SSE2 set; row ends go to
// the plain kernels.
#include "platform/present/scale_kernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

// The target attribute lets only these functions use AVX2 instructions without building the whole
// file for AVX2, so they must only run on a processor that has it.
#define AVX2 __attribute__((target("avx2")))

namespace present {

namespace {

// Each byte pair (c0, c1) times the weight pair (64 - f, f) in one byte
// multiply-add, then +32 and down by 6, packed back to bytes.
AVX2 inline __m256i Blend(__m256i p0, __m256i p1, __m256i weight) {
    const __m256i round = _mm256_set1_epi16(32);
    // Each 32-bit weight is duplicated so that it covers a pixel's four byte pairs, so it must
    // hold (64 - f, f) twice. Example: c0 = 200, c1 = 100, f = 16 gives 200*48 + 100*16 = 11200,
    // then (11200 + 32) >> 6 = 175; the largest sum, 255*64, still fits a signed 16-bit lane.
    const __m256i low = _mm256_maddubs_epi16(_mm256_unpacklo_epi8(p0, p1), _mm256_unpacklo_epi32(weight, weight));
    const __m256i high = _mm256_maddubs_epi16(_mm256_unpackhi_epi8(p0, p1), _mm256_unpackhi_epi32(weight, weight));
    return _mm256_packus_epi16(_mm256_srli_epi16(_mm256_add_epi16(low, round), 6),
                              _mm256_srli_epi16(_mm256_add_epi16(high, round), 6));
}

// The variable shift intrinsics take their count in the low bits of a 128-bit register, so the
// counts are built once per row here.
struct ExpandConsts {
    __m128i redDown, greenUp, greenDown, r, g, b;
    __m256i greenMask, fill;
};

AVX2 inline __m256i Expand8(__m256i x, const ExpandConsts& k) {
    const __m256i five = _mm256_set1_epi32(31);
    const __m256i r = _mm256_and_si256(_mm256_srl_epi32(x, k.redDown), five);
    const __m256i g = _mm256_and_si256(_mm256_srli_epi32(x, 5), k.greenMask);
    const __m256i b = _mm256_and_si256(x, five);
    // Widening repeats a channel's top bits into the new low bits, so 31 becomes 248 | 7 = 255 and
    // 0 stays 0.
    const __m256i r8 = _mm256_or_si256(_mm256_slli_epi32(r, 3), _mm256_srli_epi32(r, 2));
    const __m256i g8 = _mm256_or_si256(_mm256_sll_epi32(g, k.greenUp), _mm256_srl_epi32(g, k.greenDown));
    const __m256i b8 = _mm256_or_si256(_mm256_slli_epi32(b, 3), _mm256_srli_epi32(b, 2));
    return _mm256_or_si256(_mm256_or_si256(_mm256_sll_epi32(r8, k.r), _mm256_sll_epi32(g8, k.g)),
                           _mm256_or_si256(_mm256_sll_epi32(b8, k.b), k.fill));
}

AVX2 void Expand(const uint16_t* src, uint32_t* dst, int n, const Expansion& e) {
    ExpandConsts k;
    // In 565, red sits at bit 11 and green has six bits; in 555, red sits at bit 10 and green has
    // five.
    k.redDown = _mm_cvtsi32_si128(e.rgb565 ? 11 : 10);
    k.greenMask = _mm256_set1_epi32(e.rgb565 ? 63 : 31);
    k.greenUp = _mm_cvtsi32_si128(e.rgb565 ? 2 : 3);
    k.greenDown = _mm_cvtsi32_si128(e.rgb565 ? 4 : 2);
    k.r = _mm_cvtsi32_si128(e.redShift);
    k.g = _mm_cvtsi32_si128(e.greenShift);
    k.b = _mm_cvtsi32_si128(e.blueShift);
    k.fill = _mm256_set1_epi32(static_cast<int>(e.fill));
    int i = 0;
    // Sixteen 16-bit pixels fill one 256-bit load, and each 128-bit half is widened to eight
    // 32-bit lanes; the 0 to 15 pixels left over go to the plain kernel.
    for (; i + 16 <= n; i += 16) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                            Expand8(_mm256_cvtepu16_epi32(_mm256_castsi256_si128(p)), k));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 8),
                            Expand8(_mm256_cvtepu16_epi32(_mm256_extracti128_si256(p, 1)), k));
    }
    kPlainKernels.expand(src + i, dst + i, n - i, e);
}

AVX2 void Resample(const uint32_t* row, const int32_t* index, const uint32_t* weight, uint32_t* dst, int n) {
    const int* first = reinterpret_cast<const int*>(row);
    // Each output blends the pixel at its index with the one just after it.
    const int* second = first + 1;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(index + i));
        const int32_t base = index[i];
        __m256i p0, p1;
        // Assuming rising indices, each relative index then lies in 0..7, and the two loads read
        // frame pixels base to base + 8.
        if (index[i + 7] - base < 8) {
            // Eight window pixels within eight frame pixels (always so when
            // the window is the larger): two loads and two permutes, much
            // cheaper than gathers.
            const __m256i rel = _mm256_sub_epi32(at, _mm256_set1_epi32(base));
            p0 = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + base)), rel);
            p1 = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(second + base)), rel);
        } else {
            p0 = _mm256_i32gather_epi32(first, at, 4);
            p1 = _mm256_i32gather_epi32(second, at, 4);
        }
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weight + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), Blend(p0, p1, w));
    }
    kPlainKernels.resample(row, index + i, weight + i, dst + i, n - i);
}

AVX2 void BlendRows(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* dst, int n) {
    const __m256i w = _mm256_set1_epi32(static_cast<int>(weight));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i p0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        const __m256i p1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), Blend(p0, p1, w));
    }
    kPlainKernels.blendRows(a + i, b + i, weight, dst + i, n - i);
}

// Reads red from bits 16..23, green from 8..15 and blue from 0..7, and keeps each channel's top
// bits. Example: 0x00FF8040 in 565 gives 0xF800 | 0x0400 | 0x0008 = 0xFC08.
AVX2 inline __m256i Pack8(__m256i x, bool rgb565) {
    __m256i v;
    if (rgb565) {
        v = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(x, 8), _mm256_set1_epi32(0xF800)),
                            _mm256_and_si256(_mm256_srli_epi32(x, 5), _mm256_set1_epi32(0x07E0)));
    } else {
        v = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(x, 9), _mm256_set1_epi32(0x7C00)),
                            _mm256_and_si256(_mm256_srli_epi32(x, 6), _mm256_set1_epi32(0x03E0)));
    }
    return _mm256_or_si256(v, _mm256_and_si256(_mm256_srli_epi32(x, 3), _mm256_set1_epi32(0x001F)));
}

AVX2 void Pack16(const uint32_t* src, uint16_t* dst, int n, bool rgb565) {
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i a = Pack8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)), rgb565);
        const __m256i b = Pack8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 8)), rgb565);
        // The unsigned pack works within 128-bit halves; the permute puts the
        // four runs of four back in order.
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(a, b), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), packed);
    }
    kPlainKernels.pack16(src + i, dst + i, n - i, rgb565);
}

} // namespace

// Entries follow the order expand, resample, blendRows, pack16, matching the plain kernels used
// for row ends.
const ScaleKernels kAvx2Kernels = {Expand, Resample, BlendRows, Pack16};

} // namespace present

#else

namespace present {
// Off x86 there are no AVX2 kernels, so each entry is null.
const ScaleKernels kAvx2Kernels = {nullptr, nullptr, nullptr, nullptr};
} // namespace present

#endif

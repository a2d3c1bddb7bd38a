// AVX-512BW kernels: sixteen 32-bit pixels per register, permutes for the
// resample (gathers only where the window is the smaller), the byte-lane blend of the other sets, and a truncating narrow
// for the 16-bit pack. Row ends go to the plain kernels.
#include "platform/present/scale_kernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#define AVX512 __attribute__((target("avx512f,avx512bw")))

// GCC 12 takes the "undefined" pass-through operand inside the intrinsics
// for an uninitialised read.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace present {

namespace {

// Each byte pair (c0, c1) times the weight pair (64 - f, f) in one byte
// multiply-add, then +32 and down by 6, packed back to bytes.
AVX512 inline __m512i Blend(__m512i p0, __m512i p1, __m512i weight) {
    const __m512i round = _mm512_set1_epi16(32);
    const __m512i low = _mm512_maddubs_epi16(_mm512_unpacklo_epi8(p0, p1), _mm512_unpacklo_epi32(weight, weight));
    const __m512i high = _mm512_maddubs_epi16(_mm512_unpackhi_epi8(p0, p1), _mm512_unpackhi_epi32(weight, weight));
    return _mm512_packus_epi16(_mm512_srli_epi16(_mm512_add_epi16(low, round), 6),
                              _mm512_srli_epi16(_mm512_add_epi16(high, round), 6));
}

struct ExpandConsts {
    __m128i redDown, greenUp, greenDown, r, g, b;
    __m512i greenMask, fill;
};

AVX512 inline __m512i Expand16(__m512i x, const ExpandConsts& k) {
    const __m512i five = _mm512_set1_epi32(31);
    const __m512i r = _mm512_and_si512(_mm512_srl_epi32(x, k.redDown), five);
    const __m512i g = _mm512_and_si512(_mm512_srli_epi32(x, 5), k.greenMask);
    const __m512i b = _mm512_and_si512(x, five);
    const __m512i r8 = _mm512_or_si512(_mm512_slli_epi32(r, 3), _mm512_srli_epi32(r, 2));
    const __m512i g8 = _mm512_or_si512(_mm512_sll_epi32(g, k.greenUp), _mm512_srl_epi32(g, k.greenDown));
    const __m512i b8 = _mm512_or_si512(_mm512_slli_epi32(b, 3), _mm512_srli_epi32(b, 2));
    return _mm512_or_si512(_mm512_or_si512(_mm512_sll_epi32(r8, k.r), _mm512_sll_epi32(g8, k.g)),
                           _mm512_or_si512(_mm512_sll_epi32(b8, k.b), k.fill));
}

AVX512 void Expand(const uint16_t* src, uint32_t* dst, int n, const Expansion& e) {
    ExpandConsts k;
    k.redDown = _mm_cvtsi32_si128(e.rgb565 ? 11 : 10);
    k.greenMask = _mm512_set1_epi32(e.rgb565 ? 63 : 31);
    k.greenUp = _mm_cvtsi32_si128(e.rgb565 ? 2 : 3);
    k.greenDown = _mm_cvtsi32_si128(e.rgb565 ? 4 : 2);
    k.r = _mm_cvtsi32_si128(e.redShift);
    k.g = _mm_cvtsi32_si128(e.greenShift);
    k.b = _mm_cvtsi32_si128(e.blueShift);
    k.fill = _mm512_set1_epi32(static_cast<int>(e.fill));
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m512i p = _mm512_loadu_si512(src + i);
        _mm512_storeu_si512(dst + i, Expand16(_mm512_cvtepu16_epi32(_mm512_castsi512_si256(p)), k));
        _mm512_storeu_si512(dst + i + 16, Expand16(_mm512_cvtepu16_epi32(_mm512_extracti64x4_epi64(p, 1)), k));
    }
    kPlainKernels.expand(src + i, dst + i, n - i, e);
}

AVX512 void Resample(const uint32_t* row, const int32_t* index, const uint32_t* weight, uint32_t* dst, int n) {
    const int* first = reinterpret_cast<const int*>(row);
    const int* second = first + 1;
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m512i at = _mm512_loadu_si512(index + i);
        const int32_t base = index[i];
        __m512i p0, p1;
        if (index[i + 15] - base < 16) {
            // Sixteen window pixels within sixteen frame pixels (always so
            // when the window is the larger): loads and permutes, far cheaper
            // than gathers.
            const __m512i rel = _mm512_sub_epi32(at, _mm512_set1_epi32(base));
            p0 = _mm512_permutexvar_epi32(rel, _mm512_loadu_si512(first + base));
            p1 = _mm512_permutexvar_epi32(rel, _mm512_loadu_si512(second + base));
        } else {
            p0 = _mm512_i32gather_epi32(at, first, 4);
            p1 = _mm512_i32gather_epi32(at, second, 4);
        }
        _mm512_storeu_si512(dst + i, Blend(p0, p1, _mm512_loadu_si512(weight + i)));
    }
    kPlainKernels.resample(row, index + i, weight + i, dst + i, n - i);
}

AVX512 void BlendRows(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* dst, int n) {
    const __m512i w = _mm512_set1_epi32(static_cast<int>(weight));
    int i = 0;
    for (; i + 16 <= n; i += 16)
        _mm512_storeu_si512(dst + i, Blend(_mm512_loadu_si512(a + i), _mm512_loadu_si512(b + i), w));
    kPlainKernels.blendRows(a + i, b + i, weight, dst + i, n - i);
}

AVX512 void Pack16(const uint32_t* src, uint16_t* dst, int n, bool rgb565) {
    const __m512i red = _mm512_set1_epi32(rgb565 ? 0xF800 : 0x7C00);
    const __m512i green = _mm512_set1_epi32(rgb565 ? 0x07E0 : 0x03E0);
    const __m512i blue = _mm512_set1_epi32(0x001F);
    const __m128i redDown = _mm_cvtsi32_si128(rgb565 ? 8 : 9), greenDown = _mm_cvtsi32_si128(rgb565 ? 5 : 6);
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m512i x = _mm512_loadu_si512(src + i);
        const __m512i v = _mm512_ternarylogic_epi32(_mm512_and_si512(_mm512_srl_epi32(x, redDown), red),
                                                    _mm512_and_si512(_mm512_srl_epi32(x, greenDown), green),
                                                    _mm512_and_si512(_mm512_srli_epi32(x, 3), blue), 0xFE);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm512_cvtepi32_epi16(v));
    }
    kPlainKernels.pack16(src + i, dst + i, n - i, rgb565);
}

} // namespace

const ScaleKernels kAvx512Kernels = {Expand, Resample, BlendRows, Pack16};

} // namespace present

#else

namespace present {
const ScaleKernels kAvx512Kernels = {nullptr, nullptr, nullptr, nullptr};
} // namespace present

#endif

// AVX-512BW kernels: sixteen 32-bit pixels per register, permutes for the
// resample (gathers only where the window is the smaller), the byte-lane
// blend of the other sets, and a truncating narrow for the 16-bit pack. Row
// ends go to the plain kernels.
#include "platform/scaler/scale_kernels.h"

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

// The conversion works on 32 pixels in 16-bit lanes: each channel widened
// to 8 bits in its own register, then the two bytes of each half of the
// output word put side by side, and the halves interleaved into words.
AVX512 inline __m512i Widen5(__m512i c) { return _mm512_or_si512(_mm512_slli_epi16(c, 3), _mm512_srli_epi16(c, 2)); }

AVX512 void Expand(const uint16_t* src, uint32_t* dst, int n, const Expansion& e) {
    const __m512i five = _mm512_set1_epi16(31), six = _mm512_set1_epi16(63);
    // Which channel lands in each byte of the word: red, green, blue, or the
    // fourth byte (from the fill word).
    int byteOf[4] = {3, 3, 3, 3};
    byteOf[e.redShift / 8] = 0;
    byteOf[e.greenShift / 8] = 1;
    byteOf[e.blueShift / 8] = 2;
    uint32_t fourth = 0;
    for (int k = 0; k < 4; ++k)
        if (byteOf[k] == 3) fourth = (e.fill >> (8 * k)) & 0xFF;
    const __m512i fourthByte = _mm512_set1_epi16(static_cast<short>(fourth));
    // The 128-bit blocks of the two interleaved halves, back in pixel order.
    const __m512i firstOrder = _mm512_set_epi64(11, 10, 3, 2, 9, 8, 1, 0);
    const __m512i secondOrder = _mm512_set_epi64(15, 14, 7, 6, 13, 12, 5, 4);
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m512i p = _mm512_loadu_si512(src + i);
        __m512i channel[4];
        if (e.rgb565) {
            channel[0] = Widen5(_mm512_srli_epi16(p, 11));
            const __m512i g = _mm512_and_si512(_mm512_srli_epi16(p, 5), six);
            channel[1] = _mm512_or_si512(_mm512_slli_epi16(g, 2), _mm512_srli_epi16(g, 4));
        } else {
            channel[0] = Widen5(_mm512_and_si512(_mm512_srli_epi16(p, 10), five));
            channel[1] = Widen5(_mm512_and_si512(_mm512_srli_epi16(p, 5), five));
        }
        channel[2] = Widen5(_mm512_and_si512(p, five));
        channel[3] = fourthByte;
        const __m512i low = _mm512_or_si512(channel[byteOf[0]], _mm512_slli_epi16(channel[byteOf[1]], 8));
        const __m512i high = _mm512_or_si512(channel[byteOf[2]], _mm512_slli_epi16(channel[byteOf[3]], 8));
        const __m512i a = _mm512_unpacklo_epi16(low, high), b = _mm512_unpackhi_epi16(low, high);
        _mm512_storeu_si512(dst + i, _mm512_permutex2var_epi64(a, firstOrder, b));
        _mm512_storeu_si512(dst + i + 16, _mm512_permutex2var_epi64(a, secondOrder, b));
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

// Into memory of this process (kStream false), or streamed past the caches
// from the first 64-byte boundary of dst on.
template <bool kStream>
AVX512 void BlendRowsTo(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* dst, int n) {
    const __m512i w = _mm512_set1_epi32(static_cast<int>(weight));
    int i = kStream ? PixelsBeforeAlignment(dst, 64, n) : 0;
    kPlainKernels.blendRows(a, b, weight, dst, i);
    for (; i + 16 <= n; i += 16) {
        const __m512i blended = Blend(_mm512_loadu_si512(a + i), _mm512_loadu_si512(b + i), w);
        if (kStream)
            _mm512_stream_si512(reinterpret_cast<__m512i*>(dst + i), blended);
        else
            _mm512_storeu_si512(dst + i, blended);
    }
    kPlainKernels.blendRows(a + i, b + i, weight, dst + i, n - i);
}

AVX512 void BlendRows(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* dst, int n) {
    BlendRowsTo<false>(a, b, weight, dst, n);
}

AVX512 void StreamBlendRows(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* dst, int n) {
    BlendRowsTo<true>(a, b, weight, dst, n);
}

AVX512 void StreamRow(const uint32_t* src, uint32_t* dst, int n) {
    int i = PixelsBeforeAlignment(dst, 64, n);
    kPlainKernels.streamRow(src, dst, i);
    for (; i + 16 <= n; i += 16)
        _mm512_stream_si512(reinterpret_cast<__m512i*>(dst + i), _mm512_loadu_si512(src + i));
    kPlainKernels.streamRow(src + i, dst + i, n - i);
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

const ScaleKernels kAvx512Kernels = {Expand, Resample, BlendRows, Pack16, StreamRow, StreamBlendRows};

} // namespace present

#else

namespace present {
const ScaleKernels kAvx512Kernels = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
} // namespace present

#endif

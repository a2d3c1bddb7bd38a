// AVX2 kernels: eight 32-bit pixels per register, the resample's pixel pairs
// fetched with permutes (gathers only where the window is the smaller), and
// the same byte-lane blend as the SSE2 set. Row ends go to the plain kernels.
#include "platform/scaler/scale_kernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#define AVX2 __attribute__((target("avx2")))

namespace present {

namespace {

// Each byte pair (c0, c1) times the weight pair (64 - f, f) in one byte
// multiply-add, then +32 and down by 6, packed back to bytes.
AVX2 inline __m256i Blend(__m256i p0, __m256i p1, __m256i weight) {
    const __m256i round = _mm256_set1_epi16(32);
    const __m256i low = _mm256_maddubs_epi16(_mm256_unpacklo_epi8(p0, p1), _mm256_unpacklo_epi32(weight, weight));
    const __m256i high = _mm256_maddubs_epi16(_mm256_unpackhi_epi8(p0, p1), _mm256_unpackhi_epi32(weight, weight));
    return _mm256_packus_epi16(_mm256_srli_epi16(_mm256_add_epi16(low, round), 6),
                              _mm256_srli_epi16(_mm256_add_epi16(high, round), 6));
}

// The conversion works on 16 pixels in 16-bit lanes: each channel widened
// to 8 bits in its own register, then the two bytes of each half of the
// output word put side by side, and the halves interleaved into words.
AVX2 inline __m256i Widen5(__m256i c) { return _mm256_or_si256(_mm256_slli_epi16(c, 3), _mm256_srli_epi16(c, 2)); }

AVX2 void Expand(const uint16_t* src, uint32_t* dst, int n, const Expansion& e) {
    const __m256i five = _mm256_set1_epi16(31), six = _mm256_set1_epi16(63);
    // Which channel lands in each byte of the word: red, green, blue, or the
    // fourth byte (from the fill word).
    int byteOf[4] = {3, 3, 3, 3};
    byteOf[e.redShift / 8] = 0;
    byteOf[e.greenShift / 8] = 1;
    byteOf[e.blueShift / 8] = 2;
    uint32_t fourth = 0;
    for (int k = 0; k < 4; ++k)
        if (byteOf[k] == 3) fourth = (e.fill >> (8 * k)) & 0xFF;
    const __m256i fourthByte = _mm256_set1_epi16(static_cast<short>(fourth));
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        __m256i channel[4];
        if (e.rgb565) {
            channel[0] = Widen5(_mm256_srli_epi16(p, 11));
            const __m256i g = _mm256_and_si256(_mm256_srli_epi16(p, 5), six);
            channel[1] = _mm256_or_si256(_mm256_slli_epi16(g, 2), _mm256_srli_epi16(g, 4));
        } else {
            channel[0] = Widen5(_mm256_and_si256(_mm256_srli_epi16(p, 10), five));
            channel[1] = Widen5(_mm256_and_si256(_mm256_srli_epi16(p, 5), five));
        }
        channel[2] = Widen5(_mm256_and_si256(p, five));
        channel[3] = fourthByte;
        const __m256i low = _mm256_or_si256(channel[byteOf[0]], _mm256_slli_epi16(channel[byteOf[1]], 8));
        const __m256i high = _mm256_or_si256(channel[byteOf[2]], _mm256_slli_epi16(channel[byteOf[3]], 8));
        // Within each 128-bit half: pixels 0-3 (a) and 4-7 (b) of that half.
        const __m256i a = _mm256_unpacklo_epi16(low, high), b = _mm256_unpackhi_epi16(low, high);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_permute2x128_si256(a, b, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 8), _mm256_permute2x128_si256(a, b, 0x31));
    }
    kPlainKernels.expand(src + i, dst + i, n - i, e);
}

AVX2 void Resample(const uint32_t* row, const int32_t* index, const uint32_t* weight, uint32_t* dst, int n) {
    const int* first = reinterpret_cast<const int*>(row);
    const int* second = first + 1;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(index + i));
        const int32_t base = index[i];
        __m256i p0, p1;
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

// Into memory of this process (kStream false), or streamed past the caches
// from the first 32-byte boundary of dst on.
template <bool kStream>
AVX2 void BlendRowsTo(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* dst, int n) {
    const __m256i w = _mm256_set1_epi32(static_cast<int>(weight));
    int i = kStream ? PixelsBeforeAlignment(dst, 32, n) : 0;
    kPlainKernels.blendRows(a, b, weight, dst, i);
    for (; i + 8 <= n; i += 8) {
        const __m256i blended = Blend(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i)), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i)), w);
        if (kStream)
            _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + i), blended);
        else
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), blended);
    }
    kPlainKernels.blendRows(a + i, b + i, weight, dst + i, n - i);
}

AVX2 void BlendRows(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* dst, int n) {
    BlendRowsTo<false>(a, b, weight, dst, n);
}

AVX2 void StreamBlendRows(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* dst, int n) {
    BlendRowsTo<true>(a, b, weight, dst, n);
}

AVX2 void StreamRow(const uint32_t* src, uint32_t* dst, int n) {
    int i = PixelsBeforeAlignment(dst, 32, n);
    kPlainKernels.streamRow(src, dst, i);
    for (; i + 8 <= n; i += 8)
        _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)));
    kPlainKernels.streamRow(src + i, dst + i, n - i);
}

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

const ScaleKernels kAvx2Kernels = {Expand, Resample, BlendRows, Pack16, StreamRow, StreamBlendRows};

} // namespace present

#else

namespace present {
const ScaleKernels kAvx2Kernels = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
} // namespace present

#endif

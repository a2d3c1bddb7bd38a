// AVX-512BW kernels: sixteen 32-bit pixels per register, permutes for the
// resample (gathers only where the window is the smaller), the byte-lane
// blend of the other sets, and a truncating narrow for the 16-bit pack. Row
// ends go to the plain kernels.
#include "platform/scaler/scale_kernels.h"

#if QUORVEL_X86_SIMD
#include <immintrin.h>

#define AVX512 __attribute__((target("avx512f,avx512bw")))

// GCC 12 takes the "undefined" pass-through operand inside the intrinsics
// for an uninitialised read.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

namespace scaler {

namespace {

// Each byte pair (c0, c1) times the weight pair (64 - f, f) in one byte
// multiply-add, then +32 and down by 6 in one rounding high-half multiply
// by 512 ((s * 512 + 2^14) >> 15 is (s + 32) >> 6 for every sum up to
// 255 * 64), packed back to bytes. The weights
// come as each word's pair of bytes spread over the low and the high half of
// its 128-bit block, as the pixels' bytes are interleaved.
AVX512 inline __m512i BlendSpread(__m512i p0, __m512i p1, __m512i lowWeights, __m512i highWeights) {
    const __m512i down = _mm512_set1_epi16(512);
    const __m512i low = _mm512_maddubs_epi16(_mm512_unpacklo_epi8(p0, p1), lowWeights);
    const __m512i high = _mm512_maddubs_epi16(_mm512_unpackhi_epi8(p0, p1), highWeights);
    return _mm512_packus_epi16(_mm512_mulhrs_epi16(low, down), _mm512_mulhrs_epi16(high, down));
}

AVX512 inline __m512i Blend(__m512i p0, __m512i p1, __m512i weight) {
    return BlendSpread(p0, p1, _mm512_unpacklo_epi32(weight, weight), _mm512_unpackhi_epi32(weight, weight));
}

// The conversion works on 32 pixels in 16-bit lanes: each channel widened
// to 8 bits (see kWidenBlue), blue beside green and red beside the fourth byte, the two
// halves interleaved into words (blue lowest) and the words put back in
// pixel order; a byte shuffle then moves the channels where the window
// wants them, when that is another order.
template <bool kRgb565, bool kReorder>
AVX512 void ExpandAs(const uint16_t* src, uint32_t* dst, int n, const Expansion& e) {
    const __m512i redMask = _mm512_set1_epi16(static_cast<short>(kRgb565 ? 0xF800 : 0x7C00));
    const __m512i greenMask = _mm512_set1_epi16(kRgb565 ? 0x07E0 : 0x03E0);
    const __m512i redTimes = _mm512_set1_epi16(kRgb565 ? kWidenRed565 : kWidenRed555);
    const __m512i greenTimes = _mm512_set1_epi16(static_cast<short>(kRgb565 ? kWidenGreen565 : kWidenGreen555));
    const __m512i blueTimes = _mm512_set1_epi16(kWidenBlue);
    const WordOrder order = OrderOf(e);
    const __m512i fourth = _mm512_set1_epi16(static_cast<short>(order.fourth << 8));
    const __m512i shuffle = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(order.shuffle)),
                                             _mm512_set4_epi32(0x0C0C0C0C, 0x08080808, 0x04040404, 0));
    // The 128-bit blocks of the two interleaved halves, back in pixel order.
    const __m512i firstOrder = _mm512_set_epi64(11, 10, 3, 2, 9, 8, 1, 0);
    const __m512i secondOrder = _mm512_set_epi64(15, 14, 7, 6, 13, 12, 5, 4);
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m512i p = _mm512_loadu_si512(src + i);
        // Each channel at the top of its lane or in place, times its multiplier.
        const __m512i r = _mm512_mulhi_epu16(_mm512_and_si512(p, redMask), redTimes);
        const __m512i g = _mm512_mulhi_epu16(_mm512_and_si512(p, greenMask), greenTimes);
        const __m512i b = _mm512_mulhi_epu16(_mm512_slli_epi16(p, 11), blueTimes);
        const __m512i low = _mm512_or_si512(b, _mm512_slli_epi16(g, 8));
        const __m512i high = _mm512_or_si512(r, fourth);
        const __m512i x = _mm512_unpacklo_epi16(low, high), y = _mm512_unpackhi_epi16(low, high);
        __m512i first = _mm512_permutex2var_epi64(x, firstOrder, y);
        __m512i second = _mm512_permutex2var_epi64(x, secondOrder, y);
        if (kReorder) {
            first = _mm512_shuffle_epi8(first, shuffle);
            second = _mm512_shuffle_epi8(second, shuffle);
        }
        _mm512_storeu_si512(dst + i, first);
        _mm512_storeu_si512(dst + i + 16, second);
    }
    kPlainKernels.expand(src + i, dst + i, n - i, e);
}

AVX512 void Expand(const uint16_t* src, uint32_t* dst, int n, const Expansion& e) {
    const bool reorder = !OrderOf(e).asBuilt;
    if (e.rgb565)
        (reorder ? ExpandAs<true, true> : ExpandAs<true, false>)(src, dst, n, e);
    else
        (reorder ? ExpandAs<false, true> : ExpandAs<false, false>)(src, dst, n, e);
}

// Sixteen window pixels of the resample from pixel i on.
struct ResampleAt {
    const int* first;
    const int32_t* index;
    const uint32_t* weight;

    AVX512 __m512i operator()(int i) const {
        const __m512i at = _mm512_loadu_si512(index + i);
        const int32_t base = index[i], span = index[i + 15] - base;
        __m512i p0, p1;
        if (span < 15) {
            // Sixteen window pixels and their right neighbours within sixteen
            // frame pixels (always so where the window is larger by more than
            // a sixteenth): one load and two permutes, far cheaper than
            // gathers.
            const __m512i rel = _mm512_sub_epi32(at, _mm512_set1_epi32(base));
            const __m512i block = _mm512_loadu_si512(first + base);
            p0 = _mm512_permutexvar_epi32(rel, block);
            p1 = _mm512_permutexvar_epi32(_mm512_add_epi32(rel, _mm512_set1_epi32(1)), block);
        } else if (span < 16) {
            const __m512i rel = _mm512_sub_epi32(at, _mm512_set1_epi32(base));
            p0 = _mm512_permutexvar_epi32(rel, _mm512_loadu_si512(first + base));
            p1 = _mm512_permutexvar_epi32(rel, _mm512_loadu_si512(first + base + 1));
        } else {
            p0 = _mm512_i32gather_epi32(at, first, 4);
            p1 = _mm512_i32gather_epi32(at, first + 1, 4);
        }
        return Blend(p0, p1, _mm512_loadu_si512(weight + i));
    }
};

// Sixteen pixels of a blend of two rows from pixel i on.
struct BlendRowsAt {
    const uint32_t *a, *b;
    __m512i weight;

    AVX512 __m512i operator()(int i) const {
        return Blend(_mm512_loadu_si512(a + i), _mm512_loadu_si512(b + i), weight);
    }
};

// Writes n >= 16 pixels of dst, sixteen at a time, with whole-line stores:
// the first sixteen and the last sixteen unaligned (edge(0), edge(n - 16)),
// those between from dst's first 64-byte boundary on (inner(i)). Pixels
// written twice get the same value twice, so dst must not overlap what the
// steps read. A row that does not start on a line or whose length is not a
// multiple of sixteen (1066 pixels at 1280x800) then costs no split stores
// and no pixel-by-pixel tail.
template <class Edge, class Inner>
AVX512 inline void WriteRow(uint32_t* dst, int n, const Edge& edge, const Inner& inner, std::ptrdiff_t askAhead) {
    _mm512_storeu_si512(dst, edge(0));
    int i = PixelsBeforeAlignment(dst, 64, n);
    if (i == 0) i = 16;
    if (askAhead) {
        // One line of the row ahead per line stored (see ScaleKernels::resample).
        const char* later = reinterpret_cast<const char*>(dst) + askAhead;
        AskToWriteLine(later);
        AskToWriteLine(later + static_cast<std::ptrdiff_t>(n) * 4 - 4);
        for (; i + 16 <= n; i += 16) {
            AskToWriteLine(later + static_cast<std::ptrdiff_t>(i) * 4);
            _mm512_store_si512(dst + i, inner(i));
        }
    }
    for (; i + 16 <= n; i += 16) _mm512_store_si512(dst + i, inner(i));
    if (i < n) _mm512_storeu_si512(dst + n - 16, edge(n - 16));
}

AVX512 void Resample(const uint32_t* row, const int32_t* index, const uint32_t* weight, uint32_t* dst, int n,
                     std::ptrdiff_t askAhead) {
    if (n < 16) {
        kPlainKernels.resample(row, index, weight, dst, n, askAhead);
        return;
    }
    const ResampleAt at{reinterpret_cast<const int*>(row), index, weight};
    WriteRow(dst, n, at, at, askAhead);
}

// The columns repeat every sixteen window pixels, sixteen frame pixels at
// most apart from any of them on (see ScaleKernels::RegisterColumns): the
// permutes and the weights of the first aligned sixteen serve the rest of
// the row.
struct RepeatingAt {
    const int* first;
    int32_t start, base, step; // the first aligned pixel, its frame pixel and the step per sixteen
    __m512i rel, nextRel, lowWeights, highWeights;

    AVX512 __m512i operator()(int i) const {
        const __m512i block = _mm512_loadu_si512(first + base + (i - start) / 16 * step);
        return BlendSpread(_mm512_permutexvar_epi32(rel, block), _mm512_permutexvar_epi32(nextRel, block), lowWeights,
                           highWeights);
    }
};

AVX512 void ResampleRepeating(const uint32_t* row, const int32_t* index, const uint32_t* weight, uint32_t* dst, int n,
                              std::ptrdiff_t askAhead) {
    int start = PixelsBeforeAlignment(dst, 64, n);
    if (start == 0) start = 16;
    if (start + 16 > n) {
        Resample(row, index, weight, dst, n, askAhead);
        return;
    }
    RepeatingAt inner;
    inner.first = reinterpret_cast<const int*>(row);
    inner.start = start;
    inner.base = index[start];
    inner.step = index[16] - index[0];
    inner.rel = _mm512_sub_epi32(_mm512_loadu_si512(index + start), _mm512_set1_epi32(index[start]));
    inner.nextRel = _mm512_add_epi32(inner.rel, _mm512_set1_epi32(1));
    const __m512i w = _mm512_loadu_si512(weight + start);
    inner.lowWeights = _mm512_unpacklo_epi32(w, w);
    inner.highWeights = _mm512_unpackhi_epi32(w, w);
    WriteRow(dst, n, ResampleAt{inner.first, index, weight}, inner, askAhead);
}

// The columns laid out per register (see ColumnGroups): one load of the
// offsets, the frame pixels' block and the two spread weights each, for the
// registers the aligned stores write; the row's two ends as in Resample.
struct GroupsAt {
    const int* first;
    const uint32_t* words; // the first register's, then 3 * 16 words per register
    const int32_t* base;
    int start;

    explicit GroupsAt(const int* row, const ColumnGroups& groups)
        : first(row), words(groups.Words(0)), base(groups.base.data()), start(groups.start) {}

    AVX512 __m512i operator()(int i) const {
        const int from = i - start;
        const uint32_t* at = words + 3 * from;
        const __m512i rel = _mm512_load_si512(at);
        const __m512i block = _mm512_loadu_si512(first + base[from >> 4]);
        return BlendSpread(_mm512_permutexvar_epi32(rel, block),
                           _mm512_permutexvar_epi32(_mm512_add_epi32(rel, _mm512_set1_epi32(1)), block),
                           _mm512_load_si512(at + 16), _mm512_load_si512(at + 32));
    }
};

AVX512 void ResampleGroups(const uint32_t* row, const ColumnGroups& groups, const int32_t* index,
                           const uint32_t* weight, uint32_t* dst, int n, std::ptrdiff_t askAhead) {
    const int* first = reinterpret_cast<const int*>(row);
    AskToWriteRowAhead(dst, askAhead, n);
    WriteRow(dst, n, ResampleAt{first, index, weight}, GroupsAt(first, groups), 0);
}

// Into memory of this process.
AVX512 void BlendRows(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* dst, int n,
                      std::ptrdiff_t askAhead) {
    if (n < 16) {
        kPlainKernels.blendRows(a, b, weight, dst, n, askAhead);
        return;
    }
    const BlendRowsAt at{a, b, _mm512_set1_epi32(static_cast<int>(weight))};
    WriteRow(dst, n, at, at, askAhead);
}

// Streamed past the caches from the first 64-byte boundary of dst on.
AVX512 void StreamBlendRows(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* dst, int n) {
    const BlendRowsAt at{a, b, _mm512_set1_epi32(static_cast<int>(weight))};
    int i = PixelsBeforeAlignment(dst, 64, n);
    kPlainKernels.blendRows(a, b, weight, dst, i, 0);
    for (; i + 16 <= n; i += 16) _mm512_stream_si512(reinterpret_cast<__m512i*>(dst + i), at(i));
    kPlainKernels.blendRows(a + i, b + i, weight, dst + i, n - i, 0);
}

AVX512 void StreamRow(const uint32_t* src, uint32_t* dst, int n) {
    int i = PixelsBeforeAlignment(dst, 64, n);
    kPlainKernels.streamRow(src, dst, i);
    for (; i + 16 <= n; i += 16) _mm512_stream_si512(reinterpret_cast<__m512i*>(dst + i), _mm512_loadu_si512(src + i));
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

const ScaleKernels kAvx512Kernels = {
    Expand, Resample, BlendRows, Pack16, StreamRow, StreamBlendRows, {16, ResampleRepeating, ResampleGroups}};

} // namespace scaler

#else

namespace scaler {
const ScaleKernels kAvx512Kernels = {}; // nothing of its own: the narrower kernels serve
} // namespace scaler

#endif

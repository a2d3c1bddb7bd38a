// AVX2 kernels: eight 32-bit pixels per register, the resample's pixel pairs
// fetched with permutes (gathers only where the window is the smaller), and
// the same byte-lane blend as the SSE2 set. Row ends go to the plain kernels.
#include "platform/scaler/scale_kernels.h"

#if QUORVEL_X86_SIMD
#include <immintrin.h>

#define AVX2 __attribute__((target("avx2")))

namespace scaler {

namespace {

// Each byte pair (c0, c1) times the weight pair (64 - f, f) in one byte
// multiply-add, then +32 and down by 6 in one rounding high-half multiply
// by 512 ((s * 512 + 2^14) >> 15 is (s + 32) >> 6 for every sum up to
// 255 * 64), packed back to bytes. The weights
// come as each word's pair of bytes spread over the low and the high half of
// its 128-bit block, as the pixels' bytes are interleaved.
AVX2 inline __m256i BlendSpread(__m256i p0, __m256i p1, __m256i lowWeights, __m256i highWeights) {
    const __m256i down = _mm256_set1_epi16(512);
    const __m256i low = _mm256_maddubs_epi16(_mm256_unpacklo_epi8(p0, p1), lowWeights);
    const __m256i high = _mm256_maddubs_epi16(_mm256_unpackhi_epi8(p0, p1), highWeights);
    return _mm256_packus_epi16(_mm256_mulhrs_epi16(low, down), _mm256_mulhrs_epi16(high, down));
}

AVX2 inline __m256i Blend(__m256i p0, __m256i p1, __m256i weight) {
    return BlendSpread(p0, p1, _mm256_unpacklo_epi32(weight, weight), _mm256_unpackhi_epi32(weight, weight));
}

// The conversion works on 16 pixels in 16-bit lanes: each channel widened
// to 8 bits (see kWidenBlue), blue beside green and red beside the fourth byte, the two
// halves interleaved into words (blue lowest) and the words put back in
// pixel order; a byte shuffle then moves the channels where the window
// wants them, when that is another order.
template <bool kRgb565, bool kReorder>
AVX2 void ExpandAs(const uint16_t* src, uint32_t* dst, int n, const Expansion& e) {
    const __m256i redMask = _mm256_set1_epi16(static_cast<short>(kRgb565 ? 0xF800 : 0x7C00));
    const __m256i greenMask = _mm256_set1_epi16(kRgb565 ? 0x07E0 : 0x03E0);
    const __m256i redTimes = _mm256_set1_epi16(kRgb565 ? kWidenRed565 : kWidenRed555);
    const __m256i greenTimes = _mm256_set1_epi16(static_cast<short>(kRgb565 ? kWidenGreen565 : kWidenGreen555));
    const __m256i blueTimes = _mm256_set1_epi16(kWidenBlue);
    const WordOrder order = OrderOf(e);
    const __m256i fourth = _mm256_set1_epi16(static_cast<short>(order.fourth << 8));
    const __m256i shuffle = _mm256_add_epi32(
        _mm256_set1_epi32(static_cast<int>(order.shuffle)),
        _mm256_set_epi32(0x0C0C0C0C, 0x08080808, 0x04040404, 0, 0x0C0C0C0C, 0x08080808, 0x04040404, 0));
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        // Each channel at the top of its lane or in place, times its multiplier.
        const __m256i r = _mm256_mulhi_epu16(_mm256_and_si256(p, redMask), redTimes);
        const __m256i g = _mm256_mulhi_epu16(_mm256_and_si256(p, greenMask), greenTimes);
        const __m256i b = _mm256_mulhi_epu16(_mm256_slli_epi16(p, 11), blueTimes);
        const __m256i low = _mm256_or_si256(b, _mm256_slli_epi16(g, 8));
        const __m256i high = _mm256_or_si256(r, fourth);
        // Within each 128-bit half: pixels 0-3 (x) and 4-7 (y) of that half.
        const __m256i x = _mm256_unpacklo_epi16(low, high), y = _mm256_unpackhi_epi16(low, high);
        __m256i first = _mm256_permute2x128_si256(x, y, 0x20), second = _mm256_permute2x128_si256(x, y, 0x31);
        if (kReorder) {
            first = _mm256_shuffle_epi8(first, shuffle);
            second = _mm256_shuffle_epi8(second, shuffle);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), first);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 8), second);
    }
    kPlainKernels.expand(src + i, dst + i, n - i, e);
}

AVX2 void Expand(const uint16_t* src, uint32_t* dst, int n, const Expansion& e) {
    const bool reorder = !OrderOf(e).asBuilt;
    if (e.rgb565)
        (reorder ? ExpandAs<true, true> : ExpandAs<true, false>)(src, dst, n, e);
    else
        (reorder ? ExpandAs<false, true> : ExpandAs<false, false>)(src, dst, n, e);
}

// Eight window pixels of the resample from pixel i on.
struct ResampleAt {
    const int* first;
    const int32_t* index;
    const uint32_t* weight;

    AVX2 __m256i operator()(int i) const {
        const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(index + i));
        const int32_t base = index[i], span = index[i + 7] - base;
        __m256i p0, p1;
        if (span < 7) {
            // Eight window pixels and their right neighbours within eight
            // frame pixels (always so where the window is larger by more than
            // an eighth): one load and two permutes, much cheaper than
            // gathers.
            const __m256i rel = _mm256_sub_epi32(at, _mm256_set1_epi32(base));
            const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + base));
            p0 = _mm256_permutevar8x32_epi32(block, rel);
            p1 = _mm256_permutevar8x32_epi32(block, _mm256_add_epi32(rel, _mm256_set1_epi32(1)));
        } else if (span < 8) {
            const __m256i rel = _mm256_sub_epi32(at, _mm256_set1_epi32(base));
            p0 = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + base)), rel);
            p1 = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + base + 1)),
                                             rel);
        } else {
            p0 = _mm256_i32gather_epi32(first, at, 4);
            p1 = _mm256_i32gather_epi32(first + 1, at, 4);
        }
        return Blend(p0, p1, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weight + i)));
    }
};

// Eight pixels of a blend of two rows from pixel i on.
struct BlendRowsAt {
    const uint32_t *a, *b;
    __m256i weight;

    AVX2 __m256i operator()(int i) const {
        return Blend(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i)),
                     _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i)), weight);
    }
};

// Writes n >= 8 pixels of dst, eight at a time, with stores within a line:
// the first eight and the last eight unaligned (edge(0), edge(n - 8)), those
// between from dst's first 32-byte boundary on (inner(i)). Pixels written
// twice get the same value twice, so dst must not overlap what the steps
// read; a row that does not start on a boundary or whose length is not a
// multiple of eight then costs no split stores and no pixel-by-pixel tail.
template <class Edge, class Inner>
AVX2 inline void WriteRow(uint32_t* dst, int n, const Edge& edge, const Inner& inner, std::ptrdiff_t askAhead) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), edge(0));
    int i = PixelsBeforeAlignment(dst, 32, n);
    if (i == 0) i = 8;
    if (askAhead) {
        // One line of the row ahead per line stored, every other register
        // (see ScaleKernels::resample).
        const char* later = reinterpret_cast<const char*>(dst) + askAhead;
        AskToWriteLine(later);
        AskToWriteLine(later + static_cast<std::ptrdiff_t>(n) * 4 - 4);
        for (; i + 16 <= n; i += 16) {
            AskToWriteLine(later + static_cast<std::ptrdiff_t>(i) * 4);
            _mm256_store_si256(reinterpret_cast<__m256i*>(dst + i), inner(i));
            _mm256_store_si256(reinterpret_cast<__m256i*>(dst + i + 8), inner(i + 8));
        }
    }
    for (; i + 8 <= n; i += 8) _mm256_store_si256(reinterpret_cast<__m256i*>(dst + i), inner(i));
    if (i < n) _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + n - 8), edge(n - 8));
}

AVX2 void Resample(const uint32_t* row, const int32_t* index, const uint32_t* weight, uint32_t* dst, int n,
                   std::ptrdiff_t askAhead) {
    if (n < 8) {
        kPlainKernels.resample(row, index, weight, dst, n, askAhead);
        return;
    }
    const ResampleAt at{reinterpret_cast<const int*>(row), index, weight};
    WriteRow(dst, n, at, at, askAhead);
}

// The columns repeat every eight window pixels, eight frame pixels at most
// apart from any of them on (see ScaleKernels::RegisterColumns): the permutes
// and the weights of the first aligned eight serve the rest of the row.
struct RepeatingAt {
    const int* first;
    int32_t start, base, step; // the first aligned pixel, its frame pixel and the step per eight
    __m256i rel, nextRel, lowWeights, highWeights;

    AVX2 __m256i operator()(int i) const {
        const __m256i block =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + base + (i - start) / 8 * step));
        return BlendSpread(_mm256_permutevar8x32_epi32(block, rel), _mm256_permutevar8x32_epi32(block, nextRel),
                           lowWeights, highWeights);
    }
};

AVX2 void ResampleRepeating(const uint32_t* row, const int32_t* index, const uint32_t* weight, uint32_t* dst, int n,
                            std::ptrdiff_t askAhead) {
    int start = PixelsBeforeAlignment(dst, 32, n);
    if (start == 0) start = 8;
    if (start + 8 > n) {
        Resample(row, index, weight, dst, n, askAhead);
        return;
    }
    RepeatingAt inner;
    inner.first = reinterpret_cast<const int*>(row);
    inner.start = start;
    inner.base = index[start];
    inner.step = index[8] - index[0];
    inner.rel = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(index + start)),
                                 _mm256_set1_epi32(index[start]));
    inner.nextRel = _mm256_add_epi32(inner.rel, _mm256_set1_epi32(1));
    const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weight + start));
    inner.lowWeights = _mm256_unpacklo_epi32(w, w);
    inner.highWeights = _mm256_unpackhi_epi32(w, w);
    WriteRow(dst, n, ResampleAt{inner.first, index, weight}, inner, askAhead);
}

// The columns laid out per register (see ColumnGroups): one load of the
// offsets, the frame pixels' block and the two spread weights each, for the
// registers the aligned stores write; the row's two ends as in Resample.
struct GroupsAt {
    const int* first;
    const uint32_t* words; // the first register's, then 3 * 8 words per register
    const int32_t* base;
    int start;

    explicit GroupsAt(const int* row, const ColumnGroups& groups)
        : first(row), words(groups.Words(0)), base(groups.base.data()), start(groups.start) {}

    AVX2 __m256i operator()(int i) const {
        const int from = i - start;
        const uint32_t* at = words + 3 * from;
        const __m256i rel = _mm256_load_si256(reinterpret_cast<const __m256i*>(at));
        const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + base[from >> 3]));
        return BlendSpread(_mm256_permutevar8x32_epi32(block, rel),
                           _mm256_permutevar8x32_epi32(block, _mm256_add_epi32(rel, _mm256_set1_epi32(1))),
                           _mm256_load_si256(reinterpret_cast<const __m256i*>(at + 8)),
                           _mm256_load_si256(reinterpret_cast<const __m256i*>(at + 16)));
    }
};

AVX2 void ResampleGroups(const uint32_t* row, const ColumnGroups& groups, const int32_t* index, const uint32_t* weight,
                         uint32_t* dst, int n, std::ptrdiff_t askAhead) {
    const int* first = reinterpret_cast<const int*>(row);
    AskToWriteRowAhead(dst, askAhead, n);
    WriteRow(dst, n, ResampleAt{first, index, weight}, GroupsAt(first, groups), 0);
}

// Into memory of this process.
AVX2 void BlendRows(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* dst, int n,
                    std::ptrdiff_t askAhead) {
    if (n < 8) {
        kPlainKernels.blendRows(a, b, weight, dst, n, askAhead);
        return;
    }
    const BlendRowsAt at{a, b, _mm256_set1_epi32(static_cast<int>(weight))};
    WriteRow(dst, n, at, at, askAhead);
}

// Streamed past the caches from the first 32-byte boundary of dst on.
AVX2 void StreamBlendRows(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* dst, int n) {
    const BlendRowsAt at{a, b, _mm256_set1_epi32(static_cast<int>(weight))};
    int i = PixelsBeforeAlignment(dst, 32, n);
    kPlainKernels.blendRows(a, b, weight, dst, i, 0);
    for (; i + 8 <= n; i += 8) _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + i), at(i));
    kPlainKernels.blendRows(a + i, b + i, weight, dst + i, n - i, 0);
}

AVX2 void StreamRow(const uint32_t* src, uint32_t* dst, int n) {
    int i = PixelsBeforeAlignment(dst, 32, n);
    kPlainKernels.streamRow(src, dst, i);
    for (; i + 8 <= n; i += 8)
        _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + i),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)));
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

const ScaleKernels kAvx2Kernels = {
    Expand, Resample, BlendRows, Pack16, StreamRow, StreamBlendRows, {8, ResampleRepeating, ResampleGroups}};

} // namespace scaler

#else

namespace scaler {
const ScaleKernels kAvx2Kernels = {}; // nothing of its own: the narrower kernels serve
} // namespace scaler

#endif

// The plain kernels: one pixel at a time. The reference the wide ones match,
// and the set used off x86.
#include "platform/scaler/scale_kernels.h"

#include <cstring>

#if QUORVEL_X86_SIMD
#include <immintrin.h>
#endif

namespace scaler {

namespace {

// The usual window word (red, green, blue from the top byte down) with its
// layout known to the compiler: this level runs where no vector level does,
// off x86 and on an emulated processor, and there a shift by a variable
// count costs several times a constant one (QEMU's emulation works out the
// flags each would leave): the 1:1 conversion of a 640x480 frame took 3.0
// ms with the counts read from the layout, 1.9 ms with them constant.
template <bool kRgb565>
void ExpandToRgbWord(const uint16_t* src, uint32_t* dst, int n, uint32_t fill) {
    const Expansion known{kRgb565, 16, 8, 0, fill};
    for (int i = 0; i < n; ++i) dst[i] = ExpandPixel(src[i], known);
}

void Expand(const uint16_t* src, uint32_t* dst, int n, const Expansion& e) {
    if (e.redShift == 16 && e.greenShift == 8 && e.blueShift == 0) {
        if (e.rgb565)
            ExpandToRgbWord<true>(src, dst, n, e.fill);
        else
            ExpandToRgbWord<false>(src, dst, n, e.fill);
        return;
    }
    for (int i = 0; i < n; ++i) dst[i] = ExpandPixel(src[i], e);
}

void Resample(const uint32_t* row, const int32_t* index, const uint32_t* weight, uint32_t* dst, int n,
              std::ptrdiff_t askAhead) {
    AskToWriteRowAhead(dst, askAhead, n);
    for (int i = 0; i < n; ++i) dst[i] = BlendPixel(row[index[i]], row[index[i] + 1], weight[i]);
}

void BlendRows(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* dst, int n, std::ptrdiff_t askAhead) {
    AskToWriteRowAhead(dst, askAhead, n);
    for (int i = 0; i < n; ++i) dst[i] = BlendPixel(a[i], b[i], weight);
}

// No streaming stores at this level: a plain blend.
void StreamBlendRows(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* dst, int n) {
    BlendRows(a, b, weight, dst, n, 0);
}

void Pack16(const uint32_t* src, uint16_t* dst, int n, bool rgb565) {
    for (int i = 0; i < n; ++i) dst[i] = PackPixel(src[i], rgb565);
}

// No streaming stores at this level: plain copies and blends.
void StreamRow(const uint32_t* src, uint32_t* dst, int n) {
    if (n > 0) std::memcpy(dst, src, static_cast<size_t>(n) * sizeof(uint32_t));
}

} // namespace

void FinishStreams() {
#if QUORVEL_X86_SIMD
    _mm_sfence();
#endif
}

bool ColumnsRepeat(const int32_t* index, const uint32_t* weight, int n, int lanes) {
    if (lanes <= 0 || n <= lanes) return false;
    const int32_t step = index[lanes] - index[0];
    for (int i = lanes; i < n; ++i)
        if (index[i] != index[i - lanes] + step || weight[i] != weight[i - lanes]) return false;
    // From whichever pixel the aligned stores start, a register's width of
    // window pixels and their right neighbours lie in one register's load.
    for (int k = 0; k < lanes && k + lanes <= n; ++k)
        if (index[k + lanes - 1] + 1 - index[k] >= lanes) return false;
    return true;
}

bool ColumnGroups::Build(const int32_t* index, const uint32_t* weight, int n, int registerLanes, int firstAligned) {
    lanes = registerLanes;
    start = firstAligned;
    count = lanes > 0 && n >= start ? (n - start) / lanes : 0;
    base.assign(static_cast<size_t>(count), 0);
    const size_t perGroup = static_cast<size_t>(3 * lanes);
    storage_.assign(static_cast<size_t>(count) * perGroup + 16, 0);
    const uintptr_t at = reinterpret_cast<uintptr_t>(storage_.data());
    uint32_t* words = storage_.data() + ((64 - (at & 63)) & 63) / sizeof(uint32_t);
    words_ = words;
    for (int k = 0; k < count; ++k) {
        const int first = start + k * lanes;
        const int32_t from = index[first];
        if (index[first + lanes - 1] + 1 - from >= lanes) return false;
        base[static_cast<size_t>(k)] = from;
        uint32_t* rel = words + static_cast<size_t>(k) * perGroup;
        uint32_t* low = rel + lanes;
        uint32_t* high = low + lanes;
        for (int lane = 0; lane < lanes; ++lane) rel[lane] = static_cast<uint32_t>(index[first + lane] - from);
        // Each 128-bit block of four pixels a, b, c, d: (a, a, b, b) low and
        // (c, c, d, d) high, as unpacking the weights with themselves gives.
        for (int block = 0; block < lanes; block += 4) {
            const uint32_t* w = weight + first + block;
            const uint32_t lows[4] = {w[0], w[0], w[1], w[1]}, highs[4] = {w[2], w[2], w[3], w[3]};
            for (int j = 0; j < 4; ++j) {
                low[block + j] = lows[j];
                high[block + j] = highs[j];
            }
        }
    }
    return true;
}

void PackWords30(const uint32_t* src, uint32_t* dst, int n, int redShift, int greenShift, int blueShift,
                 uint32_t fill) {
    for (int i = 0; i < n; ++i) dst[i] = PackPixel30(src[i], redShift, greenShift, blueShift, fill);
}

const ScaleKernels kPlainKernels = {Expand, Resample, BlendRows, Pack16, StreamRow, StreamBlendRows, {}};

} // namespace scaler

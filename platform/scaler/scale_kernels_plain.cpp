// The plain kernels: one pixel at a time. The reference the wide ones match,
// and the set used off x86.
#include "platform/scaler/scale_kernels.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace present {

namespace {

void Expand(const uint16_t* src, uint32_t* dst, int n, const Expansion& e) {
    for (int i = 0; i < n; ++i) dst[i] = ExpandPixel(src[i], e);
}

void Resample(const uint32_t* row, const int32_t* index, const uint32_t* weight, uint32_t* dst, int n) {
    for (int i = 0; i < n; ++i) dst[i] = BlendPixel(row[index[i]], row[index[i] + 1], weight[i]);
}

void BlendRows(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* dst, int n) {
    for (int i = 0; i < n; ++i) dst[i] = BlendPixel(a[i], b[i], weight);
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
#if defined(__x86_64__) || defined(__i386__)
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

void PackWords30(const uint32_t* src, uint32_t* dst, int n, int redShift, int greenShift, int blueShift,
                 uint32_t fill) {
    for (int i = 0; i < n; ++i) dst[i] = PackPixel30(src[i], redShift, greenShift, blueShift, fill);
}

const ScaleKernels kPlainKernels = {Expand, Resample, BlendRows, Pack16, StreamRow, BlendRows, Resample, 0};

} // namespace present

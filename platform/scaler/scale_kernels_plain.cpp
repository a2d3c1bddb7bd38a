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

void PackWords30(const uint32_t* src, uint32_t* dst, int n, int redShift, int greenShift, int blueShift,
                 uint32_t fill) {
    for (int i = 0; i < n; ++i) dst[i] = PackPixel30(src[i], redShift, greenShift, blueShift, fill);
}

const ScaleKernels kPlainKernels = {Expand, Resample, BlendRows, Pack16, StreamRow, BlendRows};

} // namespace present

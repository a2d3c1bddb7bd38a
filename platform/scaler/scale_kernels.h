// The inner loops of the frame scaler, one set per instruction level. Every
// set gives exactly the pixels of the plain one; the scaler picks the widest
// set the processor runs, once.
//
// Pixels between the steps are 32-bit words with one 8-bit channel per byte
// (the window's own order for 32-bit windows, 0x00RRGGBB for 16-bit ones).
// A blend weight f runs from 0 to 64 and is the share of the second pixel:
// each byte becomes (c0 * (64 - f) + c1 * f + 32) / 64 rounded down. A weight
// word holds the byte pair (64 - f, f) twice, as the byte multiply-add of the
// wide loops takes it: (64 - f) | f << 8 | (64 - f) << 16 | f << 24.
#pragma once

#include <cstdint>

#include "platform/pixel16.h"

namespace present {

// How a 16-bit frame pixel becomes a 32-bit word: 5- and 6-bit channels are
// widened by repeating their top bits, then placed at their bit positions.
struct Expansion {
    bool rgb565;    // the frame's layout: RGB565, else RGB555
    int redShift;   // bit position of each 8-bit channel in the word
    int greenShift;
    int blueShift;
    uint32_t fill;  // the other byte: 0xFF where the window has alpha, else 0
};

struct ScaleKernels {
    // dst[i] = the word of src[i], for n pixels.
    void (*expand)(const uint16_t* src, uint32_t* dst, int n, const Expansion& e);
    // dst[i] = blend of row[index[i]] and row[index[i] + 1] by weight word
    // weight[i]. index rises; the row must be readable 16 words past
    // index[n - 1] + 1.
    void (*resample)(const uint32_t* row, const int32_t* index, const uint32_t* weight, uint32_t* dst, int n);
    // dst[i] = blend of a[i] and b[i] by one weight word.
    void (*blendRows)(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* dst, int n);
    // dst[i] = the 0x00RRGGBB word src[i] cut to RGB565 or RGB555 (top bits).
    void (*pack16)(const uint32_t* src, uint16_t* dst, int n, bool rgb565);
    // A copy of n words, and blendRows, into memory that another processor
    // reads next (the X server's shared image): with streaming stores where
    // the level has them, which write whole lines past this processor's
    // caches instead of first fetching what they overwrite. FinishStreams()
    // must follow before the other side reads.
    void (*streamRow)(const uint32_t* src, uint32_t* dst, int n);
    void (*streamBlendRows)(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* dst, int n);
};

// Makes streaming stores visible to other processors (a store fence on x86).
void FinishStreams();

// The pixels from dst on before it lies on an `alignment`-byte boundary (at
// most n): where the aligned streaming stores can start.
inline int PixelsBeforeAlignment(const uint32_t* dst, unsigned alignment, int n) {
    const unsigned offset = static_cast<unsigned>(reinterpret_cast<uintptr_t>(dst) & (alignment - 1));
    const int head = offset ? static_cast<int>((alignment - offset) / sizeof(uint32_t)) : 0;
    return head < n ? head : n;
}

// In the order of platform::SimdLevel, whose check of the processor it uses.
enum class ScaleLevel { Plain, Sse2, Avx2, Avx512 };
constexpr ScaleLevel ALL_SCALE_LEVELS[] = {ScaleLevel::Plain, ScaleLevel::Sse2, ScaleLevel::Avx2, ScaleLevel::Avx512};

const char* ScaleLevelName(ScaleLevel level);
// The level's kernels, or nullptr where this build or processor lacks it.
const ScaleKernels* KernelsFor(ScaleLevel level);
// The widest level this processor runs (found once).
ScaleLevel BestScaleLevel();

// The sets themselves (the dispatch hands them out).
extern const ScaleKernels kPlainKernels;
extern const ScaleKernels kSse2Kernels;
extern const ScaleKernels kAvx2Kernels;
extern const ScaleKernels kAvx512Kernels;

// One pixel of each step, shared by the plain set and the wide sets' tails.
inline uint32_t ExpandPixel(uint16_t p, const Expansion& e) {
    const platform::Rgb8 c = platform::WidenPixel16(p, e.rgb565);
    return (c.r << e.redShift) | (c.g << e.greenShift) | (c.b << e.blueShift) | e.fill;
}

constexpr uint32_t WeightWord(uint32_t f) { return ((64 - f) | (f << 8)) * 0x00010001u; }

inline uint32_t BlendPixel(uint32_t p0, uint32_t p1, uint32_t weight) {
    const uint32_t f = (weight >> 8) & 0xFF;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t c0 = (p0 >> shift) & 0xFF, c1 = (p1 >> shift) & 0xFF;
        out |= ((c0 * (64 - f) + c1 * f + 32) >> 6) << shift;
    }
    return out;
}

// A 0x00RRGGBB word as 10-bit channels at the given positions: each 8-bit
// channel widened by repeating its top bits, as the 16-bit ones are.
inline uint32_t PackPixel30(uint32_t p, int redShift, int greenShift, int blueShift, uint32_t fill) {
    auto widen = [](uint32_t c) { return (c << 2) | (c >> 6); };
    return widen((p >> 16) & 0xFF) << redShift | widen((p >> 8) & 0xFF) << greenShift | widen(p & 0xFF) << blueShift |
           fill;
}

// dst[i] = PackPixel30(src[i]), for n pixels: one plain loop serves every
// level (10-bit screens are rare, and the compiler widens it).
void PackWords30(const uint32_t* src, uint32_t* dst, int n, int redShift, int greenShift, int blueShift,
                 uint32_t fill);

inline uint16_t PackPixel(uint32_t p, bool rgb565) {
    return static_cast<uint16_t>(rgb565 ? ((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x001F)
                                        : ((p >> 9) & 0x7C00) | ((p >> 6) & 0x03E0) | ((p >> 3) & 0x001F));
}

} // namespace present

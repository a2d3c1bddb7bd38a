// The inner loops of the frame scaler, one set per instruction level, each
// with only the loops it speeds up. Every loop gives exactly the pixels of
// the plain one; the scaler takes the level's kernels once.
//
// Pixels between the steps are 32-bit words with one 8-bit channel per byte
// (the window's own order for 32-bit windows, 0x00RRGGBB for 16-bit ones).
// A blend weight f runs from 0 to 64 and is the share of the second pixel:
// each byte becomes (c0 * (64 - f) + c1 * f + 32) / 64 rounded down. A weight
// word holds the byte pair (64 - f, f) twice, as the byte multiply-add of the
// wide loops takes it: (64 - f) | f << 8 | (64 - f) << 16 | f << 24.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/pixel16.h"
#include "platform/simd_level.h"

namespace scaler {

// How a 16-bit frame pixel becomes a 32-bit word: 5- and 6-bit channels are
// widened by repeating their top bits, then placed at their bit positions.
struct Expansion {
    bool rgb565;  // the frame's layout: RGB565, else RGB555
    int redShift; // bit position of each 8-bit channel in the word
    int greenShift;
    int blueShift;
    uint32_t fill; // the other byte: 0xFF where the window has alpha, else 0
};

struct ScaleKernels {
    // dst[i] = the word of src[i], for n pixels.
    void (*expand)(const uint16_t* src, uint32_t* dst, int n, const Expansion& e);
    // dst[i] = blend of row[index[i]] and row[index[i] + 1] by weight word
    // weight[i]. index rises; the row must be readable 16 words past
    // index[n - 1] + 1. In this and blendRows dst must not overlap the
    // inputs: the wide sets write some pixels twice.
    // askAhead (bytes; 0 for none), here and in the other resamples and in
    // blendRows: the row at dst + askAhead, n pixels of it, is asked for, to
    // be written, as dst is written (see AskToWrite): the wide sets ask for
    // one of its lines with each line they store, so that taking the lines
    // from another processor overlaps the work instead of stalling a burst
    // of requests; the others ask for the whole row first.
    void (*resample)(const uint32_t* row, const int32_t* index, const uint32_t* weight, uint32_t* dst, int n,
                     std::ptrdiff_t askAhead);
    // dst[i] = blend of a[i] and b[i] by one weight word.
    void (*blendRows)(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* dst, int n,
                      std::ptrdiff_t askAhead);
    // dst[i] = the 0x00RRGGBB word src[i] cut to RGB565 or RGB555 (top bits).
    void (*pack16)(const uint32_t* src, uint16_t* dst, int n, bool rgb565);
    // A copy of n words, and blendRows, into memory that another processor
    // reads next (the X server's shared image): with streaming stores where
    // the level has them, which write whole lines past this processor's
    // caches instead of first fetching what they overwrite. FinishStreams()
    // must follow before the other side reads.
    void (*streamRow)(const uint32_t* src, uint32_t* dst, int n);
    void (*streamBlendRows)(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* dst, int n);
    // The loops that work a register's width of window pixels at once, with
    // that width: a level names both or neither (empty: the columns go to
    // resample).
    struct RegisterColumns {
        int lanes = 0; // the register's width in pixels
        // resample for columns that repeat every `lanes` window pixels
        // (index[i + lanes] = index[i] + index[lanes] - index[0], the same
        // weight), any `lanes` of them with their right neighbours within
        // `lanes` frame pixels: the x1.6 of 8:5 and the whole scales x2 and
        // x4, for instance (ColumnsRepeat tells). Same pixels as resample;
        // one register of shuffles and weights serves the row.
        void (*repeating)(const uint32_t* row, const int32_t* index, const uint32_t* weight, uint32_t* dst, int n,
                          std::ptrdiff_t askAhead) = nullptr;
        // resample from the columns laid out per register (see
        // ColumnGroups), for dst at the alignment the groups were built for.
        // It asks for the row ahead before it writes, not with each store:
        // its loads are busy with the layout already, and asking with every
        // store slowed it (1280x800).
        void (*grouped)(const uint32_t* row, const struct ColumnGroups& groups, const int32_t* index,
                        const uint32_t* weight, uint32_t* dst, int n, std::ptrdiff_t askAhead) = nullptr;
        explicit operator bool() const { return lanes != 0; }
    } registerColumns;
};

// The columns of a resample laid out for the wide loops, for one register
// width and one alignment of the row they write: per register's worth of
// window pixels stored aligned (from `start` on, `count` of them), the frame
// pixel its one load starts at, each lane's offset from there, and its
// weights already spread as the blend takes them (each weight word twice,
// within 128-bit blocks, as in the wide Blend). At scales whose columns do
// not repeat (x1.875, or x1.667 on 1280x800) this spares the general
// resample's index arithmetic and weight shuffles in every register.
struct ColumnGroups {
    ColumnGroups() = default;
    // Moved, never copied: the words point into the layout's own storage.
    ColumnGroups(ColumnGroups&&) = default;
    ColumnGroups& operator=(ColumnGroups&&) = default;
    ColumnGroups(const ColumnGroups&) = delete;
    ColumnGroups& operator=(const ColumnGroups&) = delete;

    int lanes = 0, start = 0, count = 0;
    std::vector<int32_t> base;
    // Per register: lanes offsets, lanes low weights, lanes high weights,
    // from a 64-byte boundary on.
    const uint32_t* Words(int k) const { return words_ + static_cast<size_t>(k) * 3 * static_cast<size_t>(lanes); }

    // False where some register's pixels and their right neighbours do not
    // lie within one load of lanes frame pixels (a window far smaller than
    // the frame, or barely larger): the general resample serves those.
    bool Build(const int32_t* index, const uint32_t* weight, int n, int lanes, int start);

private:
    std::vector<uint32_t> storage_;
    const uint32_t* words_ = nullptr;
};

// Whether columns of the map (its index and weight) may go to
// RegisterColumns::repeating with that many lanes.
bool ColumnsRepeat(const int32_t* index, const uint32_t* weight, int n, int lanes);

// Asks for the line at p to be owned for writing: PREFETCHW on x86 (a no-op
// on processors without it). Memory that the X server has just read is in
// its processor's cache; a store there waits until the line comes back, and
// asking early lets that happen while other work goes on.
inline void AskToWriteLine(const void* p) {
#if QUORVEL_X86_SIMD
    asm volatile("prefetchw %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p, 1, 3);
#endif
}

// Every line of `bytes` bytes from `from` on.
inline void AskToWrite(const void* from, size_t bytes) {
    for (size_t at = 0; at < bytes; at += 64) AskToWriteLine(static_cast<const char*>(from) + at);
}

// The row of n pixels at dst + askAhead (bytes; 0 for none), all at once:
// how the loops that do not ask as they store take askAhead.
inline void AskToWriteRowAhead(const uint32_t* dst, std::ptrdiff_t askAhead, int n) {
    if (askAhead && n > 0) AskToWrite(reinterpret_cast<const char*>(dst) + askAhead, static_cast<size_t>(n) * 4);
}

// Makes streaming stores visible to other processors (a store fence on x86).
void FinishStreams();

// The pixels from dst on before it lies on an `alignment`-byte boundary (at
// most n): where the aligned streaming stores can start.
inline int PixelsBeforeAlignment(const uint32_t* dst, unsigned alignment, int n) {
    const unsigned offset = static_cast<unsigned>(reinterpret_cast<uintptr_t>(dst) & (alignment - 1));
    const int head = offset ? static_cast<int>((alignment - offset) / sizeof(uint32_t)) : 0;
    return head < n ? head : n;
}

// One set of kernels per instruction level (platform::ALL_SIMD_LEVELS, named
// by platform::SimdLevelName).
using ScaleLevel = platform::SimdLevel;

// The kernels run at the level (each the widest up to the level that has
// one, as platform::LoopsAt chooses), or nullptr where this processor does
// not run the level.
const ScaleKernels* KernelsFor(ScaleLevel level);

// Each level's own kernels, empty where the level has none of its own; the
// plain set has every one but the register-wide columns.
extern const ScaleKernels kPlainKernels;
extern const ScaleKernels kSse2Kernels;
extern const ScaleKernels kAvx2Kernels;
extern const ScaleKernels kAvx512Kernels;

// One pixel of each step, shared by the plain set and the wide sets' tails.
inline uint32_t ExpandPixel(uint16_t p, const Expansion& e) {
    const platform::Rgb8 c = platform::WidenPixel16(p, e.rgb565);
    return (c.r << e.redShift) | (c.g << e.greenShift) | (c.b << e.blueShift) | e.fill;
}

// The wide sets build each word as blue, green, red and a fourth byte from
// the lowest byte up, then move the bytes into the window's order where that
// differs. Worked out with shifts and masks, not arrays: the conversion asks
// for it once per row, and small arrays on the stack cost a stall there.
struct WordOrder {
    uint32_t shuffle; // for each byte of the window's word, the built byte it takes
    uint8_t fourth;   // the fill's byte outside the three channels
    bool asBuilt;     // the window's order is the built one
};

inline WordOrder OrderOf(const Expansion& e) {
    WordOrder order;
    uint32_t shuffle = 0x03030303u;
    shuffle = (shuffle & ~(0xFFu << e.blueShift)) | 0u << e.blueShift;
    shuffle = (shuffle & ~(0xFFu << e.greenShift)) | 1u << e.greenShift;
    shuffle = (shuffle & ~(0xFFu << e.redShift)) | 2u << e.redShift;
    order.shuffle = shuffle;
    order.fourth = static_cast<uint8_t>(e.fill >> (48 - e.redShift - e.greenShift - e.blueShift));
    order.asBuilt = e.blueShift == 0 && e.greenShift == 8 && e.redShift == 16;
    return order;
}

// The 5- and 6-bit channels widened to 8 bits by one unsigned high-half
// multiply each: a channel c of n bits, the other bits of its 16-bit lane
// cleared, times its constant gives in the high half of the product
// (c << (8 - n)) | (c >> (2n - 8)), c's top bits repeated. Red and green
// are masked in place, blue is shifted up by 11 to the top of the lane.
constexpr uint16_t kWidenRed565 = 264, kWidenGreen565 = 8320, kWidenRed555 = 528, kWidenGreen555 = 16896,
                   kWidenBlue = 264;

constexpr uint32_t WeightWord(uint32_t f) { return ((64 - f) | (f << 8)) * 0x00010001u; }

// Two channels at a time, each in 16 bits of its own: a channel's sum is at
// most 255 * 64 + 32, so none reaches into the next, and each comes out as
// it would alone.
inline uint32_t BlendPixel(uint32_t p0, uint32_t p1, uint32_t weight) {
    const uint32_t f = (weight >> 8) & 0xFF, g = 64 - f;
    constexpr uint32_t kLanes = 0x00FF00FFu, kHalf = 0x00200020u;
    const uint32_t even = ((p0 & kLanes) * g + (p1 & kLanes) * f + kHalf) >> 6 & kLanes;
    const uint32_t odd = (((p0 >> 8) & kLanes) * g + ((p1 >> 8) & kLanes) * f + kHalf) >> 6 & kLanes;
    return even | odd << 8;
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
void PackWords30(const uint32_t* src, uint32_t* dst, int n, int redShift, int greenShift, int blueShift, uint32_t fill);

inline uint16_t PackPixel(uint32_t p, bool rgb565) {
    return static_cast<uint16_t>(rgb565 ? ((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x001F)
                                        : ((p >> 9) & 0x7C00) | ((p >> 6) & 0x03E0) | ((p >> 3) & 0x001F));
}

} // namespace scaler

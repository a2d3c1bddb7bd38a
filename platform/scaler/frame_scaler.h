// Scales a 16-bit frame into a window's pixels with the frame's aspect kept,
// centred between black bars. Each frame pixel becomes a block of the same
// size, up to a soft edge one window pixel wide where a block boundary falls
// inside a window pixel: that pixel takes both neighbours weighted by how
// much of it each covers. A window smaller than the frame takes the nearest
// frame pixel instead.
//
// Configure (on a size or format change) builds the column and row tables
// and the scratch rows; Scale allocates nothing but, the first time a row
// of a new alignment comes, the column layout for it (see ColumnGroups). In
// 32-bit words, each frame row that the window shows whole is converted
// once, straight into the window, and the soft rows beside it blend from
// there; rows that repeat it are copies; as each row is written, the lines of
// the row two below are asked for, to be written, one with each line stored. On a large rectangle of 32-bit words, each
// row is instead written once, with streaming stores, from frame rows converted into the scaler's own memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/scaler/scale_kernels.h"

namespace scaler {

// The window's pixel format, as far as the scaler writes it.
struct OutputFormat {
    // Word32: 32-bit words of 8-bit channels; Word30: 32-bit words of 10-bit
    // channels (x2r10g10b10 in any order); or 16-bit words.
    enum class Kind { Word32, Word30, Rgb565, Rgb555 } kind = Kind::Word32;
    // For the words: bit positions of the channels, and the bits outside
    // them (all ones where they are alpha, else zero).
    int redShift = 16, greenShift = 8, blueShift = 0;
    uint32_t fill = 0;
    int BytesPerPixel() const { return kind == Kind::Word32 || kind == Kind::Word30 ? 4 : 2; }
};

// Where the frame lands in the window: origin and size in window pixels.
struct FrameRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The largest rectangle of the frame's aspect inside the window, centred.
FrameRect FitFrame(int frameWidth, int frameHeight, int windowWidth, int windowHeight);

// One axis of the scale: for each window pixel, the frame pixel it starts in
// and the share (0..64) of the next frame pixel in it, as a weight word.
struct AxisMap {
    std::vector<int32_t> index;
    std::vector<uint32_t> weight;
};
AxisMap MapAxis(int frameLength, int windowLength);

class FrameScaler {
public:
    explicit FrameScaler(ScaleLevel level = platform::BestSimdLevel());

    // False when the level does not run here or the sizes are empty.
    bool Configure(int frameWidth, int frameHeight, bool frameRgb565, int windowWidth, int windowHeight,
                   const OutputFormat& format);
    const FrameRect& Rect() const { return rect_; }
    // Blackens everything outside the frame's rectangle.
    void WriteBars(void* window, int windowPitch) const;
    // Writes the frame's rectangle.
    void Scale(const void* frame, int framePitch, void* window, int windowPitch);
    // Writes the frame's rectangle into memory of the rectangle's own size
    // (its top left pixel at `rect`), for a window whose bars are drawn by
    // other means.
    void ScaleRect(const void* frame, int framePitch, void* rect, int rectPitch);

private:
    // A frame row converted to 32-bit words at the window's width.
    const uint32_t* Row(int frameRow, int keep);
    // askAhead as the kernels take it (see ScaleKernels::resample).
    void ConvertRow(int frameRow, uint32_t* out, std::ptrdiff_t askAhead);
    // The rectangle's rows through the streaming kernels.
    void StreamRect(uint8_t* base, int rectPitch);

    const ScaleKernels* kernels_;
    int frameWidth_ = 0, frameHeight_ = 0;
    OutputFormat format_;
    int windowWidth_ = 0, windowHeight_ = 0;
    FrameRect rect_;
    Expansion expansion_{};
    AxisMap columns_, rows_;
    bool sameWidth_ = false;
    void (*resample_)(const uint32_t*, const int32_t*, const uint32_t*, uint32_t*, int, std::ptrdiff_t) = nullptr;
    // Columns that do not repeat, laid out for the level's grouped resample:
    // one layout per first aligned pixel of the rows written (a window's
    // rows share one where its pitch is a multiple of the register), made
    // the first time a row of that alignment comes; `usable` tells, per
    // first aligned pixel, 0 not yet made, 1 made, -1 the general resample.
    const ColumnGroups* GroupsFor(const uint32_t* out);
    std::vector<ColumnGroups> groups_;
    std::vector<int8_t> usable_;
    bool streamRows_ = false; // see kStreamFromBytes
    // The frame row in words, with room past the end for the resample.
    std::vector<uint32_t> expanded_;
    // Two converted rows that no row of the rectangle shows whole (or, for
    // 16-bit windows and streamed rectangles, any two), in their own memory.
    struct Slot {
        int frameRow = -1;
        std::vector<uint32_t> own;
    };
    Slot slots_[2];
    std::vector<uint32_t> blended_; // an edge row on its way to 16 bits
    // For 32-bit words: per frame row, the first row of the rectangle that
    // shows it whole (-1 where none does), and whether this frame has
    // converted it there yet.
    std::vector<int> homes_;
    std::vector<uint8_t> converted_;
    const void* frame_ = nullptr;
    int framePitch_ = 0;
};

} // namespace scaler

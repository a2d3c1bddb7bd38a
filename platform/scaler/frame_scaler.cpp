#include "platform/scaler/frame_scaler.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace scaler {

namespace {
// The wide resample loads a register's width past the last pixel it uses.
constexpr size_t kResampleSlack = 16;
// The weight word of a window pixel that lies within one frame pixel.
constexpr uint32_t kWhole = WeightWord(0);
// Rectangles of 32-bit words larger than this are streamed past the caches.
// Measured against the X server on a 2-core machine: streamed, the 6 MB
// rectangle of a 1920x1080 screen cost the program a fifth less CPU time per
// frame for the same cost to the server; the 3 MB one of a 1024x768 screen
// cost the server two thirds more (it then reads the image from memory
// instead of from the cache that the two processors share) and the program
// no less.
constexpr size_t kStreamFromBytes = size_t{4} << 20;
// The image's lines are asked for, to be written, this many rows before the
// scaler writes them: the X server may still hold them from its last read.
// The kernels ask for them as they write the row this many above, a line
// per line (see ScaleKernels::resample).
constexpr int kPrefetchRowsAhead = 2;
} // namespace

FrameRect FitFrame(int frameWidth, int frameHeight, int windowWidth, int windowHeight) {
    FrameRect r;
    if (frameWidth <= 0 || frameHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return r;
    const int64_t fw = frameWidth, fh = frameHeight, ww = windowWidth, wh = windowHeight;
    if (ww * fh <= wh * fw) { // the width decides
        r.width = windowWidth;
        r.height = static_cast<int>(std::max<int64_t>(1, ww * fh / fw));
    } else {
        r.height = windowHeight;
        r.width = static_cast<int>(std::max<int64_t>(1, wh * fw / fh));
    }
    r.x = (windowWidth - r.width) / 2;
    r.y = (windowHeight - r.height) / 2;
    return r;
}

AxisMap MapAxis(int frameLength, int windowLength) {
    AxisMap map;
    map.index.resize(static_cast<size_t>(windowLength));
    map.weight.resize(static_cast<size_t>(windowLength));
    const int64_t n = frameLength, m = windowLength;
    for (int64_t x = 0; x < m; ++x) {
        int64_t first, share = 0;
        if (m >= n) {
            // Window pixel x spans [x*n, (x+1)*n) in units of 1/m frame
            // pixels; it crosses at most one frame pixel boundary.
            const int64_t start = x * n, end = start + n;
            first = start / m;
            const int64_t boundary = (first + 1) * m;
            if (end > boundary) share = ((end - boundary) * 128 + n) / (2 * n); // in 1/64, half up
        } else {
            first = ((2 * x + 1) * n) / (2 * m); // the frame pixel under the window pixel's centre
        }
        map.index[static_cast<size_t>(x)] = static_cast<int32_t>(first);
        map.weight[static_cast<size_t>(x)] = WeightWord(static_cast<uint32_t>(share));
    }
    return map;
}

FrameScaler::FrameScaler(ScaleLevel level) : kernels_(KernelsFor(level)) {}

bool FrameScaler::Configure(int frameWidth, int frameHeight, bool frameRgb565, int windowWidth, int windowHeight,
                            const OutputFormat& format) {
    rect_ = FitFrame(frameWidth, frameHeight, windowWidth, windowHeight);
    if (!kernels_ || rect_.width == 0) return false;
    frameWidth_ = frameWidth;
    frameHeight_ = frameHeight;
    windowWidth_ = windowWidth;
    windowHeight_ = windowHeight;
    format_ = format;
    expansion_.rgb565 = frameRgb565;
    if (format.kind == OutputFormat::Kind::Word32) {
        expansion_.redShift = format.redShift;
        expansion_.greenShift = format.greenShift;
        expansion_.blueShift = format.blueShift;
        expansion_.fill = format.fill;
    } else { // 0x00RRGGBB on the way to 16-bit or 10-bit channels
        expansion_.redShift = 16;
        expansion_.greenShift = 8;
        expansion_.blueShift = 0;
        expansion_.fill = 0;
    }
    columns_ = MapAxis(frameWidth, rect_.width);
    rows_ = MapAxis(frameHeight, rect_.height);
    sameWidth_ = rect_.width == frameWidth;
    const ScaleKernels::RegisterColumns& wide = kernels_->registerColumns;
    const bool repeating =
        wide && ColumnsRepeat(columns_.index.data(), columns_.weight.data(), rect_.width, wide.lanes);
    resample_ = repeating ? wide.repeating : kernels_->resample;
    const bool grouped = wide && !repeating && rect_.width != frameWidth;
    groups_ = std::vector<ColumnGroups>(grouped ? static_cast<size_t>(wide.lanes) + 1 : 0);
    usable_.assign(groups_.size(), 0);
    expanded_.assign(static_cast<size_t>(frameWidth) + 1 + kResampleSlack, 0);
    for (Slot& slot : slots_) {
        slot.own.assign(static_cast<size_t>(rect_.width), 0);
        slot.frameRow = -1;
    }
    blended_.assign(static_cast<size_t>(rect_.width), 0);
    streamRows_ = format.kind == OutputFormat::Kind::Word32 &&
                  static_cast<size_t>(rect_.width) * static_cast<size_t>(rect_.height) * 4 > kStreamFromBytes;
    // Each frame row that some window row shows whole is converted straight
    // into the first such row, and read from there by the blends beside it.
    homes_.assign(static_cast<size_t>(frameHeight), -1);
    for (int y = rect_.height - 1; y >= 0; --y) {
        const size_t at = static_cast<size_t>(y);
        if (rows_.weight[at] == kWhole) homes_[static_cast<size_t>(rows_.index[at])] = y;
    }
    converted_.assign(static_cast<size_t>(frameHeight), 0);
    return true;
}

void FrameScaler::WriteBars(void* window, int windowPitch) const {
    auto* base = static_cast<uint8_t*>(window);
    const int right = rect_.x + rect_.width;
    auto blacken = [&](uint8_t* row, int from, int to) {
        if (to <= from) return;
        if (format_.BytesPerPixel() == 4)
            std::fill_n(reinterpret_cast<uint32_t*>(row) + from, to - from, format_.fill);
        else
            std::fill_n(reinterpret_cast<uint16_t*>(row) + from, to - from, uint16_t{0});
    };
    for (int y = 0; y < windowHeight_; ++y) {
        uint8_t* row = base + static_cast<std::ptrdiff_t>(y) * windowPitch;
        if (y < rect_.y || y >= rect_.y + rect_.height) {
            blacken(row, 0, windowWidth_);
        } else {
            blacken(row, 0, rect_.x);
            blacken(row, right, windowWidth_);
        }
    }
}

const ColumnGroups* FrameScaler::GroupsFor(const uint32_t* out) {
    if (groups_.empty()) return nullptr;
    const int lanes = kernels_->registerColumns.lanes, n = rect_.width;
    // Where the wide loops' aligned stores start on this row.
    int start = PixelsBeforeAlignment(out, static_cast<unsigned>(lanes) * 4, n);
    if (start == 0) start = lanes;
    if (start + lanes > n) return nullptr;
    const size_t at = static_cast<size_t>(start);
    if (usable_[at] == 0)
        usable_[at] = groups_[at].Build(columns_.index.data(), columns_.weight.data(), n, lanes, start) ? 1 : -1;
    return usable_[at] > 0 ? &groups_[at] : nullptr;
}

void FrameScaler::ConvertRow(int frameRow, uint32_t* out, std::ptrdiff_t askAhead) {
    const auto* src = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(frame_) +
                                                        static_cast<std::ptrdiff_t>(frameRow) * framePitch_);
    if (sameWidth_) {
        AskToWriteRowAhead(out, askAhead, frameWidth_);
        kernels_->expand(src, out, frameWidth_, expansion_);
        return;
    }
    kernels_->expand(src, expanded_.data(), frameWidth_, expansion_);
    expanded_[static_cast<size_t>(frameWidth_)] = expanded_[static_cast<size_t>(frameWidth_) - 1];
    if (const ColumnGroups* groups = GroupsFor(out))
        kernels_->registerColumns.grouped(expanded_.data(), *groups, columns_.index.data(), columns_.weight.data(), out,
                                          rect_.width, askAhead);
    else
        resample_(expanded_.data(), columns_.index.data(), columns_.weight.data(), out, rect_.width, askAhead);
}

const uint32_t* FrameScaler::Row(int frameRow, int keep) {
    for (const Slot& slot : slots_)
        if (slot.frameRow == frameRow) return slot.own.data();
    // Rows come in rising order: the lower one is done with, unless it is
    // the one the caller still needs.
    Slot* victim = &slots_[0];
    if (slots_[0].frameRow == keep || (slots_[1].frameRow != keep && slots_[1].frameRow < slots_[0].frameRow))
        victim = &slots_[1];
    ConvertRow(frameRow, victim->own.data(), 0);
    victim->frameRow = frameRow;
    return victim->own.data();
}

void FrameScaler::Scale(const void* frame, int framePitch, void* window, int windowPitch) {
    uint8_t* origin = static_cast<uint8_t*>(window) + static_cast<std::ptrdiff_t>(rect_.y) * windowPitch +
                      static_cast<std::ptrdiff_t>(rect_.x) * format_.BytesPerPixel();
    ScaleRect(frame, framePitch, origin, windowPitch);
}

void FrameScaler::ScaleRect(const void* frame, int framePitch, void* rect, int rectPitch) {
    frame_ = frame;
    framePitch_ = framePitch;
    for (Slot& slot : slots_) slot.frameRow = -1; // a new frame
    if (streamRows_) {
        StreamRect(static_cast<uint8_t*>(rect), rectPitch);
        return;
    }
    const int bytesPerPixel = format_.BytesPerPixel();
    const size_t rowBytes = static_cast<size_t>(rect_.width) * static_cast<size_t>(bytesPerPixel);
    const bool words = format_.kind == OutputFormat::Kind::Word32;
    const bool rgb565 = format_.kind == OutputFormat::Kind::Rgb565;
    // Rows that are not written as 8-bit words straight away are made in
    // 0x00RRGGBB and then packed to the window's format.
    auto pack = [&](const uint32_t* from, uint8_t* out) {
        if (format_.kind == OutputFormat::Kind::Word30)
            PackWords30(from, reinterpret_cast<uint32_t*>(out), rect_.width, format_.redShift, format_.greenShift,
                        format_.blueShift, format_.fill);
        else
            kernels_->pack16(from, reinterpret_cast<uint16_t*>(out), rect_.width, rgb565);
    };
    uint8_t* base = static_cast<uint8_t*>(rect);
    auto rowAt = [&](int y) { return base + static_cast<std::ptrdiff_t>(y) * rectPitch; };
    if (words) {
        std::fill(converted_.begin(), converted_.end(), 0);
        // What the kernels writing row y ask for: row y + kPrefetchRowsAhead.
        auto askAheadOf = [&](int y) -> std::ptrdiff_t {
            return y + kPrefetchRowsAhead < rect_.height ? static_cast<std::ptrdiff_t>(kPrefetchRowsAhead) * rectPitch
                                                         : 0;
        };
        // A frame row at the width of the rectangle: in its home row of the
        // rectangle (converted there the first time), else in a slot.
        auto wordRow = [&](int frameRow, int keep) -> const uint32_t* {
            const int home = homes_[static_cast<size_t>(frameRow)];
            if (home < 0) return Row(frameRow, keep);
            auto* at = reinterpret_cast<uint32_t*>(rowAt(home));
            if (!converted_[static_cast<size_t>(frameRow)]) {
                ConvertRow(frameRow, at, askAheadOf(home));
                converted_[static_cast<size_t>(frameRow)] = 1;
            }
            return at;
        };
        for (int y = 0; y < rect_.height; ++y) {
            const int row = rows_.index[static_cast<size_t>(y)];
            const uint32_t weight = rows_.weight[static_cast<size_t>(y)];
            auto* out = reinterpret_cast<uint32_t*>(rowAt(y));
            if (weight != kWhole) {
                const uint32_t* upper = wordRow(row, -1);
                const uint32_t* lower = wordRow(row + 1, row);
                kernels_->blendRows(upper, lower, weight, out, rect_.width, askAheadOf(y));
            } else if (homes_[static_cast<size_t>(row)] == y) {
                wordRow(row, -1);
            } else { // shown whole again: a copy of the row above
                AskToWriteRowAhead(out, askAheadOf(y), rect_.width);
                std::memcpy(out, rowAt(y - 1), rowBytes);
            }
        }
        return;
    }
    int lastWhole = -1; // the frame row that the row before showed whole, if any
    for (int y = 0; y < rect_.height; ++y) {
        uint8_t* out = rowAt(y);
        const int row = rows_.index[static_cast<size_t>(y)];
        const uint32_t weight = rows_.weight[static_cast<size_t>(y)];
        if (weight == kWhole) {
            if (row == lastWhole)
                std::memcpy(out, out - rectPitch, rowBytes);
            else
                pack(Row(row, -1), out);
            lastWhole = row;
            continue;
        }
        const uint32_t* upper = Row(row, -1);
        kernels_->blendRows(upper, Row(row + 1, row), weight, blended_.data(), rect_.width, 0);
        pack(blended_.data(), out);
        lastWhole = -1;
    }
}

void FrameScaler::StreamRect(uint8_t* base, int rectPitch) {
    // Each row is written once, from converted rows kept in the scaler's own
    // memory, and never read back.
    for (int y = 0; y < rect_.height; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * rectPitch);
        const int row = rows_.index[static_cast<size_t>(y)];
        const uint32_t weight = rows_.weight[static_cast<size_t>(y)];
        if (weight == kWhole) {
            kernels_->streamRow(Row(row, -1), out, rect_.width);
        } else {
            const uint32_t* upper = Row(row, -1);
            kernels_->streamBlendRows(upper, Row(row + 1, row), weight, out, rect_.width);
        }
    }
    FinishStreams();
}

} // namespace scaler

// FillAlphaRect and BlitRect with any rectangle inside their contract.
//
// Fill: any position, size, colour and skip value on a buffer of 480 rows at
// any even pitch from 1280 bytes and any even address, in both layouts,
// through every instruction level the processor runs. Every pixel must come out as the per-channel rule says
// inside the clipped rectangle and unchanged everywhere else, including the
// spare bytes at the end of each row and the guard bands around the buffer.
//
// Copy: a source rectangle inside a source buffer, placed inside a
// destination buffer, both of any size and pitch: exactly the rectangle's
// pixels change, to the source's.
//
// Scale: the presenter's scaler from a frame of any small size to a window
// of any size and format, through every loop set the processor runs (and so
// through the repeating resample wherever the sizes make the columns
// repeat): each gives the plain set's window, byte for byte.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pixels/blit.h"
#include "pixels/fill.h"
#include "pixels/fill_variants.h"
#include "pixels/pixel_format.h"
#include "platform/scaler/frame_scaler.h"
#include "tests/pixels/blend_reference.h"

namespace {

constexpr size_t kGuardBytes = 256;

// Bytes of a buffer with guard bands: the fuzzer picks the seed, a cheap
// mix spreads it, and every eighth pixel is 0 for the skip mode. The
// buffers are kept between runs: large heap blocks cost more than the fill.
void MakeBuffer(std::vector<BYTE>& buffer, size_t bytes, uint32_t seed) {
    buffer.resize(bytes + 2 * kGuardBytes);
    uint32_t h = seed | 1;
    for (size_t i = 0; i < buffer.size(); i += 2) {
        h ^= h << 13;
        h ^= h >> 17;
        h ^= h << 5;
        const WORD p = (i / 2) % 8 == 3 ? 0 : static_cast<WORD>(h);
        std::memcpy(&buffer[i], &p, std::min<size_t>(2, buffer.size() - i));
    }
}

std::vector<BYTE> g_before, g_expected, g_buffer, g_source, g_sourceCopy;

WORD PixelAt(const std::vector<BYTE>& buffer, size_t at) {
    WORD p;
    std::memcpy(&p, &buffer[at], 2);
    return p;
}

void FuzzFill(FuzzedDataProvider& in) {
    const bool rgb565 = in.ConsumeBool();
    g_b565 = rgb565 ? 1 : 0;
    SetupPixelMasks();
    const LONG pitch = in.ConsumeBool() ? WORK_PITCH : WORK_PITCH + 2 * in.ConsumeIntegralInRange<LONG>(1, 300);
    const auto any = [&in](LONG near, LONG spread) {
        return in.ConsumeBool() ? in.ConsumeIntegral<int32_t>()
                                : in.ConsumeIntegralInRange<LONG>(near - spread, near + spread);
    };
    const LONG x = any(0, 700), y = any(0, 520), width = any(0, 700), height = any(0, 520);
    const DWORD color = in.ConsumeIntegral<uint32_t>();
    const DWORD skip = in.ConsumeIntegral<uint32_t>();
    const uint32_t seed = in.ConsumeIntegral<uint32_t>();
    // The buffer at any even address (within the guard band): the wide
    // loops meet every alignment of a row's start.
    const size_t origin = kGuardBytes - 2 * in.ConsumeIntegralInRange<size_t>(0, 31);

    // The clipped rectangle, worked out in 64 bits.
    const long long left = std::max<long long>(x, 0), top = std::max<long long>(y, 0);
    const long long right = std::min<long long>(static_cast<long long>(x) + width, SCREEN_WIDTH);
    const long long bottom = std::min<long long>(static_cast<long long>(y) + height, SCREEN_HEIGHT);
    const WORD ink = ColorToPixel(color);
    const unsigned alpha = color >> 27;

    const size_t bytes = static_cast<size_t>(pitch) * SCREEN_HEIGHT;
    std::vector<BYTE>& before = g_before;
    std::vector<BYTE>& expected = g_expected;
    MakeBuffer(before, bytes, seed);
    expected = before;
    for (long long row = top; row < bottom; ++row)
        for (long long col = left; col < right; ++col) {
            const size_t at = static_cast<size_t>(row * pitch + 2 * col);
            const WORD p = blend_ref::Blend(PixelAt(before, origin + at), ink, alpha, rgb565, (skip & 0xFF) != 0);
            std::memcpy(&expected[origin + at], &p, 2);
        }

    for (FillVariant variant : platform::ALL_SIMD_LEVELS) {
        if (!SelectFillVariant(variant)) continue;
        std::vector<BYTE>& buffer = g_buffer;
        buffer = before;
        FillAlphaRect(reinterpret_cast<WORD*>(buffer.data() + origin), pitch, width, height, x, y, color, skip);
        if (buffer != expected) std::abort();
    }
}

void FuzzCopy(FuzzedDataProvider& in) {
    const LONG srcWidth = in.ConsumeIntegralInRange<LONG>(1, 700), srcHeight = in.ConsumeIntegralInRange<LONG>(1, 40);
    const LONG srcPitch = 2 * srcWidth + 2 * in.ConsumeIntegralInRange<LONG>(0, 40);
    const LONG dstWidth = in.ConsumeIntegralInRange<LONG>(1, 700), dstHeight = in.ConsumeIntegralInRange<LONG>(1, 40);
    const LONG dstPitch = 2 * dstWidth + 2 * in.ConsumeIntegralInRange<LONG>(0, 40);
    RECT rect;
    rect.left = in.ConsumeIntegralInRange<LONG>(0, srcWidth);
    rect.right = in.ConsumeIntegralInRange<LONG>(rect.left, srcWidth);
    rect.top = in.ConsumeIntegralInRange<LONG>(0, srcHeight);
    rect.bottom = in.ConsumeIntegralInRange<LONG>(rect.top, srcHeight);
    const LONG width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width > dstWidth || height > dstHeight) return; // would not fit: outside the contract
    const LONG dstX = in.ConsumeIntegralInRange<LONG>(0, dstWidth - width);
    const LONG dstY = in.ConsumeIntegralInRange<LONG>(0, dstHeight - height);
    const uint32_t seed = in.ConsumeIntegral<uint32_t>();

    std::vector<BYTE>&source = g_source, &sourceCopy = g_sourceCopy, &before = g_before, &expected = g_expected;
    MakeBuffer(source, static_cast<size_t>(srcPitch) * srcHeight, seed);
    sourceCopy = source;
    MakeBuffer(before, static_cast<size_t>(dstPitch) * dstHeight, ~seed);
    expected = before;
    for (LONG row = 0; row < height; ++row)
        std::memcpy(&expected[kGuardBytes + static_cast<size_t>(dstY + row) * dstPitch + 2 * dstX],
                    &source[kGuardBytes + static_cast<size_t>(rect.top + row) * srcPitch + 2 * rect.left],
                    2 * static_cast<size_t>(width));

    std::vector<BYTE>& destination = g_buffer;
    destination = before;
    BlitRect(reinterpret_cast<WORD*>(destination.data() + kGuardBytes), dstPitch, dstX, dstY,
             reinterpret_cast<const WORD*>(sourceCopy.data() + kGuardBytes), &rect, srcPitch);
    if (destination != expected || sourceCopy != source) std::abort();
}

std::vector<BYTE> g_window, g_plainWindow;

void FuzzScale(FuzzedDataProvider& in) {
    const int frameWidth = in.ConsumeIntegralInRange<int>(1, 96), frameHeight = in.ConsumeIntegralInRange<int>(1, 64);
    const bool frameRgb565 = in.ConsumeBool();
    const int windowWidth = in.ConsumeIntegralInRange<int>(1, 400),
              windowHeight = in.ConsumeIntegralInRange<int>(1, 300);
    // 32-bit words of 8-bit channels in any byte order, 10-bit channels in
    // either order, or 16-bit words; the spare bits zero or all ones.
    using Kind = scaler::OutputFormat::Kind;
    constexpr int kByteShifts[][3] = {{16, 8, 0}, {0, 8, 16}, {24, 16, 8}, {8, 16, 24}};
    scaler::OutputFormat format;
    format.kind = static_cast<Kind>(in.ConsumeIntegralInRange<int>(0, 3));
    const bool alpha = in.ConsumeBool();
    if (format.kind == Kind::Word30) {
        const bool redHigh = in.ConsumeBool();
        format.redShift = redHigh ? 20 : 0;
        format.greenShift = 10;
        format.blueShift = redHigh ? 0 : 20;
        format.fill = alpha ? 0xC0000000u : 0;
    } else {
        const int* shifts = kByteShifts[in.ConsumeIntegralInRange<int>(0, 3)];
        format.redShift = shifts[0];
        format.greenShift = shifts[1];
        format.blueShift = shifts[2];
        format.fill = alpha ? 0xFFu << (48 - shifts[0] - shifts[1] - shifts[2]) : 0; // the fourth byte
    }
    const int framePitch = 2 * frameWidth + 2 * in.ConsumeIntegralInRange<int>(0, 8);
    const int windowPitch = windowWidth * format.BytesPerPixel() + 4 * in.ConsumeIntegralInRange<int>(0, 8);
    const uint32_t seed = in.ConsumeIntegral<uint32_t>();

    std::vector<BYTE>& frame = g_source;
    MakeBuffer(frame, static_cast<size_t>(framePitch) * frameHeight, seed);
    const size_t windowBytes = static_cast<size_t>(windowPitch) * windowHeight;
    for (platform::SimdLevel level : platform::ALL_SIMD_LEVELS) {
        if (!scaler::KernelsFor(level)) continue;
        scaler::FrameScaler scaler(level);
        if (!scaler.Configure(frameWidth, frameHeight, frameRgb565, windowWidth, windowHeight, format)) std::abort();
        std::vector<BYTE>& window = level == platform::SimdLevel::Plain ? g_plainWindow : g_window;
        window.assign(windowBytes, 0xA5);
        scaler.WriteBars(window.data(), windowPitch);
        scaler.Scale(frame.data() + kGuardBytes, framePitch, window.data(), windowPitch);
        if (level != platform::SimdLevel::Plain && window != g_plainWindow) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    switch (in.ConsumeIntegralInRange<int>(0, 2)) {
    case 0:
        FuzzFill(in);
        break;
    case 1:
        FuzzCopy(in);
        break;
    default:
        FuzzScale(in);
        break;
    }
    return 0;
}

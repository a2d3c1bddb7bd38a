// The frame scaler against the plain reference, for every loop set this
// processor runs, bit for bit over the whole window (bars included).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/scaler/frame_scaler.h"
#include "tests/platform/scaler/reference_scaler.h"

namespace {

using scaler::FrameScaler;
using scaler::OutputFormat;
using scaler::ScaleLevel;

struct Output {
    const char* name;
    OutputFormat format;
};

OutputFormat Word32(int r, int g, int b, uint32_t fill) {
    OutputFormat f;
    f.kind = OutputFormat::Kind::Word32;
    f.redShift = r;
    f.greenShift = g;
    f.blueShift = b;
    f.fill = fill;
    return f;
}

OutputFormat Words16(bool rgb565) {
    OutputFormat f;
    f.kind = rgb565 ? OutputFormat::Kind::Rgb565 : OutputFormat::Kind::Rgb555;
    return f;
}

OutputFormat Word30(int r, int g, int b, uint32_t fill) {
    OutputFormat f = Word32(r, g, b, fill);
    f.kind = OutputFormat::Kind::Word30;
    return f;
}

reference::Format ReferenceFormat(const OutputFormat& f) {
    if (f.kind == OutputFormat::Kind::Word32) return {4, false, f.redShift, f.greenShift, f.blueShift, f.fill};
    if (f.kind == OutputFormat::Kind::Word30) return {4, false, f.redShift, f.greenShift, f.blueShift, f.fill, 10};
    return {2, f.kind == OutputFormat::Kind::Rgb565, 0, 0, 0, 0};
}

struct ScaleCase {
    int frameWidth, frameHeight;
    bool frameRgb565;
    int windowWidth, windowHeight;
    Output output;
};

std::string CaseName(const ScaleCase& c) {
    return std::to_string(c.frameWidth) + "x" + std::to_string(c.frameHeight) + (c.frameRgb565 ? "_565" : "_555") +
           "_to_" + std::to_string(c.windowWidth) + "x" + std::to_string(c.windowHeight) + "_" + c.output.name;
}

// Random pixels: every channel value and every neighbour difference occurs.
std::vector<uint16_t> RandomFrame(int width, int height, bool rgb565, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint16_t> frame(size_t(width) * height);
    for (uint16_t& p : frame) p = static_cast<uint16_t>(random() & (rgb565 ? 0xFFFF : 0x7FFF));
    return frame;
}

// Runs the scaler with padded pitches on both sides, so that a loop that
// assumes rows lie back to back shows; returns the window's raw pixels.
std::vector<uint32_t> RunScaler(FrameScaler& scaler, const ScaleCase& c, const std::vector<uint16_t>& frame) {
    const int bytes = c.output.format.BytesPerPixel();
    const int framePitch = c.frameWidth * 2 + 38;
    const int windowPitch = c.windowWidth * bytes + 52;
    std::vector<uint8_t> source(size_t(framePitch) * c.frameHeight, 0xEE);
    for (int y = 0; y < c.frameHeight; ++y)
        std::memcpy(&source[size_t(y) * framePitch], &frame[size_t(y) * c.frameWidth], size_t(c.frameWidth) * 2);
    std::vector<uint8_t> window(size_t(windowPitch) * c.windowHeight + 64, 0xA5);
    EXPECT_TRUE(
        scaler.Configure(c.frameWidth, c.frameHeight, c.frameRgb565, c.windowWidth, c.windowHeight, c.output.format));
    scaler.WriteBars(window.data(), windowPitch);
    scaler.Scale(source.data(), framePitch, window.data(), windowPitch);
    // The padding after each row is never written.
    for (int y = 0; y < c.windowHeight; ++y)
        for (int i = c.windowWidth * bytes; i < windowPitch; ++i)
            if (window[size_t(y) * windowPitch + i] != 0xA5) {
                ADD_FAILURE() << "wrote past the end of row " << y;
                y = c.windowHeight;
                break;
            }
    std::vector<uint32_t> out(size_t(c.windowWidth) * c.windowHeight);
    for (int y = 0; y < c.windowHeight; ++y) {
        const uint8_t* row = &window[size_t(y) * windowPitch];
        for (int x = 0; x < c.windowWidth; ++x) {
            uint32_t v = 0;
            std::memcpy(&v, row + size_t(x) * bytes, size_t(bytes));
            out[size_t(y) * c.windowWidth + x] = v;
        }
    }
    return out;
}

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << CaseName(c); }

class FrameScalerTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(FrameScalerTest, EveryLoopSetGivesTheReferencePicture) {
    const ScaleCase& c = GetParam();
    const std::vector<uint16_t> frame = RandomFrame(c.frameWidth, c.frameHeight, c.frameRgb565, 7);
    const std::vector<uint32_t> want =
        reference::Scale(frame, c.frameWidth, c.frameHeight, c.frameRgb565, c.windowWidth, c.windowHeight,
                         ReferenceFormat(c.output.format));
    for (ScaleLevel level : platform::ALL_SIMD_LEVELS) {
        if (!scaler::KernelsFor(level)) continue; // not on this processor
        SCOPED_TRACE(platform::SimdLevelName(level));
        FrameScaler scaler(level);
        // Twice through the same set-up: the second frame must not lean on
        // what the first left behind.
        const std::vector<uint16_t> other = RandomFrame(c.frameWidth, c.frameHeight, c.frameRgb565, 99);
        RunScaler(scaler, c, other);
        const std::vector<uint32_t> got = RunScaler(scaler, c, frame);
        ASSERT_EQ(got.size(), want.size());
        int wrong = 0;
        for (size_t i = 0; i < got.size(); ++i)
            if (got[i] != want[i] && ++wrong <= 3)
                ADD_FAILURE() << "pixel (" << i % c.windowWidth << ", " << i / c.windowWidth << "): " << std::hex
                              << got[i] << " instead of " << want[i];
        EXPECT_EQ(wrong, 0);
    }
}

// Scaled into memory of the rectangle's own size (the window's bars drawn
// elsewhere): the same pixels as the rectangle of the whole window, and not
// a byte outside the rectangle's rows.
TEST_P(FrameScalerTest, TheRectangleAloneGivesTheReferencePicture) {
    const ScaleCase& c = GetParam();
    const std::vector<uint16_t> frame = RandomFrame(c.frameWidth, c.frameHeight, c.frameRgb565, 7);
    const std::vector<uint32_t> want =
        reference::Scale(frame, c.frameWidth, c.frameHeight, c.frameRgb565, c.windowWidth, c.windowHeight,
                         ReferenceFormat(c.output.format));
    const int bytes = c.output.format.BytesPerPixel();
    for (ScaleLevel level : platform::ALL_SIMD_LEVELS) {
        if (!scaler::KernelsFor(level)) continue; // not on this processor
        SCOPED_TRACE(platform::SimdLevelName(level));
        FrameScaler scaler(level);
        ASSERT_TRUE(scaler.Configure(c.frameWidth, c.frameHeight, c.frameRgb565, c.windowWidth, c.windowHeight,
                                     c.output.format));
        const scaler::FrameRect r = scaler.Rect();
        const int pitch = r.width * bytes + 20;
        std::vector<uint8_t> rect(size_t(pitch) * r.height, 0xA5);
        scaler.ScaleRect(frame.data(), c.frameWidth * 2, rect.data(), pitch);
        int wrong = 0, strayed = 0;
        for (int y = 0; y < r.height; ++y) {
            const uint8_t* row = &rect[size_t(y) * pitch];
            for (int x = 0; x < r.width; ++x) {
                uint32_t v = 0;
                std::memcpy(&v, row + size_t(x) * bytes, size_t(bytes));
                wrong += v != want[size_t(r.y + y) * c.windowWidth + size_t(r.x + x)];
            }
            for (int i = r.width * bytes; i < pitch; ++i) strayed += row[i] != 0xA5;
        }
        EXPECT_EQ(wrong, 0) << "pixels unlike the reference";
        EXPECT_EQ(strayed, 0) << "bytes written past the rectangle's rows";
    }
}

const Output kXrgb{"xrgb8888", Word32(16, 8, 0, 0)};
const Output kArgb{"argb8888", Word32(16, 8, 0, 0xFF000000u)};
const Output kXbgr{"xbgr8888", Word32(0, 8, 16, 0)};
const Output kRgba{"rgba8888", Word32(24, 16, 8, 0xFFu)};
const Output k565{"rgb565", Words16(true)};
const Output k555{"rgb555", Words16(false)};
const Output kXrgb30{"xrgb2101010", Word30(20, 10, 0, 0)};
const Output kXbgr30{"xbgr2101010", Word30(0, 10, 20, 0)};

INSTANTIATE_TEST_SUITE_P(
    Windows, FrameScalerTest,
    ::testing::Values(ScaleCase{640, 480, true, 1024, 768, kXrgb}, ScaleCase{640, 480, false, 1024, 768, kXrgb},
                      ScaleCase{640, 480, true, 1920, 1080, kXrgb}, ScaleCase{640, 480, false, 1920, 1080, k565},
                      ScaleCase{640, 480, true, 641, 481, kArgb}, ScaleCase{640, 480, false, 641, 481, k555},
                      ScaleCase{640, 480, true, 1023, 767, kXbgr}, ScaleCase{640, 480, false, 1023, 767, kRgba},
                      ScaleCase{640, 480, true, 800, 600, k565}, ScaleCase{640, 480, false, 800, 600, k555},
                      ScaleCase{640, 480, true, 640, 480, kXrgb}, ScaleCase{640, 480, false, 640, 480, kXbgr},
                      ScaleCase{640, 480, true, 1280, 960, kXrgb}, ScaleCase{640, 480, true, 333, 517, kXrgb},
                      ScaleCase{640, 480, false, 320, 200, k565}, ScaleCase{640, 480, true, 1, 1, kArgb},
                      ScaleCase{37, 23, true, 101, 97, kXrgb}, ScaleCase{37, 23, false, 101, 97, k555},
                      // The scales whose columns repeat within a register (x1.6 with and without bars,
                      // x3.2, x4 streamed), beside ones whose columns do not (x1.875, x2.25).
                      ScaleCase{640, 480, true, 1366, 768, kXrgb}, ScaleCase{640, 480, false, 1024, 768, k565},
                      ScaleCase{640, 480, true, 1024, 768, kRgba}, ScaleCase{640, 480, true, 2048, 1536, kXbgr},
                      ScaleCase{640, 480, true, 2560, 1920, kXrgb}, ScaleCase{640, 480, true, 1200, 900, kXrgb},
                      ScaleCase{640, 480, false, 1440, 1080, kArgb},
                      // 30-bit screens: as the 8-bit words, each channel then widened to 10 bits.
                      ScaleCase{640, 480, true, 1024, 768, kXrgb30}, ScaleCase{640, 480, false, 640, 480, kXbgr30},
                      ScaleCase{640, 480, true, 1920, 1080, kXrgb30}, ScaleCase{640, 480, true, 333, 517, kXbgr30}),
    [](const ::testing::TestParamInfo<ScaleCase>& param) { return CaseName(param.param); });

// A stroke one frame pixel wide carries the same ink wherever it lies: a
// soft edge of one window pixel at most, never one stroke a pixel narrower
// than its neighbour.
TEST(FrameScalerSharpness, AOnePixelStrokeHasTheSameWidthAndInkAtEveryColumn) {
    constexpr int kFrameW = 640, kFrameH = 480, kWindowW = 1024, kWindowH = 768; // x1.6
    for (ScaleLevel level : platform::ALL_SIMD_LEVELS) {
        if (!scaler::KernelsFor(level)) continue;
        SCOPED_TRACE(platform::SimdLevelName(level));
        FrameScaler scaler(level);
        ASSERT_TRUE(scaler.Configure(kFrameW, kFrameH, true, kWindowW, kWindowH, Word32(16, 8, 0, 0)));
        std::vector<uint32_t> window(size_t(kWindowW) * kWindowH);
        int fewest = 1 << 30, most = 0, widest = 0;
        for (int column = 0; column < kFrameW; column += 13) {
            std::vector<uint16_t> frame(size_t(kFrameW) * kFrameH, 0);
            for (int y = 0; y < kFrameH; ++y) frame[size_t(y) * kFrameW + column] = 0x001F; // blue, 255 wide
            scaler.Scale(frame.data(), kFrameW * 2, window.data(), kWindowW * 4);
            int ink = 0, touched = 0;
            for (int x = 0; x < kWindowW; ++x) {
                const int blue = window[size_t(kWindowH / 2) * kWindowW + x] & 0xFF;
                ink += blue;
                touched += blue > 0;
            }
            fewest = std::min(fewest, ink);
            most = std::max(most, ink);
            widest = std::max(widest, touched);
        }
        // 1.6 window pixels of 255 each, give or take the two edge pixels:
        // each one's share is rounded to 1/64 (2 of 255) and its value to
        // a whole step. A stroke a pixel narrower would lack 255.
        EXPECT_NEAR(fewest, 408, 5);
        EXPECT_NEAR(most, 408, 5);
        EXPECT_LE(widest, 3);
    }
}

// The reference cases above check the repeating resample only where it
// runs: it must run on the scales it is made for, with the register width of
// the level, and on no other.
// Which scales a register-wide repeating resample serves, at the widths of
// both wide levels' registers; the levels' pixels are checked against the
// plain set's above whichever loop they take.
TEST(FrameScalerRepeats, TheColumnsRepeatWithinARegisterAtTheScalesThatAllowIt) {
    struct Scale {
        int width, height;
        bool eightLanes, sixteenLanes;
    };
    const Scale scales[] = {
        {1024, 768, true, true},    // x1.6: 8 window pixels from 5 frame pixels
        {1366, 768, true, true},    // x1.6 between bars
        {1280, 960, true, true},    // x2
        {2560, 1920, true, true},   // x4
        {2048, 1536, false, true},  // x3.2: 16 from 5
        {1200, 900, false, false},  // x1.875: 15 from 8
        {1440, 1080, false, false}, // x2.25: 9 from 4
        {1280, 800, false, false},  // 1066 from 640
        {320, 240, false, false},   // x0.5: sixteen pixels from 32
        {640, 480, false, false},   // x1: each register's pixels reach one past it
    };
    for (const Scale& s : scales) {
        const int width = scaler::FitFrame(640, 480, s.width, s.height).width;
        const scaler::AxisMap columns = scaler::MapAxis(640, width);
        EXPECT_EQ(scaler::ColumnsRepeat(columns.index.data(), columns.weight.data(), width, 8), s.eightLanes)
            << s.width << "x" << s.height;
        EXPECT_EQ(scaler::ColumnsRepeat(columns.index.data(), columns.weight.data(), width, 16), s.sixteenLanes)
            << s.width << "x" << s.height;
    }
}

TEST(FrameScalerGeometry, TheFrameKeepsItsAspectAndSitsInTheMiddle) {
    struct Fit {
        int w, h;
        scaler::FrameRect want;
    };
    const Fit fits[] = {{640, 480, {0, 0, 640, 480}},       {1024, 768, {0, 0, 1024, 768}},
                        {1920, 1080, {240, 0, 1440, 1080}}, {1280, 1024, {0, 32, 1280, 960}},
                        {641, 481, {0, 0, 641, 480}},       {1, 1, {0, 0, 1, 1}}};
    for (const Fit& f : fits) {
        const scaler::FrameRect r = scaler::FitFrame(640, 480, f.w, f.h);
        EXPECT_EQ(r.x, f.want.x) << f.w << "x" << f.h;
        EXPECT_EQ(r.y, f.want.y) << f.w << "x" << f.h;
        EXPECT_EQ(r.width, f.want.width) << f.w << "x" << f.h;
        EXPECT_EQ(r.height, f.want.height) << f.w << "x" << f.h;
    }
}

} // namespace

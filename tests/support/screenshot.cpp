/*
 * Reads screenshots into one byte buffer plus a description of its pixel layout. The picture comes
 * from xwd on an X display, from grim on a Wayland compositor, or from a PPM file. Take and
 * ReadPpm check the header and that every row is present, then set the size, the masks, the byte
 * order and the offset of the first pixel. Raw, Words16 and Rgb read pixels only through that
 * description. Every taker clears failure_ first and sets it whenever it returns false.
 */
#include "tests/support/screenshot.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "tests/support/child_process.h"
#include "tests/support/pixel_channels.h"
#include "tests/support/wait_until.h"

namespace testing_support {

namespace {

// xwd's header: 25 big-endian 32-bit fields, then the window's name (up to
// the header's size), then `ncolors` colour entries of 12 bytes.
enum Field {
    // These are indices of 32-bit header words; the fields in between are not read.
    kHeaderSize = 0,
    kFileVersion = 1,
    kPixmapFormat = 2,
    kWidth = 4,
    kHeight = 5,
    kByteOrder = 7,
    kBitsPerPixel = 11,
    kBytesPerLine = 12,
    kRedMask = 14,
    kGreenMask = 15,
    kBlueMask = 16,
    kColorCount = 19,
    kFieldCount = 25,
};
constexpr uint32_t kXwdVersion = 7;
constexpr uint32_t kZPixmap = 2;
constexpr size_t kColorEntrySize = 12;
constexpr int kXwdAttempts = 3;

} // namespace

// Each mask's channel is brought to 8 bits on its own, so for an RGB565 pixel 0xF800 the red
// channel comes out as 0xFF and the others as 0.
uint32_t PixelToRgb(uint32_t pixel, uint32_t redMask, uint32_t greenMask, uint32_t blueMask) {
    return ChannelOf(pixel, redMask) << 16 | ChannelOf(pixel, greenMask) << 8 | ChannelOf(pixel, blueMask);
}

bool Screenshot::Take(const std::string& display, const std::string& window) {
    failure_.clear();
    if (!ProgramExists("xwd")) {
        failure_ = "xwd is not installed (Debian package x11-apps)";
        return false;
    }
    // Where windows of several visuals stand on the screen (SDL's windows
    // take a DirectColor one), xwd walks the window tree, and a window that
    // vanishes meanwhile (a message box, a window manager's frame) ends it
    // with an X error. Another try sees the tree as it is then.
    int status = -1;
    // The loop stops at the first run that exits with 0, after at most three tries; status keeps
    // the exit code of the last try.
    for (int attempt = 0; attempt < kXwdAttempts && status != 0; ++attempt)
        status = RunCommand(window.empty() ? std::vector<std::string>{"xwd", "-root", "-silent"}
                                           : std::vector<std::string>{"xwd", "-id", window, "-silent"},
                            {"DISPLAY=" + display}, kHangGuardMs, &data_);
    if (status != 0) {
        failure_ = "xwd failed on " + display;
        return false;
    }
    if (data_.size() < 4 * kFieldCount) {
        failure_ = "xwd wrote " + std::to_string(data_.size()) + " bytes, less than its header";
        return false;
    }
    // Header words are big-endian whatever the pixels' byte order; word i starts at byte 4 * i.
    auto field = [&](int i) {
        const auto* p = reinterpret_cast<const unsigned char*>(data_.data()) + 4 * i;
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    };
    width = field(kWidth);
    height = field(kHeight);
    // A byte order of 0 means the least significant byte comes first, which decides how Raw puts a
    // pixel together from its bytes.
    lsbFirst = field(kByteOrder) == 0;
    bitsPerPixel = field(kBitsPerPixel);
    bytesPerLine = field(kBytesPerLine);
    redMask = field(kRedMask);
    greenMask = field(kGreenMask);
    blueMask = field(kBlueMask);
    // Pixels start after the header, whose size includes the window name, and after the colour
    // table: a 100-byte header with 256 colours puts them at 100 + 3072 = 3172.
    offset_ = size_t(field(kHeaderSize)) + size_t(field(kColorCount)) * kColorEntrySize;
    // Only version-7 ZPixmap pictures of whole-byte pixels up to 4 bytes pass, and every row must
    // hold at least `width` pixels.
    if (field(kFileVersion) != kXwdVersion || field(kPixmapFormat) != kZPixmap || bitsPerPixel % 8 != 0 ||
        bitsPerPixel == 0 || bitsPerPixel > 32 || size_t(bytesPerLine) < size_t(width) * (bitsPerPixel / 8)) {
        failure_ = "xwd wrote a header this reader does not take";
        return false;
    }
    if (data_.size() < offset_ + size_t(bytesPerLine) * height) {
        failure_ = "xwd's picture is cut short";
        return false;
    }
    return true;
}

bool Screenshot::TakeWayland(const std::vector<std::string>& clientEnv) {
    failure_.clear();
    if (!ProgramExists("grim")) {
        failure_ = "grim is not installed (Debian package grim)";
        return false;
    }
    if (RunCommand({"grim", "-t", "ppm", "-"}, clientEnv, kHangGuardMs, &data_) != 0) {
        failure_ = "grim failed";
        return false;
    }
    return ReadPpm("grim");
}

bool Screenshot::Load(const std::string& ppmFile) {
    failure_.clear();
    std::ifstream file(ppmFile, std::ios::binary);
    if (!file) {
        failure_ = ppmFile + " cannot be read";
        return false;
    }
    data_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return ReadPpm(ppmFile.c_str());
}

bool Screenshot::ReadPpm(const char* source) {
    // "P6 <width> <height> 255" and one whitespace, then RGB bytes.
    unsigned w = 0, h = 0, max = 0;
    int headerEnd = 0;
    // %n stores how many characters the header used and does not count toward the 3 that sscanf
    // must return.
    if (std::sscanf(data_.c_str(), "P6 %u %u %u%n", &w, &h, &max, &headerEnd) != 3 || max != 255) {
        failure_ = std::string(source) + " holds no 8-bit PPM picture";
        return false;
    }
    width = w;
    height = h;
    bitsPerPixel = 24;
    bytesPerLine = 3 * w;
    lsbFirst = false; // red first: read as 0xRRGGBB
    redMask = 0xFF0000;
    greenMask = 0x00FF00;
    blueMask = 0x0000FF;
    // Exactly one whitespace byte follows the maximum value before the pixel bytes start, hence
    // the + 1.
    offset_ = static_cast<size_t>(headerEnd) + 1;
    if (data_.size() < offset_ + size_t(bytesPerLine) * height) {
        failure_ = std::string(source) + ": the picture is cut short";
        return false;
    }
    return true;
}

uint32_t Screenshot::Raw(int x, int y) const {
    const int bytes = static_cast<int>(bitsPerPixel / 8);
    const auto* p =
        reinterpret_cast<const unsigned char*>(data_.data()) + offset_ + size_t(y) * bytesPerLine + size_t(x) * bytes;
    uint32_t v = 0;
    // For 16-bit pixel bytes 0x34 0x12, a least-significant-first order gives 0x1234 and the other
    // order gives 0x3412.
    for (int i = 0; i < bytes; ++i) v |= uint32_t(p[lsbFirst ? i : bytes - 1 - i]) << (8 * i);
    return v;
}

std::vector<uint16_t> Screenshot::Words16() const {
    std::vector<uint16_t> words;
    // Only 16-bit pictures yield words; any other depth gives an empty vector.
    if (bitsPerPixel != 16) return words;
    words.reserve(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) words.push_back(static_cast<uint16_t>(Raw(int(x), int(y))));
    return words;
}

std::vector<uint32_t> Screenshot::Rgb() const {
    std::vector<uint32_t> pixels;
    // The result is empty when any mask is zero.
    if (!redMask || !greenMask || !blueMask) return pixels;
    pixels.reserve(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            pixels.push_back(PixelToRgb(Raw(int(x), int(y)), redMask, greenMask, blueMask));
    return pixels;
}

} // namespace testing_support

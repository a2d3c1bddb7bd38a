// Hostile bitmap files under the name "BACK", through the real bitmap
// services: every kind of file the loader takes, cut at every byte and with
// damaged sizes, gives either the right picture or no picture (null), and
// painting what was loaded never writes outside the surface.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/device_context.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/pixel_channels.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::BmpKind;
using testing_support::Rgb;
using Kind = BmpKind;

// 8 bits to n bits and back by bit replication, as 16-bit pixels widen.
BYTE Widen(unsigned v, int bits) { return static_cast<BYTE>(testing_support::WidenChannel(v, bits)); }

// The colour of pixel (x, y) (top-left is 0, 0) as the file can hold it: a
// palette index picks one of the table's colours (two, or sixteen); 16-bit
// pixels hold 5 or 6 bits a channel.
int Colors(Kind k) { return testing_support::BmpBits(k) == 1 ? 2 : 16; }
// Steps of 3 and 5 spread the indices over the table; for example (1, 1) is index 8 with 16
// colours and index 0 with 2 colours.
int IndexAt(int x, int y, int colors) { return (x * 3 + y * 5) % colors; }
// Gives 16 different colours for i from 0 to 15; red wraps in the BYTE cast from i = 7 on (40 * 7
// + 7 = 287, stored as 31).
Rgb PaletteColor(int i) {
    return {static_cast<BYTE>(40 * i + 7), static_cast<BYTE>(255 - 17 * i), static_cast<BYTE>(9 * i)};
}
Rgb ColorAt(Kind k, int x, int y) {
    if (testing_support::BmpHasPalette(k)) return PaletteColor(IndexAt(x, y, Colors(k)));
    // Direct colours before the file's precision cuts them; the & 255 keeps each channel within a
    // byte.
    const unsigned r = (x * 37 + y * 11) & 255, g = (y * 53 + 9 + x) & 255, b = (x * y * 7 + 3) & 255;
    // 16-bit files keep only the top bits of each channel, and widening them back gives the colour
    // the loader can recover, which the surface then truncates to the expected word.
    if (k == Kind::Rgb555) return {Widen(r >> 3, 5), Widen(g >> 3, 5), Widen(b >> 3, 5)};
    if (k == Kind::Masks565) return {Widen(r >> 3, 5), Widen(g >> 2, 6), Widen(b >> 3, 5)};
    return {static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b)};
}

std::vector<BYTE> MakeFile(Kind k, int width, int height) {
    testing_support::BmpPicture picture;
    picture.width = width;
    picture.height = height;
    picture.color = [k](int x, int y) { return ColorAt(k, x, y); };
    if (testing_support::BmpHasPalette(k)) {
        for (int i = 0; i < Colors(k); ++i) picture.palette.push_back(PaletteColor(i));
        picture.index = [k](int x, int y) { return IndexAt(x, y, Colors(k)); };
    }
    return testing_support::MakeBmp(k, picture);
}

// The surface word for a colour in each layout, with the same truncation as in the other bitmap
// test.
WORD Expected565(Rgb c) { return static_cast<WORD>((c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3); }
WORD Expected555(Rgb c) { return static_cast<WORD>((c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3); }

class HostileBitmaps : public ::testing::Test {
protected:
    // Writes the first size bytes under the same name every time, replacing the previous file.
    HBITMAP Load(const std::vector<BYTE>& bytes, size_t size) {
        const std::string path = folder_.Write("BACK", std::vector<BYTE>(bytes.begin(), bytes.begin() + size));
        EXPECT_NE(path, "");
        return static_cast<HBITMAP>(
            LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    }

    // Paints the bitmap into a surface of its own size (rows padded to 4
    // bytes, guard bytes after the surface) in one layout; true when every
    // pixel is the picture's and nothing outside the rows changed.
    static ::testing::AssertionResult PaintsAs(HBITMAP bitmap, Kind k, int width, int rows, bool rgb565) {
        BITMAP bm{};
        if (GetObjectA(bitmap, sizeof bm, &bm) != static_cast<int>(sizeof bm) || bm.bmWidth != width ||
            bm.bmHeight != rows)
            return ::testing::AssertionFailure() << "size " << bm.bmWidth << "x" << bm.bmHeight;
        // Row bytes are rounded up to 4, plus 4 spare bytes a row that must stay untouched; for
        // width 5 that is 10, then 12, then 16.
        const LONG pitch = (2 * width + 3) / 4 * 4 + 4;
        // 64 more guard bytes follow the last row, and every byte starts as 0xA5.
        std::vector<BYTE> memory(static_cast<size_t>(pitch) * rows + 64, 0xA5);
        HDC surface = platform::MakeSurfaceDC(memory.data(), pitch, width, rows, rgb565);
        HDC source = CreateCompatibleDC(nullptr);
        SelectObject(source, bitmap);
        const BOOL painted = StretchBlt(surface, 0, 0, width, rows, source, 0, 0, width, rows, SRCCOPY);
        DeleteDC(source);
        platform::FreeSurfaceDC(surface);
        if (!painted) return ::testing::AssertionFailure() << "not painted";
        // Each byte is placed by row and column: inside a pixel the WORD at its even offset must
        // match, and anywhere else the byte must still be 0xA5.
        for (size_t i = 0; i < memory.size(); ++i) {
            const size_t y = i / pitch, x = (i % pitch) / 2;
            if (y < static_cast<size_t>(rows) && x < static_cast<size_t>(width)) {
                // The odd byte is the pixel's high half, already checked together with its even
                // partner.
                if (i % 2) continue;
                const Rgb c = ColorAt(k, static_cast<int>(x), static_cast<int>(y));
                const WORD want = rgb565 ? Expected565(c) : Expected555(c);
                const WORD got = static_cast<WORD>(memory[i] | memory[i + 1] << 8);
                if (got != want)
                    return ::testing::AssertionFailure()
                           << "pixel " << x << "," << y << " is " << std::hex << got << " instead of " << want;
            } else if (memory[i] != 0xA5) {
                return ::testing::AssertionFailure() << "byte " << i << " outside the rows written";
            }
        }
        return ::testing::AssertionSuccess();
    }

    testing_support::TempFolder folder_{"back"};
};

constexpr Kind ALL_KINDS[] = {Kind::Mono,     Kind::Pal4,  Kind::Rle4,  Kind::Pal8,    Kind::Rle8,   Kind::Rgb555,
                              Kind::Masks565, Kind::Rgb24, Kind::Rgb32, Kind::Masks32, Kind::Core24, Kind::V5Rgb24};

TEST_F(HostileBitmaps, EveryKindCutAtEveryByteGivesThePictureOrNothing) {
    for (Kind k : ALL_KINDS) {
        for (int height : {3, -3}) {
            // Run-length and core-header files are only made bottom-up, so no negative height is
            // tried for them.
            const bool bottomUpOnly = k == Kind::Rle4 || k == Kind::Rle8 || k == Kind::Core24;
            if (height < 0 && bottomUpOnly) continue;
            SCOPED_TRACE("kind " + std::to_string(static_cast<int>(k)) + ", height " + std::to_string(height));
            const std::vector<BYTE> file = MakeFile(k, 5, height);
            HBITMAP whole = Load(file, file.size());
            ASSERT_NE(whole, nullptr);
            // The whole file must load and paint correctly in both layouts.
            EXPECT_TRUE(PaintsAs(whole, k, 5, 3, true));
            EXPECT_TRUE(PaintsAs(whole, k, 5, 3, false));
            DeleteObject(whole);
            // Tries every shorter prefix, from the empty file up: a load may fail, but whatever
            // does load must be the full, correct picture.
            for (size_t size = 0; size < file.size(); ++size) {
                HBITMAP cut = Load(file, size);
                if (!cut) continue;
                EXPECT_TRUE(PaintsAs(cut, k, 5, 3, true)) << "cut at " << size;
                DeleteObject(cut);
            }
        }
    }
}

TEST_F(HostileBitmaps, DamagedSizesGiveNoPicture) {
    struct Case {
        const char* what;
        Kind kind;
        size_t at; // byte offset of the field
        uint32_t value;
    } cases[] = {
        {"width 0", Kind::Pal8, 18, 0},
        {"height 0", Kind::Rle8, 22, 0},
        {"negative width", Kind::Mono, 18, static_cast<uint32_t>(-5)},
        {"run-length top row first", Kind::Rle4, 22, static_cast<uint32_t>(-3)},
        {"absurd width", Kind::Rle8, 18, 0x7FFFFFFF},
        {"absurd height", Kind::Rgb555, 22, 0x40000000},
        {"most negative height", Kind::Pal4, 22, 0x80000000},
        {"wider than the largest side", Kind::Rle8, 18, 16385},
        {"widest side, rows missing", Kind::Rgb24, 18, 16384},
        {"short header with width 0", Kind::Core24, 18, 0},
        {"header longer than the file", Kind::V5Rgb24, 14, 0x7FFFFFF0},
        {"rows start beyond the end", Kind::Masks32, 10, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> file = MakeFile(c.kind, 5, 3);
        // Core headers hold width and height as 16-bit fields from byte 18, so those fields are
        // written as WORDs.
        if (c.kind == Kind::Core24 && c.at >= 18 && c.at < 26)
            testing_support::PutLe16(file, c.at, c.value);
        else
            testing_support::PutLe32(file, c.at, c.value);
        EXPECT_EQ(Load(file, file.size()), nullptr);
    }
}

TEST_F(HostileBitmaps, AnOddWidthIsLoadedAndPaintedWhole) {
    for (Kind k : {Kind::Rgb24, Kind::Pal8, Kind::Mono}) {
        SCOPED_TRACE(static_cast<int>(k));
        // 641 pixels leave padding at the end of each row in every kind: 1923 bytes for 24-bit,
        // 641 for 8-bit and 81 for 1-bit, each rounded up to a multiple of 4.
        const std::vector<BYTE> file = MakeFile(k, 641, 2);
        HBITMAP bitmap = Load(file, file.size());
        ASSERT_NE(bitmap, nullptr);
        EXPECT_TRUE(PaintsAs(bitmap, k, 641, 2, true));
        DeleteObject(bitmap);
    }
}

} // namespace

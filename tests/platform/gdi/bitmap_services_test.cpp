// The real bitmap services: bitmap files and resources read through SDL,
// painted into 16-bit surface memory with the layout's truncation, scaled,
// and hostile files refused without harm.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/resources.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::BmpKind;
using testing_support::PutLe16;
using testing_support::PutLe32;
using testing_support::Rgb;
using Picture = std::function<Rgb(int x, int y)>; // (0, 0) is the top-left pixel

// A bitmap file of the picture, rows bottom first unless the height is
// negative. Palette kinds hold `colors` entries, entry i being (i, 2i, 3i),
// and pixel (x, y) shows entry (x + y * width) % colors.
std::vector<BYTE> MakeBmp(BmpKind kind, int width, int height, const Picture& picture, int colors = 16) {
    // For palette kinds the table and the index are filled in below, so a caller's picture should
    // give the same colours as the table entries, as the palette lambdas in the tests do.
    testing_support::BmpPicture p;
    p.width = width;
    p.height = height;
    p.color = picture;
    if (testing_support::BmpHasPalette(kind)) {
        for (int i = 0; i < colors; ++i)
            p.palette.push_back({static_cast<BYTE>(i), static_cast<BYTE>(2 * i), static_cast<BYTE>(3 * i)});
        // Example: width 4, 16 colours, pixel (1, 2) shows entry 9, which is colour (9, 18, 27).
        p.index = [width, colors](int x, int y) { return (x + y * width) % colors; };
    }
    return testing_support::MakeBmp(kind, p);
}

// Channels wrap through the BYTE cast; for example x = 7 gives red 264, stored as 8, so wide
// pictures repeat colours instead of overflowing.
Rgb Pattern(int x, int y) {
    return {static_cast<BYTE>(x * 37 + 5), static_cast<BYTE>(y * 53 + 9), static_cast<BYTE>(x * y * 11)};
}

// Keeps the top 5, 6 and 5 bits of red, green and blue; for example (8, 4, 8) gives 0x0800 |
// 0x0020 | 0x0001 = 0x0821, and (7, 3, 7) truncates to 0.
WORD To565(Rgb c) { return static_cast<WORD>((c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3); }

class BitmapServices : public ::testing::Test {
protected:
    // Each call writes a new name (pic0, pic1, ...), so a bitmap loaded earlier in a test never
    // shares its path with a later file.
    std::string Write(const std::vector<BYTE>& bytes) {
        const std::string path = folder_.Write("pic" + std::to_string(files_++), bytes);
        EXPECT_NE(path, "");
        return path;
    }

    // A cx and cy of 0 keep the file's own size; nonzero values ask the loader to scale to that
    // size.
    HBITMAP LoadFile(const std::vector<BYTE>& bytes, int cx = 0, int cy = 0) {
        return static_cast<HBITMAP>(
            LoadImageA(nullptr, Write(bytes).c_str(), IMAGE_BITMAP, cx, cy, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    }

    // The bitmap (or its part) stretched over a width x height surface of
    // 16-bit pixels, as the background capture paints it.
    static std::vector<WORD> Paint(HBITMAP bitmap, int width, int height, bool rgb565, RECT part = {0, 0, 0, 0}) {
        BITMAP bm{};
        EXPECT_EQ(GetObjectA(bitmap, sizeof(BITMAP), &bm), static_cast<int>(sizeof(BITMAP)));
        // A part whose right edge is 0 stands for the whole bitmap, taken from the size GetObjectA
        // reports.
        if (part.right == 0) part = {0, 0, bm.bmWidth, bm.bmHeight};
        // Every word starts as 0xDEAD, so a pixel the copy skipped shows up in the comparison; the
        // pitch passed below is 2 * width bytes, so rows have no padding.
        std::vector<WORD> pixels(static_cast<size_t>(width) * height, 0xDEAD);
        HDC surface = platform::MakeSurfaceDC(pixels.data(), 2 * width, width, height, rgb565);
        // A bitmap is only a StretchBlt source once it is selected into a memory DC, and that DC
        // is deleted before the bitmap can be.
        HDC memory = CreateCompatibleDC(nullptr);
        SelectObject(memory, bitmap);
        EXPECT_TRUE(StretchBlt(surface, 0, 0, width, height, memory, part.left, part.top, part.right - part.left,
                               part.bottom - part.top, SRCCOPY));
        EXPECT_TRUE(DeleteDC(memory));
        // Surface DCs are released with FreeSurfaceDC; DeleteDC refuses them, as the last test
        // checks.
        platform::FreeSurfaceDC(surface);
        return pixels;
    }

    // Rows come top first, as the surface is laid out, and each pixel is truncated to 565.
    static std::vector<WORD> Expected(int width, int height, const Picture& picture) {
        std::vector<WORD> out;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) out.push_back(To565(picture(x, y)));
        return out;
    }

    testing_support::TempFolder folder_{"gdi"};
    int files_ = 0;
};

TEST_F(BitmapServices, FileColoursBecomeTruncated16BitPixels) {
    const Rgb colors[] = {{255, 255, 255}, {255, 0, 0}, {0, 255, 0},     {0, 0, 255},
                          {7, 3, 7},       {8, 4, 8},   {128, 128, 128}, {0x12, 0x34, 0x56}};
    // The expected words in the 565 layout; for example (0x12, 0x34, 0x56) gives 2 << 11 | 13 << 5
    // | 10 = 0x11AA.
    const WORD rgb565[] = {0xFFFF, 0xF800, 0x07E0, 0x001F, 0x0000, 0x0821, 0x8410, 0x11AA};
    // The same colours in the 555 layout, where green loses one more bit: (8, 4, 8) gives 0x0401
    // and grey 128 gives 0x4210.
    const WORD rgb555[] = {0x7FFF, 0x7C00, 0x03E0, 0x001F, 0x0000, 0x0401, 0x4210, 0x08CA};
    // Four colours a row, two rows: the second row tests that the picture
    // lands upright.
    HBITMAP bitmap = LoadFile(MakeBmp(BmpKind::Rgb24, 4, 2, [&](int x, int y) { return colors[4 * y + x]; }));
    ASSERT_NE(bitmap, nullptr);
    BITMAP bm{};
    ASSERT_EQ(GetObjectA(bitmap, sizeof(BITMAP), &bm), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(bm.bmWidth, 4);
    EXPECT_EQ(bm.bmHeight, 2);

    EXPECT_EQ(Paint(bitmap, 4, 2, true), std::vector<WORD>(std::begin(rgb565), std::end(rgb565)));
    EXPECT_EQ(Paint(bitmap, 4, 2, false), std::vector<WORD>(std::begin(rgb555), std::end(rgb555)));
    EXPECT_TRUE(DeleteObject(bitmap));
    // A second delete of the same handle fails, and afterwards the handle no longer describes a
    // bitmap.
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_EQ(GetObjectA(bitmap, sizeof(BITMAP), &bm), 0);
}

TEST_F(BitmapServices, ResourcesAreFoundByNameAndTypeFromTheModule) {
    const std::vector<BYTE> file = MakeBmp(BmpKind::Rgb24, 3, 2, Pattern);
    // Static, so the pointer handed to the registry stays valid for the rest of the run.
    static std::vector<BYTE> dib;
    // A resource holds the DIB without the 14-byte BITMAPFILEHEADER, so the first 14 bytes of the
    // file are dropped.
    dib.assign(file.begin() + 14, file.end());
    platform::RegisterEmbeddedResource({"TESTPIC", RT_BITMAP, dib.data(), dib.size()});
    HINSTANCE module = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x400000));

    // The lookup is made as "testpic" in lower case, yet it still finds the resource registered as
    // TESTPIC.
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageA(module, "testpic", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(Paint(bitmap, 3, 2, true), Expected(3, 2, Pattern));
    DeleteObject(bitmap);

    // Each case changes one thing from the working lookup above, and every one of them must give
    // null.
    struct Case {
        const char* name;
        HINSTANCE module;
        const char* picture;
        UINT type, flags;
    } missing[] = {
        {"no module", nullptr, "TESTPIC", IMAGE_BITMAP, LR_CREATEDIBSECTION},
        {"other name", module, "OTHER", IMAGE_BITMAP, LR_CREATEDIBSECTION},
        {"other type", module, "TESTPIC", 1, LR_CREATEDIBSECTION},
        {"integer name", module, reinterpret_cast<const char*>(uintptr_t{7}), IMAGE_BITMAP, LR_CREATEDIBSECTION},
        {"no such file", nullptr, "/nonexistent/TESTPIC", IMAGE_BITMAP, LR_LOADFROMFILE},
        {"a folder", nullptr, "/tmp", IMAGE_BITMAP, LR_LOADFROMFILE},
    };
    for (const Case& c : missing) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoadImageA(c.module, c.picture, c.type, 0, 0, c.flags), nullptr);
    }
}

TEST_F(BitmapServices, PicturesAreScaledByTheLoaderAndByTheCopy) {
    const std::vector<BYTE> file = MakeBmp(BmpKind::Rgb24, 320, 240, Pattern);
    // After doubling, each source pixel covers a 2 x 2 block, so destination (x, y) shows source
    // (x / 2, y / 2).
    const auto doubled = [](int x, int y) { return Pattern(x / 2, y / 2); };

    // Here the loader scales to 640 x 480 once, and the copy is then 1:1.
    HBITMAP scaledByLoader = LoadFile(file, 640, 480);
    ASSERT_NE(scaledByLoader, nullptr);
    EXPECT_EQ(Paint(scaledByLoader, 640, 480, true), Expected(640, 480, doubled));

    // Here the bitmap is loaded at 320 x 240 and doubled by StretchBlt instead; both routes must
    // give the same pixels.
    HBITMAP own = LoadFile(file);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(Paint(own, 640, 480, true), Expected(640, 480, doubled));
    // A part of the bitmap stretched over the whole surface.
    EXPECT_EQ(Paint(own, 4, 4, true, {10, 20, 12, 22}),
              Expected(4, 4, [](int x, int y) { return Pattern(10 + x / 2, 20 + y / 2); }));
    DeleteObject(scaledByLoader);
    DeleteObject(own);
}

TEST_F(BitmapServices, HostileFilesGiveThePictureOrNothing) {
    const std::vector<BYTE> good = MakeBmp(BmpKind::Rgb24, 4, 3, Pattern);
    // Copies the intact file and overwrites one little-endian header field: a WORD when bytes is
    // 2, otherwise a DWORD.
    const auto with = [&](size_t at, uint32_t value, int bytes = 4) {
        std::vector<BYTE> f = good;
        if (bytes == 2)
            PutLe16(f, at, value);
        else
            PutLe32(f, at, value);
        return f;
    };
    // The first size bytes of the intact file.
    const auto cut = [&](size_t size) { return std::vector<BYTE>(good.begin(), good.begin() + size); };
    // Matches MakeBmp's palette for width 4 and 16 colours: index (x + 4y) % 16, colour (i, 2i,
    // 3i).
    const Picture palette = [](int x, int y) {
        const int i = (x + y * 4) % 16;
        return Rgb{static_cast<BYTE>(i), static_cast<BYTE>(2 * i), static_cast<BYTE>(3 * i)};
    };
    std::vector<BYTE> paletteOverrun = MakeBmp(BmpKind::Pal8, 4, 3, palette, 16);
    // Byte 46 is the info header's colour count; the 12 pixels use indices 0 to 11, past the two
    // colours declared.
    PutLe32(paletteOverrun, 46, 2); // two colours declared, indices up to 11 used
    std::vector<BYTE> tooManyColors = MakeBmp(BmpKind::Pal8, 4, 3, palette, 16);
    // More entries than an 8-bit index can address.
    PutLe32(tooManyColors, 46, 300);
    std::vector<BYTE> rleCut = MakeBmp(BmpKind::Rle8, 4, 3, palette);
    // Drops the last 8 bytes of the run-length data.
    rleCut.resize(rleCut.size() - 8);
    std::vector<BYTE> rleTopDown = MakeBmp(BmpKind::Rle8, 4, 3, palette);
    // Byte 22 is the height, and a negative height means the top row comes first, which the loader
    // must refuse for run-length data.
    PutLe32(rleTopDown, 22, static_cast<uint32_t>(-3));

    // Field offsets used below: 0 is the signature, 10 the offset of the rows, 14 the info header
    // size, 18 the width, 22 the height, 26 the planes, 28 the bits a pixel and 30 the
    // compression.
    struct Case {
        const char* name;
        std::vector<BYTE> file;
        Picture picture; // null: no picture
    } cases[] = {
        {"intact", good, Pattern},
        {"top row first", MakeBmp(BmpKind::Rgb24, 4, -3, Pattern), Pattern},
        {"32 bits", MakeBmp(BmpKind::Rgb32, 4, 3, Pattern), Pattern},
        {"32 bits with masks", MakeBmp(BmpKind::Masks32, 4, 3, Pattern), Pattern},
        {"8-bit palette", MakeBmp(BmpKind::Pal8, 4, 3, palette), palette},
        {"8-bit run-length", MakeBmp(BmpKind::Rle8, 4, 3, palette), palette},
        {"empty", {}, nullptr},
        {"cut in the file header", cut(10), nullptr},
        {"cut in the info header", cut(30), nullptr},
        {"cut in the rows", cut(good.size() - 1), nullptr},
        {"run-length data cut", rleCut, nullptr},
        {"run-length top row first", rleTopDown, nullptr},
        {"not a bitmap", with(0, 'P' | 'K' << 8, 2), nullptr},
        {"width 0", with(18, 0), nullptr},
        {"height 0", with(22, 0), nullptr},
        {"negative width", with(18, static_cast<uint32_t>(-4)), nullptr},
        {"most negative height", with(22, static_cast<uint32_t>(INT_MIN)), nullptr},
        {"absurd width", with(18, 1u << 30), nullptr},
        {"too many pixels", with(22, 16384), nullptr},
        {"two planes", with(26, 2, 2), nullptr},
        {"7 bits a pixel", with(28, 7, 2), nullptr},
        {"embedded JPEG", with(30, 4), nullptr},
        {"rows beyond the end", with(10, 1000), nullptr},
        {"rows inside the header", with(10, 20), nullptr},
        {"unknown header size", with(14, 41), nullptr},
        {"colour count beyond 8 bits", tooManyColors, nullptr},
        {"palette index beyond the colours", paletteOverrun, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HBITMAP bitmap = LoadFile(c.file);
        if (!c.picture) {
            EXPECT_EQ(bitmap, nullptr);
            continue;
        }
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(Paint(bitmap, 4, 3, true), Expected(4, 3, c.picture));
        DeleteObject(bitmap);
    }
}

TEST_F(BitmapServices, CopiesOnlyBetweenTheRightKindsOfDeviceContext) {
    HBITMAP bitmap = LoadFile(MakeBmp(BmpKind::Rgb24, 2, 2, Pattern));
    ASSERT_NE(bitmap, nullptr);
    std::vector<WORD> pixels(4, 0xDEAD);
    // A 2 x 2 surface with a 4-byte pitch, every pixel 0xDEAD until something writes it.
    HDC surface = platform::MakeSurfaceDC(pixels.data(), 4, 2, 2, true);
    // A memory DC with no bitmap selected, which is no source for a copy.
    HDC empty = CreateCompatibleDC(nullptr);
    HDC memory = CreateCompatibleDC(nullptr);
    SelectObject(memory, bitmap);

    EXPECT_FALSE(DeleteObject(bitmap)); // still selected
    EXPECT_FALSE(StretchBlt(surface, 0, 0, 2, 2, empty, 0, 0, 2, 2, SRCCOPY));
    EXPECT_FALSE(StretchBlt(surface, 0, 0, 2, 2, nullptr, 0, 0, 2, 2, SRCCOPY));
    // A raster operation other than SRCCOPY is refused.
    EXPECT_FALSE(StretchBlt(surface, 0, 0, 2, 2, memory, 0, 0, 2, 2, 0x00EE0086));
    // A negative destination width is refused.
    EXPECT_FALSE(StretchBlt(surface, 0, 0, -2, 2, memory, 0, 0, 2, 2, SRCCOPY));
    // None of the refused copies touched the surface.
    EXPECT_EQ(pixels, std::vector<WORD>(4, 0xDEAD));
    // Parts beyond either edge are clipped, not written outside.
    EXPECT_TRUE(StretchBlt(surface, 1, 1, 2, 2, memory, 0, 0, 2, 2, SRCCOPY));
    // Only pixel (1, 1), index 3, lies inside the surface, and it gets the source's pixel (0, 0).
    EXPECT_EQ(pixels, (std::vector<WORD>{0xDEAD, 0xDEAD, 0xDEAD, To565(Pattern(0, 0))}));

    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_TRUE(DeleteDC(empty));
    // A DC that was deleted once cannot be deleted again, and DeleteDC refuses a surface DC, which
    // FreeSurfaceDC releases below.
    EXPECT_FALSE(DeleteDC(memory));
    EXPECT_FALSE(DeleteDC(surface));
    // With its DC gone the bitmap is no longer selected, so it can now be deleted.
    EXPECT_TRUE(DeleteObject(bitmap));
    platform::FreeSurfaceDC(surface);
}

} // namespace

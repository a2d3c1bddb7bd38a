// Bitmap files for the tests, of every kind the loader takes: colour tables
// of 1, 4 or 8 bits an index (plain or run-length), 16 bits (5-5-5, or 5-6-5
// with masks), 24, 32 (plain or with masks), the short 12-byte header with
// 24 bits, and the 124-byte header. All fields little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace testing_support {

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

enum class BmpKind { Mono, Pal4, Rle4, Pal8, Rle8, Rgb555, Masks565, Rgb24, Rgb32, Masks32, Core24, V5Rgb24 };

// Bits a pixel, and whether the pixels are indices into a colour table.
int BmpBits(BmpKind kind);
bool BmpHasPalette(BmpKind kind);

// What the file shows; (0, 0) is the top-left pixel.
struct BmpPicture {
    int width = 0;
    int height = 0; // negative: the rows are stored top row first
    // Kinds without a colour table. 16-bit kinds keep each channel's top
    // bits.
    std::function<Rgb(int x, int y)> color;
    // Kinds with a colour table: the table (all of it is written and
    // counted in the header) and the entry each pixel shows. Run-length
    // files store one run of one pixel each.
    std::vector<Rgb> palette;
    std::function<int(int x, int y)> index;
};

std::vector<uint8_t> MakeBmp(BmpKind kind, const BmpPicture& picture);

// For tests that damage a field of a file made above.
void PutLe16(std::vector<uint8_t>& bytes, size_t at, uint32_t value);
void PutLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t value);

} // namespace testing_support

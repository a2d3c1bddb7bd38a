/*
 * Writes bitmap files byte by byte: LayoutOf fixes each kind's bits a pixel, compression code and
 * header size; Rows encodes the pixels in file order; and MakeBmp sizes the file, fills the
 * 14-byte file header, the info header, any masks and colour table, then copies the rows after
 * them.
 */
#include "tests/support/bmp_writer.h"

#include <algorithm>

namespace testing_support {

namespace {

struct Layout {
    int bits;
    uint32_t compression; // 0 plain, 1 RLE8, 2 RLE4, 3 masks
    uint32_t headerSize;
};

Layout LayoutOf(BmpKind k) {
    switch (k) {
    case BmpKind::Mono:
        return {1, 0, 40};
    case BmpKind::Pal4:
        return {4, 0, 40};
    case BmpKind::Rle4:
        return {4, 2, 40};
    case BmpKind::Pal8:
        return {8, 0, 40};
    case BmpKind::Rle8:
        return {8, 1, 40};
    case BmpKind::Rgb555:
        return {16, 0, 40};
    case BmpKind::Masks565:
        return {16, 3, 40};
    case BmpKind::Rgb24:
        return {24, 0, 40};
    case BmpKind::Rgb32:
        return {32, 0, 40};
    case BmpKind::Masks32:
        return {32, 3, 40};
    case BmpKind::Core24:
        return {24, 0, 12};
    case BmpKind::V5Rgb24:
        return {24, 0, 124};
    }
    return {};
}

// The pixel rows in file order: bottom row first unless top-down.
std::vector<uint8_t> Rows(BmpKind k, const BmpPicture& p, int rows, bool topDown) {
    const Layout l = LayoutOf(k);
    std::vector<uint8_t> out;
    for (int r = 0; r < rows; ++r) {
        // File row r holds picture row y: with 3 rows stored bottom-up, r 0 is y 2.
        const int y = topDown ? r : rows - 1 - r;
        if (l.compression == 1 || l.compression == 2) {
            // One run of one pixel each (RLE4: two equal nibbles), then the
            // end of the line.
            for (int x = 0; x < p.width; ++x) {
                const int i = p.index(x, y);
                // Index 5 in RLE4 is written as the pair 1, 0x55; in RLE8 as 1, 5.
                out.insert(out.end(), {1, static_cast<uint8_t>(l.compression == 2 ? i << 4 | i : i)});
            }
            out.insert(out.end(), {0, 0});
            continue;
        }
        // Rows are padded to a multiple of 4 bytes: width 5 at 4 bits is 20 bits, so (20 + 31) /
        // 32 * 4 = 4 bytes.
        std::vector<uint8_t> row(static_cast<size_t>((p.width * l.bits + 31) / 32 * 4), 0);
        for (int x = 0; x < p.width; ++x) {
            if (BmpHasPalette(k)) {
                const int bit = x * l.bits;
                // Indices pack from the high bits down: at 4 bits, x 0 is shifted by 4 into the
                // high nibble, and x 1 (bit 4) by 8 - 4 - 4 = 0 into the low nibble of byte 0.
                row[bit / 8] |= static_cast<uint8_t>(p.index(x, y) << (8 - l.bits - bit % 8));
                continue;
            }
            const Rgb c = p.color(x, y);
            if (l.bits == 16) {
                // Each channel keeps its top bits: pure red (0xFF, 0, 0) gives 0x7C00 as 5-5-5 and
                // 0xF800 as 5-6-5.
                const unsigned word = k == BmpKind::Rgb555 ? (c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3
                                                           : (c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3;
                PutLe16(row, 2 * static_cast<size_t>(x), word);
            } else {
                // Bytes go blue, green, red; a 32-bit pixel leaves its fourth byte 0.
                const size_t at = static_cast<size_t>(x) * (l.bits / 8);
                row[at] = c.b;
                row[at + 1] = c.g;
                row[at + 2] = c.r;
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    if (l.compression == 1 || l.compression == 2) out.insert(out.end(), {0, 1}); // end of the picture
    return out;
}

} // namespace

int BmpBits(BmpKind kind) { return LayoutOf(kind).bits; }

bool BmpHasPalette(BmpKind kind) { return LayoutOf(kind).bits <= 8; }

std::vector<uint8_t> MakeBmp(BmpKind k, const BmpPicture& p) {
    const Layout l = LayoutOf(k);
    // A negative height marks a top-down file; the row count is its magnitude.
    const int rows = p.height < 0 ? -p.height : p.height;
    const size_t colors = BmpHasPalette(k) ? p.palette.size() : 0;
    // Colour table entries take 3 bytes after the 12-byte header and 4 otherwise; the three 4-byte
    // masks are written only after a 40-byte header.
    const size_t entry = l.headerSize == 12 ? 3 : 4;
    const size_t masks = l.compression == 3 && l.headerSize == 40 ? 12 : 0;
    const std::vector<uint8_t> pixels = Rows(k, p, rows, p.height < 0);
    // For example, Pal8 with 256 colours starts its rows at 14 + 40 + 256 * 4 = 1078.
    const size_t rowsStart = 14 + l.headerSize + masks + colors * entry;
    std::vector<uint8_t> f(rowsStart + pixels.size(), 0);
    f[0] = 'B';
    f[1] = 'M';
    PutLe32(f, 2, static_cast<uint32_t>(f.size()));
    PutLe32(f, 10, static_cast<uint32_t>(rowsStart));
    PutLe32(f, 14, l.headerSize);
    // The 12-byte header holds 16-bit width, height, planes and bit count, with no compression or
    // colour count.
    if (l.headerSize == 12) {
        PutLe16(f, 18, static_cast<uint32_t>(p.width));
        PutLe16(f, 20, static_cast<uint32_t>(p.height));
        PutLe16(f, 22, 1);
        PutLe16(f, 24, static_cast<uint32_t>(l.bits));
    } else {
        PutLe32(f, 18, static_cast<uint32_t>(p.width));
        PutLe32(f, 22, static_cast<uint32_t>(p.height));
        PutLe16(f, 26, 1);
        PutLe16(f, 28, static_cast<uint32_t>(l.bits));
        PutLe32(f, 30, l.compression);
        PutLe32(f, 34, static_cast<uint32_t>(pixels.size()));
        PutLe32(f, 46, static_cast<uint32_t>(colors));
        if (l.compression == 3) {
            const bool is565 = l.bits == 16;
            // The masks at 54 follow the 40-byte header directly; only kinds without a colour
            // table use them, so they never overlap it.
            PutLe32(f, 54, is565 ? 0xF800 : 0xFF0000);
            PutLe32(f, 58, is565 ? 0x07E0 : 0x00FF00);
            PutLe32(f, 62, is565 ? 0x001F : 0x0000FF);
        }
    }
    for (size_t i = 0; i < colors; ++i) {
        const size_t at = 14 + l.headerSize + i * entry;
        f[at] = p.palette[i].b;
        f[at + 1] = p.palette[i].g;
        f[at + 2] = p.palette[i].r;
    }
    std::copy(pixels.begin(), pixels.end(), f.begin() + static_cast<std::ptrdiff_t>(rowsStart));
    return f;
}

// Only the low 16 bits of value are written, low byte first.
void PutLe16(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

void PutLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace testing_support

/*
 * Packs a cell's ink into one record: pixel k, counted row by row, sets PixelBit(k) in byte k / 8;
 * in a 12x12 cell pixel 13 sets 0x40 of byte 1.
 */
#include "tools/fontconv/glyph_record.h"

#include "text/font_format.h"

namespace fontconv {

std::vector<unsigned char> PackCell(const Cell& cell) {
    const long bits = static_cast<long>(cell.width) * cell.height;
    std::vector<unsigned char> record(static_cast<size_t>(font_format::RecordBytes(cell.width, cell.height)), 0);
    for (long k = 0; k < bits; ++k)
        if (cell.ink[static_cast<size_t>(k)]) record[static_cast<size_t>(k / 8)] |= font_format::PixelBit(k);
    return record;
}

} // namespace fontconv

// The font files' format, shared by the glyph routines that read the files
// and by the tool that makes them (tools/fontconv). A file is nothing but
// glyph records, one per code in code order, without a header. A record
// holds its cell's pixels row by row, left to right, one bit each, the first
// in the highest place of the first byte, rows running on without alignment.
#pragma once

namespace font_format {

// "Em.T": 6x12 cells for the single-byte codes 32 to 159.
constexpr int kEmCellWidth = 6;
constexpr int kEmCellHeight = 12;
constexpr int kEmFirstCode = 32;
constexpr int kEmCodeCount = 128;

// "Cm.T": 12x12 cells for Big5. Each lead byte from 0xA1 to 0xF9 owns a run
// of 157 records: trail bytes 0x40-0x7E take places 0-62, 0xA1-0xFE places
// 63-156.
constexpr int kCmCellSize = 12;
constexpr int kCmFirstLead = 0xA1;
constexpr int kCmLastLead = 0xF9;
constexpr int kCmLowTrailFirst = 0x40;
constexpr int kCmLowTrailLast = 0x7E;
constexpr int kCmHighTrailFirst = 0xA1;
constexpr int kCmHighTrailLast = 0xFE;
constexpr int kCmRecordsPerLead = (kCmLowTrailLast - kCmLowTrailFirst + 1) + (kCmHighTrailLast - kCmHighTrailFirst + 1);
static_assert(kCmRecordsPerLead == 157, "63 low and 94 high trail bytes");

// The bytes of one record of a width x height cell.
constexpr long RecordBytes(long width, long height) { return (width * height + 7) / 8; }

// The mask of pixel k (counted along the record) within its byte.
constexpr unsigned char PixelBit(long k) { return static_cast<unsigned char>(0x80u >> (k % 8)); }

// The record of a single-byte code; outside 0 to kEmCodeCount - 1 when the
// file has none for it.
constexpr long EmRecord(unsigned char code) { return static_cast<long>(code) - kEmFirstCode; }

// The record of a Big5 code by the run rule above, taken as it stands for
// any pair of bytes: lead bytes before 0xA1 give negative records, and a
// byte that is no trail byte lands on a neighbour's place. The caller
// bounds it by the file's length.
constexpr long CmRecord(int lead, int trail) {
    return static_cast<long>(kCmRecordsPerLead) * (lead - kCmFirstLead) +
           ((trail & 0x80) ? trail - (kCmHighTrailFirst - (kCmLowTrailLast - kCmLowTrailFirst + 1))
                           : trail - kCmLowTrailFirst);
}
static_assert(CmRecord(0xA1, 0x40) == 0 && CmRecord(0xA1, 0x7E) == 62 && CmRecord(0xA1, 0xA1) == 63 &&
                  CmRecord(0xA1, 0xFE) == 156 && CmRecord(0xA2, 0x40) == 157,
              "the run rule");

constexpr bool IsCmTrail(int trail) {
    return (trail >= kCmLowTrailFirst && trail <= kCmLowTrailLast) ||
           (trail >= kCmHighTrailFirst && trail <= kCmHighTrailLast);
}

// The whole files' sizes.
constexpr long kEmFileBytes = kEmCodeCount * RecordBytes(kEmCellWidth, kEmCellHeight);
constexpr long kCmFileBytes =
    (kCmLastLead - kCmFirstLead + 1) * kCmRecordsPerLead * RecordBytes(kCmCellSize, kCmCellSize);
static_assert(kEmFileBytes == 1152 && kCmFileBytes == 251514, "the files' sizes");

} // namespace font_format

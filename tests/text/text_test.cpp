/*
 * Checks the string and number routines built on the glyph routines. StringTest loads a
 * NumberedFont into both globals. Expected draws the listed glyphs with the glyph routines onto a
 * fresh background, so these tests compare whole buffers for where each glyph goes and which one
 * it is. The last test instead paints its expected pixels from hand-made pictures, apart from
 * DrawAsciiGlyph.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/text/numbered_font.h"
#include "tests/text/text_fixture.h"
#include "text/font.h"
#include "text/text.h"

namespace texttest {
namespace {

// One glyph expected in the buffer: from the Big5 font or the single-byte one.
struct Glyph {
    bool big5;
    DWORD code;
    LONG x;
};

class StringTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        g_pEmFont = MakeBlock(NumberedFont(EM_RECORDS, EM_RECORD_BYTES));
        g_pCmFont = MakeBlock(NumberedFont(CM_RECORDS, CM_RECORD_BYTES));
    }
    // The buffer that drawing exactly `glyphs` on row y gives.
    std::vector<WORD> Expected(const std::vector<Glyph>& glyphs, LONG y) {
        // Saves the real buffer, draws on a clean one, then swaps, so the real buffer is back in
        // place and the drawn one is returned.
        std::vector<WORD> saved = screen;
        screen.assign(screen.size(), BACKGROUND);
        for (const Glyph& g : glyphs) {
            const int ok =
                g.big5 ? DrawBig5Glyph(g.code, g.x, y, 0xFFFFFF, Buffer(), g_pCmFont, 12)
                       : DrawAsciiGlyph(static_cast<char>(g.code), g.x, y, 0xFFFFFF, Buffer(), g_pEmFont, 12, 6);
            // An expected glyph that its own routine refuses fails here, so an expectation cannot
            // shrink to nothing unnoticed.
            EXPECT_EQ(ok, 1) << "expected glyph " << std::hex << g.code << " cannot be drawn";
        }
        std::swap(saved, screen);
        return saved;
    }
};

// The terminator must sit within indices 0 to 511: at 511 the length is 511, and at 512 or nowhere
// it is 0, as for null.
TEST_F(StringTest, BoundedStrLenCountsUpToTheFirstZeroWithin512Bytes) {
    std::string longest(511, 'a');
    std::vector<char> unterminated(600, 'a');
    EXPECT_EQ(BoundedStrLen(nullptr), 0);
    EXPECT_EQ(BoundedStrLen(""), 0);
    EXPECT_EQ(BoundedStrLen("FPS:"), 4);
    EXPECT_EQ(BoundedStrLen(longest.c_str()), 511);
    EXPECT_EQ(BoundedStrLen(unterminated.data()), 0);
    unterminated[512] = 0;
    EXPECT_EQ(BoundedStrLen(unterminated.data()), 0);
    unterminated[511] = 0;
    EXPECT_EQ(BoundedStrLen(unterminated.data()), 511);
}

// The pen moves 7 per single-byte cell, spaces included though they draw nothing, and 13 per
// two-byte glyph: "A B" from 10 puts B at 24. Bytes such as 0x01, 0xA2 and 0xA4 are lead bytes
// that take the next byte, even 'A' or the terminator. The first refused glyph ends the string
// with 0, as C at 635 does in "ABC" from 621.
TEST_F(StringTest, TextsPlaceSingleAndDoubleByteGlyphsAlongThePen) {
    const struct {
        const char* name;
        std::string text;
        LONG x;
        LONG result;
        std::vector<Glyph> glyphs;
    } cases[] = {
        {"empty", "", 10, 1, {}},
        {"spaces only", "    ", 10, 1, {}},
        {"space between", "A B", 10, 1, {{false, 'A', 10}, {false, 'B', 24}}},
        {"two-byte glyph moves the pen by 13",
         "\xA4\x40"
         "A",
         10,
         1,
         {{true, 0xA440, 10}, {false, 'A', 23}}},
        {"lead byte before a single-byte character",
         "\xA4"
         "A",
         10,
         1,
         {{true, 0xA441, 10}}},
        {"final lead byte takes the terminator", "A\xA2", 10, 1, {{false, 'A', 10}, {true, 0xA200, 17}}},
        {"full-width space is refused",
         "A\xA1\x40"
         "B",
         10,
         0,
         {{false, 'A', 10}}},
        {"control byte is a lead byte outside the font",
         "A\x01"
         "BC",
         10,
         0,
         {{false, 'A', 10}}},
        {"byte 0x7F is a single-byte character", "\x7F", 10, 1, {{false, 0x7F, 10}}},
        {"stops at the first cell past the edge", "ABC", 621, 0, {{false, 'A', 621}, {false, 'B', 628}}},
        {"spaces pass the edge without stopping", "A  ", 628, 1, {{false, 'A', 628}}},
    };
    for (const auto& c : cases) {
        SetUp();
        EXPECT_EQ(DrawString(c.text.c_str(), c.x, 100, 0xFFFFFF, Buffer(), 12, 6), c.result) << c.name;
        // Comparing with == rather than EXPECT_EQ keeps a failure from printing two 307200-pixel
        // buffers.
        EXPECT_TRUE(screen == Expected(c.glyphs, 100)) << c.name;
    }
}

// The only zero is at index 599, past the 512-byte bound, so the text counts as empty: nothing is
// drawn and, as for null, the result is 1.
TEST_F(StringTest, TextsWithoutATerminatorInTheirFirst512BytesDrawNothing) {
    std::vector<char> unterminated(600, 'A');
    unterminated.back() = 0;
    EXPECT_EQ(DrawString(nullptr, 0, 0, 0xFFFFFF, Buffer(), 12, 6), 1);
    EXPECT_EQ(DrawString(unterminated.data(), 0, 0, 0xFFFFFF, Buffer(), 12, 6), 1);
    EXPECT_TRUE(Untouched());
}

// Without g_pCmFont, 'A' is drawn, the two-byte glyph is refused and 'B' is never reached; without
// g_pEmFont, DrawNumber refuses and the buffer stays as it was.
TEST_F(StringTest, MissingFontsRefuseTheirGlyphs) {
    FreeFontBlock(g_pCmFont);
    g_pCmFont = nullptr;
    EXPECT_EQ(DrawString("A\xA4\x40"
                         "B",
                         0, 0, 0xFFFFFF, Buffer(), 12, 6),
              0);
    EXPECT_TRUE(screen == Expected({{false, 'A', 0}}, 0));
    FreeFontBlock(g_pEmFont);
    g_pEmFont = nullptr;
    const std::vector<WORD> before = screen;
    EXPECT_EQ(DrawNumber(42, 100, 0, 0xFFFFFF, Buffer()), 0);
    EXPECT_TRUE(screen == before);
}

// Digits go 7 pixels apart from x, and the table's only 1s are its ten-character results; the
// lowest LONG is cut to ten characters. A refused digit does not stop the rest: 12345 from -10
// loses the cells at -10 and -3 but draws 345 at 4, 11 and 18.
TEST_F(StringTest, NumbersDrawAtMostTenCharactersSevenPixelsApart) {
    const struct {
        LONG value;
        LONG x;
        LONG result;
        std::string shown; // characters drawn, '.' for a refused one
    } cases[] = {
        {0, 50, 0, "0"},
        {-5, 50, 0, "-5"},
        {60, 50, 0, "60"},
        {1234567890, 50, 1, "1234567890"},
        {2147483647, 50, 1, "2147483647"},
        {-2147483647 - 1, 50, 1, "-214748364"},
        {-100000000, 50, 1, "-100000000"},
        {12345, -10, 0, "..345"},
        {987, 622, 0, "98."},
    };
    for (const auto& c : cases) {
        SetUp();
        EXPECT_EQ(DrawNumber(c.value, c.x, 200, 0xFFFFFF, Buffer()), c.result) << c.value;
        std::vector<Glyph> glyphs;
        for (size_t i = 0; i < c.shown.size(); ++i)
            if (c.shown[i] != '.') glyphs.push_back({false, static_cast<DWORD>(c.shown[i]), c.x + 7 * LONG(i)});
        EXPECT_TRUE(screen == Expected(glyphs, 200)) << c.value;
    }
}

// The number starts at x + 7 per label byte, whatever the label drew: the two-byte label's 12-wide
// glyph covers 30 to 41, yet the number starts at 44, and a refused label still pushes it there.
TEST_F(StringTest, LabelNumbersStartSevenPixelsPerLabelByteAfterTheLabel) {
    const struct {
        const char* name;
        const char* label;
        LONG value;
        LONG result;
        std::vector<Glyph> glyphs;
    } cases[] = {
        {"no label", nullptr, 7, 0, {{false, '7', 30}}},
        {"empty label", "", -1, 0, {{false, '-', 30}, {false, '1', 37}}},
        {"two-byte label leaves a two-pixel gap", "\xA4\x40", 3, 0, {{true, 0xA440, 30}, {false, '3', 44}}},
        {"refused label still gets its number", "\xA1\x40", 3, 0, {{false, '3', 44}}},
        {"ten digits",
         "=",
         1000000000,
         1,
         {{false, '=', 30},
          {false, '1', 37},
          {false, '0', 44},
          {false, '0', 51},
          {false, '0', 58},
          {false, '0', 65},
          {false, '0', 72},
          {false, '0', 79},
          {false, '0', 86},
          {false, '0', 93},
          {false, '0', 100}}},
    };
    for (const auto& c : cases) {
        SetUp();
        EXPECT_EQ(DrawLabelNumber(c.label, c.value, 30, 5, 0xFFFFFF, Buffer()), c.result) << c.name;
        EXPECT_TRUE(screen == Expected(c.glyphs, 5)) << c.name;
    }
}

// The read-out as the frame draws it, from a small hand-made font, checked
// against the pictures themselves rather than against the glyph routine.
TEST_F(TextTest, TheFpsReadOutLandsPixelForPixel) {
    const std::vector<std::pair<char, std::vector<std::string>>> art = {
        {'F',
         {"######", "#.....", "#.....", "#.....", "#####.", "#.....", "#.....", "#.....", "#.....", "#.....", "......",
          "......"}},
        {'P',
         {"#####.", "#....#", "#....#", "#....#", "#####.", "#.....", "#.....", "#.....", "#.....", "#.....", "......",
          "......"}},
        {'S',
         {".####.", "#....#", "#.....", "#.....", ".####.", ".....#", ".....#", ".....#", "#....#", ".####.", "......",
          "......"}},
        {':',
         {"......", "......", "..##..", "..##..", "......", "......", "......", "..##..", "..##..", "......", "......",
          "......"}},
        {'6',
         {"..###.", ".#....", "#.....", "#.....", "#####.", "#....#", "#....#", "#....#", "#....#", ".####.", "......",
          "......"}},
        {'0',
         {".####.", "#....#", "#...##", "#..#.#", "#..#.#", "#.#..#", "#.#..#", "##...#", "#....#", ".####.", "......",
          "......"}},
    };
    // Every record that the read-out does not use is all ink, so a wrong
    // record number shows.
    std::vector<BYTE> font(EM_RECORDS * EM_RECORD_BYTES, 0xFF);
    for (const auto& [code, picture] : art) {
        const std::vector<BYTE> record = PackRecord(picture, 6, 12);
        // Record code - 32 at nine bytes each: 'F' (70) lands at record 38, byte 342.
        std::copy(record.begin(), record.end(), font.begin() + (code - 32) * EM_RECORD_BYTES);
    }
    // "FPS:" is four bytes from x = 1, so its cells are at 1, 8, 15 and 22, and the number starts
    // at 1 + 4 * 7 = 29.
    const int columns[] = {1, 8, 15, 22, 29, 36};

    for (WORD b565 : {1, 0}) {
        SetUp();
        g_b565 = b565;
        g_pEmFont = MakeBlock(font);
        // Full white in each layout: 0xFFFF in RGB565, 0x7FFF in RGB555.
        const WORD white = b565 ? 0xFFFF : 0x7FFF;
        std::vector<WORD> expected(screen.size(), BACKGROUND);
        for (size_t g = 0; g < art.size(); ++g)
            for (int r = 0; r < 12; ++r)
                for (int c = 0; c < 6; ++c)
                    if (art[g].second[r][c] == '#') expected[(25 + r) * SCREEN_WIDTH + columns[g] + c] = white;

        EXPECT_EQ(DrawLabelNumber("FPS:", 60, 1, 25, 0x00FFFFFF, Buffer()), 0);
        EXPECT_TRUE(screen == expected) << "layout " << b565;
        // 16001 = 25 * 640 + 1, pixel (1, 25), which the F's full top row inks.
        EXPECT_EQ(screen[16001], white); // the top-left pixel of the F cell
    }
}

} // namespace
} // namespace texttest

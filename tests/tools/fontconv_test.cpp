// The generated font files against the fonts they come from: every checked
// glyph must be FreeType's own bitmap of the source strike, set on the
// strike's baseline and clipped to the cell.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/needs.h"

namespace {

bool Exists(const std::string& path) { return std::ifstream(path).good(); }

// Empty when the file is there, else why the test cannot run.
std::string Missing(const std::string& path) { return Exists(path) ? std::string() : path + " is not installed"; }

// A file that cannot be opened reads as empty, which the size checks then fail.
std::vector<unsigned char> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

class FontFilesTest : public ::testing::Test {
protected:
    // Missing gives an empty string when the source font is present and the reason otherwise, for
    // QUORVEL_NEED.
    void SetUp() override {
        QUORVEL_NEED(Missing(EM_SOURCE));
        QUORVEL_NEED(Missing(CM_SOURCE));
        ASSERT_EQ(FT_Init_FreeType(&library), 0);
    }
    void TearDown() override {
        // library stays null when SetUp ends before FT_Init_FreeType, and TearDown still runs
        // then.
        if (library) FT_Done_FreeType(library);
    }

    // The face of `path` named `family` (or its first face) at its 12 px strike.
    FT_Face OpenStrike(const std::string& path, const std::string& family) {
        // Tries face indices 0, 1, 2 and on until FT_New_Face fails past the last one, which gives
        // null.
        for (long i = 0;; ++i) {
            FT_Face face = nullptr;
            if (FT_New_Face(library, path.c_str(), i, &face)) return nullptr;
            if (family.empty() || family == face->family_name) {
                for (int s = 0; s < face->num_fixed_sizes; ++s)
                    if (face->available_sizes[s].y_ppem == 12 * 64 && FT_Select_Size(face, s) == 0) return face;
                // The first face of the wanted family decides: without a usable 12-pixel strike
                // the search ends with null.
                return nullptr;
            }
            FT_Done_Face(face);
        }
    }

    FT_Library library = nullptr;
};

TEST_F(FontFilesTest, TheFilesHaveOneRecordPerCode) {
    // Em.T holds 128 records of 6 * 12 / 8 = 9 bytes; Cm.T holds 89 lead bytes (0xA1 to 0xF9)
    // times 157 trail codes, 18 bytes each.
    EXPECT_EQ(ReadAll(std::string(FONT_DIR) + "/Em.T").size(), 128u * 9u);
    EXPECT_EQ(ReadAll(std::string(FONT_DIR) + "/Cm.T").size(), 89u * 157u * 18u);
}

TEST_F(FontFilesTest, GlyphsAreTheSourceStrikesOwnBitmaps) {
    const struct {
        const char* file;
        const char* source;
        const char* family;
        int width;
        unsigned long codePoint;
        size_t record;
    } cases[] = {
        {"Em.T", EM_SOURCE, "", 6, 'F', 'F' - 32},
        {"Em.T", EM_SOURCE, "", 6, '0', '0' - 32},
        {"Em.T", EM_SOURCE, "", 6, 'g', 'g' - 32},                                     // a descender
        {"Cm.T", CM_SOURCE, CM_FAMILY, 12, 0x4E00, 471},                               // Big5 0xA440
        {"Cm.T", CM_SOURCE, CM_FAMILY, 12, 0x4E2D, 157 * (0xA4 - 0xA1) + 0xA4 - 0x62}, // Big5 0xA4A4
    };
    // The last case's record is 157 * 3 + (0xA4 - 0x62) = 537, its trail byte counted from 0x62 as
    // DrawBig5Glyph does for trails from 0x80 up.
    for (const auto& c : cases) {
        const std::vector<unsigned char> font = ReadAll(std::string(FONT_DIR) + "/" + c.file);
        const size_t recordBytes = c.width * 12 / 8;
        ASSERT_GE(font.size(), (c.record + 1) * recordBytes);
        const unsigned char* record = font.data() + c.record * recordBytes;

        FT_Face face = OpenStrike(c.source, c.family);
        ASSERT_NE(face, nullptr) << c.source;
        // FT_LOAD_SBITS_ONLY takes the embedded strike and never renders an outline, so the
        // comparison is against the strike's own one-bit bitmap.
        ASSERT_EQ(FT_Load_Char(face, c.codePoint, FT_LOAD_SBITS_ONLY | FT_LOAD_RENDER | FT_LOAD_TARGET_MONO), 0);
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        ASSERT_EQ(bitmap.pixel_mode, FT_PIXEL_MODE_MONO);
        // Cell row 0 lies ascender pixels above the baseline and bitmap_top is the bitmap's top
        // above it: an ascender of 10 with bitmap_top 9 puts the bitmap's first row on cell row 1.
        const int top = static_cast<int>(face->size->metrics.ascender >> 6) - face->glyph->bitmap_top;
        const int left = face->glyph->bitmap_left;

        int ink = 0;
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const int k = y * c.width + x;
                const bool stored = record[k / 8] & (0x80 >> (k % 8));
                const int r = y - top, col = x - left;
                // A cell pixel outside the bitmap counts as blank, and bitmap pixels beyond the
                // cell are never visited, which is the clipping; rows lie pitch bytes apart, most
                // significant bit first.
                const bool source = r >= 0 && r < static_cast<int>(bitmap.rows) && col >= 0 &&
                                    col < static_cast<int>(bitmap.width) &&
                                    (bitmap.buffer[r * bitmap.pitch + col / 8] & (0x80 >> (col % 8)));
                EXPECT_EQ(stored, source) << std::hex << c.codePoint << " at " << std::dec << x << "," << y;
                ink += stored;
            }
        }
        // At least one inked pixel, so two blank bitmaps cannot pass as a match.
        EXPECT_GT(ink, 0) << std::hex << c.codePoint;
        FT_Done_Face(face);
    }
}

TEST(FontConverterTest, AFontWithoutATwelvePixelStrikeFailsWithAClearMessage) {
    QUORVEL_NEED(Missing(NO_TWELVE_PIXEL_FONT));
    const std::string output = ::testing::TempDir() + "/no-strike.T";
    // Removed first, so the final check sees only what this run wrote.
    std::remove(output.c_str());
    const std::string command = std::string(FONTCONV) + " em " + NO_TWELVE_PIXEL_FONT + " " + output + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string said;
    char chunk[256];
    while (size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) said.append(chunk, n);
    const int status = pclose(pipe);
    // pclose gives a wait status; the converter must have exited normally with code 1.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_NE(said.find("no 12-pixel bitmap strike (strikes: 13)"), std::string::npos) << said;
    EXPECT_FALSE(Exists(output));
}

} // namespace

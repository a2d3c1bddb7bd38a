/*
 * Checks LoadFonts, which reads Cm.T and Em.T from the working directory into g_pCmFont and
 * g_pEmFont, and reports each file it cannot read with a message box that the fake platform
 * records. Each test enters a fresh folder and writes the files it needs. It then calls LoadFonts
 * and compares each global byte for byte through Contents, along with the recorded messages in
 * order.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/text/text_fixture.h"
#include "text/font.h"

namespace texttest {
namespace {

// Each test runs in a fresh temporary directory of its own.
class FontLoaderTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        // The file names below are bare, so they resolve inside this folder only after Enter; a
        // failed Enter stops the test.
        ASSERT_TRUE(folder.Enter());
    }
    // An empty path back from folder.Write means nothing was written; the ASSERT ends only this
    // helper, not the test.
    void Write(const char* name, const std::vector<BYTE>& bytes) { ASSERT_NE(folder.Write(name, bytes), ""); }
    static std::vector<BYTE> Contents(const BYTE* block) {
        // A null block becomes an empty vector, so a font that stayed null compares equal to {}.
        return block ? std::vector<BYTE>(block, block + FontBlockLength(block)) : std::vector<BYTE>{};
    }

    testing_support::TempFolder folder{"fonts"};
};

const std::vector<BYTE> kCm = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
// A zero byte in the middle, so a read that stopped at a zero would come back short.
const std::vector<BYTE> kEm = {0xA5, 0, 0x5A};

TEST_F(FontLoaderTest, BothFilesAreReadWholeByteForByte) {
    Write("Cm.T", kCm);
    Write("Em.T", kEm);
    LoadFonts();
    EXPECT_EQ(Contents(g_pCmFont), kCm);
    EXPECT_EQ(Contents(g_pEmFont), kEm);
    EXPECT_TRUE(fake::state().messageBoxes.empty());
}

TEST_F(FontLoaderTest, MissingFilesAreReportedInOrderAndStayNull) {
    const struct {
        bool cm, em;
        std::vector<std::string> messages;
    } cases[] = {
        {false, true, {"Error!! Cm not find!"}},
        {true, false, {"Error!! Em not find!"}},
        {false, false, {"Error!! Cm not find!", "Error!! Em not find!"}},
    };
    // Both files are removed each round, so a file written for an earlier case cannot stand in for
    // a missing one.
    for (const auto& c : cases) {
        fake::Reset();
        std::remove("Cm.T");
        std::remove("Em.T");
        if (c.cm) Write("Cm.T", kCm);
        if (c.em) Write("Em.T", kEm);
        LoadFonts();
        EXPECT_EQ(fake::state().messageBoxes, c.messages);
        EXPECT_EQ(Contents(g_pCmFont), c.cm ? kCm : std::vector<BYTE>{});
        EXPECT_EQ(g_pCmFont != nullptr, c.cm);
        EXPECT_EQ(g_pEmFont != nullptr, c.em);
        // Freed and nulled each round: with g_pCmFont still set, LoadFonts reads nothing (see the
        // next test), so the next case would load no font.
        FreeFontBlock(g_pCmFont);
        FreeFontBlock(g_pEmFont);
        g_pCmFont = g_pEmFont = nullptr;
    }
}

TEST_F(FontLoaderTest, NothingIsReadOnceTheDoubleByteFontIsLoaded) {
    g_pCmFont = MakeBlock(kEm);
    Write("Cm.T", kCm);
    Write("Em.T", kEm);
    LoadFonts();
    EXPECT_EQ(Contents(g_pCmFont), kEm);
    EXPECT_EQ(g_pEmFont, nullptr);
    EXPECT_TRUE(fake::state().messageBoxes.empty());
}

// A zero-length file still gives a non-null block, but even the space, record 0, needs 9 bytes, so
// both draws are refused.
TEST_F(FontLoaderTest, AnEmptyFileGivesABlockWithNoGlyphInside) {
    Write("Cm.T", kCm);
    Write("Em.T", {});
    LoadFonts();
    ASSERT_NE(g_pEmFont, nullptr);
    EXPECT_EQ(FontBlockLength(g_pEmFont), 0u);
    EXPECT_EQ(DrawAsciiGlyph(' ', 0, 0, 0xFFFFFF, Buffer(), g_pEmFont, 12, 6), 0);
    EXPECT_EQ(DrawAsciiGlyph('A', 0, 0, 0xFFFFFF, Buffer(), g_pEmFont, 12, 6), 0);
    EXPECT_TRUE(fake::state().messageBoxes.empty());
}

TEST_F(FontLoaderTest, AnEntryThatCannotBeReadAsAFileCountsAsMissing) {
    Write("Cm.T", kCm);
    ASSERT_EQ(mkdir("Em.T", 0755), 0);
    LoadFonts();
    EXPECT_EQ(fake::state().messageBoxes, std::vector<std::string>{"Error!! Em not find!"});
    EXPECT_EQ(g_pEmFont, nullptr);
    EXPECT_EQ(Contents(g_pCmFont), kCm);
}

} // namespace
} // namespace texttest

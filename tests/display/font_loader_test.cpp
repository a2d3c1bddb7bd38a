/*
 * Tests LoadFonts, which fills g_pCmFont and g_pEmFont from the files "Cm.T" and "Em.T". Each file
 * is read whole. A missing one gets its own message, Cm before Em, and its pointer stays null. An
 * entry that cannot be read as a file counts as missing. FontSearchTest adds an installation
 * beside a fake executable path. It checks that each font comes from the first of three folders
 * that holds it: the working folder, the executable's folder, then share/quorvel. Contents turns a
 * loaded block back into bytes so that results compare as vectors.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/font_loader.h"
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
        // Enter makes the temporary folder the working directory, so the relative names that
        // LoadFonts opens are found there.
        ASSERT_TRUE(folder.Enter());
    }
    void Write(const char* name, const std::vector<BYTE>& bytes) { ASSERT_NE(folder.Write(name, bytes), ""); }
    static std::vector<BYTE> Contents(const BYTE* block) {
        // A null block compares as an empty vector; otherwise FontBlockLength gives the byte count
        // to copy.
        return block ? std::vector<BYTE>(block, block + FontBlockLength(block)) : std::vector<BYTE>{};
    }

    testing_support::TempFolder folder{"fonts"};
};

const std::vector<BYTE> kCm = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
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
    for (const auto& c : cases) {
        // Each case clears the fake's message boxes and removes both files, so only the files the
        // case writes exist.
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
        FreeFontBlock(g_pCmFont);
        FreeFontBlock(g_pEmFont);
        // Nulling both pointers is needed: LoadFonts reads nothing while g_pCmFont is set, as the
        // next test shows.
        g_pCmFont = g_pEmFont = nullptr;
    }
}

TEST_F(FontLoaderTest, NothingIsReadOnceTheDoubleByteFontIsLoaded) {
    // The preset block holds kEm's bytes so it can be told apart from Cm.T. Both files are present
    // and no message appears, yet Em stays null.
    g_pCmFont = MakeBlock(kEm);
    Write("Cm.T", kCm);
    Write("Em.T", kEm);
    LoadFonts();
    EXPECT_EQ(Contents(g_pCmFont), kEm);
    EXPECT_EQ(g_pEmFont, nullptr);
    EXPECT_TRUE(fake::state().messageBoxes.empty());
}

TEST_F(FontLoaderTest, AnEmptyFileGivesABlockWithNoGlyphInside) {
    Write("Cm.T", kCm);
    Write("Em.T", {});
    LoadFonts();
    ASSERT_NE(g_pEmFont, nullptr);
    EXPECT_EQ(FontBlockLength(g_pEmFont), 0u);
    // With a zero-length block no record lies inside, so both the space and 'A' draw nothing and
    // return 0.
    EXPECT_EQ(DrawAsciiGlyph(' ', 0, 0, 0xFFFFFF, Buffer(), g_pEmFont, 12, 6), 0);
    EXPECT_EQ(DrawAsciiGlyph('A', 0, 0, 0xFFFFFF, Buffer(), g_pEmFont, 12, 6), 0);
    EXPECT_TRUE(fake::state().messageBoxes.empty());
}

TEST_F(FontLoaderTest, AnEntryThatCannotBeReadAsAFileCountsAsMissing) {
    Write("Cm.T", kCm);
    // A folder named Em.T fails as a file, so only Em's message appears, and Cm still loads.
    ASSERT_EQ(mkdir("Em.T", 0755), 0);
    LoadFonts();
    EXPECT_EQ(fake::state().messageBoxes, std::vector<std::string>{"Error!! Em not find!"});
    EXPECT_EQ(g_pEmFont, nullptr);
    EXPECT_EQ(Contents(g_pCmFont), kCm);
}

// The folders of an installation beside the working folder: the layer
// names "<folder>/app/bin/quorvel" as the executable. Each place holds its
// own contents, so the block read tells where it came from.
class FontSearchTest : public FontLoaderTest {
protected:
    // A Place is both the index into the folder table of PathAt and the second byte that
    // ContentsAt writes.
    enum Place { kWork, kBin, kShare };

    void SetUp() override {
        FontLoaderTest::SetUp();
        ASSERT_EQ(mkdir("app", 0755), 0);
        ASSERT_EQ(mkdir("app/bin", 0755), 0);
        ASSERT_EQ(mkdir("app/share", 0755), 0);
        ASSERT_EQ(mkdir("app/share/quorvel", 0755), 0);
    }
    void UseExecutableIn(const std::string& path) { fake::state().moduleFileName = path; }
    void UseInstalledExecutable() { UseExecutableIn(folder.path() + "/app/bin/quorvel"); }

    static std::string PathAt(Place place, const char* name) {
        static const char* const folders[] = {"", "app/bin/", "app/share/quorvel/"};
        return folders[place] + std::string(name);
    }
    static std::vector<BYTE> ContentsAt(Place place, bool cm) {
        // 0xC0 marks Cm and 0xE0 marks Em; the second byte is the folder. For example, Cm in kBin
        // gives {0xC0, 1}.
        return {static_cast<BYTE>(cm ? 0xC0 : 0xE0), static_cast<BYTE>(place)};
    }
    void Put(Place place, bool cm) { Write(PathAt(place, cm ? "Cm.T" : "Em.T").c_str(), ContentsAt(place, cm)); }
};

TEST_F(FontSearchTest, EachFontComesFromTheFirstFolderThatHoldsIt) {
    const struct {
        const char* what;
        std::vector<Place> cm, em;
        Place cmFrom, emFrom;
    } cases[] = {
        {"everywhere: the working folder wins", {kWork, kBin, kShare}, {kWork, kBin, kShare}, kWork, kWork},
        {"beside the program and in share: beside wins", {kBin, kShare}, {kBin, kShare}, kBin, kBin},
        {"only in share", {kShare}, {kShare}, kShare, kShare},
        {"each file found on its own", {kWork}, {kShare}, kWork, kShare},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture is set up again for each case so that fonts and messages from the last round
        // do not carry over.
        TextTest::SetUp();
        for (Place place : {kWork, kBin, kShare}) {
            std::remove(PathAt(place, "Cm.T").c_str());
            std::remove(PathAt(place, "Em.T").c_str());
        }
        for (Place place : c.cm) Put(place, true);
        for (Place place : c.em) Put(place, false);
        // With the executable at <folder>/app/bin/quorvel, the searched folders are app/bin and
        // app/share/quorvel.
        UseInstalledExecutable();
        LoadFonts();
        EXPECT_EQ(Contents(g_pCmFont), ContentsAt(c.cmFrom, true));
        EXPECT_EQ(Contents(g_pEmFont), ContentsAt(c.emFrom, false));
        EXPECT_TRUE(fake::state().messageBoxes.empty());
    }
}

TEST_F(FontSearchTest, AnUnreadableEntryDoesNotHideTheInstalledFont) {
    // The unreadable Cm.T folder in the working folder is passed over, and the installed copy in
    // share is used.
    ASSERT_EQ(mkdir("Cm.T", 0755), 0);
    Put(kShare, true);
    Put(kBin, false);
    UseInstalledExecutable();
    LoadFonts();
    EXPECT_EQ(Contents(g_pCmFont), ContentsAt(kShare, true));
    EXPECT_EQ(Contents(g_pEmFont), ContentsAt(kBin, false));
    EXPECT_TRUE(fake::state().messageBoxes.empty());
}

TEST_F(FontSearchTest, WithNoFontInAnyFolderBothMessagesShowAsBefore) {
    UseInstalledExecutable();
    LoadFonts();
    EXPECT_EQ(fake::state().messageBoxes, (std::vector<std::string>{"Error!! Cm not find!", "Error!! Em not find!"}));
    EXPECT_EQ(g_pCmFont, nullptr);
    EXPECT_EQ(g_pEmFont, nullptr);
}

TEST_F(FontSearchTest, AnExecutableThatCannotBeNamedLeavesOnlyTheWorkingFolder) {
    Put(kBin, true);
    Put(kShare, false);
    // The layer fails, or the path does not fit the loader's buffer of 4096
    // bytes and comes back cut inside the file's name: its folder part would
    // still name app/bin, but a cut path is no path.
    std::string bin = folder.path();
    while (bin.size() < 4000 - std::string("/app/bin").size()) bin += "/.";
    // Each "/." adds two characters but names the same folder, so bin ends at 3992 or more
    // characters. Adding "/quorvel" and 200 x's takes the full path past 4096, so a 4096-byte
    // buffer cuts it inside the file's name.
    bin += "/app/bin";
    const std::string cut = bin + "/quorvel" + std::string(200, 'x');
    // The empty name stands for the layer failing to name the executable.
    for (const std::string& executable : {std::string(), cut}) {
        SCOPED_TRACE(executable.size());
        TextTest::SetUp();
        UseExecutableIn(executable);
        LoadFonts();
        EXPECT_EQ(fake::state().messageBoxes,
                  (std::vector<std::string>{"Error!! Cm not find!", "Error!! Em not find!"}));
        // Each load asks for the executable's name exactly twice, and with no usable folder both
        // fonts are still reported missing.
        EXPECT_EQ(fake::state().Count("GetModuleFileNameA"), 2);
    }
}

} // namespace
} // namespace texttest

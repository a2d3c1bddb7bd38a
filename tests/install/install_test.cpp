// What `cmake --install` puts into a prefix: the program, its fonts, a
// desktop entry that desktops accept, the icon, and the fonts' licences.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/install/installed_tree.h"
#include "tests/support/child_process.h"
#include "tests/support/needs.h"

namespace {

using testing_support::InstalledTree;

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Google Test builds a new fixture for every test, so each test runs its own cmake --install into
// a prefix of its own. SetUp stops the test and prints the install's log when that failed.
class InstallTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tree.Installed()) << tree.Log(); }
    InstalledTree tree;
};

TEST_F(InstallTest, HoldsWhatAUserNeedsAndNothingElse) {
    std::set<std::string> files;
    // Directories are skipped and each path is made relative to the prefix, giving names like
    // bin/quorvel. The set compares equal only when no file is missing or extra.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.Prefix()))
        if (!entry.is_directory()) files.insert(std::filesystem::relative(entry.path(), tree.Prefix()).string());
    const std::set<std::string> expected = {
        "bin/quorvel",
        "share/quorvel/Em.T",
        "share/quorvel/Cm.T",
        "share/applications/quorvel.desktop",
        "share/icons/hicolor/32x32/apps/quorvel.png",
        "share/doc/quorvel/copyright",
        "share/man/man1/quorvel.1.gz",
    };
    EXPECT_EQ(files, expected);

    struct stat program {};
    ASSERT_EQ(stat(tree.At("bin/quorvel").c_str(), &program), 0);
    // Masking with 0777 keeps only the permission bits: 0755 is read, write and run for the owner,
    // and read and run for everyone else.
    EXPECT_EQ(program.st_mode & 0777, 0755u);
    // 1152 bytes is 128 records of 9 bytes, the single-byte font's size.
    EXPECT_EQ(std::filesystem::file_size(tree.At("share/quorvel/Em.T")), 1152u);
    EXPECT_EQ(ReadText(tree.At("share/quorvel/Cm.T")), ReadText(std::string(QUORVEL_BIN_DIR) + "/Cm.T"));
}

TEST_F(InstallTest, TheCopyrightFileCarriesBothFontSourcesLicences) {
    const std::string text = ReadText(tree.At("share/doc/quorvel/copyright"));
    for (const char* part : {"by the Quorvel developers", "Em.T is made from", "Debian package xfonts-base",
                             "Public domain font.  Share and enjoy.", "Cm.T is made from",
                             "Debian package fonts-arphic-uming", "ARPHIC PUBLIC LICENSE"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
}

TEST_F(InstallTest, TheDesktopEntryPassesTheValidatorAndStartsTheProgramByItsClass) {
    const std::string entry = tree.At("share/applications/quorvel.desktop");
    QUORVEL_NEED_PROGRAM("desktop-file-validate");
    std::string said;
    // Errors make it fail; warnings and hints are printed with success, and
    // none is wanted either.
    EXPECT_EQ(testing_support::RunWithErrors({"desktop-file-validate", entry}, 30000, &said), 0) << said;
    // Empty output means not even a warning or a hint was printed.
    EXPECT_EQ(said, "");

    std::map<std::string, std::string> keys;
    std::istringstream lines(ReadText(entry));
    // Each line is split at its first '='. Lines without one, such as the group header or blank
    // lines, are skipped, and a repeated key keeps its last value.
    for (std::string line; std::getline(lines, line);) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    const std::map<std::string, std::string> wanted = {
        {"Type", "Application"}, {"Exec", "quorvel"}, {"Icon", "quorvel"},
        {"Terminal", "false"},   {"StartupWMClass", "QV"},
    };
    // keys[key] inserts an empty value for a missing key, so an absent key fails here as a
    // mismatch.
    for (const auto& [key, value] : wanted) EXPECT_EQ(keys[key], value) << key;
    for (const char* key : {"Name", "Comment", "Categories"}) EXPECT_FALSE(keys[key].empty()) << key;
}

TEST_F(InstallTest, TheManualPageFormatsWithoutWarnings) {
    QUORVEL_NEED_PROGRAM("man");
    std::string page;
    // MANWIDTH=80 fixes the line width so the layout does not depend on a terminal. -l formats the
    // given file rather than looking a page up by name, and --warnings lets the formatter report
    // problems into the captured output.
    ASSERT_EQ(testing_support::RunWithErrors(
                  {"env", "MANWIDTH=80", "man", "--warnings", "-E", "UTF-8", "-l", tree.At("share/man/man1/quorvel.1.gz")},
                  30000, &page),
              0)
        << page;
    EXPECT_EQ(page.find("warning"), std::string::npos) << page;
    for (const char* part : {"QUORVEL(1)", "quorvel - show how fast", "../share/quorvel", "EXIT STATUS"})
        EXPECT_NE(page.find(part), std::string::npos) << part << " in\n" << page;
}

// The icon, decoded to RGBA.
struct Icon {
    png_uint_32 width = 0, height = 0;
    bool colorMapped = false;
    png_uint_32 paletteEntries = 0;
    std::vector<png_byte> rgba;

    struct Pixel {
        int r, g, b, a;
    };
    // Returns the RGBA pixel at (x, y) from rows of width*4 bytes. For x 5, y 6 in a 32-wide icon,
    // the bytes start at (6*32+5)*4 = 788. Coordinates are not checked, so callers keep them
    // inside the image.
    Pixel At(int x, int y) const {
        const png_byte* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// Decodes a PNG in two steps. The first step reads the header and fills in the file's own format
// and palette size, which are kept before the format is overwritten with RGBA for the second step.
// A failure is recorded without stopping the test and leaves rgba empty, so the caller's size
// check ends the test.
Icon ReadIcon(const std::string& path) {
    Icon icon;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ADD_FAILURE() << path << ": " << image.message;
        return icon;
    }
    icon.width = image.width;
    icon.height = image.height;
    icon.colorMapped = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
    icon.paletteEntries = image.colormap_entries;
    image.format = PNG_FORMAT_RGBA;
    icon.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for rows packed one after another, which matches At's indexing.
    if (!png_image_finish_read(&image, nullptr, icon.rgba.data(), 0, nullptr)) {
        ADD_FAILURE() << path << ": " << image.message;
        icon.rgba.clear();
    }
    return icon;
}

TEST_F(InstallTest, TheIconIs32By32InAtMost16ColoursAndShowsItsDesign) {
    const std::string path = tree.At("share/icons/hicolor/32x32/apps/quorvel.png");
    const std::string bytes = ReadText(path);
    // A PNG opens with an 8-byte signature, then the IHDR chunk's length and type, then width and
    // height of 4 bytes each. So byte 24 is the bit depth and byte 25 the colour type. Colour type
    // 3 is a palette, and a depth of at most 4 bits allows at most 16 entries.
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(bytes[25], 3) << "colour type: a palette";
    EXPECT_LE(bytes[24], 4) << "bits a pixel";

    const Icon icon = ReadIcon(path);
    ASSERT_EQ(icon.width, 32u);
    ASSERT_EQ(icon.height, 32u);
    ASSERT_EQ(icon.rgba.size(), 32u * 32u * 4u);
    EXPECT_TRUE(icon.colorMapped);
    EXPECT_LE(icon.paletteEntries, 16u);
    std::set<std::vector<png_byte>> colours;
    // Each pixel's four RGBA bytes form one key, so the set counts distinct decoded colours,
    // transparent ones included.
    for (size_t i = 0; i < icon.rgba.size(); i += 4) colours.insert({&icon.rgba[i], &icon.rgba[i + 4]});
    EXPECT_LE(colours.size(), 16u);
    EXPECT_GE(colours.size(), 8u) << "a drawing, not a blank";

    // Clear around the monitor, its case dark and opaque.
    for (const auto& [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}, {1, 3}}) EXPECT_EQ(icon.At(x, y).a, 0);
    const Icon::Pixel bezel = icon.At(15, 23);
    EXPECT_EQ(bezel.a, 255);
    // A sum under 3*80 means the channels average below 80: a dark grey or black.
    EXPECT_LT(bezel.r + bezel.g + bezel.b, 3 * 80);
    // The read-out's first pixel is white, on a blue night screen.
    const Icon::Pixel white = icon.At(5, 6), sky = icon.At(4, 8);
    EXPECT_EQ(white.r + white.g + white.b, 3 * 255);
    EXPECT_GT(sky.b, sky.r);
    EXPECT_GT(sky.b, sky.g);
    // The band is translucent red: over the sky it turns red yet keeps some
    // of the sky's blue; over a bar the bar's green shows through.
    const Icon::Pixel bandOverSky = icon.At(4, 14), bar = icon.At(24, 19), bandOverBar = icon.At(24, 14);
    EXPECT_GT(bandOverSky.r, bandOverSky.b);
    EXPECT_GT(bandOverSky.r, sky.r);
    EXPECT_LT(bandOverSky.b, sky.b);
    EXPECT_GT(bandOverSky.b, 40);
    EXPECT_GT(bar.g, bar.r);
    EXPECT_GT(bar.g, bar.b);
    EXPECT_GT(bandOverBar.r, bar.r);
    EXPECT_GT(bandOverBar.g, bandOverSky.g + 40);
    // The bars rise left to right: the first one is short of the band, the
    // last one reaches above it.
    EXPECT_EQ(icon.At(9, 14).g, bandOverSky.g);
    EXPECT_GT(icon.At(24, 10).g, icon.At(24, 10).r);
}

} // namespace

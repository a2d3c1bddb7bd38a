// What `cmake --install` puts into a prefix: the program, its fonts, a
// desktop entry that desktops accept, its AppStream metadata, the icon at
// every size, the changelogs, and a machine-readable copyright file with the
// program's licence and the fonts'.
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

#include "tests/packaging/installed_tree.h"
#include "tests/support/child_process.h"
#include "tests/support/needs.h"

namespace {

using testing_support::InstalledTree;

// Debian's own interpreter, where python3-debian is installed (another
// python3 may come first on PATH).
const std::string kDebianPython = "/usr/bin/python3";

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128};

std::string IconPath(int size) {
    const std::string n = std::to_string(size);
    return "share/icons/hicolor/" + n + "x" + n + "/apps/quorvel.png";
}

// Whitespace runs made one space, as dep5_summary.py prints texts.
std::string OneLine(const std::string& text) {
    std::istringstream words(text);
    std::string line, word;
    while (words >> word) line += (line.empty() ? "" : " ") + word;
    return line;
}

class InstallTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tree.Installed()) << tree.Log(); }
    InstalledTree tree;
};

TEST_F(InstallTest, HoldsWhatAUserNeedsAndNothingElse) {
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.Prefix()))
        if (!entry.is_directory()) files.insert(std::filesystem::relative(entry.path(), tree.Prefix()).string());
    std::set<std::string> expected = {
        "bin/quorvel",
        "share/quorvel/Em.T",
        "share/quorvel/Cm.T",
        "share/applications/quorvel.desktop",
        "share/metainfo/org.example.quorvel.metainfo.xml",
        "share/doc/quorvel/copyright",
        "share/doc/quorvel/changelog.gz",
        "share/doc/quorvel/changelog.Debian.gz",
        "share/man/man1/quorvel.1.gz",
    };
    for (const int size : kIconSizes) expected.insert(IconPath(size));
    EXPECT_EQ(files, expected);

    struct stat program {};
    ASSERT_EQ(stat(tree.At("bin/quorvel").c_str(), &program), 0);
    EXPECT_EQ(program.st_mode & 0777, 0755u);
    EXPECT_EQ(std::filesystem::file_size(tree.At("share/quorvel/Em.T")), 1152u);
    EXPECT_EQ(ReadText(tree.At("share/quorvel/Cm.T")), ReadText(std::string(QUORVEL_BIN_DIR) + "/Cm.T"));
}

// The copyright file parses as machine-readable (Debian's own parser), gives
// the program the licence of LICENSE word for word, and each font file the
// copyright file of its source's package, whole.
TEST_F(InstallTest, TheCopyrightFileIsMachineReadableWithTheProgramsLicenceAndTheFonts) {
    QUORVEL_NEED(std::filesystem::exists(kDebianPython) ? "" : "Debian's python3 is not installed");
    const std::string path = tree.At("share/doc/quorvel/copyright");
    std::string summary;
    ASSERT_EQ(testing_support::RunWithErrors({kDebianPython, QUORVEL_DEP5_SUMMARY, path}, 30000, &summary), 0)
        << summary;
    std::map<std::string, std::string> licenceOf, text;
    std::istringstream lines(summary);
    for (std::string line; std::getline(lines, line);) {
        const size_t a = line.find('\t'), b = line.find('\t', a + 1);
        ASSERT_NE(b, std::string::npos) << line;
        const std::string kind = line.substr(0, a), key = line.substr(a + 1, b - a - 1), value = line.substr(b + 1);
        (kind == "files" ? licenceOf : text)[key] = value;
    }
    const std::map<std::string, std::string> expected = {
        {"*", "Expat"}, {"share/quorvel/Em.T", "public-domain"}, {"share/quorvel/Cm.T", "Arphic-1999"}};
    EXPECT_EQ(licenceOf, expected);

    const std::string licence = ReadText(std::string(QUORVEL_SOURCE_DIR) + "/LICENSE");
    ASSERT_NE(licence.find("Permission is hereby granted"), std::string::npos);
    EXPECT_EQ(text["Expat"], OneLine(licence.substr(licence.find("Permission is hereby granted"))));
    for (const char* part : {"Debian package xfonts-base", "Public domain font. Share and enjoy."})
        EXPECT_NE(text["public-domain"].find(part), std::string::npos) << part;
    for (const char* part : {"Debian package fonts-arphic-uming", "ARPHIC PUBLIC LICENSE", "7. NO WARRANTY"})
        EXPECT_NE(text["Arphic-1999"].find(part), std::string::npos) << part;
    EXPECT_NE(ReadText(path).find("Upstream-Contact: Quorvel developers <"), std::string::npos);
}

TEST_F(InstallTest, TheDesktopEntryPassesTheValidatorAndStartsTheProgramByItsClass) {
    const std::string entry = tree.At("share/applications/quorvel.desktop");
    QUORVEL_NEED_PROGRAM("desktop-file-validate");
    std::string said;
    // Errors make it fail; warnings and hints are printed with success, and
    // none is wanted either.
    EXPECT_EQ(testing_support::RunWithErrors({"desktop-file-validate", entry}, 30000, &said), 0) << said;
    EXPECT_EQ(said, "");

    std::map<std::string, std::string> keys;
    std::istringstream lines(ReadText(entry));
    for (std::string line; std::getline(lines, line);) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    const std::map<std::string, std::string> wanted = {
        {"Type", "Application"}, {"Exec", "quorvel"},      {"Icon", "quorvel"},
        {"Terminal", "false"},   {"StartupWMClass", "QV"},
    };
    for (const auto& [key, value] : wanted) EXPECT_EQ(keys[key], value) << key;
    for (const char* key : {"Name", "Comment", "Categories"}) EXPECT_FALSE(keys[key].empty()) << key;
}

TEST_F(InstallTest, TheManualPageFormatsWithoutWarnings) {
    QUORVEL_NEED_PROGRAM("man");
    std::string page;
    ASSERT_EQ(testing_support::RunWithErrors({"env", "MANWIDTH=80", "man", "--warnings", "-E", "UTF-8", "-l",
                                              tree.At("share/man/man1/quorvel.1.gz")},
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
    Pixel At(int x, int y) const {
        const png_byte* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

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
    if (!png_image_finish_read(&image, nullptr, icon.rgba.data(), 0, nullptr)) {
        ADD_FAILURE() << path << ": " << image.message;
        icon.rgba.clear();
    }
    return icon;
}

TEST_F(InstallTest, TheIconIs32By32InAtMost16ColoursAndShowsItsDesign) {
    const std::string path = tree.At(IconPath(32));
    const std::string bytes = ReadText(path);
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
    for (size_t i = 0; i < icon.rgba.size(); i += 4) colours.insert({&icon.rgba[i], &icon.rgba[i + 4]});
    EXPECT_LE(colours.size(), 16u);
    EXPECT_GE(colours.size(), 8u) << "a drawing, not a blank";

    // Clear around the monitor, its case dark and opaque.
    for (const auto& [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}, {1, 3}}) EXPECT_EQ(icon.At(x, y).a, 0);
    const Icon::Pixel bezel = icon.At(15, 23);
    EXPECT_EQ(bezel.a, 255);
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

// Every other size is the same picture drawn on its own pixels: a 16-colour
// palette like the 32x32's, only the 32x32's colours (so no edge is blurred
// into a mix), and its parts where the design puts them.
TEST_F(InstallTest, EveryIconSizeIsTheSamePictureInTheSameColours) {
    const Icon design = ReadIcon(tree.At(IconPath(32)));
    ASSERT_EQ(design.width, 32u);
    std::set<std::vector<png_byte>> designColours;
    for (size_t i = 0; i < design.rgba.size(); i += 4) designColours.insert({&design.rgba[i], &design.rgba[i + 4]});
    const Icon::Pixel bandOverSky = design.At(4, 14), sky = design.At(4, 8), bezel = design.At(15, 24);
    const Icon::Pixel bar = design.At(24, 19), barTop = design.At(24, 8);
    const auto same = [](Icon::Pixel a, Icon::Pixel b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };

    for (const int size : kIconSizes) {
        SCOPED_TRACE(size);
        const std::string bytes = ReadText(tree.At(IconPath(size)));
        ASSERT_GT(bytes.size(), 26u);
        EXPECT_EQ(bytes[25], 3) << "colour type: a palette";
        EXPECT_LE(bytes[24], 4) << "bits a pixel";
        const Icon icon = ReadIcon(tree.At(IconPath(size)));
        ASSERT_EQ(icon.width, static_cast<png_uint_32>(size));
        ASSERT_EQ(icon.height, static_cast<png_uint_32>(size));
        std::set<std::vector<png_byte>> colours;
        for (size_t i = 0; i < icon.rgba.size(); i += 4) colours.insert({&icon.rgba[i], &icon.rgba[i + 4]});
        for (const auto& colour : colours)
            EXPECT_TRUE(designColours.count(colour))
                << "a colour not in the design: " << int(colour[0]) << "," << int(colour[1]) << "," << int(colour[2])
                << "," << int(colour[3]);
        EXPECT_GE(colours.size(), 8u) << "a drawing, not a blank";

        // The pixel under the centre of a design cell.
        const auto at = [&](int x, int y) { return icon.At((2 * x + 1) * size / 64, (2 * y + 1) * size / 64); };
        for (const auto& [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}}) EXPECT_EQ(at(x, y).a, 0);
        EXPECT_TRUE(same(at(15, 24), bezel));
        EXPECT_TRUE(same(at(4, 8), sky));
        EXPECT_TRUE(same(at(4, 14), bandOverSky));
        // Above the band: the white read-out on the left, the tallest bar
        // rising out of it on the right.
        int bandTop = 0;
        while (bandTop < size && !same(icon.At((9 * size) / 64, bandTop), bandOverSky)) ++bandTop;
        ASSERT_LT(bandTop, size);
        bool white = false, barAbove = false;
        for (int y = 0; y < bandTop; ++y)
            for (int x = 0; x < size; ++x) {
                const Icon::Pixel p = icon.At(x, y);
                white = white || (x < size / 2 && p.r + p.g + p.b == 3 * 255);
                barAbove = barAbove || (x > size / 2 && (same(p, bar) || same(p, barTop)));
            }
        EXPECT_TRUE(white);
        EXPECT_TRUE(barAbove);
    }
}

} // namespace

// The Debian package that `cpack` makes from the build folder: its name and
// version, what it carries and what it depends on, a binary built hardened
// and stripped, and nothing that lintian or AppStream's validator finds to
// say about it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/packaging/installed_tree.h"
#include "tests/support/child_process.h"
#include "tests/support/needs.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::RunWithErrors;

constexpr int kToolWaitMs = 120000; // a hang guard: lintian takes several seconds

// One package made for the whole suite (cpack and lintian are slow), under
// the strictest umask a packer may have: the package must not carry it.
class PackageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        made_ = new testing_support::TempFolder("package");
        std::string said;
        const std::string config = std::string(QUORVEL_BUILD_DIR) + "/CPackConfig.cmake";
        if (made_->path().empty()) {
            *failure_ = "no temporary folder";
        } else if (RunWithErrors({"sh", "-c", "umask 077 && exec \"$0\" \"$@\"", QUORVEL_CPACK, "--config", config,
                                  "-G", "DEB", "-B", made_->path()},
                                 240000, &said) != 0) {
            *failure_ = "cpack failed:\n" + said;
        }
    }
    static void TearDownTestSuite() {
        delete made_;
        made_ = nullptr;
    }
    void SetUp() override {
        QUORVEL_NEED_PROGRAM("dpkg-deb");
        QUORVEL_NEED_PROGRAM("dpkg-shlibdeps");
        ASSERT_EQ(*failure_, "");
    }

    static std::string Folder() { return made_->path(); }
    // The one .deb that cpack made, by the name Debian gives it.
    static std::string Deb() {
        std::string arch;
        EXPECT_EQ(RunWithErrors({"dpkg", "--print-architecture"}, 30000, &arch), 0);
        arch.erase(arch.find_last_not_of('\n') + 1);
        return Folder() + "/quorvel_" + QUORVEL_PACKAGE_VERSION + "_" + arch + ".deb";
    }
    // One field of the package's control data.
    static std::string Field(const std::string& name) {
        std::string value;
        EXPECT_EQ(RunWithErrors({"dpkg-deb", "--field", Deb(), name}, 30000, &value), 0) << value;
        while (!value.empty() && value.back() == '\n') value.pop_back();
        return value;
    }
    // The package unpacked into a folder of its own; its path.
    static std::string Unpacked() {
        const std::string root = Folder() + "/root";
        if (!std::filesystem::exists(root)) {
            std::string said;
            EXPECT_EQ(RunWithErrors({"dpkg-deb", "-x", Deb(), root}, 30000, &said), 0) << said;
        }
        return root;
    }

    static testing_support::TempFolder* made_;
    static std::string* failure_;
};

testing_support::TempFolder* PackageTest::made_ = nullptr;
std::string* PackageTest::failure_ = new std::string;

TEST_F(PackageTest, CarriesTheInstallationUnderUsrAndDependsOnItsLibraries) {
    std::set<std::string> debs;
    for (const auto& entry : std::filesystem::directory_iterator(Folder()))
        if (entry.path().extension() == ".deb") debs.insert(entry.path().string());
    ASSERT_EQ(debs, std::set<std::string>{Deb()});

    // Its files (folders aside): the installation, under /usr, and lintian's
    // notes on what does not apply to it. Every folder and file readable by
    // all, whatever the packer's umask.
    std::string listing;
    ASSERT_EQ(RunWithErrors({"dpkg-deb", "--contents", Deb()}, 30000, &listing), 0) << listing;
    std::set<std::string> files;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        const std::string path = line.substr(line.rfind(' ') + 1), mode = line.substr(0, 10);
        if (path.empty()) continue;
        if (path.back() == '/') {
            EXPECT_EQ(mode, "drwxr-xr-x") << line;
            continue;
        }
        files.insert(path);
        EXPECT_EQ(mode, path == "./usr/bin/quorvel" ? "-rwxr-xr-x" : "-rw-r--r--") << line;
    }
    std::set<std::string> expected = {
        "./usr/bin/quorvel",
        "./usr/share/quorvel/Em.T",
        "./usr/share/quorvel/Cm.T",
        "./usr/share/applications/quorvel.desktop",
        "./usr/share/metainfo/org.example.quorvel.metainfo.xml",
        "./usr/share/doc/quorvel/copyright",
        "./usr/share/doc/quorvel/changelog.gz",
        "./usr/share/doc/quorvel/changelog.Debian.gz",
        "./usr/share/man/man1/quorvel.1.gz",
        "./usr/share/lintian/overrides/quorvel",
    };
    for (const char* size : {"16", "24", "32", "48", "64", "128"})
        expected.insert(std::string("./usr/share/icons/hicolor/") + size + "x" + size + "/apps/quorvel.png");
    EXPECT_EQ(files, expected);

    EXPECT_EQ(Field("Package"), "quorvel");
    EXPECT_EQ(Field("Section"), "graphics");
    EXPECT_NE(Field("Maintainer").find('@'), std::string::npos);
    EXPECT_NE(Field("Description").find("full-screen"), std::string::npos);
    // Computed from the program's own links, with versions.
    const std::string depends = Field("Depends");
    for (const char* library : {"libc6 (>=", "libsdl2-2.0-0 (>=", "libx11-6", "libstdc++6 (>="})
        EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
}

// The version is the program's with a Debian revision, and the newest entry
// of each changelog (both in Debian's format) says the same; so does the
// AppStream metadata's newest release.
TEST_F(PackageTest, ItsVersionIsTheProgramsWithARevisionAsItsChangelogsSay) {
    const std::string version = Field("Version");
    EXPECT_EQ(version, QUORVEL_PACKAGE_VERSION);
    EXPECT_EQ(version.substr(0, version.rfind('-')), QUORVEL_VERSION);
    EXPECT_GT(version.size(), std::string(QUORVEL_VERSION).size() + 1) << "no Debian revision";

    const std::string doc = Unpacked() + "/usr/share/doc/quorvel/";
    for (const auto& [file, wanted] :
         {std::pair<std::string, std::string>{"changelog.Debian.gz", version}, {"changelog.gz", QUORVEL_VERSION}}) {
        std::string said;
        EXPECT_EQ(RunWithErrors({"dpkg-parsechangelog", "-l", doc + file, "-S", "Version"}, 30000, &said), 0) << said;
        EXPECT_EQ(said, wanted + "\n") << file;
    }
    std::string metainfo;
    ASSERT_EQ(
        RunWithErrors({"cat", Unpacked() + "/usr/share/metainfo/org.example.quorvel.metainfo.xml"}, 30000, &metainfo),
        0);
    EXPECT_NE(metainfo.find(std::string("<release version=\"") + QUORVEL_VERSION + "\""), std::string::npos)
        << metainfo;
}

// The binary as Debian builds and strips programs: position-independent,
// its relocations read-only and bound at start, stack-protected, fortified,
// with neither symbols nor the compilers' notes.
TEST_F(PackageTest, TheProgramIsHardenedAndStripped) {
    QUORVEL_NEED_PROGRAM("readelf");
    const std::string program = Unpacked() + "/usr/bin/quorvel";
    std::string sections, dynamic, segments, symbols;
    ASSERT_EQ(RunWithErrors({"readelf", "-W", "--sections", program}, 30000, &sections), 0) << sections;
    ASSERT_EQ(RunWithErrors({"readelf", "-W", "--dynamic", program}, 30000, &dynamic), 0) << dynamic;
    ASSERT_EQ(RunWithErrors({"readelf", "-W", "--segments", program}, 30000, &segments), 0) << segments;
    ASSERT_EQ(RunWithErrors({"readelf", "-W", "--dyn-syms", program}, 30000, &symbols), 0) << symbols;
    for (const char* gone : {" .comment ", " .symtab ", " .debug_info "})
        EXPECT_EQ(sections.find(gone), std::string::npos) << gone;
    EXPECT_NE(dynamic.find("BIND_NOW"), std::string::npos) << dynamic;
    EXPECT_NE(dynamic.find("PIE"), std::string::npos) << dynamic;
    EXPECT_NE(segments.find("GNU_RELRO"), std::string::npos);
    EXPECT_NE(symbols.find("__stack_chk_fail"), std::string::npos);
    EXPECT_NE(symbols.find("_chk@"), std::string::npos) << "no fortified call";
}

// lintian with every tag shown (info, experimental, pedantic) finds nothing.
// Run as root it would warn about that first: --allow-root says it is meant.
TEST_F(PackageTest, LintianHasNothingToSay) {
    QUORVEL_NEED_PROGRAM("lintian");
    std::string said;
    EXPECT_EQ(RunWithErrors({"lintian", "--allow-root", "-I", "-E", "--pedantic", Deb()}, kToolWaitMs, &said), 0)
        << said;
    EXPECT_EQ(said, "");
}

// The AppStream metadata validates alone (pedantic, offline) and with the
// rest of the package, which holds the desktop entry it launches.
TEST_F(PackageTest, TheAppStreamMetadataIsValid) {
    QUORVEL_NEED_PROGRAM("appstreamcli");
    const std::string root = Unpacked();
    for (const std::vector<std::string>& check :
         {std::vector<std::string>{"appstreamcli", "validate", "--no-net", "--pedantic",
                                   root + "/usr/share/metainfo/org.example.quorvel.metainfo.xml"},
          std::vector<std::string>{"appstreamcli", "validate-tree", "--no-net", "--pedantic", root}}) {
        std::string said;
        EXPECT_EQ(RunWithErrors(check, kToolWaitMs, &said), 0) << check[1] << ":\n" << said;
        EXPECT_EQ(said.find("I:"), std::string::npos) << said;
        EXPECT_EQ(said.find("P:"), std::string::npos) << said;
    }
}

} // namespace

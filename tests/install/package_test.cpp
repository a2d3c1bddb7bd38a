// The Debian package that `cpack` makes from the build folder: its name,
// what it carries and what it depends on.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/install/installed_tree.h"
#include "tests/support/child_process.h"
#include "tests/support/needs.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::RunWithErrors;

class PackageTest : public ::testing::Test {
protected:
    // folder_ is read from made_, which is declared before it, so the folder exists by then. An
    // empty path stops every test here.
    void SetUp() override {
        QUORVEL_NEED_PROGRAM("dpkg-deb");
        QUORVEL_NEED_PROGRAM("dpkg-shlibdeps");
        ASSERT_NE(folder_, "");
    }
    // One field of the package's control data.
    std::string Field(const std::string& deb, const std::string& name) {
        std::string value;
        EXPECT_EQ(RunWithErrors({"dpkg-deb", "--field", deb, name}, 30000, &value), 0) << value;
        while (!value.empty() && value.back() == '\n') value.pop_back();
        return value;
    }
    testing_support::TempFolder made_{"package"};
    const std::string folder_ = made_.path();
};

TEST_F(PackageTest, CarriesTheInstallationUnderUsrAndDependsOnItsLibraries) {
    std::string said;
    // cpack builds the Debian package from the build folder's configuration into the test's own
    // folder, waiting up to four minutes.
    ASSERT_EQ(RunWithErrors({QUORVEL_CPACK, "--config", std::string(QUORVEL_BUILD_DIR) + "/CPackConfig.cmake", "-G",
                             "DEB", "-B", folder_},
                            240000, &said),
              0)
        << said;
    std::string arch;
    ASSERT_EQ(RunWithErrors({"dpkg", "--print-architecture"}, 30000, &arch), 0);
    // Drops trailing newlines: "amd64\n" becomes "amd64". Output made only of newlines gives npos,
    // and npos + 1 wraps to 0, which erases everything.
    arch.erase(arch.find_last_not_of('\n') + 1);

    std::set<std::string> debs;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
        if (entry.path().extension() == ".deb") debs.insert(entry.path().filename().string());
    const std::string name = std::string("quorvel_") + QUORVEL_VERSION + "_" + arch + ".deb";
    // The folder must hold exactly one .deb, named quorvel_<version>_<architecture>.deb.
    ASSERT_EQ(debs, std::set<std::string>{name});
    const std::string deb = folder_ + "/" + name;

    // Its files (folders aside): the installation, under /usr.
    std::string listing;
    ASSERT_EQ(RunWithErrors({"dpkg-deb", "--contents", deb}, 30000, &listing), 0) << listing;
    std::set<std::string> files;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        // Each listing line ends with the entry's path after its last space. Folders end in '/'
        // and are left out. The line starts with the ten-character mode string.
        const std::string path = line.substr(line.rfind(' ') + 1);
        if (!path.empty() && path.back() != '/') files.insert(path);
        if (path == "./usr/bin/quorvel") {
            EXPECT_EQ(line.substr(0, 10), "-rwxr-xr-x") << line;
        }
    }
    const std::set<std::string> expected = {
        "./usr/bin/quorvel",
        "./usr/share/quorvel/Em.T",
        "./usr/share/quorvel/Cm.T",
        "./usr/share/applications/quorvel.desktop",
        "./usr/share/icons/hicolor/32x32/apps/quorvel.png",
        "./usr/share/doc/quorvel/copyright",
        "./usr/share/man/man1/quorvel.1.gz",
    };
    EXPECT_EQ(files, expected);

    EXPECT_EQ(Field(deb, "Package"), "quorvel");
    EXPECT_EQ(Field(deb, "Version"), QUORVEL_VERSION);
    EXPECT_EQ(Field(deb, "Architecture"), arch);
    EXPECT_EQ(Field(deb, "Section"), "graphics");
    EXPECT_NE(Field(deb, "Maintainer").find('@'), std::string::npos);
    EXPECT_NE(Field(deb, "Description").find("full-screen"), std::string::npos);
    // Computed from the program's own links, with versions.
    const std::string depends = Field(deb, "Depends");
    // Three of the libraries must carry a minimum version; libx11-6 is checked by name only.
    for (const char* library : {"libc6 (>=", "libsdl2-2.0-0 (>=", "libx11-6", "libstdc++6 (>="})
        EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
}

} // namespace

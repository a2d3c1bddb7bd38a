// The installed program, started the way a menu or a terminal in another
// folder starts it: from a folder that holds nothing of it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "tests/e2e/program_fixture.h"
#include "tests/packaging/installed_tree.h"
#include "tests/support/read_out.h"
#include "tests/support/x_windows.h"

namespace {

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// How many top-level windows besides the program's are on the screen: a
// message box is one. (A window that goes between the listing and the look
// at it counts as not shown: the server's errors are ignored.)
int OtherWindowsShown(const e2e::XServer& x) {
    const Window program = x.FindWindowByClass("QV");
    int others = 0;
    for (const Window w : testing_support::TopLevelWindows(x.Connection()))
        if (w != program && x.Placement(w).width > 0) ++others;
    return others;
}

class InstalledProgramTest : public e2e::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        tree_ = std::make_unique<testing_support::InstalledTree>();
        ASSERT_TRUE(tree_->Installed()) << tree_->Log();
        ASSERT_NE(elsewhere_, "");
    }
    // The program in `binDir`, started in the empty folder.
    std::unique_ptr<e2e::Program> StartFromElsewhere(const e2e::XServer& x, const std::string& binDir) {
        return std::make_unique<e2e::Program>(
            binDir, x.Name(), std::vector<std::string>{"XDG_RUNTIME_DIR=" + runtimeDir_, "SDL_RENDER_VSYNC=0"},
            elsewhere_);
    }

    std::unique_ptr<testing_support::InstalledTree> tree_;
    testing_support::TempFolder elsewhereFolder_{"elsewhere"};
    const std::string elsewhere_ = elsewhereFolder_.path();
};

TEST_F(InstalledProgramTest, FromAnEmptyFolderItFindsItsFontsAndShowsTheReadOut) {
    e2e::XServer x;
    QUORVEL_START_X(x, {640, 480, 16});
    auto program = StartFromElsewhere(x, tree_->At("bin"));
    ASSERT_TRUE(WaitForWindow(x, *program)) << program->ErrorOutput();

    const std::vector<uint8_t> em = ReadFile(tree_->At("share/quorvel/Em.T"));
    EXPECT_TRUE(testing_support::WaitUntil([&] { return !e2e::ReadNumber(x.Screenshot(), em, 0xFFFF).empty(); }))
        << "no read-out on the screen: the fonts were not found";
    EXPECT_EQ(OtherWindowsShown(x), 0) << "a message box is shown";
    EXPECT_TRUE(program->Running());
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere_));
}

TEST_F(InstalledProgramTest, WithoutItsShareFolderItSaysTheFontIsMissing) {
    // The program alone, away from its installation: no folder it searches
    // holds a font, so the message box comes up.
    const std::string bin = elsewhere_ + "/bin";
    std::filesystem::create_directory(bin);
    std::filesystem::copy_file(tree_->At("bin/quorvel"), bin + "/quorvel");
    std::filesystem::permissions(bin + "/quorvel", std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    e2e::XServer x;
    QUORVEL_START_X(x, {640, 480, 16});
    auto program = StartFromElsewhere(x, bin);
    bool box = false;
    testing_support::WaitUntil([&] { return (box = OtherWindowsShown(x) > 0) || !program->Running(); });
    EXPECT_TRUE(box) << program->ErrorOutput();
}

} // namespace

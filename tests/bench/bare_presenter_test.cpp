// The bare presenter is the anchor the program's rate is set against, so it
// must put what the program shows (the frame's rectangle, centred, in the
// screen's own format) and must refuse to measure a window that something
// covers: a put into a covered window copies less and flatters the ceiling.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <X11/Xlib.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/needs.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"
#include "tests/support/x_windows.h"

namespace {

using testing_support::ScreenShape;

// The value of `key` in the presenter's one-line JSON object, quotes
// stripped; empty when it is missing.
std::string Field(const std::string& json, const std::string& key) {
    const std::string name = "\"" + key + "\": ";
    const size_t at = json.find(name);
    if (at == std::string::npos) return "";
    const size_t from = at + name.size();
    if (json[from] == '"') return json.substr(from + 1, json.find('"', from + 1) - from - 1);
    return json.substr(from, json.find_first_of(",}", from) - from);
}

struct ScreenCase {
    ScreenShape shape;
    const char* rect; // WxH+X+Y of the frame's rectangle on that screen
    int bitsPerPixel;
};

void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.rect << " at " << c.bitsPerPixel << " bits"; }

class BarePresenterScreens : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(BarePresenterScreens, PutsTheFrameRectangleInTheScreensFormat) {
    const ScreenCase& c = GetParam();
    testing_support::XvfbServer server;
    QUORVEL_START_X(server, c.shape);
    std::string json;
    ASSERT_EQ(testing_support::RunCommand({BARE_PRESENTER, "--seconds", "0.2"}, {"DISPLAY=" + server.display()},
                                          testing_support::kHangGuardMs, &json),
              0);
    const std::string screen =
        std::to_string(c.shape.width) + "x" + std::to_string(c.shape.height) + "x" + std::to_string(c.shape.depth);
    EXPECT_EQ(Field(json, "screen"), screen) << json;
    EXPECT_EQ(Field(json, "rect"), c.rect) << json;
    EXPECT_EQ(Field(json, "bits_per_pixel"), std::to_string(c.bitsPerPixel)) << json;
    EXPECT_GE(std::stod("0" + Field(json, "seconds")), 0.2) << json;
    EXPECT_GT(std::stoll("0" + Field(json, "puts")), 0) << json;
    EXPECT_GT(std::stod("0" + Field(json, "puts_per_second")), 0.0) << json;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, BarePresenterScreens,
    ::testing::Values(ScreenCase{{640, 480, 16}, "640x480+0+0", 16},       // the direct path's screen
                      ScreenCase{{1920, 1080, 24}, "1440x1080+240+0", 32}, // wide: bars left and right
                      ScreenCase{{1024, 1280, 24}, "1024x768+0+256", 32},  // tall: bars above and below
                      ScreenCase{{1280, 1024, 16}, "1280x960+0+32", 16},
                      // Under a window manager the window still covers the screen.
                      ScreenCase{{1024, 768, 24, true}, "1024x768+0+0", 32}),
    [](const ::testing::TestParamInfo<ScreenCase>& param) {
        const ScreenShape& s = param.param.shape;
        return std::to_string(s.width) + "x" + std::to_string(s.height) + "x" + std::to_string(s.depth) +
               (s.windowManager ? "_openbox" : "");
    });

TEST(BarePresenter, RefusesToMeasureACoveredWindow) {
    testing_support::XvfbServer server;
    QUORVEL_START_X(server, {640, 480, 16});
    testing_support::TempFolder folder("bare");
    testing_support::ChildProcess presenter;
    testing_support::ChildOptions options;
    options.env = {"DISPLAY=" + server.display()};
    options.errorFile = folder.Join("stderr");
    ASSERT_TRUE(presenter.Start({BARE_PRESENTER, "--seconds", "60"}, options));

    Display* display = XOpenDisplay(server.display().c_str());
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(testing_support::WaitUntil(
        [&] { return testing_support::FindWindowByClass(display, "quorvel_bare_presenter") != 0; }));
    // A small window of another client over a corner of it.
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const Window cover = XCreateWindow(display, DefaultRootWindow(display), 10, 10, 50, 50, 0, CopyFromParent,
                                       InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
    XMapRaised(display, cover);
    XSync(display, False);

    const int status = presenter.Wait(testing_support::kHangGuardMs);
    XCloseDisplay(display);
    ASSERT_TRUE(WIFEXITED(status)) << "the presenter went on measuring a covered window";
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream said(folder.Join("stderr"));
    std::stringstream text;
    text << said.rdbuf();
    EXPECT_NE(text.str().find("cover"), std::string::npos) << text.str();
    EXPECT_EQ(presenter.ReadAll(1000), "") << "no figure for a covered window";
}

} // namespace

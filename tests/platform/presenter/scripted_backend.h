// Made-up back ends for the presenter's tests, and a made-up window: no
// window system at all. Each back end follows a script the test keeps (can it
// be made, is a refusal a fault, does it hold the flipping pair or take
// scaled frames on a canvas, what each canvas request and each frame
// answers) and writes what happens to it into one log shared by all, in
// order: a test pins when a back end was made, which pixel each frame it
// showed began with, and when it went. A back end that goes scribbles over
// its memory first, so a frame read from it afterwards shows 0xDEAD even
// where no sanitizer watches.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/presenter/presenter.h"

namespace scripted {

using Shown = platform::Backend::Shown;

struct Script {
    // Its making.
    bool makes = true;
    bool fault = false; // a refusal that is a real fault, not a window that is not its own
    // Its kind: the frame as it is (in its own pair, or copied), or scaled
    // frames on an RGB565 canvas of the window's size.
    bool holdsPair = false;
    bool scaled = false;
    bool wholeWindow = true;    // the canvas memory is the whole window, else the frame's rectangle
    bool canvasWritable = true; // else the canvas is in a format the scaler cannot write
    bool places = true;         // PlaceFrame succeeds
    // Answers in turn, then Yes.
    std::deque<Shown> canvasAnswers; // CanvasMemory
    std::deque<Shown> shows;         // Show
    // What the presenter did with it.
    int made = 0;
    bool lastNamed = false;
    // The canvas of the last one made: where the frame was placed, and its
    // two buffers in turn (kUnwritten until written).
    scaler::FrameRect placed;
    std::vector<uint16_t> canvas[2];
    int nextCanvas = 0;
};

constexpr uint16_t kUnwritten = 0x7777;

constexpr int kBackends = 4;
extern const char* const kNames[kBackends]; // "one" to "four"
extern Script g_scripts[kBackends];

// In order, e.g.: "one made", "one shows 1234" (the first pixel of the
// frame it was given), "one shows 1234: broken", "two shows abcd: not now",
// "one: no canvas: not now", "one gone".
std::vector<std::string>& Log();
std::string LogText(); // one line each

// The table: "one" and "two" serve X11 only, "three" every window system,
// "four" only by name.
platform::BackendTable Table();

// The presenter over the made-up window and back ends.
class PresenterTest : public ::testing::Test {
protected:
    void SetUp() override;
    platform::Presenter& Make(const std::string& asked = "");
    platform::Presenter::ReadTarget Window();
    // A 4x3 frame drawn outside any back end (pixels 0x1234).
    bool Frame();
    std::string Said() const;

    platform::ShowTarget window_; // X11, 800x600
    std::vector<uint16_t> frame_ = std::vector<uint16_t>(12, 0x1234);
    std::vector<std::string> said_;
    std::vector<std::string> refused_; // the lines that would have ended the start
    std::unique_ptr<platform::Presenter> presenter_;
};

} // namespace scripted

// The display on a real X server: the flipping pair in the screen's layout,
// what reaches the screen, and surfaces lost while the window is minimised.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/ddraw_api.h"
#include "platform/display_objects/display_objects.h"
#include "tests/platform/scaler/reference_scaler.h"
#include "tests/platform/x_server_fixture.h"
#include "tests/support/display_takeover.h"
#include "tests/support/frame_pattern.h"
#include "tests/support/loaded_libraries.h"
#include "tests/support/pixel_channels.h"
#include "tests/support/screenshot.h"
#include "tests/support/shared_memory.h"

namespace {

using testing_support::ScreenShape;

constexpr int kWaitMs = testing_support::kHangGuardMs; // a hang guard, not a measure
constexpr int kW = 640;
constexpr int kH = 480;

using Display = testing_support::TakenDisplay;

void TakeDisplay(HWND hwnd, Display* d) { ASSERT_EQ(testing_support::TakeDisplay(hwnd, kW, kH, d), ""); }

HRESULT LockWhole(IDirectDrawSurface4* surface, DDSURFACEDESC2* desc) {
    *desc = DDSURFACEDESC2{};
    desc->dwSize = sizeof *desc;
    return surface->Lock(nullptr, desc, 0, nullptr);
}

// The pattern in the layout's bits: RGB555 leaves the top bit clear.
WORD PatternWord(int x, int y, int frame, bool rgb565) {
    return static_cast<WORD>(testing_support::PatternWord(x, y, frame) & (rgb565 ? 0xFFFFu : 0x7FFFu));
}

// Pumps SDL's events until the window has this size (SDL's record of it,
// kept from the server's notices).
bool WaitForWindowSize(SDL_Window* window, int width, int height) {
    return testing_support::PumpUntil(
        [&] {
            int w = 0, h = 0;
            SDL_GetWindowSize(window, &w, &h);
            return w == width && h == height;
        },
        kWaitMs);
}

void DrawPattern(IDirectDrawSurface4* back, int frame, bool rgb565) {
    DDSURFACEDESC2 desc;
    ASSERT_EQ(LockWhole(back, &desc), DD_OK);
    auto* rows = static_cast<BYTE*>(desc.lpSurface);
    for (int y = 0; y < kH; ++y) {
        auto* row = reinterpret_cast<WORD*>(rows + y * desc.lPitch);
        for (int x = 0; x < kW; ++x) row[x] = PatternWord(x, y, frame, rgb565);
    }
    back->Unlock(nullptr);
}

// The screen shows frame `frame` of the pattern: the frame's own words
// (exact) or each channel widened to the screen's 8 bits.
void ExpectScreenShows(const std::string& display, int frame, bool rgb565, bool exact) {
    testing_support::Screenshot shot;
    ASSERT_TRUE(shot.Take(display)) << shot.failure();
    ASSERT_EQ(shot.width, uint32_t(kW));
    ASSERT_EQ(shot.height, uint32_t(kH));
    int mismatches = 0;
    for (int y = 0; y < kH; y += 7) {
        for (int x = 0; x < kW; x += 3) {
            const WORD want = PatternWord(x, y, frame, rgb565);
            const uint32_t got = shot.Raw(x, y);
            bool same;
            if (exact) {
                same = got == want;
            } else {
                same = testing_support::PixelToRgb(got, shot.redMask, shot.greenMask, shot.blueMask) ==
                       testing_support::WordToRgb(want, rgb565);
            }
            if (!same && ++mismatches <= 3)
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): screen " << std::hex << got << ", frame " << want;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

struct DisplayCase {
    const char* name;
    ScreenShape screen;
    bool rgb565;
    const char* backend; // the presenter's back end that shows the frames
    // Exact: the screen holds the frame's words; Widened: each channel
    // widened to the screen's 8 bits; None: only the back end is checked.
    enum class Compare { Exact, Widened, None } compare;
    const char* presenter = nullptr; // QUORVEL_PRESENTER for the case, if any
};

void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.name; }

class DisplayTest : public testing_support::ScreenTest, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(DisplayTest, FlippingPairShowsTheBackBufferInTheScreensLayout) {
    const DisplayCase& c = GetParam();
    if (c.compare != DisplayCase::Compare::None) QUORVEL_NEED_PROGRAM("xwd");
    QUORVEL_NEED(StartScreen(c.screen));
    if (c.presenter) setenv("QUORVEL_PRESENTER", c.presenter, 1);
    struct Unset {
        ~Unset() { unsetenv("QUORVEL_PRESENTER"); }
    } unset;
    HWND hwnd = testing_support::MakeWindow(kW, kH, true);
    ASSERT_NE(hwnd, nullptr);
    Display d;
    ASSERT_NO_FATAL_FAILURE(TakeDisplay(hwnd, &d));
    SDL_Window* window = testing_support::SdlWindowOf(hwnd);
    // The window covers the whole screen once the full-screen request is done.
    ASSERT_TRUE(WaitForWindowSize(window, c.screen.width, c.screen.height));

    // Whole-surface lock: memory, pitch and 16-bit layout of the screen.
    DDSURFACEDESC2 desc;
    ASSERT_EQ(LockWhole(d.back, &desc), DD_OK);
    EXPECT_NE(desc.lpSurface, nullptr);
    EXPECT_EQ(desc.dwWidth, DWORD(kW));
    EXPECT_EQ(desc.dwHeight, DWORD(kH));
    EXPECT_GE(desc.lPitch, 2 * kW);
    EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 16u);
    EXPECT_EQ(desc.ddpfPixelFormat.dwRBitMask, c.rgb565 ? 0xF800u : 0x7C00u);
    EXPECT_EQ(desc.ddpfPixelFormat.dwGBitMask, c.rgb565 ? 0x07E0u : 0x03E0u);
    EXPECT_EQ(d.back->Unlock(nullptr), DD_OK);

    // White through the surface's device context is the layout's white.
    HDC dc = nullptr;
    ASSERT_EQ(d.back->GetDC(&dc), DD_OK);
    SetPixel(dc, 0, 0, RGB(255, 255, 255));
    ASSERT_EQ(d.back->ReleaseDC(dc), DD_OK);
    ASSERT_EQ(LockWhole(d.back, &desc), DD_OK);
    EXPECT_EQ(*static_cast<WORD*>(desc.lpSurface), c.rgb565 ? 0xFFFF : 0x7FFF);
    d.back->Unlock(nullptr);

    // Two different frames; the second must be what the screen shows, which
    // also proves that the flip exchanged the buffers.
    DrawPattern(d.back, 1, c.rgb565);
    ASSERT_EQ(d.primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    DrawPattern(d.back, 2, c.rgb565);
    ASSERT_EQ(d.primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    auto* display = static_cast<platform::DisplayObject*>(d.dd);
    EXPECT_STREQ(display->PresenterName(), c.backend);

    // The primary reads what was drawn into the back buffer before the flip.
    ASSERT_EQ(LockWhole(d.primary, &desc), DD_OK);
    const void* primaryMemory = desc.lpSurface;
    int unlike = 0;
    for (int y = 0; y < kH; ++y) {
        const auto* row = reinterpret_cast<const WORD*>(static_cast<const BYTE*>(desc.lpSurface) + y * desc.lPitch);
        for (int x = 0; x < kW; ++x) unlike += row[x] != PatternWord(x, y, 2, c.rgb565);
    }
    EXPECT_EQ(unlike, 0) << "pixels of the primary that differ from the frame flipped";
    d.primary->Unlock(nullptr);

    // Where the window is the frame's size and layout, the back buffer is
    // the window's own memory: nothing is copied on the way to the screen.
    // Our images are a true pair (the back is not what the screen shows);
    // SDL's one surface serves both halves.
    const bool direct = std::string(c.backend) == "direct";
    if (direct || (std::string(c.backend) == "sdl-surface" && c.compare == DisplayCase::Compare::Exact)) {
        ASSERT_EQ(LockWhole(d.back, &desc), DD_OK);
        EXPECT_TRUE(display->IsWindowMemory(desc.lpSurface));
        EXPECT_EQ(desc.lpSurface != primaryMemory, direct);
        d.back->Unlock(nullptr);
    }

    if (c.compare != DisplayCase::Compare::None)
        ExpectScreenShows(server().display(), 2, c.rgb565, c.compare == DisplayCase::Compare::Exact);

    // Releasing the primary takes its back buffer along; releasing the
    // display object gives back what it made in SDL.
    EXPECT_EQ(d.primary->Release(), 0u);
    EXPECT_EQ(d.dd->Release(), 0u);
    EXPECT_EQ(SDL_GetRenderer(window), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, DisplayTest,
    ::testing::Values(
        DisplayCase{"Rgb565Screen", {640, 480, 16, false}, true, "direct", DisplayCase::Compare::Exact},
        DisplayCase{"Rgb555Screen", {640, 480, 15, false}, false, "direct", DisplayCase::Compare::Exact},
        DisplayCase{"TrueColourScreen", {640, 480, 24, false}, true, "scaled", DisplayCase::Compare::Widened},
        // The same screens through SDL's window surface, the fallback where
        // our shared-memory images cannot be made.
        DisplayCase{"Rgb565ScreenOnSdlSurface",
                    {640, 480, 16, false},
                    true,
                    "sdl-surface",
                    DisplayCase::Compare::Exact,
                    "sdl-surface"},
        DisplayCase{"Rgb555ScreenOnSdlSurface",
                    {640, 480, 15, false},
                    false,
                    "sdl-surface",
                    DisplayCase::Compare::Exact,
                    "sdl-surface"},
        DisplayCase{"TrueColourScreenOnSdlSurface",
                    {640, 480, 24, false},
                    true,
                    "sdl-surface",
                    DisplayCase::Compare::Widened,
                    "sdl-surface"},
        DisplayCase{"LargerScreenUnderWindowManager", {800, 600, 16, true}, true, "scaled", DisplayCase::Compare::None},
        // SDL's renderer, asked for by hand (on Xvfb it is never chosen): it
        // scales and converts in its own way, so only the path is checked.
        DisplayCase{
            "RendererAskedForByHand", {640, 480, 24, false}, true, "renderer", DisplayCase::Compare::None, "renderer"}),
    [](const ::testing::TestParamInfo<DisplayCase>& param) { return std::string(param.param.name); });

// A window that changes size, or a frame of another shape in the same
// window, gets images of the frame's new rectangle, bars where the picture
// was before, and the frame scaled to it, through both halves of the pair.
class ResizedWindowTest : public testing_support::ScreenTest {};

TEST_F(ResizedWindowTest, EachSizeIsShownWholeThroughBothImages) {
    QUORVEL_NEED_PROGRAM("xwd");
    QUORVEL_NEED(StartScreen({1024, 768, 24, false}));
    HWND hwnd = testing_support::MakeWindow(kW, kH, true);
    ASSERT_NE(hwnd, nullptr);
    SDL_Window* window = testing_support::SdlWindowOf(hwnd);
    platform::WindowPresenter presenter(window);
    std::mt19937 random(7);
    std::vector<uint16_t> frame(size_t(kW) * kH);
    const struct {
        int width, height;
        int frameHeight;
    } sizes[] = {{kW, kH, kH},
                 {1000, 700, kH},
                 // A wide frame in the same window: the tall picture before
                 // it covered what are now the bars above and below.
                 {1000, 700, kH / 3},
                 {333, 517, kH},
                 {1000, 700, kH}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " frame height " +
                     std::to_string(size.frameHeight));
        SDL_SetWindowSize(window, size.width, size.height);
        ASSERT_TRUE(WaitForWindowSize(window, size.width, size.height));
        frame.resize(size_t(kW) * size.frameHeight);
        // Two frames: the first goes out through one image, the second,
        // read back, through the other.
        for (int i = 0; i < 2; ++i) {
            for (uint16_t& p : frame) p = static_cast<uint16_t>(random());
            ASSERT_TRUE(presenter.Present(frame.data(), 2 * kW, kW, size.frameHeight, true));
        }
        EXPECT_STREQ(presenter.BackendName(), "scaled");
        const std::vector<uint32_t> want =
            reference::Scale(frame, kW, size.frameHeight, true, size.width, size.height, {4, false, 16, 8, 0, 0});
        testing_support::Screenshot shot;
        ASSERT_TRUE(shot.Take(server().display())) << shot.failure();
        ASSERT_EQ(shot.redMask, 0xFF0000u);
        int unlike = 0;
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                unlike += (shot.Raw(x, y) & 0xFFFFFF) != (want[size_t(y) * size.width + x] & 0xFFFFFF);
        EXPECT_EQ(unlike, 0) << "screen pixels unlike the frame scaled to the window";
    }
}

// Many flips in a row, each drawing while the server may still be copying
// the frame before: the pair must hand out only an image the server is done
// with. Every flip is not read back (too slow); the last frame must be on
// the screen exactly and the images still in use, which they would not be
// after an X error.
struct BurstCase {
    const char* name;
    ScreenShape screen;
    const char* backend;
    bool exact;
};

void PrintTo(const BurstCase& c, std::ostream* os) { *os << c.name; }

class FlipBurstTest : public testing_support::ScreenTest, public ::testing::WithParamInterface<BurstCase> {};

TEST_P(FlipBurstTest, ManyFlipsInARowEndOnTheLastFrame) {
    const BurstCase& c = GetParam();
    QUORVEL_NEED_PROGRAM("xwd");
    QUORVEL_NEED(StartScreen(c.screen));
    HWND hwnd = testing_support::MakeWindow(kW, kH, true);
    ASSERT_NE(hwnd, nullptr);
    Display d;
    ASSERT_NO_FATAL_FAILURE(TakeDisplay(hwnd, &d));
    SDL_Window* window = testing_support::SdlWindowOf(hwnd);
    ASSERT_TRUE(WaitForWindowSize(window, c.screen.width, c.screen.height));
    constexpr int kFlips = 50;
    for (int frame = 1; frame <= kFlips; ++frame) {
        ASSERT_NO_FATAL_FAILURE(DrawPattern(d.back, frame, true));
        ASSERT_EQ(d.primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    }
    auto* display = static_cast<platform::DisplayObject*>(d.dd);
    EXPECT_STREQ(display->PresenterName(), c.backend);
    ExpectScreenShows(server().display(), kFlips, true, c.exact);
    EXPECT_STREQ(display->PresenterName(), c.backend);
    EXPECT_EQ(d.primary->Release(), 0u);
    EXPECT_EQ(d.dd->Release(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Screens, FlipBurstTest,
                         ::testing::Values(BurstCase{"Direct", {640, 480, 16, false}, "direct", true},
                                           BurstCase{"Scaled", {640, 480, 24, false}, "scaled", false}),
                         [](const ::testing::TestParamInfo<BurstCase>& param) {
                             return std::string(param.param.name);
                         });

int OurSegments() { return testing_support::SegmentsMadeBy(getpid()); }

// SDL makes the X window anew when a GL renderer comes to a window made
// without GL: the presenter must pick its back end for the new window,
// which keeps our shared-memory images.
class RemadeWindowTest : public testing_support::ScreenTest {};

TEST_F(RemadeWindowTest, AWindowMadeAnewKeepsTheSharedMemoryImages) {
    QUORVEL_NEED_PROGRAM("xwd");
    QUORVEL_NEED(StartScreen({640, 480, 16, false}));
    HWND hwnd = testing_support::MakeWindow(kW, kH, true);
    ASSERT_NE(hwnd, nullptr);
    Display d;
    ASSERT_NO_FATAL_FAILURE(TakeDisplay(hwnd, &d));
    SDL_Window* window = testing_support::SdlWindowOf(hwnd);
    ASSERT_TRUE(WaitForWindowSize(window, kW, kH));
    DrawPattern(d.back, 1, true);
    ASSERT_EQ(d.primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    auto* display = static_cast<platform::DisplayObject*>(d.dd);
    ASSERT_STREQ(display->PresenterName(), "direct");
    EXPECT_EQ(OurSegments(), 2);

    const unsigned long before = testing_support::XWindowOf(hwnd);
    // Over SDL_RENDER_DRIVER in the environment too: only GL makes the
    // window anew.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "opengl", SDL_HINT_OVERRIDE);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    testing_support::KeepLoadedLibraries(); // the GL driver, past the renderer
    SDL_DestroyRenderer(renderer);
    ASSERT_NE(testing_support::XWindowOf(hwnd), before) << "SDL kept its X window";
    ASSERT_TRUE(WaitForWindowSize(window, kW, kH));

    for (int frame = 2; frame <= 3; ++frame) {
        DrawPattern(d.back, frame, true);
        ASSERT_EQ(d.primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    }
    EXPECT_STREQ(display->PresenterName(), "direct");
    EXPECT_EQ(OurSegments(), 2) << "the images of the old window must go, those of the new one be there";
    ExpectScreenShows(server().display(), 3, true, true);
    EXPECT_EQ(d.primary->Release(), 0u);
    EXPECT_EQ(d.dd->Release(), 0u);
    EXPECT_EQ(OurSegments(), 0);
}

class LostSurfaceTest : public testing_support::ScreenTest {};

TEST_F(LostSurfaceTest, LostWhileMinimisedAndRestoredWhenShownAgain) {
    QUORVEL_NEED_PROGRAM("xdotool");
    QUORVEL_NEED(StartScreen({640, 480, 16, true}));
    HWND hwnd = testing_support::MakeWindow(kW, kH, true);
    ASSERT_NE(hwnd, nullptr);
    Display d;
    ASSERT_NO_FATAL_FAILURE(TakeDisplay(hwnd, &d));
    ASSERT_EQ(d.primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);

    const std::string xid = std::to_string(testing_support::XWindowOf(hwnd));
    ASSERT_EQ(
        testing_support::RunCommand({"xdotool", "windowminimize", xid}, {"DISPLAY=" + server().display()}, kWaitMs), 0);
    ASSERT_TRUE(testing_support::PumpUntil([&] { return IsIconic(hwnd) != FALSE; }, kWaitMs));

    DDSURFACEDESC2 desc;
    EXPECT_EQ(d.primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACELOST);
    EXPECT_EQ(LockWhole(d.back, &desc), DDERR_SURFACELOST);
    EXPECT_NE(d.primary->Restore(), DD_OK);

    ShowWindow(hwnd, SW_RESTORE);
    ASSERT_TRUE(testing_support::PumpUntil([&] { return d.primary->Restore() == DD_OK; }, kWaitMs));
    EXPECT_EQ(LockWhole(d.back, &desc), DD_OK);
    d.back->Unlock(nullptr);
    EXPECT_EQ(d.primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);

    d.primary->Release();
    d.dd->Release();
}

} // namespace

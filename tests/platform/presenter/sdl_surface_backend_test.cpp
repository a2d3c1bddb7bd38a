// The sdl-surface back end through the presenter, on SDL's dummy video driver
// (a 32-bit window surface in memory, no X server): the frame scaled as the
// reference scales it, and the bars written once per size.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "platform/presenter/window_presenter.h"
#include "platform/sdl/window_format.h"
#include "tests/platform/scaler/reference_scaler.h"

namespace {

class SdlSurfaceBackend : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("presenter", 0, 0, 1000, 600, 0);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        unsetenv("SDL_VIDEODRIVER");
    }

    // Pixels of the window surface unlike the reference scaling of `frame`
    // (bars included), leaving out (0, 0).
    int UnlikeTheReference(const std::vector<uint16_t>& frame) {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface) return -1;
        scaler::OutputFormat out;
        if (!platform::OutputFormatFor(platform::ScreenFormatOfSdl(surface->format->format), &out) ||
            out.kind != scaler::OutputFormat::Kind::Word32)
            return -1;
        const std::vector<uint32_t> want =
            reference::Scale(frame, 640, 480, true, surface->w, surface->h,
                             {4, false, out.redShift, out.greenShift, out.blueShift, out.fill});
        int unlike = 0;
        for (int y = 0; y < surface->h; ++y) {
            const auto* row =
                reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
            for (int x = (y == 0 ? 1 : 0); x < surface->w; ++x) unlike += row[x] != want[size_t(y) * surface->w + x];
        }
        return unlike;
    }

    SDL_Window* window_ = nullptr;
};

std::vector<uint16_t> RandomFrame(unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint16_t> frame(640 * 480);
    for (uint16_t& p : frame) p = static_cast<uint16_t>(random());
    return frame;
}

TEST_F(SdlSurfaceBackend, BarsAreWrittenOnceAndAgainOnlyAfterASizeChange) {
    platform::WindowPresenter presenter(window_);
    const std::vector<uint16_t> first = RandomFrame(1), second = RandomFrame(2);
    ASSERT_TRUE(presenter.Present(first.data(), 1280, 640, 480, true));
    EXPECT_STREQ(presenter.BackendName(), "sdl-surface");
    EXPECT_EQ(UnlikeTheReference(first), 0);

    // A mark in the bar (at (0, 0)) stays through later frames: the bars
    // are not written again while the size stays.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->w, 1000);
    *static_cast<uint32_t*>(surface->pixels) = 0x00123456;
    ASSERT_TRUE(presenter.Present(second.data(), 1280, 640, 480, true));
    EXPECT_EQ(*static_cast<uint32_t*>(SDL_GetWindowSurface(window_)->pixels), 0x00123456u);
    EXPECT_EQ(UnlikeTheReference(second), 0);

    // A new size: a new surface, new bars (now above and below), the frame
    // scaled to the new size.
    SDL_SetWindowSize(window_, 640, 600);
    SDL_PumpEvents();
    ASSERT_TRUE(presenter.Present(first.data(), 1280, 640, 480, true));
    surface = SDL_GetWindowSurface(window_);
    ASSERT_EQ(surface->w, 640);
    ASSERT_EQ(surface->h, 600);
    EXPECT_EQ(*static_cast<uint32_t*>(surface->pixels) & 0xFFFFFF, 0u);
    EXPECT_EQ(UnlikeTheReference(first), 0);
}

TEST_F(SdlSurfaceBackend, AWindowSmallerThanTheFrameIsServedToo) {
    platform::WindowPresenter presenter(window_);
    const std::vector<uint16_t> frame = RandomFrame(3);
    SDL_SetWindowSize(window_, 333, 517);
    SDL_PumpEvents();
    ASSERT_TRUE(presenter.Present(frame.data(), 1280, 640, 480, true));
    EXPECT_EQ(UnlikeTheReference(frame), 0);
}

} // namespace

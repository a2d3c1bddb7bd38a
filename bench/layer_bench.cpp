// The whole frame as users run it: the program's UpdateFrame over the real
// layer (SDL2), through PresentBuffer and Flip onto whatever screen DISPLAY
// names, or SDL's dummy driver (SDL_VIDEODRIVER=dummy, a 32-bit framebuffer
// in memory). Prints the process's CPU time per frame (medians of batches)
// beside the memory floors, which presenter path ran, and the heap
// allocations per frame.
//   quorvel_layer_bench [--window WxH] [--batches N]
// --window resizes the window after the display is taken (for the dummy
// driver, whose screen is 1024x768).
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "bench/heap_counter.h"
#include "display/background.h"
#include "display/display.h"
#include "display/font_loader.h"
#include "frame/frame.h"
#include "pixels/pixel_format.h"
#include "platform/display_objects/display_objects.h"
#include "platform/sdl/window_table.h"
#include "tests/support/display_takeover.h"
#include "text/font.h"

namespace {

constexpr int kFramesPerBatch = 100;

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Median over `batches` of the CPU time of kFramesPerBatch runs of `work`,
// per run, in microseconds; `between` runs outside the timing.
double MedianMicros(int batches, const std::function<void()>& work, const std::function<void()>& between) {
    std::vector<double> perRun;
    for (int b = 0; b < batches; ++b) {
        between();
        const double start = CpuSeconds();
        for (int i = 0; i < kFramesPerBatch; ++i) work();
        perRun.push_back((CpuSeconds() - start) * 1e6 / kFramesPerBatch);
    }
    std::sort(perRun.begin(), perRun.end());
    return perRun[perRun.size() / 2];
}

void PumpMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The program's display set-up, as AppInit makes it.
bool TakeDisplay(HWND hwnd) {
    testing_support::TakenDisplay taken;
    const std::string failed = testing_support::TakeDisplay(hwnd, SCREEN_WIDTH, SCREEN_HEIGHT, &taken);
    g_pDD = taken.dd;
    g_pDDSPrimary = taken.primary;
    g_pDDSBack = taken.back;
    if (!failed.empty()) std::fprintf(stderr, "could not take the display: %s\n", failed.c_str());
    return failed.empty();
}

} // namespace

int main(int argc, char** argv) {
    int windowW = 0, windowH = 0, batches = 41;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--window") == 0) std::sscanf(argv[i + 1], "%dx%d", &windowW, &windowH);
        if (std::strcmp(argv[i], "--batches") == 0) batches = std::max(1, std::atoi(argv[i + 1]));
    }
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "QV";
    RegisterClassA(&wc);
    HWND hwnd = CreateWindowExA(WS_EX_APPWINDOW, "QV", "Quorvel bench", WS_POPUP, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT,
                                nullptr, nullptr, nullptr, nullptr);
    if (!hwnd) {
        std::fprintf(stderr, "no window: %s\n", SDL_GetError());
        return 1;
    }
    ShowWindow(hwnd, SW_SHOWNORMAL);
    // SDL's dummy driver is a display only where asked for (a memory
    // framebuffer shows nothing to anybody, but it measures the layer).
    setenv("QUORVEL_ALLOW_DUMMY_VIDEO", "1", 0);
    if (!TakeDisplay(hwnd)) {
        return 1;
    }
    SDL_Window* window = platform::OwnWindow(hwnd)->sdl;
    if (windowW > 0 && windowH > 0) {
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowSize(window, windowW, windowH);
    }
    g_b565 = DetectPixelFormat(g_pDDSBack);
    SetupPixelMasks();
    // The program's buffers: the work buffer and a background with
    // gradients (its content does not change the cost).
    g_pWork = static_cast<WORD*>(std::aligned_alloc(64, WORK_BYTES));
    g_pBackground = static_cast<WORD*>(std::malloc(WORK_BYTES));
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            g_pBackground[y * SCREEN_WIDTH + x] =
                static_cast<WORD>(((x >> 4) << 11) | ((y >> 3) << 5) | ((x + y) & 31));
    char here[4096];
    if (getcwd(here, sizeof here) && chdir(QUORVEL_FONT_DIR) == 0) {
        LoadFonts();
        if (chdir(here) != 0) std::perror("chdir");
    }
    g_nFPS = 12345;

    for (int i = 0; i < 100; ++i) { // until the window has its size and the path is settled
        PumpMessages();
        UpdateFrame();
    }
    const double frame = MedianMicros(batches, UpdateFrame, PumpMessages);

    // The floors, on buffers of the frame's size and the window's 32-bit output.
    std::vector<BYTE> a(WORK_BYTES), b(WORK_BYTES), c(WORK_BYTES);
    const double threeCopies = MedianMicros(
        batches,
        [&] {
            std::memcpy(b.data(), a.data(), WORK_BYTES);
            std::memcpy(c.data(), b.data(), WORK_BYTES);
            std::memcpy(b.data(), c.data(), WORK_BYTES);
        },
        [] {});
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const scaler::FrameRect rect = scaler::FitFrame(SCREEN_WIDTH, SCREEN_HEIGHT, w, h);
    const size_t outputBytes = size_t(rect.width) * rect.height * 4;
    std::vector<BYTE> d(outputBytes), e(outputBytes);
    const double outputCopy = MedianMicros(
        batches, [&] { std::memcpy(e.data(), d.data(), outputBytes); }, [] {});

    PumpMessages();
    const uint64_t before = bench::HeapAllocations();
    constexpr int kCounted = 1000;
    for (int i = 0; i < kCounted; ++i) UpdateFrame();
    const double allocations = double(bench::HeapAllocations() - before) / kCounted;

    const std::string backend = static_cast<platform::DisplayObject*>(g_pDD)->PresenterName();
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    std::printf("video driver %s, window %dx%d, %s\n", SDL_GetCurrentVideoDriver(), w, h,
                surface ? SDL_GetPixelFormatName(surface->format->format) : "?");
    std::printf("presenter back end: %s\n", backend.c_str());
    std::printf("CPU time per frame (medians of %d batches of %d), us:\n", batches, kFramesPerBatch);
    std::printf("  whole frame (UpdateFrame through PresentBuffer and Flip)  %8.1f\n", frame);
    std::printf("  three memcpy of the frame (614,400 bytes each)            %8.1f\n", threeCopies);
    std::printf("  one memcpy of the 32-bit output (%zu bytes)            %8.1f\n", outputBytes, outputCopy);
    if (backend == "direct")
        std::printf(
            "  whole frame / three memcpy                                %8.2f   (target <= 1.05 with "
            "AVX-512)\n",
            frame / threeCopies);
    else
        std::printf(
            "  whole frame / (three memcpy + one 32-bit output memcpy)  %8.2f   (target <= 1.3 at "
            "640x480)\n",
            frame / (threeCopies + outputCopy));
    std::printf("heap allocations per frame (%d frames): %.3f\n", kCounted, allocations);

    g_pDDSPrimary->Release();
    g_pDD->Release();
    DestroyWindow(hwnd);
    return 0;
}

#include "platform/run/run_record.h"

#include <cmath>
#include <ctime>

#include "platform/display_objects/display_objects.h"
#include "platform/win32_api.h"

namespace {

// The process's own CPU time, user and system together, in milliseconds.
double ProcessCpuMs() {
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return static_cast<double>(cpu.tv_sec) * 1000.0 + static_cast<double>(cpu.tv_nsec) / 1e6;
}

struct Record {
    bool taken = false;
    bool frameShown = false;
    uint64_t limitMs = 0; // 0: no time limit
    bool timedEndSent = false;
    platform::run::FrameCounts counts;
    double cpuStartMs = 0;
    platform::run::ScreenShown screen; // its presenter is taken at the end
    const char* presenter = "none";
    bool frameRefused = false;
    std::string refusal; // what the presenter said of it
};

Record g_record;

void RestartClock() {
    g_record.counts = platform::run::StartCounting(GetTickCount());
    g_record.cpuStartMs = ProcessCpuMs();
}

void NoteScreen(const platform::DisplayObject& display) {
    platform::run::ScreenShown& screen = g_record.screen;
    display.ScreenShape(&screen.width, &screen.height, &screen.depth);
    screen.rgb565 = display.ScreenRgb565();
    g_record.presenter = display.PresenterName();
}

} // namespace

namespace platform::run {

void SetTimeLimit(double seconds) {
    g_record.limitMs = seconds > 0 ? static_cast<uint64_t>(std::ceil(seconds * 1000.0)) : 0;
}

void DisplayTaken(const DisplayObject& display) {
    if (g_record.taken) return; // once per run: a second call must not restart its clock
    g_record.taken = true;
    RestartClock();
    NoteScreen(display);
}

void FrameShown(const DisplayObject& display) {
    if (!g_record.frameShown) {
        g_record.frameShown = true;
        RestartClock();
    }
    const size_t seconds = g_record.counts.perSecond.size();
    CountFrame(g_record.counts, GetTickCount());
    // The screen is looked at with each new second, the first frame's
    // included: the window may still be growing over the screen then. The
    // back end may change at any frame.
    if (g_record.counts.perSecond.size() != seconds) NoteScreen(display);
    else g_record.presenter = display.PresenterName();
}

void FrameNotShown(const DisplayObject& display) {
    g_record.frameRefused = true;
    const std::string trouble = display.PresenterTrouble();
    if (!trouble.empty()) g_record.refusal = trouble;
}

std::optional<std::string> NothingShown() {
    if (!g_record.taken || g_record.frameShown || !(g_record.frameRefused || g_record.timedEndSent))
        return std::nullopt;
    if (!g_record.refusal.empty()) return g_record.refusal;
    if (g_record.frameRefused) return std::string("the presenter could not show a frame (") + g_record.presenter + ")";
    return std::string("no frame was composed before the time was up (the window was never shown)");
}

bool TakeTimedEnd() {
    if (!g_record.limitMs || !g_record.taken || g_record.timedEndSent) return false;
    AdvanceTo(g_record.counts, GetTickCount());
    if (g_record.counts.elapsedMs < g_record.limitMs) return false;
    g_record.timedEndSent = true;
    return true;
}

std::optional<Summary> Finish(const char* version) {
    if (!g_record.taken) return std::nullopt;
    AdvanceTo(g_record.counts, GetTickCount());
    Summary summary;
    summary.rates = RatesOf(g_record.counts);
    if (g_record.counts.frames > 0)
        summary.cpuMsPerFrame = (ProcessCpuMs() - g_record.cpuStartMs) / static_cast<double>(g_record.counts.frames);
    summary.screen = g_record.screen;
    summary.screen.presenter = g_record.presenter;
    summary.version = version;
    return summary;
}

} // namespace platform::run

#include "platform/run/run_record.h"

#include <cmath>
#include <ctime>

#include "platform/run/frame_times.h"
#include "platform/simd_level.h"
#include "platform/win32_api.h"

namespace {

// How long the screen is looked at with each frame after it changed.
constexpr uint32_t kWatchAfterChangeMs = 2000;

// The monotonic clock in nanoseconds: the one GetTickCount reads, whose
// milliseconds (truncated to 32 bits) are the tick count itself.
uint64_t MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

uint32_t TickOf(uint64_t ns) { return static_cast<uint32_t>(ns / 1000000ull); }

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
    uint32_t programStartMs = 0;
    bool ended = false; // the end was decided: counts and CPU time stay as they are
    double cpuEndMs = 0;
    bool timedEndSent = false;
    platform::run::FrameCounts counts;
    double cpuStartMs = 0;
    platform::run::ScreenShown screen; // its presenter is taken at the end
    uint32_t screenChanges = 0;        // the changes of screen the record has followed
    uint32_t changeSeenMs = 0;         // when one not followed yet was first seen; 0: none
    const char* presenter = "none";
    bool frameRefused = false;
    std::string refusal;                     // what the presenter said of it
    std::optional<uint64_t> framesPresented; // none until the window system says
    double refreshHz = 0;                    // 0: unknown
    // The last frame's flip, from which the next frame's time is taken; 0:
    // none to take it from (before the first frame, after a rest).
    uint64_t lastFlipNs = 0;
    platform::run::FrameTimeHistogram frameTimes;
};

Record g_record;

void RestartClock(uint32_t nowMs) {
    g_record.counts = platform::run::StartCounting(nowMs);
    g_record.cpuStartMs = ProcessCpuMs();
}

void NoteScreen(const platform::run::ShownDisplay& display) {
    platform::run::ScreenShown& screen = g_record.screen;
    const platform::run::ScreenSize was{screen.width, screen.height, screen.depth, screen.scale};
    display.ScreenShape(&screen.width, &screen.height, &screen.depth);
    screen.scale = display.ScreenScale();
    const platform::run::ScreenSize now{screen.width, screen.height, screen.depth, screen.scale};
    // The screen changed since it was last noted (RandR said so, and the
    // window has followed): the summary names the one before too. The window
    // settling over the screen at the start is no change of screen.
    if (g_record.screenChanges != display.ScreenChanges() && was.width > 0 && !(was == now)) {
        g_record.screenChanges = display.ScreenChanges();
        screen.earlier.push_back(was);
    }
    screen.rgb565 = display.ScreenRgb565();
    g_record.presenter = display.PresenterName();
}

} // namespace

namespace platform::run {

void SetTimeLimit(double seconds) {
    g_record.limitMs = seconds > 0 ? static_cast<uint64_t>(std::ceil(seconds * 1000.0)) : 0;
    g_record.programStartMs = GetTickCount();
}

std::optional<uint64_t> MsLeftOfWholeRun() {
    if (!g_record.limitMs) return std::nullopt;
    const uint32_t spent = GetTickCount() - g_record.programStartMs; // across the tick's wrap too
    return spent >= g_record.limitMs ? 0 : g_record.limitMs - spent;
}

void DisplayTaken(const ShownDisplay& display) {
    if (g_record.taken) return; // once per run: a second call must not restart its clock
    g_record.taken = true;
    g_record.screenChanges = display.ScreenChanges();
    RestartClock(GetTickCount());
    NoteScreen(display);
}

void FrameShown(const ShownDisplay& display) {
    if (g_record.ended) return; // a frame of the teardown is not the run's
    // One clock reading a frame, for its second and its frame time alike.
    const uint64_t nowNs = MonotonicNs();
    const uint32_t nowMs = TickOf(nowNs);
    if (!g_record.frameShown) {
        g_record.frameShown = true;
        RestartClock(nowMs);
    } else if (g_record.lastFlipNs) {
        g_record.frameTimes.Record(nowNs - g_record.lastFlipNs);
    }
    g_record.lastFlipNs = nowNs;
    const size_t seconds = g_record.counts.perSecond.size();
    CountFrame(g_record.counts, nowMs);
    // The screen is looked at with each new second, the first frame's
    // included: the window may still be growing over the screen then. The
    // back end may change at any frame.
    // After a change of screen it is looked at with each frame (SDL's record
    // of the window: no request to the server) for two seconds, so that the
    // window's following it is seen, however many steps it takes (a
    // compositor may size it wrongly first); then once a second.
    const bool changePending = g_record.screenChanges != display.ScreenChanges();
    if (changePending && !g_record.changeSeenMs) g_record.changeSeenMs = nowMs | 1; // 0 means none
    const bool watching = g_record.changeSeenMs && nowMs - g_record.changeSeenMs <= kWatchAfterChangeMs;
    if (!watching && !changePending) g_record.changeSeenMs = 0;
    if (g_record.counts.perSecond.size() != seconds || watching)
        NoteScreen(display);
    else
        g_record.presenter = display.PresenterName();
}

void Rested() { g_record.lastFlipNs = 0; }

std::optional<uint64_t> MsLeftOfRun() {
    if (!g_record.limitMs || !g_record.taken) return std::nullopt;
    if (g_record.ended || g_record.timedEndSent) return 0;
    const uint64_t elapsed = g_record.counts.elapsedMs + static_cast<uint32_t>(GetTickCount() - g_record.counts.lastMs);
    return elapsed >= g_record.limitMs ? 0 : g_record.limitMs - elapsed;
}

void FramesPresented(uint32_t count) {
    // Counted over the run's clock: from its first frame to its end.
    if (!g_record.frameShown || g_record.ended) return;
    g_record.framesPresented = g_record.framesPresented.value_or(0) + count;
}

void RefreshSeen(double hz) { g_record.refreshHz = hz > 0 ? hz : 0; }

void FrameNotShown(const ShownDisplay& display) {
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
    if (!g_record.limitMs || !g_record.taken || g_record.timedEndSent || g_record.ended) return false;
    AdvanceTo(g_record.counts, GetTickCount());
    if (g_record.counts.elapsedMs < g_record.limitMs) return false;
    g_record.timedEndSent = true;
    return true;
}

void EndDecided() {
    if (!g_record.taken || g_record.ended) return;
    AdvanceTo(g_record.counts, GetTickCount());
    g_record.cpuEndMs = ProcessCpuMs();
    g_record.ended = true;
}

std::optional<Summary> Finish(const char* version) {
    if (!g_record.taken) return std::nullopt;
    if (!g_record.ended) AdvanceTo(g_record.counts, GetTickCount());
    const double cpuEndMs = g_record.ended ? g_record.cpuEndMs : ProcessCpuMs();
    Summary summary;
    summary.rates = RatesOf(g_record.counts);
    summary.frameTimes = FrameTimesOf(g_record.frameTimes);
    if (g_record.counts.frames > 0)
        summary.cpuMsPerFrame = (cpuEndMs - g_record.cpuStartMs) / static_cast<double>(g_record.counts.frames);
    summary.framesPresented = g_record.framesPresented;
    if (g_record.refreshHz > 0) summary.refreshHz = g_record.refreshHz;
    summary.screen = g_record.screen;
    summary.screen.presenter = g_record.presenter;
    summary.simd = platform::SimdLevelName(platform::BestSimdLevel());
    summary.version = version;
    return summary;
}

} // namespace platform::run

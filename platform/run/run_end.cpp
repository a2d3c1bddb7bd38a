#include "platform/run/run_end.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/posix/close_signals.h"
#include "platform/posix/deadline_thread.h"
#include "platform/run/run_record.h"

namespace {

struct Report {
    bool json = false;
    const char* version = "";
};

Report g_report;
std::mutex g_writing;                            // the program's thread and the teardown bound's
std::optional<platform::run::Written> g_written; // once written, how it went
std::atomic<bool> g_timeRanOutInBox{false};
platform::DeadlineThread g_teardownBound;

// All of `text` on a descriptor; false (errno set) when a write failed.
bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

namespace platform::run {

void SetReport(bool json, const char* version) {
    g_report.json = json;
    g_report.version = version;
}

Written WriteSummary() {
    std::lock_guard<std::mutex> lock(g_writing);
    if (g_written) return *g_written;
    const std::optional<Summary> summary = Finish(g_report.version);
    if (!summary) {
        g_written = Written::NothingRan; // the display was never taken: nothing ran
    } else {
        // Past stdio: the teardown bound's thread may write it instead, and
        // the summary is all the program writes on stdout while it runs.
        const std::string text = (g_report.json ? SummaryJson(*summary) : SummaryLine(*summary)) + "\n";
        g_written = WriteAll(STDOUT_FILENO, text) ? Written::Yes : Written::Failed;
    }
    return *g_written;
}

void SayWriteFailed(const char* what) {
    std::fprintf(stderr, "quorvel: cannot write %s: %s\n", what, std::strerror(errno));
    std::fflush(stderr);
}

void DecideEnd() {
    static bool decided = false;
    if (decided) return;
    decided = true;
    EndDecided();
    // A start that failed has no run to report and ends through its own
    // path, with 1.
    if (!Finish(g_report.version)) return;
    g_teardownBound.Set(DeadlineThread::Clock::now() + std::chrono::milliseconds(kTeardownBoundMs), [] {
        if (TimeRanOutInBox()) _exit(1);
        const Written written = WriteSummary();
        if (written == Written::Failed) SayWriteFailed("the summary");
        _exit(written == Written::Failed ? 1 : 0);
    });
}

void TeardownDone() { g_teardownBound.CallOff(); }

Waited WaitOnServer(int fd, int timeoutMs) {
    if (const std::optional<uint64_t> left = MsLeftOfRun()) {
        if (*left == 0) return Waited::EndDue;
        if (*left < static_cast<uint64_t>(timeoutMs)) timeoutMs = static_cast<int>(*left);
    }
    // The close signals stay blocked from the look at the flag until ppoll
    // takes them: one that comes in between ends the wait as well.
    sigset_t closeSignals, previous;
    sigemptyset(&closeSignals);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&closeSignals, sig);
    pthread_sigmask(SIG_BLOCK, &closeSignals, &previous);
    Waited waited = Waited::EndDue;
    if (!CloseRequested()) {
        pollfd ready{fd, POLLIN, 0};
        const timespec timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
        const int polled = ppoll(&ready, 1, &timeout, &previous);
        if (polled < 0)
            waited = errno == EINTR ? (CloseRequested() ? Waited::EndDue : Waited::TimedOut) : Waited::Broken;
        else if (polled == 0)
            waited = MsLeftOfRun() == std::optional<uint64_t>(0) ? Waited::EndDue : Waited::TimedOut;
        else if (ready.revents & (POLLHUP | POLLERR | POLLNVAL))
            waited = Waited::Broken;
        else
            waited = Waited::Readable;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return waited;
}

void EndOnLostServer(const std::string& why) {
    EndDecided();
    std::fprintf(stderr, "quorvel: %s\n", why.c_str());
    std::fflush(stderr);
    WriteSummary();
    _exit(1);
}

void NoteTimeRanOutInBox() { g_timeRanOutInBox = true; }

bool TimeRanOutInBox() { return g_timeRanOutInBox; }

} // namespace platform::run

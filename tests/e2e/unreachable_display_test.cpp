// A start that finds no display it can use ends by itself, with 1, says its
// reason once and shows no box, whether zenity (SDL's boxes on Wayland) is
// there or not: a box on a compositor it was never handed would wait for a
// click that cannot come, and hold the single-instance lock meanwhile.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

#include "tests/e2e/program_process.h"
#include "tests/e2e/zenity_stand_in.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"

namespace {

using testing_support::kHangGuardMs;

const std::string kBinDir = QUORVEL_BIN_DIR;
constexpr const char* kSocketName = "wayland-9";

// What listens on the socket WAYLAND_DISPLAY names.
enum class Listener {
    Nothing,  // no socket, and no X display: no window system at all
    Silent,   // accepts (the kernel's backlog does) and never answers: a frozen compositor
    Junk,     // answers with bytes that are not Wayland
    Seatless, // a compositor without a seat
    Slow,     // that seatless compositor, reached only after a second and a half
};

// The seatless compositor's own socket, behind the slow one.
constexpr const char* kBehindName = "wayland-8";
constexpr int kSlowMs = 1500;

sockaddr_un AddressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

// Carries bytes both ways until either side closes (the probe passes no
// descriptors, nor does a compositor without a seat).
void Relay(int a, int b) {
    pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    char buffer[4096];
    while (poll(fds, 2, kHangGuardMs) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (!fds[i].revents) continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0 || write(fds[1 - i].fd, buffer, static_cast<size_t>(n)) != n) return;
        }
    }
}

// A Unix socket in `folder` served as `kind` says, for as long as it lives.
class FakeCompositor {
public:
    FakeCompositor(Listener kind, const testing_support::TempFolder& folder) {
        if (kind == Listener::Seatless || kind == Listener::Slow) {
            const char* name = kind == Listener::Slow ? kBehindName : kSocketName;
            ready_ = seatless_.Start({QUORVEL_SEATLESS_COMPOSITOR, name}, {"XDG_RUNTIME_DIR=" + folder.path()});
            std::string line;
            ready_ = ready_ && seatless_.ReadLine(&line, kHangGuardMs) && line == "ready";
            if (kind == Listener::Seatless || !ready_) return;
        }
        if (kind == Listener::Nothing) {
            ready_ = true;
            return;
        }
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address = AddressOf(folder.Join(kSocketName));
        ready_ =
            fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd_, 8) == 0;
        if (kind == Listener::Junk && ready_) {
            junk_ = std::thread([this] {
                for (;;) {
                    const int client = accept(fd_, nullptr, nullptr);
                    if (client < 0 || stop_) break;
                    const char reply[] = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n";
                    if (write(client, reply, sizeof reply - 1) < 0) {}
                    close(client);
                }
            });
        }
        if (kind == Listener::Slow && ready_) {
            const std::string behind = folder.Join(kBehindName);
            junk_ = std::thread([this, behind] {
                const int client = accept(fd_, nullptr, nullptr);
                if (client < 0 || stop_) return;
                // A busy compositor: the answer comes late, but it comes.
                std::this_thread::sleep_for(std::chrono::milliseconds(kSlowMs));
                const int compositor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                const sockaddr_un behindAddress = AddressOf(behind);
                if (compositor >= 0 &&
                    connect(compositor, reinterpret_cast<const sockaddr*>(&behindAddress), sizeof behindAddress) == 0)
                    Relay(client, compositor);
                if (compositor >= 0) close(compositor);
                close(client);
            });
        }
    }
    ~FakeCompositor() {
        stop_ = true;
        if (fd_ >= 0) shutdown(fd_, SHUT_RDWR); // wakes the accept
        if (junk_.joinable()) junk_.join();
        if (fd_ >= 0) close(fd_);
    }
    bool ready() const { return ready_; }

private:
    testing_support::ChildProcess seatless_;
    int fd_ = -1;
    std::thread junk_;
    std::atomic<bool> stop_{false};
    bool ready_ = false;
};

struct Case {
    const char* name;
    Listener listener;
    const char* reason; // said on stderr once
    e2e::ZenityStandIn::Kind zenity;
    // SDL_VIDEODRIVER, where the user names SDL's driver: SDL itself then
    // waits on the compositor, and the start is ended from outside SDL
    // (without the program's own message).
    const char* sdlDriver = nullptr;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

size_t Count(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

class UnreachableDisplayTest : public ::testing::TestWithParam<Case> {};

TEST_P(UnreachableDisplayTest, EndsWithOneAndItsReasonOnceAndNoBox) {
    const Case& c = GetParam();
    testing_support::TempFolder runtime("runtime");
    ASSERT_EQ(chmod(runtime.path().c_str(), 0700), 0);
    FakeCompositor compositor(c.listener, runtime);
    ASSERT_TRUE(compositor.ready());
    const e2e::ZenityStandIn zenity(c.zenity);
    std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + runtime.path(), std::string("WAYLAND_DISPLAY=") + kSocketName,
                                    zenity.PathVariable()};
    if (c.sdlDriver) env.push_back(std::string("SDL_VIDEODRIVER=") + c.sdlDriver);
    e2e::Program program(kBinDir, "", env);
    // A hang guard: the silent compositor is given its few seconds.
    ASSERT_EQ(program.WaitExit(kHangGuardMs), std::optional<int>(1)) << program.ErrorOutput();
    const std::string errors = program.ErrorOutput();
    EXPECT_EQ(Count(errors, c.reason), 1u) << errors;
    // The program's own box text, where a person at the terminal sees it.
    EXPECT_EQ(Count(errors, "DirectDrawCreate FAILED"), c.sdlDriver ? 0u : 1u) << errors;
    EXPECT_EQ(zenity.Boxes(), "") << "a box was asked for; stderr: " << errors;
    // A compositor slow to answer is said to be waited for after a second
    // (the start goes on where it answers at last, as the slow one does).
    if ((c.listener == Listener::Silent && !c.sdlDriver) || c.listener == Listener::Slow) {
        EXPECT_EQ(Count(errors, "waiting for the compositor at " + runtime.Join(kSocketName)), 1u) << errors;
    }
}

using Zenity = e2e::ZenityStandIn::Kind;

INSTANTIATE_TEST_SUITE_P(
    Starts, UnreachableDisplayTest,
    ::testing::Values(
        Case{"SilentSocketWithZenity", Listener::Silent, "did not answer within 5 s", Zenity::Answers},
        Case{"SilentSocketWithoutZenity", Listener::Silent, "did not answer within 5 s", Zenity::Missing},
        Case{"JunkWithZenity", Listener::Junk, "does not answer as a Wayland compositor", Zenity::Answers},
        Case{"JunkWithoutZenity", Listener::Junk, "does not answer as a Wayland compositor", Zenity::Missing},
        Case{"SeatlessWithZenity", Listener::Seatless, "has no seat", Zenity::Answers},
        Case{"SeatlessWithoutZenity", Listener::Seatless, "has no seat", Zenity::Missing},
        // Waited for, said to be, and its answer taken: the reason is the
        // seat, not the silence.
        Case{"SlowSeatless", Listener::Slow, "has no seat", Zenity::Missing},
        Case{"NoWindowSystemWithZenity", Listener::Nothing, "cannot use display", Zenity::Answers},
        Case{"SilentSocketNamedToSdl", Listener::Silent, "did not answer within 10 s of SDL's video start",
             Zenity::Answers, "wayland"}),
    [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

} // namespace

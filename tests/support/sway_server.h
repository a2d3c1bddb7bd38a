// A private headless sway for one test, as a Wayland desktop without an X
// server: its own runtime folder (mode 0700), the pixman renderer, no input
// devices. sway refuses to run as root, so a test run as root starts it as
// `nobody`, and the clients that must look like the desktop's own (the
// program, wtype) run as that user too (AsDesktopUser).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_folder.h"

namespace testing_support {

struct SwayShape {
    int width = 1024, height = 768;
    int scale = 1;
    bool xwayland = false; // sway's XWayland, for X11 clients of the desktop
};

class SwayServer {
public:
    SwayServer() = default;
    ~SwayServer();
    SwayServer(const SwayServer&) = delete;
    SwayServer& operator=(const SwayServer&) = delete;

    // True once sway answers on its IPC socket (and, with XWayland, its X
    // display is known). False when sway, setpriv or swaymsg is missing or
    // sway did not come up; failure() then says which and what sway said.
    bool Start(const SwayShape& shape);
    const std::string& failure() const { return failure_; }

    const std::string& runtimeDir() const { return runtime_->path(); }
    // The compositor's socket: always wayland-1 in its runtime folder.
    std::string socket() const { return runtime_->Join("wayland-1"); }
    // XWayland's display (":N"), with SwayShape::xwayland.
    const std::string& xDisplay() const { return xDisplay_; }
    // "XDG_RUNTIME_DIR=..." and "WAYLAND_DISPLAY=wayland-1", and HOME there.
    std::vector<std::string> ClientEnv() const;
    // The command prefix that runs a program as the compositor's user
    // (empty when that is the test's own user).
    std::vector<std::string> AsDesktopUser() const;

    // swaymsg with these arguments; its exit code (-1: it did not end) and
    // what it printed.
    int Msg(const std::vector<std::string>& arguments, std::string* output = nullptr) const;
    // The output's picture, as grim takes it (the clients' pixels exactly).
    bool Screenshot(testing_support::Screenshot* shot) const;
    // Keys through a virtual keyboard: wtype with these arguments ("-k",
    // "a"; "-M", "alt", "-k", "x", "-m", "alt"), as the compositor's user,
    // after wtype's own delay, which lets the client take the keyboard's
    // focus and keymap first.
    int Type(const std::vector<std::string>& arguments) const;
    // Ends sway at once (kill -9), as a crashed compositor.
    void Kill();
    // Stops sway (SIGSTOP), as a hung compositor, and lets it go on
    // (SIGCONT; also when the server is ended while stopped).
    void Stop();
    void Continue();

private:
    bool Fail(std::string why);

    std::unique_ptr<TempFolder> runtime_;
    TempFolder logFolder_{"sway-log"};
    std::unique_ptr<ChildProcess> sway_;
    std::string xDisplay_;
    std::string failure_;
};

} // namespace testing_support

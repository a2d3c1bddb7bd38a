// A private X server for one test: Xvfb (or Xorg with its dummy driver)
// picks a free display number itself (-displayfd), so two tests started side
// by side never share one, and it never resets between short-lived clients
// (-noreset). Optionally split into RandR monitors, and with openbox as
// window manager.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace testing_support {

struct ScreenShape {
    // Written {width, height, depth, windowManager} in most tests.
    ScreenShape(int width_ = 640, int height_ = 480, int depth_ = 16, bool windowManager_ = false)
        : width(width_), height(height_), depth(depth_), windowManager(windowManager_) {}

    int width;
    int height;
    int depth;
    bool windowManager;
    // Xorg with the dummy video driver instead of Xvfb: a server without a
    // GPU that still offers DRI2, as many virtual machines have. Needs root.
    bool xorgDummy = false;
    // More modes of the dummy driver's screen, to change to with xrandr -s.
    std::vector<std::pair<int, int>> otherModes;
    // Xvfb without MIT-SHM, as a remote or containerised server is.
    bool withoutSharedMemory = false;
    // RandR monitors made before the window manager starts, each as
    // `xrandr --setmonitor` takes it: "NAME W/MMxH/MM+X+Y OUTPUT|none".
    std::vector<std::string> monitors;
};

class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // True once the server accepts clients (and, when asked for, openbox
    // manages windows). False when Xvfb or openbox is missing or did not come
    // up; failure() then says which and what the server said.
    bool Start(const ScreenShape& shape);
    // Starts openbox on the running server and returns once it manages
    // windows; false (with failure() set) when it is missing or never got
    // that far.
    bool StartWindowManager();
    // ":N" once started.
    const std::string& display() const { return display_; }
    // Sends the server a signal: SIGSTOP and SIGCONT to stop and go on,
    // SIGKILL to lose it.
    void Signal(int sig);
    // Why the last Start or StartWindowManager returned false.
    const std::string& failure() const { return failure_; }

private:
    bool Fail(std::string why);
    std::string ServerSaid() const;
    // The server's command line for the shape; empty with failure_ set when
    // it cannot be had here.
    std::vector<std::string> ServerCommand(const ScreenShape& shape);
    bool MakeMonitors(const ScreenShape& shape);

    TempFolder messages_{"xvfb"}; // Xvfb's stderr, for failure()
    std::unique_ptr<ChildProcess> server_;
    std::unique_ptr<ChildProcess> windowManager_;
    std::string display_;
    std::string failure_;
};

} // namespace testing_support

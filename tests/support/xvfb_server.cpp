/*
 * Starts an X server for one test, Xvfb or, when the shape asks for it, Xorg with the dummy
 * driver, and optionally openbox on it. Start takes the command from ServerCommand, which writes
 * an xorg.conf for Xorg, runs it, reads the display number the server writes on its standard
 * output, checks that a client can connect, adds xrandr monitors and finally starts the window
 * manager. Each step that fails puts its reason in failure_, with the server's last stderr line
 * where the server is to blame.
 */
#include "tests/support/xvfb_server.h"

#include <X11/Xlib.h>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/wait_until.h"

namespace testing_support {

namespace {

constexpr int kReadyWaitMs = kHangGuardMs;

// "WxHxD", as Xvfb's -screen takes it.
std::string ScreenName(const ScreenShape& shape) {
    // For a 1024x768 shape of depth 24 this gives "1024x768x24".
    return std::to_string(shape.width) + "x" + std::to_string(shape.height) + "x" + std::to_string(shape.depth);
}

bool WindowManagerReady(::Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Only the property's presence matters, so one unit of any type is read; a root without it
    // gives count 0, which is not ready.
    if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) != Success)
        return false;
    if (data) XFree(data);
    return count > 0;
}

// Openbox announces itself before it manages windows, and a window mapped in
// between is never managed (it stays unmapped). A window of our own that gets
// its WM_STATE proves that openbox runs; one that does not is tried again.
bool WindowManagerManages(::Display* display, int boundMs) {
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    constexpr int kAttemptMs = 500;
    // The outer wait does not sleep between attempts (pollMs 0), because each attempt already
    // waits up to kAttemptMs for WM_STATE on a new probe.
    return WaitUntil(
        [&] {
            const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
            XMapWindow(display, probe);
            XSync(display, False);
            const bool managed = WaitUntil(
                [&] {
                    Atom type = 0;
                    int format = 0;
                    unsigned long count = 0, after = 0;
                    unsigned char* data = nullptr;
                    // WM_STATE is asked for with its own atom as type; no data means openbox has
                    // not set it yet.
                    if (XGetWindowProperty(display, probe, wmState, 0, 2, False, wmState, &type, &format, &count,
                                           &after, &data) != Success ||
                        !data)
                        return false;
                    XFree(data);
                    return count > 0;
                },
                kAttemptMs);
            // Every probe is destroyed, managed or not, and XSync makes that take effect before
            // the next attempt or the return.
            XDestroyWindow(display, probe);
            XSync(display, False);
            return managed;
        },
        boundMs, 0);
}

} // namespace

XvfbServer::~XvfbServer() {
    // openbox is released before the X server it runs on.
    windowManager_.reset();
    server_.reset();
}

void XvfbServer::Signal(int sig) {
    if (server_) server_->Kill(sig);
}

bool XvfbServer::Fail(std::string why) {
    failure_ = std::move(why);
    return false;
}

// The last lines Xvfb wrote to its standard error, for a failure message.
std::string XvfbServer::ServerSaid() const {
    std::ifstream in(messages_.Join("stderr"));
    std::string line, said;
    while (std::getline(in, line))
        if (!line.empty()) said = line; // the last line names the fatal error
    return said.empty() ? "nothing on stderr" : "its last word: \"" + said + "\"";
}

std::vector<std::string> XvfbServer::ServerCommand(const ScreenShape& shape) {
    // No display number: the server takes the first one whose socket it can
    // bind, which only one server can do, and writes it on our pipe once it
    // accepts clients. -noreset: a client that connects while the server
    // resets after the last one left would fail.
    auto refuse = [&](std::string why) {
        // refuse records the reason and gives an empty command, which Start treats as failure
        // without a further message.
        Fail(std::move(why));
        return std::vector<std::string>{};
    };
    if (!shape.xorgDummy) {
        if (!ProgramExists("Xvfb")) return refuse("Xvfb is not installed (Debian package xvfb)");
        std::vector<std::string> command{"Xvfb",      "-displayfd", "1",       "-noreset", "-nolisten",      "tcp",
                                         "-nolisten", "unix",       "-screen", "0",        ScreenName(shape)};
        // The -extension option switches MIT-SHM off, for tests of clients that must do without
        // shared memory.
        if (shape.withoutSharedMemory) command.insert(command.end(), {"-extension", "MIT-SHM"});
        return command;
    }
    if (!ProgramExists("Xorg") || !std::ifstream("/usr/lib/xorg/modules/drivers/dummy_drv.so"))
        return refuse("Xorg's dummy driver is not installed (Debian package xserver-xorg-video-dummy)");
    // Checked up front, so the test gets this reason rather than an Xorg start failure.
    if (geteuid() != 0) return refuse("Xorg with the dummy driver needs root");
    // A mode of the screen's size, first, and one of each other size (for
    // xrandr -s); the timings only have to be plausible. The screen's memory
    // holds the largest.
    std::vector<std::pair<int, int>> sizes{{shape.width, shape.height}};
    sizes.insert(sizes.end(), shape.otherModes.begin(), shape.otherModes.end());
    std::string modelines, modes;
    int virtualWidth = 0, virtualHeight = 0;
    for (const auto& [width, height] : sizes) {
        // Blanking adds 160 pixels and 40 lines; the clock is hTotal × vTotal × 60 Hz in MHz, e.g.
        // 1024x768 gives 1184 × 808 × 60 / 1e6 = 57.40.
        const int hTotal = width + 160, vTotal = height + 40;
        char modeline[200];
        std::snprintf(modeline, sizeof modeline, "\"%dx%d\" %.2f %d %d %d %d %d %d %d %d", width, height,
                      hTotal * vTotal * 60 / 1e6, width, width + 40, width + 80, hTotal, height, height + 10,
                      height + 20, vTotal);
        modelines += std::string("  Modeline ") + modeline + "\n";
        modes += " \"" + std::to_string(width) + "x" + std::to_string(height) + "\"";
        // The virtual size takes the largest width and the largest height separately: modes
        // 1024x768 and 800x1200 give 1024 1200.
        virtualWidth = std::max(virtualWidth, width);
        virtualHeight = std::max(virtualHeight, height);
    }
    std::ofstream config(messages_.Join("xorg.conf"));
    // Device auto-adding is turned off in ServerFlags, so the server opens no input devices of the
    // machine.
    config << "Section \"Device\"\n  Identifier \"dummy\"\n  Driver \"dummy\"\n  VideoRam 262144\nEndSection\n"
           << "Section \"Monitor\"\n  Identifier \"monitor\"\n  HorizSync 5.0 - 1000.0\n"
           << "  VertRefresh 5.0 - 200.0\n"
           << modelines << "EndSection\n"
           << "Section \"Screen\"\n  Identifier \"screen\"\n  Device \"dummy\"\n  Monitor \"monitor\"\n"
           << "  DefaultDepth " << shape.depth << "\n  SubSection \"Display\"\n    Depth " << shape.depth
           << "\n    Modes" << modes << "\n    Virtual " << virtualWidth << " " << virtualHeight
           << "\n  EndSubSection\nEndSection\n"
           << "Section \"ServerLayout\"\n  Identifier \"layout\"\n  Screen \"screen\"\nEndSection\n"
           << "Section \"ServerFlags\"\n  Option \"AutoAddDevices\" \"false\"\n"
           << "  Option \"AutoEnableDevices\" \"false\"\nEndSection\n";
    // A configuration file that could not be opened or written leaves the stream failed, and the
    // command is refused.
    if (!config) return refuse("cannot write the Xorg configuration");
    return {"Xorg",
            "-config",
            messages_.Join("xorg.conf"),
            "-logfile",
            messages_.Join("xorg.log"),
            "-displayfd",
            "1",
            "-noreset",
            "-nolisten",
            "tcp",
            "-novtswitch",
            "-sharevts"};
}

bool XvfbServer::MakeMonitors(const ScreenShape& shape) {
    if (shape.monitors.empty()) return true;
    if (!ProgramExists("xrandr")) return Fail("xrandr is not installed (Debian package x11-xserver-utils)");
    for (const std::string& monitor : shape.monitors) {
        std::vector<std::string> argv{"xrandr", "--setmonitor"};
        std::istringstream words(monitor);
        // The string is split at whitespace, so it holds everything that follows --setmonitor on
        // xrandr's command line.
        for (std::string word; words >> word;) argv.push_back(word);
        // DISPLAY points xrandr at this server.
        if (RunCommand(argv, {"DISPLAY=" + display_}, kReadyWaitMs) != 0)
            return Fail("xrandr --setmonitor " + monitor + " failed on " + display_);
    }
    return true;
}

bool XvfbServer::Start(const ScreenShape& shape) {
    // Cleared so that a failure kept from an earlier Start does not outlive a successful one.
    failure_.clear();
    if (shape.windowManager && !ProgramExists("openbox"))
        return Fail("openbox is not installed (Debian package openbox)");
    if (messages_.path().empty()) return Fail("no temporary folder for the server's messages");
    const std::vector<std::string> command = ServerCommand(shape);
    if (command.empty()) return false;
    ChildOptions options;
    options.errorFile = messages_.Join("stderr");
    server_ = std::make_unique<ChildProcess>();
    if (!server_->Start(command, options)) return Fail(command[0] + " could not be started");
    std::string number;
    // A missing or empty line both fail; Wait(0) then tells a server that ended from one still
    // silent after the bound, for the message.
    if (!server_->ReadLine(&number, kReadyWaitMs) || number.empty()) {
        const int status = server_->Wait(0);
        std::string what =
            status >= 0 ? command[0] + " ended without a display number"
                        : command[0] + " gave no display number within " + std::to_string(kReadyWaitMs / 1000) + " s";
        // The server object is dropped before the message is built; ServerSaid reads its stderr
        // file, not the process.
        server_.reset();
        return Fail(what + " (screen " + ScreenName(shape) + "), " + ServerSaid());
    }
    display_ = ":" + number;
    ::Display* client = XOpenDisplay(display_.c_str());
    // The printed number is confirmed by opening and closing one real connection to it.
    if (!client) return Fail(command[0] + " on " + display_ + " does not accept clients, " + ServerSaid());
    XCloseDisplay(client);
    if (!MakeMonitors(shape)) return false;
    return !shape.windowManager || StartWindowManager();
}

bool XvfbServer::StartWindowManager() {
    if (!server_) return Fail("no X server to run openbox on");
    if (!ProgramExists("openbox")) return Fail("openbox is not installed (Debian package openbox)");
    windowManager_ = std::make_unique<ChildProcess>();
    if (!windowManager_->Start({"openbox", "--sm-disable"}, {"DISPLAY=" + display_}))
        return Fail("openbox could not be started");
    ::Display* display = XOpenDisplay(display_.c_str());
    if (!display) return Fail("Xvfb on " + display_ + " stopped accepting clients, " + ServerSaid());
    bool ended = false;
    // ended is set inside the condition when openbox has exited; that also ends the wait, and
    // !ended then turns the result into failure.
    bool ready = WaitUntil([&] { return WindowManagerReady(display) || (ended = windowManager_->Wait(0) >= 0); },
                           kReadyWaitMs) &&
                 !ended;
    // Announcing is not enough: the probe window must also be managed, within a fresh bound of the
    // same length.
    ready = ready && WindowManagerManages(display, kReadyWaitMs);
    XCloseDisplay(display);
    if (ready) return true;
    // ended tells an openbox that exited from one that never managed a window in time.
    if (ended) return Fail("openbox ended before it managed windows on " + display_);
    return Fail("openbox did not manage windows on " + display_ + " within " + std::to_string(kReadyWaitMs / 1000) +
                " s");
}

} // namespace testing_support

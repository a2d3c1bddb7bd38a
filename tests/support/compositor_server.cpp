#include "tests/support/compositor_server.h"

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/desktop_user.h"
#include "tests/support/sway_server.h"
#include "tests/support/wait_until.h"
#include "tests/support/xvfb_server.h"

namespace testing_support {

namespace {

// Root may make namespaces of its own, unless a container took that from it
// too: then the compositor runs in the machine's, as a desktop user's would.
bool OwnNamespacesAllowed() {
    static const bool allowed = RunningAsRoot() && RunCommand({"unshare", "-mn", "true"}, {}, kHangGuardMs) == 0;
    return allowed;
}

// KWin's binary carries a file capability (cap_sys_resource=ep), which a
// container without that capability refuses to exec (EPERM). A copy has no
// capability, but KWin finds its Qt plugin by its own path: the copy is
// bound over that path in a mount namespace of the compositor's own, so the
// system is left as it was.
const char kKWinBinary[] = "/usr/bin/kwin_wayland";

// Tells each window's process and whether it is full screen, on KWin's log.
const char kKWinWindowsScript[] =
    "workspace.clientList().forEach(function (w) {\n"
    "    print('quorvel-window ' + w.pid + ' ' + (w.fullScreen ? 1 : 0));\n"
    "});\n";

} // namespace

const char* CompositorName(Compositor which) {
    switch (which) {
    case Compositor::Sway:
        return "Sway";
    case Compositor::MutterHeadless:
        return "MutterHeadless";
    case Compositor::MutterNested:
        return "MutterNested";
    case Compositor::KWinVirtual:
        return "KWinVirtual";
    case Compositor::KWinNested:
        return "KWinNested";
    case Compositor::WestonHeadless:
        return "WestonHeadless";
    case Compositor::WestonX11:
        return "WestonX11";
    case Compositor::Cage:
        return "Cage";
    }
    return "?";
}

CompositorServer::CompositorServer(Compositor which) : which_(which) {}

CompositorServer::~CompositorServer() {
    if (compositor_) {
        compositor_->Kill(SIGTERM);
        if (compositor_->Wait(kHangGuardMs) < 0) compositor_->Kill(SIGKILL);
        compositor_.reset();
    }
}

bool CompositorServer::Fail(std::string why) {
    failure_ = std::string(CompositorName(which_)) + ": " + std::move(why);
    const std::string said = logFolder_ ? ReadText(logFolder_->Join("compositor.log")) : std::string();
    if (!said.empty()) failure_ += "; it said: " + said.substr(said.size() > 2000 ? said.size() - 2000 : 0);
    return false;
}

bool CompositorServer::Nested() const {
    return which_ == Compositor::MutterNested || which_ == Compositor::KWinNested || which_ == Compositor::WestonX11;
}

const std::string& CompositorServer::runtimeDir() const { return sway_ ? sway_->runtimeDir() : runtime_->path(); }

std::string CompositorServer::socket() const {
    if (sway_) return sway_->socket();
    // cage takes the first free name itself; the others are told theirs.
    return runtime_->Join(which_ == Compositor::Cage ? "wayland-0" : "wayland-1");
}

std::vector<std::string> CompositorServer::ClientEnv() const {
    return {"XDG_RUNTIME_DIR=" + runtimeDir(), "WAYLAND_DISPLAY=" + socket(), "HOME=" + runtimeDir()};
}

std::vector<std::string> CompositorServer::AsDesktopUser() const {
    if (!RunningAsRoot()) return {};
    // By its path: the PATH a test gives its client is the client's own.
    return {"/usr/bin/setpriv", "--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNogroup),
            "--clear-groups"};
}

bool CompositorServer::CanScreenshot() const {
    return which_ == Compositor::Sway || which_ == Compositor::Cage || Nested();
}

// Keys need a keyboard: sway's virtual one (wtype), or the Xvfb's under a
// nested compositor. mutter's and KWin's virtual outputs come with none,
// weston's headless one with no seat at all, and cage 0.1.4 offers no
// virtual keyboard.
bool CompositorServer::CanType() const { return which_ == Compositor::Sway || Nested(); }

bool CompositorServer::CanTellFullScreen() const {
    return which_ == Compositor::Sway || which_ == Compositor::KWinVirtual || which_ == Compositor::KWinNested;
}

std::vector<std::string> CompositorServer::Command(const CompositorShape& shape) const {
    const std::string w = std::to_string(shape.width), h = std::to_string(shape.height),
                      scale = std::to_string(shape.scale);
    // KWin and mutter talk D-Bus on a session bus of their own; its address
    // is kept for the test's own calls to KWin.
    const std::vector<std::string> ownBus = {
        "dbus-run-session",   "--", "sh", "-c", "echo \"$DBUS_SESSION_BUS_ADDRESS\" > \"$0\" && exec \"$@\"",
        runtime_->Join("bus")};
    std::vector<std::string> argv;
    switch (which_) {
    case Compositor::MutterHeadless:
        argv = ownBus;
        argv.insert(argv.end(), {"mutter", "--headless", "--wayland", "--no-x11", "--virtual-monitor", w + "x" + h,
                                 "--wayland-display", "wayland-1"});
        break;
    case Compositor::MutterNested:
        // Its window takes the size of mutter's dummy monitor, in device
        // pixels, and the monitor its scale.
        argv = {"env",
                "MUTTER_DEBUG_DUMMY_MODE_SPECS=" + std::to_string(shape.width * shape.scale) + "x" +
                    std::to_string(shape.height * shape.scale),
                "MUTTER_DEBUG_DUMMY_MONITOR_SCALES=" + scale};
        argv.insert(argv.end(), ownBus.begin(), ownBus.end());
        argv.insert(argv.end(), {"mutter", "--nested", "--wayland", "--no-x11", "--wayland-display", "wayland-1"});
        break;
    case Compositor::KWinVirtual:
    case Compositor::KWinNested:
        argv = ownBus;
        argv.push_back(kKWinBinary);
        if (which_ == Compositor::KWinVirtual)
            argv.push_back("--virtual");
        else
            argv.insert(argv.end(), {"--x11-display", x_->display()});
        argv.insert(argv.end(),
                    {"--width", w, "--height", h, "--scale", scale, "--socket", "wayland-1", "--no-lockscreen"});
        break;
    case Compositor::WestonHeadless:
    case Compositor::WestonX11:
        argv = {"weston",
                which_ == Compositor::WestonX11 ? "--backend=x11-backend.so" : "--backend=headless-backend.so",
                "--use-pixman",
                "--width=" + w,
                "--height=" + h,
                "--scale=" + scale,
                "--socket=wayland-1",
                "--idle-time=0"};
        break;
    case Compositor::Cage:
        // cage shows its own client's window; the program comes as a second
        // client, so the first is one that opens none.
        argv = {"cage", "--", "sleep", "infinity"};
        break;
    case Compositor::Sway:
        break;
    }
    return argv;
}

std::vector<std::string> CompositorServer::Wrapper() const {
    if (!OwnNamespacesAllowed()) return {};
    if (which_ == Compositor::KWinVirtual || which_ == Compositor::KWinNested)
        return {"unshare",
                "-m",
                "sh",
                "-c",
                std::string("mount --bind \"$0\" ") + kKWinBinary + " && exec \"$@\"",
                runtime_->Join("kwin_wayland")};
    if (which_ == Compositor::Cage) {
        // cage always starts XWayland, which takes the first free X display
        // and its sockets: in namespaces of its own (mounts, network) with a
        // /tmp of its own, it meets no other X server. The runtime folder is
        // bound into that /tmp at its own path, so clients outside still
        // reach the compositor.
        const std::string inside = privateTmp_->path() + runtime_->path().substr(4);
        return {"unshare",
                "-mn",
                "sh",
                "-c",
                "mount --bind \"$0\" \"$1\" && mount --rbind \"$2\" /tmp && shift 2 && exec \"$@\"",
                runtime_->path(),
                inside,
                privateTmp_->path()};
    }
    return {};
}

bool CompositorServer::Start(const CompositorShape& shape) {
    if (which_ == Compositor::Sway) return StartSway(shape);
    const char* tool = which_ == Compositor::MutterHeadless || which_ == Compositor::MutterNested ? "mutter"
                       : which_ == Compositor::Cage                                               ? "cage"
                       : which_ == Compositor::WestonHeadless || which_ == Compositor::WestonX11  ? "weston"
                                                                                                  : "kwin_wayland";
    for (const char* needed : {tool, "dbus-run-session", "dbus-send"})
        if (!ProgramExists(needed))
            return Fail(std::string(needed) +
                        " is not installed (Debian packages mutter, kwin-wayland, weston, cage, dbus)");
    if (Nested() && !ProgramExists("xdotool")) return Fail("xdotool is not installed (Debian package xdotool)");
    if (which_ == Compositor::Cage && !ProgramExists("grim"))
        return Fail("grim is not installed (Debian package grim)");
    if (RunningAsRoot() && !ProgramExists("setpriv")) return Fail("setpriv is not installed (Debian util-linux)");

    logFolder_ = std::make_unique<TempFolder>("compositor-log");
    runtime_ = std::make_unique<TempFolder>("compositor");
    if (runtime_->path().empty()) return Fail("no runtime folder could be made");
    if (chmod(runtime_->path().c_str(), 0700) != 0 ||
        (RunningAsRoot() && chown(runtime_->path().c_str(), kNobody, kNogroup) != 0))
        return Fail("the runtime folder could not be given to the compositor's user");
    if (Nested()) {
        x_ = std::make_unique<XvfbServer>();
        if (!x_->Start({shape.width * shape.scale, shape.height * shape.scale, 24}))
            return Fail("its Xvfb did not start: " + x_->failure());
    }
    if ((which_ == Compositor::KWinVirtual || which_ == Compositor::KWinNested) && OwnNamespacesAllowed()) {
        // A plain copy: without its extended attributes, so without the
        // capability.
        std::ifstream from(kKWinBinary, std::ios::binary);
        std::ofstream to(runtime_->Join("kwin_wayland"), std::ios::binary);
        to << from.rdbuf();
        to.close();
        if (!from || !to || chmod(runtime_->Join("kwin_wayland").c_str(), 0755) != 0)
            return Fail("no copy of kwin_wayland could be made");
    }
    if (which_ == Compositor::Cage && OwnNamespacesAllowed()) {
        privateTmp_ = std::make_unique<TempFolder>("cage-tmp");
        std::error_code error;
        std::filesystem::create_directories(privateTmp_->path() + runtime_->path().substr(4), error);
        std::filesystem::create_directories(privateTmp_->Join(".X11-unix"), error);
        if (error || chmod(privateTmp_->path().c_str(), 01777) != 0 ||
            chmod(privateTmp_->Join(".X11-unix").c_str(), 01777) != 0)
            return Fail("no private /tmp could be made");
    }

    std::vector<std::string> argv = Wrapper();
    const std::vector<std::string> user = AsDesktopUser();
    argv.insert(argv.end(), user.begin(), user.end());
    const std::vector<std::string> command = Command(shape);
    argv.insert(argv.end(), command.begin(), command.end());
    ChildOptions options;
    options.env = {"XDG_RUNTIME_DIR=" + runtimeDir(), "HOME=" + runtimeDir(),
                   // KWin's scripts print on its log only with this.
                   "QT_LOGGING_RULES=kwin_scripting.debug=true",
                   // wlroots (cage): the headless back end, in software, no
                   // input devices of the machine.
                   "WLR_BACKENDS=headless", "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1"};
    if (Nested()) options.env.push_back("DISPLAY=" + x_->display());
    options.unset = {"WAYLAND_DISPLAY", "WAYLAND_SOCKET", "SWAYSOCK", "DBUS_SESSION_BUS_ADDRESS"};
    if (!Nested()) options.unset.push_back("DISPLAY");
    options.errorFile = logFolder_->Join("compositor.log");
    options.ownGroup = true;
    compositor_ = std::make_unique<ChildProcess>();
    if (!compositor_->Start(argv, options)) return Fail("it could not be started");
    compositor_->CloseInput();
    // Its socket comes before it serves it (mutter's by seconds).
    bool ended = false;
    const bool up = WaitUntil([&] {
        ended = compositor_->Wait(0) >= 0;
        return ended || (IsSocket(socket()) && RunCommand({QUORVEL_WAYLAND_READY}, ClientEnv(), kHangGuardMs) == 0);
    });
    if (!up || ended) return Fail(ended ? "it ended at its start" : "it did not come up");
    return true;
}

bool CompositorServer::StartSway(const CompositorShape& shape) {
    sway_ = std::make_unique<SwayServer>();
    SwayShape swayShape;
    swayShape.width = shape.width;
    swayShape.height = shape.height;
    swayShape.scale = shape.scale;
    if (!sway_->Start(swayShape)) return Fail(sway_->failure());
    return true;
}

bool CompositorServer::Screenshot(testing_support::Screenshot* shot) const {
    if (sway_) return sway_->Screenshot(shot);
    if (Nested()) {
        // The compositor's window, the one window on its Xvfb: a root
        // picture shows it black where its visual is not the root's (weston's).
        ::Display* display = XOpenDisplay(x_->display().c_str());
        if (!display) return false;
        Window root = 0, parent = 0, *children = nullptr, window = 0;
        unsigned count = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) && count > 0)
            window = children[count - 1];
        if (children) XFree(children);
        XCloseDisplay(display);
        return window && shot->Take(x_->display(), std::to_string(window));
    }
    if (which_ == Compositor::Cage) return shot->TakeWayland(ClientEnv());
    return false;
}

bool CompositorServer::Type(const std::string& key) const {
    if (sway_) return sway_->Type({"-k", key}) == 0;
    if (!Nested()) return false;
    return RunCommand({"xdotool", "key", key}, {"DISPLAY=" + x_->display()}, kHangGuardMs) == 0;
}

bool CompositorServer::MovePointer() const {
    if (!Nested()) return false;
    // Back and forth by a pixel around the middle: a motion every time.
    static int step = 0;
    const std::string x = std::to_string(160 + (++step & 1)), y = "120";
    return RunCommand({"xdotool", "mousemove", x, y}, {"DISPLAY=" + x_->display()}, kHangGuardMs) == 0;
}

int CompositorServer::Bus(const std::vector<std::string>& arguments, std::string* output) const {
    std::string address = ReadText(runtime_->Join("bus"));
    while (!address.empty() && address.back() == '\n') address.pop_back();
    if (address.empty()) return -1;
    std::vector<std::string> argv = AsDesktopUser();
    argv.insert(argv.end(), {"dbus-send", "--bus=" + address, "--print-reply", "--dest=org.kde.KWin"});
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::string ignored;
    return RunCommand(argv, {}, kHangGuardMs, output ? output : &ignored);
}

std::optional<bool> CompositorServer::FullScreen(pid_t pid) const {
    const std::string wanted = std::to_string(pid);
    if (sway_) {
        // The test's program is the desktop's only window.
        std::string tree;
        if (sway_->Msg({"-t", "get_tree"}, &tree) != 0 || tree.find("\"pid\": " + wanted) == std::string::npos)
            return std::nullopt;
        return tree.find("\"fullscreen_mode\": 1") != std::string::npos;
    }
    if (which_ != Compositor::KWinVirtual && which_ != Compositor::KWinNested) return std::nullopt;
    // A script loaded and run over D-Bus prints what KWin knows of each
    // window on its log, then is unloaded.
    static int runs = 0;
    const std::string name = "quorvel" + std::to_string(++runs);
    const std::string path = runtime_->Join(name + ".js");
    {
        std::ofstream out(path);
        out << kKWinWindowsScript;
    }
    if (RunningAsRoot() && chown(path.c_str(), kNobody, kNogroup) != 0) return std::nullopt;
    std::string reply;
    if (Bus({"/Scripting", "org.kde.kwin.Scripting.loadScript", "string:" + path, "string:" + name}, &reply) != 0)
        return std::nullopt;
    if (reply.find("int32 -1") != std::string::npos) return std::nullopt;
    const std::string log = logFolder_->Join("compositor.log");
    const size_t before = ReadText(log).size();
    // Runs the scripts loaded and not yet running: this one.
    Bus({"/Scripting", "org.kde.kwin.Scripting.start"});
    std::optional<bool> full;
    const std::string line = "quorvel-window " + wanted + " ";
    WaitUntil(
        [&] {
            const std::string said = ReadText(log);
            const size_t at = said.size() > before ? said.find(line, before) : std::string::npos;
            if (at != std::string::npos) full = said.compare(at + line.size(), 1, "1") == 0;
            return full.has_value();
        },
        2000);
    Bus({"/Scripting", "org.kde.kwin.Scripting.unloadScript", "string:" + name});
    return full;
}

void CompositorServer::Kill() {
    if (sway_) sway_->Kill();
    if (compositor_) compositor_->Kill(SIGKILL);
}

} // namespace testing_support

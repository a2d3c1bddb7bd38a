// A private Wayland compositor for one test, any of the desktops the program
// meets: sway, GNOME's mutter, KDE's KWin, weston, cage. Each runs headless
// (its own virtual output) or nested in a private Xvfb (its X11 back end,
// where keys come from xdotool and screenshots from xwd), as an unprivileged
// user with its own 0700 runtime folder, so that a test run as root starts
// them as `nobody`; the program runs as that user too (AsDesktopUser).
//
// What each can be asked differs (a seat, keys, screenshots, a word on full
// screen): the Can* questions say, so a test asks only what this one tells.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_folder.h"

namespace testing_support {

class SwayServer;
class XvfbServer;

enum class Compositor {
    Sway,           // sway 1.7, headless (wlroots)
    MutterHeadless, // mutter 43 with a virtual monitor; its seat has no keyboard
    MutterNested,   // mutter 43 in a window on Xvfb
    KWinVirtual,    // KWin 5.27's virtual back end
    KWinNested,     // KWin 5.27 in a window on Xvfb
    WestonHeadless, // weston 10 headless: no seat at all
    WestonX11,      // weston 10 in a window on Xvfb
    Cage,           // cage 0.1.4, headless (wlroots): no wp_viewporter, a fixed 1280x720 output
};

const char* CompositorName(Compositor which);

struct CompositorShape {
    int width = 640, height = 480; // the output in surface units
    int scale = 1;                 // device pixels per unit, where the compositor offers it
};

class CompositorServer {
public:
    explicit CompositorServer(Compositor which);
    ~CompositorServer();
    CompositorServer(const CompositorServer&) = delete;
    CompositorServer& operator=(const CompositorServer&) = delete;

    // True once the compositor's socket answers. False when a tool is
    // missing or the compositor did not come up; failure() then says which
    // and what the compositor said.
    bool Start(const CompositorShape& shape);
    const std::string& failure() const { return failure_; }
    Compositor which() const { return which_; }

    const std::string& runtimeDir() const;
    std::string socket() const;
    // XDG_RUNTIME_DIR, WAYLAND_DISPLAY and HOME for a client of it.
    std::vector<std::string> ClientEnv() const;
    // The command prefix that runs a program as the compositor's user
    // (empty when that is the test's own user).
    std::vector<std::string> AsDesktopUser() const;

    // What this compositor can be asked.
    bool CanScreenshot() const;
    bool CanType() const;
    bool CanTellFullScreen() const;

    // The output as the user sees it: grim on wlroots, xwd of the Xvfb a
    // nested compositor draws into.
    bool Screenshot(testing_support::Screenshot* shot) const;
    // One key pressed and released, named as xdotool and wtype name keys
    // ("a", "Escape"), as a user at this desktop types it.
    bool Type(const std::string& key) const;
    // The pointer moved over the output (nested compositors: on their
    // Xvfb), as a hand on the mouse does: the window under it learns that
    // the pointer entered. False where the desktop has no pointer to move.
    bool MovePointer() const;
    // Whether the window of process `pid` is full screen, as the compositor
    // says (sway's tree, a KWin script); empty while it knows no such window.
    std::optional<bool> FullScreen(pid_t pid) const;
    // Ends the compositor at once (kill -9), as a crash does.
    void Kill();

private:
    bool Fail(std::string why);
    bool StartSway(const CompositorShape& shape);
    // The command line of the compositor itself (after the user switch).
    std::vector<std::string> Command(const CompositorShape& shape) const;
    // What comes before the user switch: a private mount namespace where the
    // compositor needs one.
    std::vector<std::string> Wrapper() const;
    bool Nested() const;
    // D-Bus on the compositor's own session bus, as its user.
    int Bus(const std::vector<std::string>& arguments, std::string* output = nullptr) const;

    Compositor which_;
    std::unique_ptr<SwayServer> sway_;
    std::unique_ptr<XvfbServer> x_;
    std::unique_ptr<TempFolder> runtime_;
    std::unique_ptr<TempFolder> privateTmp_; // cage's /tmp
    std::unique_ptr<TempFolder> logFolder_;  // its stderr, made as it starts
    std::unique_ptr<ChildProcess> compositor_;
    std::string failure_;
};

} // namespace testing_support

/*
 * Runs a private sway for one test and drives it from outside. Start checks for the tools, writes
 * a configuration into a fresh runtime folder, launches sway with a headless, input-less
 * environment and polls until its IPC socket answers; with XWayland it also learns the X display.
 * Msg, Screenshot and Type then call swaymsg, grim and wtype against that folder, so they need a
 * Start that got as far as making it. Kill, Stop and Continue only signal the sway process, and
 * Start's failures keep the tail of sway's log in failure_.
 */
#include "tests/support/sway_server.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/desktop_user.h"
#include "tests/support/wait_until.h"

namespace testing_support {

SwayServer::~SwayServer() {
    if (sway_) {
        // A stopped sway would not act on SIGTERM, so it is let go on first; one still running
        // after the hang guard is killed.
        sway_->Kill(SIGCONT);
        sway_->Kill(SIGTERM);
        if (sway_->Wait(kHangGuardMs) < 0) sway_->Kill(SIGKILL);
    }
}

bool SwayServer::Fail(std::string why) {
    failure_ = std::move(why);
    const std::string said = ReadText(logFolder_.Join("sway.log"));
    // Only the last 2000 characters of the log are appended, keeping the message bounded however
    // much sway wrote.
    if (!said.empty()) failure_ += "; sway said: " + said.substr(said.size() > 2000 ? said.size() - 2000 : 0);
    return false;
}

std::vector<std::string> SwayServer::AsDesktopUser() const {
    if (!RunningAsRoot()) return {};
    // By its path: the PATH a test gives its client is the client's own.
    return {"/usr/bin/setpriv", "--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNogroup),
            "--clear-groups"};
}

std::vector<std::string> SwayServer::ClientEnv() const {
    return {"XDG_RUNTIME_DIR=" + runtimeDir(), "WAYLAND_DISPLAY=wayland-1", "HOME=" + runtimeDir()};
}

bool SwayServer::Start(const SwayShape& shape) {
    for (const char* tool : {"sway", "swaymsg", "grim", "wtype"})
        if (!ProgramExists(tool))
            return Fail(std::string(tool) + " is not installed (Debian packages sway, grim, wtype)");
    if (RunningAsRoot() && !ProgramExists("setpriv")) return Fail("setpriv is not installed (Debian util-linux)");
    runtime_ = std::make_unique<TempFolder>("sway");
    if (runtime_->path().empty()) return Fail("no runtime folder could be made");
    const std::string config = runtime_->Join("sway.conf");
    {
        std::ofstream out(config);
        out << "output HEADLESS-1 mode " << shape.width << "x" << shape.height << " scale " << shape.scale << "\n"
            << "default_border none\n"
            << "xwayland " << (shape.xwayland ? "enable" : "disable") << "\n";
    }
    // The compositor's user owns its runtime folder, open to nobody else.
    if (chmod(config.c_str(), 0644) != 0 || chmod(runtime_->path().c_str(), 0700) != 0 ||
        (RunningAsRoot() && chown(runtime_->path().c_str(), kNobody, kNogroup) != 0))
        return Fail("the runtime folder could not be given to the compositor's user");

    std::vector<std::string> argv = AsDesktopUser();
    argv.insert(argv.end(), {"sway", "-c", config});
    ChildOptions options;
    options.env = ClientEnv();
    // The cut also drops HOME, which is added back right after it.
    options.env.resize(1); // XDG_RUNTIME_DIR only: sway makes its own socket
    options.env.insert(options.env.end(), {"HOME=" + runtimeDir(), "WLR_BACKENDS=headless", "WLR_RENDERER=pixman",
                                           "WLR_LIBINPUT_NO_DEVICES=1"});
    options.unset = {"WAYLAND_DISPLAY", "DISPLAY", "SWAYSOCK", "WAYLAND_SOCKET"};
    options.errorFile = logFolder_.Join("sway.log");
    options.ownGroup = true;
    sway_ = std::make_unique<ChildProcess>();
    if (!sway_->Start(argv, options)) return Fail("sway could not be started");
    sway_->CloseInput();
    // The condition also holds once sway has ended, so a sway that dies at start stops the wait at
    // once; the check below tells the two apart.
    const bool up = WaitUntil([&] {
        return (IsSocket(socket()) && Msg({"-t", "get_version"}) == 0) || sway_->Wait(0) >= 0;
    });
    if (!up || sway_->Wait(0) >= 0) return Fail("sway did not come up");
    if (shape.xwayland) {
        // sway hands its own clients XWayland's display; one of them says it.
        const std::string file = runtime_->Join("display");
        // The shell command runs as sway's child, so $DISPLAY is the one sway gives its clients,
        // and the file lands in the runtime folder.
        if (Msg({"exec", "echo $DISPLAY > " + file}) != 0) return Fail("swaymsg exec failed");
        WaitUntil([&] {
            xDisplay_ = ReadText(file);
            while (!xDisplay_.empty() && xDisplay_.back() == '\n') xDisplay_.pop_back();
            return !xDisplay_.empty();
        });
        if (xDisplay_.empty()) return Fail("sway named no XWayland display");
    }
    return true;
}

int SwayServer::Msg(const std::vector<std::string>& arguments, std::string* output) const {
    // Its IPC socket: sway-ipc.<uid>.<pid>.sock in the runtime folder.
    std::string ipc;
    std::error_code error;
    // With the error_code overload a missing folder just yields no entries, so Msg returns -1
    // instead of throwing; if several names match, the last one listed is used.
    for (const auto& entry : std::filesystem::directory_iterator(runtimeDir(), error))
        if (entry.path().filename().string().rfind("sway-ipc.", 0) == 0) ipc = entry.path().string();
    if (ipc.empty()) return -1;
    std::vector<std::string> argv{"swaymsg", "-s", ipc};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::string ignored;
    // With output null the printed text goes into a local that is dropped.
    return RunCommand(argv, {}, kHangGuardMs, output ? output : &ignored);
}

bool SwayServer::Screenshot(testing_support::Screenshot* shot) const { return shot->TakeWayland(ClientEnv()); }

int SwayServer::Type(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv = AsDesktopUser();
    argv.insert(argv.end(), {"wtype", "-s", "300"});
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // The client environment points wtype at this sway's wayland-1 socket.
    return RunCommand(argv, ClientEnv(), kHangGuardMs);
}

void SwayServer::Kill() {
    if (sway_) sway_->Kill(SIGKILL);
}

void SwayServer::Stop() {
    if (sway_) sway_->Kill(SIGSTOP);
}

void SwayServer::Continue() {
    if (sway_) sway_->Kill(SIGCONT);
}

} // namespace testing_support

#include "platform/posix/peer_windows.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/posix/desktop_session.h"
#include "platform/posix/runtime_folder.h"

namespace platform {

namespace {

volatile sig_atomic_t g_forwardAsked = 0;

void OnForwardRequest(int) { g_forwardAsked = 1; }

std::string MarkName(const char* className) {
    std::string file = className;
    for (char& c : file)
        if (c == '/') c = '_';
    return file + "." + DesktopSessionName() + ".window";
}

// The mark file in the checked runtime folder; -1 where there is none.
int OpenMark(const char* className, int flags) {
    const RuntimeFolder folder = OpenRuntimeFolder();
    if (folder.fd < 0) return -1;
    const int fd = openat(folder.fd, MarkName(className).c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
    close(folder.fd);
    return fd;
}

} // namespace

void MarkPeerWindow(const char* className) {
    const int fd = OpenMark(className, O_RDWR | O_CREAT);
    if (fd < 0) return;
    // Held for the life of the process: a mark whose lock is free is stale.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return;
    }
    struct sigaction action {};
    action.sa_handler = OnForwardRequest;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, nullptr);
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        close(fd);
        return;
    }
    // The descriptor stays open (and locked) until the process ends.
}

pid_t FindPeerWindow(const char* className) {
    const int fd = OpenMark(className, O_RDONLY);
    if (fd < 0) return 0;
    pid_t pid = 0;
    // A lock still held: its process runs.
    if (flock(fd, LOCK_SH | LOCK_NB) != 0) {
        char text[24] = {};
        if (pread(fd, text, sizeof text - 1, 0) > 0) pid = static_cast<pid_t>(std::atol(text));
    }
    close(fd);
    return pid > 0 && pid != getpid() ? pid : 0;
}

bool AskPeerForward(pid_t pid) { return pid > 0 && kill(pid, SIGUSR1) == 0; }

bool TakeForwardRequest() {
    if (!g_forwardAsked) return false;
    g_forwardAsked = 0;
    return true;
}

} // namespace platform

// Named mutexes as markers between processes: the name is an exclusive
// advisory lock on a file, taken for the life of the process. The system lets
// go of it on any exit, kill -9 included, so a crash leaves no stale lock.
// The file lives in the user's private runtime folder; when that folder or the
// file is not safe to use, the creation fails (the program then runs without
// the guard) and one line on stderr says why.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

#include "platform/posix/desktop_session.h"
#include "platform/posix/last_error.h"
#include "platform/posix/lock_holder.h"
#include "platform/posix/runtime_folder.h"
#include "platform/posix/second_start.h"

namespace {

constexpr DWORD kErrorAccessDenied = 5;
constexpr DWORD kErrorInvalidHandle = 6;
constexpr DWORD kErrorNotOwner = 288;

struct NamedMutex {
    int fd = -1;        // holds the lock while open; never closed
    bool owned = false; // taken with bInitialOwner and not released yet
};

// The file carries the mutex name and the desktop: a name must only clash
// within one desktop session, as a session's named objects do. The folder is
// the user's own, so the name needs no user id.
std::string LockFileName(const char* name) {
    std::string file = name;
    for (char& c : file)
        if (c == '/') c = '_';
    return file + "." + platform::DesktopSessionName() + ".lock";
}

// A path as a message shows it: whole up to a few lines' length, else its
// start and its end around "...", so that a runaway TMPDIR does not flood
// the terminal.
std::string PathForMessage(const std::string& path) {
    constexpr size_t kWhole = 240, kStart = 100, kEnd = 100;
    if (path.size() <= kWhole) return path;
    return path.substr(0, kStart) + "..." + path.substr(path.size() - kEnd);
}

// One line on stderr: the program runs on without the guard, and says so.
void SayWhyThereIsNoGuard(const std::string& path, const std::string& why) {
    std::fprintf(stderr, "%s: no single-instance guard: %s: %s\n", program_invocation_short_name,
                 PathForMessage(path).c_str(), why.c_str());
    std::fflush(stderr);
}

// The lock file, opened in the checked folder without following a link;
// -1 (and the reason said) when it cannot be had or is not a plain file of
// ours.
int OpenLockFile(const char* name) {
    const platform::RuntimeFolder folder = platform::OpenRuntimeFolder();
    if (folder.fd < 0) {
        SayWhyThereIsNoGuard(folder.path, folder.refusal);
        return -1;
    }
    const std::string file = LockFileName(name);
    const std::string path = folder.path + "/" + file;
    const int fd = openat(folder.fd, file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    const int openError = errno;
    close(folder.fd);
    if (fd < 0) {
        SayWhyThereIsNoGuard(path, openError == ELOOP ? "is a symbolic link" : std::strerror(openError));
        return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        SayWhyThereIsNoGuard(path, "is not a plain file of this user");
        close(fd);
        return -1;
    }
    return fd;
}

// Every mutex lives as long as the process, as its handle does (nothing
// closes one); kept here, not just in the caller's handle. A deque keeps the
// handed-out addresses stable.
NamedMutex* NewMutex(int fd, bool owned) {
    static std::deque<NamedMutex> all;
    all.push_back(NamedMutex{fd, owned});
    return &all.back();
}

} // namespace

HANDLE CreateMutexA(SECURITY_ATTRIBUTES*, BOOL bInitialOwner, LPCSTR lpName) {
    if (!lpName) { // an unnamed mutex is private to the process
        platform::SetLastErrorCode(ERROR_SUCCESS);
        return NewMutex(-1, bInitialOwner != FALSE);
    }
    const int fd = OpenLockFile(lpName);
    if (fd < 0) {
        platform::SetLastErrorCode(kErrorAccessDenied);
        return nullptr;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Someone else holds the name: hand out a handle that owns nothing,
        // as the platform does for an existing mutex.
        const int err = errno;
        // The holder, for the line a second start says as it ends.
        if (err == EWOULDBLOCK) platform::NoteRunningInstance(platform::FlockHolder(fd));
        close(fd);
        if (err != EWOULDBLOCK) {
            platform::SetLastErrorCode(kErrorAccessDenied);
            return nullptr;
        }
        platform::SetLastErrorCode(ERROR_ALREADY_EXISTS);
        return NewMutex(-1, false);
    }
    platform::SetLastErrorCode(ERROR_SUCCESS);
    return NewMutex(fd, bInitialOwner != FALSE);
}

BOOL ReleaseMutex(HANDLE hMutex) {
    // Giving up ownership leaves the file lock alone: the name has to exist
    // for as long as the process runs.
    auto* mutex = static_cast<NamedMutex*>(hMutex);
    if (!mutex) {
        platform::SetLastErrorCode(kErrorInvalidHandle);
        return FALSE;
    }
    if (!mutex->owned) {
        platform::SetLastErrorCode(kErrorNotOwner);
        return FALSE;
    }
    mutex->owned = false;
    return TRUE;
}

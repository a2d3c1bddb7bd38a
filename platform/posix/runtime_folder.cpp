#include "platform/posix/runtime_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// What stands at `path` when it could not be opened as a folder; lstat is
// only for the message, never for the decision.
std::string WhyNotAFolder(const std::string& path, int openError) {
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) return "is a symbolic link";
        if (!S_ISDIR(st.st_mode)) return "is not a folder";
    }
    return std::strerror(openError);
}

std::string Octal(unsigned mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", mode & 07777);
    return text;
}

// Opens `path` without following a link in its last part and checks the
// folder it got: owned by us, closed to everyone else.
RuntimeFolder OpenChecked(const std::string& path) {
    RuntimeFolder folder;
    folder.path = path;
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        folder.refusal = WhyNotAFolder(path, errno);
        return folder;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        folder.refusal = std::strerror(errno);
    } else if (st.st_uid != geteuid()) {
        folder.refusal = "belongs to user " + std::to_string(st.st_uid) + ", not to user " + std::to_string(geteuid());
    } else if (st.st_mode & (S_IRWXG | S_IRWXO)) {
        folder.refusal = "is open to other users (mode " + Octal(st.st_mode) + ", wanted 0700)";
    } else {
        folder.fd = fd;
        return folder;
    }
    close(fd);
    return folder;
}

} // namespace

RuntimeFolder OpenRuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) return OpenChecked(runtime);

    // No login session (a root shell, a service): a folder of our own in the
    // temporary one. If another user made it first, the check refuses it.
    const char* tmp = std::getenv("TMPDIR");
    const std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/quorvel-" + std::to_string(geteuid());
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        RuntimeFolder folder;
        folder.path = path;
        folder.refusal = std::string("cannot be made: ") + std::strerror(errno);
        return folder;
    }
    return OpenChecked(path);
}

} // namespace platform

#include "platform/posix/lock_holder.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <cstring>

namespace platform {

pid_t FlockHolder(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return 0;
    std::FILE* locks = std::fopen("/proc/locks", "re");
    if (!locks) return 0;
    // "1: FLOCK  ADVISORY  WRITE 4711 fe:00:10952708 0 EOF"; a process
    // waiting for a lock is listed under it with "->", and holds nothing.
    char line[256];
    pid_t holder = 0;
    while (!holder && std::fgets(line, sizeof line, locks)) {
        char type[16] = {}, mode[16] = {};
        int pid = 0;
        unsigned major = 0, minor = 0;
        unsigned long inode = 0;
        if (std::strstr(line, "->")) continue;
        if (std::sscanf(line, "%*d: %15s %*s %15s %d %x:%x:%lu", type, mode, &pid, &major, &minor, &inode) != 6)
            continue;
        if (std::strcmp(type, "FLOCK") == 0 && std::strcmp(mode, "WRITE") == 0 && inode == st.st_ino &&
            makedev(major, minor) == st.st_dev)
            holder = pid;
    }
    std::fclose(locks);
    return holder > 0 ? holder : 0;
}

} // namespace platform

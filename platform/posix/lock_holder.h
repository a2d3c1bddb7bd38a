// Which process holds a file lock (flock) that this one could not take: the
// kernel lists every lock with its holder's pid in /proc/locks, so the
// holder need not write its pid anywhere.
#pragma once

#include <sys/types.h>

namespace platform {

// The process holding an exclusive flock on the file open at `fd`; 0 when
// none is listed (the lock was let go meanwhile, or /proc is not mounted).
pid_t FlockHolder(int fd);

} // namespace platform

// A second start of the program, while an instance holds the single-instance
// lock: it says on stderr, in one line as it ends, which process runs and
// what it asked of it, so that a start that shows nothing is never silent.
#pragma once

#include <sys/types.h>

#include <string>

namespace platform {

// The lock named is held by `pid` (0: not known). The line is said at exit.
void NoteRunningInstance(pid_t pid);
// What was asked of the running instance's window ("to come forward");
// the same request twice is said once. Ignored unless an instance was noted.
void NoteAskedOfInstance(const char* what);
// The line as it would be said now; empty where no instance was noted.
std::string SecondStartLine();

} // namespace platform

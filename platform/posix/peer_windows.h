// Other processes' windows on Wayland, where no client can see another's:
// each of our processes marks the windows it shows (by class) in the user's
// runtime folder, with its pid, for as long as it runs; another process of
// ours finds them there and asks the owner to bring them forward (SIGUSR1),
// which the owner does through its compositor (see PumpEvents).
#pragma once

#include <sys/types.h>

namespace platform {

// Marks that this process shows a window of `className` on this desktop
// (one per class; the mark goes with the process, kill -9 included).
void MarkPeerWindow(const char* className);
// The process that shows a window of `className` on this desktop, or 0.
pid_t FindPeerWindow(const char* className);
// Asks that process to bring its window forward.
bool AskPeerForward(pid_t pid);
// True once for each request made of this process since the last call.
bool TakeForwardRequest();

} // namespace platform

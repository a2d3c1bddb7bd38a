// The process a message box is shown from. SDL shows its box on X11 from a
// child process it forks and then waits for; a close signal has to end that
// child, or the program would wait on a box that nobody may be there to
// dismiss.
#pragma once

namespace platform {

// Marks the span in which a box is shown. A child forked meanwhile is the
// box's: it records its pid where the program can read it, dies with the
// program, and takes the close signals' default action itself.
void BeginBoxWatch();
void EndBoxWatch();
// True between the two. Safe in a signal handler.
bool BoxWatched();
// Ends the box's process now, or, when it is not forked yet, at once when it
// is. Safe in a signal handler.
void EndBoxProcess();

} // namespace platform

// How a run's end is reported, whichever way it comes: the summary written
// once on stdout, a teardown that cannot hang on a stopped X server, and the
// figures of the run so far when the server is lost.
#pragma once

#include <string>

namespace platform::run {

// The start-up code's choice of summary: a line, or one JSON object.
void SetReport(bool json, const char* version);

enum class Written { Yes, NothingRan, Failed };
// Writes the summary once (later calls say how that went); on Failed, errno
// tells why.
Written WriteSummary();
// "quorvel: cannot write <what>: <errno's reason>" on stderr.
void SayWriteFailed(const char* what);

// How long the teardown after a decided end may wait on the X server.
constexpr int kTeardownBoundMs = 1000;
// The end is decided: the run's length stops here, and the teardown is
// bounded. When the process has not ended kTeardownBoundMs later (a window's
// destruction waits on a stopped server), the summary is written if it was
// not, and the process ends at once with 0; the server lets go of what the
// program held when it sees the connection close. Only the first call
// counts.
void DecideEnd();
// The teardown is over: the bound is called off.
void TeardownDone();

// A wait on the X server in the frame loop, cut short when the run's end
// is due (a close signal caught, the time limit passed): the end is then
// decided at once, not when a stopped server goes on.
enum class Waited { Readable, TimedOut, EndDue, Broken };
// Waits up to timeoutMs for `fd` to be readable (Broken on a hang-up or an
// error of the descriptor).
Waited WaitOnServer(int fd, int timeoutMs);

// The X server went away: the summary of the run so far (when the display
// was taken) follows one line on stderr that says so, and the process ends
// with 1.
[[noreturn]] void EndOnLostServer(const std::string& why);

// The time limit passed while a message box was up: the box went, and the
// program ends with 1 and without a summary.
void NoteTimeRanOutInBox();
bool TimeRanOutInBox();

} // namespace platform::run

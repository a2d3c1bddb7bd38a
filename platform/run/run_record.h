// The running program's record for its summary, kept by the layer where it
// sees it: the display taken over, each frame that reached the screen, and a
// timed end that arrives like a close request. The run's clock starts when
// the display is taken and again at the first frame shown, so that start-up
// (and a message box about a missing font) is not counted as run time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/run/run_summary.h"

namespace platform {
namespace run {

// What the record reads off the display it is given (the display object):
// the screen as the window covers it, and the presenter's back end.
class ShownDisplay {
public:
    // Its size in pixels and its bits of colour; zeros once the window is gone.
    virtual void ScreenShape(int* width, int* height, int* depth) const = 0;
    virtual bool ScreenRgb565() const = 0;
    virtual const char* PresenterName() const = 0;
    // How many times the window system has said the screen changed so far.
    virtual uint32_t ScreenChanges() const = 0;
    // The presenter's last line on stderr (why it fell back or failed).
    virtual std::string PresenterTrouble() const = 0;

protected:
    ~ShownDisplay() = default;
};

// The run ends by itself this long after its clock started. The same time
// counted from this call bounds what comes before the first frame (a message
// box waited on).
void SetTimeLimit(double seconds);
// Milliseconds left of the time limit counted from the program's start (0
// once it has passed); none without a limit.
std::optional<uint64_t> MsLeftOfWholeRun();
void DisplayTaken(const ShownDisplay& display);
// A frame reached the screen. Cheap: a tick read and a count, and the
// screen's shape looked at once a second.
void FrameShown(const ShownDisplay& display);
// Milliseconds left until the time limit ends the run (0 once it has, or
// the end was decided); none without a limit or before the display is taken.
std::optional<uint64_t> MsLeftOfRun();
// The window system says frames reached the glass (Wayland presentation feedback "presented",
// a KMS page-flip event): `count` more of them. Where no such word exists, never called.
void FramesPresented(uint32_t count);
// The display's refresh as the window system says it (Hz); 0 unknown. The last word counts.
void RefreshSeen(double hz);
// A frame the presenter could not show.
void FrameNotShown(const ShownDisplay& display);
// Why the run showed nothing, where it tried to show frames (or ran to its
// time limit) and none reached the screen; none where a frame did, or where
// the run was ended before its first frame was composed.
std::optional<std::string> NothingShown();
// True once, when the time limit has passed; the message pump then closes
// the windows as it does for a caught signal.
bool TakeTimedEnd();
// The end is decided (a close, a signal, the time limit, a key): the run's
// length and CPU time stop here, whatever the teardown after it costs. Only
// the first call counts.
void EndDecided();
// The run's summary as of its end (or now, before one was decided); none
// when the display was never taken.
std::optional<Summary> Finish(const char* version);

} // namespace run
} // namespace platform

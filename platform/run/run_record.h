// The running program's record for its summary, kept by the layer where it
// sees it: the display taken over, each frame that reached the screen, and a
// timed end that arrives like a close request. The run's clock starts when
// the display is taken and again at the first frame shown, so that start-up
// (and a message box about a missing font) is not counted as run time.
#pragma once

#include <optional>
#include <string>

#include "platform/run/run_summary.h"

namespace platform {

class DisplayObject;

namespace run {

// The run ends by itself this long after its clock started.
void SetTimeLimit(double seconds);
void DisplayTaken(const DisplayObject& display);
// A frame reached the screen. Cheap: a tick read and a count, and the
// screen's shape looked at once a second.
void FrameShown(const DisplayObject& display);
// A frame the presenter could not show.
void FrameNotShown(const DisplayObject& display);
// Why the run showed nothing, where it tried to show frames (or ran to its
// time limit) and none reached the screen; none where a frame did, or where
// the run was ended before its first frame was composed.
std::optional<std::string> NothingShown();
// True once, when the time limit has passed; the message pump then closes
// the windows as it does for a caught signal.
bool TakeTimedEnd();
// The run's summary as of now; none when the display was never taken.
std::optional<Summary> Finish(const char* version);

} // namespace run
} // namespace platform

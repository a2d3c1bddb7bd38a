// The running program's record for its summary, kept by the layer where it
// sees it: the display taken over, each frame that reached the screen, and a
// timed end that arrives like a close request. The run's clock starts when
// the display is taken and again at the first frame shown, so that start-up
// (and a message box about a missing font) is not counted as run time.
#pragma once

#include <optional>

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

protected:
    ~ShownDisplay() = default;
};

// The run ends by itself this long after its clock started.
void SetTimeLimit(double seconds);
void DisplayTaken(const ShownDisplay& display);
// A frame reached the screen. Cheap: a tick read and a count, and the
// screen's shape looked at once a second.
void FrameShown(const ShownDisplay& display);
// True once, when the time limit has passed; the message pump then closes
// the windows as it does for a caught signal.
bool TakeTimedEnd();
// The run's summary as of now; none when the display was never taken.
std::optional<Summary> Finish(const char* version);

} // namespace run
} // namespace platform

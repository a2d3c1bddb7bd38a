// The cursor's display count (ShowCursor): shown while it is zero or more.
#pragma once

namespace platform {

// Shows or hides the cursor over every window as the count says; again
// whenever SDL has made a window anew.
void ApplyCursorCount();

} // namespace platform

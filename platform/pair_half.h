// The two halves of a flipping pair that lives in the window's own memory:
// the one to draw the next frame into, and the one last shown.
#pragma once

namespace platform {

enum class PairHalf { Next, Shown };

} // namespace platform

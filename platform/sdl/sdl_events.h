// SDL events, caught signals and a timed end as window messages.
#pragma once

namespace platform {

// Turns what SDL and the signal handlers have gathered into messages: input
// is queued, closes are sent straight to the window procedure.
void PumpEvents();

} // namespace platform

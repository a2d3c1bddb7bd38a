// A lost X server ends the run with its figures: Xlib's own handler would end
// the process with a line of its own and nothing on stdout.
#pragma once

namespace platform {

// Installs the handler for every connection of the process, once; call it
// after SDL has started video (SDL sets one of its own then).
void WatchForLostServer();

} // namespace platform

// The standard descriptors, whatever the program was started with.
#pragma once

namespace platform {

// Opens /dev/null on each of descriptors 0-2 that is closed. Otherwise the
// next file opened (the X connection, the lock file) would take its number
// and the summary or a message would be written into it.
void OpenMissingStandardStreams();

} // namespace platform

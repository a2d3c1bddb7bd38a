// The one owner of the process's X error handler (Xlib has one for the whole
// process, and its default ends the process). Two kinds of use:
// - IgnoredErrors: errors on one connection count as "not there" for the
//   span of a scope: windows of other clients (and a window manager's) can
//   vanish between a look-up and its use;
// - a watched connection: its errors are noted (the connection has failed)
//   instead of ending the process, until it is no longer watched.
// Errors on every other connection go to the handler that was there before;
// it is put back once nothing is watched or ignored.
#pragma once

#include <X11/Xlib.h>

namespace platform {

class IgnoredErrors {
public:
    explicit IgnoredErrors(::Display* display);
    // After a round trip that brings in every error the scope's requests can
    // still cause.
    ~IgnoredErrors();
    IgnoredErrors(const IgnoredErrors&) = delete;
    IgnoredErrors& operator=(const IgnoredErrors&) = delete;

private:
    ::Display* display_;
};

// From now on an error on `display` sets *failed and *errorCode.
void WatchErrors(::Display* display, bool* failed, int* errorCode);
void UnwatchErrors(::Display* display);

} // namespace platform

// The one owner of the process's X error handler (Xlib has one for the whole
// process, and its default ends the process). Two kinds of use:
// - CaughtErrors: errors on one connection are caught for the span of a
//   scope: windows of other clients (and a window manager's) can vanish
//   between a look-up and its use, and a library's request may fail (SDL's
//   GL set-up: GLX refuses a context when Mesa could not load its driver);
// - a watched connection: its errors are noted (the connection has failed)
//   instead of ending the process, until it is no longer watched.
// Scopes and watches may end in any order. Errors on every other connection
// go to the handler that was there before; it is put back once nothing is
// caught or watched.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace platform {

class CaughtErrors {
public:
    explicit CaughtErrors(::Display* display);
    // After a round trip that brings in every error the scope's requests can
    // still cause.
    ~CaughtErrors();
    CaughtErrors(const CaughtErrors&) = delete;
    CaughtErrors& operator=(const CaughtErrors&) = delete;

    // The first error caught so far, after a round trip, as "BadValue
    // (integer parameter out of range for operation) in X_GLXCreateContext";
    // empty when there was none. Where scopes on one connection nest, the
    // innermost one open takes the error.
    std::string First();

private:
    friend class ErrorHandlerOwner; // the handler itself, in x_errors.cpp

    ::Display* display_;
    bool caught_ = false;
    unsigned char errorCode_ = 0, requestCode_ = 0, minorCode_ = 0;
};

// From now on an error on `display` sets *failed and *errorCode.
void WatchErrors(::Display* display, bool* failed, int* errorCode);
void UnwatchErrors(::Display* display);

} // namespace platform

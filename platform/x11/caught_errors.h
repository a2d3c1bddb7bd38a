// X errors on one connection caught for the span of one scope, where a
// library's request may fail (SDL's GL set-up: GLX refuses a context when
// Mesa could not load its driver): Xlib's default handler would end the
// process. Errors on other connections go to the handler that was there.
// Scopes nest; the handler before is put back, after a round trip that brings
// in every error the scope's requests can still cause.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace platform {

class CaughtErrors {
public:
    explicit CaughtErrors(::Display* display);
    ~CaughtErrors();
    CaughtErrors(const CaughtErrors&) = delete;
    CaughtErrors& operator=(const CaughtErrors&) = delete;

    // The first error caught so far, after a round trip, as "BadValue
    // (integer parameter out of range for operation) in X_GLXCreateContext";
    // empty when there was none.
    std::string First();

private:
    static int OnError(::Display* display, XErrorEvent* event);

    ::Display* display_;
    CaughtErrors* outer_;    // the scope this one is inside, if any
    XErrorHandler previous_; // the handler before this scope
    bool caught_ = false;
    unsigned char errorCode_ = 0, requestCode_ = 0, minorCode_ = 0;
};

} // namespace platform

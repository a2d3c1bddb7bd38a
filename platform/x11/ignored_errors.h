// X errors as "not there" for the span of one scope: windows of other clients
// (and a window manager's) can vanish between a look-up and its use, and
// Xlib's default handler would end the process. The handler is process-wide,
// so the one before is put back, after a round trip that brings in every
// error the scope's requests can still cause.
#pragma once

#include <X11/Xlib.h>

namespace platform {

class IgnoredErrors {
public:
    explicit IgnoredErrors(::Display* display) : display_(display), previous_(XSetErrorHandler(Ignore)) {}
    ~IgnoredErrors() {
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    IgnoredErrors(const IgnoredErrors&) = delete;
    IgnoredErrors& operator=(const IgnoredErrors&) = delete;

private:
    static int Ignore(::Display*, XErrorEvent*) { return 0; }

    ::Display* display_;
    XErrorHandler previous_;
};

} // namespace platform

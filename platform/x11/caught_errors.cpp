/*
 * Catches X errors per connection for nested scopes, kept as a stack through g_innermost and each
 * scope's outer_, and turns the first caught error into text. A scope pushes itself and installs
 * OnError when made. When it ends, it syncs, pops itself and puts back the handler it found.
 */
#include "platform/x11/caught_errors.h"

#include <X11/Xlib.h>

namespace platform {

namespace {

CaughtErrors* g_innermost = nullptr;

// The request's name from Xlib's error database: core requests by number,
// an extension's as "<extension>.<minor>", its major code found among the
// server's extensions.
std::string RequestName(Display* display, int major, int minor) {
    char text[128] = "";
    // Core requests have major codes below 128; higher ones belong to extensions, whose names are
    // found by matching each extension's major opcode.
    if (major < 128) {
        const std::string number = std::to_string(major);
        XGetErrorDatabaseText(display, "XRequest", number.c_str(), "", text, sizeof text);
        return text[0] ? text : "request " + number;
    }
    int count = 0;
    char** names = XListExtensions(display, &count);
    std::string name = "request " + std::to_string(major) + "." + std::to_string(minor);
    for (int i = 0; i < count; ++i) {
        int opcode = 0, event = 0, error = 0;
        if (!XQueryExtension(display, names[i], &opcode, &event, &error) || opcode != major) continue;
        const std::string key = std::string(names[i]) + "." + std::to_string(minor);
        XGetErrorDatabaseText(display, "XRequest", key.c_str(), "", text, sizeof text);
        name = text[0] ? text : std::string(names[i]) + " request " + std::to_string(minor);
        break;
    }
    if (names) XFreeExtensionList(names);
    return name;
}

} // namespace

CaughtErrors::CaughtErrors(Display* display)
    : display_(display), outer_(g_innermost), previous_(XSetErrorHandler(OnError)) {
    g_innermost = this;
}

CaughtErrors::~CaughtErrors() {
    XSync(display_, False);
    g_innermost = outer_;
    XSetErrorHandler(previous_);
}

int CaughtErrors::OnError(Display* display, XErrorEvent* event) {
    for (CaughtErrors* scope = g_innermost; scope; scope = scope->outer_) {
        if (scope->display_ != display) continue;
        // Only the first error is kept; later ones in the same scope are dropped.
        if (!scope->caught_) {
            scope->caught_ = true;
            scope->errorCode_ = event->error_code;
            scope->requestCode_ = event->request_code;
            scope->minorCode_ = event->minor_code;
        }
        return 0;
    }
    // Not ours: the outermost scope's predecessor decides.
    CaughtErrors* outermost = g_innermost;
    while (outermost && outermost->outer_) outermost = outermost->outer_;
    // The outermost scope's predecessor is used rather than the innermost's: every inner scope's
    // predecessor is OnError and would lead back here.
    return outermost && outermost->previous_ ? outermost->previous_(display, event) : 0;
}

std::string CaughtErrors::First() {
    XSync(display_, False);
    if (!caught_) return "";
    char text[128] = "";
    XGetErrorText(display_, errorCode_, text, sizeof text);
    return std::string(text) + " in " + RequestName(display_, requestCode_, minorCode_);
}

} // namespace platform

#include "platform/x11/x_errors.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

struct Watched {
    ::Display* display;
    bool* failed;
    int* errorCode;
};
std::vector<Watched> g_watched;
std::vector<::Display*> g_ignoring; // one entry per open scope
XErrorHandler g_previous = nullptr;
bool g_installed = false;

int OnError(::Display* display, XErrorEvent* event) {
    if (std::find(g_ignoring.begin(), g_ignoring.end(), display) != g_ignoring.end()) return 0;
    for (const Watched& w : g_watched) {
        if (w.display != display) continue;
        *w.failed = true;
        *w.errorCode = event->error_code;
        return 0;
    }
    return g_previous ? g_previous(display, event) : 0;
}

void Install() {
    if (g_installed) return;
    g_previous = XSetErrorHandler(OnError);
    g_installed = true;
}

void UninstallWhenUnused() {
    if (!g_installed || !g_watched.empty() || !g_ignoring.empty()) return;
    // Give the handler back only if nobody replaced ours meanwhile.
    const XErrorHandler current = XSetErrorHandler(g_previous);
    if (current != OnError) XSetErrorHandler(current);
    g_installed = false;
    g_previous = nullptr;
}

} // namespace

IgnoredErrors::IgnoredErrors(::Display* display) : display_(display) {
    g_ignoring.push_back(display);
    Install();
}

IgnoredErrors::~IgnoredErrors() {
    XSync(display_, False);
    g_ignoring.erase(std::find(g_ignoring.begin(), g_ignoring.end(), display_));
    UninstallWhenUnused();
}

void WatchErrors(::Display* display, bool* failed, int* errorCode) {
    g_watched.push_back(Watched{display, failed, errorCode});
    Install();
}

void UnwatchErrors(::Display* display) {
    g_watched.erase(std::remove_if(g_watched.begin(), g_watched.end(),
                                   [display](const Watched& w) { return w.display == display; }),
                    g_watched.end());
    UninstallWhenUnused();
}

} // namespace platform

/*
 * Keeps one Xlib error handler for the whole process, shared by scoped catches and long-lived
 * watches. Each CaughtErrors registers itself when built and leaves when destroyed; WatchErrors
 * adds a connection until UnwatchErrors takes it away. The handler goes in on the first
 * registration and is handed back once neither list holds anything. An error goes to the innermost
 * open scope on its connection, else to a watch on it, else to the handler found at installation.
 */
#include "platform/x11/x_errors.h"

#include <algorithm>
#include <vector>

#include "platform/x11/x_error_text.h"

namespace platform {

namespace {

struct Watched {
    ::Display* display;
    // Both point at the watcher's own fields, which must outlive the watch.
    bool* failed;
    int* errorCode;
};

} // namespace

// The handler and everything it reads, as one owner.
class ErrorHandlerOwner {
public:
    static void Open(CaughtErrors* scope) {
        scopes_.push_back(scope);
        Install();
    }
    static void Close(CaughtErrors* scope) {
        // Each scope opens in its constructor and closes once, from its destructor, so find always
        // finds it here.
        scopes_.erase(std::find(scopes_.begin(), scopes_.end(), scope));
        UninstallWhenUnused();
    }
    static void Watch(const Watched& watched) {
        watched_.push_back(watched);
        Install();
    }
    static void Unwatch(::Display* display) {
        watched_.erase(std::remove_if(watched_.begin(), watched_.end(),
                                      [display](const Watched& w) { return w.display == display; }),
                       watched_.end());
        UninstallWhenUnused();
    }

private:
    static int OnError(::Display* display, XErrorEvent* event) {
        const auto innermost = std::find_if(scopes_.rbegin(), scopes_.rend(),
                                            [display](const CaughtErrors* s) { return s->display_ == display; });
        if (innermost != scopes_.rend()) {
            CaughtErrors& scope = **innermost;
            // Only a scope's first error is kept; later ones on the same scope are swallowed.
            if (!scope.caught_) {
                scope.caught_ = true;
                scope.errorCode_ = event->error_code;
                scope.requestCode_ = event->request_code;
                scope.minorCode_ = event->minor_code;
            }
            return 0;
        }
        for (const Watched& w : watched_) {
            if (w.display != display) continue;
            *w.failed = true;
            *w.errorCode = event->error_code;
            return 0;
        }
        // With no earlier handler, the error is dropped.
        return previous_ ? previous_(display, event) : 0;
    }

    static void Install() {
        if (installed_) return;
        previous_ = XSetErrorHandler(OnError);
        installed_ = true;
    }

    static void UninstallWhenUnused() {
        if (!installed_ || !watched_.empty() || !scopes_.empty()) return;
        // Give the handler back only if nobody replaced ours meanwhile.
        const XErrorHandler current = XSetErrorHandler(previous_);
        if (current != OnError) XSetErrorHandler(current);
        installed_ = false;
        previous_ = nullptr;
    }

    // The open scopes in the order they opened; any of them may close first.
    static inline std::vector<CaughtErrors*> scopes_;
    static inline std::vector<Watched> watched_;
    static inline XErrorHandler previous_ = nullptr;
    static inline bool installed_ = false;
};

CaughtErrors::CaughtErrors(::Display* display) : display_(display) { ErrorHandlerOwner::Open(this); }

CaughtErrors::~CaughtErrors() {
    // The sync must come before Close: errors still in flight from this scope's requests then
    // arrive while the scope is open and are caught, not passed on.
    XSync(display_, False);
    ErrorHandlerOwner::Close(this);
}

std::string CaughtErrors::First() {
    XSync(display_, False);
    return caught_ ? DescribeXError(display_, errorCode_, requestCode_, minorCode_) : std::string();
}

void WatchErrors(::Display* display, bool* failed, int* errorCode) {
    ErrorHandlerOwner::Watch(Watched{display, failed, errorCode});
}

void UnwatchErrors(::Display* display) { ErrorHandlerOwner::Unwatch(display); }

} // namespace platform

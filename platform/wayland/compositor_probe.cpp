/*
 * Opens a throwaway Wayland connection to the socket found from the environment, binds the
 * compositor's globals on a queue of its own within a time limit, and records what it offers in a
 * CompositorOffer before disconnecting. The outcome is sorted into Yes, Refused, Broken or the
 * default Silent from the connect result, libwayland's error and the time spent. WhyNot turns an
 * offer into a sentence. ProbeCompositor asks once per process and prints a waiting notice on
 * stderr; AskCompositor asks anew, silently.
 */
#include "platform/wayland/compositor_probe.h"

#include <sys/stat.h>
#include <wayland-client.h>

#include <cerrno> // program_invocation_short_name
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/wayland/globals.h"

namespace platform::wayland {

namespace {

// Says on stderr, once the compositor has kept the start waiting for
// kSayWaitingAfterMs, what the start waits for; says nothing where it
// answers sooner. A thread of its own: the wait itself is libwayland's.
class WaitingLine {
public:
    explicit WaitingLine(const std::string& socket)
        : thread_([this, socket] {
              std::unique_lock<std::mutex> lock(mutex_);
              // With a predicate, wait_for returns true once over_ is set, so an early destructor
              // ends the thread without printing; a spurious wakeup only rechecks over_.
              if (cv_.wait_for(lock, std::chrono::milliseconds(kSayWaitingAfterMs), [this] { return over_; })) return;
              std::fprintf(stderr, "%s: waiting for the compositor at %s (at most %d s)\n",
                           program_invocation_short_name, socket.c_str(), kStartAnswerMs / 1000);
              std::fflush(stderr);
          }) {}
    // Setting over_ under the mutex before notifying means the thread either sees it at its first
    // check or is woken by the notify. The join keeps the thread from outliving the members it
    // reads.
    ~WaitingLine() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            over_ = true;
        }
        cv_.notify_one();
        thread_.join();
    }
    WaitingLine(const WaitingLine&) = delete;
    WaitingLine& operator=(const WaitingLine&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool over_ = false;
    std::thread thread_; // last: it starts once the rest is made
};

CompositorOffer Ask(int answerMs, bool sayWaiting) {
    CompositorOffer offer;
    offer.answerMs = answerMs;
    offer.socket = CompositorSocket();
    // No socket: answer stays Silent, answered stays false and socket stays empty.
    if (offer.socket.empty()) return offer;
    wl_display* display = wl_display_connect(offer.socket.c_str());
    if (!display) {
        offer.answer = CompositorOffer::Answer::Refused;
        // errno here is the failed connect's reason.
        offer.broken = std::strerror(errno);
        return offer;
    }
    // If making the queue fails, BindGlobals is never called and answered stays false.
    wl_event_queue* queue = wl_display_create_queue(display);
    Globals globals;
    const auto asked = std::chrono::steady_clock::now();
    {
        // The notice lives only around the BindGlobals call: leaving the block destroys it, so it
        // prints only when binding takes over kSayWaitingAfterMs.
        std::unique_ptr<WaitingLine> waiting;
        if (sayWaiting) waiting = std::make_unique<WaitingLine>(offer.socket);
        offer.answered = queue && BindGlobals(display, queue, &globals, answerMs, WithOutputs::Yes);
    }
    if (offer.answered) {
        offer.answer = CompositorOffer::Answer::Yes;
    } else if (const int error = wl_display_get_error(display)) {
        offer.answer = CompositorOffer::Answer::Broken;
        offer.broken = std::strerror(error);
    } else if (std::chrono::steady_clock::now() - asked < std::chrono::milliseconds(answerMs)) {
        // Given up before the time was over: libwayland sets no error where
        // the other end closed before reading the question (a broken pipe).
        offer.answer = CompositorOffer::Answer::Broken;
        // Otherwise the full time passed and answer keeps its default, Silent.
        offer.broken = "it closed the connection";
    }
    // Whatever the binding left in globals is read, answered or not.
    offer.outputScale = globals.OutputScale();
    offer.seat = globals.seat;
    offer.shm = globals.shm != nullptr;
    offer.rgb565 = globals.rgb565;
    offer.xrgb8888 = globals.xrgb8888;
    offer.viewporter = globals.viewporter != nullptr;
    offer.subcompositor = globals.subcompositor != nullptr;
    // Released in order: the globals, then their queue, then the connection they belong to.
    ReleaseGlobals(&globals);
    if (queue) wl_event_queue_destroy(queue);
    wl_display_disconnect(display);
    return offer;
}

} // namespace

CompositorOffer AskCompositor(int answerMs) { return Ask(answerMs, false); }

std::string CompositorSocket() {
    // libwayland's own rule, checked here first so that it never complains
    // on stderr about a runtime folder nobody needs without Wayland.
    const char* name = std::getenv("WAYLAND_DISPLAY");
    std::string path;
    // An absolute WAYLAND_DISPLAY is taken as it is; a relative name is joined to the runtime
    // folder. For example, wayland-1 under /run/user/1000 gives /run/user/1000/wayland-1.
    if (name && name[0] == '/') {
        path = name;
    } else {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        // An unset or relative runtime folder means no socket.
        if (!runtime || runtime[0] != '/') return {};
        path = std::string(runtime) + "/" + (name && *name ? name : "wayland-0");
    }
    struct stat st {};
    // Only an existing socket counts: a missing path or a plain file yields empty.
    if (stat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return {};
    return path;
}

std::string CompositorOffer::WhyNot() const {
    const std::string at = "the compositor at " + socket;
    switch (answer) {
    case Answer::Refused:
        return "nothing accepts connections at " + socket + " (" + broken + ")";
    case Answer::Silent:
        return at + " did not answer within " +
               (answerMs % 1000 ? std::to_string(answerMs) + " ms" : std::to_string(answerMs / 1000) + " s");
    case Answer::Broken:
        return "what listens at " + socket + " does not answer as a Wayland compositor (" + broken + ")";
    case Answer::Yes:
        break;
    }
    // A Yes answer falls through to the checks in CanServe's order; the empty result means it can
    // serve.
    if (!seat) return at + " has no seat (no keyboard can reach the program)";
    if (!shm) return at + " offers no shared-memory buffers (wl_shm)";
    if (!rgb565 && !xrgb8888) return at + " takes neither RGB565 nor XRGB8888 buffers";
    return {};
}

const CompositorOffer& ProbeCompositor() {
    // A function-local static, so only the first call probes and every later call returns the same
    // offer. C++11 makes that first initialisation thread-safe.
    static const CompositorOffer offer = Ask(kStartAnswerMs, true);
    return offer;
}

} // namespace platform::wayland

// Is there a Wayland compositor the program can run on? Asked with a
// connection of its own before SDL's video starts: SDL 2.26 crashes in its
// start-up on a compositor without a seat, and its window surface cannot
// serve without GL, so the program hands SDL a compositor only where our own
// wl_shm buffers and SDL's keys both work.
#pragma once

#include <string>

namespace platform::wayland {

// How long the start waits for a compositor to answer: a busy one may take
// more than a second (mutter redrawing a large output under load); a frozen
// one, or a stale name, must not hold the start for ever. After
// kSayWaitingAfterMs a line on stderr says what the start waits for.
constexpr int kStartAnswerMs = 5000;
constexpr int kSayWaitingAfterMs = 1000;

struct CompositorOffer {
    std::string socket; // the socket's path; empty where none is named or found
    // How the compositor answered the question of its globals.
    enum class Answer {
        Yes,
        Refused, // nobody accepts on the socket (a name left behind)
        Silent,  // accepted, and no answer within the time given
        Broken,  // answered with what is not Wayland, or broke the connection
    } answer = Answer::Silent;
    int answerMs = 0;      // the time it was given
    std::string broken;    // libwayland's reason for Refused and Broken
    bool answered = false; // answer == Yes
    bool seat = false;
    bool shm = false;
    bool rgb565 = false, xrgb8888 = false; // wl_shm formats offered
    bool viewporter = false;
    bool subcompositor = false;
    int outputScale = 1; // the largest scale of its outputs

    bool CanServe() const { return answered && seat && shm && (rgb565 || xrgb8888); }
    // Why a compositor that was found cannot serve ("it offers no seat").
    std::string WhyNot() const;
};

// The socket WAYLAND_DISPLAY names (a path, or a name in XDG_RUNTIME_DIR),
// else $XDG_RUNTIME_DIR/wayland-0, where such a socket exists; else empty.
std::string CompositorSocket();
// The compositor at CompositorSocket(), asked once per process at start
// (the answer is kept): given kStartAnswerMs to answer, and said on stderr
// to be waited for after kSayWaitingAfterMs.
const CompositorOffer& ProbeCompositor();
// The compositor at CompositorSocket() asked anew, on a connection of its
// own, given `answerMs` to answer; silently.
CompositorOffer AskCompositor(int answerMs = 1000);

} // namespace platform::wayland

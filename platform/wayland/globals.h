// The compositor's globals the program uses, bound on a queue of ours: what
// the probe looks at before SDL starts, and what our buffers on SDL's
// connection are made from.
#pragma once

#include <cstdint>
#include <vector>

struct wl_display;
struct wl_event_queue;
struct wl_registry;
struct wl_compositor;
struct wl_subcompositor;
struct wl_shm;
struct wl_output;
struct wp_viewporter;
struct wp_presentation;
struct xdg_activation_v1;

namespace platform::wayland {

struct Globals {
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    wl_subcompositor* subcompositor = nullptr;
    wl_shm* shm = nullptr;
    wp_viewporter* viewporter = nullptr;
    xdg_activation_v1* activation = nullptr;
    wp_presentation* presentation = nullptr; // where frames reaching the glass are told
    bool seat = false;                       // announced; SDL binds it, we need not
    // wl_shm formats offered, of those the frame can be written in.
    bool rgb565 = false, xrgb8888 = false;
    struct Output {
        wl_output* output;
        uint32_t name;
        int scale;
        // Its current mode in device pixels, turned as the output is (a
        // portrait output's width is the mode's height), as of its last
        // "done"; 0 until said.
        int width = 0, height = 0;
        // What came before that "done".
        bool turned = false; // a transform of a quarter or three quarters
        int modeWidth = 0, modeHeight = 0;
    };
    std::vector<Output> outputs;
    bool bindOutputs = false;
    // Each output's description ends with a "done": counted, so that a
    // watcher sees a new mode or scale.
    uint32_t outputsDone = 0;
    // The largest scale of any output: the one a full-screen window's
    // buffers need on the output it covers, with one output.
    int OutputScale() const;
    // True when a full-screen window of this size (in surface units) fits no
    // output but is the size in device pixels of an output whose scale is
    // above 1: the compositor sized it from the output's mode before its new
    // scale took effect (sway 1.7 after `output … mode M scale S`, which
    // leaves the window twice as large as the output).
    bool SizedBeforeTheScale(int width, int height) const;
};

// Binds the globals through a registry made on `queue` and waits (at most
// `timeoutMs` per round trip) until the shm formats (and output scales) are
// in. False when the compositor did not answer in time. Outputs are bound
// only on a connection of our own: on SDL's, the compositor would name our
// outputs in its surface's enter and leave events, which SDL 2.26 takes for
// its own (and crashes on once ours are gone).
enum class WithOutputs { No, Yes };
bool BindGlobals(wl_display* display, wl_event_queue* queue, Globals* globals, int timeoutMs,
                 WithOutputs outputs = WithOutputs::No);
// Destroys what BindGlobals made.
void ReleaseGlobals(Globals* globals);

} // namespace platform::wayland

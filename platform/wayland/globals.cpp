/*
 * Binds the compositor's globals through a registry listener. Global binds each recognized
 * interface once, at the lower of the offered and wanted versions, and attaches listeners to
 * wl_shm and to each wl_output. Those listeners fill the format flags and one Output record per
 * output: geometry and mode events first, then "done" turns them into a size and bumps
 * outputsDone. GlobalRemove drops outputs that go away. BindGlobals needs two round trips before
 * the records are filled, and ReleaseGlobals undoes all of it and resets the struct.
 */
#include "platform/wayland/globals.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstring>

#include "platform/wayland/queue_wait.h"
#include "presentation-time-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "xdg-activation-v1-client-protocol.h"

namespace platform::wayland {

namespace {

template <typename T>
T* Bind(wl_registry* registry, uint32_t name, const wl_interface* interface, uint32_t offered, uint32_t wanted) {
    // The lower of the two versions: a compositor offering wl_compositor 6 is bound at 4, one
    // offering 3 at 3, so no event newer than our listener tables is ever sent.
    return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

// Called once per format the compositor offers; only the two formats the frame can be written in
// are noted. Flags are only ever set, never cleared.
void ShmFormat(void* data, wl_shm*, uint32_t format) {
    auto* globals = static_cast<Globals*>(data);
    if (format == WL_SHM_FORMAT_RGB565) globals->rgb565 = true;
    if (format == WL_SHM_FORMAT_XRGB8888) globals->xrgb8888 = true;
}
const wl_shm_listener kShmListener = {ShmFormat};

// Looks the output up by its proxy rather than keeping pointers, since push_back may move the
// records. An output already erased gives null, and the handler then ignores the event.
Globals::Output* Find(void* data, wl_output* output) {
    for (Globals::Output& o : static_cast<Globals*>(data)->outputs)
        if (o.output == output) return &o;
    return nullptr;
}
// Only the transform of the geometry event is used.
void OutputGeometry(void* data, wl_output* output, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
                    const char*, int32_t transform) {
    // The odd transforms (90, 270, and their flipped twins) turn the output.
    if (Globals::Output* o = Find(data, output)) o->turned = transform % 2 == 1;
}
// Modes that are listed but not current are ignored. The size is stored as the mode says and is
// turned only at "done".
void OutputMode(void* data, wl_output* output, uint32_t flags, int32_t width, int32_t height, int32_t) {
    if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
    if (Globals::Output* o = Find(data, output)) {
        o->modeWidth = width;
        o->modeHeight = height;
    }
}
// Turns the mode by the transform: a 1920x1080 mode with turned set gives width 1080 and height
// 1920. The counter rises even for an output no longer listed.
void OutputDone(void* data, wl_output* output) {
    if (Globals::Output* o = Find(data, output)) {
        o->width = o->turned ? o->modeHeight : o->modeWidth;
        o->height = o->turned ? o->modeWidth : o->modeHeight;
    }
    ++static_cast<Globals*>(data)->outputsDone;
}
// A factor of zero or less is taken as 1.
void OutputScale(void* data, wl_output* output, int32_t factor) {
    if (Globals::Output* o = Find(data, output)) o->scale = factor > 0 ? factor : 1;
}
// Fills the listener's last two slots (name and description) with a handler that does nothing.
void OutputText(void*, wl_output*, const char*) {}
const wl_output_listener kOutputListener = {OutputGeometry, OutputMode, OutputDone,
                                            OutputScale,    OutputText, OutputText};

// The `!g->…` guards keep the first global of each kind, so a second announcement cannot leak or
// replace a bound proxy. The seat is only noted, and outputs are bound only when bindOutputs is
// set.
void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto* g = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && !g->compositor) {
        g->compositor = Bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
    } else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0 && !g->subcompositor) {
        g->subcompositor = Bind<wl_subcompositor>(registry, name, &wl_subcompositor_interface, version, 1);
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0 && !g->shm) {
        g->shm = Bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
        wl_shm_add_listener(g->shm, &kShmListener, g);
    } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0 && !g->viewporter) {
        g->viewporter = Bind<wp_viewporter>(registry, name, &wp_viewporter_interface, version, 1);
    } else if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0 && !g->activation) {
        g->activation = Bind<xdg_activation_v1>(registry, name, &xdg_activation_v1_interface, version, 1);
    } else if (std::strcmp(interface, wp_presentation_interface.name) == 0 && !g->presentation) {
        g->presentation = Bind<wp_presentation>(registry, name, &wp_presentation_interface, version, 1);
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0) {
        g->seat = true;
    } else if (std::strcmp(interface, wl_output_interface.name) == 0 && g->bindOutputs) {
        // Version 2 brings the scale.
        auto* output = Bind<wl_output>(registry, name, &wl_output_interface, version, 2);
        // The registry name is kept so GlobalRemove can match it. Scale starts at 1 until a scale
        // event says otherwise.
        g->outputs.push_back(Globals::Output{output, name, 1});
        wl_output_add_listener(output, &kOutputListener, g);
    }
}

// Only outputs are looked up; a name that matches none is ignored.
void GlobalRemove(void* data, wl_registry*, uint32_t name) {
    auto* g = static_cast<Globals*>(data);
    for (auto it = g->outputs.begin(); it != g->outputs.end(); ++it) {
        if (it->name != name) continue;
        wl_output_destroy(it->output);
        // Returns at once because erase has invalidated the iterator.
        g->outputs.erase(it);
        return;
    }
}
const wl_registry_listener kRegistryListener = {Global, GlobalRemove};

} // namespace

// The largest scale, never below 1: scales 1 and 2 give 2, and no outputs at all give 1.
int Globals::OutputScale() const {
    int scale = 1;
    for (const Output& o : outputs) scale = std::max(scale, o.scale);
    return scale;
}

// Example: an output 3840x2160 at scale 2. A 1920x1080 window fits it (1920·2 = 3840), so the
// result is false. A 3840x2160 window does not fit (it would need 7680), but it equals the mode of
// a scaled output, so the result is true. Any output that fits returns false at once, and outputs
// with no "done" yet are skipped.
bool Globals::SizedBeforeTheScale(int width, int height) const {
    bool asModeOfScaled = false;
    for (const Output& o : outputs) {
        if (o.width == 0) continue;
        if (o.width == width * o.scale && o.height == height * o.scale) return false; // it fits this one
        if (o.scale > 1 && o.width == width && o.height == height) asModeOfScaled = true;
    }
    return asModeOfScaled;
}

bool BindGlobals(wl_display* display, wl_event_queue* queue, Globals* globals, int timeoutMs, WithOutputs outputs) {
    // Set before the registry exists, so Global sees it for the first announcements.
    globals->bindOutputs = outputs == WithOutputs::Yes;
    // The registry is made through a wrapper so that its events, and those of everything bound
    // from it, go to `queue` and not to the default queue. The wrapper can be destroyed right
    // after, because the registry keeps the queue.
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    if (!wrapper) return false;
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    globals->registry = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    if (!globals->registry) return false;
    wl_registry_add_listener(globals->registry, &kRegistryListener, globals);
    // The first answer announces the globals, the second what the bound
    // ones say at once (formats, scales).
    return RoundTrip(display, queue, timeoutMs) == Waited::Done && RoundTrip(display, queue, timeoutMs) == Waited::Done;
}

// Outputs are destroyed first, then each global that was bound. The final reset also clears the
// flags and outputsDone, so a later BindGlobals starts clean.
void ReleaseGlobals(Globals* g) {
    for (Globals::Output& o : g->outputs) wl_output_destroy(o.output);
    g->outputs.clear();
    if (g->activation) xdg_activation_v1_destroy(g->activation);
    if (g->presentation) wp_presentation_destroy(g->presentation);
    if (g->viewporter) wp_viewporter_destroy(g->viewporter);
    if (g->shm) wl_shm_destroy(g->shm);
    if (g->subcompositor) wl_subcompositor_destroy(g->subcompositor);
    if (g->compositor) wl_compositor_destroy(g->compositor);
    if (g->registry) wl_registry_destroy(g->registry);
    *g = Globals{};
}

} // namespace platform::wayland

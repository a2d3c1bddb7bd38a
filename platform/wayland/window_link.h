// Our own objects beside SDL's on SDL's Wayland connection, for one SDL
// window: a queue of our own (SDL's event pump never dispatches it, and we
// never dispatch SDL's), the globals bound on it, and the window's black
// ground. Shared by the back ends made for the same window one after the
// other, so that SDL's surface only ever has one viewport of ours.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/wayland/globals.h"
#include "platform/wayland/queue_wait.h"

struct wl_surface;
struct wp_viewport;

namespace platform::wayland {

class ShmBuffers;

class WindowLink {
public:
    // The link for SDL's surface `surface` on `display`, made on first use;
    // null, with the reason, where the compositor does not answer.
    static std::shared_ptr<WindowLink> Of(wl_display* display, wl_surface* surface, std::string* whyNot);
    ~WindowLink();
    WindowLink(const WindowLink&) = delete;
    WindowLink& operator=(const WindowLink&) = delete;

    wl_display* display() const { return display_; }
    wl_event_queue* queue() const { return queue_; }
    const Globals& globals() const { return globals_; }
    // SDL's surface: the window.
    wl_surface* surface() const { return surface_; }

    // Makes the whole window black, width x height in surface units: a
    // one-pixel black buffer that the compositor scales over it (its own
    // fill colour is not black everywhere). Needs wp_viewporter.
    bool CoverBlack(int width, int height);
    // Scales the next buffers on SDL's surface to width x height (surface
    // units), for a back end whose buffers the compositor scales there; they
    // replace the black pixel with their first commit. Needs wp_viewporter.
    bool ScaleOver(int width, int height);
    // Lets the next buffer on SDL's surface show at its own size, for a
    // back end whose own buffers go there.
    void Uncover();

    Waited Wait(const std::function<bool()>& done, int timeoutMs) {
        return DispatchUntil(display_, queue_, done, timeoutMs);
    }
    // The connection has failed (the compositor went away or sent an
    // error); LostReason says which.
    bool Lost() const;
    std::string LostReason() const;

private:
    WindowLink() = default;

    wl_display* display_ = nullptr;
    wl_surface* surface_ = nullptr;
    wl_event_queue* queue_ = nullptr;
    Globals globals_;
    wp_viewport* viewport_ = nullptr; // on SDL's surface
    std::unique_ptr<ShmBuffers> black_;
    bool scaling_ = false; // the viewport has a destination
};

} // namespace platform::wayland

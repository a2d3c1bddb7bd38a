// One MIT-SHM image in the screen's own format, as the bare presenter puts
// it: made and attached once, written by the client, copied by the server.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstddef>
#include <cstdint>

namespace bare {

struct SharedImage {
    XImage* image = nullptr;
    XShmSegmentInfo info{};
    bool onItsWay = false; // put, and the server has not yet said it is done

    uint8_t* pixels() const { return reinterpret_cast<uint8_t*>(image->data); }
    size_t bytes() const { return static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(image->height); }
};

// Makes a width x height image of the screen's default visual and attaches
// its segment on the server; false when the server refuses it (the segment
// is then gone again).
bool MakeSharedImage(Display* display, int width, int height, SharedImage* made);
// Detaches and frees it; the server must be done with it (XSync first).
void DropSharedImage(Display* display, SharedImage* image);

} // namespace bare

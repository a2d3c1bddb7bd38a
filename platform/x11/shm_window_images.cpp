#include "platform/x11/shm_window_images.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>

namespace platform {

struct ShmWindowImages::Image {
    XImage* image = nullptr;
    XShmSegmentInfo info{}; // Xlib reads it at each put (the image points here)
    uint8_t* memory = nullptr;
    bool onItsWay = false; // put, and the server has not said it is done
};

namespace {

constexpr int kAnswerGuardMs = 2000; // the server is gone or wedged past this

// Xlib has one error handler for the whole process: ours notes errors on our
// connections and hands every other one to the handler it replaced.
struct Watched {
    Display* display = nullptr;
    bool* failed = nullptr;
};
Watched g_watched[4];
XErrorHandler g_previousHandler = nullptr;
bool g_handlerInstalled = false;

int OnError(Display* display, XErrorEvent* event) {
    for (Watched& w : g_watched) {
        if (w.display == display) {
            *w.failed = true;
            return 0;
        }
    }
    return g_previousHandler ? g_previousHandler(display, event) : 0;
}

bool Watch(Display* display, bool* failed) {
    for (Watched& w : g_watched) {
        if (!w.display) {
            w = Watched{display, failed};
            if (!g_handlerInstalled) {
                g_previousHandler = XSetErrorHandler(OnError);
                g_handlerInstalled = true;
            }
            return true;
        }
    }
    return false;
}

void Unwatch(Display* display) {
    bool any = false;
    for (Watched& w : g_watched) {
        if (w.display == display) w = Watched{};
        any = any || w.display;
    }
    if (!any && g_handlerInstalled) {
        // Give the handler back only if nobody replaced ours meanwhile.
        XErrorHandler current = XSetErrorHandler(g_previousHandler);
        if (current != OnError) XSetErrorHandler(current);
        g_handlerInstalled = false;
        g_previousHandler = nullptr;
    }
}

// Shared memory reaches only a server on this machine.
bool IsLocal(const char* name) { return name && (name[0] == ':' || std::strncmp(name, "unix:", 5) == 0); }

bool LittleEndianHost() {
    const uint16_t one = 1;
    uint8_t first;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

} // namespace

std::unique_ptr<ShmWindowImages> ShmWindowImages::Open(const char* displayName, unsigned long window) {
    if (!IsLocal(displayName) || !window) return nullptr;
    std::unique_ptr<ShmWindowImages> self(new ShmWindowImages);
    self->images_.reset(new Image[2]);
    self->display_ = XOpenDisplay(displayName);
    if (!self->display_) return nullptr;
    if (!Watch(self->display_, &self->failed_)) return nullptr;
    if (!XShmQueryExtension(self->display_)) return nullptr;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(self->display_, window, &attributes) || self->failed_) return nullptr;
    self->window_ = window;
    self->visual_ = attributes.visual;
    self->layout_.depth = attributes.depth;
    self->completionEvent_ = XShmGetEventBase(self->display_) + ShmCompletion;
    // Pixel 0, black in every true-colour visual, paints the bars.
    XGCValues values{};
    values.foreground = 0;
    values.graphics_exposures = False;
    self->gc_ = XCreateGC(self->display_, window, GCForeground | GCGraphicsExposures, &values);
    if (!self->gc_) return nullptr;
    // A first pair of images proves that the server takes our segments.
    if (!self->Fit(attributes.width > 0 ? attributes.width : 1, attributes.height > 0 ? attributes.height : 1))
        return nullptr;
    XImage* image = self->images_[0].image;
    if (image->byte_order != (LittleEndianHost() ? LSBFirst : MSBFirst)) return nullptr;
    self->layout_.bitsPerPixel = image->bits_per_pixel;
    self->layout_.redMask = static_cast<uint32_t>(image->red_mask);
    self->layout_.greenMask = static_cast<uint32_t>(image->green_mask);
    self->layout_.blueMask = static_cast<uint32_t>(image->blue_mask);
    return self;
}

ShmWindowImages::~ShmWindowImages() {
    if (!display_) return;
    for (Image* image = &images_[0]; image != &images_[2]; ++image) DropImage(image);
    if (gc_) XFreeGC(display_, gc_);
    XCloseDisplay(display_);
    Unwatch(display_);
}

bool ShmWindowImages::MakeImage(Image* image, int width, int height) {
    XShmSegmentInfo& info = image->info;
    info = XShmSegmentInfo{};
    info.shmid = -1;
    XImage* made =
        XShmCreateImage(display_, static_cast<Visual*>(visual_), static_cast<unsigned>(layout_.depth), ZPixmap, nullptr,
                        &info, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!made) return false;
    image->image = made;
    const size_t bytes = static_cast<size_t>(made->bytes_per_line) * static_cast<size_t>(height);
    info.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (info.shmid < 0) return false;
    void* memory = shmat(info.shmid, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(info.shmid, IPC_RMID, nullptr);
        info.shmid = -1;
        return false;
    }
    image->memory = static_cast<uint8_t*>(memory);
    made->data = static_cast<char*>(memory);
    info.shmaddr = made->data;
    info.readOnly = False;
    const bool attached = XShmAttach(display_, &info) && XSync(display_, False) && !failed_;
    // Marked for removal once both sides hold it (or failed to): the segment
    // goes with the last process that has it attached, even after a crash.
    shmctl(info.shmid, IPC_RMID, nullptr);
    if (!attached) {
        info.shmseg = 0; // never known to the server
        return false;
    }
    image->onItsWay = false;
    return true;
}

void ShmWindowImages::DropImage(Image* image) {
    // Sent after every put of the image, so the server finishes those first.
    if (image->info.shmseg) XShmDetach(display_, &image->info);
    if (image->memory) shmdt(image->memory);
    if (image->image) {
        image->image->data = nullptr;   // shared memory, not Xlib's to free
        image->image->obdata = nullptr; // our segment record, likewise
        XDestroyImage(image->image);
    }
    *image = Image{};
}

bool ShmWindowImages::Fit(int width, int height) {
    if (failed_ || width <= 0 || height <= 0) return false;
    if (width == width_ && height == height_) return true;
    for (Image* image = &images_[0]; image != &images_[2]; ++image) DropImage(image);
    width_ = height_ = 0;
    back_ = 0;
    for (Image* image = &images_[0]; image != &images_[2]; ++image) {
        if (!MakeImage(image, width, height)) {
            for (int i = 0; i < 2; ++i) DropImage(&images_[i]);
            XFlush(display_);
            return false;
        }
    }
    width_ = width;
    height_ = height;
    return true;
}

bool ShmWindowImages::WaitFree(Image* image) {
    XEvent event;
    while (image->onItsWay && !failed_) {
        if (XPending(display_) == 0) {
            pollfd ready{ConnectionNumber(display_), POLLIN, 0};
            if (poll(&ready, 1, kAnswerGuardMs) <= 0) {
                failed_ = true;
                break;
            }
            continue;
        }
        XNextEvent(display_, &event);
        if (event.type != completionEvent_) continue;
        const unsigned long segment = reinterpret_cast<const XShmCompletionEvent&>(event).shmseg;
        for (int i = 0; i < 2; ++i)
            if (images_[i].info.shmseg == segment) images_[i].onItsWay = false;
    }
    return !image->onItsWay;
}

uint8_t* ShmWindowImages::Back(int* pitch) {
    Image& image = images_[back_];
    if (!image.memory || !WaitFree(&image)) return nullptr;
    *pitch = image.image->bytes_per_line;
    return image.memory;
}

uint8_t* ShmWindowImages::Front(int* pitch) {
    Image& image = images_[1 - back_];
    if (!image.memory || !WaitFree(&image)) return nullptr;
    *pitch = image.image->bytes_per_line;
    return image.memory;
}

bool ShmWindowImages::ShowBack(int x, int y) {
    Image& image = images_[back_];
    if (failed_ || !image.memory) return false;
    if (!XShmPutImage(display_, window_, gc_, image.image, 0, 0, x, y, static_cast<unsigned>(width_),
                      static_cast<unsigned>(height_), True))
        return false;
    XFlush(display_);
    image.onItsWay = true;
    back_ = 1 - back_;
    return true;
}

void ShmWindowImages::ClearAround(int x, int y, int width, int height, int windowWidth, int windowHeight) {
    if (failed_) return;
    // Filled rather than cleared: a window whose background is None (or not
    // black) would keep the picture that was there.
    XRectangle strips[4];
    int count = 0;
    auto add = [&](int left, int top, int w, int h) {
        if (w > 0 && h > 0)
            strips[count++] = XRectangle{static_cast<short>(left), static_cast<short>(top),
                                         static_cast<unsigned short>(w), static_cast<unsigned short>(h)};
    };
    add(0, 0, windowWidth, y);                                   // above
    add(0, y + height, windowWidth, windowHeight - (y + height)); // below
    add(0, y, x, height);                                        // left
    add(x + width, y, windowWidth - (x + width), height);        // right
    if (count) XFillRectangles(display_, window_, gc_, strips, count);
    XFlush(display_);
}

} // namespace platform

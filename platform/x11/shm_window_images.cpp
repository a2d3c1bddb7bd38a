#include "platform/x11/shm_window_images.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/run/run_end.h"
#include "platform/x11/x_errors.h"
#include "platform/x11/x_plumbing.h"

namespace platform {

struct ShmWindowImages::Image {
    XImage* image = nullptr;
    XShmSegmentInfo info{}; // Xlib reads it at each put (the image points here)
    uint8_t* memory = nullptr;
    int onItsWay = 0; // puts the server has not said it is done with
};

namespace {

// How long one wait for the server lasts before the frame is given up as
// not shown this time (the program stays responsive to its messages); the
// next frame waits again.
constexpr int kSlowServerMs = 1000;

bool LittleEndianHost() {
    const uint16_t one = 1;
    uint8_t first;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

} // namespace

bool SharedMemoryReaches(const char* displayName) {
    return displayName && (displayName[0] == ':' || std::strncmp(displayName, "unix:", 5) == 0);
}

std::unique_ptr<ShmWindowImages> ShmWindowImages::Open(const char* displayName, unsigned long window,
                                                       std::string* whyNot) {
    auto refuse = [&](const char* why) {
        *whyNot = why;
        return nullptr;
    };
    if (!SharedMemoryReaches(displayName)) return refuse("the X display is not on this machine");
    if (!window) return refuse("the window is not an X window");
    std::unique_ptr<ShmWindowImages> self(new ShmWindowImages);
    self->images_.reset(new Image[2]);
    self->display_ = OpenPrivateConnection(displayName);
    if (!self->display_) return refuse("a second connection to the X display was refused");
    WatchErrors(self->display_, &self->failed_, &self->errorCode_);
    if (!XShmQueryExtension(self->display_)) return refuse("the X server has no MIT-SHM extension");
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(self->display_, window, &attributes) || self->failed_)
        return refuse("the window is gone");
    self->window_ = window;
    self->visual_ = attributes.visual;
    self->layout_.depth = attributes.depth;
    self->layout_.trueColour = true; // what MIT-SHM images of a window's visual hold
    self->completionEvent_ = XShmGetEventBase(self->display_) + ShmCompletion;
    // Pixel 0, black in every true-colour visual, paints the bars.
    XGCValues values{};
    values.foreground = 0;
    values.graphics_exposures = False;
    self->gc_ = XCreateGC(self->display_, window, GCForeground | GCGraphicsExposures, &values);
    if (!self->gc_) return refuse("the X server refused a graphics context");
    // The layout as Xlib lays out an image for this visual (no segment yet).
    XShmSegmentInfo probeInfo{};
    XImage* probe = XShmCreateImage(self->display_, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap,
                                    nullptr, &probeInfo, 1, 1);
    if (!probe) return refuse("Xlib cannot make a shared image of the window's visual");
    const bool nativeOrder = probe->byte_order == (LittleEndianHost() ? LSBFirst : MSBFirst);
    self->layout_.bitsPerPixel = probe->bits_per_pixel;
    self->layout_.redMask = static_cast<uint32_t>(probe->red_mask);
    self->layout_.greenMask = static_cast<uint32_t>(probe->green_mask);
    self->layout_.blueMask = static_cast<uint32_t>(probe->blue_mask);
    probe->obdata = nullptr;
    XDestroyImage(probe);
    if (!nativeOrder) return refuse("the X server stores pixels in the other byte order");
    return self;
}

ShmWindowImages::~ShmWindowImages() {
    if (!display_) return;
    for (Image* image = &images_[0]; image != &images_[2]; ++image) DropImage(image);
    if (gc_) XFreeGC(display_, gc_);
    XCloseDisplay(display_);
    UnwatchErrors(display_);
}

bool ShmWindowImages::MakeImage(Image* image, int width, int height) {
    XShmSegmentInfo& info = image->info;
    info = XShmSegmentInfo{};
    info.shmid = -1;
    // Each row made to start on a 64-byte line (the segment starts on a
    // page): the scaler's wide loops then meet one alignment on every row
    // instead of one per row in turn, and the puts send only `width` pixels
    // of each.
    const int perLine = layout_.bitsPerPixel > 0 && 512 % layout_.bitsPerPixel == 0 ? 512 / layout_.bitsPerPixel : 1;
    const int madeWidth = (width + perLine - 1) / perLine * perLine;
    XImage* made =
        XShmCreateImage(display_, static_cast<Visual*>(visual_), static_cast<unsigned>(layout_.depth), ZPixmap, nullptr,
                        &info, static_cast<unsigned>(madeWidth), static_cast<unsigned>(height));
    if (!made) return false;
    image->image = made;
    const size_t bytes = static_cast<size_t>(made->bytes_per_line) * static_cast<size_t>(height);
    info.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (info.shmid < 0) return false;
    void* memory = shmat(info.shmid, nullptr, 0);
    // Marked for removal at once, before anything can go wrong: the segment
    // then goes with the last process that has it attached, whatever
    // happens from here on. Linux lets the X server attach a segment so
    // marked, by its id, which is all that XShmAttach asks of it.
    shmctl(info.shmid, IPC_RMID, nullptr);
    if (memory == reinterpret_cast<void*>(-1)) {
        info.shmid = -1;
        return false;
    }
    image->memory = static_cast<uint8_t*>(memory);
    made->data = static_cast<char*>(memory);
    info.shmaddr = made->data;
    info.readOnly = False;
    // No round trip: a refusal comes back as an X error before the answer
    // to the first put, and ends the images then.
    if (!XShmAttach(display_, &info)) {
        info.shmseg = 0;
        return false;
    }
    image->onItsWay = 0;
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
    next_ = 0;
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

void ShmWindowImages::Fail(const std::string& why) {
    if (!failed_ || failure_.empty()) failure_ = why;
    failed_ = true;
}

ShmWindowImages::Wait ShmWindowImages::WaitFree(Image* image) {
    std::chrono::steady_clock::time_point deadline{};
    bool readAlready = false;
    XEvent event;
    while (image->onItsWay > 0 && !failed_) {
        if (XEventsQueued(display_, QueuedAlready) == 0) {
            if (!readAlready) {
                // What the server sent already is read first, without a wait:
                // the completion is most often there, and the wait costs
                // three system calls more than the read.
                readAlready = true;
                deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSlowServerMs);
                if (XEventsQueued(display_, QueuedAfterReading) > 0) continue;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return Wait::Slow;
            const run::Waited answer =
                run::WaitOnServer(ConnectionNumber(display_), static_cast<int>(left.count()) + 1);
            // The frame is given up: the message loop ends the run now.
            if (answer == run::Waited::EndDue) return Wait::Slow;
            if (answer == run::Waited::Broken) {
                // Read no further: Xlib ends the process on a closed
                // connection.
                Fail("the X server closed the connection");
                break;
            }
            if (answer == run::Waited::Readable) XEventsQueued(display_, QueuedAfterReading);
            continue;
        }
        XNextEvent(display_, &event);
        if (event.type != completionEvent_) continue;
        const unsigned long segment = reinterpret_cast<const XShmCompletionEvent&>(event).shmseg;
        for (int i = 0; i < 2; ++i)
            if (images_[i].info.shmseg == segment && images_[i].onItsWay > 0) --images_[i].onItsWay;
    }
    if (failed_) {
        if (failure_.empty()) {
            char name[80] = "";
            XGetErrorText(display_, errorCode_, name, sizeof name);
            failure_ = std::string("the X server refused a shared image (") + name + ")";
        }
        return Wait::Gone;
    }
    return Wait::Ready;
}

uint8_t* ShmWindowImages::PairMemory(PairHalf half, int* pitch, Wait* wait) {
    Image& image = images_[half == PairHalf::Next ? next_ : 1 - next_];
    if (!image.memory) {
        *wait = failed_ ? Wait::Gone : Wait::Slow;
        return nullptr;
    }
    *wait = WaitFree(&image);
    if (*wait != Wait::Ready) return nullptr;
    *pitch = image.image->bytes_per_line;
    return image.memory;
}

bool ShmWindowImages::Holds(const void* memory) const {
    return memory && (memory == images_[0].memory || memory == images_[1].memory);
}

bool ShmWindowImages::Put(Image* image, int x, int y) {
    if (failed_ || !image->memory) return false;
    if (!XShmPutImage(display_, window_, gc_, image->image, 0, 0, x, y, static_cast<unsigned>(width_),
                      static_cast<unsigned>(height_), True))
        return false;
    XFlush(display_);
    ++image->onItsWay;
    return true;
}

bool ShmWindowImages::ShowNext(int x, int y) {
    if (!Put(&images_[next_], x, y)) return false;
    next_ = 1 - next_;
    return true;
}

bool ShmWindowImages::ShowAgain(int x, int y) { return Put(&images_[1 - next_], x, y); }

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
    add(0, 0, windowWidth, y);                                    // above
    add(0, y + height, windowWidth, windowHeight - (y + height)); // below
    add(0, y, x, height);                                         // left
    add(x + width, y, windowWidth - (x + width), height);         // right
    if (count) XFillRectangles(display_, window_, gc_, strips, count);
    XFlush(display_);
}

} // namespace platform

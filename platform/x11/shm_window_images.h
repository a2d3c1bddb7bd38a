// Two shared-memory images of an X window, shown in turn without waiting for
// the X server: a put asks the server to say when it has copied the image,
// and the image is only drawn into again once it has said so (normally long
// before: it copies one image while the next is composed). A connection of
// its own keeps those notices away from SDL's event pump.
//
// Every wait on the server is bounded: a server that has not answered within
// a second is slow (ask again with the next frame), not gone. Only an X
// error or a closed connection ends the images for good (Failed()).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/pair_half.h"
#include "platform/pixel_format/screen_format.h"

// Xlib's own types, declared here so that users need not see Xlib.
struct _XDisplay;
struct _XGC;

namespace platform {

// Whether shared memory reaches the X server of this display name: only a
// server on this machine, reached by its local socket.
bool SharedMemoryReaches(const char* displayName);

class ShmWindowImages {
public:
    // A connection to the named display (which must be on this machine) for
    // the window `window`; null, with the reason, when the display is remote
    // or lacks MIT-SHM. No image is made yet (see Fit).
    static std::unique_ptr<ShmWindowImages> Open(const char* displayName, unsigned long window, std::string* whyNot);
    ~ShmWindowImages();
    ShmWindowImages(const ShmWindowImages&) = delete;
    ShmWindowImages& operator=(const ShmWindowImages&) = delete;

    // The images' pixels, as the window's visual stores them.
    const ScreenFormat& layout() const { return layout_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Makes both images width x height (zeroed, that is black) unless they
    // are that size already; false when that fails. Each row starts on a
    // 64-byte line: the pitch may be more than the row's pixels.
    bool Fit(int width, int height);

    enum class Wait { Ready, Slow, Gone };
    // One half of the pair, once the server is done with it: null with
    // `wait` Slow when it has not answered within the bound, Gone when the
    // images have failed.
    uint8_t* PairMemory(PairHalf half, int* pitch, Wait* wait);
    // Whether `memory` is one of the images.
    bool Holds(const void* memory) const;
    // Puts the next image whole on the window with its top left corner at
    // (x, y) and makes it the one shown; returns without waiting.
    bool ShowNext(int x, int y);
    // Puts the image shown last again (the window was exposed).
    bool ShowAgain(int x, int y);
    // Paints black over everything of the window (windowWidth x
    // windowHeight) outside the rectangle at (x, y) of width x height; sent
    // at once, ahead of any later put.
    void ClearAround(int x, int y, int width, int height, int windowWidth, int windowHeight);
    // The server reported an error on this connection, or closed it.
    bool Failed() const { return failed_; }
    // Why, once Failed() (after a wait has seen it).
    const std::string& failure() const { return failure_; }

private:
    struct Image;
    ShmWindowImages() = default;
    bool MakeImage(Image* image, int width, int height);
    void DropImage(Image* image);
    bool Put(Image* image, int x, int y);
    Wait WaitFree(Image* image);
    void Fail(const std::string& why);

    ::_XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
    ::_XGC* gc_ = nullptr;
    void* visual_ = nullptr; // the window's Visual
    int completionEvent_ = 0;
    ScreenFormat layout_;
    int width_ = 0, height_ = 0;
    std::unique_ptr<Image[]> images_; // the pair
    int next_ = 0;
    bool failed_ = false;
    int errorCode_ = 0; // the X error that failed it
    std::string failure_;
};

} // namespace platform

// Two shared-memory images of an X window, shown in turn without waiting for
// the X server: a put asks the server to say when it has copied the image,
// and the image is only drawn into again once it has said so (normally long
// before: it copies one image while the next is composed). A connection of
// its own keeps those notices away from SDL's event pump.
#pragma once

#include <cstdint>
#include <memory>

// Xlib's own types, declared here so that users need not see Xlib.
struct _XDisplay;
struct _XGC;

namespace platform {

class ShmWindowImages {
public:
    // The images' pixel layout, as the window's visual stores it.
    struct Layout {
        int bitsPerPixel = 0;
        int depth = 0;
        uint32_t redMask = 0, greenMask = 0, blueMask = 0;
    };

    // A connection to the named display (which must be on this machine) for
    // the window `window`; null when the display is remote, lacks MIT-SHM,
    // or refuses a shared segment.
    static std::unique_ptr<ShmWindowImages> Open(const char* displayName, unsigned long window);
    ~ShmWindowImages();
    ShmWindowImages(const ShmWindowImages&) = delete;
    ShmWindowImages& operator=(const ShmWindowImages&) = delete;

    const Layout& layout() const { return layout_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Makes both images width x height (zeroed, that is black) unless they
    // are that size already; false when that fails.
    bool Fit(int width, int height);
    // The image to draw into next (not the one last shown), once the server
    // is done with it; null when the server did not answer.
    uint8_t* Back(int* pitch);
    // The image last shown, once the server is done with it.
    uint8_t* Front(int* pitch);
    // Puts the back image whole on the window with its top left corner at
    // (x, y) and makes it the front; returns without waiting for the server.
    bool ShowBack(int x, int y);
    // Paints black over everything of the window (windowWidth x
    // windowHeight) outside the rectangle at (x, y) of width x height; sent
    // at once, ahead of any later put.
    void ClearAround(int x, int y, int width, int height, int windowWidth, int windowHeight);
    // The server reported an error on this connection: stop using it.
    bool Failed() const { return failed_; }

private:
    struct Image;
    ShmWindowImages() = default;
    bool MakeImage(Image* image, int width, int height);
    void DropImage(Image* image);
    // Reads the server's notices until `image` is free; false if none comes.
    bool WaitFree(Image* image);

    ::_XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
    ::_XGC* gc_ = nullptr;
    void* visual_ = nullptr; // the window's Visual
    int completionEvent_ = 0;
    Layout layout_;
    int width_ = 0, height_ = 0;
    std::unique_ptr<Image[]> images_; // the pair
    int back_ = 0;
    bool failed_ = false;
};

} // namespace platform

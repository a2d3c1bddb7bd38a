// Buffers of the compositor's shared memory, in one memfd-backed pool of our
// own: each is busy from the commit that shows it until the compositor says
// it has let it go (wl_buffer.release).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct wl_buffer;
struct wl_buffer_listener;

namespace platform::wayland {

class WindowLink;

class ShmBuffers {
public:
    ShmBuffers() = default;
    ~ShmBuffers();
    ShmBuffers(const ShmBuffers&) = delete;
    ShmBuffers& operator=(const ShmBuffers&) = delete;

    // `count` buffers of width x height in wl_shm `format` (2 or 4 bytes
    // per pixel), zeroed (black). False, with the reason, where that fails.
    bool Make(WindowLink& link, int count, int width, int height, uint32_t format, int bytesPerPixel,
              std::string* whyNot);
    int pitch() const { return pitch_; }
    uint8_t* Pixels(int i) const { return buffers_[static_cast<size_t>(i)].pixels; }
    wl_buffer* Buffer(int i) const { return buffers_[static_cast<size_t>(i)].buffer; }
    bool Busy(int i) const { return buffers_[static_cast<size_t>(i)].busy; }
    // Committed: busy until released.
    void Sent(int i) { buffers_[static_cast<size_t>(i)].busy = true; }
    bool Holds(const void* memory) const;
    // Releases seen so far, of any buffer: the compositor at work on ours.
    uint64_t releases() const { return releases_; }

private:
    struct Slot {
        ShmBuffers* owner = nullptr;
        wl_buffer* buffer = nullptr;
        uint8_t* pixels = nullptr;
        bool busy = false;
    };
    static void Released(void* slot, wl_buffer*);
    static const ::wl_buffer_listener kListener;
    void* map_ = nullptr;
    size_t size_ = 0;
    int pitch_ = 0;
    size_t bufferBytes_ = 0;
    uint64_t releases_ = 0;
    // Stable addresses: the release listener holds a pointer to its slot.
    std::vector<Slot> buffers_;
};

} // namespace platform::wayland

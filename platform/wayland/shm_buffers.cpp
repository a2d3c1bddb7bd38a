#include "platform/wayland/shm_buffers.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstring>

#include "platform/wayland/window_link.h"

namespace platform::wayland {

void ShmBuffers::Released(void* data, wl_buffer*) {
    auto* slot = static_cast<Slot*>(data);
    slot->busy = false;
    ++slot->owner->releases_;
}

const wl_buffer_listener ShmBuffers::kListener = {ShmBuffers::Released};

bool ShmBuffers::Make(WindowLink& link, int count, int width, int height, uint32_t format, int bytesPerPixel,
                      std::string* whyNot) {
    // Each row starts on a 64-byte line, as in the X images: the scaler's
    // wide loops then meet one alignment on every row.
    pitch_ = (width * bytesPerPixel + 63) / 64 * 64;
    bufferBytes_ = static_cast<size_t>(pitch_) * static_cast<size_t>(height);
    size_ = bufferBytes_ * static_cast<size_t>(count);
    const int fd = memfd_create("quorvel-frames", MFD_CLOEXEC);
    if (fd < 0) {
        *whyNot = std::string("memfd_create failed: ") + std::strerror(errno);
        return false;
    }
    if (ftruncate(fd, static_cast<off_t>(size_)) != 0) {
        *whyNot = std::string("the buffers' memory could not be had: ") + std::strerror(errno);
        close(fd);
        return false;
    }
    map_ = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map_ == MAP_FAILED) {
        map_ = nullptr;
        *whyNot = std::string("the buffers' memory could not be mapped: ") + std::strerror(errno);
        close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(link.globals().shm, fd, static_cast<int32_t>(size_));
    // The compositor has its own copy of the descriptor once the request is
    // sent; the mapping keeps ours.
    close(fd);
    buffers_.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Slot& slot = buffers_[static_cast<size_t>(i)];
        const size_t offset = bufferBytes_ * static_cast<size_t>(i);
        slot.owner = this;
        slot.pixels = static_cast<uint8_t*>(map_) + offset;
        slot.buffer = wl_shm_pool_create_buffer(pool, static_cast<int32_t>(offset), width, height, pitch_, format);
        wl_buffer_add_listener(slot.buffer, &kListener, &slot);
    }
    // Buffers keep the pool's memory; the pool itself is not needed again.
    wl_shm_pool_destroy(pool);
    return true;
}

ShmBuffers::~ShmBuffers() {
    for (Slot& slot : buffers_)
        if (slot.buffer) wl_buffer_destroy(slot.buffer);
    if (map_) munmap(map_, size_);
}

bool ShmBuffers::Holds(const void* memory) const {
    const auto* p = static_cast<const uint8_t*>(memory);
    const auto* base = static_cast<const uint8_t*>(map_);
    return map_ && p >= base && p < base + size_;
}

} // namespace platform::wayland

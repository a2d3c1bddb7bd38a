// The work of the program's frame, for the bare presenters' same-work
// modes: a 640x480 RGB565 background copied into a frame of its own, then
// one read-modify-write pass over that frame (half the pixel and half pure
// red, two pixels per 32-bit word, as the program's translucent fill is).
// The frame then goes into the presenter's buffer as the program's back end
// there would put it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bare {

class FrameWork {
public:
    static constexpr int kWidth = 640, kHeight = 480;

    FrameWork();
    // Composes the frame anew.
    void Compose();
    const uint16_t* Pixels() const { return reinterpret_cast<const uint16_t*>(work_.data()); }
    static constexpr size_t kBytes = size_t(kWidth) * kHeight * 2;

private:
    std::vector<uint32_t> background_, work_;
};

} // namespace bare

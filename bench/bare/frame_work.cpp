#include "bench/bare/frame_work.h"

#include <cstring>

namespace bare {

namespace {

constexpr size_t kWords = FrameWork::kBytes / 4;

} // namespace

FrameWork::FrameWork() : background_(kWords), work_(kWords) {
    // A pattern, so that it is no page of zeros the kernel could share.
    for (size_t i = 0; i < kWords; ++i) background_[i] = static_cast<uint32_t>(i * 2654435761u);
}

// Out of line and out of main, which GCC compiles as code run once (no
// vector loop there): the compiler turns the pass into vector code, as the
// program's own fill is.
__attribute__((noinline)) void FrameWork::Compose() {
    constexpr uint32_t kHalfMask = 0x7BEF7BEF, kHalfRed = 0x78007800;
    std::memcpy(work_.data(), background_.data(), kBytes);
    for (uint32_t& pair : work_) pair = ((pair >> 1) & kHalfMask) + kHalfRed;
    // Where nothing reads the frame, the compiler must not drop the work.
    asm volatile("" : : "r"(work_.data()) : "memory");
}

} // namespace bare

// "memory": a flipping pair in plain memory, shown nowhere, in the manner of
// SDL's dummy video driver. The program runs as on a window whose shared
// images the server takes at once: for measuring the program alone, and for
// tests of the presenter with no window system at all.
#include <vector>

#include "platform/presenter/backend_table.h"

namespace platform {

namespace {

class MemoryPair final : public Backend {
public:
    explicit MemoryPair(const ShowTarget& target) : pitch_(target.frameWidth * 2), rows_(target.frameHeight) {
        for (std::vector<uint8_t>& half : halves_) half.resize(static_cast<size_t>(pitch_) * rows_);
    }
    const char* Name() const override { return "memory"; }

    void* PairMemory(PairHalf half, int* pitch) override {
        *pitch = pitch_;
        return halves_[half == PairHalf::Next ? next_ : 1 - next_].data();
    }
    bool Holds(const void* memory) const override { return memory == halves_[0].data() || memory == halves_[1].data(); }
    Shown Show(const void* pixels, int pitch) override {
        uint8_t* next = halves_[next_].data();
        if (pixels != next) CopyFrameRows(pixels, pitch, next, pitch_, static_cast<size_t>(pitch_), rows_);
        next_ = 1 - next_;
        return Shown::Yes;
    }

private:
    int pitch_, rows_;
    std::vector<uint8_t> halves_[2];
    int next_ = 0;
};

} // namespace

std::unique_ptr<Backend> MakeMemoryBackend(const ShowTarget& target, BackendMaking* making) {
    if (target.frameWidth <= 0 || target.frameHeight <= 0) {
        making->whyNot = "the frame has no pixels";
        return nullptr;
    }
    return std::make_unique<MemoryPair>(target);
}

} // namespace platform

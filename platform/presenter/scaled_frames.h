// The presenter's one software scaler: writes each frame, scaled with its
// aspect kept, onto a back end's canvas, and the black bars around it once
// into each buffer that holds the whole window. Every back end that takes
// scaled frames goes through it, so none keeps a scaler or bars of its own.
#pragma once

#include <string>
#include <vector>

#include "platform/presenter/backend.h"
#include "platform/scaler/frame_scaler.h"

namespace platform {

class ScaledFrames {
public:
    // For frames of the target's shape on the canvas; false, with the
    // reason, where its format cannot be written or the sizes are empty.
    bool Configure(const ShowTarget& target, const Canvas& canvas, std::string* whyNot);
    // Where the frame lands on the canvas.
    const scaler::FrameRect& Rect() const { return scaler_.Rect(); }
    // Writes the frame into `memory` (the whole window or the frame's
    // rectangle, as the canvas says), with the bars where this memory has
    // not had them yet.
    void Write(const void* frame, int framePitch, void* memory, int pitch);

private:
    scaler::FrameScaler scaler_;
    bool wholeWindow_ = true;
    std::vector<const void*> barred_; // buffers that have their bars
};

} // namespace platform

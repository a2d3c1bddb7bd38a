/*
 * Configure sets the scaler up for the frame's shape on a canvas and forgets which buffers have
 * bars; Write then scales each frame, painting bars once into each whole-window buffer it has not
 * seen since.
 */
#include "platform/presenter/scaled_frames.h"

#include <algorithm>

namespace platform {

bool ScaledFrames::Configure(const ShowTarget& target, const Canvas& canvas, std::string* whyNot) {
    // Cleared first, so after any reconfigure each buffer gets fresh bars.
    barred_.clear();
    wholeWindow_ = canvas.wholeWindow;
    scaler::OutputFormat output;
    if (!OutputFormatFor(canvas.format, &output, whyNot)) return false;
    if (!scaler_.Configure(target.frameWidth, target.frameHeight, target.frameRgb565, canvas.width, canvas.height,
                           output)) {
        *whyNot = "the frame cannot be scaled to the window";
        return false;
    }
    return true;
}

void ScaledFrames::Write(const void* frame, int framePitch, void* memory, int pitch) {
    // Memory that holds only the frame's rectangle takes no bars.
    if (!wholeWindow_) {
        scaler_.ScaleRect(frame, framePitch, memory, pitch);
        return;
    }
    if (std::find(barred_.begin(), barred_.end(), memory) == barred_.end()) {
        scaler_.WriteBars(memory, pitch);
        barred_.push_back(memory);
    }
    scaler_.Scale(frame, framePitch, memory, pitch);
}

} // namespace platform

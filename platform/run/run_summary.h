// What a run prints when it ends: one line for a person, or one JSON object
// for a script, with the same figures.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/run/frame_rates.h"
#include "platform/run/frame_times.h"

namespace platform::run {

struct ScreenSize {
    int width = 0, height = 0, depth = 0;
    int scale = 1; // device pixels per unit of the window system's own (a HiDPI output's scale)
    bool operator==(const ScreenSize& o) const {
        return width == o.width && height == o.height && depth == o.depth && scale == o.scale;
    }
};

// The screen the run covered and how the frames reached it.
struct ScreenShown {
    int width = 0, height = 0;
    int depth = 0;                   // bits of colour per pixel: 24 on a 24-bit screen of 32-bit pixels
    bool rgb565 = true;              // the 16-bit layout the program was given: RGB565, else RGB555
    std::string presenter = "none";  // the back end that showed the last frame
    std::vector<ScreenSize> earlier; // the screens covered before this one, where the screen changed during the run
    int scale = 1;                   // as in ScreenSize; the size is in device pixels
};

struct Summary {
    FrameRates rates;
    std::optional<double> cpuMsPerFrame;     // process CPU time (user + system); none without frames
    std::optional<uint64_t> framesPresented; // none where the window system never said
    std::optional<double> refreshHz;
    FrameTimes frameTimes; // flip to flip, the program's rests left out
    ScreenShown screen;
    std::string simd = "plain"; // the pixel loops' instruction level (platform::SimdLevelName)
    std::string version;
};

// "quorvel: 48213 frames in 3.00 s: 16071 fps (per second min 15590, median
// 16050, max 16720), 0.061 ms CPU per frame; 640x480x16 RGB565, direct";
// where the window system said which frames reached the glass, ", 180
// presented (60 fps at 60 Hz)" follows the rates. A screen of a scale other
// than 1 is named "2048x1536x24 (scale 2)".
std::string SummaryLine(const Summary& summary);
// The same as one JSON object: frames, seconds, fps_mean, fps_min,
// fps_median, fps_max, per_second, frames_presented, presented_fps,
// refresh_hz, cpu_ms_per_frame, screen, layout, presenter, simd, version. A figure
// the run is too short for, or the window system never said, is null;
// per_second lists the frames of each whole second, the warm-up second
// first (empty before a whole second).
std::string SummaryJson(const Summary& summary);

} // namespace platform::run

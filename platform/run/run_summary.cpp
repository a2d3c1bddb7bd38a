/*
 * Turns a run's Summary into the text written at its end: SummaryLine builds one line for a
 * person, piece by piece with printf-style formatting, and SummaryJson builds one JSON object.
 * Both name the screen and pixel layout through the same helpers, so the two forms agree. A figure
 * the Summary does not hold is left out of the line and written as null in the JSON. Rates and CPU
 * time are rounded before they go into the JSON.
 */
#include "platform/run/run_summary.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace platform::run {

namespace {

// The format attribute lets the compiler check each call's arguments against its format string.
std::string Printed(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string Printed(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    // Output longer than 255 characters is cut off there; vsnprintf always ends the buffer with a
    // terminator.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// "800x600x16", or "800x600x16 then 640x480x16" for a screen changed
// during the run.
std::string ScreenName(const ScreenShown& screen) {
    std::string name;
    // Each earlier screen comes first, in the order it was covered, each followed by " then ".
    for (const ScreenSize& earlier : screen.earlier)
        name += Printed("%dx%dx%d then ", earlier.width, earlier.height, earlier.depth);
    return name + Printed("%dx%dx%d", screen.width, screen.height, screen.depth);
}

const char* LayoutName(const ScreenShown& screen) { return screen.rgb565 ? "RGB565" : "RGB555"; }

// JSON keeps what a person would read: rates to a hundredth of a frame,
// CPU time to a tenth of a microsecond. Dividing the whole number of units
// gives the double nearest the decimal, which prints as that decimal.
double Rounded(double value, double unitsPerOne) { return std::round(value * unitsPerOne) / unitsPerOne; }

} // namespace

std::string SummaryLine(const Summary& summary) {
    const FrameRates& rates = summary.rates;
    std::string line = Printed("quorvel: %llu frame%s in %.2f s", static_cast<unsigned long long>(rates.frames),
                               rates.frames == 1 ? "" : "s", rates.seconds);
    // A mean is printed only when frames were counted and the run had time; otherwise the line
    // stops at the count and seconds.
    if (rates.frames > 0 && rates.mean) {
        line += Printed(": %.0f fps", *rates.mean);
        if (const auto& perSecond = rates.perSecond)
            line +=
                Printed(" (per second min %u, median %.0f, max %u)", perSecond->min, perSecond->median, perSecond->max);
        else
            line += " (too short for per-second rates)";
    }
    if (summary.cpuMsPerFrame) line += Printed(", %.3f ms CPU per frame", *summary.cpuMsPerFrame);
    if (summary.framesPresented) {
        line += Printed(", %llu presented", static_cast<unsigned long long>(*summary.framesPresented));
        // A run of zero seconds gives no presented rate, which would otherwise divide by zero.
        if (rates.seconds > 0) {
            line += Printed(" (%.0f fps", static_cast<double>(*summary.framesPresented) / rates.seconds);
            line += summary.refreshHz ? Printed(" at %.0f Hz)", *summary.refreshHz) : ")";
        }
    }
    line += "; " + ScreenName(summary.screen) + " " + LayoutName(summary.screen) + ", " + summary.screen.presenter;
    return line;
}

std::string SummaryJson(const Summary& summary) {
    const FrameRates& rates = summary.rates;
    const auto& perSecond = rates.perSecond;
    // ordered_json keeps keys in the order they are assigned, so the object lists them as written
    // below.
    nlohmann::ordered_json json;
    json["frames"] = rates.frames;
    json["seconds"] = rates.seconds;
    // Rounded(16071.456, 100) gives round(1607145.6) / 100 = 16071.46.
    json["fps_mean"] = rates.mean ? nlohmann::ordered_json(Rounded(*rates.mean, 100)) : nullptr;
    json["fps_min"] = perSecond ? nlohmann::ordered_json(perSecond->min) : nullptr;
    json["fps_median"] = perSecond ? nlohmann::ordered_json(perSecond->median) : nullptr;
    json["fps_max"] = perSecond ? nlohmann::ordered_json(perSecond->max) : nullptr;
    json["per_second"] = rates.wholeSeconds;
    // With 10000 units per millisecond, 0.0612345 becomes round(612.345) / 10000 = 0.0612, a tenth
    // of a microsecond.
    json["cpu_ms_per_frame"] =
        summary.cpuMsPerFrame ? nlohmann::ordered_json(Rounded(*summary.cpuMsPerFrame, 10000)) : nullptr;
    json["screen"] = ScreenName(summary.screen);
    json["layout"] = LayoutName(summary.screen);
    json["presenter"] = summary.screen.presenter;
    json["version"] = summary.version;
    json["frames_presented"] =
        summary.framesPresented ? nlohmann::ordered_json(*summary.framesPresented) : nlohmann::ordered_json(nullptr);
    // The unsigned count is converted to double in this division, so the rate keeps its fraction
    // before rounding.
    json["presented_fps"] = summary.framesPresented && rates.seconds > 0
                                ? nlohmann::ordered_json(Rounded(*summary.framesPresented / rates.seconds, 100))
                                : nlohmann::ordered_json(nullptr);
    json["refresh_hz"] =
        summary.refreshHz ? nlohmann::ordered_json(Rounded(*summary.refreshHz, 100)) : nlohmann::ordered_json(nullptr);
    return json.dump();
}

} // namespace platform::run

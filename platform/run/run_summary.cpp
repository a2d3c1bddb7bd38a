#include "platform/run/run_summary.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace platform::run {

namespace {

std::string Printed(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string Printed(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

std::string SizeName(const ScreenSize& size) {
    return Printed("%dx%dx%d", size.width, size.height, size.depth) +
           (size.scale != 1 ? Printed(" (scale %d)", size.scale) : std::string());
}

// "800x600x16", or "800x600x16 then 640x480x16" for a screen changed
// during the run; "1024x768x24 then 2048x1536x24 (scale 2)".
std::string ScreenName(const ScreenShown& screen) {
    std::string name;
    for (const ScreenSize& earlier : screen.earlier) name += SizeName(earlier) + " then ";
    return name + SizeName(ScreenSize{screen.width, screen.height, screen.depth, screen.scale});
}

std::optional<double> PresentedFps(const Summary& summary) {
    if (!summary.framesPresented || summary.rates.seconds <= 0) return std::nullopt;
    return static_cast<double>(*summary.framesPresented) / summary.rates.seconds;
}

const char* LayoutName(const ScreenShown& screen) { return screen.rgb565 ? "RGB565" : "RGB555"; }

// JSON keeps what a person would read: rates to a hundredth of a frame,
// frame times to a hundredth and CPU time to a tenth of a microsecond. Dividing the whole number of units
// gives the double nearest the decimal, which prints as that decimal.
double Rounded(double value, double unitsPerOne) { return std::round(value * unitsPerOne) / unitsPerOne; }

} // namespace

std::string SummaryLine(const Summary& summary) {
    const FrameRates& rates = summary.rates;
    std::string line = Printed("quorvel: %llu frame%s in %.2f s", static_cast<unsigned long long>(rates.frames),
                               rates.frames == 1 ? "" : "s", rates.seconds);
    if (rates.frames > 0 && rates.mean) {
        line += Printed(": %.0f fps", *rates.mean);
        if (const auto& perSecond = rates.perSecond)
            line +=
                Printed(" (per second min %u, median %.0f, max %u)", perSecond->min, perSecond->median, perSecond->max);
        else
            line += " (too short for per-second rates)";
    }
    if (const auto& low = summary.frameTimes.fpsLow1Pct) line += Printed(", 1%% low %.0f fps", *low);
    if (summary.framesPresented) {
        line += Printed(", %llu presented", static_cast<unsigned long long>(*summary.framesPresented));
        const std::optional<double> fps = PresentedFps(summary);
        if (fps && summary.refreshHz)
            line += Printed(" (%.0f fps at %.0f Hz)", *fps, *summary.refreshHz);
        else if (fps)
            line += Printed(" (%.0f fps)", *fps);
    }
    if (summary.cpuMsPerFrame) line += Printed(", %.3f ms CPU per frame", *summary.cpuMsPerFrame);
    line += "; " + ScreenName(summary.screen) + " " + LayoutName(summary.screen) + ", " + summary.screen.presenter;
    return line;
}

std::string SummaryJson(const Summary& summary) {
    const FrameRates& rates = summary.rates;
    const auto& perSecond = rates.perSecond;
    nlohmann::ordered_json json;
    json["frames"] = rates.frames;
    json["seconds"] = rates.seconds;
    json["fps_mean"] = rates.mean ? nlohmann::ordered_json(Rounded(*rates.mean, 100)) : nullptr;
    json["fps_min"] = perSecond ? nlohmann::ordered_json(perSecond->min) : nullptr;
    json["fps_median"] = perSecond ? nlohmann::ordered_json(perSecond->median) : nullptr;
    json["fps_max"] = perSecond ? nlohmann::ordered_json(perSecond->max) : nullptr;
    json["per_second"] = rates.wholeSeconds;
    const FrameTimes& times = summary.frameTimes;
    const auto figure = [](const std::optional<double>& value, double unitsPerOne) {
        return value ? nlohmann::ordered_json(Rounded(*value, unitsPerOne)) : nlohmann::ordered_json(nullptr);
    };
    if (times.count > 0) {
        nlohmann::ordered_json& frameTime = json["frame_time_us"];
        frameTime["p50"] = figure(times.p50Us, 100);
        frameTime["p90"] = figure(times.p90Us, 100);
        frameTime["p99"] = figure(times.p99Us, 100);
        frameTime["p99_9"] = figure(times.p99_9Us, 100);
        frameTime["max"] = figure(times.maxUs, 100);
    } else {
        json["frame_time_us"] = nullptr;
    }
    json["fps_low_1pct"] = figure(times.fpsLow1Pct, 100);
    json["fps_low_0_1pct"] = figure(times.fpsLow0_1Pct, 100);
    const std::optional<double> presentedFps = PresentedFps(summary);
    json["frames_presented"] =
        summary.framesPresented ? nlohmann::ordered_json(*summary.framesPresented) : nlohmann::ordered_json(nullptr);
    json["presented_fps"] = presentedFps ? nlohmann::ordered_json(Rounded(*presentedFps, 100)) : nullptr;
    json["refresh_hz"] = summary.refreshHz ? nlohmann::ordered_json(Rounded(*summary.refreshHz, 100)) : nullptr;
    json["cpu_ms_per_frame"] =
        summary.cpuMsPerFrame ? nlohmann::ordered_json(Rounded(*summary.cpuMsPerFrame, 10000)) : nullptr;
    json["screen"] = ScreenName(summary.screen);
    json["layout"] = LayoutName(summary.screen);
    json["presenter"] = summary.screen.presenter;
    json["simd"] = summary.simd;
    json["version"] = summary.version;
    return json.dump();
}

} // namespace platform::run

// The presenter's benchmarks that the summary sets against a memcpy of the
// same output, with the output's pixel count for the time per pixel.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct PresentRatio {
    std::string present, copy;
    double pixels;
};

std::vector<PresentRatio> PresentRatios();

} // namespace bench

// The program's command line. The program itself (WinMain) takes none: the
// options choose how its run is measured and reported, and --help and
// --version answer without touching the display.
#pragma once

#include <string>

namespace platform {

// The longest timed run: a week. Longer runs are surely a mistyped number;
// an untimed run still goes on until a key or a signal ends it.
constexpr double kMaxRunSeconds = 7 * 24 * 3600.0;

struct Options {
    enum class Action { Run, Help, Version, Refuse };
    Action action = Action::Run;
    double seconds = 0;  // a timed end after this long; 0 for none
    bool json = false;   // the summary as JSON instead of a line
    std::string refusal; // why the command line was refused: one line
};

// GNU style: --seconds N or --seconds=N, long options abbreviated, "--"
// ends the options. A repeated option takes its last value. Any fault
// refuses the whole line, even beside --help; --help goes before --version.
Options ParseOptions(int argc, char* const* argv);

// The usage text, ending in a newline.
const char* Usage();

} // namespace platform

// The start-up code: reads the command line, hands the program's WinMain
// what the platform would, prints the run's summary and ends the process
// with WinMain's result.
#include <cstdio>
#include <string>

#include "platform/entry/options.h"
#include "platform/run/run_record.h"
#include "platform/sdl/video.h"
#include "platform/win32_api.h"

// Defined by the program.
int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

namespace {

// A command line that cannot run: the reason and the usage, and nothing else
// happens (no display, no lock).
constexpr int kExitUsage = 2;
// The program ran but showed nothing.
constexpr int kExitNothingShown = 1;

void PrintSummary(bool json) {
    const auto summary = platform::run::Finish(QUORVEL_VERSION);
    if (!summary) return; // the display was never taken: nothing ran
    const std::string text = json ? platform::run::SummaryJson(*summary) : platform::run::SummaryLine(*summary);
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    const platform::Options options = platform::ParseOptions(argc, argv);
    switch (options.action) {
    case platform::Options::Action::Help:
        std::fputs(platform::Usage(), stdout);
        return 0;
    case platform::Options::Action::Version:
        std::printf("quorvel %s\n", QUORVEL_VERSION);
        return 0;
    case platform::Options::Action::Refuse:
        std::fprintf(stderr, "quorvel: %s\n%s", options.refusal.c_str(), platform::Usage());
        return kExitUsage;
    case platform::Options::Action::Run:
        break;
    }
    platform::run::SetTimeLimit(options.seconds);

    // The command line after the program's own name, arguments joined by
    // single spaces.
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    const int result = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOWDEFAULT);
    // Only a run that ended as it should (a key, a close, a signal, the time
    // limit) has a summary to give.
    if (result == 0) PrintSummary(options.json);
    // A run that never got a frame onto the screen did not do its job,
    // however it ended.
    int exitCode = result;
    if (const auto nothing = platform::run::NothingShown(); nothing && result == 0) {
        std::fprintf(stderr, "quorvel: no frame reached the screen: %s\n", nothing->c_str());
        exitCode = kExitNothingShown;
    }
    // The system would take the windows away with the process; SDL is told
    // so that the screen is left as it was found.
    platform::ShutdownVideo();
    return exitCode;
}

// The start-up code: reads the command line, hands the program's WinMain
// what the platform would, prints the run's summary and ends the process
// with WinMain's result.
#include <cstdio>
#include <string>

#include "platform/entry/options.h"
#include "platform/entry/standard_streams.h"
#include "platform/run/run_end.h"
#include "platform/run/run_record.h"
#include "platform/sdl/video.h"
#include "platform/win32_api.h"

// Defined by the program.
int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

namespace {

// A command line that cannot run: the reason and the usage, and nothing else
// happens (no display, no lock).
constexpr int kExitUsage = 2;
// What the program had to say could not be written (a full disk, a closed
// pipe's reader is SIGPIPE's): as the standard tools do.
constexpr int kExitWriteFailed = 1;
// The program ran but showed nothing.
constexpr int kExitNothingShown = 1;

// The answer to --help or --version on stdout; 0, or 1 with the reason on
// stderr when it could not be written.
int Answer(const std::string& text, const char* what) {
    std::fputs(text.c_str(), stdout);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    platform::run::SayWriteFailed(what);
    return kExitWriteFailed;
}

} // namespace

int main(int argc, char** argv) {
    platform::OpenMissingStandardStreams();
    const platform::Options options = platform::ParseOptions(argc, argv);
    switch (options.action) {
    case platform::Options::Action::Help:
        return Answer(platform::Usage(), "the help");
    case platform::Options::Action::Version:
        return Answer(std::string("quorvel ") + QUORVEL_VERSION + "\n", "the version");
    case platform::Options::Action::Refuse:
        std::fprintf(stderr, "quorvel: %s\n%s", options.refusal.c_str(), platform::Usage());
        return kExitUsage;
    case platform::Options::Action::Run:
        break;
    }
    platform::run::SetTimeLimit(options.seconds);
    platform::run::SetReport(options.json, QUORVEL_VERSION);

    // The command line after the program's own name, arguments joined by
    // single spaces.
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    int result = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOWDEFAULT);
    // A time limit that ran out while a start-up box waited ends the program
    // as a failed start does.
    if (platform::run::TimeRanOutInBox()) result = 1;
    // Only a run that ended as it should (a key, a close, a signal, the time
    // limit) has a summary to give.
    if (result == 0) {
        platform::run::DecideEnd(); // a key: the loop ended without the layer's close
        if (platform::run::WriteSummary() == platform::run::Written::Failed) {
            platform::run::SayWriteFailed("the summary");
            result = kExitWriteFailed;
        } else if (const auto nothing = platform::run::NothingShown()) {
            // A run that never got a frame onto the screen did not do its
            // job, however it ended.
            std::fprintf(stderr, "quorvel: no frame reached the screen: %s\n", nothing->c_str());
            result = kExitNothingShown;
        }
    }
    // The system would take the windows away with the process; SDL is told
    // so that the screen is left as it was found.
    platform::ShutdownVideo();
    platform::run::TeardownDone();
    return result;
}

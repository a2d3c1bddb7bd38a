#include "platform/entry/options.h"

#include <getopt.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

// Digits with at most one point among or after them ("3", "2.5", ".5",
// "3."), and a minus before them for a clearer refusal: no spaces, signs,
// exponents, hexadecimal or names that strtod would take.
bool IsPlainDecimal(const char* text) {
    if (*text == '-') ++text;
    bool digits = false, point = false;
    for (; *text; ++text) {
        if (std::isdigit(static_cast<unsigned char>(*text)))
            digits = true;
        else if (*text == '.' && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

// Checks the value of --seconds; empty when it is fine.
std::string SecondsFault(const char* text, double* seconds) {
    const std::string quoted = std::string("'") + text + "'";
    if (!IsPlainDecimal(text)) return "--seconds wants a number of seconds, not " + quoted;
    // In the C locale, as the program never sets another: the point is "."
    const double value = std::strtod(text, nullptr);
    if (value <= 0) return "--seconds wants a positive number, not " + quoted;
    if (value > kMaxRunSeconds) return "--seconds is at most 604800 (a week), not " + quoted;
    *seconds = value;
    return "";
}

} // namespace

Options ParseOptions(int argc, char* const* argv) {
    static const option kLongOptions[] = {
        {"seconds", required_argument, nullptr, 's'},
        {"json", no_argument, nullptr, 'j'},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'v'},
        {nullptr, 0, nullptr, 0},
    };
    // getopt may reorder what it is given: it gets a copy.
    std::vector<char*> args(argv, argv + argc);
    args.push_back(nullptr);
    Options options;
    bool help = false, version = false;
    std::string refusal;
    // Errors are ours to word; "+" stops at the first argument that is not
    // an option, ":" tells a missing value from an unknown option.
    opterr = 0;
    optind = 0; // starts afresh, as for a new command line
    while (refusal.empty()) {
        // The argument this option is read from (a short option's cluster
        // included): with "+" nothing is reordered.
        const int current = optind > 0 ? optind : 1;
        const int option = getopt_long(argc, args.data(), "+:h", kLongOptions, nullptr);
        if (option == -1) break;
        const std::string given = current < argc ? args[current] : "";
        const bool isLong = given.rfind("--", 0) == 0;
        switch (option) {
        case 's':
            refusal = SecondsFault(optarg, &options.seconds);
            break;
        case 'j':
            options.json = true;
            break;
        case 'h':
            help = true;
            break;
        case 'v':
            version = true;
            break;
        case ':':
            refusal = "option '" + given + "' needs a value";
            break;
        default: // '?': not an option here, or a value given to one that takes none
            if (!isLong)
                refusal = std::string("unknown option '-") + static_cast<char>(optopt) + "'";
            else if (optopt != 0)
                refusal = "option '" + given.substr(0, given.find('=')) + "' takes no value";
            else
                refusal = "unknown option '" + given.substr(0, given.find('=')) + "'";
            break;
        }
    }
    if (refusal.empty() && optind < argc) refusal = std::string("unexpected argument '") + args[optind] + "'";

    if (!refusal.empty()) {
        options.action = Options::Action::Refuse;
        options.refusal = refusal;
    } else if (help) {
        options.action = Options::Action::Help;
    } else if (version) {
        options.action = Options::Action::Version;
    }
    return options;
}

const char* Usage() {
    return "usage: quorvel [--seconds N] [--json]\n"
           "       quorvel --help | --version\n"
           "Takes the screen over, composes full-screen frames in software as fast as it\n"
           "can and, when a key, a close, a signal or the time limit ends it, prints one\n"
           "summary line: frames, seconds, the rate and its per-second spread, CPU time\n"
           "per frame, the screen, the pixel layout and how frames reached the screen.\n"
           "  --seconds N  end by itself after N seconds (N > 0, fractions allowed, at\n"
           "               most 604800: a week)\n"
           "  --json       print the summary as one JSON object instead of the line\n"
           "  -h, --help   print this help and exit\n"
           "  --version    print the version and exit\n"
           "Environment:\n"
           "  QUORVEL_SIMD=plain|sse2|avx2|avx512  the widest instruction level the pixel\n"
           "               loops may use (the summary's JSON names the level used; under\n"
           "               QEMU's software emulation the plain loops unless one is named)\n";
}

} // namespace platform

// The command line, answered before anything else: exit codes, what goes to
// stdout and stderr, and that nothing is touched (no display is set, and the
// single-instance lock's folder stays empty).
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/program_fixture.h"

namespace {

const std::string kUsageStart = "usage: quorvel [--seconds N] [--json]\n";

struct OptionsCase {
    const char* name;
    std::vector<std::string> arguments;
    int exit;
    std::string out;    // stdout, from its start
    std::string reason; // stderr's first line, after "quorvel: "; the usage follows
};

const OptionsCase kCases[] = {
    {"Help", {"--help"}, 0, kUsageStart, ""},
    {"ShortHelp", {"-h"}, 0, kUsageStart, ""},
    {"Version", {"--version"}, 0, "quorvel " QUORVEL_VERSION "\n", ""},
    // A valid value and a repeated option stop nothing.
    {"VersionAfterOptions", {"--seconds=2.5", "--json", "--json", "--version"}, 0, "quorvel " QUORVEL_VERSION "\n", ""},
    {"HelpBeforeVersion", {"--version", "--help"}, 0, kUsageStart, ""},
    {"Unknown", {"--bogus"}, 2, "", "unknown option '--bogus'"},
    {"UnknownShort", {"-x"}, 2, "", "unknown option '-x'"},
    {"NotAnOption", {"fast"}, 2, "", "unexpected argument 'fast'"},
    {"ValueForAFlag", {"--json=yes"}, 2, "", "option '--json' takes no value"},
    {"SecondsWithoutValue", {"--seconds"}, 2, "", "option '--seconds' needs a value"},
    {"ZeroSeconds", {"--seconds", "0"}, 2, "", "--seconds wants a positive number, not '0'"},
    {"NegativeSeconds", {"--seconds", "-1"}, 2, "", "--seconds wants a positive number, not '-1'"},
    {"HugeSeconds", {"--seconds", "1000000"}, 2, "", "--seconds is at most 604800 (a week), not '1000000'"},
    {"NotANumber", {"--seconds", "nan"}, 2, "", "--seconds wants a number of seconds, not 'nan'"},
    // Plain decimal numbers only: what strtod would also take is refused.
    {"LeadingSpace", {"--seconds", " 3"}, 2, "", "--seconds wants a number of seconds, not ' 3'"},
    {"TrailingSpace", {"--seconds", "3 "}, 2, "", "--seconds wants a number of seconds, not '3 '"},
    {"Hexadecimal", {"--seconds", "0x10"}, 2, "", "--seconds wants a number of seconds, not '0x10'"},
    {"Exponent", {"--seconds", "1e9"}, 2, "", "--seconds wants a number of seconds, not '1e9'"},
    {"PlusSign", {"--seconds", "+3"}, 2, "", "--seconds wants a number of seconds, not '+3'"},
    {"Infinity", {"--seconds", "inf"}, 2, "", "--seconds wants a number of seconds, not 'inf'"},
    {"TwoPoints", {"--seconds", "1.2.3"}, 2, "", "--seconds wants a number of seconds, not '1.2.3'"},
    {"OnlyAPoint", {"--seconds", "."}, 2, "", "--seconds wants a number of seconds, not '.'"},
    {"FractionsAreFine", {"--seconds", ".5", "--seconds=3.", "--version"}, 0, "quorvel " QUORVEL_VERSION "\n", ""},
    {"TrailingUnit", {"--seconds=3s"}, 2, "", "--seconds wants a number of seconds, not '3s'"},
    {"EmptyValue", {"--seconds="}, 2, "", "--seconds wants a number of seconds, not ''"},
    // Every value is checked, not just the last one kept.
    {"RepeatedWithABadValue",
     {"--seconds", "3", "--seconds", "0"},
     2,
     "",
     "--seconds wants a positive number, not '0'"},
    // A fault wins over help: a script learns of its mistake.
    {"HelpWithAFault", {"--help", "--bogus"}, 2, "", "unknown option '--bogus'"},
};

// Test lists name a case by its name, not its bytes.
void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.name; }

class OptionsTest : public e2e::ProgramTest, public ::testing::WithParamInterface<OptionsCase> {};

TEST_P(OptionsTest, AnswersWithoutTouchingTheDisplayOrTheLock) {
    const OptionsCase& c = GetParam();
    e2e::Program program(e2e::kBinDir, "", {"XDG_RUNTIME_DIR=" + runtimeDir_}, "", c.arguments);
    ASSERT_EQ(program.WaitExit(testing_support::kHangGuardMs), std::optional<int>(c.exit)) << program.ErrorOutput();
    const std::string out = program.Output(testing_support::kHangGuardMs);
    const std::string err = program.ErrorOutput();
    if (c.out.empty())
        EXPECT_EQ(out, "");
    else
        EXPECT_EQ(out.substr(0, c.out.size()), c.out) << out;
    if (c.reason.empty()) {
        EXPECT_EQ(err, "");
    } else {
        EXPECT_EQ(err.substr(0, err.find('\n') + 1), "quorvel: " + c.reason + "\n");
        EXPECT_EQ(err.substr(err.find('\n') + 1, kUsageStart.size()), kUsageStart) << err;
    }
    EXPECT_TRUE(std::filesystem::is_empty(runtimeDir_)) << "the single-instance lock was taken";
}

std::string CaseName(const ::testing::TestParamInfo<OptionsCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(CommandLines, OptionsTest, ::testing::ValuesIn(kCases), CaseName);

// The contrast: a command line that runs takes the lock and goes for the
// display (there is none, so it ends with 1), and prints no summary for a
// run that never was.
using CommandLineTest = e2e::ProgramTest;

TEST_F(CommandLineTest, AValidOneRuns) {
    e2e::Program program(e2e::kBinDir, "", {"XDG_RUNTIME_DIR=" + runtimeDir_}, "", {"--seconds", "0.5", "--json"});
    EXPECT_EQ(program.WaitExit(testing_support::kHangGuardMs), std::optional<int>(1));
    EXPECT_NE(program.ErrorOutput().find("DirectDrawCreate FAILED"), std::string::npos) << program.ErrorOutput();
    EXPECT_EQ(program.Output(testing_support::kHangGuardMs), "");
    EXPECT_FALSE(std::filesystem::is_empty(runtimeDir_));
}

} // namespace

/*
 * Reads the QUORVEL_REQUIRE_X switch and turns a program missing from PATH into the reason the
 * QUORVEL_NEED macros fail or skip with.
 */
#include "tests/support/needs.h"

#include <cstdlib>
#include <cstring>

#include "tests/support/child_process.h"

namespace testing_support {

bool MachineMustHaveEverything() {
    const char* value = std::getenv("QUORVEL_REQUIRE_X");
    return value && *value && std::strcmp(value, "0") != 0;
}

std::string MissingProgram(const char* name) {
    return ProgramExists(name) ? std::string() : std::string(name) + " is not installed (not found on PATH)";
}

} // namespace testing_support

// What a test needs from the machine (an X server, a tool on PATH, an
// installed file) and what happens when it is not there: where the run must test everything (the test
// presets set QUORVEL_REQUIRE_X=1, so test.sh and CI do) the test fails with the
// reason; elsewhere it is skipped with the same reason.
//
//   QUORVEL_NEED_PROGRAM("xdotool");
//   testing_support::XvfbServer server;
//   QUORVEL_START_X(server, {640, 480, 16, true});
//
// Both return from the function they are used in (a test body or SetUp).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/xvfb_server.h"

namespace testing_support {

// True when QUORVEL_REQUIRE_X is set to anything but "" or "0": every X
// server, tool and file a test needs must then be there.
bool MachineMustHaveEverything();

// Empty when `name` is on PATH, else why the test cannot run.
std::string MissingProgram(const char* name);

// Empty once the server runs, else why it does not. Any server type with
// Start(shape) and failure() will do.
template <class Server>
std::string StartServer(Server& server, const ScreenShape& shape) {
    return server.Start(shape) ? std::string() : server.failure();
}

} // namespace testing_support

// Ends the test when the reason (a string, empty when all is there) is not
// empty: a failure where everything must run, a skip elsewhere.
#define QUORVEL_NEED(...)                                                         \
    do {                                                                          \
        const std::string quorvel_reason_ = (__VA_ARGS__);                        \
        if (!quorvel_reason_.empty()) {                                           \
            if (::testing_support::MachineMustHaveEverything())                   \
                GTEST_FAIL() << quorvel_reason_ << " (QUORVEL_REQUIRE_X is set)"; \
            else                                                                  \
                GTEST_SKIP() << quorvel_reason_;                                  \
        }                                                                         \
    } while (0)

#define QUORVEL_NEED_PROGRAM(name) QUORVEL_NEED(::testing_support::MissingProgram(name))

// The shape may be written in braces: QUORVEL_START_X(server, {800, 600, 24}).
#define QUORVEL_START_X(server, ...) QUORVEL_NEED(::testing_support::StartServer((server), __VA_ARGS__))

/*
 * Records what a second start learns of the running instance, namely its pid and the requests made
 * of it, and prints one summary line from that shared state on stderr at exit. NoteRunningInstance
 * must come first: until it does, requests are dropped and nothing is said.
 */
#include "platform/posix/second_start.h"

#include <unistd.h>

#include <cerrno> // program_invocation_short_name
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

bool g_noted = false;
pid_t g_pid = 0;
std::vector<std::string> g_asked;

void SayAtExit() {
    const std::string line = SecondStartLine();
    if (line.empty()) return;
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, line.c_str());
    std::fflush(stderr);
}

} // namespace

void NoteRunningInstance(pid_t pid) {
    // A name this process holds itself, on another descriptor: no other
    // instance runs.
    if (pid == getpid()) return;
    // The exit handler is registered only on the first note; a later note just replaces the pid.
    if (!g_noted) std::atexit(SayAtExit);
    g_noted = true;
    g_pid = pid;
}

void NoteAskedOfInstance(const char* what) {
    if (!g_noted) return;
    for (const std::string& earlier : g_asked)
        if (earlier == what) return;
    g_asked.emplace_back(what);
}

std::string SecondStartLine() {
    if (!g_noted) return {};
    std::string line = "an instance runs already on this desktop";
    if (g_pid > 0) line += " (pid " + std::to_string(g_pid) + ")";
    if (g_asked.empty()) return line + "; it shows no window to ask anything of yet";
    line += "; asked it ";
    // Joins with commas and a final "and": requests a, b and c give "a, b and c".
    for (size_t i = 0; i < g_asked.size(); ++i)
        line += (i == 0 ? "" : i + 1 == g_asked.size() ? " and " : ", ") + g_asked[i];
    return line;
}

} // namespace platform

// What the tests' compositors share: the unprivileged user a compositor runs
// as when the tests run as root (sway and cage refuse root), and the small
// file checks made while one starts.
#pragma once

#include <sys/types.h>

#include <string>

namespace testing_support {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

bool RunningAsRoot();
// The whole file as text; empty where it cannot be read.
std::string ReadText(const std::string& path);
// Whether `path` is a socket (a compositor's, once it listens).
bool IsSocket(const std::string& path);

} // namespace testing_support

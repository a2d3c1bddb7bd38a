/*
 * Helpers used while a compositor starts: a check for root, a file read whole, and a check that a
 * path is a socket.
 */
#include "tests/support/desktop_user.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace testing_support {

bool RunningAsRoot() { return geteuid() == 0; }

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool IsSocket(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

} // namespace testing_support

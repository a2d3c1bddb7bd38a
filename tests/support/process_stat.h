// A process's line in /proc/PID/stat, for tests that look at another
// process's state, parent or CPU time.
#pragma once

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

// The fields after the process's name, from the third on (state, parent,
// ...): field n of proc(5) is element n - 3. Empty when the process is gone.
inline std::vector<std::string> ProcessStatFields(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const size_t end = text.rfind(')'); // the name in brackets may hold anything
    std::vector<std::string> fields;
    if (end == std::string::npos) return fields;
    std::istringstream rest(text.substr(end + 1));
    for (std::string field; rest >> field;) fields.push_back(field);
    return fields;
}

} // namespace testing_support

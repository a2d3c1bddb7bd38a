// System V shared-memory segments as the kernel lists them, for tests that
// check that none is left behind.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace testing_support {

// Segments that process `pid` made and that still exist (a segment marked
// for removal is listed while anyone has it attached).
inline int SegmentsMadeBy(int pid) {
    std::ifstream in("/proc/sysvipc/shm");
    std::string line;
    std::getline(in, line); // the heading
    int count = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        long key = 0, id = 0, perms = 0, size = 0, cpid = 0;
        fields >> key >> id >> perms >> size >> cpid;
        count += cpid == pid;
    }
    return count;
}

} // namespace testing_support

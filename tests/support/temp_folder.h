// A temporary folder of the test's own under /tmp, removed with all it holds
// (whatever the test did to its permissions) when it goes. Entered, it is
// the working folder until then.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

class TempFolder {
public:
    // /tmp/quorvel-<purpose>-XXXXXX; path() is empty if it could not be made.
    explicit TempFolder(const std::string& purpose = "test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string Join(const std::string& name) const { return path_ + "/" + name; }
    // Makes it the working folder; the one before comes back on
    // destruction. False when either could not be had.
    bool Enter();
    // Writes the file `name` in it with these bytes; its path, or "" when it
    // could not be written.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const;

private:
    std::string path_;
    std::string previous_; // the working folder before Enter
};

} // namespace testing_support

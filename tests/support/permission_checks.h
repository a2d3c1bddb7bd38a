// Makes file permissions count for this thread even when it runs as root:
// while an instance lives, the thread's effective capabilities lack the two
// that let root read any file (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH). They
// stay permitted and come back on destruction.
#pragma once

namespace testing_support {

class PermissionChecksOn {
public:
    PermissionChecksOn();
    ~PermissionChecksOn();
    PermissionChecksOn(const PermissionChecksOn&) = delete;
    PermissionChecksOn& operator=(const PermissionChecksOn&) = delete;

private:
    bool lowered_ = false;
};

} // namespace testing_support

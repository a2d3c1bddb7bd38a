/*
 * Lowers and restores two capabilities in the calling thread's effective set through raw capget
 * and capset calls with version-3 headers, which carry two data words.
 */
#include "tests/support/permission_checks.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testing_support {

namespace {

// Both capability numbers are below 32, so they sit in the first data word, which is why only
// data[0] is changed.
constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

// capset and capget act on the calling thread; glibc offers no wrapper.
bool Capabilities(__user_cap_data_struct data[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, data) == 0;
}

bool SetCapabilities(__user_cap_data_struct data[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &header, data) == 0;
}

} // namespace

PermissionChecksOn::PermissionChecksOn() {
    __user_cap_data_struct data[2]{};
    // When neither capability is effective, nothing is lowered and lowered_ stays false, so the
    // destructor then restores nothing.
    if (!Capabilities(data) || !(data[0].effective & kOverrides)) return;
    data[0].effective &= ~kOverrides;
    lowered_ = SetCapabilities(data);
}

PermissionChecksOn::~PermissionChecksOn() {
    __user_cap_data_struct data[2]{};
    if (!lowered_ || !Capabilities(data)) return;
    // Only capabilities that are still permitted come back.
    data[0].effective |= data[0].permitted & kOverrides;
    SetCapabilities(data);
}

} // namespace testing_support

// Kernel services over POSIX: the last-error code, the millisecond tick count,
// the module's handle and file name, and debug output.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/posix/last_error.h"

namespace {

thread_local DWORD t_lastError = ERROR_SUCCESS;

// The program is one module; its handle only has to be non-null and stable.
char g_moduleTag;

} // namespace

namespace platform {

void SetLastErrorCode(DWORD code) { t_lastError = code; }

} // namespace platform

DWORD GetLastError() { return t_lastError; }

DWORD GetTickCount() {
    // The monotonic clock counts from boot, as the tick count does; the
    // truncation to 32 bits gives the same wrap every 49.7 days.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const unsigned long long ms = static_cast<unsigned long long>(now.tv_sec) * 1000ull +
                                  static_cast<unsigned long long>(now.tv_nsec) / 1000000ull;
    return static_cast<DWORD>(ms);
}

HMODULE GetModuleHandleA(LPCSTR lpModuleName) {
    // Only the program itself is known; no other module can be named.
    if (lpModuleName) return nullptr;
    return reinterpret_cast<HMODULE>(&g_moduleTag);
}

DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
    if (hModule && hModule != GetModuleHandleA(nullptr)) {
        platform::SetLastErrorCode(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    // The kernel's link to the running executable: an absolute path with
    // every symbolic link resolved, wherever and however the program was
    // started.
    std::error_code ec;
    const std::string path = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    if (ec || path.empty()) {
        platform::SetLastErrorCode(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    if (!lpFilename || nSize == 0) {
        platform::SetLastErrorCode(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (path.size() >= nSize) {
        // Cut to fit and still terminated, as callers rely on.
        std::memcpy(lpFilename, path.data(), nSize - 1);
        lpFilename[nSize - 1] = '\0';
        platform::SetLastErrorCode(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    std::memcpy(lpFilename, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}

void OutputDebugStringA(LPCSTR lpOutputString) {
    if (!lpOutputString) return;
    std::fputs(lpOutputString, stderr);
    std::fflush(stderr);
}

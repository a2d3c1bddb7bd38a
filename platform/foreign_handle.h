// Handles of other processes' windows (an X window, or on Wayland the
// process that marked its window): the id shifted up with the low bit set;
// our own handles are record addresses, whose low bit is always clear. Here
// at the layer's root so that each window system makes them alike.
#pragma once

#include <cstdint>

#include "platform/win32_api.h"

namespace platform {

inline bool IsForeignHandle(HWND hwnd) { return (reinterpret_cast<uintptr_t>(hwnd) & 1) != 0; }
inline unsigned long ForeignWindowId(HWND hwnd) {
    return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(hwnd) >> 1);
}
inline HWND ForeignHandle(unsigned long id) { return reinterpret_cast<HWND>((static_cast<uintptr_t>(id) << 1) | 1); }

} // namespace platform

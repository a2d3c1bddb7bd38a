// The small Xlib chores written once: a private connection, a window
// property read, and a client message to the window manager.
#pragma once

#include <X11/Xlib.h>

#include <initializer_list>
#include <vector>

namespace platform {

// A connection of the program's own to the named display ($DISPLAY where
// null), apart from SDL's, so that its events and errors stay away from
// SDL's; closed on exec, so that a forked helper (a message box) does not
// hold it. Null where the display cannot be reached.
::Display* OpenPrivateConnection(const char* displayName = nullptr);

// The 32-bit items of a window property of the given type (Xlib hands them
// out as longs); empty where the window lacks it or it has another format.
std::vector<unsigned long> PropertyLongs(::Display* display, ::Window window, const char* name, Atom type,
                                         long maxItems = 1024);

// Sends the window manager a 32-bit client message about `window` (on the
// root window, as the desktop's conventions ask), up to five items.
void SendClientMessage(::Display* display, ::Window window, const char* messageType, std::initializer_list<long> items);

} // namespace platform

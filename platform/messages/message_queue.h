// The thread's message queue: posted messages and input in arrival order, and
// the quit request that comes out once nothing else is waiting. Plain data:
// the message calls (sdl/message_calls.cpp) fill it from SDL's events and
// take from it.
#pragma once

#include "platform/win32_api.h"

namespace platform {

void PostToQueue(const MSG& msg);
// A destroyed window's pending messages go with it.
void DropMessagesFor(HWND hwnd);
// The quit request, with its exit code, behind everything else.
void PostQuit(int exitCode);
// The first message for the window filter (null: any; -1: the thread's own)
// in the range (0, 0: any), removed where asked; else the quit request,
// which ignores the range. False when there is neither.
bool TakeMessage(MSG* msg, HWND filter, UINT first, UINT last, bool remove);

} // namespace platform

// The main window, on which the display is taken over, and the instance it
// belongs to; set once by WinMain.
#pragma once

#include "platform/win32_api.h"

extern HWND g_hWnd;
extern HINSTANCE g_hInstance;

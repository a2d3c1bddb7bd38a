// The program's entry, its window's procedure and its message loop. The main
// window's handle and the error box live below it, in display/, which
// needs them to take the display over and to say why it could not.
#pragma once

#include "display/error_box.h"
#include "display/main_window.h"
#include "platform/win32_api.h"

int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
LRESULT WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Frees the work buffer, the picture and both font blocks, as the window's
// end does; safe to repeat.
void FreeBuffers();

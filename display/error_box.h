// The start-up's message box.
#pragma once

// printf-style message box for start-up failures. Releases the display
// objects before the box is shown, and returns.
void ErrorBox(const char* format, ...) __attribute__((format(printf, 1, 2)));

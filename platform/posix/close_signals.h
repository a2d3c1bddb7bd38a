// SIGINT, SIGTERM and SIGHUP as a close request: the message pump turns a caught
// signal into a WM_CLOSE sent to the windows, so the program's clean-up runs.
// While a message box is up a signal ends the box as well (its call returns)
// and the request waits for the pump, windows or not.
#pragma once

namespace platform {

// Installs the handlers once. Until then, or while no window exists, the
// signals keep their default action (the process ends).
void InstallCloseSignals();
// Tells the handlers whether a window exists to be closed.
void SetCloseTargetsExist(bool exist);
// A close request as a caught signal makes one: for an end the layer itself
// decides (a time limit that ran out while a message box was up). Safe on
// any thread.
void RequestClose();
// True while a caught signal waits for the pump.
bool CloseRequested();
// True once per caught signal.
bool TakeCloseSignal();

} // namespace platform

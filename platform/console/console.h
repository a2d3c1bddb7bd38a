// The Linux console as a window system of its own: where no Wayland
// compositor and no X display serves, the program takes a VT over through
// KMS (platform/console/drm_output.h), with its seat (seat_session.h) and
// keyboards (key_input.h). SDL then runs on its "dummy" driver for windows
// and events only; SDL's own KMSDRM driver is never started (it would take
// the device and load a GL stack).
//
// One unit: whether it can serve here and why not (Probe), its name in
// messages and its lock key, taking the console over and leaving it as it
// was found (Start, Stop), and the screen for the presenter's back ends.
// Stop runs at exit too, so every end of the program puts the console back;
// the seat's own process does so after SIGKILL.
#pragma once

#include <cstdint>
#include <string>

#include "platform/console/drm_output.h"

namespace platform::console {

// What the console offers, found before SDL's video starts without taking
// anything: the first DRM device with dumb buffers and a connected output.
struct Offer {
    std::string device;     // "/dev/dri/card0"; empty where none serves
    std::string whyNot;     // why none serves
    bool anyDevice = false; // a DRM device exists, whether it serves or not
    bool CanServe() const { return !device.empty(); }
};
// Probed once per process, in /dev/dri (QUORVEL_DRI_FOLDER, for tests, names
// another folder). `folder` is where the devices are looked for.
const Offer& Probe();
Offer ProbeFolder(const std::string& folder);

// The unit's name in messages.
constexpr const char* kName = "the console";
// The seat the program runs on ($XDG_SEAT, else "seat0").
std::string SeatName();
// The seat, as the key of one instance per seat: "console-seat0".
std::string LockKey();

// The program runs on the console: set once the video driver is chosen.
void Choose();
bool Chosen();

// Takes the console over: the seat, the device, the mode, the keyboards.
// False, with the reason, where it cannot.
bool Start(std::string* whyNot);
bool Started();
// Leaves the console as it was found. Safe to call more than once.
void Stop();

// Whether the VT has been switched away from the program's.
bool Away();

// The screen, for the presenter's back end, on the program's thread.
ScanoutMode Mode();
double RefreshHz();
// Memory for the next frame; null while away (`*away` true) or where the
// mode could not be set again after a switch back (`*whyNot`).
void* NextBuffer(int* pitch, bool* away, std::string* whyNot);
// The frame written into NextBuffer's memory is finished. False where the
// device failed (`*whyNot`); a frame dropped as the VT goes is no failure.
bool Submit(std::string* whyNot);
// Frames the display showed (page flips completed) since the last call.
uint32_t TakeFramesShown();

} // namespace platform::console

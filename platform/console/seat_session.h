// The seat, through libseat: logind, seatd, or, as root with neither, its
// built-in seat (a process of its own that holds the VT and puts it back in
// text mode, with its keyboard, whenever this program's end closes the seat,
// SIGKILL included). Devices are opened through it, so an ordinary user may
// have them too, and a VT switch comes as the seat going away and back.
#pragma once

#include <functional>
#include <string>

struct libseat;

namespace platform::console {

class SeatSession {
public:
    // Told on the thread that dispatches: the seat is going away (devices
    // must be left alone, then Release() called), or is back.
    struct Listener {
        std::function<void()> away;
        std::function<void()> back;
    };

    SeatSession() = default;
    ~SeatSession();
    SeatSession(const SeatSession&) = delete;
    SeatSession& operator=(const SeatSession&) = delete;

    // Opens the seat and waits (a few seconds at most) until it is ours.
    bool Open(Listener listener, std::string* whyNot);
    const char* Name() const;
    // A device's descriptor, or -1 with the reason.
    int OpenDevice(const char* path, int* deviceId, std::string* whyNot);
    void CloseDevice(int deviceId);
    // The descriptor to poll for the seat's events, and their handling.
    int EventFd() const;
    void Dispatch();
    // The seat may go: acknowledges its going away.
    void Release();
    void Close();

private:
    static void OnEnable(libseat* seat, void* self);
    static void OnDisable(libseat* seat, void* self);

    libseat* seat_ = nullptr;
    Listener listener_;
    bool active_ = false;
};

} // namespace platform::console

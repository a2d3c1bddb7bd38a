#include "platform/console/seat_session.h"

// libseat's header declares C functions without saying so.
extern "C" {
#include <libseat.h>
}

#include <signal.h>

#include <cerrno>
#include <cstring>

namespace platform::console {

SeatSession::~SeatSession() { Close(); }

void SeatSession::OnEnable(libseat*, void* self) {
    auto* session = static_cast<SeatSession*>(self);
    session->active_ = true;
    if (session->listener_.back) session->listener_.back();
}

void SeatSession::OnDisable(libseat*, void* self) {
    auto* session = static_cast<SeatSession*>(self);
    session->active_ = false;
    if (session->listener_.away) session->listener_.away();
}

bool SeatSession::Open(Listener listener, std::string* whyNot) {
    static const libseat_seat_listener seatListener = {OnEnable, OnDisable};
    // libseat's own lines (each back end it tried) would land on the
    // console; the reason is said once, by the program.
    libseat_set_log_level(LIBSEAT_LOG_LEVEL_SILENT);
    // The seat's first word is "enabled", which must not reach the program's
    // listener before the seat is open.
    //
    // The built-in seat is a process forked here that puts the VT back when
    // this one ends, however it ends. It must outlive a close signal sent to
    // the whole process group (Ctrl+C in a terminal, a service stopped), so
    // it is made with those signals blocked; it keeps the mask.
    sigset_t closing, before;
    sigemptyset(&closing);
    sigaddset(&closing, SIGINT);
    sigaddset(&closing, SIGTERM);
    sigaddset(&closing, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &closing, &before);
    seat_ = libseat_open_seat(&seatListener, this);
    const int openError = errno;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = openError;
    if (!seat_) {
        *whyNot = std::string("no seat could be opened (no logind, no seatd, and not root): ") + std::strerror(errno);
        return false;
    }
    for (int waited = 0; !active_ && waited < 50; ++waited)
        if (libseat_dispatch(seat_, 100) < 0) break;
    if (!active_) {
        *whyNot = "the seat was not handed over (another session is in front)";
        Close();
        return false;
    }
    listener_ = std::move(listener);
    return true;
}

const char* SeatSession::Name() const { return seat_ ? libseat_seat_name(seat_) : "seat0"; }

int SeatSession::OpenDevice(const char* path, int* deviceId, std::string* whyNot) {
    int fd = -1;
    *deviceId = libseat_open_device(seat_, path, &fd);
    if (*deviceId < 0) {
        *whyNot = std::string(path) + ": " + std::strerror(errno);
        return -1;
    }
    return fd;
}

void SeatSession::CloseDevice(int deviceId) {
    if (seat_ && deviceId >= 0) libseat_close_device(seat_, deviceId);
}

int SeatSession::EventFd() const { return seat_ ? libseat_get_fd(seat_) : -1; }

void SeatSession::Dispatch() {
    if (seat_) libseat_dispatch(seat_, 0);
}

void SeatSession::Release() {
    if (seat_) libseat_disable_seat(seat_);
}

void SeatSession::Close() {
    if (!seat_) return;
    libseat_close_seat(seat_);
    seat_ = nullptr;
    active_ = false;
}

} // namespace platform::console

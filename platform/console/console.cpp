#include "platform/console/console.h"

#include <SDL.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xf86drm.h>
#include <xf86drmMode.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/console/key_input.h"
#include "platform/console/seat_session.h"
#include "platform/console/terminal_keys.h"

namespace platform::console {

namespace {

// Whether the device at `path` could drive a screen; the reason where not.
bool DeviceServes(const std::string& path, std::string* whyNot) {
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        // An ordinary user may reach it only through the seat: it is tried
        // there.
        if (errno == EACCES || errno == EPERM) return true;
        *whyNot = path + ": " + std::strerror(errno);
        return false;
    }
    bool serves = false;
    uint64_t dumb = 0;
    if (drmGetCap(fd, DRM_CAP_DUMB_BUFFER, &dumb) != 0 || !dumb) {
        *whyNot = path + " offers no dumb buffers";
    } else if (drmModeRes* resources = drmModeGetResources(fd)) {
        for (int i = 0; i < resources->count_connectors && !serves; ++i)
            if (drmModeConnector* connector = drmModeGetConnector(fd, resources->connectors[i])) {
                serves = connector->connection == DRM_MODE_CONNECTED && connector->count_modes > 0;
                drmModeFreeConnector(connector);
            }
        drmModeFreeResources(resources);
        if (!serves) *whyNot = path + " has no connected output";
    } else {
        *whyNot = path + " drives no display";
    }
    close(fd);
    return serves;
}

// The console taken over: everything Start made, for Stop to give back.
struct Taken {
    SeatSession seat;
    int drmId = -1, drmFd = -1;
    DrmOutput output;
    Keyboards keyboards;
    TerminalKeys terminal; // where no keyboard could be opened
    int wake = -1;         // ends the thread
    std::thread thread;

    // Held for every use of the device, so that a switch away never comes
    // between a frame's buffer and its flip.
    std::mutex lock;
    bool away = false;
    bool modeLost = false; // back from a switch: the mode is set again first
    std::atomic<bool> awayFlag{false};

    void OnAway() {
        keyboards.CloseAll(seat);
        {
            std::lock_guard<std::mutex> hold(lock);
            away = true;
            awayFlag = true;
        }
        seat.Release();
    }
    void OnBack() {
        {
            std::lock_guard<std::mutex> hold(lock);
            away = false;
            modeLost = true;
            awayFlag = false;
        }
        keyboards.OpenAll(seat);
    }

    // The seat's events and the keys, until Stop wakes it.
    void Run() {
        for (;;) {
            std::vector<pollfd> fds;
            fds.push_back({wake, POLLIN, 0});
            fds.push_back({seat.EventFd(), POLLIN, 0});
            for (int fd : keyboards.Fds()) fds.push_back({fd, POLLIN, 0});
            if (terminal.Fd() >= 0) fds.push_back({terminal.Fd(), POLLIN, 0});
            if (poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (fds[0].revents) return;
            if (fds[1].revents & (POLLHUP | POLLERR)) {
                // The seat is gone (seatd or logind stopped): nothing can be
                // shown or read any more; the windows are closed as on a
                // close request, and the run ends with its summary.
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
                return;
            }
            if (fds[1].revents & POLLIN) seat.Dispatch();
            // The keyboards may have changed with the seat's events.
            if (fds[1].revents) continue;
            for (size_t i = 2; i < fds.size(); ++i) {
                if (!fds[i].revents) continue;
                if (fds[i].fd != terminal.Fd())
                    keyboards.Read(fds[i].fd);
                else if (!terminal.Read())
                    terminal.Close(); // its other end is gone: nothing more to read
            }
        }
    }
};

bool g_chosen = false;
std::unique_ptr<Taken> g_taken;

} // namespace

Offer ProbeFolder(const std::string& folder) {
    Offer offer;
    std::vector<std::string> cards;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (std::strncmp(entry->d_name, "card", 4) == 0) cards.push_back(folder + "/" + entry->d_name);
        closedir(dir);
    }
    // card0 before card1 before card10.
    std::sort(cards.begin(), cards.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    if (cards.empty()) {
        offer.whyNot = "no DRM device (" + folder + "/card*)";
        return offer;
    }
    offer.anyDevice = true;
    for (const std::string& card : cards) {
        std::string why;
        if (DeviceServes(card, &why)) {
            offer.device = card;
            return offer;
        }
        if (offer.whyNot.empty()) offer.whyNot = why;
    }
    return offer;
}

const Offer& Probe() {
    // QUORVEL_DRI_FOLDER stands in for /dev/dri: tests that run the program
    // with no display server mask the machine's own devices with it.
    const char* folder = std::getenv("QUORVEL_DRI_FOLDER");
    static const Offer offer = ProbeFolder(folder && *folder ? folder : "/dev/dri");
    return offer;
}

std::string SeatName() {
    const char* seat = std::getenv("XDG_SEAT");
    return seat && *seat ? seat : "seat0";
}

std::string LockKey() { return "console-" + SeatName(); }

void Choose() { g_chosen = true; }
bool Chosen() { return g_chosen; }

bool Start(std::string* whyNot) {
    if (g_taken) return true;
    const Offer& offer = Probe();
    if (!offer.CanServe()) {
        *whyNot = offer.whyNot;
        return false;
    }
    auto taken = std::make_unique<Taken>();
    Taken* t = taken.get();
    if (!t->seat.Open({[t] { t->OnAway(); }, [t] { t->OnBack(); }}, whyNot)) return false;
    t->drmFd = t->seat.OpenDevice(offer.device.c_str(), &t->drmId, whyNot);
    if (t->drmFd < 0) return false;
    if (!t->output.Open(t->drmFd, whyNot)) {
        *whyNot = offer.device + ": " + *whyNot;
        return false;
    }
    if (t->output.SetMode(whyNot) != DrmOutput::Done::Yes) {
        *whyNot = offer.device + ": " + *whyNot;
        t->output.Close();
        return false;
    }
    t->keyboards.OpenAll(t->seat);
    if (!t->keyboards.Any() && !t->terminal.Open(STDIN_FILENO)) {
        std::fprintf(stderr,
                     "quorvel: no keyboard could be opened and standard input is no terminal: "
                     "only a signal or the time limit ends the run\n");
        std::fflush(stderr);
    }
    t->wake = eventfd(0, EFD_CLOEXEC);
    g_taken = std::move(taken);
    g_taken->thread = std::thread([t] { t->Run(); });
    static bool atExit = false;
    if (!atExit) std::atexit(Stop);
    atExit = true;
    return true;
}

bool Started() { return g_taken != nullptr; }

void Stop() {
    if (!g_taken) return;
    std::unique_ptr<Taken> taken = std::move(g_taken);
    if (taken->thread.joinable()) {
        const uint64_t one = 1;
        if (write(taken->wake, &one, sizeof one) != sizeof one) taken->thread.detach();
        if (taken->thread.joinable()) taken->thread.join();
    }
    taken->keyboards.CloseAll(taken->seat);
    taken->terminal.Close();
    if (!taken->away) taken->output.Close();
    taken->seat.CloseDevice(taken->drmId);
    if (taken->drmFd >= 0) close(taken->drmFd);
    if (taken->wake >= 0) close(taken->wake);
    // The seat puts the VT back in text mode, with its keyboard.
    taken->seat.Close();
}

bool Away() { return g_taken && g_taken->awayFlag; }

ScanoutMode Mode() { return g_taken ? g_taken->output.Mode() : ScanoutMode{}; }

double RefreshHz() { return g_taken ? g_taken->output.RefreshHz() : 0; }

void* NextBuffer(int* pitch, bool* away, std::string* whyNot) {
    *away = false;
    if (!g_taken) {
        *whyNot = "the console was given up";
        return nullptr;
    }
    std::lock_guard<std::mutex> hold(g_taken->lock);
    if (g_taken->away) {
        *away = true;
        return nullptr;
    }
    if (g_taken->modeLost) {
        const DrmOutput::Done done = g_taken->output.SetMode(whyNot);
        // The seat may say the VT is back before the device is.
        if (done == DrmOutput::Done::NotMaster) *away = true;
        if (done != DrmOutput::Done::Yes) return nullptr;
        g_taken->modeLost = false;
    }
    return g_taken->output.NextBuffer(pitch);
}

bool Submit(std::string* whyNot) {
    if (!g_taken) return false;
    std::lock_guard<std::mutex> hold(g_taken->lock);
    if (g_taken->away) return true; // the frame is dropped; the next comes after the switch back
    const DrmOutput::Done done = g_taken->output.Submit(whyNot);
    // The device went before the seat said so: the VT is on its way out.
    if (done == DrmOutput::Done::NotMaster) g_taken->modeLost = true;
    return done != DrmOutput::Done::Failed;
}

uint32_t TakeFramesShown() {
    if (!g_taken) return 0;
    std::lock_guard<std::mutex> hold(g_taken->lock);
    if (!g_taken->away) g_taken->output.HandleEvents();
    return g_taken->output.TakeFlipsDone();
}

} // namespace platform::console

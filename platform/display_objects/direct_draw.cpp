// The display object: takes a window over the whole screen and makes the
// surfaces that are shown in it.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno> // program_invocation_short_name
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/display_objects/display_objects.h"
#include "platform/run/run_record.h"
#include "platform/sdl/native_surface.h"
#include "platform/sdl/video.h"
#include "platform/sdl/window_format.h"
#include "platform/sdl/window_table.h"
#include "platform/window_system/video_driver.h"

namespace {

bool IsRgbMasks(const DDPIXELFORMAT& f, bool* rgb565) {
    if (!(f.dwFlags & DDPF_RGB)) return false;
    platform::ScreenFormat asked;
    asked.bitsPerPixel = static_cast<int>(f.dwRGBBitCount);
    asked.trueColour = true;
    asked.redMask = f.dwRBitMask;
    asked.greenMask = f.dwGBitMask;
    asked.blueMask = f.dwBBitMask;
    for (bool layout : {true, false}) {
        if (!platform::StoresFrameLayout(asked, layout)) continue;
        *rgb565 = layout;
        return true;
    }
    return false;
}

// About one display refresh: long enough that a hidden window costs next to
// nothing, short enough that it is back at once when shown.
constexpr int kHiddenRestMs = 16;

// One line on stderr, on top of the program's own message, with what the
// layer knows and the program does not.
void ReportDisplayTrouble(const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, text.c_str());
    std::fflush(stderr);
}

// Reaching an X server takes SDL more than one descriptor (its first
// connection fails with one left); fewer than this many free tell that the
// descriptors ran out rather than that no display answered.
constexpr int kDescriptorsToReachADisplay = 4;

// "at most 5 open files" when the process's limit leaves too few
// descriptors free to reach a display, else empty.
std::string DescriptorsRanOut() {
    int probes[kDescriptorsToReachADisplay];
    int opened = 0;
    while (opened < kDescriptorsToReachADisplay && (probes[opened] = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0)
        ++opened;
    const bool ranOut = opened < kDescriptorsToReachADisplay && errno == EMFILE;
    for (int i = 0; i < opened; ++i) close(probes[i]);
    if (!ranOut) return "";
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    return "at most " + std::to_string(limit.rlim_cur) + " open files";
}

// The display as the user named it: the window's own system names it (the X
// display's name, the Wayland compositor's socket), else the one the start
// chose, whether SDL could open it or not; else $DISPLAY.
std::string DisplayNameForReport(SDL_Window* window) {
    const platform::VideoDriverChoice& choice = platform::ChooseVideoDriver();
    const platform::WindowSystemRecord* running = window ? platform::CurrentSystemRecord() : nullptr;
    if (running && running->displayName) {
        const std::string name = running->displayName(window, choice.where);
        if (!name.empty()) return name;
    }
    if (const platform::WindowSystemRecord* chosen = platform::RecordOf(choice.system); chosen && chosen->displayName) {
        const std::string name = chosen->displayName(nullptr, choice.where);
        if (!name.empty()) return name;
    }
    const char* variable = std::getenv("DISPLAY");
    return variable && *variable ? variable : "(DISPLAY is not set)";
}

} // namespace

namespace platform {

DisplayObject::~DisplayObject() {
    // Surfaces that outlive the display object keep their memory only.
    for (Surface* surface : surfaces_) surface->Orphan();
    LeaveWindow();
}

HRESULT DisplayObject::QueryInterface(REFIID riid, void** ppvObject) {
    if (!ppvObject) return DDERR_INVALIDPARAMS;
    if (riid == IID_IDirectDraw4) {
        AddRef();
        *ppvObject = static_cast<IDirectDraw4*>(this);
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

ULONG DisplayObject::AddRef() { return ++refs_; }

ULONG DisplayObject::Release() {
    const ULONG left = refs_ > 0 ? --refs_ : 0;
    if (left == 0) delete this;
    return left;
}

void DisplayObject::OnWindowGone(void* self) {
    auto* display = static_cast<DisplayObject*>(self);
    // The renderer must go before the SDL window it draws into.
    display->presenter_.reset();
    display->cover_.reset();
    display->window_ = nullptr;
    display->hwnd_ = nullptr;
}

void DisplayObject::LeaveWindow() {
    presenter_.reset();
    cover_.reset();
    if (Window* window = OwnWindow(hwnd_)) {
        if (window->onDestroyContext == this) {
            window->onDestroy = nullptr;
            window->onDestroyContext = nullptr;
        }
    }
    window_ = nullptr;
    hwnd_ = nullptr;
}

HRESULT DisplayObject::SetCooperativeLevel(HWND hWnd, DWORD dwFlags) {
    const bool exclusive = (dwFlags & DDSCL_EXCLUSIVE) != 0;
    if (exclusive != ((dwFlags & DDSCL_FULLSCREEN) != 0)) return DDERR_INVALIDPARAMS;
    Window* window = OwnWindow(hWnd);
    if (!window || !window->sdl) return DDERR_INVALIDPARAMS;
    if (window->onDestroy && window->onDestroyContext != this) return DDERR_INVALIDPARAMS; // taken already
    LeaveWindow();
    hwnd_ = hWnd;
    window_ = window->sdl;
    window->onDestroy = &DisplayObject::OnWindowGone;
    window->onDestroyContext = this;
    cooperativeFlags_ = dwFlags;
    rgb565_ = ScreenStoresRgb565(window_);
    presenter_ = std::make_unique<WindowPresenter>(window_);
    return DD_OK;
}

HRESULT DisplayObject::SetDisplayMode(DWORD dwWidth, DWORD dwHeight, DWORD dwBPP, DWORD, DWORD) {
    if (!window_ || !(cooperativeFlags_ & DDSCL_EXCLUSIVE)) return DDERR_NOEXCLUSIVEMODE;
    if (dwBPP != 16 || dwWidth == 0 || dwHeight == 0 || dwWidth > 8192 || dwHeight > 8192) return DDERR_INVALIDMODE;
    // The same check the presenter's back ends make: refused here, once,
    // rather than failing every frame.
    ScreenFormat format;
    scaler::OutputFormat output;
    std::string why;
    const bool read = ReadScreenFormat(window_, &format);
    if (!read || !OutputFormatFor(format, &output, &why)) {
        if (!read) why = DescribeScreenFormat(format);
        // The window's visual may be a true-colour one the screen offers
        // beside its own indexed one: the screen is told as it is.
        ScreenFormat screenDefault;
        if (ReadScreenDefaultFormat(window_, &screenDefault) && !screenDefault.trueColour)
            OutputFormatFor(screenDefault, &output, &why);
        ReportDisplayTrouble("the screen of display " + DisplayNameForReport(window_) + " has " + why);
        return DDERR_INVALIDMODE;
    }
    modeWidth_ = static_cast<int>(dwWidth);
    modeHeight_ = static_cast<int>(dwHeight);
    // The monitor keeps its mode: the window covers the whole screen and the
    // frame is scaled into it.
    cover_ = std::make_unique<ScreenCover>(hwnd_, window_);
    cover_->Take();
    SDL_RaiseWindow(window_);
    rgb565_ = !StoresFrameLayout(format, false);
    run::DisplayTaken(*this);
    return DD_OK;
}

HRESULT DisplayObject::CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface4** out, IUnknown* pUnkOuter) {
    if (!desc || !out || pUnkOuter || desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    const DWORD caps = (desc->dwFlags & DDSD_CAPS) ? desc->ddsCaps.dwCaps : 0;
    if (caps & DDSCAPS_PRIMARYSURFACE) {
        if (!window_) return DDERR_NOEXCLUSIVEMODE;
        int width = modeWidth_, height = modeHeight_;
        if (width == 0) SDL_GetWindowSize(window_, &width, &height);
        const bool flipping = (caps & DDSCAPS_FLIP) != 0;
        if (flipping) {
            // One back buffer is what a flipping chain here can have.
            if (!(caps & DDSCAPS_COMPLEX) || !(desc->dwFlags & DDSD_BACKBUFFERCOUNT) || desc->dwBackBufferCount != 1)
                return DDERR_INVALIDPARAMS;
            if (!(cooperativeFlags_ & DDSCL_EXCLUSIVE)) return DDERR_NOEXCLUSIVEMODE;
        }
        auto* primary = new Surface(this, width, height, rgb565_, caps | (flipping ? DDSCAPS_FRONTBUFFER : 0));
        surfaces_.push_back(primary);
        if (flipping) {
            auto* back = new Surface(this, width, height, rgb565_, DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX);
            surfaces_.push_back(back);
            primary->AttachBackBuffer(back);
        }
        *out = primary;
        return DD_OK;
    }
    // Plain surfaces: memory of any size, in the screen's layout unless the
    // caller names the other 16-bit one.
    if ((desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
    if (desc->dwWidth == 0 || desc->dwHeight == 0 || desc->dwWidth > 16384 || desc->dwHeight > 16384)
        return DDERR_INVALIDPARAMS;
    bool rgb565 = rgb565_;
    if ((desc->dwFlags & DDSD_PIXELFORMAT) && !IsRgbMasks(desc->ddpfPixelFormat, &rgb565)) return DDERR_INVALIDPARAMS;
    auto* surface = new Surface(this, static_cast<int>(desc->dwWidth), static_cast<int>(desc->dwHeight), rgb565,
                                (caps & ~DDSCAPS_PRIMARYSURFACE) | DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY);
    surfaces_.push_back(surface);
    *out = surface;
    return DD_OK;
}

bool DisplayObject::WindowShowing() const {
    if (!window_) return false;
    // Switched away (the console's other VT): nothing is shown, the flip
    // rests.
    const WindowSystemRecord* system = CurrentSystemRecord();
    if (system && system->away && system->away()) return false;
    // A compositor tells no client that its window is out of sight; the
    // presenter can tell from the compositor's not asking for frames.
    return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0 &&
           !(presenter_ && presenter_->OutOfSight());
}

bool DisplayObject::WaitForWindow() {
    if (!window_) return false;
    if (WindowShowing()) return true;
    // The time away is no frame's time.
    run::Rested();
    // Events waiting in SDL's queue are the program's to take first.
    if (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
        if (presenter_ && presenter_->OutOfSight())
            presenter_->WaitInSight(kHiddenRestMs); // the compositor's asking for a frame wakes it
        else
            WaitForInput(kHiddenRestMs);
    }
    // Reads what came, so that the window's state is current; the events
    // stay queued, in order, for the message pump.
    SDL_PumpEvents();
    return WindowShowing();
}

bool DisplayObject::Present(const void* pixels, int pitch, int width, int height, bool rgb565) {
    const bool shown = presenter_ && presenter_->Present(pixels, pitch, width, height, rgb565);
    if (shown)
        run::FrameShown(*this);
    else
        run::FrameNotShown(*this);
    if (cover_) cover_->Keep();
    return shown;
}

void* DisplayObject::PairMemory(PairHalf half, int width, int height, bool rgb565, int* pitch) {
    return presenter_ ? presenter_->PairMemory(half, width, height, rgb565, pitch) : nullptr;
}

bool DisplayObject::IsWindowMemory(const void* memory) const {
    return presenter_ && presenter_->IsWindowMemory(memory);
}

void DisplayObject::WaitForInput(int ms) const {
    const WindowSystemRecord* system = CurrentSystemRecord();
    if (system && system->waitForInput)
        system->waitForInput(window_, ms);
    else
        SDL_Delay(static_cast<Uint32>(ms));
}

void DisplayObject::ScreenShape(int* width, int* height, int* depth) const {
    *width = *height = *depth = 0;
    if (!window_) return;
    // The mode the window system set itself (the console's).
    const WindowSystemRecord* system = CurrentSystemRecord();
    if (system && system->screenMode && system->screenMode(width, height, depth)) return;
    SDL_GetWindowSize(window_, width, height);
    const int scale = ScreenScale();
    *width *= scale;
    *height *= scale;
    ScreenFormat format;
    if (ReadScreenFormat(window_, &format)) *depth = format.depth;
}

int DisplayObject::ScreenScale() const {
    const WindowSystemRecord* system = CurrentSystemRecord();
    return system && system->screenScale ? system->screenScale(window_) : 1;
}

uint32_t DisplayObject::ScreenChanges() const {
    const WindowSystemRecord* system = CurrentSystemRecord();
    return system && system->screenChanges ? system->screenChanges(window_) : 0;
}

void DisplayObject::Forget(Surface* surface) {
    surfaces_.erase(std::remove(surfaces_.begin(), surfaces_.end(), surface), surfaces_.end());
}

} // namespace platform

HRESULT DirectDrawCreate(GUID* lpGUID, IDirectDraw** lplpDD, IUnknown* pUnkOuter) {
    if (!lplpDD || pUnkOuter || lpGUID) {
        // Only the default display exists.
        if (lplpDD) *lplpDD = nullptr;
        return DDERR_INVALIDPARAMS;
    }
    *lplpDD = nullptr;
    // SDL falls back to its off-screen drivers when there is no screen; a
    // display there would show nothing to anybody (tests may ask for the
    // dummy driver's memory framebuffer explicitly).
    if (!platform::EnsureVideo() || !(platform::HasRealDisplay() || platform::DummyVideoAllowed())) {
        // A window system on a driver not its own (the console on SDL's
        // dummy driver) failed in its own start, not in SDL's.
        const platform::WindowSystemRecord* system = platform::CurrentSystemRecord();
        const bool ownStartFailed = system && !system->driverIsItsOwn;
        std::string text = ownStartFailed ? std::string("cannot use ") + system->name + ": "
                                          : "cannot use display " + DisplayNameForReport(nullptr) + ": ";
        if (const std::string limit = DescriptorsRanOut(); !limit.empty())
            // SDL falls back to its off-screen driver then, as for no display.
            text += "the process ran out of file descriptors (it may have " + limit + ": ulimit -n)";
        else if (ownStartFailed)
            // The console unit's own reason: SDL's dummy driver never fails.
            text += platform::VideoStartError();
        else if (const char* driver = platform::VideoStarted() ? SDL_GetCurrentVideoDriver() : nullptr)
            // SDL says nothing of why its screen drivers failed; the one it
            // fell back to tells that none of them could open the display.
            text += std::string("SDL could not open it and fell back to its \"") + driver + "\" video driver";
        else
            text += "SDL could not start video: " + platform::VideoStartError();
        ReportDisplayTrouble(text);
        return DDERR_NODIRECTDRAWHW;
    }
    *lplpDD = static_cast<IDirectDraw*>(new platform::DisplayObject);
    return DD_OK;
}

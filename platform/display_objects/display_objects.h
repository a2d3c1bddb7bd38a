// The display object and its surfaces. Surface memory is plain 16-bit memory
// in the screen's layout, except for the flipping pair on a window of
// exactly the frame's size and layout, which draws into the window's own
// memory (two images shown in turn, or one surface for both halves). A flip
// hands the back buffer to the presenter and, where the pair has memory of
// its own, exchanges the two buffers' memory.
#pragma once

#include <memory>
#include <vector>

#include "platform/ddraw_api.h"
#include "platform/pair_half.h"
#include "platform/placement/screen_cover.h"
#include "platform/presenter/window_presenter.h"
#include "platform/run/run_record.h"

namespace platform {

class DisplayObject;

class Surface final : public IDirectDrawSurface4 {
public:
    Surface(DisplayObject* owner, int width, int height, bool rgb565, DWORD caps);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Makes `back` this surface's attached back buffer; the chain owns it.
    void AttachBackBuffer(Surface* back);
    // The display object is gone: the surface keeps its memory but can no
    // longer be shown.
    void Orphan() { owner_ = nullptr; }

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetAttachedSurface(DDSCAPS2* lpDDSCaps, IDirectDrawSurface4** lplpDDAttachedSurface) override;
    HRESULT Flip(IDirectDrawSurface4* lpDDSurfaceTargetOverride, DWORD dwFlags) override;
    HRESULT Lock(RECT* lpDestRect, DDSURFACEDESC2* lpDDSurfaceDesc, DWORD dwFlags, HANDLE hEvent) override;
    HRESULT Unlock(RECT* lpRect) override;
    HRESULT GetDC(HDC* lphDC) override;
    HRESULT ReleaseDC(HDC hDC) override;
    HRESULT GetSurfaceDesc(DDSURFACEDESC2* lpDDSurfaceDesc) override;
    HRESULT SetColorKey(DWORD dwFlags, DDCOLORKEY* lpDDColorKey) override;
    HRESULT Restore() override;

private:
    Surface* Head() { return front_ ? front_ : this; }
    bool IsOnScreen() { return (Head()->caps_ & DDSCAPS_PRIMARYSURFACE) != 0; }
    // A surface shown on the screen is lost while its window is minimised or
    // hidden, and stays lost until restored.
    bool Lost();
    void Describe(DDSURFACEDESC2* desc) const;
    bool Busy() const { return lockCount_ > 0 || dc_ != nullptr; }
    // The memory that Lock, GetDC and Flip work on, and its pitch.
    BYTE* Memory(LONG* pitch);

    DisplayObject* owner_;
    ULONG refs_ = 1;
    int width_, height_;
    LONG pitch_;
    bool rgb565_;
    DWORD caps_;
    BYTE* pixels_ = nullptr;
    BYTE* heldMemory_ = nullptr; // the window's memory, while the pair draws there
    LONG heldPitch_ = 0;
    Surface* back_ = nullptr;  // the primary's back buffer
    Surface* front_ = nullptr; // the back buffer's primary
    bool lost_ = false;        // kept on the chain's primary
    int lockCount_ = 0;
    HDC dc_ = nullptr;
    DDCOLORKEY colorKey_{};
    bool hasColorKey_ = false;
};

class DisplayObject final : public IDirectDraw, public IDirectDraw4, public run::ShownDisplay {
public:
    DisplayObject() = default;
    ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT SetCooperativeLevel(HWND hWnd, DWORD dwFlags) override;
    HRESULT SetDisplayMode(DWORD dwWidth, DWORD dwHeight, DWORD dwBPP, DWORD dwRefreshRate, DWORD dwFlags) override;
    HRESULT CreateSurface(DDSURFACEDESC2* lpDDSurfaceDesc, IDirectDrawSurface4** lplpDDSurface,
                          IUnknown* pUnkOuter) override;

    // For the surfaces.
    bool WindowShowing() const;
    // While the window is minimised or hidden nothing can be shown: rests on
    // the window's events for at most about one display refresh and tells
    // whether the window is back. Nothing is taken from the event queue.
    bool WaitForWindow();
    bool Present(const void* pixels, int pitch, int width, int height, bool rgb565);
    // One half of the flipping pair where the window's own memory holds
    // the pair (both halves are the same memory where the window has one
    // buffer); else null.
    void* PairMemory(PairHalf half, int width, int height, bool rgb565, int* pitch);
    void Forget(Surface* surface);
    // The presenter's back end that took the last flip ("none" before).
    const char* PresenterName() const override { return presenter_ ? presenter_->BackendName() : "none"; }
    std::string PresenterTrouble() const override { return presenter_ ? presenter_->Trouble() : std::string(); }
    bool IsWindowMemory(const void* memory) const;

    // For the run's summary: the screen as the window covers it, its size
    // in device pixels and its bits of colour (24 for 32-bit pixels on a
    // 24-bit screen, 30 for 10-bit channels); zeros once the window is gone.
    // On Wayland the size is the window's times the outputs' scale, and a
    // change of an output's mode or scale is a change of screen.
    void ScreenShape(int* width, int* height, int* depth) const override;
    int ScreenScale() const override;
    uint32_t ScreenChanges() const override;
    // The 16-bit layout the program is given.
    bool ScreenRgb565() const override { return rgb565_; }

private:
    static void OnWindowGone(void* self);
    void LeaveWindow();
    // Until the window's connection has input or `ms` passed.
    void WaitForInput(int ms) const;

    ULONG refs_ = 1;
    HWND hwnd_ = nullptr;
    SDL_Window* window_ = nullptr;
    DWORD cooperativeFlags_ = 0;
    int modeWidth_ = 0;
    int modeHeight_ = 0;
    bool rgb565_ = true;
    std::unique_ptr<WindowPresenter> presenter_;
    std::unique_ptr<ScreenCover> cover_; // set once the mode is set
    std::vector<Surface*> surfaces_;
};

} // namespace platform

// The fake display object and its memory surfaces.
#include <algorithm>
#include <cstring>
#include <utility>

#include "tests/fake/fake_platform.h"

namespace fake {

namespace {

// Each call consumes one entry, so a script holding one error fails only the first call, and later
// calls succeed.
HRESULT Next(std::deque<HRESULT>& script) {
    if (script.empty()) return DD_OK;
    HRESULT r = script.front();
    script.pop_front();
    return r;
}

} // namespace

// The memory is zero-filled, pitch * height bytes. A pitch wider than 2 * width leaves padding
// bytes at the end of each row.
Surface::Surface(std::string name_, int width_, int height_, int pitchBytes, Layout layout_)
    : name(std::move(name_)),
      width(width_),
      height(height_),
      pitch(pitchBytes),
      layout(layout_),
      memory(static_cast<size_t>(pitchBytes) * static_cast<size_t>(height_), 0) {}

// Reads the 16-bit pixel at byte y * pitch + 2 * x. memcpy avoids an unaligned WORD read. Callers
// keep x and y inside width and height.
WORD Surface::Pixel(int x, int y) const {
    WORD w;
    std::memcpy(&w, memory.data() + static_cast<size_t>(y) * pitch + 2 * x, 2);
    return w;
}

void Surface::SetPixelWord(int x, int y, WORD value) {
    std::memcpy(memory.data() + static_cast<size_t>(y) * pitch + 2 * x, &value, 2);
}

// No other interfaces are offered; the output pointer is always cleared.
HRESULT Surface::QueryInterface(REFIID, void** ppv) {
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG Surface::AddRef() { return ++refs; }

// The count never goes below zero. Reaching zero only sets flags; the object stays owned by
// State::surfaces until Reset.
ULONG Surface::Release() {
    Log(name + ".Release");
    if (refs > 0 && --refs == 0) {
        released = true;
        if (attached) attached->released = true; // the chain ends with its primary
    }
    return refs;
}

// The script is consulted first, so a scripted error wins even when a back buffer exists. The
// returned surface gets no extra reference.
HRESULT Surface::GetAttachedSurface(DDSCAPS2*, IDirectDrawSurface4** out) {
    Log(name + ".GetAttachedSurface");
    HRESULT r = Next(attachResults);
    if (r != DD_OK) return r;
    if (!attached) return DDERR_NOTFOUND;
    *out = attached;
    return DD_OK;
}

// Checks run in this order: not flippable, wrong target, scripted result, then busy. A scripted
// failure is therefore reported even while a surface is locked or has a DC.
HRESULT Surface::Flip(IDirectDrawSurface4* target, DWORD flags) {
    Log(name + ".Flip " + std::to_string(flags));
    if (!attached) return DDERR_NOTFLIPPABLE;
    if (target && target != attached) return DDERR_INVALIDPARAMS;
    HRESULT r = Next(flipResults);
    if (r != DD_OK) return r;
    if (locked || dc || attached->locked || attached->dc) return DDERR_SURFACEBUSY;
    // What was drawn into the back buffer is now the primary's; the back
    // buffer gets the old front memory, which is no promise to anybody.
    std::swap(memory, attached->memory);
    return DD_OK;
}

// The caller's dwSize is kept and every other field is zeroed, so stale caller data never leaks
// through. The colour key appears only after SetColorKey.
void Surface::Describe(DDSURFACEDESC2* desc) const {
    const DWORD size = desc->dwSize;
    *desc = DDSURFACEDESC2{};
    desc->dwSize = size;
    desc->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->dwWidth = static_cast<DWORD>(width);
    desc->dwHeight = static_cast<DWORD>(height);
    desc->lPitch = pitch;
    DDPIXELFORMAT& format = desc->ddpfPixelFormat;
    const bool rgb565 = layout == Layout::RGB565;
    format.dwSize = sizeof(DDPIXELFORMAT);
    format.dwFlags = DDPF_RGB;
    format.dwRGBBitCount = 16;
    format.dwRBitMask = rgb565 ? 0xF800 : 0x7C00;
    format.dwGBitMask = rgb565 ? 0x07E0 : 0x03E0;
    format.dwBBitMask = 0x001F;
    if (hasColorKey) desc->ddckCKSrcBlt = colorKey;
}

// The rectangle is ignored: lpSurface always points at the first byte of the whole surface. dwSize
// must equal sizeof(DDSURFACEDESC2).
HRESULT Surface::Lock(RECT*, DDSURFACEDESC2* desc, DWORD, HANDLE) {
    Log(name + ".Lock");
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
    HRESULT r = Next(lockResults);
    if (r != DD_OK) return r;
    // While this flag is set, Flip answers DDERR_SURFACEBUSY until Unlock clears it.
    locked = true;
    Describe(desc);
    desc->dwFlags |= DDSD_LPSURFACE;
    desc->lpSurface = memory.data();
    return DD_OK;
}

HRESULT Surface::Unlock(RECT*) {
    Log(name + ".Unlock");
    if (!locked) return DDERR_NOTLOCKED;
    locked = false;
    return DD_OK;
}

// A scripted error comes before the busy check. A DC already handed out makes the call fail.
HRESULT Surface::GetDC(HDC* out) {
    Log(name + ".GetDC");
    HRESULT r = Next(getDCResults);
    if (r != DD_OK) return r;
    if (dc) return DDERR_SURFACEBUSY; // one device context at a time
    // The surface owns this SurfaceDC until ReleaseDC or its destructor frees it.
    dc = reinterpret_cast<HDC>(new SurfaceDC{this});
    *out = dc;
    return DD_OK;
}

HRESULT Surface::ReleaseDC(HDC given) {
    Log(name + ".ReleaseDC");
    // Only the exact handle that GetDC gave is accepted.
    if (!dc || given != dc) return DDERR_NODC;
    delete reinterpret_cast<SurfaceDC*>(dc);
    dc = nullptr;
    return DD_OK;
}

HRESULT Surface::GetSurfaceDesc(DDSURFACEDESC2* desc) {
    Log(name + ".GetSurfaceDesc");
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
    Describe(desc);
    return DD_OK;
}

Surface::~Surface() { delete reinterpret_cast<SurfaceDC*>(dc); }

// The flags are only logged. The key is copied, so the caller's struct need not outlive the call;
// it must not be null.
HRESULT Surface::SetColorKey(DWORD flags, DDCOLORKEY* key) {
    Log(name + ".SetColorKey " + std::to_string(flags));
    colorKey = *key;
    hasColorKey = true;
    return DD_OK;
}

// Nothing is rebuilt; the answer is only the next scripted result.
HRESULT Surface::Restore() {
    Log(name + ".Restore");
    return Next(restoreResults);
}

// Relies on Surface* being the first field of both SurfaceDC and MemoryDC; a null first field
// gives null.
Surface* SurfaceOfDC(HDC dc) {
    // Surface DCs are the only device contexts the fake display hands out;
    // other fakes (memory DCs) tag theirs differently.
    return dc ? reinterpret_cast<SurfaceDC*>(dc)->surface : nullptr;
}

// The output is cleared first, so it is null on every failure. Only IID_IDirectDraw4 is granted,
// returning this same object with one more reference.
HRESULT DirectDraw::QueryInterface(REFIID riid, void** ppv) {
    Log("dd.QueryInterface");
    *ppv = nullptr;
    HRESULT r = Next(queryResults);
    if (r != DD_OK) return r;
    if (!(riid == IID_IDirectDraw4)) return E_NOINTERFACE;
    ++refs;
    *ppv = static_cast<IDirectDraw4*>(this);
    return DD_OK;
}

ULONG DirectDraw::AddRef() { return ++refs; }

ULONG DirectDraw::Release() {
    Log("dd.Release");
    // As with surfaces, reaching zero only flags the object; State::displays still owns it.
    if (refs > 0 && --refs == 0) released = true;
    return refs;
}

// The window is remembered only on success; CreateSurface uses it to size a primary before any
// display mode is set.
HRESULT DirectDraw::SetCooperativeLevel(HWND hWnd, DWORD flags) {
    Log("dd.SetCooperativeLevel " + std::to_string(flags));
    HRESULT r = Next(cooperativeResults);
    if (r == DD_OK) window = hWnd;
    return r;
}

// The mode size is recorded only on success, so a failed call leaves the earlier mode in force.
HRESULT DirectDraw::SetDisplayMode(DWORD w, DWORD h, DWORD bpp, DWORD refresh, DWORD flags) {
    Log("dd.SetDisplayMode " + std::to_string(w) + "x" + std::to_string(h) + "x" + std::to_string(bpp) + " " +
        std::to_string(refresh) + " " + std::to_string(flags));
    HRESULT r = Next(modeResults);
    if (r == DD_OK) {
        modeWidth = static_cast<int>(w);
        modeHeight = static_cast<int>(h);
    }
    return r;
}

HRESULT DirectDraw::CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface4** out, IUnknown*) {
    State& st = state();
    // An invalid description logs a bare "dd.CreateSurface" and does not touch lastCreateDesc.
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2)) {
        Log("dd.CreateSurface");
        return DDERR_INVALIDPARAMS;
    }
    bool isPrimary = (desc->ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE) != 0;
    Log(std::string("dd.CreateSurface ") + (isPrimary ? "primary" : "plain"));
    // Saved before the script is consulted, so a test can inspect the request even when creation
    // is scripted to fail.
    st.lastCreateDesc = *desc;
    HRESULT r = Next(createSurfaceResults);
    if (r != DD_OK) return r;
    if (isPrimary) {
        // The display mode's size; before any mode, the window's.
        int w = modeWidth, h = modeHeight;
        // Finds the window passed to SetCooperativeLevel among those the state made; a foreign or
        // unknown window simply may not match.
        auto owner = std::find_if(st.windows.begin(), st.windows.end(),
                                  [&](const auto& made) { return reinterpret_cast<HWND>(made.get()) == window; });
        if (w == 0 && owner != st.windows.end() && (*owner)->width > 0 && (*owner)->height > 0) {
            w = (*owner)->width;
            h = (*owner)->height;
        }
        if (w == 0) { // no window either: the program's own size
            w = 640;
            h = 480;
        }
        // Rows round up to a multiple of 4 bytes and never fall below primaryPitch. For example, w
        // 641 gives (1282 + 3) & ~3 = 1284, which beats 1280; w 640 gives 1280.
        const int pitch = std::max(st.primaryPitch, (2 * w + 3) & ~3);
        Surface* primary = MakeSurface("primary", w, h, pitch, st.displayLayout);
        // A back buffer exists only when at least one is requested; it shares the primary's size,
        // pitch and layout.
        if (desc->dwBackBufferCount >= 1) primary->attached = MakeSurface("back", w, h, pitch, st.displayLayout);
        // Points at the newest primary; earlier surfaces stay alive in State::surfaces.
        st.primary = primary;
        st.back = primary->attached;
        *out = primary;
    } else {
        int w = static_cast<int>(desc->dwWidth), h = static_cast<int>(desc->dwHeight);
        // Plain surfaces ignore primaryPitch, for example a width of 3 gives (6 + 3) & ~3 = 8
        // bytes a row.
        int pitch = (2 * w + 3) & ~3;
        *out = MakeSurface("plain", w, h, pitch, st.displayLayout);
    }
    return DD_OK;
}

Surface* MakeSurface(const std::string& name, int width, int height, int pitchBytes, Layout layout) {
    State& st = state();
    st.surfaces.push_back(std::make_unique<Surface>(name, width, height, pitchBytes, layout));
    // The hook runs before the surface is handed out, so its scripts are in place for the
    // program's first call.
    if (st.arrangeSurface) st.arrangeSurface(*st.surfaces.back());
    return st.surfaces.back().get();
}

} // namespace fake

// The GUID is ignored. A scripted error returns before any object is made; on success the new
// object starts with one reference and the arrangeDisplay hook applied.
HRESULT DirectDrawCreate(GUID*, IDirectDraw** out, IUnknown*) {
    fake::State& st = fake::state();
    fake::Log("DirectDrawCreate");
    if (!st.directDrawCreateResults.empty()) {
        HRESULT r = st.directDrawCreateResults.front();
        st.directDrawCreateResults.pop_front();
        if (r != DD_OK) return r;
    }
    st.displays.push_back(std::make_unique<fake::DirectDraw>());
    if (st.arrangeDisplay) st.arrangeDisplay(*st.displays.back());
    *out = st.displays.back().get();
    return DD_OK;
}

/*
 * Helpers behind the contract tests, which run against whichever layer StartLayer and StopLayer
 * bring up. LayerTest brackets each test with StartLayer and StopLayer, and it clears the recorded
 * messages at the start. TakeDisplay takes the display through the support takeover and adds a
 * plain system-memory surface, and Display::Release gives the surfaces back. DrawFrame and
 * HoldsFrame share one frame pattern, masked to the surface's own channel bits. This lets one
 * frame drawn through the back buffer be recognised on the primary, whether the format is 5-6-5 or
 * 5-5-5.
 */
#include "tests/contract/layer_contract.h"

#include "tests/support/display_takeover.h"
#include "tests/support/frame_pattern.h"
#include "tests/support/recording_window.h"

namespace contract {

namespace {

using testing_support::PatternWord;

// The union of the three channel masks: 0xFFFF for 5-6-5 and 0x7FFF for 5-5-5, so the pattern's
// top bit is dropped where the format has no use for it.
WORD ColourMask(const DDSURFACEDESC2& desc) {
    const DDPIXELFORMAT& f = desc.ddpfPixelFormat;
    return static_cast<WORD>(f.dwRBitMask | f.dwGBitMask | f.dwBBitMask);
}

// The pitch is in bytes and may exceed twice the width, so the row is found by byte arithmetic in
// a signed width.
WORD* Row(const DDSURFACEDESC2& desc, DWORD y) {
    return reinterpret_cast<WORD*>(static_cast<BYTE*>(desc.lpSurface) + static_cast<ptrdiff_t>(y) * desc.lPitch);
}

} // namespace

void LayerTest::SetUp() {
    StartLayer();
    // Messages left from an earlier test are dropped.
    Received().clear();
}

void LayerTest::TearDown() { StopLayer(); }

std::vector<MSG>& Received() { return testing_support::ReceivedMessages(); }

HWND MakeWindow(int width, int height) {
    HWND hwnd = testing_support::MakeRecordingWindow("QVContract", "contract", width, height, true,
                                                     [](HWND h) { PostMessageA(h, kPostedWhileDestroyed, 0, 0); });
    // Messages sent while the window was being made are dropped, so a test sees only what follows.
    Received().clear();
    return hwnd;
}

// Each pointer is checked, so a display taken only in part can still be released; all pointers are
// nulled, so a second call does nothing.
void Display::Release() {
    if (plain) plain->Release();
    if (primary) primary->Release();
    if (dd) dd->Release();
    plain = back = primary = nullptr;
    dd = nullptr;
}

void TakeDisplay(HWND hwnd, int modeWidth, int modeHeight, Display* d) {
    ASSERT_NE(hwnd, nullptr);
    testing_support::TakenDisplay taken;
    const std::string failed = testing_support::TakeDisplay(hwnd, modeWidth, modeHeight, &taken);
    // The pointers are stored before the assertion, so a failed takeover still leaves what it made
    // for Release to give back.
    d->dd = taken.dd;
    d->primary = taken.primary;
    d->back = taken.back;
    ASSERT_EQ(failed, "");

    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = kPlainWidth;
    desc.dwHeight = kPlainHeight;
    desc.ddsCaps.dwCaps = DDSCAPS_SYSTEMMEMORY;
    ASSERT_EQ(d->dd->CreateSurface(&desc, &d->plain, nullptr), DD_OK);
}

HRESULT LockWhole(IDirectDrawSurface4* surface, DDSURFACEDESC2* desc) {
    *desc = DDSURFACEDESC2{};
    desc->dwSize = sizeof *desc;
    return surface->Lock(nullptr, desc, 0, nullptr);
}

void DrawFrame(IDirectDrawSurface4* surface, int frame) {
    DDSURFACEDESC2 desc;
    ASSERT_EQ(LockWhole(surface, &desc), DD_OK);
    const WORD mask = ColourMask(desc);
    for (DWORD y = 0; y < desc.dwHeight; ++y) {
        WORD* row = Row(desc, y);
        // Bits the format lacks are written as zero, the same masking HoldsFrame compares against.
        for (DWORD x = 0; x < desc.dwWidth; ++x) row[x] = PatternWord(int(x), int(y), frame) & mask;
    }
    ASSERT_EQ(surface->Unlock(nullptr), DD_OK);
}

::testing::AssertionResult HoldsFrame(IDirectDrawSurface4* surface, int frame) {
    DDSURFACEDESC2 desc;
    const HRESULT locked = LockWhole(surface, &desc);
    if (locked != DD_OK) return ::testing::AssertionFailure() << "Lock answered " << std::hex << locked;
    const WORD mask = ColourMask(desc);
    int wrong = 0;
    DWORD firstX = 0, firstY = 0;
    WORD firstGot = 0;
    for (DWORD y = 0; y < desc.dwHeight; ++y) {
        const WORD* row = Row(desc, y);
        for (DWORD x = 0; x < desc.dwWidth; ++x) {
            if (row[x] == (PatternWord(int(x), int(y), frame) & mask)) continue;
            // Every wrong pixel is counted, but only the first is kept for the message.
            if (wrong++ == 0) {
                firstX = x;
                firstY = y;
                firstGot = row[x];
            }
        }
    }
    // The lock is given back before either result is returned.
    surface->Unlock(nullptr);
    if (wrong == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " pixels are not those of frame " << frame << ", the first at ("
                                         << firstX << ", " << firstY << "): " << std::hex << firstGot << " instead of "
                                         << (PatternWord(int(firstX), int(firstY), frame) & mask);
}

} // namespace contract

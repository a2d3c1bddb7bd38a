// The display: what Lock and GetSurfaceDesc report, the record size they
// demand, one device context per surface, the primary's size and the flip.
#include <cstring>

#include "tests/contract/layer_contract.h"

namespace contract {
namespace {

// The window and the display mode every DisplayContract test takes. The primary and the back
// buffer report this size, and their 16-bit rows need a pitch of at least 2 * 640 = 1280 bytes.
constexpr int kW = 640;
constexpr int kH = 480;

// Names one of the Display's three surfaces through a pointer to member, so each test can loop
// over all of them with d.*s.surface; width and height are what Lock and GetSurfaceDesc must
// report for it.
struct SurfaceCase {
    const char* name;
    IDirectDrawSurface4* Display::*surface;
    int width, height;
};
// The plain surface takes kPlainWidth by kPlainHeight, the size TakeDisplay asks CreateSurface
// for; the pair takes the mode's size.
const SurfaceCase kSurfaces[] = {{"primary", &Display::primary, kW, kH},
                                 {"back buffer", &Display::back, kW, kH},
                                 {"plain", &Display::plain, kPlainWidth, kPlainHeight}};

// Each test gets a fresh layer from LayerTest::SetUp, then a 640x480 window and mode.
class DisplayContract : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        // A failed assertion inside TakeDisplay only returns from that helper; wrapping it also
        // ends SetUp, and gtest then skips the test body instead of running it on null surfaces.
        ASSERT_NO_FATAL_FAILURE(TakeDisplay(MakeWindow(kW, kH), kW, kH, &d));
    }
    // The surfaces and the DirectDraw object are released before the layer is stopped, so no
    // release reaches a layer already stopped.
    void TearDown() override {
        d.Release();
        LayerTest::TearDown();
    }
    Display d;
};

TEST_F(DisplayContract, LockAndGetSurfaceDescDescribeTheSurfaceAndItsPixelFormat) {
    for (const SurfaceCase& s : kSurfaces) {
        SCOPED_TRACE(s.name);
        IDirectDrawSurface4* surface = d.*s.surface;
        // Left unset here because LockWhole zeroes the record and sets its size itself.
        DDSURFACEDESC2 locked;
        ASSERT_EQ(LockWhole(surface, &locked), DD_OK);
        // The lock is given back at once: only the description is checked, and lpSurface is
        // compared with null, never read.
        ASSERT_EQ(surface->Unlock(nullptr), DD_OK);
        DDSURFACEDESC2 described{};
        // The size must be exact; CallsRefuseARecordOfTheWrongSize shows any other size is
        // refused.
        described.dwSize = sizeof described;
        ASSERT_EQ(surface->GetSurfaceDesc(&described), DD_OK);

        // Both records are held to the same rules, then compared with each other below.
        for (const DDSURFACEDESC2* desc : {&locked, &described}) {
            const DWORD fields = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
            EXPECT_EQ(desc->dwFlags & fields, fields);
            EXPECT_EQ(desc->dwWidth, DWORD(s.width));
            EXPECT_EQ(desc->dwHeight, DWORD(s.height));
            // Sixteen bits per pixel means 2 bytes each; the pitch may be padded beyond that,
            // never shorter.
            EXPECT_GE(desc->lPitch, 2 * s.width);
            const DDPIXELFORMAT& f = desc->ddpfPixelFormat;
            EXPECT_EQ(f.dwSize, sizeof(DDPIXELFORMAT));
            EXPECT_EQ(f.dwFlags & DDPF_RGB, DDPF_RGB);
            EXPECT_EQ(f.dwRGBBitCount, 16u);
            // Either 5-6-5 or 5-5-5 is accepted; both put blue in the low five bits, so the blue
            // mask is checked once for both.
            const bool rgb565 = f.dwRBitMask == 0xF800 && f.dwGBitMask == 0x07E0;
            const bool rgb555 = f.dwRBitMask == 0x7C00 && f.dwGBitMask == 0x03E0;
            EXPECT_TRUE(rgb565 || rgb555) << std::hex << f.dwRBitMask << " " << f.dwGBitMask;
            EXPECT_EQ(f.dwBBitMask, 0x001Fu);
            EXPECT_EQ(f.dwRGBAlphaBitMask, 0u);
        }
        // Only the locked record has to carry a surface pointer.
        EXPECT_EQ(locked.dwFlags & DDSD_LPSURFACE, DDSD_LPSURFACE);
        EXPECT_NE(locked.lpSurface, nullptr);
        EXPECT_EQ(described.lPitch, locked.lPitch);
        EXPECT_EQ(std::memcmp(&described.ddpfPixelFormat, &locked.ddpfPixelFormat, sizeof(DDPIXELFORMAT)), 0);
    }
}

// The masks are where a device context puts each channel of a colour.
TEST_F(DisplayContract, PixelFormatMasksHoldTheColoursWrittenThroughADeviceContext) {
    for (const SurfaceCase& s : kSurfaces) {
        SCOPED_TRACE(s.name);
        IDirectDrawSurface4* surface = d.*s.surface;
        DDSURFACEDESC2 desc;
        ASSERT_EQ(LockWhole(surface, &desc), DD_OK);
        // The format is copied out because desc is overwritten by every later LockWhole.
        const DDPIXELFORMAT f = desc.ddpfPixelFormat;
        surface->Unlock(nullptr);
        // Full red must land on exactly the red mask's bits, white on the union of the three
        // masks, and black on zero; in 5-6-5, RGB(255, 0, 0) gives 0xF800.
        const struct {
            COLORREF colour;
            DWORD word;
        } colours[] = {{RGB(255, 0, 0), f.dwRBitMask},
                       {RGB(0, 255, 0), f.dwGBitMask},
                       {RGB(0, 0, 255), f.dwBBitMask},
                       {RGB(255, 255, 255), f.dwRBitMask | f.dwGBitMask | f.dwBBitMask},
                       {RGB(0, 0, 0), 0}};
        for (const auto& c : colours) {
            HDC dc = nullptr;
            ASSERT_EQ(surface->GetDC(&dc), DD_OK);
            // Writes x = 1 of row 0. The device context is released before the lock that reads the
            // pixel back.
            SetPixel(dc, 1, 0, c.colour);
            ASSERT_EQ(surface->ReleaseDC(dc), DD_OK);
            ASSERT_EQ(LockWhole(surface, &desc), DD_OK);
            WORD word;
            // Row 0 starts at lpSurface, so byte offset 2 is x = 1 whatever the pitch; memcpy
            // reads the word without an aliasing cast.
            std::memcpy(&word, static_cast<BYTE*>(desc.lpSurface) + 2, 2);
            surface->Unlock(nullptr);
            EXPECT_EQ(word, c.word) << "colour " << std::hex << c.colour;
        }
    }
}

TEST_F(DisplayContract, CallsRefuseARecordOfTheWrongSize) {
    // A zero size, a size 4 bytes short and a size 4 bytes over are all refused alike.
    const DWORD sizes[] = {0, sizeof(DDSURFACEDESC2) - 4, sizeof(DDSURFACEDESC2) + 4};
    for (const DWORD size : sizes) {
        SCOPED_TRACE(size);
        for (const SurfaceCase& s : kSurfaces) {
            SCOPED_TRACE(s.name);
            IDirectDrawSurface4* surface = d.*s.surface;
            DDSURFACEDESC2 desc{};
            desc.dwSize = size;
            EXPECT_EQ(surface->Lock(nullptr, &desc, 0, nullptr), DDERR_INVALIDPARAMS);
            EXPECT_EQ(desc.lpSurface, nullptr);
            // Unlock answering DDERR_NOTLOCKED proves that the refused Lock left no lock behind.
            EXPECT_EQ(surface->Unlock(nullptr), DDERR_NOTLOCKED) << "a refused lock holds nothing";
            EXPECT_EQ(surface->GetSurfaceDesc(&desc), DDERR_INVALIDPARAMS);
            // The record was zeroed, so a width still at 0 shows that a refused GetSurfaceDesc
            // wrote nothing.
            EXPECT_EQ(desc.dwWidth, 0u);
        }
        // CreateSurface keeps the same size rule, and it hands out no surface when it refuses.
        DDSURFACEDESC2 plain{};
        plain.dwSize = size;
        plain.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        plain.dwWidth = plain.dwHeight = 4;
        plain.ddsCaps.dwCaps = DDSCAPS_SYSTEMMEMORY;
        IDirectDrawSurface4* made = nullptr;
        EXPECT_EQ(d.dd->CreateSurface(&plain, &made, nullptr), DDERR_INVALIDPARAMS);
        EXPECT_EQ(made, nullptr);
    }
    // A missing record is refused like a record of the wrong size.
    EXPECT_EQ(d.back->Lock(nullptr, nullptr, 0, nullptr), DDERR_INVALIDPARAMS);
}

TEST_F(DisplayContract, ASurfaceHandsOutOneDeviceContextAtATime) {
    for (const SurfaceCase& s : kSurfaces) {
        SCOPED_TRACE(s.name);
        IDirectDrawSurface4* surface = d.*s.surface;
        // The plain surface pairs with the back buffer and every other surface with the plain one,
        // so other is never the surface under test.
        IDirectDrawSurface4* other = surface == d.plain ? d.back : d.plain;
        HDC first = nullptr, second = nullptr, others = nullptr;
        ASSERT_EQ(surface->GetDC(&first), DD_OK);
        EXPECT_EQ(surface->GetDC(&second), DDERR_SURFACEBUSY);
        ASSERT_EQ(other->GetDC(&others), DD_OK) << "another surface has its own";
        // A device context given back to a surface that did not hand it out is refused, and it
        // stays out: the next line still releases it.
        EXPECT_EQ(surface->ReleaseDC(others), DDERR_NODC);
        EXPECT_EQ(other->ReleaseDC(others), DD_OK);
        EXPECT_EQ(surface->ReleaseDC(first), DD_OK);
        // A second release of the same device context is refused.
        EXPECT_EQ(surface->ReleaseDC(first), DDERR_NODC);
        ASSERT_EQ(surface->GetDC(&second), DD_OK) << "free again once released";
        EXPECT_EQ(surface->ReleaseDC(second), DD_OK);
    }
}

TEST_F(DisplayContract, AfterAFlipThePrimaryHoldsWhatWasDrawnIntoTheBackBuffer) {
    // What the back buffer holds after a flip is not promised: each frame
    // is drawn whole.
    for (int frame = 1; frame <= 3; ++frame) {
        // Each frame number gives a different pattern, so HoldsFrame can tell frame 2 from frame
        // 1.
        ASSERT_NO_FATAL_FAILURE(DrawFrame(d.back, frame));
        ASSERT_EQ(d.primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        EXPECT_TRUE(HoldsFrame(d.primary, frame));
    }
    // Naming the back buffer as the target is the same flip.
    ASSERT_NO_FATAL_FAILURE(DrawFrame(d.back, 4));
    // Naming the back buffer as the target behaves the same as passing null.
    ASSERT_EQ(d.primary->Flip(d.back, DDFLIP_WAIT), DD_OK);
    EXPECT_TRUE(HoldsFrame(d.primary, 4));

    // A pixel drawn through the back buffer's device context comes along.
    HDC dc = nullptr;
    ASSERT_EQ(d.back->GetDC(&dc), DD_OK);
    // This pixel is drawn after the previous flip and then flipped, so only this pixel, not the
    // rest of the back buffer, is checked.
    SetPixel(dc, 3, 2, RGB(255, 255, 255));
    ASSERT_EQ(d.back->ReleaseDC(dc), DD_OK);
    ASSERT_EQ(d.primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    ASSERT_EQ(d.primary->GetDC(&dc), DD_OK);
    EXPECT_EQ(GetPixel(dc, 3, 2), RGB(255, 255, 255));
    EXPECT_EQ(d.primary->ReleaseDC(dc), DD_OK);
}

TEST_F(DisplayContract, FlipIsRefusedWithoutAPair) {
    // Only the primary has a pair to flip; the primary flipping to a surface that is not its back
    // buffer is a bad parameter.
    EXPECT_EQ(d.plain->Flip(nullptr, DDFLIP_WAIT), DDERR_NOTFLIPPABLE);
    EXPECT_EQ(d.back->Flip(nullptr, DDFLIP_WAIT), DDERR_NOTFLIPPABLE);
    EXPECT_EQ(d.primary->Flip(d.plain, DDFLIP_WAIT), DDERR_INVALIDPARAMS);
}

// A flip while either surface is locked or has its device context out is
// refused and changes nothing; it goes through once the surface is free.
TEST_F(DisplayContract, FlipWaitsForBothSurfacesToBeFree) {
    enum class Hold { Lock, DeviceContext };
    const struct {
        const char* name;
        IDirectDrawSurface4* Display::*surface;
        Hold hold;
    } cases[] = {{"back buffer locked", &Display::back, Hold::Lock},
                 {"back buffer's device context out", &Display::back, Hold::DeviceContext},
                 {"primary locked", &Display::primary, Hold::Lock},
                 {"primary's device context out", &Display::primary, Hold::DeviceContext}};
    // A first flip puts frame 0 on the primary, so even the first case has a known frame to stay
    // on when its flip is refused.
    ASSERT_NO_FATAL_FAILURE(DrawFrame(d.back, 0));
    ASSERT_EQ(d.primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    int frame = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Case n draws frame n: a refused flip must leave frame n - 1 showing, and the flip after
        // the release must show frame n.
        ++frame;
        ASSERT_NO_FATAL_FAILURE(DrawFrame(d.back, frame));
        IDirectDrawSurface4* held = d.*c.surface;
        DDSURFACEDESC2 desc;
        HDC dc = nullptr;
        ASSERT_EQ(c.hold == Hold::Lock ? LockWhole(held, &desc) : held->GetDC(&dc), DD_OK);
        EXPECT_EQ(d.primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACEBUSY);
        ASSERT_EQ(c.hold == Hold::Lock ? held->Unlock(nullptr) : held->ReleaseDC(dc), DD_OK);
        // Checked only after the release, because HoldsFrame locks the primary itself.
        EXPECT_TRUE(HoldsFrame(d.primary, frame - 1));
        ASSERT_EQ(d.primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        EXPECT_TRUE(HoldsFrame(d.primary, frame));
    }
}

// The primary and its back buffer take the display mode's size; before any
// mode is set, the window's.
struct ModeCase {
    // A zero mode size means no mode is set; width and height are what the primary and back buffer
    // must report.
    const char* name;
    int modeWidth, modeHeight;
    int width, height;
};

// gtest prints a case by its name in failure messages.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class PrimarySize : public LayerTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(PrimarySize, FollowsTheDisplayMode) {
    const ModeCase& c = GetParam();
    Display d;
    // The 320x240 window differs from every mode size, so the case without a mode shows the
    // window's size is taken.
    ASSERT_NO_FATAL_FAILURE(TakeDisplay(MakeWindow(320, 240), c.modeWidth, c.modeHeight, &d));
    for (IDirectDrawSurface4* surface : {d.primary, d.back}) {
        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof desc;
        ASSERT_EQ(surface->GetSurfaceDesc(&desc), DD_OK);
        EXPECT_EQ(desc.dwWidth, DWORD(c.width));
        EXPECT_EQ(desc.dwHeight, DWORD(c.height));
        EXPECT_GE(desc.lPitch, 2 * c.width);
    }
    ASSERT_NO_FATAL_FAILURE(DrawFrame(d.back, 1));
    ASSERT_EQ(d.primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_TRUE(HoldsFrame(d.primary, 1));
}

// The odd 321 width checks a size that is not a multiple of two: the pitch must still reach 642
// bytes.
INSTANTIATE_TEST_SUITE_P(Modes, PrimarySize,
                         ::testing::Values(ModeCase{"NoModeTakesTheWindowsSize", 0, 0, 320, 240},
                                           ModeCase{"Mode640x480", 640, 480, 640, 480},
                                           ModeCase{"Mode800x600", 800, 600, 800, 600},
                                           ModeCase{"Mode321x200", 321, 200, 321, 200}),
                         [](const ::testing::TestParamInfo<ModeCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace contract

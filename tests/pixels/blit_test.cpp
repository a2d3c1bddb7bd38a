/*
 * Checks two pixel copies. BlitRect copies a rectangle of 16-bit pixels between two buffers, each
 * with its own pitch in bytes. PresentBuffer locks a fake surface, copies an image of packed rows
 * into it at the surface's pitch, then unlocks it. Results are compared with a pixel-by-pixel
 * reference and with worked byte positions. The surface tests read the fake's recorded calls and
 * memory, which fake::Reset clears first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "pixels/blit.h"
#include "pixels/pixel_format.h"
#include "tests/fake/fake_platform.h"

namespace {

// Byte buffers with distinct, nonzero contents, seen as 16-bit pixels.
std::vector<BYTE> Numbered(size_t bytes, BYTE first = 1) {
    std::vector<BYTE> v(bytes);
    // Bytes count up from first and wrap past 255, so a buffer longer than 256 bytes repeats its
    // pattern.
    std::iota(v.begin(), v.end(), first);
    return v;
}
// The pointer is into v's own storage: writes through it change v, and it holds only while v is
// not resized.
WORD* Words(std::vector<BYTE>& v) { return reinterpret_cast<WORD*>(v.data()); }

TEST(BlitRect, NullSourceOrDestinationChangesNothing) {
    // dst is 4 rows at a 48-byte pitch and src 4 rows at 40 bytes; 0xEE marks bytes that must stay
    // untouched.
    std::vector<BYTE> src = Numbered(160), dst(192, 0xEE);
    const RECT rect{0, 0, 4, 2};
    BlitRect(Words(dst), 48, 0, 0, nullptr, &rect, 40);
    BlitRect(nullptr, 48, 0, 0, Words(src), &rect, 40);
    EXPECT_EQ(dst, std::vector<BYTE>(192, 0xEE));
}

// Copies pixel by pixel: what the copy must give for any rectangle.
std::vector<BYTE> ExpectedCopy(std::vector<BYTE> dst, LONG dstPitch, LONG dx, LONG dy, const std::vector<BYTE>& src,
                               RECT r, LONG srcPitch) {
    // Offsets are in bytes: row times pitch plus two bytes per pixel. A rectangle with no positive
    // width or height runs no iterations, so the expected result is dst unchanged.
    for (LONG row = 0; row < r.bottom - r.top; ++row)
        for (LONG col = 0; col < r.right - r.left; ++col)
            std::memcpy(&dst[(dy + row) * dstPitch + 2 * (dx + col)],
                        &src[(r.top + row) * srcPitch + 2 * (r.left + col)], 2);
    return dst;
}

TEST(BlitRect, CopiesExactlyTheRectangleRowByRow) {
    struct Case {
        RECT rect;
        LONG dx, dy;
    };
    // Every case fits: the source is 5 rows of 20 pixels and the destination 6 rows of 24; the
    // one-pixel case writes bytes 3*48 + 2*7 = 158..159.
    const Case cases[] = {
        {{2, 1, 6, 3}, 1, 0}, // two rows of two pairs
        {{0, 0, 2, 4}, 3, 1}, // one pair per row
        {{1, 0, 4, 4}, 0, 2}, // odd width: the last column too, rows stay aligned
        {{5, 2, 6, 3}, 7, 3}, // a single pixel
        {{3, 0, 3, 4}, 0, 0}, // width 0
        {{0, 2, 4, 2}, 0, 0}, // height 0
        {{0, 3, 4, 1}, 0, 0}, // negative height
        {{4, 0, 1, 2}, 0, 0}, // negative width
    };
    const std::vector<BYTE> src = Numbered(40 * 5);
    for (const auto& c : cases) {
        std::vector<BYTE> dst(48 * 6, 0xEE);
        const std::vector<BYTE> want = ExpectedCopy(dst, 48, c.dx, c.dy, src, c.rect, 40);
        BlitRect(Words(dst), 48, c.dx, c.dy, reinterpret_cast<const WORD*>(src.data()), &c.rect, 40);
        EXPECT_EQ(dst, want) << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
    }
}

TEST(BlitRect, WorkedExampleLandsSourceBytesAtTheirPlaces) {
    // Counting from 0 makes each source byte equal to its own offset.
    std::vector<BYTE> src = Numbered(160, 0), dst(192, 0xEE);
    const RECT rect{2, 1, 6, 3};
    BlitRect(Words(dst), 48, 1, 0, Words(src), &rect, 40);
    for (size_t i = 0; i < dst.size(); ++i) {
        // Row 0 reads source bytes 1*40 + 2*2 = 44..51 and lands at 2*1 = 2..9; row 1 reads 84..91
        // and lands at 48 + 2 = 50..57.
        if (i >= 2 && i <= 9)
            EXPECT_EQ(dst[i], 44 + (i - 2)) << i;
        else if (i >= 50 && i <= 57)
            EXPECT_EQ(dst[i], 84 + (i - 50)) << i;
        else
            EXPECT_EQ(dst[i], 0xEE) << i;
    }
}

TEST(BlitRect, WholeFrameIsOneUnbrokenCopy) {
    std::vector<BYTE> src = Numbered(WORK_BYTES), dst(WORK_BYTES, 0);
    const RECT rect{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
    // With equal pitches and the full screen, the rows cover both buffers end to end, so all of
    // dst must equal src.
    BlitRect(Words(dst), WORK_PITCH, 0, 0, Words(src), &rect, WORK_PITCH);
    EXPECT_EQ(dst, src);
}

// Records the size field that each lock is given.
class SizeCheckingSurface : public fake::Surface {
public:
    using fake::Surface::Surface;
    // Records before delegating, so dwSize is seen as the caller set it; a null rect means the
    // whole surface.
    HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE event) override {
        sizes.push_back(desc->dwSize);
        lockFlags.push_back(flags);
        wholeSurface.push_back(rect == nullptr);
        return fake::Surface::Lock(rect, desc, flags, event);
    }
    std::vector<DWORD> sizes, lockFlags;
    std::vector<bool> wholeSurface;
};

class PresentBufferTest : public ::testing::Test {
protected:
    void SetUp() override { fake::Reset(); }
    std::vector<BYTE> work = Numbered(WORK_BYTES);
};

TEST_F(PresentBufferTest, WideSurfaceGetsEachRowAtItsPitchAndKeepsTheRest) {
    // A 2048-byte pitch leaves room past each WORK_PITCH-byte row, and the 0x5A fill shows whether
    // that room is written.
    fake::Surface* back = fake::MakeSurface("back", SCREEN_WIDTH, SCREEN_HEIGHT, 2048, fake::Layout::RGB565);
    std::memset(back->Bytes(), 0x5A, back->memory.size());
    PresentBuffer(back, Words(work), SCREEN_WIDTH, SCREEN_HEIGHT);
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        const BYTE* row = back->Bytes() + y * 2048;
        ASSERT_EQ(std::memcmp(row, &work[y * WORK_PITCH], WORK_PITCH), 0) << "row " << y;
        for (int i = WORK_PITCH; i < 2048; ++i) ASSERT_EQ(row[i], 0x5A) << "row " << y << " byte " << i;
    }
    EXPECT_FALSE(back->locked);
}

TEST_F(PresentBufferTest, PackedSurfaceGetsTheWholeImageInOneRun) {
    fake::Surface* back = fake::MakeSurface("back", SCREEN_WIDTH, SCREEN_HEIGHT, WORK_PITCH, fake::Layout::RGB565);
    PresentBuffer(back, Words(work), SCREEN_WIDTH, SCREEN_HEIGHT);
    EXPECT_EQ(back->memory, work);
}

TEST_F(PresentBufferTest, LocksTheWholeSurfaceWithFlagsZeroAndTheRecordsOwnSize) {
    SizeCheckingSurface back("back", SCREEN_WIDTH, SCREEN_HEIGHT, WORK_PITCH, fake::Layout::RGB565);
    // One busy result then success gives two Lock calls, and both must carry the same size, zero
    // flags and a null rect.
    back.lockResults = {DDERR_WASSTILLDRAWING, DD_OK};
    PresentBuffer(&back, Words(work), SCREEN_WIDTH, SCREEN_HEIGHT);
    EXPECT_EQ(back.sizes, (std::vector<DWORD>{sizeof(DDSURFACEDESC2), sizeof(DDSURFACEDESC2)}));
    EXPECT_EQ(back.lockFlags, (std::vector<DWORD>{0, 0}));
    EXPECT_EQ(back.wholeSurface, (std::vector<bool>{true, true}));
}

TEST_F(PresentBufferTest, RetriesABusyLockAtOnceAndGivesUpOnAnyOtherFailure) {
    struct Case {
        std::deque<HRESULT> locks;
        int lockCalls, unlockCalls;
        bool copied;
    };
    // An empty queue leaves Lock at the fake's default success. Each busy result costs one more
    // Lock. Any other failure ends the call with no Unlock and leaves the new surface's zero bytes
    // as they were.
    const Case cases[] = {
        {{}, 1, 1, true},
        {{DDERR_WASSTILLDRAWING, DDERR_WASSTILLDRAWING, DD_OK}, 3, 1, true},
        {{DDERR_SURFACELOST}, 1, 0, false},
        {{DDERR_WASSTILLDRAWING, DDERR_GENERIC}, 2, 0, false},
    };
    for (const auto& c : cases) {
        // Reset per case so the Lock and Unlock counts start from zero.
        fake::Reset();
        fake::Surface* back = fake::MakeSurface("back", SCREEN_WIDTH, SCREEN_HEIGHT, WORK_PITCH, fake::Layout::RGB565);
        back->lockResults = c.locks;
        PresentBuffer(back, Words(work), SCREEN_WIDTH, SCREEN_HEIGHT);
        const auto& st = fake::state();
        EXPECT_EQ(st.Count("back.Lock"), c.lockCalls) << c.locks.size();
        EXPECT_EQ(st.Count("back.Unlock"), c.unlockCalls) << c.locks.size();
        EXPECT_EQ(back->memory, c.copied ? work : std::vector<BYTE>(WORK_BYTES, 0)) << c.locks.size();
    }
}

TEST_F(PresentBufferTest, OddWidthAndEmptyHeightCopyOnlyWhatIsThere) {
    struct Case {
        LONG width, height;
    };
    const Case cases[] = {{3, 2}, {1, 3}, {4, 0}, {4, -1}};
    const std::vector<BYTE> image = Numbered(64);
    for (const auto& c : cases) {
        fake::Reset();
        fake::Surface* back = fake::MakeSurface("back", 8, 4, 16, fake::Layout::RGB565);
        std::memset(back->Bytes(), 0xEE, back->memory.size());
        std::vector<BYTE> want = back->memory;
        // Image rows are packed at 2 * width bytes: for 3x2, row 1 comes from bytes 6..11 and
        // lands at surface byte 16. Heights 0 and -1 run no rows and leave the 0xEE fill.
        for (LONG y = 0; y < c.height; ++y) std::memcpy(&want[y * 16], &image[y * 2 * c.width], 2 * c.width);
        PresentBuffer(back, reinterpret_cast<const WORD*>(image.data()), c.width, c.height);
        EXPECT_EQ(back->memory, want) << c.width << "x" << c.height;
        EXPECT_FALSE(back->locked);
    }
}

TEST_F(PresentBufferTest, NullImageOrSurfaceDoesNothing) {
    fake::Surface* back = fake::MakeSurface("back", SCREEN_WIDTH, SCREEN_HEIGHT, WORK_PITCH, fake::Layout::RGB565);
    PresentBuffer(back, nullptr, SCREEN_WIDTH, SCREEN_HEIGHT);
    PresentBuffer(nullptr, Words(work), SCREEN_WIDTH, SCREEN_HEIGHT);
    // Neither null may reach Lock, and the surface keeps the zero bytes it was made with.
    EXPECT_EQ(fake::state().Count("back.Lock"), 0);
    EXPECT_EQ(back->memory, std::vector<BYTE>(WORK_BYTES, 0));
}

} // namespace

// Fake bitmap services: pictures scripted by name as resources or files,
// memory device contexts, and a StretchBlt that paints a known pattern so
// that tests can follow every pixel of the copy.
#include <cstdio>

#include "tests/fake/fake_platform.h"

namespace {

// Laid out like fake::SurfaceDC with a null surface, so that SurfaceOfDC
// answers null for it.
struct MemoryDC {
    // Kept null for every memory DC, so SurfaceOfDC answers null for it. SelectObject, DeleteDC
    // and StretchBlt refuse any DC whose first field is not null, which turns away surface device
    // contexts.
    fake::Surface* surface = nullptr;
    // Only checked for presence by StretchBlt; the bitmap's own size and name never affect the
    // painted pixels.
    fake::Bitmap* selected = nullptr;
};

// Formats a value as upper-case hex with a 0x prefix, for example 255 becomes "0xFF". Sixteen
// characters hold any 32-bit value ("0xFFFFFFFF" plus the terminator).
std::string Hex(UINT v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", v);
    return text;
}

// A bitmap handle is a pointer into Bitmaps::made, cast back as it stands.
fake::Bitmap* ToBitmap(HANDLE h) { return static_cast<fake::Bitmap*>(h); }

} // namespace

namespace fake {

// Gives each pixel its own word while x stays below 1000 and the sum fits in 16 bits, for example
// (2, 3) gives 0x1001 + 2 + 3000 = 0x1BBB.
WORD BitmapPattern(int x, int y) { return static_cast<WORD>(0x1001 + x + 1000 * y); }

} // namespace fake

// The request is logged before any check, so rejected loads still appear in the call log.
HANDLE LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad) {
    fake::State& st = fake::state();
    const std::string n = name ? name : "";
    fake::Log(std::string("LoadImageA ") + (hInst ? "module " : "null ") + n + " " + std::to_string(type) + " " +
              std::to_string(cx) + " " + std::to_string(cy) + " " + Hex(fuLoad));
    const bool fromFile = (fuLoad & LR_LOADFROMFILE) != 0;
    // LR_LOADFROMFILE chooses the map searched: files when set, resources otherwise. The name must
    // match a key exactly.
    const auto& where = fromFile ? st.bitmaps.files : st.bitmaps.resources;
    // Only IMAGE_BITMAP is served. A resource load needs a module handle; a file load accepts a
    // null one.
    if (type != IMAGE_BITMAP || (!fromFile && !hInst)) return nullptr;
    auto found = where.find(n);
    if (found == where.end()) return nullptr;
    // Every successful load makes a new Bitmap owned by the state, so two loads of one name give
    // two handles. The handle stays valid until Reset, even after DeleteObject.
    auto bitmap = std::make_unique<fake::Bitmap>();
    bitmap->name = n;
    bitmap->origin = fromFile ? "file" : "resource";
    // A wanted size scales the picture, as the real loader does.
    bitmap->width = cx ? cx : found->second.width;
    bitmap->height = cy ? cy : found->second.height;
    st.bitmaps.made.push_back(std::move(bitmap));
    return st.bitmaps.made.back().get();
}

int GetObjectA(HANDLE h, int c, void* pv) {
    fake::Log("GetObjectA " + std::to_string(c));
    fake::Bitmap* b = ToBitmap(h);
    // Deleted bitmaps, a null output, or a buffer smaller than BITMAP all answer 0 and write
    // nothing.
    if (!b || b->deleted || c < static_cast<int>(sizeof(BITMAP)) || !pv) return 0;
    BITMAP bm{};
    bm.bmWidth = b->width;
    bm.bmHeight = b->height;
    // 32 bits a pixel with no row padding, so each row is 4 * width bytes.
    bm.bmWidthBytes = 4 * b->width;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = 32;
    *static_cast<BITMAP*>(pv) = bm;
    return sizeof(BITMAP);
}

BOOL DeleteObject(HGDIOBJ h) {
    fake::Bitmap* b = ToBitmap(h);
    fake::Log("DeleteObject " + (b ? b->name : std::string("null")));
    // DeleteObject only flags the bitmap, so deleting it a second time answers FALSE.
    if (!b || b->deleted) return FALSE;
    b->deleted = true;
    return TRUE;
}

HDC CreateCompatibleDC(HDC) {
    fake::State& st = fake::state();
    fake::Log("CreateCompatibleDC");
    // When createDCFails is set, every call fails. Otherwise liveDCs counts DCs not yet deleted,
    // so a test can check that each one is freed.
    if (st.bitmaps.createDCFails) return nullptr;
    ++st.bitmaps.liveDCs;
    return reinterpret_cast<HDC>(new MemoryDC);
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ h) {
    fake::Log("SelectObject");
    auto* memory = reinterpret_cast<MemoryDC*>(dc);
    // A surface DC is refused with null, and its bitmap is left unchanged.
    if (!memory || memory->surface) return nullptr;
    fake::Bitmap* previous = memory->selected;
    memory->selected = ToBitmap(h);
    return previous;
}

BOOL DeleteDC(HDC dc) {
    fake::Log("DeleteDC");
    auto* memory = reinterpret_cast<MemoryDC*>(dc);
    // Only memory DCs are freed and uncounted; a surface DC answers FALSE.
    if (!memory || memory->surface) return FALSE;
    --fake::state().bitmaps.liveDCs;
    delete memory;
    return TRUE;
}

// The destination must be a surface DC, and the source a memory DC with a bitmap selected. The
// raster operation is only logged.
BOOL StretchBlt(HDC dst, int xd, int yd, int wd, int hd, HDC src, int xs, int ys, int ws, int hs, DWORD rop) {
    fake::Log("StretchBlt " + std::to_string(xd) + "," + std::to_string(yd) + "," + std::to_string(wd) + "," +
              std::to_string(hd) + " <- " + std::to_string(xs) + "," + std::to_string(ys) + "," + std::to_string(ws) +
              "," + std::to_string(hs) + " " + Hex(rop));
    fake::Surface* s = fake::SurfaceOfDC(dst);
    auto* memory = reinterpret_cast<MemoryDC*>(src);
    if (!s || !memory || memory->surface || !memory->selected || wd <= 0 || hd <= 0 || ws <= 0 || hs <= 0) return FALSE;
    // Nearest source pixel for every destination pixel inside the surface.
    for (int y = 0; y < hd; ++y) {
        for (int x = 0; x < wd; ++x) {
            const int tx = xd + x, ty = yd + y;
            // Destination pixels outside the surface are skipped rather than written.
            if (tx < 0 || ty < 0 || tx >= s->width || ty >= s->height) continue;
            // The source coordinate is scaled by integer division, so with ws 2 and wd 4,
            // destination x 0..3 reads source x 0, 0, 1, 1. The long long product keeps x * ws
            // from overflowing int.
            s->SetPixelWord(tx, ty,
                            fake::BitmapPattern(xs + static_cast<int>(static_cast<long long>(x) * ws / wd),
                                                ys + static_cast<int>(static_cast<long long>(y) * hs / hd)));
        }
    }
    return TRUE;
}

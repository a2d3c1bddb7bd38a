// Writes the program's icon at one size: a square PNG with a palette of at
// most 16 colours (4 bits a pixel), for the desktop entry and the icon
// theme. The 32x32 one is the design itself, a pixel for each grid cell;
// the others are the same picture drawn on their own pixel grid.
//
// It shows what the program does: a monitor whose screen holds a frame
// being composed fast. An "FPS" read-out sits in the top-left corner, a bar
// chart of rising rates stands on an axis, and a translucent red band lies
// across the screen, blending half and half with whatever is under it (the
// sky and the bars show through, tinted).
//
// The picture is drawn in full colour; its palette is then the colours that
// occur, so the drawing itself decides what the 16 entries are.
//
// Usage: make_icon SIZE OUTPUT
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kDesign = 32; // the picture is laid out on a 32x32 grid
constexpr int kMinSize = 16, kMaxSize = 512;
constexpr size_t kMaxColors = 16;

struct Rgba {
    uint8_t r, g, b, a;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kBezel{44, 48, 60, 255};
constexpr Rgba kBezelLight{104, 112, 128, 255};
constexpr Rgba kScreen{20, 30, 96, 255};
constexpr Rgba kBar{60, 200, 90, 255};
constexpr Rgba kBarTop{160, 244, 170, 255};
constexpr Rgba kReadOut{255, 255, 255, 255};
constexpr Rgba kAxis{150, 160, 176, 255};
constexpr Rgba kStand{120, 128, 140, 255};
constexpr Rgba kStandShadow{70, 76, 88, 255};
constexpr Rgba kBandRed{255, 40, 48, 255};

// The screen's inside, the band's rows and the bars' common foot, on the
// design grid.
constexpr int kScreenLeft = 3, kScreenTop = 5, kScreenRight = 28, kScreenBottom = 22; // inclusive
constexpr int kBandTop = 12, kBandBottom = 16;
constexpr int kBarFoot = 20, kAxisRow = 21;
constexpr int kReadOutLeft = 5, kReadOutTop = 6;

// "FPS" in capitals, '#' for ink, one set for each height it comes in: 3x5
// is the design's; the others are drawn for sizes whose pixels do not fall
// on the design's grid.
struct Lettering {
    int rows;
    std::array<std::vector<const char*>, 3> glyphs; // F, P, S, each `rows` rows
};
const Lettering kLetters3x5{
    5,
    {{{"###", "#..", "##.", "#..", "#.."}, {"##.", "#.#", "##.", "#..", "#.."}, {".##", "#..", ".#.", "..#", "##."}}}};
const Lettering kLetters4x7{7,
                            {{{"####", "#...", "#...", "###.", "#...", "#...", "#..."},
                              {"###.", "#..#", "#..#", "###.", "#...", "#...", "#..."},
                              {".###", "#...", "#...", ".##.", "...#", "...#", "###."}}}};
const Lettering kLetters3x4{
    4, {{{"###", "#..", "##.", "#.."}, {"##.", "#.#", "##.", "#.."}, {".##", "#..", "..#", "##."}}}};

// An icon of `size` pixels: the design grid's lines fall on whole pixels
// (rounded), so every edge stays sharp; no pixel is ever a mix of two
// shapes except where the band blends, as on the grid itself.
class Canvas {
public:
    explicit Canvas(int size) : size_(size), pixels_(static_cast<size_t>(size) * size, kClear) {}
    int Size() const { return size_; }
    Rgba& At(int x, int y) { return pixels_[static_cast<size_t>(y) * size_ + x]; }
    const std::vector<Rgba>& Pixels() const { return pixels_; }

    // The pixel where the design grid's line `v` falls.
    int Line(int v) const { return (v * size_ + kDesign / 2) / kDesign; }
    // How many pixels `units` of the grid span, at least one.
    int Span(int units) const { return std::max(1, (units * size_ + kDesign / 2) / kDesign); }

    // Pixel rectangle, inclusive bounds.
    void FillPixels(int left, int top, int right, int bottom, Rgba color) {
        for (int y = std::max(top, 0); y <= std::min(bottom, size_ - 1); ++y)
            for (int x = std::max(left, 0); x <= std::min(right, size_ - 1); ++x) At(x, y) = color;
    }
    // Design-grid rectangle, inclusive bounds.
    void Fill(int left, int top, int right, int bottom, Rgba color) {
        FillPixels(Line(left), Line(top), Line(right + 1) - 1, Line(bottom + 1) - 1, color);
    }

private:
    int size_;
    std::vector<Rgba> pixels_;
};

// Clears the outside of a quarter circle in a corner block of r x r pixels
// whose outer corner is (x0, y0), stepping inwards by (dx, dy); one pixel
// (the corner itself) when r is 1.
void RoundCorner(Canvas& c, int x0, int y0, int dx, int dy, int r) {
    const double limit = (r - 0.5) * (r - 0.5);
    for (int j = 0; j < r; ++j)
        for (int i = 0; i < r; ++i) {
            const double u = r - i - 0.5, v = r - j - 0.5;
            if (u * u + v * v > limit) c.At(x0 + dx * i, y0 + dy * j) = kClear;
        }
}

// The monitor's case with rounded corners, a lighter edge where the light
// falls (top and left), and a stand below it.
void DrawMonitor(Canvas& c) {
    c.Fill(1, 3, 30, 24, kBezel);
    c.Fill(1, 3, 30, 3, kBezelLight);
    c.Fill(1, 3, 1, 24, kBezelLight);
    const int r = c.Line(4) - c.Line(3); // as thick as the edge
    const int left = c.Line(1), top = c.Line(3), right = c.Line(31) - 1, bottom = c.Line(25) - 1;
    RoundCorner(c, left, top, 1, 1, r);
    RoundCorner(c, right, top, -1, 1, r);
    RoundCorner(c, left, bottom, 1, -1, r);
    RoundCorner(c, right, bottom, -1, -1, r);
    c.Fill(kScreenLeft, kScreenTop, kScreenRight, kScreenBottom, kScreen);
    c.Fill(13, 25, 18, 26, kStandShadow); // the neck, in the case's shadow
    c.Fill(8, 27, 23, 27, kStand);
    c.Fill(9, 28, 22, 28, kStandShadow);
}

// The letters from (left, top), each ink pixel a block of `block` pixels,
// one empty column between letters.
void DrawLetters(Canvas& c, const Lettering& letters, int left, int top, int block) {
    for (int g = 0; g < 3; ++g) {
        const std::vector<const char*>& glyph = letters.glyphs[g];
        const int width = static_cast<int>(std::strlen(glyph[0]));
        for (int row = 0; row < letters.rows; ++row)
            for (int col = 0; col < width; ++col)
                if (glyph[row][col] == '#') {
                    const int x = left + (g * (width + 1) + col) * block, y = top + row * block;
                    c.FillPixels(x, y, x + block - 1, y + block - 1, kReadOut);
                }
    }
}

// The read-out in the screen's top-left corner, white, with a row of sky
// between it and the band. On a multiple of the grid it is the design's
// letters, each pixel a block; at other sizes the tallest set of letters that
// fits, a pixel for a pixel; where none fits, one white stroke.
void DrawReadOut(Canvas& c) {
    const int left = c.Line(kReadOutLeft), screenTop = c.Line(kScreenTop), bandTop = c.Line(kBandTop);
    if (c.Size() % kDesign == 0) {
        DrawLetters(c, kLetters3x5, left, c.Line(kReadOutTop), c.Size() / kDesign);
        return;
    }
    for (const Lettering* letters : {&kLetters4x7, &kLetters3x5, &kLetters3x4}) {
        if (letters->rows > bandTop - 1 - screenTop) continue;
        DrawLetters(c, *letters, left, std::max(screenTop, std::min(c.Line(kReadOutTop), bandTop - 1 - letters->rows)),
                    1);
        return;
    }
    c.FillPixels(left, screenTop + 1, left + c.Span(11) - 1, screenTop + 1, kReadOut);
}

// Four bars of rising height on an axis: each frame faster than the last.
// All of one width, evenly spaced and rising by even steps at every size.
void DrawBarChart(Canvas& c) {
    c.Fill(kScreenLeft + 1, kAxisRow, kScreenRight - 1, kAxisRow, kAxis);
    const int width = c.Span(3), step = c.Span(5), cap = c.Span(1);
    const int foot = c.Line(kBarFoot + 1) - 1, first = c.Span(4), rise = c.Span(3);
    // The group centred where the design centres it (grid line 17).
    const int groupLeft = (17 * 2 * c.Size() / kDesign - (3 * step + width) + 1) / 2;
    for (int i = 0; i < 4; ++i) {
        const int left = groupLeft + i * step, top = foot - (first + i * rise) + 1;
        c.FillPixels(left, top + cap, left + width - 1, foot, kBar);
        c.FillPixels(left, top, left + width - 1, top + cap - 1, kBarTop);
    }
}

// Half red, half what lies below, rounded: the band is translucent.
void DrawBand(Canvas& c) {
    const auto half = [](uint8_t below, uint8_t red) { return static_cast<uint8_t>((below + red + 1) / 2); };
    for (int y = c.Line(kBandTop); y < c.Line(kBandBottom + 1); ++y)
        for (int x = c.Line(kScreenLeft); x < c.Line(kScreenRight + 1); ++x) {
            Rgba& p = c.At(x, y);
            p = {half(p.r, kBandRed.r), half(p.g, kBandRed.g), half(p.b, kBandRed.b), 255};
        }
}

} // namespace

int main(int argc, char** argv) {
    const int size = argc == 3 ? std::atoi(argv[1]) : 0;
    if (size < kMinSize || size > kMaxSize) {
        std::fprintf(stderr, "usage: %s SIZE OUTPUT (SIZE from %d to %d)\n", argv[0], kMinSize, kMaxSize);
        return 2;
    }
    const char* output = argv[2];
    Canvas canvas(size);
    DrawMonitor(canvas);
    DrawReadOut(canvas);
    DrawBarChart(canvas);
    DrawBand(canvas);

    // The palette in order of first appearance (the clear corner first).
    std::vector<Rgba> palette;
    std::vector<png_byte> indices;
    for (const Rgba& p : canvas.Pixels()) {
        size_t i = 0;
        while (i < palette.size() && !(palette[i] == p)) ++i;
        if (i == palette.size()) palette.push_back(p);
        indices.push_back(static_cast<png_byte>(i));
    }
    if (palette.size() > kMaxColors) {
        std::fprintf(stderr, "make_icon: the drawing has %zu colours, more than %zu\n", palette.size(), kMaxColors);
        return 1;
    }
    std::vector<png_byte> colormap;
    for (const Rgba& p : palette) colormap.insert(colormap.end(), {p.r, p.g, p.b, p.a});

    // libpng's simplified writer stores a colour-mapped image of up to 16
    // entries at 4 bits a pixel, with the clear entry in a tRNS chunk.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA_COLORMAP;
    image.colormap_entries = static_cast<png_uint_32>(palette.size());
    if (!png_image_write_to_file(&image, output, 0, indices.data(), size, colormap.data())) {
        std::fprintf(stderr, "make_icon: cannot write %s: %s\n", output, image.message);
        return 1;
    }
    return 0;
}

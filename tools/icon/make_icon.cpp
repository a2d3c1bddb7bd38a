// Writes the program's icon: a 32x32 PNG with a palette of at most 16
// colours (4 bits a pixel), for the desktop entry and the icon theme.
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
// Usage: make_icon OUTPUT
#include <png.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSize = 32;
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

// The screen's inside, the band's rows and the bars' common foot.
constexpr int kScreenLeft = 3, kScreenTop = 5, kScreenRight = 28, kScreenBottom = 22; // inclusive
constexpr int kBandTop = 12, kBandBottom = 16;
constexpr int kBarFoot = 20, kAxisRow = 21;

class Canvas {
public:
    Canvas() { pixels_.fill(kClear); }
    Rgba& At(int x, int y) { return pixels_[static_cast<size_t>(y) * kSize + x]; }
    const std::array<Rgba, kSize * kSize>& Pixels() const { return pixels_; }

    void Fill(int left, int top, int right, int bottom, Rgba color) { // inclusive bounds
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) At(x, y) = color;
    }

private:
    std::array<Rgba, kSize * kSize> pixels_;
};

// The monitor's case with rounded corners, a lighter edge where the light
// falls (top and left), and a stand below it.
void DrawMonitor(Canvas& c) {
    c.Fill(1, 3, 30, 24, kBezel);
    c.Fill(2, 3, 29, 3, kBezelLight);
    c.Fill(1, 4, 1, 23, kBezelLight);
    for (const auto& corner : {std::array<int, 2>{1, 3}, {30, 3}, {1, 24}, {30, 24}})
        c.At(corner[0], corner[1]) = kClear;
    c.Fill(kScreenLeft, kScreenTop, kScreenRight, kScreenBottom, kScreen);
    c.Fill(13, 25, 18, 26, kStandShadow); // the neck, in the case's shadow
    c.Fill(8, 27, 23, 27, kStand);
    c.Fill(9, 28, 22, 28, kStandShadow);
}

// "FPS" in 3x5 capitals, white, in the screen's top-left corner.
void DrawReadOut(Canvas& c) {
    static const char* const kGlyphs[3][5] = {
        {"###", "#..", "##.", "#..", "#.."}, // F
        {"##.", "#.#", "##.", "#..", "#.."}, // P
        {".##", "#..", ".#.", "..#", "##."}, // S
    };
    for (int g = 0; g < 3; ++g)
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (kGlyphs[g][row][col] == '#') c.At(5 + 4 * g + col, 6 + row) = kReadOut;
}

// Four bars of rising height on an axis: each frame faster than the last.
void DrawBarChart(Canvas& c) {
    c.Fill(kScreenLeft + 1, kAxisRow, kScreenRight - 1, kAxisRow, kAxis);
    const int lefts[4] = {8, 13, 18, 23}, heights[4] = {4, 7, 10, 13};
    for (int i = 0; i < 4; ++i) {
        const int top = kBarFoot - heights[i] + 1;
        c.Fill(lefts[i], top + 1, lefts[i] + 2, kBarFoot, kBar);
        c.Fill(lefts[i], top, lefts[i] + 2, top, kBarTop);
    }
}

// Half red, half what lies below, rounded: the band is translucent.
void DrawBand(Canvas& c) {
    const auto half = [](uint8_t below, uint8_t red) { return static_cast<uint8_t>((below + red + 1) / 2); };
    for (int y = kBandTop; y <= kBandBottom; ++y)
        for (int x = kScreenLeft; x <= kScreenRight; ++x) {
            Rgba& p = c.At(x, y);
            p = {half(p.r, kBandRed.r), half(p.g, kBandRed.g), half(p.b, kBandRed.b), 255};
        }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    Canvas canvas;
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
    image.width = kSize;
    image.height = kSize;
    image.format = PNG_FORMAT_RGBA_COLORMAP;
    image.colormap_entries = static_cast<png_uint_32>(palette.size());
    if (!png_image_write_to_file(&image, argv[1], 0, indices.data(), kSize, colormap.data())) {
        std::fprintf(stderr, "make_icon: cannot write %s: %s\n", argv[1], image.message);
        return 1;
    }
    return 0;
}

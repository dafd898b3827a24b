// Draws the Media Controls window's button images into a 24-bit bitmap file: five columns (play, pause, stop,
// to start, to end) of 24 x 22 pixels and six rows of states (0 disabled, 1 up, 2 up, 3 focused, 4 up,
// 5 pressed). The player's resource module carries the file as its bitmap 101.
//   mkmediabuttons OUT.bmp
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kCellW = 24, kCellH = 22, kCols = 5, kRows = 6;
constexpr int kW = kCellW * kCols, kH = kCellH * kRows;

struct Rgb { uint8_t r, g, b; };
constexpr Rgb kFace{192, 192, 192}, kLight{255, 255, 255}, kShadow{128, 128, 128}, kDark{0, 0, 0};
constexpr Rgb kGlyph{0, 0, 0}, kGlyphDisabled{128, 128, 128}, kGlyphFocused{0, 0, 160};

std::vector<Rgb> image(size_t(kW) * kH, kFace);

void Put(int x, int y, Rgb c) {
    if (x >= 0 && x < kW && y >= 0 && y < kH) image[size_t(y) * kW + size_t(x)] = c;
}

// The glyph of a column, drawn with its top-left at (x, y) in a 24 x 22 cell.
void Glyph(int col, int x, int y, Rgb c) {
    auto rect = [&](int l, int t, int w, int h) {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) Put(x + l + i, y + t + j, c);
    };
    // A triangle pointing right (dir 1) or left (-1), `h` rows tall, its flat side at column l.
    auto triangle = [&](int l, int t, int h, int dir) {
        for (int j = 0; j < h; ++j) {
            const int w = (j <= h / 2 ? j : h - 1 - j) + 1;
            for (int i = 0; i < w; ++i) Put(x + l + dir * i, y + t + j, c);
        }
    };
    switch (col) {
    case 0: triangle(8, 5, 11, 1); break;                                 // play
    case 1: rect(8, 6, 3, 10); rect(13, 6, 3, 10); break;                 // pause
    case 2: rect(7, 6, 10, 10); break;                                    // stop
    case 3: rect(6, 6, 2, 10); triangle(15, 5, 11, -1); break;            // to start
    case 4: triangle(8, 5, 11, 1); rect(16, 6, 2, 10); break;             // to end
    }
}

void Cell(int col, int row) {
    const int x = col * kCellW, y = row * kCellH;
    const bool down = row == 5;
    const Rgb topLeft = down ? kDark : kLight, bottomRight = down ? kLight : kDark;
    const Rgb inner = down ? kShadow : kFace;
    for (int i = 0; i < kCellW; ++i) {
        Put(x + i, y, topLeft);
        Put(x + i, y + kCellH - 1, bottomRight);
    }
    for (int j = 0; j < kCellH; ++j) {
        Put(x, y + j, topLeft);
        Put(x + kCellW - 1, y + j, bottomRight);
    }
    for (int i = 1; i < kCellW - 1; ++i) Put(x + i, y + kCellH - 2, down ? kFace : kShadow);
    for (int j = 1; j < kCellH - 1; ++j) Put(x + kCellW - 2, y + j, down ? kFace : kShadow);
    (void)inner;
    const Rgb glyph = row == 0 ? kGlyphDisabled : row == 3 ? kGlyphFocused : kGlyph;
    if (row == 0) Glyph(col, x + 1, y + 1, kLight);   // the engraved look of a disabled button
    Glyph(col, x + (down ? 1 : 0), y + (down ? 1 : 0), glyph);
    if (row == 3)   // the focus frame
        for (int i = 3; i < kCellW - 3; i += 2) {
            Put(x + i, y + 3, kDark);
            Put(x + i, y + kCellH - 4, kDark);
        }
}

void Le(std::vector<uint8_t>& b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: mkmediabuttons OUT.bmp\n", stderr);
        return 2;
    }
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kCols; ++col) Cell(col, row);
    const uint32_t stride = (kW * 3 + 3) & ~3u, pixels = stride * kH;
    std::vector<uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    Le(b, 14 + 40 + pixels, 4);
    Le(b, 0, 4);
    Le(b, 14 + 40, 4);
    Le(b, 40, 4);
    Le(b, kW, 4);
    Le(b, kH, 4);   // bottom-up rows
    Le(b, 1, 2);
    Le(b, 24, 2);
    Le(b, 0, 4);
    Le(b, pixels, 4);
    Le(b, 2835, 4);
    Le(b, 2835, 4);
    Le(b, 0, 4);
    Le(b, 0, 4);
    for (int y = kH - 1; y >= 0; --y) {
        for (int x = 0; x < kW; ++x) {
            const Rgb c = image[size_t(y) * kW + size_t(x)];
            b.insert(b.end(), {c.b, c.g, c.r});
        }
        for (uint32_t pad = kW * 3; pad < stride; ++pad) b.push_back(0);
    }
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    if (std::fclose(f) != 0 || !ok) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}

// Draws the pictures of the lesson selection window, and the clip editor's icon:
//   mkselectpictures icon OUT.ico     the Up button's icon (a folder under an arrow), 16 x 16 and 32 x 32
//   mkselectpictures bitmap OUT.bmp   the folder pane's picture for folders without a description (an open book)
//   mkselectpictures clipicon OUT.ico the clip editor's icon (a strip of film over a sound wave), 16 and 32
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Rgba { uint8_t r, g, b, a; };
constexpr Rgba kNone{0, 0, 0, 0}, kBlack{0, 0, 0, 255}, kFolder{240, 200, 64, 255}, kFolderDark{176, 128, 24, 255};
constexpr Rgba kArrow{0, 128, 0, 255}, kWhite{255, 255, 255, 255}, kCover{32, 64, 160, 255}, kLine{150, 150, 170, 255};
constexpr Rgba kBack{236, 240, 248, 255};

struct Picture {
    int w, h;
    std::vector<Rgba> px;
    Picture(int width, int height, Rgba fill) : w(width), h(height), px(size_t(width) * size_t(height), fill) {}
    void Put(int x, int y, Rgba c) {
        if (x >= 0 && x < w && y >= 0 && y < h) px[size_t(y) * size_t(w) + size_t(x)] = c;
    }
    void Rect(int x, int y, int rw, int rh, Rgba c) {
        for (int j = 0; j < rh; ++j)
            for (int i = 0; i < rw; ++i) Put(x + i, y + j, c);
    }
    void Frame(int x, int y, int rw, int rh, Rgba c) {
        Rect(x, y, rw, 1, c), Rect(x, y + rh - 1, rw, 1, c), Rect(x, y, 1, rh, c), Rect(x + rw - 1, y, 1, rh, c);
    }
};

// The icon on a 16-pixel grid, `s` pixels a cell: a folder in the lower part, an arrow pointing up above it.
Picture UpIcon(int s) {
    Picture p(16 * s, 16 * s, kNone);
    auto cell = [&](int x, int y, int w, int h, Rgba c) { p.Rect(x * s, y * s, w * s, h * s, c); };
    cell(1, 6, 5, 2, kFolderDark);   // the tab
    cell(1, 7, 14, 8, kFolderDark);  // the body's edge
    cell(2, 8, 12, 6, kFolder);
    // The arrow: a head of rows widening downwards, a shaft below it.
    for (int row = 0; row < 4; ++row) cell(10 - row, 1 + row, 2 * row + 1, 1, kArrow);
    cell(9, 5, 3, 6, kArrow);
    return p;
}

// The clip editor's icon on a 16-pixel grid: a strip of film with its sprocket holes, a sound wave across it.
Picture ClipIcon(int s) {
    Picture p(16 * s, 16 * s, kNone);
    auto cell = [&](int x, int y, int w, int h, Rgba c) { p.Rect(x * s, y * s, w * s, h * s, c); };
    cell(0, 2, 16, 12, kBlack);
    for (int x = 1; x < 16; x += 3) {
        cell(x, 3, 2, 1, kWhite);
        cell(x, 12, 2, 1, kWhite);
    }
    cell(1, 5, 14, 6, kCover);
    const int heights[14] = {1, 2, 4, 2, 1, 3, 6, 3, 1, 2, 5, 2, 1, 1};
    for (int i = 0; i < 14; ++i) cell(1 + i, 8 - heights[i] / 2, 1, heights[i], kArrow);
    return p;
}

// An open book on a light ground: two white pages with lines of text, on a blue cover.
Picture Book() {
    Picture p(160, 112, kBack);
    p.Rect(14, 18, 132, 80, kCover);
    for (int page = 0; page < 2; ++page) {
        const int x = page == 0 ? 20 : 82;
        p.Rect(x, 14, 58, 78, kWhite);
        p.Frame(x, 14, 58, 78, kLine);
        for (int line = 0; line < 8; ++line) p.Rect(x + 7, 24 + line * 8, line == 7 ? 24 : 44, 2, kLine);
    }
    p.Rect(79, 12, 2, 84, kBlack);  // the spine
    return p;
}

void Le(std::vector<uint8_t>& b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// The device-independent header; `heightFactor` 2 for an icon image, whose height counts its mask too.
void InfoHeader(std::vector<uint8_t>& b, const Picture& p, int bits, uint32_t pixelBytes, int heightFactor) {
    Le(b, 40, 4), Le(b, uint32_t(p.w), 4), Le(b, uint32_t(p.h * heightFactor), 4), Le(b, 1, 2), Le(b, uint32_t(bits), 2);
    Le(b, 0, 4), Le(b, pixelBytes, 4), Le(b, 2835, 4), Le(b, 2835, 4), Le(b, 0, 4), Le(b, 0, 4);
}

std::vector<uint8_t> IconImage(const Picture& p) {
    const uint32_t maskStride = uint32_t((p.w + 31) / 32 * 4);
    std::vector<uint8_t> b;
    InfoHeader(b, p, 32, uint32_t(p.w * p.h * 4) + maskStride * uint32_t(p.h), 2);
    for (int y = p.h - 1; y >= 0; --y)
        for (int x = 0; x < p.w; ++x) {
            const Rgba c = p.px[size_t(y) * size_t(p.w) + size_t(x)];
            b.insert(b.end(), {c.b, c.g, c.r, c.a});
        }
    for (int y = p.h - 1; y >= 0; --y) {
        std::vector<uint8_t> row(maskStride, 0);
        for (int x = 0; x < p.w; ++x)
            if (p.px[size_t(y) * size_t(p.w) + size_t(x)].a == 0) row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

std::vector<uint8_t> Icon(Picture (*draw)(int)) {
    const std::vector<uint8_t> images[] = {IconImage(draw(1)), IconImage(draw(2))};
    std::vector<uint8_t> b;
    Le(b, 0, 2), Le(b, 1, 2), Le(b, 2, 2);
    uint32_t offset = 6 + 2 * 16;
    for (int i = 0; i < 2; ++i) {
        const int size = 16 * (i + 1);
        b.push_back(uint8_t(size)), b.push_back(uint8_t(size)), b.push_back(0), b.push_back(0);
        Le(b, 1, 2), Le(b, 32, 2), Le(b, uint32_t(images[i].size()), 4), Le(b, offset, 4);
        offset += uint32_t(images[i].size());
    }
    for (const auto& image : images) b.insert(b.end(), image.begin(), image.end());
    return b;
}

std::vector<uint8_t> Bitmap(const Picture& p) {
    const uint32_t stride = uint32_t(p.w * 3 + 3) & ~3u, pixels = stride * uint32_t(p.h);
    std::vector<uint8_t> b{'B', 'M'};
    Le(b, 14 + 40 + pixels, 4), Le(b, 0, 4), Le(b, 14 + 40, 4);
    InfoHeader(b, p, 24, pixels, 1);
    for (int y = p.h - 1; y >= 0; --y) {
        for (int x = 0; x < p.w; ++x) {
            const Rgba c = p.px[size_t(y) * size_t(p.w) + size_t(x)];
            b.insert(b.end(), {c.b, c.g, c.r});
        }
        b.resize(b.size() + (stride - uint32_t(p.w) * 3), 0);
    }
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    const char* what = argc == 3 ? argv[1] : "";
    const bool icon = std::strcmp(what, "icon") == 0, clipIcon = std::strcmp(what, "clipicon") == 0;
    if (!icon && !clipIcon && std::strcmp(what, "bitmap") != 0) {
        std::fputs("usage: mkselectpictures icon OUT.ico | bitmap OUT.bmp | clipicon OUT.ico\n", stderr);
        return 2;
    }
    const std::vector<uint8_t> bytes = icon ? Icon(UpIcon) : clipIcon ? Icon(ClipIcon) : Bitmap(Book());
    std::FILE* f = std::fopen(argv[2], "wb");
    if (!f) {
        std::perror(argv[2]);
        return 1;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !ok) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}

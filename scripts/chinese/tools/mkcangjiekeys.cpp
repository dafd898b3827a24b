// Draws the pictures of the Cangjie window's 26 radical keys from a CJK font:
//   mkcangjiekeys <font file> <folder>
// writes cangjiekeyA.bmp ... cangjiekeyZ.bmp, each 14 x 86 pixels: a raised key with the key's radical in
// black, centred. The pictures are 8-bit; the key's face, its lit edge and its shadow are exactly the gray
// levels (192, 223 and 128) that a loader mapping the system colours turns into the button colours, and the
// ink is a ramp from the face to black that avoids them.
//
// A collection (.ttc) holds several faces; the traditional Chinese one is taken when there is one, since the
// radicals are the traditional forms.
#include "scripts/chinese/core/CangjieTable.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 14, kHeight = 86, kPixelSize = 13;
constexpr int kGround = 192;
constexpr int kInkLevels = 252;                  // palette entries 0 (face) .. 251 (black)
constexpr uint8_t kLit = 252, kShadow = 253;     // the key's edges

struct Gray {
    int w, h;
    std::vector<uint8_t> ink;  // palette entries: 0 the face, 251 full ink, and the edges
};

void Le(std::vector<uint8_t>& b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// 8 bits a pixel, bottom-up, with the palette above.
std::vector<uint8_t> Bitmap(const Gray& g) {
    const uint32_t stride = uint32_t(g.w + 3) & ~3u, pixels = stride * uint32_t(g.h), offset = 14 + 40 + 256 * 4;
    std::vector<uint8_t> b{'B', 'M'};
    Le(b, offset + pixels, 4), Le(b, 0, 4), Le(b, offset, 4);
    Le(b, 40, 4), Le(b, uint32_t(g.w), 4), Le(b, uint32_t(g.h), 4), Le(b, 1, 2), Le(b, 8, 2);
    Le(b, 0, 4), Le(b, pixels, 4), Le(b, 2835, 4), Le(b, 2835, 4), Le(b, 256, 4), Le(b, 0, 4);
    for (int i = 0; i < 256; ++i) {
        int v = i == kLit ? 223 : i == kShadow ? 128 : i < kInkLevels ? kGround * (kInkLevels - 1 - i) / (kInkLevels - 1) : 0;
        // Only the face and the edges may be one of the gray levels the loader maps to system colours.
        if (i > 0 && i < kInkLevels && (v == 128 || v == 192 || v == 223)) --v;
        b.insert(b.end(), {uint8_t(v), uint8_t(v), uint8_t(v), 0});
    }
    for (int y = g.h - 1; y >= 0; --y) {
        for (int x = 0; x < g.w; ++x) b.push_back(g.ink[size_t(y) * size_t(g.w) + size_t(x)]);
        b.resize(b.size() + (stride - uint32_t(g.w)), 0);
    }
    return b;
}

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !ok) {
        std::perror(path.c_str());
        return false;
    }
    return true;
}

// The face of the file to draw with: the traditional Chinese face of a collection, else the first one.
FT_Face OpenFace(FT_Library lib, const char* path) {
    FT_Face probe = nullptr;
    if (FT_New_Face(lib, path, -1, &probe)) return nullptr;
    const FT_Long faces = probe->num_faces;
    FT_Done_Face(probe);
    for (FT_Long i = 0; i < faces; ++i) {
        FT_Face face = nullptr;
        if (FT_New_Face(lib, path, i, &face)) continue;
        const char* family = face->family_name ? face->family_name : "";
        const size_t n = std::strlen(family);
        if (n >= 3 && std::strcmp(family + n - 3, " TC") == 0) return face;
        FT_Done_Face(face);
    }
    FT_Face face = nullptr;
    return FT_New_Face(lib, path, 0, &face) ? nullptr : face;
}

// The radical's glyph, centred on the key, and the key's edges.
bool DrawKey(FT_Face face, char16_t radical, Gray* key) {
    key->w = kWidth, key->h = kHeight;
    key->ink.assign(size_t(kWidth) * kHeight, 0);
    const FT_UInt index = FT_Get_Char_Index(face, radical);
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL))
        return false;
    const FT_Bitmap& glyph = face->glyph->bitmap;
    const int left = (kWidth - int(glyph.width)) / 2, top = (kHeight - int(glyph.rows)) / 2;
    for (unsigned r = 0; r < glyph.rows; ++r)
        for (unsigned c = 0; c < glyph.width; ++c) {
            const int x = left + int(c), y = top + int(r);
            if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) continue;
            key->ink[size_t(y) * kWidth + size_t(x)] =
                uint8_t(glyph.buffer[int(r) * glyph.pitch + int(c)] * (kInkLevels - 1) / 255);
        }
    // A raised key: lit above and on the left, shadowed below and on the right.
    for (int x = 0; x < kWidth; ++x) {
        key->ink[size_t(x)] = kLit;
        key->ink[size_t(kHeight - 1) * kWidth + size_t(x)] = kShadow;
    }
    for (int y = 0; y < kHeight; ++y) {
        key->ink[size_t(y) * kWidth] = y == kHeight - 1 ? kShadow : kLit;
        key->ink[size_t(y) * kWidth + kWidth - 1] = y == 0 ? kLit : kShadow;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: mkcangjiekeys <font file> <folder>\n", stderr);
        return 2;
    }
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib)) {
        std::fputs("mkcangjiekeys: the font engine cannot start\n", stderr);
        return 1;
    }
    FT_Face face = OpenFace(lib, argv[1]);
    if (!face || FT_Set_Pixel_Sizes(face, 0, kPixelSize)) {
        std::fprintf(stderr, "mkcangjiekeys: cannot read the font %s\n", argv[1]);
        return 1;
    }
    int status = 0;
    for (int k = 0; k < 26 && status == 0; ++k) {
        Gray key;
        if (!DrawKey(face, ovchn::kCangjieRadicals[k], &key)) {
            std::fprintf(stderr, "mkcangjiekeys: the font has no glyph for U+%04X\n", unsigned(ovchn::kCangjieRadicals[k]));
            status = 1;
        } else if (!Write(std::string(argv[2]) + "/cangjiekey" + char('A' + k) + ".bmp", Bitmap(key))) {
            status = 1;
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return status;
}

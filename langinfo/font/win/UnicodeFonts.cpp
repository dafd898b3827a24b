// The Unicode font list: the faces of ovfnt32.inf that are installed, each with the characters its 'cmap'
// maps, followed by preferred faces that callers named.
#include "langinfo/font/win/FontEngine.h"

#include "compat/win/Guards.h"

#include <cstring>
#include <vector>

namespace ovkey::font {
namespace {

constexpr char kListFile[] = "ovfnt32.inf";
constexpr char kListSection[] = "Fonts";
constexpr int kCoverageHeight = 12;
constexpr DWORD kCmapTag = 0x70616d63;  // 'cmap' as GetFontData expects it

struct UnicodeFontList {
    std::vector<UnicodeFontEntry> entries;
    // FirstCovering stops at this boundary, so a face that a caller merely named is not picked for
    // other characters.
    size_t listed = 0;  // the first `listed` entries come from ovfnt32.inf; the rest are preferred faces
    bool built = false;
};
UnicodeFontList g_list;

// Returns null when the name is too long, the font or context cannot be made, or the 'cmap' cannot
// be read. GDI substitutes another font for a face it lacks, so the coverage is only meaningful
// for an installed face.
std::unique_ptr<Coverage> ReadCoverage(const std::string& face, unsigned faceStyle = 0) {
    LOGFONTW lf{};
    lf.lfHeight = kCoverageHeight;
    lf.lfWeight = (faceStyle & CharStyleBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (faceStyle & CharStyleItalic) != 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    const std::wstring wide = base::WidenAnsi(face);
    if (wide.size() >= LF_FACESIZE) return nullptr;
    std::memcpy(lf.lfFaceName, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    ovw::Font font(CreateFontIndirectW(&lf));
    ovw::MemoryDC dc(nullptr);
    std::unique_ptr<Coverage> coverage;
    if (font && dc) {
        ovw::SelectGuard keep(dc, font);
        // With a null buffer GetFontData returns the table's size; the second call must then
        // deliver exactly that many bytes.
        const DWORD size = GetFontData(dc, kCmapTag, 0, nullptr, 0);
        if (size != GDI_ERROR && size > 0) {
            std::vector<uint8_t> cmap(size);
            if (GetFontData(dc, kCmapTag, 0, cmap.data(), size) == size) {
                auto read = std::make_unique<Coverage>();
                if (ReadCmapCoverage(cmap, read.get())) coverage = std::move(read);
            }
        }
    }
    return coverage;
}

UnicodeFontEntry MakeEntry(const std::string& face, const Heights& heights, bool read) {
    UnicodeFontEntry entry;
    std::memcpy(entry.face, face.c_str(), std::min(face.size(), kFaceSize - 1));
    entry.heights = heights;
    if (read) entry.coverage = ReadCoverage(face);
    return entry;
}

void BuildList() {
    g_list = UnicodeFontList{};
    // Set before the file is looked up, so a missing list counts as built and is not searched for
    // again until DropUnicodeList.
    g_list.built = true;
    std::string path;
    if (!FindData(kListFile, DataKind::File, &path)) return;  // no Unicode fonts until the file exists
    for (const FontListLine& line : ParseFontList(ReadSection(kListSection, path))) {
        if (!IsFamilyInstalled(line.face)) continue;
        g_list.entries.push_back(MakeEntry(line.face, line.heights, true));
    }
    g_list.listed = g_list.entries.size();
}

}  // namespace

bool IsFamilyInstalled(const std::string& face) {
    LOGFONTA lf{};
    // An empty name would make GDI enumerate every family and so report a match.
    if (face.empty() || face.size() >= LF_FACESIZE) return false;
    std::memcpy(lf.lfFaceName, face.c_str(), face.size() + 1);
    lf.lfCharSet = DEFAULT_CHARSET;
    BYTE found = 0;
    ovw::WindowDC dc(nullptr);
    if (!dc) return false;
    EnumFontFamiliesExA(dc, &lf, Fnt_EnumFontsProc, reinterpret_cast<LPARAM>(&found), 0);
    return found != 0;
}

void EnsureUnicodeList() {
    if (!g_list.built) BuildList();
}

bool UnicodeListEmpty() { return g_list.entries.empty(); }

// Adds an unknown face on first request, installed or not, so later requests find it by name. The
// push_back may move the entries, so a pointer returned earlier by this function or FirstCovering
// must not be kept across a call.
const UnicodeFontEntry* PreferredFont(const std::string& face) {
    for (const UnicodeFontEntry& entry : g_list.entries) {
        if (base::EqualNoCase(FaceField(entry.face), face)) return &entry;
    }
    if (face.size() >= kFaceSize || g_list.entries.empty()) return nullptr;
    // Heights come from the first entry; a face that is not installed covers nothing.
    g_list.entries.push_back(MakeEntry(face, g_list.entries.front().heights, IsFamilyInstalled(face)));
    return &g_list.entries.back();
}

const UnicodeFontEntry* FirstCovering(wchar_t ch) {
    for (size_t i = 0; i < g_list.listed; ++i) {
        if (g_list.entries[i].Covers(ch)) return &g_list.entries[i];
    }
    return nullptr;
}

void DropUnicodeList() { g_list = UnicodeFontList{}; }

// Finds the nearest bold/italic combination whose own font covers the character; other style bits
// pass through unchanged. Bold italic tries both, then bold, then italic, and finally falls back
// to plain. Italic alone is tried once, because removing it leaves 0 and ends the loop.
unsigned ShownFaceStyle(const UnicodeFontEntry& entry, unsigned style, wchar_t ch) {
    constexpr unsigned kFaceBits = CharStyleBold | CharStyleItalic;
    const unsigned asked = style & kFaceBits;
    for (const unsigned bits : {asked, asked & ~unsigned(CharStyleItalic), asked & ~unsigned(CharStyleBold)}) {
        if (bits == 0) break;
        // Plain style never gets here, so bits is at least 1 and the index starts at 0.
        const size_t i = bits - 1;
        if (!entry.styledRead[i]) {
            entry.styled[i] = ReadCoverage(std::string(FaceField(entry.face)), bits);
            // Set even when the read gave null, so a style without readable coverage is not loaded
            // again for each character.
            entry.styledRead[i] = true;
        }
        if (entry.styled[i] && entry.styled[i]->Covers(char16_t(ch))) return (style & ~kFaceBits) | bits;
    }
    return style & ~kFaceBits;
}

}  // namespace ovkey::font

// The legacy 8-bit fonts: their face table (ovfnt.inf over the built-in defaults), which of them are installed,
// and the slots that keep every legacy font made until it is destroyed.
#include "langinfo/font/win/FontEngine.h"

#include "langinfo/core/LanguageSettings.h"
#include "compat/win/Guards.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

namespace ovkey::font {
namespace {

constexpr char kFaceFile[] = "ovfnt.inf";
constexpr char kFaceSection[] = "FaceNames";
constexpr char kListFile[] = "ovfnt32.inf";
constexpr char kMissingFaceFileText[] = "Unable to find ovfnt.inf.";
constexpr char kMissingFaceFileCaption[] = "OVKEY";
constexpr int kLegacyFonts = 256;
constexpr uint16_t kFreeSlot = 0xFFFF;
constexpr long kMaxScalePercent = 1000;

// Kept in static storage, so that building it cannot fail for want of memory.
struct LegacyFaceTable {
    char faces[kLegacyFonts][kFaceSize] = {};
    uint8_t available[kLegacyFonts] = {};
    bool loaded = false;
};
LegacyFaceTable g_faces;

struct LegacyFontSlot {
    HFONT font = nullptr;
    uint16_t index = kFreeSlot;
    char face[kFaceSize] = {};  // the face asked for, which the slot answers
    char used[kFaceSize] = {};  // the face the font was made with (the table's when the system lacked `face`)
    int16_t sizeClass = 0;
    int16_t style = 0;
};
std::vector<LegacyFontSlot> g_slots;

std::string Folded(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return out;
}

int CALLBACK CollectFamily(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM set) {
    reinterpret_cast<std::set<std::string>*>(set)->insert(Folded(FaceField(font->lfFaceName, LF_FACESIZE)));
    return 1;
}

// Every installed font family, folded to lower case.
std::set<std::string> InstalledFamilies() {
    std::set<std::string> families;
    LOGFONTA lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    ovw::WindowDC dc(nullptr);
    if (dc) EnumFontFamiliesExA(dc, &lf, CollectFamily, reinterpret_cast<LPARAM>(&families), 0);
    return families;
}

void CopyFace(char (&field)[kFaceSize], std::string_view face) {
    std::memset(field, 0, kFaceSize);
    std::memcpy(field, face.data(), std::min(face.size(), kFaceSize - 1));
}

// ovfnt32.inf gets the default Unicode font list when it has none (made in the data folder when missing).
void EnsureFontListFile() {
    std::string path;
    base::Bytes bytes;
    if (FindData(kListFile, DataKind::File, &path) &&
        !base::ReadFileBytes(base::PathFromAnsi(path), size_t(1) << 24, &bytes))
        return;
    if (const auto updated = WithDefaultFontList(std::string(bytes.begin(), bytes.end())))
        WriteReplacing(path, *updated);
}

void LoadFaceTable() {
    g_faces = LegacyFaceTable{};
    g_faces.loaded = true;
    EnsureFontListFile();
    std::array<std::optional<std::string>, kLegacyFonts> named;
    std::string path;
    if (FindData(kFaceFile, DataKind::File, &path)) {
        named = ParseLegacyFaceNames(ReadSection(kFaceSection, path));
    } else {
        MessageBoxA(nullptr, kMissingFaceFileText, kMissingFaceFileCaption, MB_OK);
    }
    for (int i = 0; i < kLegacyFonts; ++i) {
        const auto& face = named[size_t(i)];
        CopyFace(g_faces.faces[i], face ? *face : DefaultLegacyFace(i));
    }
    const std::set<std::string> families = InstalledFamilies();
    g_faces.available[0] = 1;
    for (int i = 1; i < kLegacyFonts; ++i) {
        const std::string name = Folded(FaceField(g_faces.faces[i])) + Folded(LegacySuffix(i));
        g_faces.available[i] = families.count(name) ? 1 : 0;
    }
}

void EnsureFaceTable() {
    if (!g_faces.loaded) LoadFaceTable();
}

// The face that the system chose for a font (without the ending of the legacy index).
std::string ChosenFace(HDC dc, HFONT font, int index) {
    HDC use = dc ? dc : CreateCompatibleDC(nullptr);
    if (!use) return {};
    char face[LF_FACESIZE + 1] = {};
    HGDIOBJ old = SelectObject(use, font);
    if (old && old != HGDI_ERROR) {
        GetTextFaceA(use, LF_FACESIZE, face);
        SelectObject(use, old);
    }
    if (!dc) DeleteDC(use);
    return WithoutLegacySuffix(FaceField(face, LF_FACESIZE), index);
}

// The height of a legacy font: the size class's Fontsize of the language whose LanguageID is 0, or of the
// current language when no language has that id; 0 when there is no language at all.
int LegacyHeight(unsigned sizeClass) {
    if (!EnsureTable()) return 0;
    int i = FindLanguage(LangByLanguageID, 0);
    if (i < 0) i = FindLanguage(LangCurrent, 0);
    if (i < 0) return 0;
    return Languages().records[size_t(i)].Fontsize[SizeSlot(sizeClass)];
}

// The percentage by which ovfnt.inf scales the legacy font of `face` at `index`; 0 for none.
long ScalePercent(const std::string& face, int index) {
    std::string path;
    if (face.empty() || !FindData(kFaceFile, DataKind::File, &path)) return 0;
    const std::string section = LegacySuffix(index).substr(1);
    return ParseIniInt(ReadIni(section.c_str(), face, path), 0, 0, kMaxScalePercent);
}

}  // namespace

bool LegacyAvailable(int index) {
    if (index < 0 || index >= kLegacyFonts) return false;
    EnsureFaceTable();
    return g_faces.available[index] != 0;
}

void DropLegacySlots() {
    for (LegacyFontSlot& slot : g_slots) {
        if (slot.font) RetireFont(slot.font);
    }
    g_slots.clear();
}

bool DestroyLegacyFont(HFONT font) {
    for (LegacyFontSlot& slot : g_slots) {
        if (slot.index == kFreeSlot || slot.font != font) continue;
        RetireFont(font);
        slot = LegacyFontSlot{};
        return true;
    }
    return false;
}

void FreeLegacyFaceTable() { g_faces = LegacyFaceTable{}; }

}  // namespace ovkey::font

using namespace ovkey::font;

extern "C" {

HFONT WINAPI CreateWinOrvFont(const CharFontSpec* spec, int index) {
    try {
        if (!spec || index < 0 || index >= kLegacyFonts) return nullptr;
        const std::string face(FaceField(spec->face));
        const std::string name = index == 0 ? face : face + LegacySuffix(index);
        if (name.size() >= LF_FACESIZE) return nullptr;
        long height = LegacyHeight(spec->sizeClass);
        if (height <= 0) return nullptr;
        if (const long percent = ScalePercent(face, index)) height = height * percent / 100;
        LOGFONTA lf{};
        lf.lfHeight = height;
        lf.lfWeight = (spec->style & CharStyleBold) ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = (spec->style & CharStyleItalic) != 0;
        lf.lfUnderline = (spec->style & CharStyleUnderline) != 0;
        lf.lfStrikeOut = (spec->style & CharStyleStrikeOut) != 0;
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfQuality = DRAFT_QUALITY;
        std::memcpy(lf.lfFaceName, name.c_str(), name.size() + 1);
        return CreateFontIndirectA(&lf);
    } catch (...) {
        return nullptr;
    }
}

HFONT WINAPI Fnt_Create(HDC dc, CharFontSpec* spec, int index, int keep) {
    if (!spec || index < 0 || index >= kLegacyFonts) return nullptr;
    char given[kFaceSize];
    std::memcpy(given, spec->face, kFaceSize);
    try {
        EnsureFaceTable();
        const std::string tableFace(FaceField(g_faces.faces[index]));
        std::string face(FaceField(spec->face));
        if (face.empty()) face = tableFace;
        CopyFace(spec->face, face);

        HFONT font = nullptr;
        for (const LegacyFontSlot& slot : g_slots) {
            if (slot.index == index && slot.sizeClass == int16_t(spec->sizeClass) &&
                slot.style == int16_t(spec->style) && base::EqualNoCase(FaceField(slot.face), face)) {
                font = slot.font;
                std::memcpy(spec->face, slot.used, kFaceSize);
                break;
            }
        }
        if (!font) {
            g_slots.reserve(g_slots.size() + 1);  // a font once made always finds its slot
            font = CreateWinOrvFont(spec, index);
            // A face the system does not have gives way to the table's face for the index.
            if (font && !base::EqualNoCase(ChosenFace(dc, font, index), face) && !base::EqualNoCase(face, tableFace)) {
                DeleteObject(font);
                CopyFace(spec->face, tableFace);
                font = CreateWinOrvFont(spec, index);
            }
            if (font) {
                // Kept under the face asked for, so that asking again finds it rather than making another.
                LegacyFontSlot made;
                made.font = font;
                made.index = uint16_t(index);
                CopyFace(made.face, face);
                std::memcpy(made.used, spec->face, kFaceSize);
                made.sizeClass = int16_t(spec->sizeClass);
                made.style = int16_t(spec->style);
                auto freeSlot = std::find_if(g_slots.begin(), g_slots.end(),
                                             [](const LegacyFontSlot& s) { return s.index == kFreeSlot; });
                if (freeSlot != g_slots.end()) {
                    *freeSlot = made;
                } else {
                    g_slots.push_back(made);
                }
            }
        }
        if (!keep) std::memcpy(spec->face, given, kFaceSize);
        return font;
    } catch (...) {
        std::memcpy(spec->face, given, kFaceSize);
        return nullptr;
    }
}

}  // extern "C"

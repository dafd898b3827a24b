// Render codes of the legacy fonts, from the seven render tables in the data folder.
#include "langinfo/font/win/FontEngine.h"

#include "langinfo/font/core/RenderTables.h"

namespace ovkey::font {
namespace {

constexpr char kMissingTablesText[] =
    "Failed to load rendering tables.\r\nFiles uni2fnt1.ovf, uni2fnt2.ovf, uni2fnt3.ovf, uni2fnt4.ovf, "
    "uni2fnt5.ovf, uni2fnt6.ovf, or uni2fnt7.ovf might be missing";
constexpr char kMissingTablesCaption[] = "OVKEY.DLL";

// A table holds two bytes for each code point of its range, some KB; bytes past the range are passed over, and
// a file far larger than any table is not one.
constexpr size_t kMaxRenderTableFile = size_t(1) << 20;

RenderTables g_tables;
bool g_tried = false;

// Loads all seven tables, once; when any is missing none is kept and a box says so.
void LoadTables() {
    g_tried = true;
    for (size_t t = 0; t < kRenderTableCount; ++t) {
        std::string path;
        base::Bytes bytes;
        if (!FindData(kRenderRanges[t].file, DataKind::File, &path) ||
            !base::ReadFileBytes(base::PathFromAnsi(path), kMaxRenderTableFile, &bytes)) {
            g_tables.Clear();
            MessageBoxA(nullptr, kMissingTablesText, kMissingTablesCaption, MB_OK);
            return;
        }
        g_tables.Set(t, std::span(bytes.data(), bytes.size()));
    }
}

}  // namespace

void FreeRenderTables() {
    g_tables.Clear();
    g_tried = false;
}

}  // namespace ovkey::font

extern "C" WORD WINAPI RTW_GetRenderCode(WCHAR ch) {
    try {
        if (!ovkey::font::g_tried) ovkey::font::LoadTables();
        return ovkey::font::g_tables.Lookup(char16_t(ch));
    } catch (...) {
        return WORD(ch);
    }
}

// The right-to-left library's start and its exports over the platform-neutral core.
#include "scripts/rtl/ovr2l.h"

#include "base/core/FileIO.h"
#include "scripts/rtl/core/LigatureTable.h"

#include <optional>

namespace {

// The only state of the library: the mark table read at load, read-only afterwards.
std::optional<ovr2l::LigatureTable> g_table;

constexpr size_t kLargestTableFile = 4 + 2 * 0xFFFF;

bool ReadTableFile(const char* name) {
    base::Bytes bytes;
    ovr2l::LigatureTable table;
    if (!base::ReadFileBytes(name, kLargestTableFile, &bytes) || !ovr2l::ReadLigatureTable(bytes, &table, nullptr))
        return false;
    g_table = std::move(table);
    return true;
}

// ovr2l.ovf of the current folder, compiled from ovr2l.inf there when it is missing. Whatever fails, the
// library loads without a table.
void LoadTable() {
    if (GetFileAttributesA("ovr2l.ovf") != INVALID_FILE_ATTRIBUTES) {
        ReadTableFile("ovr2l.ovf");
        return;
    }
    base::Bytes source;
    if (!base::ReadFileBytes("ovr2l.inf", 1 << 20, &source)) return;
    std::vector<uint16_t> values;
    const std::string_view text(reinterpret_cast<const char*>(source.data()), source.size());
    if (!ovr2l::CompileLigatureTable(text, &values, nullptr)) return;
    if (!base::WriteFileReplacing("ovr2l.ovf", ovr2l::LigatureFile(values))) return;
    ReadTableFile("ovr2l.ovf");
}

char16_t Unit(UINT ch) { return char16_t(ch & 0xFFFF); }

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        try {
            LoadTable();
        } catch (...) {
            g_table.reset();
        }
    }
    return TRUE;
}

extern "C" {

int WINAPI Mle_Level(UINT code, ovr2l::BidiLevelState* state) {
    return ovr2l::ApplyEmbeddingControl(Unit(code), state);
}
void WINAPI clear_stack(ovr2l::BidiLevelState* state) { ovr2l::ClearEmbeddings(state); }
int WINAPI Mle_IsCharR_L(UINT ch) { return ovr2l::IsRtlChar(Unit(ch)); }
int WINAPI Mle_RgtLnk(UINT ch) { return ovr2l::JoinsRightOnly(Unit(ch)); }
int WINAPI Mle_NoLnk(UINT ch) { return ovr2l::JoinsNeitherSide(Unit(ch)); }
int WINAPI Mle_IsZeroWidthChar(UINT ch) { return ovr2l::IsZeroWidthChar(Unit(ch)); }

int WINAPI ToArabic(const WCHAR* text, WORD count, WORD* out) {
    static_assert(sizeof(WCHAR) == sizeof(char16_t));
    return ovr2l::ToArabic(g_table ? &*g_table : nullptr, reinterpret_cast<const char16_t*>(text), count, out);
}

}  // extern "C"

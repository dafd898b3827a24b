// The dictionary library's selection from its Cantonese dictionary, for the language with ScriptID 99.
#include "DictSelection.h"
#include "OvresIds.h"
#include "ovdct.h"
#include "ovkey.h"

namespace {

constexpr UINT kLanguageXScript = 99;

const ovdct::SelectionLibrary kCantonese = {"ovcanton.dic", "ovcanton.idx", IDS_DCT_LIBRARY, IDS_DCT_NOT_FOUND,
                                            IDS_DCT_CANNOT_OPEN};

}  // namespace

extern "C" int WINAPI LanguageXSelect(HWND owner, const WCHAR* reading, DWORD flags, DictSelection* result) {
    return ovdct::RunDictSelection(kCantonese, owner, reading, flags, result);
}

extern "C" int WINAPI IsLangLanguageX(void) { return GetScriptID(LangCurrent, 0) == kLanguageXScript ? 1 : 0; }

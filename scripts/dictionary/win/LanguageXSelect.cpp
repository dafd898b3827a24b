// The dictionary library's selection from its Cantonese dictionary, for the language with ScriptID 99.
#include "scripts/dictionary/win/DictSelection.h"
#include "resources/ovres/OvresIds.h"
#include "scripts/dictionary/ovdct.h"
#include "langinfo/ovkey.h"

namespace {

// Ties one fixed dictionary and index pair, with its message strings, to the shared selection
// routine, and reports whether the current language is the one served here.
constexpr UINT kLanguageXScript = 99;

const ovdct::SelectionLibrary kCantonese = {"ovcanton.dic", "ovcanton.idx", IDS_DCT_LIBRARY, IDS_DCT_NOT_FOUND,
                                            IDS_DCT_CANNOT_OPEN};

}  // namespace

extern "C" int WINAPI LanguageXSelect(HWND owner, const WCHAR* reading, DWORD flags, DictSelection* result) {
    return ovdct::RunDictSelection(kCantonese, owner, reading, flags, result);
}

// The script is looked up on each call, so the answer follows a change of language.
extern "C" int WINAPI IsLangLanguageX(void) { return GetScriptID(LangCurrent, 0) == kLanguageXScript ? 1 : 0; }

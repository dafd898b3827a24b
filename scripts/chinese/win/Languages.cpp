// Whether a language is Chinese (ScriptID 41-50) or a Cangjie input language (61-70), by the language library.
#include "scripts/chinese/ovchn.h"
#include "langinfo/ovkey.h"

namespace {

bool ScriptOf(WORD languageId, UINT first, UINT last) {
    const UINT script = GetScriptID(LangByLanguageID, LONG_PTR(languageId));
    return script >= first && script <= last;
}

// The current language's LanguageID; false while no language is current.
bool CurrentLanguage(WORD* id) {
    if (GetCurrentLangOffset() == 0xFFFF) return false;
    *id = WORD(GetLangID(LangCurrent, 0));
    return true;
}

}  // namespace

extern "C" int WINAPI ChnIsLangIdChinese(WORD languageId) {
    try {
        return ScriptOf(languageId, 41, 50) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

extern "C" int WINAPI ChnIsLangIdCangjie(WORD languageId) {
    try {
        return ScriptOf(languageId, 61, 70) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

extern "C" int WINAPI IsLangChinese(void) {
    WORD id = 0;
    return CurrentLanguage(&id) ? ChnIsLangIdChinese(id) : 0;
}

extern "C" int WINAPI IsLangCangjie(void) {
    WORD id = 0;
    return CurrentLanguage(&id) ? ChnIsLangIdCangjie(id) : 0;
}

// The Korean library's hanja selection: the hanja of a Hangul reading from its dictionary.
#include "scripts/dictionary/win/DictSelection.h"
#include "resources/ovres/OvresIds.h"
#include "scripts/korean/ovkrn.h"

namespace {

const ovdct::SelectionLibrary kHanja = {"ovkrn.dic", "ovkrn.idx", IDS_KRN_LIBRARY, IDS_KRN_NOT_FOUND,
                                        IDS_KRN_CANNOT_OPEN};

}  // namespace

extern "C" int WINAPI KoreanSelect(HWND owner, const WCHAR* reading, DWORD flags, DictSelection* result) {
    return ovdct::RunDictSelection(kHanja, owner, reading, flags, result);
}

extern "C" INT_PTR CALLBACK DictSearchDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovdct::DictSelectionDlgProc(dialog, msg, wp, lp);
}

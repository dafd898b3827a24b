/*
 * Helpers with which dialogs read their controls, show boxes from their own resource module and
 * fill a combo box. Refuse builds on Tell, which finds its texts through ModuleOf; ResetChoice
 * hands out the combo box that AddChoice then fills.
 */
#include "editor/shell/win/DialogKit.h"

#include "base/core/AnsiText.h"
#include "compat/win/DialogFields.h"
#include "compat/win/ResourceText.h"
#include "compat/win/TextFit.h"
#include "langinfo/ovkey.h"
#include "resources/editorset/EditorSetIds.h"

namespace dialogkit {

std::wstring ControlText(HWND dialog, int control) {
    return ovw::FieldText(dialog, control, size_t(GetWindowTextLengthW(GetDlgItem(dialog, control))));
}

HINSTANCE ModuleOf(HWND dialog) { return reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE)); }

void Tell(HWND dialog, UINT stringId) {
    const HINSTANCE module = ModuleOf(dialog);
    // A dialog without a parent owns the box itself.
    HWND owner = GetParent(dialog) ? GetParent(dialog) : dialog;
    ovw::FittedMessageBox(owner, ovw::LoadResourceString(module, stringId).c_str(),
                          ovw::LoadResourceString(module, IDS_PROGRAM_NAME).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

void Refuse(HWND dialog, UINT stringId, int control) {
    Tell(dialog, stringId);
    SetFocus(GetDlgItem(dialog, control));
}

HWND ResetChoice(HWND dialog, int limit, int control) {
    HWND combo = GetDlgItem(dialog, control);
    SendMessageW(combo, CB_LIMITTEXT, WPARAM(limit), 0);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    return combo;
}

void AddChoice(HWND combo, std::wstring_view text) {
    // CB_ADDSTRING needs a terminated string, which a string_view does not promise; hence the
    // copy.
    const std::wstring item(text);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

void AddChoice(HWND combo, const std::string& text) { AddChoice(combo, base::WidenAnsi(text)); }

std::vector<std::string> InstalledLanguages(int first) {
    std::vector<std::string> names;
    for (int i = first; i < int(LanguageCount()); ++i) {
        char name[kLanguageNameChars] = {};
        // Languages without a readable name are left out, so a position in the result is not a
        // language index.
        if (GetLangName(name, LangByIndex, i) && name[0]) names.push_back(name);
    }
    return names;
}

}  // namespace dialogkit

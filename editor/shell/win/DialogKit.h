// What the shell's dialogs share inside the shell: control texts, boxes of the dialog's own resource module,
// the combo box of choices and the installed languages offered in it.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "suite/ovarc/OvarcIds.h"

namespace dialogkit {

constexpr int kLanguageNameChars = 75;  // with the terminator, as the language library hands names out

// The whole text of a control, however long (ovw::FieldText reads one up to a limit).
std::wstring ControlText(HWND dialog, int control);

// The resource module the dialog was made from.
HINSTANCE ModuleOf(HWND dialog);

// A box of the dialog's module over the dialog's owner, titled with the program's name.
void Tell(HWND dialog, UINT stringId);
// An answer refused: the box, and the focus back on the combo box for a correction.
void Refuse(HWND dialog, UINT stringId, int control = IDC_SHELL_CHOICE);

// An emptied combo box of the dialog that takes at most `limit` characters (0: as many as the system allows).
HWND ResetChoice(HWND dialog, int limit, int control = IDC_SHELL_CHOICE);
void AddChoice(HWND combo, std::wstring_view text);
void AddChoice(HWND combo, const std::string& text);

// The names of the installed languages from the `first`th on (0: the default one).
std::vector<std::string> InstalledLanguages(int first);

}  // namespace dialogkit

// The choice dialogs, a combo box of choices each: delete a language (dialog 21) and add one (22), and the font
// face of the current language (54). OK takes only a choice the list offers (else a box, and the focus back on
// the combo box); a dialog with nothing to offer ends at once after its box.
#pragma once

#include <windows.h>

#include <string>

extern "C" INT_PTR CALLBACK OALangDelDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
extern "C" INT_PTR CALLBACK OALangAddDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
extern "C" INT_PTR CALLBACK OAFaceNameDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

// The same dialogs with their answers as text: the installed language chosen for deletion, the INI file of the
// language chosen to be added, the font chosen; empty when nothing was chosen. The language dialogs and the font
// dialog give the focus back to `pane` (when given) after a box that says there is nothing to choose.
std::string ChooseLanguageToDelete(HINSTANCE module, HWND parent, HWND pane = nullptr);
std::string ChooseLanguageToAdd(HINSTANCE module, HWND parent, HWND pane = nullptr);
std::string ChooseFontFace(HINSTANCE module, HWND parent, HWND pane = nullptr);

// The answer of dialog `id` as text, kept until the dialog runs again: the language or font face chosen in
// dialogs 21 and 54, the language file chosen in 22; null for every other dialog.
const char* ChoiceDialogAnswer(int id);

// The shell's thin wrappers over its resource module (dialogs, message boxes, strings in controls) and the help
// file, which its dialogs and the programs' share. The three-button warning is the editor set's
// (conv::ShowTriWarn). Every function takes the resource module that holds the dialogs and strings.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>
#include <string_view>

// `format` with its value directives (%s, %d, %u, %ld, %lu, %i) replaced by the values in order, each given as
// text, and "%%" by "%". A translated string is never handed to a formatting function, so a stray directive
// cannot read past the values; the text is as long as it needs to be.
std::wstring FillValues(std::wstring_view format, std::initializer_list<std::wstring_view> values);

// The dialog `id` of the module as a modal dialog over `parent`. A dialog that cannot be made (-1) is reported in
// a box and answers 0, as if nothing had been chosen; so does a dialog ended with 0. Otherwise dialogs 21, 22 and 54
// answer their text (ChoiceDialogAnswer, as const char*), every other dialog its own result.
INT_PTR RunModalDialog(HINSTANCE module, HWND parent, int id, DLGPROC procedure, LPARAM parameter);
// The modeless dialog `id` over `parent`; null when it cannot be made.
HWND RunModelessDialog(HINSTANCE module, HWND parent, int id, DLGPROC procedure, LPARAM parameter);
// Enables or disables one control when the dialog has it.
void EnableDlgItem(HWND dialog, int control, BOOL enable);

// String `stringId` with the values filled in (FillValues), in a task-modal box without owner titled with the
// program's name (string 1), in `style`; the box's answer.
int MessageBoxFromString(HINSTANCE module, UINT stringId, UINT style, std::initializer_list<std::wstring_view> values = {});
// String `stringId` with two values, in a box over `frame` titled "Keyboard" with the exclamation icon; 0.
int KeyboardMessageBox(HINSTANCE module, HWND frame, UINT stringId, std::wstring_view value1, std::wstring_view value2);

// The program's help file, in the program's folder ("zelauth.hlp" unless set).
void SetHelpFileName(const char* name);
// Opens the help file with a help command and its data over `frame`; 1.
int ShowHelpTopic(HWND frame, UINT command, ULONG_PTR data);
// The help viewer ShowHelpTopic calls: the system's, unless another one with its arguments is set (null: the
// system's again).
using HelpViewer = BOOL(WINAPI*)(HWND, LPCSTR, UINT, ULONG_PTR);
void SetHelpViewer(HelpViewer viewer);
HelpViewer CurrentHelpViewer();
// The help file ShowHelpTopic opens: the set name in the program's folder.
std::string HelpFilePath();

// The shell's thin wrappers over its resource module (dialogs, message boxes, strings in controls), the help
// file, and its small dialogs: About, the one-button message, delete and add a language, the font face of the
// current language, the colour of script commands, and the dictionary look-up. The three-button warning is the
// editor set's (conv::ShowTriWarn). Every function takes the resource module that holds the dialogs and strings.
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
// a box and answers 0, as if nothing had been chosen; so does a dialog ended with 0. Otherwise dialogs 21 and 54
// answer the shared result text and dialog 22 the chosen language file (both as const char*), every other
// dialog its own result.
INT_PTR RunModalDialog(HINSTANCE module, HWND parent, int id, DLGPROC procedure, LPARAM parameter);
// The modeless dialog `id` over `parent`; null when it cannot be made.
HWND RunModelessDialog(HINSTANCE module, HWND parent, int id, DLGPROC procedure, LPARAM parameter);
// Enables or disables one control when the dialog has it.
void EnableDlgItem(HWND dialog, int control, BOOL enable);
// The control's text becomes string `stringId` of the module.
void SetDlgItemFromString(HINSTANCE module, HWND dialog, int control, UINT stringId);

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

// Owner-drawn colour lists (each item's data a COLORREF): the measure request gives 16 pixels for the selection
// field and 20 for the items; an item is drawn as a swatch with its selection and focus frames. TRUE when `msg`
// is WM_MEASUREITEM or WM_DRAWITEM.
void DrawColorSwatch(const DRAWITEMSTRUCT& item, int inflation);
void DrawSwatchSelection(const DRAWITEMSTRUCT& item, int inflation);
void DrawSwatchFocus(const DRAWITEMSTRUCT& item, int inflation);
BOOL AnswerColourListItem(UINT msg, LPARAM lp);

// Dialog procedures: About (dialog 20), the one-button message (parameter: the text, a const wchar_t*), delete
// and add a language (21, 22), the font face (54).
extern "C" INT_PTR CALLBACK OAAboutDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
extern "C" INT_PTR CALLBACK MLMessageDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
extern "C" INT_PTR CALLBACK OALangDelDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
extern "C" INT_PTR CALLBACK OALangAddDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
extern "C" INT_PTR CALLBACK OAFaceNameDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// The choice of printing (dialog 14): TrueType ends it with 1, Graphics with 2, closing it with 0; Help shows
// the help topic of printing.
extern "C" INT_PTR CALLBACK SelPrinterDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

// The same dialogs with their answers as text: the installed language chosen for deletion, the INI file of the
// language chosen to be added, the font chosen; empty when nothing was chosen. The language dialogs and the font
// dialog give the focus back to `pane` (when given) after a box that says there is nothing to choose.
std::string ChooseLanguageToDelete(HINSTANCE module, HWND parent, HWND pane = nullptr);
std::string ChooseLanguageToAdd(HINSTANCE module, HWND parent, HWND pane = nullptr);
std::string ChooseFontFace(HINSTANCE module, HWND parent, HWND pane = nullptr);

// The colour of script commands: an index into the shell's command colours (23: no colour, the text colour) and
// the colour itself (0 with index 23).
struct CommandColorSetting {
    int index = 5;
    COLORREF color = 0;
};
// The Highlight Commands dialog (75) over `parent`: on OK the setting takes the choice, is applied to `pane`
// (when given) and, when asked (or with no colour), written as CommandColor of section Initial of `iniPath`.
// 1 on OK, 0 otherwise.
int ShowHighlightCommands(HINSTANCE module, HWND parent, CommandColorSetting* setting, const char* iniPath,
                          HWND pane = nullptr);

// The dictionary look-up of `text` from `window`: the dictionary and index of the current language in the
// folder that the settings file names (section WinOrvan, key Dictionaries), handed to the dictionary library's
// on-line selection with its options and, when they ask for it, the clipboard's text. The chosen entry goes to
// `result` (when given). The library's answer: 1 when an entry was chosen.
int LookUpInDictionary(HWND window, const wchar_t* text, const char* iniPath, std::wstring* result = nullptr);

// Generate Index: dialog 12 offers the dictionary (*.dic) and index (*.idx) files of the dictionaries' folder
// (section WinOrvan, key Dictionaries of `iniPath`; the data folder when it names none) and the installed
// languages. On OK the dictionary is indexed, its progress shown on `statusBar` (when given), a failure told in
// a box; when a language was chosen, the dictionary's and index's names go into section Dictionary (DictFile,
// IndexFile) of that language's settings file. 1 when the index was built.
extern "C" INT_PTR CALLBACK GenIdxDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
int GenerateDictionaryIndex(HINSTANCE module, HWND window, const char* iniPath, HWND statusBar);

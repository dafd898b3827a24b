// The editor set's dialogs of the text documents: the three-button warning and the choice of a conversion, both
// from the resources of an editor module.
#pragma once
#include <windows.h>

namespace conv {

// Answers of the three-button warning.
inline constexpr int kTriWarnFirst = 1000, kTriWarnSecond = 1002, kTriWarnCancel = IDCANCEL;

// The warning of `messageId` (its text; the strings messageId + 1 and + 2 on the two buttons) over `owner`;
// 1000 for the first button, 1002 for the second, 2 for Cancel (also when the dialog cannot be shown).
int ShowTriWarn(HINSTANCE module, HWND owner, int messageId);
extern "C" INT_PTR CALLBACK TriWarnDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

// The choice of a conversion (captioned "Convert from" when loading, "Convert to" otherwise): the index 0..100
// chosen, or -1 when cancelled. `current` (0..100), when given, stands selected as the dialog opens.
int ChooseConversion(HINSTANCE module, HWND owner, bool loading, int current = -1);
// Initial parameter: the module in the high bits, bit 0 set when loading.
extern "C" INT_PTR CALLBACK OAConversionsDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

}  // namespace conv

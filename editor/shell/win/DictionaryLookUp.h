// The dictionary look-up of a text through the dictionary library's on-line selection.
#pragma once

#include <windows.h>

#include <string>

// The look-up of `text` from `window`: the dictionary and index of the current language in the folder that the
// settings file names (section WinOrvan, key Dictionaries), handed to the dictionary library's on-line selection
// with its options and, when they ask for it, the clipboard's text. The chosen entry goes to `result` (when
// given). The library's answer: 1 when an entry was chosen.
int LookUpInDictionary(HWND window, const wchar_t* text, const char* iniPath, std::wstring* result = nullptr);

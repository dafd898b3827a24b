// The Japanese dictionary dialogs of the editors and the authoring program: searching the Japanese input
// library's dictionary by kana or by kanji, and adding a word to the user's dictionary.
#pragma once

#include <windows.h>

#include "suite/ovjpn/core/JpnRecords.h"

// A dictionary entry as the library hands hits back and takes a new word.
using JpnDictEntry = ovjpn::JpnDictEntry;

// The Edit Japanese Dictionary dialog over `owner`, with a fresh work buffer.
void J_EditDictionary(HWND owner);
INT_PTR CALLBACK JpnDictDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK JpnAddWordDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

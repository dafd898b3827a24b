// The Japanese dictionary dialogs of the editors and the authoring program: searching the Japanese input
// library's dictionary by kana or by kanji, and adding a word to the user's dictionary.
#pragma once

#include <windows.h>

#include <cstdint>

// A dictionary entry as the library hands hits back and takes a new word.
struct JpnDictEntry {
    uint16_t reading[20];
    uint16_t written[20];
    uint8_t partOfSpeech;
    uint8_t unused[3];
};
static_assert(sizeof(JpnDictEntry) == 84, "the library reads and writes entries by this layout");

// The Edit Japanese Dictionary dialog over `owner`, with a fresh work buffer.
void J_EditDictionary(HWND owner);
INT_PTR CALLBACK JpnDictDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK JpnAddWordDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

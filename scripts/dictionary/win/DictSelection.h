// The indexed-dictionary selection that the Korean and the dictionary library both offer: a reading looked up in
// the library's dictionary, its entries shown in dialog 601, the chosen field handed back.
#pragma once

#include <windows.h>

#include <string>

// The caller's result record: the number of characters and the chosen text, at most ten, zero-terminated.
struct DictSelection {
    WORD count;
    WCHAR text[15];
};
static_assert(sizeof(DictSelection) == 32, "record layout shared with the suite's programs");

namespace ovdct {

// What tells one library's selection from the other's. The files are looked for in the folder of the library
// this code is linked into, then in the data folder.
struct SelectionLibrary {
    const char* dictionary;   // file names
    const char* index;
    UINT captionId;           // string ids of the resource module
    UINT notFoundId;
    UINT cannotOpenId;
};

// Zeroes the result, checks once per process that both files open (a box names the one that does not, and the
// check is made again at the next call), runs dialog 601 and answers 1 when an entry was chosen with OK. A null
// reading or result is refused (0).
int RunDictSelection(const SelectionLibrary& library, HWND owner, const WCHAR* reading, DWORD flags,
                     DictSelection* result);

// Helpers both dictionary dialogs use: a string of the resource module; whether a file opens for reading; a
// digit typed into a list selects the item that many below the top one, when there is such an item (-2, the
// key is handled), other characters are left to the list (-1).
std::wstring OvresString(UINT id);
bool FileOpens(const char* path);
INT_PTR DigitToItem(HWND list, WCHAR c);

// The procedure of dialog 601; its creation parameter is the selection's own block.
INT_PTR CALLBACK DictSelectionDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

}  // namespace ovdct

// The indexed-dictionary selection that the Korean and the dictionary library both offer: a reading looked up in
// the library's dictionary, its entries shown in dialog 601, the chosen field handed back.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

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
// The file of that name in the folder of the library this code is linked into, else in the data folder (else
// the name beside the library).
std::string LibraryFile(const char* name);
bool FileOpens(const char* path);
INT_PTR DigitToItem(HWND list, WCHAR c);
// What both dialogs answer alike: digits typed into the list, and Close, which ends the dialog with 0; FALSE for
// any other message.
INT_PTR ListDialogMessage(HWND dialog, HWND list, UINT msg, WPARAM wp);
// A list dialog's answer to WM_MEASUREITEM, which it gets before its object exists: every item `width` by
// `height`, the dialog's result TRUE; FALSE for any other message.
INT_PTR MeasureListItems(HWND dialog, UINT msg, LPARAM lp, UINT width, UINT height);
// Whether every file opens for reading; a box owned by `owner` names the first that does not.
bool FilesOpen(HWND owner, std::initializer_list<std::string> paths, UINT captionId, UINT cannotOpenId);
// Fills a list with the items of `lines` (their start offsets), not redrawn meanwhile, and selects the first.
void FillList(HWND list, const std::vector<uint32_t>& lines);
// Draws a list item through a bitmap of its size: `paint(dc, width)` draws on the window colour with transparent
// text; the bitmap reaches the item with `rop`, and the item is framed when its state has a bit of `frameWhen`.
void DrawListItem(const DRAWITEMSTRUCT& item, DWORD rop, UINT frameWhen, const std::function<void(HDC, int)>& paint);
// Hands a chosen text to a caller's result record (a count and the zero-terminated text).
template <class Result>
void SetResultText(Result* r, const std::u16string& text) {
    r->count = WORD(text.size());
    for (size_t i = 0; i < text.size(); ++i) r->text[i] = WCHAR(text[i]);
    r->text[text.size()] = 0;
}

// The procedure of dialog 601; its creation parameter is the selection's own block.
INT_PTR CALLBACK DictSelectionDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

}  // namespace ovdct

// Dialog 601: the entries of a reading in an owner-drawn list of columns, chosen by click, double click or digit.
#include "scripts/dictionary/win/DictSelection.h"

#include "scripts/dictionary/core/DictionarySearch.h"
#include "base/core/FileIO.h"
#include "compat/win/CaretPlacement.h"
#include "compat/win/Guards.h"
#include "resources/ovres/OvresIds.h"
#include "base/core/PathNames.h"
#include "resources/common/win/ResourceModules.h"
#include "compat/win/ResourceText.h"
#include "compat/win/WindowProc.h"
#include "base/core/AnsiText.h"
#include "langinfo/ovkey.h"

#include <string>

namespace ovdct {
namespace {

// Looks a reading up in a dictionary and lets the user pick one of its entries from an owner-drawn
// list. RunDictSelection checks the files, puts the request into a block on its stack and runs the
// modal dialog, whose object reads both files, fills the list and writes the chosen field into the
// caller's record. The list holds no strings: an item's data is the byte offset of its line in the
// loaded text, and drawing and choosing read the line again from there. The flags are also kept in
// a global, which must be set before the dialog is created because items are measured before the
// object exists. The remaining functions are helpers for list dialogs and their files.
constexpr int kListId = IDC_DSEL_LIST;
constexpr int kHelpId = IDC_DSEL_HELP;
constexpr int kHelpTopicType = 1;
constexpr int kCell = 26;  // pixels of a character cell

DWORD g_lastFlags = 0;  // the flags of the latest selection, for measuring its items

// Passed to the dialog by address, so it must live until the dialog ends; it borrows the library
// and result pointers but holds its own copy of the reading.
struct SelectionBlock {
    const SelectionLibrary* library;
    HWND owner;
    std::u16string reading;
    DWORD flags;
    DictSelection* result;
    ovw::CaretSpot caret;  // where the reading was typed: the list opens beside it
};


class SelectionDialog {
public:
    SelectionDialog(HWND dialog, LPARAM lp) : dialog_(dialog), block_(*reinterpret_cast<SelectionBlock*>(lp)) {}

    // The list's items are measured as the dialog manager makes it, before this object exists, and again
    // as items are added.
    static INT_PTR Early(HWND dialog, UINT msg, WPARAM, LPARAM lp) {
        // Whole entries take two rows, 52 pixels, because OnDrawItem puts the part after the
        // second slash on a row of its own.
        return MeasureListItems(dialog, msg, lp, kCell, (g_lastFlags & kSelectWholeEntries) ? 2 * kCell : kCell);
    }

    INT_PTR Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
        switch (msg) {
        case WM_MEASUREITEM: return Early(dialog_, msg, wp, lp);
        case WM_INITDIALOG: return OnInitDialog();
        case WM_DRAWITEM: return OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
        case WM_COMMAND: return OnCommand(LOWORD(wp), HIWORD(wp));
        default: return ListDialogMessage(dialog_, List(), msg, wp);
        }
    }

private:
    HWND List() const { return GetDlgItem(dialog_, kListId); }

    // Loads the files, looks the reading up and fills the list. The column width must follow the
    // lookup, since it comes from the widest text found.
    BOOL OnInitDialog() {
        ovw::MoveNearCaret(dialog_, block_.caret);
        KeyIsHelpTopicOK(dialog_, kHelpTopicType, kHelpId);
        const SelectionLibrary& lib = *block_.library;
        // The read results are not tested here: an index left empty gives no entries and ends in
        // the not-found box below.
        base::ReadFileBytes(base::PathFromAnsi(LibraryFile(lib.dictionary)), SIZE_MAX, &text_);
        base::ReadFileBytes(base::PathFromAnsi(LibraryFile(lib.index)), SIZE_MAX, &index_);
        const SearchResult found = SelectionLookup({text_, index_}, block_.reading, block_.flags);

        // The width is counted in UTF-16 units, one cell each plus 4 pixels: a widest text of 10
        // units gives 26 * 10 + 4 = 264. Starting at 1 keeps a usable width when nothing was
        // found.
        size_t width = 1;
        for (uint32_t start : found.lines) width = std::max(width, Shown(start).size());
        SendMessageW(List(), LB_SETCOLUMNWIDTH, WPARAM(kCell * width + 4), 0);
        FillList(List(), found.lines);

        // A single hit is accepted without asking. The command is posted, not sent, so that it
        // runs after initialisation is over; it then takes item 0, which FillList has selected.
        if (found.count == 1 && (block_.flags & kSelectSingle)) {
            PostMessageW(dialog_, WM_COMMAND, IDOK, 0);
        } else if (found.count == 0) {
            const std::wstring text = OvresString(lib.notFoundId), caption = OvresString(lib.captionId);
            MessageBoxW(dialog_, text.c_str(), caption.c_str(), MB_OK);
            PostMessageW(dialog_, WM_COMMAND, IDCANCEL, 0);
        }
        return TRUE;
    }

    std::u16string LineOf(LPARAM item) const { return ReadLine(text_, uint32_t(item)); }

    // What an item shows: the returned field, or the whole line with whole entries.
    std::u16string Shown(uint32_t start) const {
        const std::u16string line = ReadLine(text_, start);
        return (block_.flags & kSelectWholeEntries) ? line : SelectionText(line, block_.flags);
    }

    // Draws one item, turning the first two slashes of its text into brackets. A selected item is
    // the same picture copied with its colours inverted.
    BOOL OnDrawItem(const DRAWITEMSTRUCT& item) {
        // Windows passes -1 for an empty list, which has no item data to read.
        if (item.itemID == UINT(-1)) return TRUE;
        const bool focusOnly = item.itemAction == ODA_FOCUS;
        if (focusOnly && !(item.itemState & ODS_FOCUS)) return TRUE;
        const bool selected = item.itemState & ODS_SELECTED;
        DrawListItem(item, selected ? NOTSRCCOPY : SRCCOPY, ODS_FOCUS, [&](HDC dc, int) {
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            CharFontSpec spec = {};
            spec.sizeClass = CharSizeMedium;
            int x = 2, y = 4, separators = 0;
            for (char16_t c : Shown(uint32_t(item.itemData))) {
                WCHAR shown = WCHAR(c);
                // 家/가/집 가 is drawn as 家[가] at y = 4 and 집 가 at y = 30. A third slash stays a slash
                // and starts no new row, as the counter stops at 2.
                if (c == u'/' && separators < 2) shown = ++separators == 1 ? L'[' : L']';
                SIZE size = {};
                Fnt_DrawChar(dc, shown, &spec, x, y, &size);
                x += size.cx;
                if (c == u'/' && separators == 2 && shown == L']') {
                    x = 2;
                    y += kCell;
                }
            }
        });
        return TRUE;
    }

    BOOL OnCommand(int id, int code) {
        switch (id) {
        case IDOK: Choose(); return TRUE;
        case IDCANCEL: EndDialog(dialog_, 0); return TRUE;
        case kHelpId: KeyShowHelpTopic(dialog_, kHelpTopicType, kHelpId); return TRUE;
        case kListId:
            if (code == LBN_DBLCLK) Choose();
            return TRUE;
        default: return FALSE;
        }
    }

    // Ends the dialog with 1 even when nothing is selected or kSelectNoResult is set; the record
    // then stays zeroed, as RunDictSelection left it.
    void Choose() {
        const LRESULT selected = SendMessageW(List(), LB_GETCURSEL, 0, 0);
        if (selected >= 0 && !(block_.flags & kSelectNoResult)) {
            const LRESULT data = SendMessageW(List(), LB_GETITEMDATA, WPARAM(selected), 0);
            // The field is cut out of the line again here, so the record gets a field even when
            // the list shows whole entries. SetResultText does not check the length: it relies on
            // SelectionText giving at most ten units, which fit the record's 15 with the closing
            // zero.
            SetResultText(block_.result, SelectionText(LineOf(data), block_.flags));
        }
        EndDialog(dialog_, 1);
    }

    HWND dialog_;
    SelectionBlock& block_;
    // The items' offsets point into text_, so it must stay unchanged while the list is filled.
    base::Bytes text_, index_;
};

}  // namespace

// Tries the module's own folder, then FindDataFile. If both fail it still returns a name, so that
// the box in FilesOpen has something to show.
std::string LibraryFile(const char* name) {
    HMODULE self = nullptr;
    // Looking the module up by the address of a function in it finds the DLL this code is linked
    // into, not the program that loaded it. The reference count is left alone, so there is no
    // handle to free.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&DictSelectionDlgProc), &self);
    char path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameA(self, path, MAX_PATH);
    // A result of MAX_PATH means the path was cut off; it is treated like a failure, and the own
    // folder is skipped.
    const std::string_view folder = base::FolderOf(std::string_view(path, n < MAX_PATH ? n : 0));
    const std::string own = folder.empty() ? std::string() : base::JoinPath(folder, name);
    if (!own.empty() && GetFileAttributesA(own.c_str()) != INVALID_FILE_ATTRIBUTES) return own;
    char found[MAX_PATH] = {};
    if (FindDataFile(name, 1, found, MAX_PATH)) return found;
    return own.empty() ? std::string(name) : own;
}

std::wstring OvresString(UINT id) {
    char buffer[256] = {};
    OVRES_LoadString(id, buffer, int(sizeof buffer));
    return base::WidenAnsi(buffer);
}

bool FileOpens(const char* path) {
    // Sharing only for reading makes this fail while another handle has the file open for writing.
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

// With item 18 on top, 3 selects item 21 if the list is that long. 9 is not taken. A digit with no
// item behind it still gives -2, so the list does not act on it either.
INT_PTR DigitToItem(HWND list, WCHAR c) {
    if (c < L'0' || c > L'8') return -1;
    const LRESULT top = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
    const LRESULT wanted = top + (c - L'0');
    if (top >= 0 && wanted < SendMessageW(list, LB_GETCOUNT, 0, 0)) SendMessageW(list, LB_SETCURSEL, WPARAM(wanted), 0);
    return -2;
}

INT_PTR ListDialogMessage(HWND dialog, HWND list, UINT msg, WPARAM wp) {
    switch (msg) {
    // This only keeps the list from acting on the key itself; the selection moves when the
    // character arrives as WM_CHARTOITEM.
    case WM_VKEYTOITEM: return LOWORD(wp) >= '0' && LOWORD(wp) <= '8' ? -2 : -1;
    case WM_CHARTOITEM: return DigitToItem(list, LOWORD(wp));
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    default: return FALSE;
    }
}

INT_PTR MeasureListItems(HWND dialog, UINT msg, LPARAM lp, UINT width, UINT height) {
    if (msg != WM_MEASUREITEM) return FALSE;
    auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
    m->itemWidth = width;
    m->itemHeight = height;
    // A dialog procedure's own return value only says that the message was handled; the answer to
    // WM_MEASUREITEM itself goes through DWLP_MSGRESULT.
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
    return TRUE;
}

bool FilesOpen(HWND owner, std::initializer_list<std::string> paths, UINT captionId, UINT cannotOpenId) {
    for (const std::string& path : paths) {
        if (FileOpens(path.c_str())) continue;
        const std::wstring text = ovw::FillIn(OvresString(cannotOpenId), {base::WidenAnsi(path)});
        const std::wstring caption = OvresString(captionId);
        MessageBoxW(owner, text.c_str(), caption.c_str(), MB_OK);
        return false;
    }
    return true;
}

void FillList(HWND list, const std::vector<uint32_t>& lines) {
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    // The offset is passed where a string pointer would go. This works only for an owner-drawn
    // list without LBS_HASSTRINGS, which stores the value as the item's data.
    for (uint32_t start : lines) SendMessageW(list, LB_ADDSTRING, 0, LPARAM(start));
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    // Turning redrawing back on does not repaint the list, so it is invalidated by hand.
    InvalidateRect(list, nullptr, TRUE);
    // On an empty list this selects nothing, and Choose then gets a negative index.
    SendMessageW(list, LB_SETCURSEL, 0, 0);
}

void DrawListItem(const DRAWITEMSTRUCT& item, DWORD rop, UINT frameWhen, const std::function<void(HDC, int)>& paint) {
    const int w = item.rcItem.right - item.rcItem.left, h = item.rcItem.bottom - item.rcItem.top;
    ovw::MemoryDC memory(item.hDC);
    // Made from the item's DC, because a new memory DC holds a monochrome bitmap and would give
    // one without colours.
    ovw::Bitmap bitmap(CreateCompatibleBitmap(item.hDC, w, h));
    if (!memory || !bitmap.Get()) return;
    {
        // The inner block ends the guard before the bitmap is destroyed: GDI does not delete a
        // bitmap that is still selected into a DC.
        ovw::SelectGuard keep(memory, bitmap.Get());
        RECT all = {0, 0, w, h};
        FillRect(memory, &all, GetSysColorBrush(COLOR_WINDOW));
        SetBkMode(memory, TRANSPARENT);
        paint(memory, w);
        BitBlt(item.hDC, item.rcItem.left, item.rcItem.top, w, h, memory, 0, 0, rop);
    }
    // Drawn straight on the item after the copy, so an inverting `rop` does not change the frame's
    // colour.
    if (item.itemState & frameWhen) {
        ovw::Brush frame(CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT)));
        FrameRect(item.hDC, &item.rcItem, frame.Get());
    }
}

// LibraryFile also uses this function's address to find the module.
INT_PTR CALLBACK DictSelectionDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<SelectionDialog>(dialog, msg, wp, lp);
}

int RunDictSelection(const SelectionLibrary& library, HWND owner, const WCHAR* reading, DWORD flags,
                     DictSelection* result) {
    static bool checked = false;
    try {
        if (!result) return 0;
        // Cleared before the reading is tested, so a call refused for a null reading also leaves
        // an empty record.
        ZeroMemory(result, sizeof *result);
        if (!reading) return 0;
        if (!checked) {
            if (!FilesOpen(nullptr, {LibraryFile(library.dictionary), LibraryFile(library.index)}, library.captionId,
                           library.cannotOpenId))
                return 0;
            checked = true;
        }
        // The caret is noted before the dialog opens, since the dialog takes the focus away from
        // the window being typed in.
        SelectionBlock block{&library, owner, std::u16string(reinterpret_cast<const char16_t*>(reading)), flags,
                             result, ovw::ThreadCaret()};
        g_lastFlags = flags;
        const INT_PTR ended = OVRES_DialogBoxParam(MAKEINTRESOURCEA(IDD_DICT_SELECTION), owner, DictSelectionDlgProc,
                                                   LPARAM(&block));
        // DialogBoxParam gives -1 when the dialog cannot be made; that counts as no choice, like
        // Cancel.
        return ended == 1 ? 1 : 0;
    } catch (...) {
        // Exceptions stop here and become 0, so none reaches the calling program.
        return 0;
    }
}

}  // namespace ovdct

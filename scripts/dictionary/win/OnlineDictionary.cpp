// Dialog 201, the on-line dictionary: every entry of a dictionary that holds the highlighted or the clipboard
// text under the chosen match rule, drawn as headword, bracketed reading and definition lines with the matches
// highlighted.
#include "scripts/dictionary/win/DictSelection.h"
#include "scripts/dictionary/core/DictionarySearch.h"
#include "scripts/dictionary/core/OnlineDialogModes.h"
#include "scripts/dictionary/core/OnlineOptions.h"

#include "base/core/AnsiText.h"
#include "base/core/FileIO.h"
#include "compat/win/Guards.h"
#include "resources/ovres/OvresIds.h"
#include "resources/common/win/ResourceModules.h"
#include "compat/win/ResourceText.h"
#include "compat/win/WindowProc.h"
#include "scripts/dictionary/ovdct.h"
#include "langinfo/ovkey.h"
#include "scripts/dictionary/win/Internal.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace ovdct;

// Runs a modal search over a dictionary held in memory. OnlineSelect clears the result, checks the
// files, stores both source texts and hands the dialog a block on its own stack. Each search
// reloads the files and refills the list, whose item data are offsets of lines in the loaded text,
// so list and text must change together. Layout turns such an offset into lines, for measuring and
// drawing alike. Closing sends the selected line's field back through the block.
constexpr int kLineHeight = 24;
constexpr COLORREF kHeadwordColour = RGB(0, 127, 0);

// OnlineSelect replaces both on each call that passes its checks. The dialog copies from them into
// block_.text and leaves them unchanged.
std::u16string g_highlighted, g_clipboard;  // the texts the Source radios choose between

// Lives on the stack of OnlineSelect while the dialog refers to it, so nothing may keep it after
// that call. The dialog overwrites text when the source changes.
struct OnlineBlock {
    HWND owner;
    std::u16string text;
    uint32_t mode;
    OnlineResult* result;
    std::string dictionary, index;
};

class OnlineDialog {
public:
    OnlineDialog(HWND dialog, LPARAM lp) : dialog_(dialog), block_(*reinterpret_cast<OnlineBlock*>(lp)) {}

    INT_PTR Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
        switch (msg) {
        case WM_INITDIALOG: return OnInitDialog();
        case WM_MEASUREITEM: return OnMeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lp));
        case WM_DRAWITEM: return OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
        case WM_COMMAND: return OnCommand(LOWORD(wp), HIWORD(wp));
        default: return ListDialogMessage(dialog_, List(), msg, wp);
        }
    }

private:
    HWND List() const { return GetDlgItem(dialog_, IDC_OD_LIST); }
    bool Checked(int id) const { return IsDlgButtonChecked(dialog_, id) == BST_CHECKED; }
    // None is a real state: OnInitDialog checks neither button when the opening names no search
    // range.
    SearchIn CheckedSearchIn() const {
        return Checked(IDC_OD_MAIN_ENTRIES) ? SearchIn::MainEntries
               : Checked(IDC_OD_EVERYWHERE) ? SearchIn::Everywhere : SearchIn::None;
    }
    // CB_GETCURSEL gives CB_ERR (-1) when no item is selected, and that value is passed on as it
    // is.
    int ComboItem() const { return int(SendDlgItemMessageW(dialog_, IDC_OD_MATCH, CB_GETCURSEL, 0, 0)); }

    BOOL OnInitDialog() {
        const OnlineOpening opening = OpenOnlineDialog(GetOnlineSearchOptions(), block_.mode);
        mode_ = opening.mode;
        if (opening.searchIn != SearchIn::None)
            CheckRadioButton(dialog_, IDC_OD_MAIN_ENTRIES, IDC_OD_EVERYWHERE,
                             opening.searchIn == SearchIn::MainEntries ? IDC_OD_MAIN_ENTRIES : IDC_OD_EVERYWHERE);
        if (opening.source != Source::None) {
            CheckRadioButton(dialog_, IDC_OD_HIGHLIGHTED, IDC_OD_CLIPBOARD,
                             opening.source == Source::Clipboard ? IDC_OD_CLIPBOARD : IDC_OD_HIGHLIGHTED);
            // Only the clipboard needs copying, since OnlineSelect has already put the highlighted
            // text in the block.
            if (opening.source == Source::Clipboard) block_.text = g_clipboard;
        }
        // Matching always tells case apart.
        CheckDlgButton(dialog_, IDC_OD_MATCH_CASE, BST_CHECKED);
        EnableWindow(GetDlgItem(dialog_, IDC_OD_MATCH_CASE), FALSE);
        // The order of these strings matters: the mode functions receive the item's position, not
        // its text.
        for (UINT id : {IDS_DCT_MATCH_ANY, IDS_DCT_MATCH_START, IDS_DCT_MATCH_WORDS, IDS_DCT_MATCH_FIELDS})
            SendDlgItemMessageW(dialog_, IDC_OD_MATCH, CB_ADDSTRING, 0, LPARAM(OvresString(id).c_str()));
        SendDlgItemMessageW(dialog_, IDC_OD_MATCH, CB_SETCURSEL, WPARAM(opening.comboItem), 0);
        KeyIsHelpTopicOK(dialog_, 1, IDC_OD_HELP);
        wchar_t title[64] = {};
        GetWindowTextW(dialog_, title, 51);
        // The bare title is kept so that each search builds its caption afresh instead of adding
        // to the last one.
        title_ = title;

        const int count = Search();
        // Posted, so that the closing runs after WM_INITDIALOG has returned and takes the same
        // path as the OK button. A count of 0 closes too unless kOnlineStayWhenNone is set; an
        // empty search text also counts as 0.
        if ((count == 1 && (mode_ & kOnlineCloseOnOne)) ||
            (count == 0 && (mode_ & kOnlineCloseOnOne) && !(mode_ & kOnlineStayWhenNone)))
            PostMessageW(dialog_, WM_COMMAND, IDOK, 0);
        return TRUE;
    }

    int Search() {
        // Leaves before anything is touched, so the old list, its text and the caption still
        // belong together.
        if (OnlinePrefixLength(block_.text) == 0) return 0;
        HWND list = List();
        SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        // The list is emptied before text_ is, because its items are offsets into the old text.
        SendMessageW(list, LB_RESETCONTENT, 0, 0);
        text_.clear();
        index_.clear();
        base::ReadFileBytes(base::PathFromAnsi(block_.dictionary), SIZE_MAX, &text_);
        base::ReadFileBytes(base::PathFromAnsi(block_.index), SIZE_MAX, &index_);
        // Layout highlights with this same shortened key, so the marks agree with what was
        // searched for.
        key_ = block_.text.substr(0, std::min(block_.text.size(), kMaxKey));
        // Esc ends a long walk; other keys typed meanwhile are dropped.
        auto stop = [] {
            MSG msg;
            // Takes at most one key message per call, from whichever window of this thread it was
            // meant for.
            if (!PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) return false;
            if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
                // Esc is still delivered to its window, unlike the other keys.
                DispatchMessageW(&msg);
                return true;
            }
            return false;
        };
        const SearchResult found = OnlineSearch({text_, index_}, key_, mode_, stop);
        // Adding items can send WM_MEASUREITEM, which runs Layout, so text_, key_ and mode_ must
        // be set by now.
        FillList(list, found.lines);
        std::wstring title = title_;
        // Cuts a tail that starts with a space and a dash: "On-line Dictionary - 5" becomes
        // "On-line Dictionary". The dash inside "On-line" alone would not be cut, as no space
        // precedes it.
        const size_t dash = title.rfind(L'-');
        if (dash != std::wstring::npos && dash > 0 && title[dash - 1] == L' ') title.erase(dash - 1);
        std::wstring matches = OvresString(IDS_DCT_MATCHES);
        const size_t d = matches.find(L"%d");
        if (d != std::wstring::npos) matches.replace(d, 2, std::to_wstring(found.count));
        SetWindowTextW(dialog_, (title + matches).c_str());
        return found.count;
    }

    // Lays an item out, measuring with `dc`, and draws it there when `draw` is set. Returns the number of lines.
    int Layout(uint32_t start, HDC dc, int width, bool draw) const {
        const std::u16string line = ReadLine(text_, start);
        // Where matches start that the rules accept, and the extent of field 1.
        const size_t headEnd = std::min(line.find(u'/'), line.size());
        std::vector<bool> lit(line.size(), false);
        // Steps by one character, so overlapping matches are all tried: "aa" in "aaa" is tested at
        // 0 and at 1.
        for (size_t p = 0; !key_.empty() && p + key_.size() <= line.size(); ++p) {
            if (line.compare(p, key_.size(), key_) != 0) continue;
            // 0 stands for the missing neighbour at either end of the line.
            const char16_t before = p > 0 ? line[p - 1] : 0;
            const char16_t after = p + key_.size() < line.size() ? line[p + key_.size()] : 0;
            if (!OnlineMatchHolds(mode_, before, after)) continue;
            // Only the start of the match has to lie in the headword.
            if ((mode_ & kMainEntries) && p >= headEnd) continue;
            for (size_t k = 0; k < key_.size(); ++k) lit[p + k] = true;
        }
        const size_t second = line.find(u'/', headEnd + 1);
        // True for "word//def", where the slashes touch, and for "word/", where nothing follows.
        // False for "word/read/def" and for a line without a slash.
        const bool noReading = headEnd < line.size() && (second == headEnd + 1 || headEnd + 1 >= line.size());
        CharFontSpec spec = {};
        spec.sizeClass = CharSizeSmall;
        int x = 2, y = 4, lines = 1, separators = 0;
        auto put = [&](WCHAR c, bool highlighted, bool head) {
            SIZE size = {};
            Fnt_MeasureChar(dc, c, &spec, &size);
            // Wrapping begins with the second slash, so headword and reading stay on one line. The
            // test x > 2 keeps a character wider than the list from wrapping again at the start of
            // a line.
            if (separators >= 2 && x + size.cx > width - 2 && x > 2) {
                x = 2;
                y += kLineHeight;
                ++lines;
            }
            if (draw) {
                if (highlighted) {
                    RECT r = {x, y, x + size.cx, y + kLineHeight - 4};
                    ovw::Brush back(CreateSolidBrush(head ? kHeadwordColour : GetSysColor(COLOR_WINDOWTEXT)));
                    FillRect(dc, &r, back.Get());
                    SetTextColor(dc, head ? RGB(255, 255, 255) : GetSysColor(COLOR_WINDOW));
                } else {
                    SetTextColor(dc, head ? kHeadwordColour : GetSysColor(COLOR_WINDOWTEXT));
                }
                Fnt_DrawChar(dc, c, &spec, x, y, nullptr);
            }
            // Advances when only measuring too, so both passes break lines at the same places for
            // the same width.
            x += size.cx;
        };
        for (size_t i = 0; i < line.size(); ++i) {
            const char16_t c = line[i];
            if (c == u'/') {
                // "A/b/c" gives "A [b]" and then "c", two lines. "A//c" gives "A : c" on one line.
                // From the third slash on, each starts a new line, even at the end: "A/b/c/"
                // counts three.
                ++separators;
                if (separators == 1) {
                    x += 8;
                    put(noReading ? L':' : L'[', false, false);
                } else if (separators == 2) {
                    put(noReading ? L' ' : L']', false, false);
                    if (!noReading) {
                        x = 2;
                        y += kLineHeight;
                        ++lines;
                    }
                } else {
                    x = 2;
                    y += kLineHeight;
                    ++lines;
                }
                continue;
            }
            put(WCHAR(c), lit[i], i < headEnd);
        }
        return lines;
    }

    BOOL OnMeasureItem(MEASUREITEMSTRUCT& m) {
        RECT r = {};
        GetClientRect(List(), &r);
        ovw::WindowDC dc(List());
        m.itemHeight = UINT(kLineHeight * Layout(uint32_t(m.itemData), dc, r.right, false));
        // A list box item can be at most 255 pixels high. Ten lines take 240; eleven would take
        // 264 and are cut.
        if (m.itemHeight > 255) m.itemHeight = 255;
        SetWindowLongPtrW(dialog_, DWLP_MSGRESULT, TRUE);
        return TRUE;
    }

    BOOL OnDrawItem(const DRAWITEMSTRUCT& item) {
        // An empty list asks for its focus to be drawn with item -1, which has no data to lay out.
        if (item.itemID == UINT(-1)) return TRUE;
        DrawListItem(item, SRCCOPY, ODS_FOCUS | ODS_SELECTED,
                     [&](HDC dc, int width) { Layout(uint32_t(item.itemData), dc, width, true); });
        return TRUE;
    }

    BOOL OnCommand(int id, int code) {
        switch (id) {
        case IDOK: Close(); return TRUE;
        case IDCANCEL: EndDialog(dialog_, 0); return TRUE;
        case IDC_OD_LIST:
            if (code == LBN_DBLCLK) Close();
            return TRUE;
        case IDC_OD_HELP: KeyShowHelpTopic(dialog_, 1, IDC_OD_HELP); return TRUE;
        case IDC_OD_MAIN_ENTRIES:
        case IDC_OD_EVERYWHERE:
            CheckRadioButton(dialog_, IDC_OD_MAIN_ENTRIES, IDC_OD_EVERYWHERE, id);
            // Layout and Close use the new mode from here on, while the list keeps the entries of
            // the last search.
            mode_ = RadioMode(CheckedSearchIn(), ComboItem());
            return TRUE;
        case IDC_OD_HIGHLIGHTED:
        case IDC_OD_CLIPBOARD:
            CheckRadioButton(dialog_, IDC_OD_HIGHLIGHTED, IDC_OD_CLIPBOARD, id);
            // Changes the text for the next search only; key_ and the highlights stay as they are.
            block_.text = id == IDC_OD_CLIPBOARD ? g_clipboard : g_highlighted;
            return TRUE;
        case IDC_OD_MATCH:
            if (code == CBN_SELCHANGE) mode_ = RadioMode(CheckedSearchIn(), ComboItem());
            return TRUE;
        case IDC_OD_SAVE: {
            const Source source = Checked(IDC_OD_CLIPBOARD) ? Source::Clipboard : Source::Highlighted;
            // Sets the option word in memory, which the next dialog reads when it opens.
            SetOnlineSearchOptions(SavedOptions(source, CheckedSearchIn(), ComboItem()));
            return TRUE;
        }
        case IDC_OD_SEARCH_AGAIN: {
            const SearchIn searchIn = CheckedSearchIn();
            const bool sourceChecked = Checked(IDC_OD_HIGHLIGHTED) || Checked(IDC_OD_CLIPBOARD);
            // One checked button in either group is enough to search. With no source checked, the
            // highlighted text is used.
            if (searchIn == SearchIn::None && !sourceChecked) return TRUE;
            block_.text = Checked(IDC_OD_CLIPBOARD) ? g_clipboard : g_highlighted;
            mode_ = SearchAgainMode(searchIn, ComboItem());
            HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
            Search();
            SetCursor(old);
            return TRUE;
        }
        default: return FALSE;
        }
    }

    // Close: the chosen entry's field goes to the caller unless the dialog is a viewer. A viewer closed so ends
    // with 1, having nothing to hand back by its nature; any other dialog ends with 1 only when a text was
    // handed back.
    void Close() {
        if (mode_ & kViewer) {
            EndDialog(dialog_, 1);
            return;
        }
        const LRESULT selected = SendMessageW(List(), LB_GETCURSEL, 0, 0);
        std::u16string text;
        // LB_ERR is negative, so no selection leaves the text empty and ends with 0, as Cancel
        // does.
        if (selected >= 0)
            text = OnlineResultText(ReadLine(text_, uint32_t(SendMessageW(List(), LB_GETITEMDATA, WPARAM(selected), 0))),
                                    mode_);
        if (text.empty()) {
            EndDialog(dialog_, 0);
            return;
        }
        SetResultText(block_.result, text);
        EndDialog(dialog_, 1);
    }

    HWND dialog_;
    OnlineBlock& block_;
    uint32_t mode_ = 0;
    std::wstring title_;
    // The key of the last search, which may differ from block_.text until the next one.
    std::u16string key_;
    base::Bytes text_, index_;
};

}  // namespace

extern "C" INT_PTR CALLBACK OnlineSearchDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<OnlineDialog>(dialog, msg, wp, lp);
}

extern "C" int WINAPI OnlineSelect(HWND owner, const WCHAR* highlighted, DWORD mode, OnlineResult* result,
                                   const char* dictionary, const char* index, const WCHAR* clipboard) {
    // No exception may leave through the C interface; a failure becomes 0.
    try {
        if (!result) return 0;
        // Cleared before the other checks, so the caller finds an empty result whenever nothing is
        // handed back, including after a viewer that returned 1.
        ZeroMemory(result, sizeof *result);
        if (!highlighted || !dictionary || !index) return 0;
        if (!FilesOpen(owner, {dictionary, index}, IDS_DCT_LIBRARY, IDS_DCT_CANNOT_OPEN)) return 0;
        g_highlighted = reinterpret_cast<const char16_t*>(highlighted);
        g_clipboard = clipboard ? reinterpret_cast<const char16_t*>(clipboard) : u"";
        OnlineBlock block{owner, g_highlighted, mode, result, dictionary, index};
        const INT_PTR ended = OVRES_DialogBoxParam(MAKEINTRESOURCEA(IDD_ONLINE_DICTIONARY), owner, OnlineSearchDlgProc,
                                                   LPARAM(&block));
        return ended == 1 ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

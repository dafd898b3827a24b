// The candidate list: one row per candidate, drawn through the language library's font engine so that every
// script shows, the selected row inverted.
#include "suite/ovjpn/win/CandidateList.h"

#include "scripts/dictionary/win/DictSelection.h"
#include "suite/ovjpn/OvjpnIds.h"
#include "compat/win/CaretPlacement.h"
#include "compat/win/WindowProc.h"
#include "langinfo/ovkey.h"

namespace ovjpn {

namespace {

constexpr int kRow = 26;  // pixels of a row

// Travels by pointer through the dialog's creation parameter and is copied by CandidateList. The
// candidates themselves stay the caller's and must outlive the dialog.
struct ListBlock {
    const std::vector<std::u16string>* candidates;
    int selected;
    ovw::CaretSpot caret;  // where the clause stands: the list opens beside it
};

class CandidateList : public ovw::DialogObject<CandidateList> {
public:
    CandidateList(HWND dialog, LPARAM lp) : DialogObject(dialog), block_(*reinterpret_cast<ListBlock*>(lp)) {}

    // Rows are measured as the dialog manager makes the list, before this object exists.
    static INT_PTR Early(HWND dialog, UINT msg, WPARAM, LPARAM lp) {
        if (msg != WM_MEASUREITEM) return FALSE;
        reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = kRow;
        // A dialog procedure hands a message's result back through DWLP_MSGRESULT; the TRUE
        // returned below only says that the message was handled.
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
        return TRUE;
    }

    INT_PTR OnInitDialog() {
        ovw::MoveNearCaret(dialog_, block_.caret);
        const HWND list = List();
        // Each row is given its index instead of a string, and Draw gets it back as `itemData`.
        // This needs an owner-drawn list without LBS_HASSTRINGS, which would take the value for a
        // text pointer, and the vector must not change while the list is open.
        for (size_t i = 0; i < block_.candidates->size(); ++i) SendMessageW(list, LB_ADDSTRING, 0, LPARAM(i));
        SendMessageW(list, LB_SETCURSEL, WPARAM(block_.selected), 0);
        SetFocus(list);
        // FALSE keeps the focus just set; TRUE would let the dialog manager move it to its default
        // control.
        return FALSE;
    }

    INT_PTR OnCommand(int id, int code) {
        switch (id) {
        // With no row selected this is LB_ERR, which is -1, so OK then ends the dialog just as
        // Cancel does.
        case IDOK: return End(SendMessageW(List(), LB_GETCURSEL, 0, 0));
        case IDCANCEL: return End(-1);
        case IDC_JPN_CANDLIST:
            if (code == LBN_DBLCLK) return End(SendMessageW(List(), LB_GETCURSEL, 0, 0));
            return FALSE;
        default: return FALSE;
        }
    }

    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
        switch (msg) {
        case WM_MEASUREITEM: return Early(dialog_, msg, wp, lp);
        case WM_DRAWITEM: return Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
        case WM_CLOSE: return End(-1);
        default: return ovdct::ListDialogMessage(dialog_, List(), msg, wp);
        }
    }

private:
    HWND List() const { return GetDlgItem(dialog_, IDC_JPN_CANDLIST); }

    INT_PTR Draw(const DRAWITEMSTRUCT& item) {
        // An item ID of -1 comes from an empty list that only has the focus, so there is no
        // candidate to draw.
        if (item.itemID == UINT(-1) || item.itemData >= block_.candidates->size()) return TRUE;
        // When a row merely loses the focus there is nothing to paint.
        if (item.itemAction == ODA_FOCUS && !(item.itemState & ODS_FOCUS)) return TRUE;
        const std::u16string& text = (*block_.candidates)[item.itemData];
        // NOTSRCCOPY copies the drawn row with its colours inverted, so the text is drawn in the
        // same colour whether the row is selected or not.
        ovdct::DrawListItem(item, (item.itemState & ODS_SELECTED) ? NOTSRCCOPY : SRCCOPY, ODS_FOCUS,
                            [&](HDC dc, int) {
                                SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
                                CharFontSpec spec = {};
                                spec.sizeClass = CharSizeMedium;
                                int x = 4;
                                for (char16_t c : text) {
                                    SIZE size = {};
                                    Fnt_DrawChar(dc, WCHAR(c), &spec, x, 3, &size);
                                    // Each character starts where the width reported for the one
                                    // before ends, so rows need no fixed pitch.
                                    x += size.cx;
                                }
                            });
        return TRUE;
    }

    ListBlock block_;
};

}  // namespace

INT_PTR CALLBACK CandidateListDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<CandidateList>(dialog, msg, wp, lp);
}

int RunCandidateList(HWND owner, const std::vector<std::u16string>& candidates, int selected) {
    if (candidates.empty()) return -1;
    // A preselection out of range falls back to the first row: with 5 candidates, both -1 and 5
    // become 0. The block can live on the stack because the dialog is modal and ends before this
    // function returns.
    ListBlock block{&candidates, selected < 0 || size_t(selected) >= candidates.size() ? 0 : selected,
                    ovw::ThreadCaret()};
    const INT_PTR r = DialogBoxParamW(g_module, MAKEINTRESOURCEW(IDD_JPN_CANDIDATES), owner, CandidateListDlgProc,
                                      LPARAM(&block));
    // Cancel, no selection and a dialog that fails with -1 all come out as -1, so a result of 0 or
    // more can index `candidates` directly.
    return r >= 0 && size_t(r) < candidates.size() ? int(r) : -1;
}

}  // namespace ovjpn

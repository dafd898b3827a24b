/*
 * Shows two dialogs over the Japanese input library: one searches its dictionary and lists the
 * hits, the other adds a word. J_EditDictionary allocates a work buffer shared by the file, runs
 * the search dialog and frees the buffer afterwards. Search has the library fill that buffer and
 * sets g_hits, Fill then adds one list item per hit, and Draw reads the entry back through the
 * item's number. Because buffer and count are shared, only one search dialog may be open at a
 * time.
 */
#include "editor/shell/win/JpnDictionaryDialogs.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "resources/editorset/EditorSetIds.h"
#include "editor/mle/win/MleEditor.h"
#include "editor/shell/win/ShellState.h"
#include "compat/win/WindowProc.h"
#include "langinfo/ovkey.h"
#include "suite/ovjpn/JpnImports.h"

namespace {

// With entries of 84 bytes this gives 65, which must not fall below kMaxHits, since the library
// writes up to that many hits into the buffer.
constexpr int kWorkEntries = 5460 / sizeof(JpnDictEntry);  // the work buffer's room
constexpr int kMaxHits = 63;                                 // asked of a search
constexpr int kItemHeight = 27, kItemWidth = 50;

// The work buffer of the open dialog and its hits; freed when the dialog ends.
std::unique_ptr<JpnDictEntry[]> g_work;
// Counts the valid entries at the start of g_work; it must return to 0 whenever the buffer is
// replaced or freed.
int g_hits = 0;

// A dialog field's text, at most `limit` characters.
std::wstring FieldText(HWND dialog, int id, size_t limit) {
    CMleEditor* field = GetEditorObject(GetDlgItem(dialog, id));
    if (!field) return {};
    const std::vector<char16_t> text = mle::Mle_ToUnicode(field->Edit(), 0, 0, 0, 0, 2);
    std::wstring s(text.begin(), text.end());
    // Cuts at the first zero or at the limit, whichever comes first: 30 characters with a limit of
    // 20 leave 20, and a zero at position 3 leaves 3.
    s.resize(std::min(wcsnlen(s.c_str(), s.size()), limit));
    return s;
}

// Clears all 20 units first, so a short text is padded with zeros. A text of 20 characters fills
// the array and has no closing zero.
void Copy(uint16_t (&to)[20], const std::wstring& from) {
    std::fill(std::begin(to), std::end(to), uint16_t(0));
    for (size_t i = 0; i < from.size() && i < 20; ++i) to[i] = uint16_t(from[i]);
}

// The bound of 20 is needed because a full field has no zero to stop at.
size_t Length(const uint16_t (&units)[20]) {
    size_t n = 0;
    while (n < 20 && units[n]) ++n;
    return n;
}

class DictDialog : public ovw::DialogObject<DictDialog> {
public:
    using DialogObject::DialogObject;

    // The list's items are measured while the dialog manager makes it.
    static INT_PTR Early(HWND, UINT msg, WPARAM, LPARAM lp) {
        if (msg != WM_MEASUREITEM) return FALSE;
        Measure(reinterpret_cast<MEASUREITEMSTRUCT*>(lp));
        return TRUE;
    }

    INT_PTR OnInitDialog() {
        ShowScrollBar(GetDlgItem(dialog_, IDC_JPN_SEARCH_TEXT), SB_VERT, FALSE);
        Fill();
        return TRUE;
    }

    INT_PTR OnCommand(int id, int) {
        switch (id) {
        case IDC_JPN_FIND_KANJI:
        case IDC_JPN_FIND_KANA: Search(id == IDC_JPN_FIND_KANJI); return TRUE;
        case IDC_JPN_ADD: {
            const HINSTANCE module = HINSTANCE(GetWindowLongPtrW(dialog_, GWLP_HINSTANCE));
            if (DialogBoxParamW(module, MAKEINTRESOURCEW(IDD_JPN_ADD_WORD), dialog_, JpnAddWordDlgProc, 0) == -1)
                MessageBoxW(dialog_, L" Failed to Create Add to JPN Dictionary Dialog Box", L"Japanese ", MB_OK);
            return TRUE;
        }
        case IDCANCEL: return End(0);
        default: return FALSE;
        }
    }

    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
        switch (msg) {
        case WM_MEASUREITEM: Measure(reinterpret_cast<MEASUREITEMSTRUCT*>(lp)); return TRUE;
        case WM_DRAWITEM: Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp)); return TRUE;
        case WM_CHARTOITEM: {
            // A digit picks the item that many rows below the top row.
            const WCHAR ch = LOWORD(wp);
            // Returning -1 leaves the key to the list box's own handling, while -2 below says that
            // the selection was dealt with here. With item 5 at the top, the key 3 selects item 8;
            // a row past the end leaves the selection alone.
            if (ch < L'0' || ch > L'8') return -1;
            const HWND list = reinterpret_cast<HWND>(lp);
            const LRESULT at = SendMessageW(list, LB_GETTOPINDEX, 0, 0) + (ch - L'0');
            if (at < SendMessageW(list, LB_GETCOUNT, 0, 0)) SendMessageW(list, LB_SETCURSEL, WPARAM(at), 0);
            return -2;
        }
        case WM_CLOSE: return End(0);
        default: return FALSE;
        }
    }

private:
    static void Measure(MEASUREITEMSTRUCT* m) {
        m->itemHeight = kItemHeight;
        m->itemWidth = kItemWidth;
    }

    void Fill() {
        const HWND list = GetDlgItem(dialog_, IDC_JPN_HITS);
        // Painting is held back while the items are replaced, so the list must be invalidated once
        // it is turned on again.
        SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        SendMessageW(list, LB_RESETCONTENT, 0, 0);
        // The item's data is the hit's index in g_work, not a string; Draw depends on this.
        for (int i = 0; i < g_hits; ++i) SendMessageW(list, LB_ADDSTRING, 0, LPARAM(i));
        SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list, nullptr, TRUE);
    }

    void Search(bool byKanji) {
        const std::wstring text = FieldText(dialog_, IDC_JPN_SEARCH_TEXT, 255);
        // An empty field, or a buffer that could not be allocated, leaves the current list as it
        // is.
        if (text.empty() || !g_work) return;
        const ovjpn::Imports& jpn = ovjpn::LibraryImports();
        const auto search = byKanji ? jpn.SearchDictionary2 : jpn.SearchDictionary;
        // The clamp keeps g_hits between 0 and 63 whatever the library returns, so a negative
        // result lists nothing. A search function that is not available also counts as no hits.
        g_hits = search ? std::clamp(search(text.c_str(), g_work.get(), kMaxHits), 0, kMaxHits) : 0;
        Fill();
    }

    void Draw(const DRAWITEMSTRUCT& item) {
        // An item number of -1 comes with an empty list that has the focus, and there is no entry
        // to draw then.
        if (item.itemID == UINT(-1) || !g_work || int(item.itemData) >= g_hits) return;
        const JpnDictEntry& entry = g_work[item.itemData];
        HDC dc = item.hDC;
        FillRect(dc, &item.rcItem, GetSysColorBrush(COLOR_WINDOW));
        const int old = SetBkMode(dc, TRANSPARENT);
        const COLORREF color = SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        CharFontSpec spec = {};
        spec.sizeClass = CharSizeMedium;
        int x = item.rcItem.left + 2;
        const int y = item.rcItem.top + 2;
        // Draws one column and moves the shared x past it, character by character by the measured
        // width, then 12 pixels more as a gap. The calls below must therefore stay in column
        // order.
        auto draw = [&](const uint16_t* units, size_t n) {
            for (size_t i = 0; i < n; ++i) {
                SIZE size = {};
                Fnt_DrawChar(dc, WCHAR(units[i]), &spec, x, y, &size);
                x += size.cx;
            }
            x += 12;
        };
        // Only the first 9 characters of each field are shown, though an entry holds up to 20.
        draw(entry.reading, std::min<size_t>(Length(entry.reading), 9));
        draw(entry.written, std::min<size_t>(Length(entry.written), 9));
        const std::wstring number = std::to_wstring(unsigned(entry.partOfSpeech));
        draw(reinterpret_cast<const uint16_t*>(number.c_str()), number.size());
        SetTextColor(dc, color);
        SetBkMode(dc, old);
        // The inversion comes last so that it covers background and text together; the row was
        // filled afresh above, so repeated drawing does not undo it.
        if (item.itemState & ODS_SELECTED) InvertRect(dc, &item.rcItem);
    }
};

class AddWordDialog : public ovw::DialogObject<AddWordDialog> {
public:
    using DialogObject::DialogObject;

    INT_PTR OnCommand(int id, int) {
        switch (id) {
        case IDOK: {
            JpnDictEntry entry{};
            Copy(entry.reading, FieldText(dialog_, IDC_JPN_YOMI, 20));
            Copy(entry.written, FieldText(dialog_, IDC_JPN_KAKI, 20));
            // Only the low byte is kept: 300 becomes 44, and -1 becomes 255.
            entry.partOfSpeech = uint8_t(int(GetDlgItemInt(dialog_, IDC_JPN_HINSHI, nullptr, TRUE)) & 0xFF);
            if (const auto add = ovjpn::LibraryImports().AddToDictionary) add(&entry);
            return End(1);
        }
        case IDCANCEL: return End(0);
        default: return FALSE;
        }
    }
    INT_PTR OnMessage(UINT msg, WPARAM, LPARAM) { return msg == WM_CLOSE ? End(0) : FALSE; }
};

}  // namespace

INT_PTR CALLBACK JpnDictDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<DictDialog>(dialog, msg, wp, lp);
}

INT_PTR CALLBACK JpnAddWordDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<AddWordDialog>(dialog, msg, wp, lp);
}

void J_EditDictionary(HWND owner) {
    // A failed allocation gives null instead of throwing; the dialog still opens, and Search then
    // does nothing.
    g_work.reset(new (std::nothrow) JpnDictEntry[kWorkEntries]());
    g_hits = 0;
    if (DialogBoxParamW(Shell().resources, MAKEINTRESOURCEW(IDD_JPN_DICTIONARY), owner, JpnDictDlgProc, 0) == -1)
        MessageBoxW(owner, L" Failed to Create Dialog Box", L"Japanese ", MB_OK);
    g_work.reset();
    g_hits = 0;
}

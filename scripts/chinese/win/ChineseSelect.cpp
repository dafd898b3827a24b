// Typed pinyin to Chinese words: the search, dialog 501 with the candidates grouped under tone headers, the
// search options of dialog 503, the word-class choice of dialog 502 and the drawing of a run of characters.
#include "scripts/chinese/win/Internal.h"
#include "scripts/chinese/core/PinyinParser.h"
#include "scripts/chinese/core/SearchMode.h"
#include "scripts/chinese/core/WordClasses.h"

#include "base/core/AnsiText.h"
#include "scripts/dictionary/win/DictSelection.h"
#include "compat/win/CaretPlacement.h"
#include "compat/win/Guards.h"
#include "resources/ovres/OvresIds.h"
#include "resources/common/win/ResourceModules.h"
#include "compat/win/WindowProc.h"
#include "scripts/chinese/ovchn.h"
#include "langinfo/ovkey.h"

#include <string>
#include <vector>

namespace ovchn {
namespace {

// Turns typed pinyin into one dictionary word and writes it into the caller's byte buffer.
// ChineseSelect parses the text, searches the dictionary, and settles on a candidate: a lone match
// directly, otherwise the predictor's pick or the user's choice in the selection dialog. That
// dialog works on the caller's Selection by reference and can change the mode and search again, so
// candidate indexes hold only until the next search. Mode edits from the options dialog go through
// a copy that is kept only on OK. The exported entry points that search, draw or edit the mode
// catch exceptions so that none crosses the C boundary.
constexpr int kSelectionHelp = 4, kOptionsHelp = 3;
constexpr int kItemWidth = 30, kItemHeight = 27;
// Caps the grouping at 5 to the power 5, or 3125 tone combinations, since ListItems goes through
// the candidates once for each.
constexpr int kToneGroupSyllables = 5;
constexpr int kOptionPairs = 12;
// Everything the F12 key and the All button take out of the mode. Fill enables that button by the
// same set of bits, so the two lists must stay in step.
constexpr uint16_t kAllClears = kModeTone | kModeDefault | kModeWord | kModeNoDisk | kModeNet | kModeNoSuffix;
constexpr uint16_t kMoreClears = kModeWord | kModeNoDisk;

void Complain(const char* text, const char* caption, bool beep) {
    if (beep) {
        MessageBeep(MB_OK);
        MessageBeep(MB_OK);
    }
    ChnMessageBox(GetFocus(), text, caption, MB_OK | MB_ICONEXCLAMATION);
}

// The selection under way: the parsed pinyin and the mode the dialog searches with.
struct Selection {
    // Not owned. The dictionary inside also holds the current candidates, which each search with
    // these tables replaces.
    PinyinTables* tables;
    ParsedPinyin pinyin;
    uint16_t mode;
    int chosen = -1;  // candidate index, -1 for none
    ovw::CaretSpot caret = ovw::ThreadCaret();  // where the pinyin was typed: the list opens beside it
};

// Candidates carry an index and no text, because their characters are looked up at drawing time.
// Headers carry text and the index -1.
struct ListItem {
    bool header;
    int candidate;        // candidate index
    std::u16string text;  // a header's toned pinyin
};

// The list's items: with tones given, one header with the typed pinyin and every candidate; otherwise the
// candidates grouped by the tones of their first five syllables, each group that has candidates under a
// header with those tones.
std::vector<ListItem> ListItems(const Selection& s) {
    const PinyinDictionary& d = s.tables->dictionary;
    const bool capital = s.mode & kModeCapital;
    std::vector<ListItem> items;
    if (s.mode & kModeTone) {
        items.push_back({true, -1, TonedPinyin(s.pinyin.codes, s.pinyin.count, s.tables->syllables, KeyboardVowels(),
                                               capital)});
        for (size_t i = 0; i < d.CandidateCount(); ++i) items.push_back({false, int(i), {}});
        return items;
    }
    // Words shorter than five syllables are grouped by all their syllables. In longer ones the
    // syllables after the fifth play no part in the grouping.
    const int grouped = s.pinyin.count < kToneGroupSyllables ? s.pinyin.count : kToneGroupSyllables;
    int combinations = 1;
    for (int k = 0; k < grouped; ++k) combinations *= 5;
    // Each c is read as a number in base 5 with one digit per syllable. With two syllables there
    // are 25 combinations, and c = 7 gives tones 2 and 1, because 7 % 5 = 2 and 7 / 5 = 1.
    for (int c = 0; c < combinations; ++c) {
        int tones[kToneGroupSyllables] = {};
        for (int k = 0, v = c; k < grouped; ++k, v /= 5) tones[k] = v % 5;  // the first syllable varies fastest
        bool first = true;
        for (size_t i = 0; i < d.CandidateCount(); ++i) {
            const WordRecord rec = d.CandidateAt(i);
            bool same = true;
            for (int k = 0; k < grouped && same; ++k) same = ToneOfCode(rec.Code(k)) == tones[k];
            if (!same) continue;
            // The header is added only when the first matching candidate turns up, so a
            // combination without candidates leaves nothing in the list. It joins the typed
            // syllables to this group's tones, with the tone in the bits from 4 up; syllables past
            // the grouped ones get tone 0.
            if (first) {
                uint16_t codes[kMaxSyllables] = {};
                for (int k = 0; k < s.pinyin.count; ++k)
                    codes[k] = uint16_t((s.pinyin.codes[k] & kSyllableMask) | (k < grouped ? tones[k] << 4 : 0));
                items.push_back({true, -1, TonedPinyin(codes, s.pinyin.count, s.tables->syllables, KeyboardVowels(),
                                                       capital)});
                first = false;
            }
            items.push_back({false, int(i), {}});
        }
    }
    return items;
}

// Draws on one line without wrapping. Fnt_DrawChar reports the size of each character in extent,
// and its width moves x on to the next one.
void DrawChars(HDC dc, int x, int y, const std::u16string& text, CharSizeClass size) {
    CharFontSpec spec = {};
    spec.sizeClass = size;
    for (char16_t c : text) {
        SIZE extent = {};
        Fnt_DrawChar(dc, WCHAR(c), &spec, x, y, &extent);
        x += extent.cx;
    }
}

// Runs dialog 503 on `mode`: true when it ended with OK.
bool RunOptions(HWND owner, uint16_t* mode);

class SelectionDialog {
public:
    // lp is the address of the Selection on the stack of ChineseSelect. The reference stays good
    // because the dialog is modal, and the choice and mode changes reach the caller through it.
    SelectionDialog(HWND dialog, LPARAM lp) : dialog_(dialog), s_(*reinterpret_cast<Selection*>(lp)) {}

    // The list's items are measured as the dialog manager makes it, before this object exists, and again
    // as items are added.
    static INT_PTR Early(HWND dialog, UINT msg, WPARAM, LPARAM lp) {
        return ovdct::MeasureListItems(dialog, msg, lp, kItemWidth, kItemHeight);
    }

    INT_PTR Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
        switch (msg) {
        case WM_MEASUREITEM: return Early(dialog_, msg, wp, lp);
        case WM_INITDIALOG:
            ovw::MoveNearCaret(dialog_, s_.caret);
            KeyIsHelpTopicOK(dialog_, kSelectionHelp, IDC_CSEL_HELP);
            Fill();
            return TRUE;
        case WM_DRAWITEM: return OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
        // The return value goes straight back to the list box: -2 says the key is dealt with, -1
        // asks for the default action. Digits 0 to 8 get -2 so that the list does nothing with the
        // key itself; the character that follows arrives as WM_CHARTOITEM and picks the item.
        case WM_VKEYTOITEM:
            if (LOWORD(wp) == VK_F6) Research(kMoreClears);
            else if (LOWORD(wp) == VK_F12) Research(kAllClears);
            else return LOWORD(wp) >= '0' && LOWORD(wp) <= '8' ? -2 : -1;
            return -2;
        case WM_CHARTOITEM: return ovdct::DigitToItem(List(), LOWORD(wp));
        case WM_COMMAND: return OnCommand(LOWORD(wp), HIWORD(wp));
        case WM_CLOSE: EndDialog(dialog_, 0); return TRUE;
        default: return FALSE;
        }
    }

private:
    HWND List() const { return GetDlgItem(dialog_, IDC_CSEL_LIST); }

    // Rebuilds items_ and the list box together. It has to run after each search, since the old
    // items hold indexes into the earlier candidates.
    void Fill() {
        items_ = ListItems(s_);
        HWND list = List();
        SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        SendMessageW(list, LB_RESETCONTENT, 0, 0);
        // The column grows with the number of syllables: two syllables give 27 * 2 + 37 = 91
        // pixels.
        SendMessageW(list, LB_SETCOLUMNWIDTH, WPARAM(27 * s_.pinyin.count + 37), 0);
        // What is added is the position in items_, not a string. OnDrawItem gets it back as
        // itemData.
        for (size_t i = 0; i < items_.size(); ++i) SendMessageW(list, LB_ADDSTRING, 0, LPARAM(i));
        SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list, nullptr, TRUE);
        // Item 0 is a header whenever the list has items, so OK pressed without moving the
        // selection chooses no word.
        SendMessageW(list, LB_SETCURSEL, 0, 0);
        // The All button is of use only while at least one of the bits it clears is still set.
        const bool all = (s_.mode & (kModeTone | kModeDefault | kModeWord | kModeNoDisk | kModeNet | kModeNoSuffix));
        EnableWindow(GetDlgItem(dialog_, IDC_CSEL_ALL), all);
    }

    // Clears the given mode bits for the rest of the selection and searches again with the same
    // pinyin. Passing 0 clears nothing and simply applies the mode as it stands, as after the
    // options dialog.
    void Research(uint16_t clear) {
        s_.mode = uint16_t(s_.mode & ~clear);
        s_.tables->dictionary.Search(s_.pinyin, s_.mode, s_.tables->zi);
        Fill();
    }

    BOOL OnDrawItem(const DRAWITEMSTRUCT& item) {
        // An empty list box that has the focus asks for item -1 to be drawn. The second test keeps
        // item data from outside the present items_ from being used as an index.
        if (item.itemID == UINT(-1) || item.itemData >= items_.size()) return TRUE;
        const ListItem& it = items_[item.itemData];
        // NOTSRCCOPY inverts the colours as the item is copied, which marks the selected line.
        const DWORD rop = (item.itemState & ODS_SELECTED) ? NOTSRCCOPY : SRCCOPY;
        ovdct::DrawListItem(item, rop, ODS_FOCUS, [&](HDC dc, int) {
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            if (it.header) {
                DrawChars(dc, 2, 4, it.text, CharSizeMedium);
                return;
            }
            // The form is worked out at each drawing from the current mode, so a changed option
            // shows without anything stored per item.
            const std::u16string shown = s_.tables->dictionary.CandidateAt(size_t(it.candidate)).ShownForm(s_.mode);
            std::vector<uint8_t> pairs;
            // ChinTextOut takes two bytes per character, high byte first: 0x4E2D becomes 4E 2D.
            // The count passed to it is in characters, not bytes.
            for (char16_t c : shown) pairs.push_back(uint8_t(c >> 8)), pairs.push_back(uint8_t(c));
            ChinTextOut(dc, 2, 2, pairs.data(), int(shown.size()));
        });
        return TRUE;
    }

    BOOL OnCommand(int id, int code) {
        switch (id) {
        case IDOK: Choose(); return TRUE;
        case IDCANCEL: EndDialog(dialog_, 0); return TRUE;
        case IDC_CSEL_MORE: Research(kMoreClears); return TRUE;
        case IDC_CSEL_ALL: Research(kAllClears); return TRUE;
        case IDC_CSEL_OPTIONS:
            // The result can be ignored: on cancel the mode is unchanged and the search just runs
            // again with it.
            RunOptions(dialog_, &s_.mode);
            Research(0);
            SetFocus(List());
            return TRUE;
        case IDC_CSEL_HELP: KeyShowHelpTopic(dialog_, kSelectionHelp, IDC_CSEL_HELP); return TRUE;
        case IDC_CSEL_LIST:
            if (code == LBN_DBLCLK) Choose();
            return TRUE;
        default: return FALSE;
        }
    }

    // A header line means no choice.
    void Choose() {
        // With nothing selected the list box answers LB_ERR, which is negative, and chosen stays
        // -1. The dialog still ends with 1, so the caller has to test chosen as well as the
        // result.
        const LRESULT selected = SendMessageW(List(), LB_GETCURSEL, 0, 0);
        s_.chosen = -1;
        if (selected >= 0 && size_t(selected) < items_.size() && !items_[size_t(selected)].header)
            s_.chosen = items_[size_t(selected)].candidate;
        EndDialog(dialog_, 1);
    }

    HWND dialog_;
    Selection& s_;
    std::vector<ListItem> items_;
};

INT_PTR CALLBACK SelectionProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<SelectionDialog>(dialog, msg, wp, lp);
}

// Dialog 503: pair k shows bit k of the mode, its first button checked when the bit is clear.
class OptionsDialog {
public:
    // The mode is edited in place with every click, also when the dialog is cancelled later.
    // RunOptions therefore passes a copy.
    OptionsDialog(HWND dialog, LPARAM lp) : dialog_(dialog), mode_(*reinterpret_cast<uint16_t*>(lp)) {}

    INT_PTR Dispatch(UINT msg, WPARAM wp, LPARAM) {
        switch (msg) {
        case WM_INITDIALOG:
            // The buttons of a pair have neighbouring ids, the even offset for a clear bit and the
            // odd one for a set bit. If bit 3 is set, the button at offset 7 is checked.
            for (int k = 0; k < kOptionPairs; ++k)
                CheckRadioButton(dialog_, IDC_COPT_FIRST + 2 * k, IDC_COPT_FIRST + 2 * k + 1,
                                 IDC_COPT_FIRST + 2 * k + ((mode_ >> k) & 1));
            KeyIsHelpTopicOK(dialog_, kOptionsHelp, IDC_COPT_HELP);
            return TRUE;
        case WM_COMMAND: return OnCommand(LOWORD(wp));
        case WM_CLOSE: EndDialog(dialog_, 0); return TRUE;
        default: return FALSE;
        }
    }

private:
    BOOL OnCommand(int id) {
        // The reverse of the set-up: offset 7 gives k = 3 and set = true, so 8 is added to the
        // mode. The ids of all the pairs must stay consecutive for this to work.
        if (id >= IDC_COPT_FIRST && id < IDC_COPT_FIRST + 2 * kOptionPairs) {
            const int k = (id - IDC_COPT_FIRST) / 2;
            const bool set = (id - IDC_COPT_FIRST) % 2;
            CheckRadioButton(dialog_, IDC_COPT_FIRST + 2 * k, IDC_COPT_FIRST + 2 * k + 1, id);
            mode_ = set ? uint16_t(mode_ | 1u << k) : uint16_t(mode_ & ~(1u << k));
            return TRUE;
        }
        switch (id) {
        case IDOK:
            // The bit for the predictor is kept only if NetCanLoad agrees; otherwise OK still
            // succeeds, but with that bit cleared.
            if ((mode_ & kModeNet) && !NetCanLoad(dialog_)) mode_ = uint16_t(mode_ & ~kModeNet);
            EndDialog(dialog_, 1);
            return TRUE;
        case IDCANCEL: EndDialog(dialog_, 2); return TRUE;
        case IDC_COPT_HELP: KeyShowHelpTopic(dialog_, kOptionsHelp, IDC_COPT_HELP); return TRUE;
        default: return FALSE;
        }
    }

    HWND dialog_;
    uint16_t& mode_;
};

bool RunOptions(HWND owner, uint16_t* mode) {
    uint16_t copy = *mode;
    const INT_PTR ended = OVRES_DialogBoxParam(MAKEINTRESOURCEA(IDD_CHN_OPTIONS), owner, ChineseSettingsDlgProc,
                                               LPARAM(&copy));
    // Only OK ends the dialog with 1. Cancel gives 2 and closing gives 0, and both leave the
    // caller's mode as it was.
    if (ended != 1) return false;
    *mode = copy;
    return true;
}

// Dialog 502: the word's classes on the buttons; a word of one class ends it at once.
class WordClassDialog {
public:
    // Bytes 1 to 4 of the record are the word's classes, with 0 for an empty place. The pointer
    // may be null, which OnInitDialog treats as a word without classes.
    WordClassDialog(HWND dialog, LPARAM lp) : dialog_(dialog), record_(reinterpret_cast<const uint8_t*>(lp)) {}

    INT_PTR Dispatch(UINT msg, WPARAM wp, LPARAM) {
        switch (msg) {
        case WM_INITDIALOG: return OnInitDialog();
        case WM_COMMAND:
            if (LOWORD(wp) == IDOK) {
                // Stays 0 when none of the four class buttons is checked, as when IDC_WCLS_NONE
                // is. The class itself is the dialog's result.
                int chosen = 0;
                for (int k = 0; k < 4; ++k)
                    if (IsDlgButtonChecked(dialog_, IDC_WCLS_FIRST + k) == BST_CHECKED) chosen = record_[1 + k];
                EndDialog(dialog_, chosen);
                return TRUE;
            }
            return FALSE;
        case WM_CLOSE: EndDialog(dialog_, 0); return TRUE;
        default: return FALSE;
        }
    }

private:
    BOOL OnInitDialog() {
        int present = 0, only = 0, first = -1;
        for (int k = 0; k < 4; ++k)
            if (record_ && record_[1 + k]) {
                ++present;
                only = record_[1 + k];
                if (first < 0) first = k;
            }
        // Ending here means the dialog is never shown; the result is the single class, or 0 if
        // there is none. Past this point record_ is not null and first is a valid button, which
        // the code below relies on.
        if (present <= 1) {
            EndDialog(dialog_, only);
            return TRUE;
        }
        // Buttons keep the places of the record. Classes 0, 12, 0, 7 disable the first and third
        // buttons, and the second starts out checked.
        for (int k = 0; k < 4; ++k) {
            HWND button = GetDlgItem(dialog_, IDC_WCLS_FIRST + k);
            if (record_[1 + k]) SetWindowTextA(button, WordClassOf(record_[1 + k]).name);
            else EnableWindow(button, FALSE);
        }
        CheckRadioButton(dialog_, IDC_WCLS_FIRST, IDC_WCLS_NONE, IDC_WCLS_FIRST + first);
        return TRUE;
    }

    HWND dialog_;
    const uint8_t* record_;
};

}  // namespace
}  // namespace ovchn

using namespace ovchn;

extern "C" INT_PTR CALLBACK ChineseListBoxDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return SelectionProc(dialog, msg, wp, lp);
}

extern "C" INT_PTR CALLBACK ChineseSettingsDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<OptionsDialog>(dialog, msg, wp, lp);
}

extern "C" INT_PTR CALLBACK WordClassDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<WordClassDialog>(dialog, msg, wp, lp);
}

// Returns the edited mode after OK, and the mode it was given after a cancel or an exception.
extern "C" WORD WINAPI UpdateChineseMenu(WORD mode) {
    try {
        uint16_t edited = mode;
        return RunOptions(GetFocus(), &edited) ? edited : mode;
    } catch (...) {
        return mode;
    }
}

// count is the number of characters, so chars must hold twice as many bytes. The result is 0 in
// every case and tells the caller nothing.
extern "C" int WINAPI ChinTextOut(HDC dc, int x, int y, const BYTE* chars, int count) {
    try {
        if (!chars || count <= 0) return 0;
        std::u16string text;
        for (int i = 0; i < count; ++i) text += char16_t(chars[2 * i] << 8 | chars[2 * i + 1]);
        DrawChars(dc, x, y, text, CharSizeMedium);
        return 0;
    } catch (...) {
        return 0;
    }
}

// Returns 1 with the result filled in, or 0 when no word was chosen. Byte 0 of the result is the
// number of characters; once the tables are loaded it is set to 0 first, so an early return leaves
// an empty word.
extern "C" int WINAPI ChineseSelect(ChineseSelection* result, const WCHAR* pinyin, WORD searchMode) {
    try {
        if (!result) return 0;
        PinyinTables* tables = LoadPinyinTables();
        if (!tables) {
            Complain("Dictionary initialization failed", "ovchn.dll", false);
            return 0;
        }
        BYTE* out = result->bytes;
        out[0] = 0;
        // Clears bytes 2 to 11, the room for five characters.
        ZeroMemory(out + 2, 10);
        SetStatusText(L"");
        std::u16string typed;
        // A null pointer counts as empty text, and input beyond kMaxTypedPinyin characters is
        // dropped.
        for (const WCHAR* p = pinyin; p && *p && typed.size() < kMaxTypedPinyin; ++p) typed += char16_t(*p);
        uint16_t mode = searchMode;
        // A capital first letter is remembered in the mode and lowered before parsing. The mode
        // bit later brings the capital back in the toned pinyin.
        if (!typed.empty() && IsUpper(typed[0])) {
            typed[0] = char16_t(ToLower(typed[0]));
            mode = uint16_t(mode | kModeCapital);
        }
        Selection s{tables, {}, mode};
        if (!ParsePinyin(typed, KeyboardVowels(), tables->syllables, AdHocForm, &s.pinyin)) {
            Complain("Invalid pinyin", "Chinese Dictionary", true);
            return 0;
        }
        // Only the first syllable decides: a tone typed there switches on kModeTone, which also
        // makes the list show one header instead of tone groups.
        if (s.pinyin.tones[0]) s.mode = uint16_t(s.mode | kModeTone);
        PinyinDictionary& d = tables->dictionary;
        int found = d.Search(s.pinyin, s.mode, tables->zi);
        if (found == 0 && s.pinyin.count == 2) {  // the second syllable may be neutral in the dictionary
            s.pinyin.tones[1] = 0;
            // The tone is held twice, in tones and in bits 4 to 6 of the code, so both are
            // cleared; a code of 0x1234 becomes 0x1204. The change stays in s, so the dialog's
            // headers and later searches use the neutral tone too.
            s.pinyin.codes[1] = uint16_t(s.pinyin.codes[1] & ~0x70);
            found = d.Search(s.pinyin, s.mode, tables->zi);
        }
        if (found == 0) {
            Complain("Word Not Found", "Chinese Dictionary", true);
            return 0;
        }
        bool byPredictor = false;
        if (found == 1) {
            s.chosen = 0;
        } else {
            if (s.mode & kModeNet) {  // the predictor may pick a candidate by itself
                if (WordClassPredictor* p = Predictor(GetFocus()); p && p->HasContext()) {
                    std::vector<std::array<uint8_t, 4>> classes;
                    // The classes go in candidate order, so the position the predictor answers
                    // with is also a candidate index. A negative answer leaves the choice to the
                    // dialog.
                    for (size_t i = 0; i < d.CandidateCount(); ++i) {
                        const WordRecord c = d.CandidateAt(i);
                        classes.push_back({c.Class(0), c.Class(1), c.Class(2), c.Class(3)});
                    }
                    const auto choice = p->Choose(classes);
                    if (choice.ungroupedClass) {
                        const std::string text = "The wordclass " + std::to_string(choice.ungroupedClass) + " is not grouped.";
                        ChnMessageBox(GetFocus(), text.c_str(), "ovchn.dll", MB_OK | MB_ICONEXCLAMATION);
                    }
                    s.chosen = choice.candidate;
                    byPredictor = s.chosen >= 0;
                }
            }
        }
        if (!byPredictor && found > 1) {
            const INT_PTR ended = OVRES_DialogBoxParam(MAKEINTRESOURCEA(IDD_CHN_SELECTION), GetFocus(),
                                                       ChineseListBoxDlgProc, LPARAM(&s));
            // The dialog may have searched again, so found can be out of date. The index is
            // checked against the present number of candidates instead.
            if (ended != 1 || s.chosen < 0 || size_t(s.chosen) >= d.CandidateCount()) return 0;
        }

        const WordRecord rec = d.CandidateAt(size_t(s.chosen));
        const int n = rec.Count();
        // A word chosen otherwise than by the predictor becomes its context.
        WordClassPredictor* predictor = LoadedPredictor();
        if (!byPredictor && predictor) predictor->Reseed({rec.Class(0), rec.Class(1), rec.Class(2), rec.Class(3)});
        const std::u16string shown = rec.ShownForm(s.mode);
        // The status line uses the codes of the dictionary word, not the typed ones, so it shows
        // the tones even if none were typed.
        uint16_t codes[kMaxSyllables] = {};
        for (int i = 0; i < n; ++i) codes[i] = rec.Code(i);
        const std::u16string toned = TonedPinyin(codes, n, tables->syllables, KeyboardVowels(), s.mode & kModeCapital);
        SetStatusText(std::wstring(toned.begin(), toned.end()));
        // The characters from byte 2, high byte first; the class abbreviation after them when they leave room;
        // the word's record from byte 17.
        out[0] = BYTE(n);
        for (int i = 0; i < n; ++i) {
            out[2 + 2 * i] = BYTE(shown[size_t(i)] >> 8);
            out[3 + 2 * i] = BYTE(shown[size_t(i)]);
        }
        // Five characters end at byte 11, just before the abbreviation at 12 and 13; a sixth would
        // take those bytes. Class 0 supplies the abbreviation when the predictor made the choice
        // or none is loaded.
        if (n <= 5) {
            const char* abbreviation = WordClassOf(!byPredictor && predictor ? rec.Class(3) : 0).abbreviation;
            out[12] = BYTE(abbreviation[0]);
            out[13] = BYTE(abbreviation[1]);
            out[14] = 0;
        }
        const base::ByteSpan bytes = rec.Bytes();
        // A record too long for the buffer is cut off at its end.
        for (size_t i = 0; i < bytes.size() && 17 + i < sizeof result->bytes; ++i) out[17 + i] = bytes[i];
        d.AfterChoice(size_t(s.chosen), s.mode);
        return 1;
    } catch (...) {
        return 0;
    }
}

/*
 * Turns the keyboard messages of an edit window into changes of its text, caret, selection and
 * typing state. Handlers fetch the window's editor through TargetOf, which also points the shared
 * script adapter at that window; characters then go through Mle_TypeChar, and editing and
 * navigation keys through the core's key functions. SyncIn copies the editor object's character
 * limit and dead-key flag into the typing state, and SyncOut writes the results back, so the two
 * calls bracket the typing. LibraryScripts answers the core's language questions from libraries
 * loaded on first use, with a fixed answer where an export is missing. Undo and redo drop a
 * pending dead key and the selection before they touch the text.
 */
#include "editor/mle/win/MleInput.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "resources/editorset/EditorSetIds.h"
#include "editor/mle/win/JpnInput.h"
#include "editor/mle/win/MleEditor.h"
#include "editor/mle/win/MleFindWin.h"
#include "editor/mle/win/MleHost.h"
#include "editor/mle/core/MleKeys.h"
#include "editor/mle/win/MleSelectWin.h"
#include "editor/mle/core/MleUndo.h"
#include "editor/mle/win/MleWindow.h"
#include "compat/win/ResourceText.h"
#include "langinfo/ovkey.h"
#include "suite/ovjpn/JpnImports.h"

#include "ovchnImports.h"
#include "ovdctImports.h"
#include "ovkrnImports.h"

namespace {

// --- The script libraries' exports, bound by ordinal -------------------------------------------------------

struct HangulEditRec {
    // The Korean library writes into this memory directly, so the order and size of the fields are
    // fixed: two bytes, then two 16-bit characters, six bytes in all.
    uint8_t replace, count;
    uint16_t first, second;
};
struct DictSelectionRec {
    // Filled by the selection dialogs of the Korean and the dictionary library; Select reads the
    // result from it.
    WORD count;
    WCHAR text[15];
};
struct ToneEditRec {
    uint8_t replace, count;
    // TonePinyinString is told 59, one less than the array holds, and no more than 59 characters
    // are copied out.
    uint16_t chars[60];
};

// Each pointer starts null and is tested before it is called, so a missing library only costs the
// features that need it.
struct ScriptExports {
    // the Chinese library
    int(WINAPI* IsLangChinese)() = nullptr;
    int(WINAPI* ChineseSelect)(uint8_t*, const WCHAR*, WORD) = nullptr;
    int(WINAPI* TonePinyinString)(WCHAR*, UINT, ToneEditRec*, UINT) = nullptr;
    WORD(WINAPI* ChnGetSearchMode)() = nullptr;
    WORD(WINAPI* ChnSetSearchMode)(WORD) = nullptr;
    void(WINAPI* PaintStatusButtons)(HWND) = nullptr;
    int(WINAPI* ChnIsLangIdCangjie)(WORD) = nullptr;
    HWND(WINAPI* ChnResetCangjieState)(HWND, int) = nullptr;
    // the Korean library
    int(WINAPI* IsLangKorean)() = nullptr;
    int(WINAPI* IsHangul)(UINT) = nullptr;
    int(WINAPI* ToHangul)(const WCHAR*, UINT, BYTE*, HangulEditRec*) = nullptr;
    int(WINAPI* IsLeadConsonant)(UINT) = nullptr;
    int(WINAPI* KoreanSelect)(HWND, const WCHAR*, DWORD, DictSelectionRec*) = nullptr;
    int(WINAPI* DecomposeHangul)(UINT, BYTE*, HangulEditRec*) = nullptr;
    int(WINAPI* IsHanja)(UINT) = nullptr;
    // the dictionary library
    int(WINAPI* LanguageXSelect)(HWND, const WCHAR*, DWORD, DictSelectionRec*) = nullptr;
    int(WINAPI* IsLangLanguageX)() = nullptr;
    // the Japanese input library
    int(WINAPI* JpnIsInputActive)() = nullptr;
};

// Runs once for the process, from the static in x(). The module handles are not kept or freed
// here, so the libraries stay loaded and the pointers into them stay good.
ScriptExports LoadExports() {
    ScriptExports x;
    using ovw::Bind;
    namespace chn = ovimport::ovchn;
    const HMODULE chnLib = LoadLibraryW(chn::kFile);
    Bind(chnLib, chn::IsLangChinese, &x.IsLangChinese);
    Bind(chnLib, chn::ChineseSelect, &x.ChineseSelect);
    Bind(chnLib, chn::TonePinyinString, &x.TonePinyinString);
    Bind(chnLib, chn::ChnGetSearchMode, &x.ChnGetSearchMode);
    Bind(chnLib, chn::ChnSetSearchMode, &x.ChnSetSearchMode);
    Bind(chnLib, chn::PaintStatusButtons, &x.PaintStatusButtons);
    Bind(chnLib, chn::ChnIsLangIdCangjie, &x.ChnIsLangIdCangjie);
    Bind(chnLib, chn::ChnResetCangjieState, &x.ChnResetCangjieState);
    namespace krn = ovimport::ovkrn;
    const HMODULE krnLib = LoadLibraryW(krn::kFile);
    Bind(krnLib, krn::IsLangKorean, &x.IsLangKorean);
    Bind(krnLib, krn::IsHangul, &x.IsHangul);
    Bind(krnLib, krn::ToHangul, &x.ToHangul);
    Bind(krnLib, krn::IsLeadConsonant, &x.IsLeadConsonant);
    Bind(krnLib, krn::KoreanSelect, &x.KoreanSelect);
    Bind(krnLib, krn::DecomposeHangul, &x.DecomposeHangul);
    Bind(krnLib, krn::IsHanja, &x.IsHanja);
    namespace dct = ovimport::ovdct;
    const HMODULE dctLib = LoadLibraryW(dct::kFile);
    Bind(dctLib, dct::LanguageXSelect, &x.LanguageXSelect);
    Bind(dctLib, dct::IsLangLanguageX, &x.IsLangLanguageX);
    x.JpnIsInputActive = ovjpn::LibraryImports().IsInputActive;
    return x;
}

// Both character types are 16 bits wide on Windows, so this copies unit by unit and surrogate
// pairs pass through unchanged.
std::wstring Wide(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }

// The keyboard library (linked) and the script libraries (bound) behind the typing code's questions.
class LibraryScripts : public mle::MleScripts {
public:
    HWND window = nullptr;  // the window typed into, owner of the selection dialogs

    // The leading :: picks the keyboard library's function. Without it the name would find this
    // method, which would call itself; the same holds for the other methods named like their
    // library function.
    char16_t MapChar(char16_t ch) override { return char16_t(::MapChar(ch)); }
    void ComboWord(const std::u16string& context, char16_t ch, mle::MleTypedInput* out) override {
        uint16_t sequence[64]{};
        // Only the end of the context is used, at most 62 units. The 64-unit buffer starts zeroed,
        // so at least two zeros close the text. A context of 100 units is copied from index 38 on.
        const size_t n = std::min<size_t>(context.size(), 62);
        std::memcpy(sequence, context.data() + context.size() - n, n * 2);
        // Stands in for the library's ComboResult with storage of its own: two count bytes and
        // room for 59 characters, the limit passed in the call. The cast below relies on both
        // layouts agreeing.
        struct {
            uint8_t consumed, count;
            uint16_t chars[59];
        } r{};
        // The plain answer, ch typed as it is with nothing replaced, is set first and stands
        // unless the library reports a result of at least one character.
        out->replace = 0, out->count = 1, out->chars[0] = ch;
        if (::ComboWord(sequence, 64, ch, reinterpret_cast<::ComboResult*>(&r), 59) && r.count) {
            out->replace = r.consumed;
            out->count = r.count;
            std::memcpy(out->chars, r.chars, size_t(r.count) * 2);
        }
    }
    char16_t CntrlWord(char16_t key, bool shifted) override {
        return char16_t(::CntrlWord(key, shifted ? 1 : 0, 1));
    }
    char16_t ToAccent(char16_t ch, int8_t accentKey) override {
        // The key is signed and widened through int32_t, so a negative one keeps its sign bits: -1
        // arrives as 0xFFFFFFFF.
        return char16_t(::ToAccent(ch, UINT(int32_t(accentKey))));
    }
    unsigned GetDeadKey() override { return ::GetDeadKey(LangCurrent, 0); }
    bool IsAlpha(char16_t ch) override { return ::IsAlpha(ch) != 0; }
    bool IsDigit(char16_t ch) override { return ::IsDigit(ch) != 0; }

    int IsLangKorean() override { return x().IsLangKorean ? x().IsLangKorean() : 0; }
    bool IsHangul(char16_t ch) override { return x().IsHangul && x().IsHangul(ch); }
    bool IsLeadConsonant(char16_t ch) override { return x().IsLeadConsonant && x().IsLeadConsonant(ch); }
    bool IsHanja(char16_t ch) override { return x().IsHanja && x().IsHanja(ch); }
    bool ToHangul(const std::u16string& before, char16_t ch, uint8_t flags[2], mle::MleTypedInput* out) override {
        if (!x().ToHangul) return false;
        // The record goes in describing plain typing: replace nothing, insert ch alone. The count
        // that comes back is held to 2, the number of characters the record has.
        HangulEditRec r{0, 1, ch, 0};
        const std::wstring b = Wide(before);
        if (!x().ToHangul(b.c_str(), ch, flags, &r)) return false;
        out->replace = r.replace, out->count = std::min<uint8_t>(r.count, 2);
        out->chars[0] = r.first, out->chars[1] = r.second;
        return true;
    }
    bool DecomposeHangul(char16_t c, uint8_t* flags, mle::MleTypedInput* out) override {
        if (!x().DecomposeHangul) return false;
        HangulEditRec r{};
        if (!x().DecomposeHangul(c, flags, &r)) return false;
        // Taking a syllable apart replaces exactly the one character asked about, so replace is
        // fixed at 1 here and at most one character comes back.
        out->replace = 1, out->count = std::min<uint8_t>(r.count, 1), out->chars[0] = r.first;
        return true;
    }
    int KoreanSelect(const std::u16string& text, uint32_t flags, mle::MleChoice* out, bool* empty) override {
        return Select(x().KoreanSelect, text, flags, out, empty);
    }
    int IsLangChinese() override { return x().IsLangChinese ? x().IsLangChinese() : 0; }
    // The window's own search mode, or the library's shared one.
    uint16_t SearchMode() override {
        if (CMleEditor* ed = GetEditorObject(window)) return ed->GetChineseSearchMode();
        return x().ChnGetSearchMode ? x().ChnGetSearchMode() : 0;
    }
    // Chooses between window and library just as SearchMode does. Callers save the mode, change it
    // for one conversion and put it back, which works only if both methods reach the same store.
    void SetSearchMode(uint16_t mode) override {
        if (CMleEditor* ed = GetEditorObject(window)) ed->SetChineseSearchMode(mode);
        else if (x().ChnSetSearchMode) x().ChnSetSearchMode(mode);
    }
    void PaintStatusButtons() override {
        Mle_Host().PaintChineseStatusButtons(window);
    }
    bool TonePinyinString(std::u16string* word, char16_t ch, mle::MleTypedInput* out) override {
        // Plain typing of ch is the answer left in out when the library is missing or declines.
        out->replace = 0, out->count = 1, out->chars[0] = ch;
        if (!x().TonePinyinString) return false;
        std::wstring w = Wide(*word);
        // The library gets a writable copy of the word, filled up with zeros, or cut, to 64 units.
        w.resize(64);
        ToneEditRec r{};
        if (!x().TonePinyinString(w.data(), ch, &r, 59)) return false;
        out->replace = r.replace, out->count = std::min<uint8_t>(r.count, 59);
        std::memcpy(out->chars, r.chars, size_t(out->count) * 2);
        return true;
    }
    int ChineseSelect(uint8_t record[68], const std::u16string& pinyin, uint16_t mode) override {
        if (!x().ChineseSelect) return 0;
        const std::wstring p = Wide(pinyin);
        return x().ChineseSelect(record, p.c_str(), mode);
    }
    int IsLangLanguageX() override { return x().IsLangLanguageX ? x().IsLangLanguageX() : 0; }
    int LanguageXSelect(const std::u16string& text, uint32_t flags, mle::MleChoice* out, bool* empty) override {
        return Select(x().LanguageXSelect, text, flags, out, empty);
    }
    // Typing composes Japanese only in a window whose Japanese mode is on.
    bool LibraryJpnActive() { return x().JpnIsInputActive && x().JpnIsInputActive(); }
    bool JpnIsInputActive() override {
        if (!LibraryJpnActive()) return false;
        // The library's state comes first, so the window's own mode can only turn Japanese typing
        // off. Without a window or an editor object the library alone decides.
        CMleEditor* ed = window ? GetEditorObject(window) : nullptr;
        return !ed || ed->IsJapaneseMode();
    }
    int J_Convert(mle::MleTypedInput* out, int32_t* col, int32_t* line, int32_t* endCol, int32_t* endLine) override {
        // The positions come back as two points and are unpacked into the core's four numbers
        // whatever the result r is.
        mle::JpnPoint from, to;
        const int r = ::J_Convert(window, out, &from, &to);
        *col = from.col, *line = from.line, *endCol = to.col, *endLine = to.line;
        return r;
    }
    void J_ResetSegment() override { ::J_ResetSegment(window); }
    void J_MarkSegment(int how) override { ::J_MarkSegment(window, how, 0); }
    void J_ReadSegment(char16_t typed) override { ::J_ReadSegment(window, typed); }
    // After a language change: the Cangjie window opened for a Cangjie language, else hidden.
    void ResetCangjie(UINT languageId) {
        // This method is not part of the core's interface, so Mle_OnKeyUp calls it on g_libraries
        // itself, and only while no other script object is installed. Without ChnIsLangIdCangjie
        // no language counts as Cangjie.
        if (x().ChnResetCangjieState)
            x().ChnResetCangjieState(window, x().ChnIsLangIdCangjie && x().ChnIsLangIdCangjie(WORD(languageId)));
    }
    void GiveFocusBack() override {
        // The window can be gone by the time a selection dialog has closed, so the handle is
        // checked before the focus moves.
        if (window && IsWindow(window)) Mle_Host().SetFocusTo(window);
    }
    void Beep() override { MessageBeep(MB_OK); }

private:
    static const ScriptExports& x() {
        // Loading waits for the first question, and the static makes sure that it happens once.
        static const ScriptExports exports = LoadExports();
        return exports;
    }
    // Shared by both selection dialogs. Text chosen returns 1 and fills out. A choice with no
    // characters sets *empty and returns 0. A dialog left without a choice also returns 0 but does
    // not touch *empty, so the caller has to clear that flag beforehand.
    int Select(int(WINAPI* fn)(HWND, const WCHAR*, DWORD, DictSelectionRec*), const std::u16string& text,
               uint32_t flags, mle::MleChoice* out, bool* empty) {
        if (!fn) return 0;
        DictSelectionRec r{};
        const std::wstring t = Wide(text);
        const int chosen = fn(window, t.c_str(), flags, &r);
        if (chosen && r.count == 0) *empty = true;
        if (!chosen || r.count == 0) return 0;
        // At most 14 of the record's 15 characters are taken, whatever count the library reports.
        out->text.assign(r.text, r.text + std::min<WORD>(r.count, 14));
        return 1;
    }
};

LibraryScripts g_libraries;
// Null means that g_libraries answers. The object is borrowed, so whoever installs one must keep
// it alive until it is replaced.
mle::MleScripts* g_scripts = nullptr;

mle::MleScripts* ScriptsFor(HWND window) {
    // One adapter serves all edit windows, and its window is whichever was named last. Code that
    // turns to another window has to come through here again before it uses the scripts.
    g_libraries.window = window;
    return g_scripts ? g_scripts : &g_libraries;
}

// GetKeyState reports a held key in the top bit, which makes the result negative, and the toggle
// state in the lowest bit. Both belong to the message being handled, not to the keyboard at this
// instant.
bool Down(int vk) { return GetKeyState(vk) < 0; }
bool Toggled(int vk) { return (GetKeyState(vk) & 1) != 0; }

// What a handler needs for one message. The pointers are borrowed from the window's editor, so a
// Target must not outlive the message. It tests false when the window has no editor, and then the
// other pointers are null too.
struct Target {
    MleWindowEdit* editor = nullptr;
    mle::MleEdit* e = nullptr;
    mle::MleInputState* st = nullptr;
    mle::MleScripts* s = nullptr;
    explicit operator bool() const { return editor != nullptr; }
};

Target TargetOf(HWND window) {
    Target t;
    t.editor = Mle_GetEditor(window);
    if (!t.editor) return t;
    t.e = t.editor->Edit();
    t.st = &t.editor->Input();
    t.s = ScriptsFor(window);
    return t;
}

// --- What the editor object keeps of typing -----------------------------------------------------------------

// An edit window's editor object holds the limit, the dead-key flag and the last character that its interface
// reports; typing works on the window's input state, brought in line with the object around each key.
void SyncIn(HWND window, mle::MleInputState* st) {
    if (CMleEditor* ed = GetEditorObject(window)) {
        // A limit of zero or less becomes 0. Converted directly, a limit of -1 would turn into
        // 4294967295.
        st->maxChars = ed->maxChars > 0 ? uint32_t(ed->maxChars) : 0;
        st->deadKey = ed->deadKeyPending != 0;
    }
}

void SyncOut(HWND window, const mle::MleInputState* st) {
    if (CMleEditor* ed = GetEditorObject(window)) {
        // Only the dead-key flag and the last character go back; the limit travels one way, from
        // the object into the state.
        ed->deadKeyPending = st->deadKey ? 1 : 0;
        ed->lastChar = st->lastChar;
    }
}

void MarkModified(HWND window, mle::MleEdit* e) {
    // The editor object does its own marking; the flag in the data is set directly only where
    // there is no such object.
    if (CMleEditor* ed = GetEditorObject(window)) ed->SetModified();
    else e->d.modified = 1;
}

// Relies on the eight key codes lying side by side: Page Up, Page Down, End, Home, Left, Up,
// Right, Down.
bool IsNavigation(WPARAM vk) { return vk >= VK_PRIOR && vk <= VK_DOWN; }

// The box of the character before the caret (left of the caret at an even level, right of it at an odd one),
// line high, in client pixels.
bool MarkBox(HWND window, RECT* r) {
    MleWindowEdit* editor = Mle_GetEditor(window);
    if (!editor) return false;
    const mle::MleData& d = editor->Edit()->d;
    // At column 0 there is no character before the caret, so there is nothing to mark.
    if (d.caretCol <= 0) return false;
    const int32_t x1 = Mle_GetCharPos(window, d.caretCol - 1, d.caretLine);
    const int32_t x2 = Mle_GetCharPos(window, d.caretCol, d.caretLine);
    // hScroll counts steps of 25 pixels: at 4 the box moves 100 pixels to the left.
    const int32_t shift = 25 * d.hScroll;
    const int32_t y = Mle_GetLnPos(window, d.caretLine);
    *r = RECT{std::min(x1, x2) - shift, y, std::max(x1, x2) - shift, y + Mle_GetLnHt(window, d.caretLine)};
    // A character without width would give an empty rectangle, which neither inverts nor repaints
    // anything, so it gets one pixel.
    if (r->right == r->left) ++r->right;
    return true;
}

// The dead-key mark: the box inverted on the screen; taken off by painting the box again, so that a repaint in
// between leaves no inverted box behind.
void InvertMark(HWND window) {
    RECT r;
    if (!MarkBox(window, &r)) return;
    if (HDC dc = GetDC(window)) {
        InvertRect(dc, &r);
        ReleaseDC(window, dc);
    }
}

// The box is worked out from the caret's present place, so the mark has to come off before the
// caret moves or the text beside it changes. Otherwise the wrong box is repainted and the inverted
// one stays.
void UnmarkDeadKey(HWND window) {
    RECT r;
    if (MarkBox(window, &r)) InvalidateRect(window, &r, FALSE);
}

// A single instance reports for all windows, so Mle_Undo and Mle_Redo set its window before they
// start.
class WindowUndoNotices : public mle::MleUndoNotices {
public:
    void Refused() override {
        const std::wstring text = Mle_String(IDS_UNDO_FULL, L"Not able to record the present Undo action.\n"
                                                             L"Not enough space in the Undo buffer")
                                      .substr(0, 255);
        const std::wstring caption = Mle_String(IDS_UNDO_CAPTION, L"Undo action message").substr(0, 80);
        // An edit window that is a child cannot be the active window, so the box is owned by
        // whichever top-level window of this thread is active.
        MessageBoxW(GetActiveWindow(), text.c_str(), caption.c_str(), MB_OK | MB_ICONINFORMATION);
    }
    void Status(int id) override { Mle_Host().StatusMessage(window, id); }
    HWND window = nullptr;
};

WindowUndoNotices g_undoNotices;

void TypeTab(HWND window, Target& t) {
    if (t.e->d.dialogField) {
        // Tab never enters the text of a dialog field: whatever the host answers, nothing is
        // typed.
        Mle_Host().DialogEditTabKey(t.e->d.dialogField, window);
        return;
    }
    const char16_t tab = 9;
    mle::Mle_Replace(t.e, t.e->d.caretCol, t.e->d.caretLine, 0, 0, &tab, 1, 0, nullptr, mle::kInsSplit);
}

void TypeReturn(HWND window, Target& t) {
    if (t.e->d.dialogField) {
        if (GetDlgCtrlID(window) == 124) {
            // In control 124 Return acts as Tab. The Tab is posted and not sent, so it is handled
            // as a message of its own after this one is finished.
            PostMessageW(window, WM_CHAR, 9, 0);
            return;
        }
        // Return starts a new line in a dialog field only if the host does not take the key.
        if (Mle_Host().DialogEditReturnKey(window)) return;
    }
    mle::Mle_NewLnCreate(t.e, mle::kEndHard, 0);
}

}  // namespace

mle::MleUndoNotices* Mle_WindowUndoNotices() { return &g_undoNotices; }

// Asks the library directly, so the Japanese mode of a single window plays no part in this answer.
// An installed script object is asked through its interface method.
bool Mle_JapaneseInputOn() { return g_scripts ? g_scripts->JpnIsInputActive() : g_libraries.LibraryJpnActive(); }

// Unlike ScriptsFor, this leaves the adapter's window as it was.
mle::MleScripts* Mle_Scripts() { return g_scripts ? g_scripts : &g_libraries; }
void Mle_SetScripts(mle::MleScripts* scripts) { g_scripts = scripts; }

// Ctrl with a letter arrives as the letter's place in the alphabet: Ctrl+C is 3, V 22, X 24, Y 25
// and Z 26. The command is sent, not posted, so it has been carried out when 1 comes back; 0 means
// that the character is still to be typed.
int Mle_CtrlKeyCommand(HWND window, WPARAM ch) {
    UINT msg = 0;
    switch (ch) {
    case 3: msg = WM_COPY; break;
    case 22: msg = WM_PASTE; break;
    case 24: msg = WM_CUT; break;
    case 25: msg = kMleRedo; break;
    case 26: msg = WM_UNDO; break;
    default: return 0;
    }
    SendMessageW(window, msg, 0, 0);
    return 1;
}

// Drops a waiting dead key without typing anything, and does nothing when none is waiting. Call it
// before the caret moves, since the mark is found from the caret.
void Mle_FlushDeadKey(HWND window) {
    Target t = TargetOf(window);
    if (!t) return;
    // The editor object's flag is the one that counts, so it is fetched before the test.
    SyncIn(window, t.st);
    if (!t.st->deadKey) return;
    t.st->deadKey = false;
    UnmarkDeadKey(window);
    SyncOut(window, t.st);
}

LRESULT Mle_OnChar(HWND window, mle::MleData*, WPARAM wp, LPARAM lp) {
    Target t = TargetOf(window);
    if (!t) return 0;
    const char16_t ch = char16_t(wp);
    // Without style bit 0x1000 Return ends here, before the selection could be deleted.
    if (ch == 13 && !(GetWindowLongW(window, GWL_STYLE) & 0x1000)) return 0;
    if (t.e->d.readOnly) return 0;
    // Comes before the selection is deleted, because copy and cut need it intact.
    if (Mle_CtrlKeyCommand(window, wp)) return 0;
    // Typing over a selection replaces it: the null text removes it, and the character then goes
    // in at the caret.
    if (Mle_HasSelection(window)) EditReplaceSelection(window, nullptr);
    const bool alt = (HIWORD(lp) & KF_ALTDOWN) != 0;
    // Ctrl counts only when it made a control character and Alt is up. Many layouts report the
    // right Alt key as Ctrl with Alt, and characters typed that way must not pass for Ctrl keys.
    const bool ctrl = Down(VK_CONTROL) && !alt && ch < 0x20;
    const uint32_t flags = (ctrl ? uint32_t(mle::kKeyCtrl) : 0u) | (alt ? uint32_t(mle::kKeyAlt) : 0u);
    if (!ctrl && !t.st->deadKey && (ch == 9 || ch == 13)) {
        if (ch == 9) TypeTab(window, t);
        else TypeReturn(window, t);
        if (!t.e->d.dialogField) MarkModified(window, t.e);
        return 0;
    }
    // A typed key is never a conversion: its repeat count is not a mode.
    SyncIn(window, t.st);
    if (mle::Mle_TypeChar(t.e, t.st, t.s, ch, mle::kTyped, flags)) MarkModified(window, t.e);
    SyncOut(window, t.st);
    return 0;
}

// Conversions share Mle_TypeChar with ordinary typing: mode takes the place of kTyped, and a space
// is passed as the character. The core's result is returned, and 0 also stands for a read-only
// window or one without an editor.
int Mle_ConvertKey(HWND window, int mode) {
    Target t = TargetOf(window);
    if (!t || t.e->d.readOnly) return 0;
    SyncIn(window, t.st);
    const int r = mle::Mle_TypeChar(t.e, t.st, t.s, u' ', mode, 0);
    if (r) MarkModified(window, t.e);
    SyncOut(window, t.st);
    return r;
}

// Shift and Ctrl pressed by themselves go to the host. Combinations are tried next, and one that
// its branch does not take falls through to the switch for plain keys, so Ctrl+Delete acts as
// Delete.
LRESULT Mle_OnKeyDown(HWND window, mle::MleData*, WPARAM vk, LPARAM lp) {
    Target t = TargetOf(window);
    if (!t) return 0;
    mle::MleEdit* e = t.e;
    if (vk == VK_SHIFT || vk == VK_CONTROL) {
        Mle_Host().ForwardShiftToKeyboardHelp(window, int(vk), lp, 1);
        return 0;
    }
    const bool shift = Down(VK_SHIFT), ctrl = Down(VK_CONTROL), alt = Down(VK_MENU);
    if (ctrl) {
        // Shift and Caps Lock cancel each other out: either one alone sets the flag, both together
        // do not.
        if (shift != Toggled(VK_CAPITAL)) t.st->controlShift = true;
        if (vk == VK_F1) {
            Mle_Host().EnterHelpMode(int(vk));
            return 0;
        }
        const bool word = vk == VK_HOME || vk == VK_END || vk == VK_RIGHT || vk == VK_LEFT;
        if (word || vk == VK_UP || vk == VK_DOWN) {
            // Ctrl+Up and Ctrl+Down scroll by one line, so without Shift they leave the selection
            // standing. The other four keys move the caret and clear it.
            if (shift) Mle_SelectBegin(window);
            else if (word) Mle_ClearSelection(window);
            switch (vk) {
            case VK_HOME: mle::Mle_vkCntlHome(e); break;
            case VK_END: mle::Mle_vkCntlEnd(e); break;
            case VK_RIGHT: mle::Mle_vkCntlRight(e); break;
            case VK_LEFT: mle::Mle_vkCntlLeft(e); break;
            case VK_UP: SendMessageW(window, WM_VSCROLL, SB_LINEUP, 0); break;
            default: SendMessageW(window, WM_VSCROLL, SB_LINEDOWN, 0); break;
            }
            // Beginning and extending the selection enclose the move, as the first needs the
            // caret's old place and the second its new one.
            if (shift) Mle_SelectExtend(window);
            return 0;
        }
    } else if (shift) {
        // The comma lets the handler return 0 once the message has been sent, whatever that
        // message returned.
        if (e->d.dialogField && vk == VK_INSERT) return SendMessageW(window, WM_PASTE, 0, 0), 0;
        if (e->d.dialogField && vk == VK_DELETE) return SendMessageW(window, WM_CUT, 0, 0), 0;
        // Indexed from F5: F5 types a zero width joiner, F6 a zero width non-joiner, F7 a
        // left-to-right override, F8 a right-to-left override and F9 a zero width space.
        static const WCHAR kShiftF[] = {0x200D, 0x200C, 0x202D, 0x202E, 0x200B};
        if (e->d.dialogField && vk >= VK_F5 && vk <= VK_F9) {
            SendMessageW(window, kMleInsertChar, kShiftF[vk - VK_F5], 0);
            return 0;
        }
        if (IsNavigation(vk)) {
            Mle_SelectBegin(window);
            mle::Mle_ExtKeyProc(e, unsigned(vk));
            Mle_SelectExtend(window);
            t.st->lastChar = 0;
            return 0;
        }
    } else if (alt) {
        if (shift != Toggled(VK_CAPITAL)) t.st->controlShift = true;
    }
    switch (vk) {
    case VK_ESCAPE:
    case VK_CANCEL:
        // In help mode Escape only leaves that mode; the dead key and the selection are dropped by
        // a press outside it.
        if (Mle_Host().InHelpMode()) {
            Mle_Host().LeaveHelpMode();
        } else {
            Mle_FlushDeadKey(window);
            Mle_ClearSelection(window);
        }
        break;
    case VK_BACK:
    case VK_DELETE:
        if (e->d.readOnly) break;
        // With a selection the key deletes just that, and the character beside the caret stays.
        if (Mle_HasSelection(window)) {
            EditReplaceSelection(window, nullptr);
            break;
        }
        // The mark comes off while the caret still stands beside the marked character, before the
        // deletion changes the text.
        Mle_FlushDeadKey(window);
        // Once text is deleted or the caret has moved, the last typed character no longer
        // describes what stands before the caret. The flush may return early, so the cleared value
        // needs its own SyncOut.
        t.st->lastChar = 0;
        SyncOut(window, t.st);
        MarkModified(window, e);
        if (vk == VK_BACK) {
            mle::Mle_vkBack(e, t.s);
            uint16_t& counter = mle::Mle_DictionaryCounter();
            // The test for zero keeps the unsigned 16-bit counter from wrapping round to 65535.
            if (counter) --counter;
        } else {
            mle::Mle_vkDelete(e, 0);
        }
        break;
    case VK_INSERT: e->d.overwrite = !e->d.overwrite; break;
    default:
        // Also reached with Ctrl for keys that its branch leaves, such as Ctrl+Page Up.
        if (IsNavigation(vk)) {
            Mle_FlushDeadKey(window);
            Mle_ClearSelection(window);
            mle::Mle_ExtKeyProc(e, unsigned(vk));
            t.st->lastChar = 0;
            SyncOut(window, t.st);
        }
        break;
    }
    return 0;
}

LRESULT Mle_OnKeyUp(HWND window, mle::MleData*, WPARAM vk, LPARAM lp) {
    Target t = TargetOf(window);
    if (!t) return 0;
    mle::MleEdit* e = t.e;
    mle::MleScripts* s = t.s;
    if (vk == VK_SHIFT || vk == VK_CONTROL) {
        Mle_Host().ForwardShiftToKeyboardHelp(window, int(vk), lp, 0);
        return 0;
    }
    if (vk == VK_F1 && Down(VK_SHIFT)) {
        Mle_Host().ShiftF1KeyHelp(window, int(vk));
        return 0;
    }
    const bool chinese = s->IsLangChinese() != 0, korean = s->IsLangKorean() != 0,
               dictionary = s->IsLangLanguageX() != 0;
    switch (vk) {
    case VK_F2:
        // F2 works as the dead key only while the key bindings name it as such.
        if (s->GetDeadKey() != VK_F2) break;
        SyncIn(window, t.st);
        // A second F2 takes the mark back.
        if (t.st->deadKey) {
            Mle_FlushDeadKey(window);
        } else if (mle::Mle_CanMarkDeadKey(e)) {
            InvertMark(window);
            t.st->deadKey = true;
            // Gives the editor object the means to take the mark off by itself.
            if (CMleEditor* ed = GetEditorObject(window)) ed->unmarkDeadKey = UnmarkDeadKey;
            SyncOut(window, t.st);
        }
        break;
    case VK_F3: {
        const UINT previous = GetPrevLangID();
        const UINT current = GetLangID(LangCurrent, 0);
        if (previous != current) {
            const bool japanese = J_IsInputActive();
            // Japanese input is changed before the new bindings load, because afterwards
            // J_IsInputActive answers for the new language.
            if (japanese) J_SetMode(window, 1);
            const MleWinHost& host = Mle_Host();
            HMENU menu = host.GetLanguageMenu();
            // The language popup's place in the menu bar, one further while a maximised pane's system menu leads.
            const int position = host.IsActivePaneZoomed() ? 3 : 2;
            if (LoadKeyBindings(LangByLanguageID, LONG_PTR(previous), menu, menu ? host.FrameWindow(window) : nullptr,
                                position, menu ? 1 : 0)) {
                // The two languages trade places only if the bindings were loaded. With A current
                // and B previous, F3 makes B current and A previous, and the next F3 goes back to
                // A. After a failed load both stay as they were.
                SetPrevLangID(current);
                host.SetWindowLanguage(window, previous);
            }
            // On again when the language now current is typed in Japanese.
            if (japanese || J_IsInputActive()) J_SetMode(window, J_IsInputActive() ? 2 : 1);
            host.UpdateChineseStatusWnd();
        }
        // Read afresh, since the language may just have changed. The caret is placed for its
        // direction even when no switch took place.
        const UINT now = GetLangID(LangCurrent, 0);
        Mle_PositionCaret(window, KeyIsLangRightToLeft(now));
        if (!g_scripts) g_libraries.ResetCangjie(now);
        break;
    }
    case VK_F7:
    case VK_F8:
        if (chinese) {
            // Converts once with some mode bits cleared, then restores the mode. F7 clears 0x34
            // and F8 clears 0xB7, so a mode of 0x15 becomes 0x01 for F7 and 0 for F8.
            const uint16_t keep = s->SearchMode();
            const uint16_t drop = vk == VK_F7 ? (0x4 | 0x10 | 0x20) : (0x1 | 0x2 | 0x4 | 0x10 | 0x20 | 0x80);
            s->SetSearchMode(uint16_t(keep & ~drop));
            mle::Mle_ConvertPinyin(e, t.st, s, s->SearchMode());
            s->SetSearchMode(keep);
            s->PaintStatusButtons();
        } else if (korean) {
            Mle_ConvertKey(window, vk == VK_F7 ? mle::kConvHanja : mle::kConvHangul);
        } else if (dictionary) {
            Mle_ConvertKey(window, vk == VK_F7 ? mle::kConvDictionary : mle::kConvHangul);
        }
        break;
    case VK_F9:
        if (chinese) mle::Mle_ReconvertPinyin(e, t.st, s);
        else if (korean) Mle_ConvertKey(window, mle::kConvWord);
        break;
    case VK_F11:
        // Wrapping the caret's line again can move the lines below it, so the whole window is
        // repainted.
        mle::Mle_WrapLine(e, e->d.caretLine);
        InvalidateRect(window, nullptr, FALSE);
        break;
    case VK_F12: Mle_Host().FindAgain(window); break;
    case VK_CAPITAL: Mle_Host().CapsLockChanged(); break;
    case VK_NUMLOCK: Mle_Host().NumLockChanged(); break;
    default: break;
    }
    return 0;
}

LRESULT Mle_OnSysKeyUp(HWND window, mle::MleData*, WPARAM vk, LPARAM lp) {
    Target t = TargetOf(window);
    if (!t || !t.s->IsLangChinese()) return 0;
    mle::MleScripts* s = t.s;
    uint16_t bit = 0;
    switch (vk) {
    case VK_F3: bit = 0x200; break;
    case VK_F5: bit = 0x1000; break;
    case VK_F7: bit = 0x4; break;
    case VK_F8: bit = 0x1; break;
    case VK_F9: bit = 0x8; break;
    case VK_F12: bit = 0x10; break;
    case VK_F10:
        // Bit 29 is set while Alt is held. It has to be tested because Windows reports F10 as a
        // system key even without Alt: Alt+F10 toggles a bit, F10 alone converts.
        if (lp & (1 << 29)) {
            bit = 0x2;
            break;
        }
        {
            const uint16_t keep = s->SearchMode();
            // The conversion runs in mode 2 alone, and the user's mode is put back before the
            // result is looked at.
            s->SetSearchMode(2);
            const int r = mle::Mle_ConvertPinyin(t.e, t.st, s, 2);
            s->SetSearchMode(keep);
            if (r == 2) {
                // No pinyin before the caret: the last choice again.
                const uint32_t n = std::min<uint32_t>(t.st->lastSelection[0], 33);
                std::u16string again(n, u'\0');
                for (uint32_t i = 0; i < n; ++i) std::memcpy(&again[i], t.st->lastSelection + 2 + 2 * i, 2);
                if (n)
                    mle::Mle_Replace(t.e, t.e->d.caretCol, t.e->d.caretLine, 0, 0, again.data(), n, 0, nullptr,
                                     mle::kInsSplit);
            }
            s->PaintStatusButtons();
        }
        return 0;
    default: return 0;
    }
    // Exclusive or makes each key a switch: from mode 0x5, Alt+F7 leads to 0x1 and a second press
    // back to 0x5.
    s->SetSearchMode(uint16_t(s->SearchMode() ^ bit));
    s->PaintStatusButtons();
    return 0;
}

int Mle_Undo(HWND window) {
    MleWindowEdit* editor = Mle_GetEditor(window);
    if (!editor) return 0;
    // The dead-key mark and the selection both refer to the text as it stands, so they go before
    // the undo changes it.
    Mle_FlushDeadKey(window);
    Mle_ClearSelection(window);
    g_undoNotices.window = window;
    return editor->Undo().Undo();
}

int Mle_Redo(HWND window) {
    MleWindowEdit* editor = Mle_GetEditor(window);
    if (!editor) return 0;
    Mle_FlushDeadKey(window);
    Mle_ClearSelection(window);
    // The notices object is shared, so it is pointed at this window again before the redo can
    // report anything.
    g_undoNotices.window = window;
    return editor->Undo().Redo();
}

/*
 * Gives an edit window its object and answers its messages. WM_NCCREATE creates a CMleEditor and
 * stores its record in the window's extra bytes; WM_DESTROY frees the text, clears that slot and
 * deletes the object. In between, PaneWndProc chooses between the Japanese front and Mle_WndProc,
 * which looks the message up in kMleRows, where a row either gives the answer or lets the message
 * go on to the host's default procedure. The last focused window and the input code page are
 * shared by all edit windows of the process.
 */
#include "editor/mle/win/MleEditor.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "base/core/CodeTable.h"
#include "editor/mle/win/JpnInput.h"
#include "editor/mle/win/MleHost.h"
#include "editor/mle/win/MleInput.h"
#include "editor/mle/win/MleSelectWin.h"
#include "langinfo/ovkey.h"
#include "compat/win/WindowProc.h"

namespace {

// The edit window that last took the focus. Losing the focus does not reset it, only destruction
// does, so OnSetFocus can still find the window to take Japanese mode from.
HWND g_lastFocus = nullptr;
// The code page in which ImeChar reads its bytes; the system default until the first
// WM_INPUTLANGCHANGE.
UINT g_inputCodePage = CP_ACP;

// The Chinese library's process-wide search mode, menu and Cangjie input, when the library is loaded.
template <class F>
F ChineseProc(const char* name) {
    // Looked up again at each use; callers test the result for null before calling it.
    return Mle_ScriptProc<F>(L"ovchn.dll", name);
}

LRESULT Default(HWND window, UINT msg, WPARAM wp, LPARAM lp, int dialogField) {
    return Mle_Host().DefProc(window, msg, wp, lp, dialogField);
}

}  // namespace

// --- The object ---------------------------------------------------------------------------------------------

CMleEditor::CMleEditor(HWND window) : MleWindowEdit(window) { SetHostHooks(Mle_CoreHooks(window)); }

CMleEditor::~CMleEditor() = default;

bool CMleEditor::InitText() { return MleWindowEdit::OnCreate(); }

// The selection goes first, because its columns and lines refer to the text that is freed next.
void CMleEditor::FreeText() {
    Mle_ClearSelection(Window());
    mle::Mle_FreeText(Edit());
    mle::Mle_FreeUndo(Edit());
}

bool CMleEditor::OnCreateText() { return InitText(); }

// The slot is zeroed before the delete, so messages that still arrive, such as WM_NCDESTROY, find
// no object and get default processing. The handle is kept in a local variable, and nothing may
// touch the object after this returns.
void CMleEditor::OnDestroyText() {
    const HWND w = Window();
    KeyUnsetBrowserClient(w);
    if (g_lastFocus == w) g_lastFocus = nullptr;
    FreeText();
    SetWindowLongPtrW(w, 0, 0);
    delete this;
}

void CMleEditor::ClearText() {
    FreeText();
    InitText();
    InvalidateRect(Window(), nullptr, TRUE);
}

void CMleEditor::OnContextMenu(WPARAM keys, POINT client) {
    const HWND w = Window();
    const MleWinHost& host = Mle_Host();
    POINT screen = client;
    ClientToScreen(w, &screen);
    HMENU menu = nullptr;
    const int shift = host.IsActivePaneZoomed() ? 1 : 0;  // a maximised pane's system menu comes first
    // Ctrl without ctrlPopup falls through to the other two cases. Shift does not: if its menu is
    // missing, no menu is shown. In a maximised pane the Ctrl menu is at index 2 instead of 1.
    if ((keys & MK_CONTROL) && ctrlPopup) {
        if (HMENU bar = host.GetHostMenu()) menu = GetSubMenu(bar, 1 + shift);
    } else if (keys & MK_SHIFT) {
        if (HMENU bar = host.GetHostMenu(); bar && host.shiftPopup >= 0) menu = GetSubMenu(bar, host.shiftPopup + shift);
    } else if (stdPopup) {
        menu = host.GetLanguageMenu();
    }
    if (menu) host.TrackFramePopup(w, menu, TPM_CENTERALIGN | TPM_RIGHTBUTTON, screen.x, screen.y);
    // The host is told even when no menu was shown.
    host.NotifyHost(w);
}

void CMleEditor::OnPaintWindow() {
    const HWND w = Window();
    // The highlight is drawn by inverting, so a paint of part of a selection would leave it half inverted.
    if (Edit()->d.selFlag) InvalidateRect(w, nullptr, FALSE);
    // The invalidation above must come before this call, since painting works on the update region
    // as it stands when it begins.
    OnPaint();
    if (Edit()->d.selFlag) {
        const mle::MleData& d = Edit()->d;
        Mle_MarkText(w, d.selAnchorCol, d.selAnchorLine, d.selEndCol, d.selEndLine, 0, 0);
    }
    // The parent hears of changes here, not in SetModified, so several changes between two paints
    // give one notice. It is posted so that the parent acts after this paint has finished.
    if (changePending) {
        changePending = 0;
        PostMessageW(GetParent(w), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(w), kMleChangeNotice), LPARAM(w));
    }
}

// Typing and keys are the input handlers' own: they delete a selection, give up a dead key and mark the text
// modified themselves.
void CMleEditor::OnCharMsg(WPARAM wp, LPARAM lp) { Mle_OnChar(Window(), &Edit()->d, wp, lp); }
void CMleEditor::OnKeyDownMsg(WPARAM wp, LPARAM lp) { Mle_OnKeyDown(Window(), &Edit()->d, wp, lp); }
void CMleEditor::OnKeyUpMsg(WPARAM wp, LPARAM lp) { Mle_OnKeyUp(Window(), &Edit()->d, wp, lp); }
void CMleEditor::OnSysKeyUpMsg(WPARAM wp, LPARAM lp) { Mle_OnSysKeyUp(Window(), &Edit()->d, wp, lp); }

// Only raises the flags and the host's marker; the change notice waits in changePending for the
// next paint.
void CMleEditor::SetModified() {
    Edit()->d.modified = 1;
    changePending = 1;
    Mle_Host().SetModifiedMarker(Window(), 1);
}

void CMleEditor::GetFontSpec(CharFontSpec* spec) {
    *spec = CharFontSpec{};
    spec->sizeClass = CharSizeMedium;
    spec->style = uint16_t(Edit()->fontStyle);
}

// A pending dead key is given up: its mark is removed by the hook if there is one, otherwise by
// painting the window again. Does nothing when none is pending.
void CMleEditor::FlushDeadKey() {
    if (!deadKeyPending) return;
    deadKeyPending = 0;
    if (unmarkDeadKey) unmarkDeadKey(Window());
    else InvalidateRect(Window(), nullptr, FALSE);
}

void CMleEditor::OnSetFocusAt(POINT client) {
    mle::Mle_Eval_Level(Edit());
    Edit()->d.caretX = client.x;
    Edit()->d.caretY = client.y;
    // The position is kept in any case, but the system caret is placed only while this window has
    // the focus.
    if (GetFocus() == Window()) mle::Mle_PlaceCaret(Edit());
}

uint16_t CMleEditor::GetChineseSearchMode() {
    if (useSharedSearchMode) {
        // The shared mode is copied into ownSearchMode, so the last known value is still the
        // answer when the library cannot be asked.
        if (auto get = ChineseProc<WORD(WINAPI*)()>("ChnGetSearchMode")) ownSearchMode = get();
    }
    return ownSearchMode;
}

void CMleEditor::SetChineseSearchMode(uint16_t mode) {
    ownSearchMode = mode;
    if (useSharedSearchMode) {
        if (auto set = ChineseProc<WORD(WINAPI*)(WORD)>("ChnSetSearchMode")) set(mode);
    }
}

void CMleEditor::ShowChineseSearchModeDialog() {
    if (auto menu = ChineseProc<WORD(WINAPI*)(WORD)>("UpdateChineseMenu"))
        SetChineseSearchMode(menu(GetChineseSearchMode()));
}

// Makes a language current for typing and for this window. Loading the bindings is the step that
// can fail, and it comes before the other changes, so a failure leaves the previous language, the
// window language and the Japanese mode as they were.
void CMleEditor::ChangeLanguage(UINT languageId) {
    // 0xFFFF stands for no current language, in which case there is nothing to compare with or to
    // go back to.
    const bool anyCurrent = GetCurrentLangOffset() != 0xFFFF;
    const UINT before = anyCurrent ? GetLangID(LangCurrent, 0) : 0xFFFF;
    const MleWinHost& host = Mle_Host();
    if (anyCurrent && before == languageId) {
        host.SetWindowLanguage(Window(), languageId);
        return;
    }
    if (!LoadKeyBindings(LangByLanguageID, LONG_PTR(languageId), host.GetLanguageMenu(), nullptr, 0, 0)) return;
    // F3 goes back to the first installed language, or from it to the language that was current before.
    WORD first = 0;
    // With 0x0409 installed first, changing from it to 0x0411 stores 0x0409 as the previous
    // language, and changing back to 0x0409 stores 0x0411. With no current language before, the
    // first one is stored.
    if (QueryLanguages(&first, 1) == 1) SetPrevLangID(first == languageId && anyCurrent ? before : first);
    host.SetWindowLanguage(Window(), languageId);
    if (auto reset = ChineseProc<int(WINAPI*)(WORD)>("ChnIsLangIdCangjie")) {
        if (auto state = ChineseProc<HWND(WINAPI*)(HWND, int)>("ChnResetCangjieState"))
            state(Window(), reset(WORD(languageId)));
    }
    // Asked only after the new bindings are loaded, because the answer is for the current
    // language. Turning the mode off commits a composition of this window.
    J_SetMode(Window(), J_IsInputActive() ? 2 : 1);
    mle::Mle_PositionCaret(Edit(), KeyIsLangRightToLeft(languageId));
}

void CMleEditor::GetCaretPoint(POINT* point) { *point = POINT{Edit()->d.caretX, Edit()->d.caretY}; }

void CMleEditor::SetFontStyle(uint32_t style, int repaint) {
    MleWindowEdit::SetFontStyle(uint16_t(style), repaint != 0);
}

uint32_t CMleEditor::OffsetOfPosition(int32_t col, int32_t line) {
    return uint32_t(mle::Mle_PosToOffset(Edit(), col, line));
}

void CMleEditor::PositionOfOffset(uint32_t offset, int32_t* col, int32_t* line) {
    mle::Mle_OffsetToPos(Edit(), offset, col, line);
}

// A selection made backwards has its anchor behind its end, so the two offsets are put in order:
// anchor 9 and end 4 give 4 and 9. Without a selection both results are the caret's offset.
void CMleEditor::GetSelection(uint32_t* start, uint32_t* end) {
    const mle::MleData& d = Edit()->d;
    if (!d.selFlag) {
        *start = *end = OffsetOfPosition(d.caretCol, d.caretLine);
        return;
    }
    const uint32_t a = OffsetOfPosition(d.selAnchorCol, d.selAnchorLine);
    const uint32_t b = OffsetOfPosition(d.selEndCol, d.selEndLine);
    *start = std::min(a, b);
    *end = std::max(a, b);
}

uint16_t CMleEditor::GetCharAt(uint32_t offset) {
    int32_t col = 0, line = 0;
    PositionOfOffset(offset, &col, &line);
    const mle::MleLine* ln = mle::Mle_GetLnRec(Edit(), line);
    // A position at or past the end of its line has no cell, so 0 is the answer there, as it is
    // for a line that does not exist.
    if (!ln || col >= ln->length) return 0;
    return ln->cells[col].ch;
}

// A negative limit is refused and the old one stays. The limit is only recorded; text that is
// already longer is not cut here.
bool CMleEditor::SetMaxCharacters(int32_t maximum) {
    if (maximum < 0) return false;
    maxChars = maximum;
    return true;
}

// --- Around the object ----------------------------------------------------------------------------------------

CMleEditor* CreateEditorObject(HWND window) {
    auto* object = new (std::nothrow) CMleEditor(window);
    if (!object) return nullptr;
    // The slot holds the engine's record, not the CMleEditor pointer, so code that reads it must
    // expect that type. The window class has to reserve extra bytes for it.
    SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(object->GetEditRecord()));
    return object;
}

// Null for a window that has no engine, as before WM_NCCREATE and after WM_DESTROY, so callers
// must test the result.
CMleEditor* GetEditorObject(HWND window) {
    MleWindowEdit* engine = Mle_GetEditor(window);
    return engine ? engine->AsEditorObject() : nullptr;
}

IMleEditor* VerseditGetInterface(HWND window) {
    CMleEditor* object = GetEditorObject(window);
    return object ? object->GetInterface() : nullptr;
}

UINT Mle_InputCodePage() { return g_inputCodePage; }

// --- The window procedures --------------------------------------------------------------------------------------

// A failure inside the engine or the program's hooks is answered as the procedure templates answer it, and the
// window goes on.
LRESULT CALLBACK MDIChildWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::GuardedAnswer(msg, [&] { return PaneWndProc(window, msg, wp, lp, 0); });
}

LRESULT CALLBACK DLGChildWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::GuardedAnswer(msg, [&] { return PaneWndProc(window, msg, wp, lp, 1); });
}

// The mode is read for each message, so switching it takes effect with the next one and the
// window's procedure is never replaced. During creation there is no object yet, and the message
// goes to Mle_WndProc with its dialogField.
LRESULT PaneWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp, int dialogField) {
    CMleEditor* object = GetEditorObject(window);
    if (object && object->IsJapaneseMode()) return OvjpnWndProc(window, msg, wp, lp);
    return Mle_WndProc(window, msg, wp, lp, dialogField);
}

namespace {

// Keyboard layouts whose typing the engine does itself: the system's layout for them is refused.
bool RefusedLayout(HKL layout) {
    // The low word of a layout handle is its language identifier, and the primary language is the
    // low ten bits of that: 0x0439 gives 0x39 and is refused, 0x0409 gives 0x09 and is allowed.
    const WORD primary = PRIMARYLANGID(LOWORD(reinterpret_cast<UINT_PTR>(layout)));
    return primary == 0x39 || (primary >= 0x45 && primary <= 0x4F) || primary == 0x57 || primary == 0x59 ||
           primary == 0x60 || primary == 0x61;
}

UINT AnsiCodePageOf(HKL layout) {
    wchar_t number[8] = {};
    const LCID locale = MAKELCID(LOWORD(reinterpret_cast<UINT_PTR>(layout)), SORT_DEFAULT);
    // The number comes as decimal text, so "932" becomes 932. A locale without an ANSI code page
    // reports 0, which is CP_ACP too.
    if (!GetLocaleInfoW(locale, LOCALE_IDEFAULTANSICODEPAGE, number, 8)) return CP_ACP;
    return UINT(wcstoul(number, nullptr, 10));
}

void ImeChar(HWND window, WPARAM wp) {
    // A double-byte character has its lead byte in the high half of wp. With code page 932, 0x82A0
    // is converted as the two bytes 82 A0 to U+3042, while 0x41 has no lead byte, so only the
    // second array element is converted.
    const char bytes[2] = {char(wp >> 8), char(wp & 0xFF)};
    const bool pair = (wp >> 8) != 0;
    WCHAR units[4] = {};
    const int n = MultiByteToWideChar(g_inputCodePage, MB_ERR_INVALID_CHARS, pair ? bytes : bytes + 1, pair ? 2 : 1,
                                      units, 4);
    // MB_ERR_INVALID_CHARS makes bytes that do not fit the code page fail instead of turning into
    // a substitute; the user is told and nothing is inserted.
    if (n <= 0) {
        char text[96];
        std::snprintf(text, sizeof text, "MultiByteToWideChar API call failed! Error code is %lu",
                      static_cast<unsigned long>(GetLastError()));
        OutputDebugStringA(text);
        MessageBoxA(window, text, "Editor - MultiByteToWideChar fn failed.", MB_OK | MB_ICONSTOP);
        return;
    }
    // Sent as kMleInsertChar and not as WM_CHAR, so finished characters are inserted directly and
    // do not start a composition in a window in Japanese mode.
    for (int i = 0; i < n; ++i) SendMessageW(window, kMleInsertChar, units[i], 0);
}

void SelectAll(HWND window, CMleEditor* object) {
    mle::MleEdit* e = object->Edit();
    Mle_ClearSelection(window);
    const int32_t last = std::max(e->d.numLines - 1, 0);
    const int32_t len = int32_t(mle::Mle_GetLnLen(e, last));
    if (last == 0 && len == 0) return;
    mle::Mle_MoveCaretTo(e, len, last);
    Mle_SelectRange(window, 0, 0, len, last);
}

void StoreNode(HWND window, CMleEditor* object) {
    const intptr_t node = object->Edit()->d.boundNode;
    if (!node) return;
    // The lesson keeps letters: the script and the object file are written from it.
    std::vector<char16_t> text = mle::Mle_ToUnicode(object->Edit(), 0, 0, 0, 0, 1, true);
    // The last unit of the converted text is not counted, so 6 units are stored as 5; the test for
    // empty keeps 0 from wrapping round to a huge size.
    const size_t n = text.empty() ? 0 : text.size() - 1;
    Mle_Host().NodeSetText(node, reinterpret_cast<const WCHAR*>(text.data()), n);
    (void)window;
}

void ReloadNode(HWND window, CMleEditor* object) {
    const intptr_t node = object->Edit()->d.boundNode;
    if (!node) return;
    WCHAR* text = nullptr;
    size_t n = 0;
    Mle_ClearSelection(window);
    // The host hands over an array that belongs to this function and is released here with
    // delete[]. Without a text the window is emptied, so it does not go on showing the old
    // content.
    if (Mle_Host().NodeGetText(node, &text, &n) && text) {
        mle::Mle_SetText(object->Edit(), reinterpret_cast<const char16_t*>(text), n);
        delete[] text;
    } else {
        mle::Mle_ClearText(object->Edit());
    }
    InvalidateRect(window, nullptr, TRUE);
}

LRESULT SysKeyDown(HWND window, CMleEditor* object, WPARAM wp, LPARAM lp, int dialogField) {
    if (Mle_Host().AltKeysEnabled(dialogField)) {
        const bool shift = GetKeyState(VK_SHIFT) < 0;
        // Alt+E, Alt+U and Alt+L open the menus of a right click with Ctrl, with Shift and with
        // neither, at the mouse pointer.
        if (wp == 'E' || wp == 'L' || wp == 'U') {
            POINT at{};
            GetCursorPos(&at);
            ScreenToClient(window, &at);
            object->OnContextMenu(wp == 'E' ? MK_CONTROL : wp == 'U' ? MK_SHIFT : 0, at);
            return 0;
        }
        // Alt+Backspace undoes and Alt+Shift+Backspace redoes; the key still goes on to default
        // processing.
        if (wp == VK_BACK) SendMessageW(window, shift ? UINT(kMleRedo) : UINT(EM_UNDO), 0, 0);
    }
    return Default(window, WM_SYSKEYDOWN, wp, lp, dialogField);
}

// A message to an edit window whose object exists, with what its handler needs.
struct MleMessage {
    HWND window;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
    int dialogField;
    CMleEditor* object;
    mle::MleEdit* e;
    const MleWinHost& host;
};

// A handler's answer to the message, or nothing: the message then goes on to default processing.
using Answer = std::optional<LRESULT>;
constexpr Answer kPassOn = std::nullopt;

struct MleRow {
    UINT code;
    Answer (*run)(const MleMessage&);
};

// The keys, handed to the window's object.
template <void (CMleEditor::*kOn)(WPARAM, LPARAM)>
Answer ToObject(const MleMessage& m) {
    (m.object->*kOn)(m.wp, m.lp);
    return 0;
}

Answer OnSetFocus(const MleMessage& m) {
    mle::MleEdit* e = m.e;
    m.host.SyncKeyBindings(m.window);
    KeySetBrowserClient(m.window, kMleBrowserChar);
    // The Cangjie input window only for a Cangjie language.
    if (auto cangjie = ChineseProc<int(WINAPI*)()>("IsLangCangjie"); cangjie && cangjie())
        if (auto focus = ChineseProc<LRESULT(WINAPI*)(HWND)>("ChnFocusCangjieInput")) focus(m.window);
    // Japanese mode follows the focus from the edit window that had it last, whatever window had the focus
    // in between (the MDI client while panes change).
    if (HWND from = g_lastFocus; from && from != m.window && GetEditorObject(from) && J_IsInputActive()) {
        // The old window is switched off first, so its composition is committed and the shared
        // record is free before the new window can compose.
        J_SetMode(from, 1);
        J_SetMode(m.window, 2);
    }
    g_lastFocus = m.window;
    m.object->OnSetFocusAt(POINT{e->d.caretX, e->d.caretY});
    // An empty line has no text to show a direction, so the caret takes the side of the current
    // language; with no language current it is treated as left to right.
    if (mle::Mle_GetLnLen(e, e->d.caretLine) == 0)
        mle::Mle_PositionCaret(e, GetCurrentLangOffset() != 0xFFFF && IsRightLeft(LangCurrent, 0));
    m.host.SetCurrentEditor(m.window);
    return 0;
}

Answer OnScroll(const MleMessage& m) {
    m.object->FlushDeadKey();
    if (m.msg == WM_HSCROLL) mle::Mle_HScroll(m.e, LOWORD(m.wp), int16_t(HIWORD(m.wp)));
    else mle::Mle_VScroll(m.e, LOWORD(m.wp), int16_t(HIWORD(m.wp)));
    return kPassOn;
}

Answer OnUndo(const MleMessage& m) {
    m.object->FlushDeadKey();
    Mle_ClearSelection(m.window);
    // Undo can find nothing to take back, and then the text is not marked modified.
    if (Mle_Undo(m.window)) m.object->SetModified();
    return kPassOn;
}

Answer OnCutOrCopy(const MleMessage& m) {
    if (Mle_HasSelection(m.window)) {
        Mle_CopySelection(m.window, int(m.lp));
        // In a read-only text WM_CUT copies like WM_COPY but deletes nothing.
        if (m.msg == WM_CUT && !m.e->d.readOnly) EditReplaceSelection(m.window, nullptr);
    }
    return 0;
}

Answer OnInsertChar(const MleMessage& m) {
    mle::MleEdit* e = m.e;
    if (!e->d.readOnly) {
        if (Mle_HasSelection(m.window)) EditReplaceSelection(m.window, nullptr);
        m.object->FlushDeadKey();
        const WCHAR ch = WCHAR(m.wp);
        // The caret is read only now, because deleting the selection above moves it.
        mle::Mle_Replace(e, e->d.caretCol, e->d.caretLine, 0, 0, reinterpret_cast<const char16_t*>(&ch), 1, 0,
                         nullptr, 0x110);
        m.object->SetModified();
    }
    return 0;
}

// One row for each message handled here; the order does not matter, as no message has two rows.
// WM_NCCREATE has no row, since it comes before there is an object to hand over. WM_CREATE answers
// -1 when the text cannot be set up, which makes the creation of the window fail.
constexpr MleRow kMleRows[] = {
    // Life and focus
    {WM_CREATE, [](const MleMessage& m) -> Answer { return m.object->OnCreateText() ? kPassOn : Answer(-1); }},
    {WM_DESTROY,
     [](const MleMessage& m) -> Answer {
         // The object deletes itself in this call, so m.object and m.e are dangling afterwards;
         // passing the message on uses neither.
         m.object->OnDestroyText();
         return kPassOn;
     }},
    {WM_SIZE,
     [](const MleMessage& m) -> Answer {
         m.object->OnSize(LOWORD(m.lp));
         InvalidateRect(m.window, nullptr, TRUE);
         return kPassOn;
     }},
    {WM_SETFOCUS, OnSetFocus},
    {WM_KILLFOCUS,
     [](const MleMessage& m) -> Answer {
         m.object->FlushDeadKey();
         m.object->OnKillFocus();
         if (auto unfocus = ChineseProc<BOOL(WINAPI*)(HWND, HWND)>("ChnUnfocusCangjieInput"))
             unfocus(m.window, reinterpret_cast<HWND>(m.wp));
         return 0;
     }},
    {WM_GETTEXTLENGTH,
     [](const MleMessage& m) -> Answer {
         LRESULT sum = 0;
         // Nothing is added for line breaks: lines of 5 and 3 cells give 8.
         for (int32_t l = 0; l < m.e->d.numLines; ++l) sum += m.e->d.lineTable[l].length;
         return sum;
     }},
    {WM_PAINT,
     [](const MleMessage& m) -> Answer {
         m.object->OnPaintWindow();
         return 0;
     }},
    {WM_CLOSE,
     [](const MleMessage& m) -> Answer {
         // The message is answered in both cases, so a window that is not a stand-alone child
         // ignores a request to close.
         if (m.host.IsStandAloneChild(m.window)) DestroyWindow(m.window);
         return 0;
     }},
    // The host's commands and menus
    {WM_COMMAND,
     [](const MleMessage& m) -> Answer {
         return m.host.OnCommand(m.window, LOWORD(m.wp), m.lp) ? Answer(0) : kPassOn;
     }},
    {WM_INITMENU,
     [](const MleMessage& m) -> Answer {
         return m.host.OnInitMenu(m.window, reinterpret_cast<HMENU>(m.wp)) ? Answer(0) : kPassOn;
     }},
    {WM_ERASEBKGND, [](const MleMessage&) -> Answer { return 1; }},
    {WM_MOUSEACTIVATE,
     [](const MleMessage& m) -> Answer {
         SetFocus(m.window);
         return MA_ACTIVATE;
     }},
    {WM_FONTCHANGE,
     [](const MleMessage& m) -> Answer {
         m.object->OnFontChange();
         return kPassOn;
     }},
    {WM_TIMER,
     [](const MleMessage& m) -> Answer {
         // Timers with another identifier are left to default processing.
         if (m.wp != kMleRewrapTimer) return kPassOn;
         Mle_ContinueRewrap(m.window);
         return 0;
     }},
    {WM_SETCURSOR,
     [](const MleMessage& m) -> Answer {
         if (!m.host.InHelpMode()) return kPassOn;
         SetCursor(m.host.HelpCursor());
         return 0;
     }},
    {WM_GETDLGCODE,
     [](const MleMessage& m) -> Answer {
         // Esc in a dialog's field is the dialog's (Cancel, Close), as in any dialog; in help mode it leaves
         // that mode. Every other key is the field's.
         const MSG* key = reinterpret_cast<const MSG*>(m.lp);
         // lp is null when the system asks in general and not about one key. Leaving
         // DLGC_WANTALLKEYS out of this answer is what lets the dialog manager turn Esc into
         // Cancel.
         if (m.dialogField && key && key->message == WM_KEYDOWN && key->wParam == VK_ESCAPE && !m.host.InHelpMode())
             return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_WANTTAB;
         return DLGC_WANTALLKEYS;
     }},
    // Keyboard layouts and keys
    {WM_INPUTLANGCHANGEREQUEST,
     [](const MleMessage& m) -> Answer {
         // Default processing is what accepts the new layout, so answering here without passing
         // the message on refuses it.
         return RefusedLayout(reinterpret_cast<HKL>(m.lp)) ? Answer(0) : kPassOn;
     }},
    {WM_INPUTLANGCHANGE,
     [](const MleMessage& m) -> Answer {
         // Kept for ImeChar, whose bytes are in the code page of the layout now in use.
         g_inputCodePage = AnsiCodePageOf(reinterpret_cast<HKL>(m.lp));
         return kPassOn;
     }},
    {WM_KEYDOWN, ToObject<&CMleEditor::OnKeyDownMsg>},
    {WM_KEYUP, ToObject<&CMleEditor::OnKeyUpMsg>},
    {WM_CHAR, ToObject<&CMleEditor::OnCharMsg>},
    {WM_SYSKEYUP, ToObject<&CMleEditor::OnSysKeyUpMsg>},
    {WM_SYSKEYDOWN,
     [](const MleMessage& m) -> Answer { return SysKeyDown(m.window, m.object, m.wp, m.lp, m.dialogField); }},
    {WM_HSCROLL, OnScroll},
    {WM_VSCROLL, OnScroll},
    // Editing
    {EM_REPLACESEL,
     [](const MleMessage& m) -> Answer {
         if (!m.e->d.readOnly) EditReplaceSelection(m.window, reinterpret_cast<const WCHAR*>(m.lp));
         return kPassOn;
     }},
    {WM_CLEAR,
     [](const MleMessage& m) -> Answer {
         if (!m.e->d.readOnly && Mle_HasSelection(m.window)) EditReplaceSelection(m.window, nullptr);
         return 0;
     }},
    {EM_UNDO, OnUndo},
    {WM_UNDO, OnUndo},
    {WM_CUT, OnCutOrCopy},
    {WM_COPY, OnCutOrCopy},
    {WM_PASTE,
     [](const MleMessage& m) -> Answer {
         if (!m.e->d.readOnly) m.host.Paste(m.window, int(m.lp));
         return 0;
     }},
    {WM_IME_CHAR,
     [](const MleMessage& m) -> Answer {
         ImeChar(m.window, m.wp);
         return 0;
     }},
    // The mouse
    {WM_LBUTTONDOWN,
     [](const MleMessage& m) -> Answer {
         Mle_MouseDown(m.window, m.wp, GET_X_LPARAM(m.lp), GET_Y_LPARAM(m.lp));
         return kPassOn;
     }},
    {WM_MOUSEMOVE,
     [](const MleMessage& m) -> Answer {
         Mle_MouseMove(m.window, m.wp, GET_X_LPARAM(m.lp), GET_Y_LPARAM(m.lp));
         return kPassOn;
     }},
    {WM_LBUTTONUP,
     [](const MleMessage& m) -> Answer {
         Mle_MouseUp(m.window);
         return kPassOn;
     }},
    {WM_LBUTTONDBLCLK,
     [](const MleMessage& m) -> Answer {
         Mle_MouseDblClk(m.window);
         return kPassOn;
     }},
    {WM_RBUTTONDOWN,
     [](const MleMessage& m) -> Answer {
         m.object->OnContextMenu(m.wp, POINT{GET_X_LPARAM(m.lp), GET_Y_LPARAM(m.lp)});
         return kPassOn;
     }},
    {WM_MDIACTIVATE,
     [](const MleMessage& m) -> Answer {
         return m.host.PaneMdiActivate(m.window, reinterpret_cast<HWND>(m.wp), reinterpret_cast<HWND>(m.lp));
     }},
    // The edit window's own messages
    {kMleSelectAll,
     [](const MleMessage& m) -> Answer {
         SelectAll(m.window, m.object);
         return 0;
     }},
    {kMleBindNode,
     [](const MleMessage& m) -> Answer {
         // Only remembers the node; the text is not loaded until kMleReloadNode. With node 0,
         // storing and reloading do nothing.
         m.e->d.boundNode = intptr_t(m.wp);
         return 0;
     }},
    {kMleStoreNode,
     [](const MleMessage& m) -> Answer {
         StoreNode(m.window, m.object);
         return 0;
     }},
    {kMleReloadNode,
     [](const MleMessage& m) -> Answer {
         ReloadNode(m.window, m.object);
         return 0;
     }},
    {kMleRedo,
     [](const MleMessage& m) -> Answer {
         m.object->FlushDeadKey();
         Mle_ClearSelection(m.window);
         if (Mle_Redo(m.window)) m.object->SetModified();
         return 0;
     }},
    {kMleInsertChar, OnInsertChar},
    {kMleBrowserChar,
     [](const MleMessage& m) -> Answer {
         // Goes straight to the typing handler, so such a character does not pass through the
         // Japanese front even when that mode is on.
         Mle_OnChar(m.window, &m.e->d, m.wp, 0);
         return 0;
     }},
};
// A lookup gives a single row, so a second one for the same message would never run.
static_assert(base::CodesUnique(kMleRows), "two rows for one message");

}  // namespace

LRESULT Mle_WndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp, int dialogField) {
    if (msg == WM_NCCREATE) {
        CMleEditor* made = CreateEditorObject(window);
        // FALSE in answer to WM_NCCREATE makes CreateWindowEx fail, so no window is left without
        // its object.
        if (!made) return FALSE;
        if (dialogField) {
            // The flag is kept twice: the object's copy is what OvjpnWndProc reads, the record's
            // copy is there for the engine.
            made->SetDialogField();
            made->Edit()->d.dialogField = 1;
            SetWindowLongPtrW(window, GWL_STYLE, GetWindowLongPtrW(window, GWL_STYLE) | kMleWantReturn);
        }
        return Default(window, msg, wp, lp, dialogField);
    }
    CMleEditor* object = GetEditorObject(window);
    // Some windows get messages such as WM_GETMINMAXINFO even before WM_NCCREATE, and others
    // follow WM_DESTROY; these have no object and get default processing.
    if (!object) return Default(window, msg, wp, lp, dialogField);
    if (const MleRow* row = base::FindCode(kMleRows, msg)) {
        const MleMessage m{window, msg, wp, lp, dialogField, object, object->Edit(), Mle_Host()};
        if (const Answer answer = row->run(m)) return *answer;
    }
    // Uses only the parameters, because the row for WM_DESTROY has deleted the object by the time
    // this line is reached.
    return Default(window, msg, wp, lp, dialogField);
}

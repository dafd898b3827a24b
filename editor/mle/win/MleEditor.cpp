#include "editor/mle/win/MleEditor.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "editor/mle/win/JpnInput.h"
#include "editor/mle/win/MleHost.h"
#include "editor/mle/win/MleInput.h"
#include "editor/mle/win/MleSelectWin.h"
#include "langinfo/ovkey.h"
#include "compat/win/WindowProc.h"

namespace {

HWND g_lastFocus = nullptr;
UINT g_inputCodePage = CP_ACP;

// The Chinese library's process-wide search mode, menu and Cangjie input, when the library is loaded.
template <class F>
F ChineseProc(const char* name) {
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

void CMleEditor::FreeText() {
    Mle_ClearSelection(Window());
    mle::Mle_FreeText(Edit());
    mle::Mle_FreeUndo(Edit());
}

bool CMleEditor::OnCreateText() { return InitText(); }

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
    if ((keys & MK_CONTROL) && ctrlPopup) {
        if (HMENU bar = host.GetHostMenu()) menu = GetSubMenu(bar, 1 + shift);
    } else if (keys & MK_SHIFT) {
        if (HMENU bar = host.GetHostMenu(); bar && host.shiftPopup >= 0) menu = GetSubMenu(bar, host.shiftPopup + shift);
    } else if (stdPopup) {
        menu = host.GetLanguageMenu();
    }
    if (menu) host.TrackFramePopup(w, menu, TPM_CENTERALIGN | TPM_RIGHTBUTTON, screen.x, screen.y);
    host.NotifyHost(w);
}

void CMleEditor::OnPaintWindow() {
    const HWND w = Window();
    // The highlight is drawn by inverting, so a paint of part of a selection would leave it half inverted.
    if (Edit()->d.selFlag) InvalidateRect(w, nullptr, FALSE);
    OnPaint();
    if (Edit()->d.selFlag) {
        const mle::MleData& d = Edit()->d;
        Mle_MarkText(w, d.selAnchorCol, d.selAnchorLine, d.selEndCol, d.selEndLine, 0, 0);
    }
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
    if (GetFocus() == Window()) mle::Mle_PlaceCaret(Edit());
}

uint16_t CMleEditor::GetChineseSearchMode() {
    if (useSharedSearchMode) {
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

void CMleEditor::ChangeLanguage(UINT languageId) {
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
    if (QueryLanguages(&first, 1) == 1) SetPrevLangID(first == languageId && anyCurrent ? before : first);
    host.SetWindowLanguage(Window(), languageId);
    if (auto reset = ChineseProc<int(WINAPI*)(WORD)>("ChnIsLangIdCangjie")) {
        if (auto state = ChineseProc<HWND(WINAPI*)(HWND, int)>("ChnResetCangjieState"))
            state(Window(), reset(WORD(languageId)));
    }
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
    if (!ln || col >= ln->length) return 0;
    return ln->cells[col].ch;
}

bool CMleEditor::SetMaxCharacters(int32_t maximum) {
    if (maximum < 0) return false;
    maxChars = maximum;
    return true;
}

// --- Around the object ----------------------------------------------------------------------------------------

CMleEditor* CreateEditorObject(HWND window) {
    auto* object = new (std::nothrow) CMleEditor(window);
    if (!object) return nullptr;
    SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(object->GetEditRecord()));
    return object;
}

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

LRESULT PaneWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp, int dialogField) {
    CMleEditor* object = GetEditorObject(window);
    if (object && object->IsJapaneseMode()) return OvjpnWndProc(window, msg, wp, lp);
    return Mle_WndProc(window, msg, wp, lp, dialogField);
}

namespace {

// Keyboard layouts whose typing the engine does itself: the system's layout for them is refused.
bool RefusedLayout(HKL layout) {
    const WORD primary = PRIMARYLANGID(LOWORD(reinterpret_cast<UINT_PTR>(layout)));
    return primary == 0x39 || (primary >= 0x45 && primary <= 0x4F) || primary == 0x57 || primary == 0x59 ||
           primary == 0x60 || primary == 0x61;
}

UINT AnsiCodePageOf(HKL layout) {
    wchar_t number[8] = {};
    const LCID locale = MAKELCID(LOWORD(reinterpret_cast<UINT_PTR>(layout)), SORT_DEFAULT);
    if (!GetLocaleInfoW(locale, LOCALE_IDEFAULTANSICODEPAGE, number, 8)) return CP_ACP;
    return UINT(wcstoul(number, nullptr, 10));
}

void ImeChar(HWND window, WPARAM wp) {
    const char bytes[2] = {char(wp >> 8), char(wp & 0xFF)};
    const bool pair = (wp >> 8) != 0;
    WCHAR units[4] = {};
    const int n = MultiByteToWideChar(g_inputCodePage, MB_ERR_INVALID_CHARS, pair ? bytes : bytes + 1, pair ? 2 : 1,
                                      units, 4);
    if (n <= 0) {
        char text[96];
        std::snprintf(text, sizeof text, "MultiByteToWideChar API call failed! Error code is %lu",
                      static_cast<unsigned long>(GetLastError()));
        OutputDebugStringA(text);
        MessageBoxA(window, text, "Editor - MultiByteToWideChar fn failed.", MB_OK | MB_ICONSTOP);
        return;
    }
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
        if (wp == 'E' || wp == 'L' || wp == 'U') {
            POINT at{};
            GetCursorPos(&at);
            ScreenToClient(window, &at);
            object->OnContextMenu(wp == 'E' ? MK_CONTROL : wp == 'U' ? MK_SHIFT : 0, at);
            return 0;
        }
        if (wp == VK_BACK) SendMessageW(window, shift ? UINT(kMleRedo) : UINT(EM_UNDO), 0, 0);
    }
    return Default(window, WM_SYSKEYDOWN, wp, lp, dialogField);
}

}  // namespace

LRESULT Mle_WndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp, int dialogField) {
    if (msg == WM_NCCREATE) {
        CMleEditor* made = CreateEditorObject(window);
        if (!made) return FALSE;
        if (dialogField) {
            made->SetDialogField();
            made->Edit()->d.dialogField = 1;
            SetWindowLongPtrW(window, GWL_STYLE, GetWindowLongPtrW(window, GWL_STYLE) | kMleWantReturn);
        }
        return Default(window, msg, wp, lp, dialogField);
    }
    CMleEditor* object = GetEditorObject(window);
    if (!object) return Default(window, msg, wp, lp, dialogField);
    mle::MleEdit* e = object->Edit();
    const MleWinHost& host = Mle_Host();
    switch (msg) {
    case WM_CREATE:
        if (!object->OnCreateText()) return -1;
        break;
    case WM_DESTROY:
        object->OnDestroyText();
        break;
    case WM_SIZE:
        object->OnSize(LOWORD(lp));
        InvalidateRect(window, nullptr, TRUE);
        break;
    case WM_SETFOCUS: {
        host.SyncKeyBindings(window);
        KeySetBrowserClient(window, kMleBrowserChar);
        // The Cangjie input window only for a Cangjie language.
        if (auto cangjie = ChineseProc<int(WINAPI*)()>("IsLangCangjie"); cangjie && cangjie())
            if (auto focus = ChineseProc<LRESULT(WINAPI*)(HWND)>("ChnFocusCangjieInput")) focus(window);
        // Japanese mode follows the focus from the edit window that had it last, whatever window had the focus
        // in between (the MDI client while panes change).
        if (HWND from = g_lastFocus; from && from != window && GetEditorObject(from) && J_IsInputActive()) {
            J_SetMode(from, 1);
            J_SetMode(window, 2);
        }
        g_lastFocus = window;
        object->OnSetFocusAt(POINT{e->d.caretX, e->d.caretY});
        if (mle::Mle_GetLnLen(e, e->d.caretLine) == 0)
            mle::Mle_PositionCaret(e, GetCurrentLangOffset() != 0xFFFF && IsRightLeft(LangCurrent, 0));
        host.SetCurrentEditor(window);
        return 0;
    }
    case WM_KILLFOCUS:
        object->FlushDeadKey();
        object->OnKillFocus();
        if (auto unfocus = ChineseProc<BOOL(WINAPI*)(HWND, HWND)>("ChnUnfocusCangjieInput"))
            unfocus(window, reinterpret_cast<HWND>(wp));
        return 0;
    case WM_GETTEXTLENGTH: {
        LRESULT sum = 0;
        for (int32_t l = 0; l < e->d.numLines; ++l) sum += e->d.lineTable[l].length;
        return sum;
    }
    case WM_PAINT:
        object->OnPaintWindow();
        return 0;
    case WM_CLOSE:
        if (host.IsStandAloneChild(window)) DestroyWindow(window);
        return 0;
    case WM_COMMAND:
        if (host.OnCommand(window, LOWORD(wp), lp)) return 0;
        break;
    case WM_INITMENU:
        if (host.OnInitMenu(window, reinterpret_cast<HMENU>(wp))) return 0;
        break;
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEACTIVATE:
        SetFocus(window);
        return MA_ACTIVATE;
    case WM_FONTCHANGE:
        object->OnFontChange();
        break;
    case WM_TIMER:
        if (wp != kMleRewrapTimer) break;
        Mle_ContinueRewrap(window);
        return 0;
    case WM_SETCURSOR:
        if (host.InHelpMode()) {
            SetCursor(host.HelpCursor());
            return 0;
        }
        break;
    case WM_GETDLGCODE: {
        // Esc in a dialog's field is the dialog's (Cancel, Close), as in any dialog; in help mode it leaves
        // that mode. Every other key is the field's.
        const MSG* key = reinterpret_cast<const MSG*>(lp);
        if (dialogField && key && key->message == WM_KEYDOWN && key->wParam == VK_ESCAPE && !host.InHelpMode())
            return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_WANTTAB;
        return DLGC_WANTALLKEYS;
    }
    case WM_INPUTLANGCHANGEREQUEST:
        if (RefusedLayout(reinterpret_cast<HKL>(lp))) return 0;
        break;
    case WM_INPUTLANGCHANGE:
        g_inputCodePage = AnsiCodePageOf(reinterpret_cast<HKL>(lp));
        break;
    case WM_KEYDOWN:
        object->OnKeyDownMsg(wp, lp);
        return 0;
    case WM_KEYUP:
        object->OnKeyUpMsg(wp, lp);
        return 0;
    case WM_CHAR:
        object->OnCharMsg(wp, lp);
        return 0;
    case WM_SYSKEYUP:
        object->OnSysKeyUpMsg(wp, lp);
        return 0;
    case WM_SYSKEYDOWN:
        return SysKeyDown(window, object, wp, lp, dialogField);
    case WM_HSCROLL:
    case WM_VSCROLL:
        object->FlushDeadKey();
        if (msg == WM_HSCROLL) mle::Mle_HScroll(e, LOWORD(wp), int16_t(HIWORD(wp)));
        else mle::Mle_VScroll(e, LOWORD(wp), int16_t(HIWORD(wp)));
        break;
    case EM_REPLACESEL:
        if (!e->d.readOnly) {
            EditReplaceSelection(window, reinterpret_cast<const WCHAR*>(lp));
        }
        break;
    case WM_CLEAR:
        if (!e->d.readOnly && Mle_HasSelection(window)) EditReplaceSelection(window, nullptr);
        return 0;
    case EM_UNDO:
    case WM_UNDO:
        object->FlushDeadKey();
        Mle_ClearSelection(window);
        if (Mle_Undo(window)) object->SetModified();
        break;
    case WM_CUT:
    case WM_COPY:
        if (Mle_HasSelection(window)) {
            Mle_CopySelection(window, int(lp));
            if (msg == WM_CUT && !e->d.readOnly) EditReplaceSelection(window, nullptr);
        }
        return 0;
    case WM_PASTE:
        if (!e->d.readOnly) host.Paste(window, int(lp));
        return 0;
    case WM_IME_CHAR:
        ImeChar(window, wp);
        return 0;
    case WM_LBUTTONDOWN:
        Mle_MouseDown(window, wp, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        break;
    case WM_MOUSEMOVE:
        Mle_MouseMove(window, wp, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        break;
    case WM_LBUTTONUP:
        Mle_MouseUp(window);
        break;
    case WM_LBUTTONDBLCLK:
        Mle_MouseDblClk(window);
        break;
    case WM_RBUTTONDOWN:
        object->OnContextMenu(wp, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        break;
    case WM_MDIACTIVATE:
        return host.PaneMdiActivate(window, reinterpret_cast<HWND>(wp), reinterpret_cast<HWND>(lp));
    case kMleSelectAll:
        SelectAll(window, object);
        return 0;
    case kMleBindNode:
        e->d.boundNode = intptr_t(wp);
        return 0;
    case kMleStoreNode:
        StoreNode(window, object);
        return 0;
    case kMleReloadNode:
        ReloadNode(window, object);
        return 0;
    case kMleRedo:
        object->FlushDeadKey();
        Mle_ClearSelection(window);
        if (Mle_Redo(window)) object->SetModified();
        return 0;
    case kMleInsertChar:
        if (!e->d.readOnly) {
            if (Mle_HasSelection(window)) EditReplaceSelection(window, nullptr);
            object->FlushDeadKey();
            const WCHAR ch = WCHAR(wp);
            mle::Mle_Replace(e, e->d.caretCol, e->d.caretLine, 0, 0, reinterpret_cast<const char16_t*>(&ch), 1, 0,
                             nullptr, 0x110);
            object->SetModified();
        }
        return 0;
    case kMleBrowserChar:
        Mle_OnChar(window, &e->d, wp, 0);
        return 0;
    default:
        break;
    }
    return Default(window, msg, wp, lp, dialogField);
}

/*
 * Keeps one process-wide table of function pointers through which the edit windows call the
 * program around them, and makes sure that each pointer in it can be called. Mle_SetHost runs the
 * program's table through Filled, which puts a fallback in place of each null pointer, and stores
 * the result in the static inside Installed; Mle_Host hands out that same object. Until a program
 * installs its table, the fallbacks alone are in use. Mle_CoreHooks leads the core's callbacks to
 * the same table, and looks it up at each call, so a later Mle_SetHost also reaches hooks made
 * earlier.
 */
#include "editor/mle/win/MleHost.h"

#include "editor/mle/core/MleCore.h"
#include "editor/mle/win/MleSelectWin.h"
#include "editor/mle/win/MleWindow.h"
#include "langinfo/ovkey.h"

namespace {

HWND SelfFrame(HWND window) { return window; }
HMENU NoMenu() { return nullptr; }
int Zero() { return 0; }
// With the edit window as owner, the command chosen in the popup goes to that window as
// WM_COMMAND, unless flags ask for it as the result.
int TrackOwnedByWindow(HWND window, HMENU menu, UINT flags, int x, int y) {
    return TrackPopupMenu(menu, flags, x, y, 0, window, nullptr);
}
int One(HWND) { return 1; }
int MarkOnly(HWND window, int flag) { return Mle_SetModified(window, flag); }
void NoWindow(HWND) {}
LRESULT PassActivate(HWND window, HWND deactivated, HWND activated) {
    return DefMDIChildProcW(window, WM_MDIACTIVATE, WPARAM(deactivated), LPARAM(activated));
}
// Sets both outputs although the answer is 0, so a caller that looks at them finds null and length
// 0 and not leftovers.
int NoNodeText(intptr_t, WCHAR** text, size_t* n) {
    *text = nullptr;
    *n = 0;
    return 0;
}
int NoNodeStore(intptr_t, const WCHAR*, size_t) { return 0; }
HCURSOR HelpArrow() { return LoadCursorW(nullptr, IDC_HELP); }
int NoKey(int) { return 0; }
void NoKeyHelp(HWND, int) {}
LRESULT NoForward(HWND, int, LPARAM, int) { return 0; }
void Nothing() {}
int NoDialogKey(HWND) { return 0; }
int NoDialogTab(int, HWND) { return 0; }
int AltInDialogFields(int dialogField) { return dialogField; }
LRESULT DefaultProcessing(HWND window, UINT msg, WPARAM wp, LPARAM lp, int dialogField) {
    return dialogField ? DefWindowProcW(window, msg, wp, lp) : DefMDIChildProcW(window, msg, wp, lp);
}
// An offset of 0xFFFF gives language 0 without asking GetLangID.
UINT CurrentLanguage(HWND) { return GetCurrentLangOffset() == 0xFFFF ? 0 : GetLangID(LangCurrent, 0); }
int KeepLanguage(HWND, UINT) { return 1; }
void NoPosition(int) {}
int NoSelect(HWND, const WCHAR*, UINT, void*) { return 0; }
void FocusWindow(HWND window) { SetFocus(window); }
void NoStatus(HWND, int) {}
int NoChoice(HWND) { return -1; }
const conv::SurrogateMap* NoMap() { return nullptr; }
int ErrorBox(HWND window, const char* tag) {
    MessageBoxA(window, tag, "Editor error", MB_OK | MB_ICONSTOP);
    return 0;
}
int NotHandled(HWND, UINT, LPARAM) { return 0; }
int NoMenuState(HWND, HMENU) { return 0; }
int IgnoreClose(HWND) { return 0; }

int ResourcesBox(HWND window) {
    MessageBoxA(window, "Program is out of System resources\n you can save your work and restart", "Editor",
                MB_OK | MB_ICONSTOP);
    return 0;
}

// Both arguments must lead to the same pointer type, so a fallback whose signature differs from
// the entry's does not compile.
template <class F>
void Fill(F& entry, F fallback) {
    if (!entry) entry = fallback;
}

// Works on its own copy, so the caller's table stays as it was. A pointer added to MleWinHost
// needs a line here, because callers use the entries without a null test.
MleWinHost Filled(MleWinHost h) {
    Fill(h.FrameWindow, SelfFrame);
    Fill(h.GetHostMenu, NoMenu);
    Fill(h.GetLanguageMenu, NoMenu);
    Fill(h.IsActivePaneZoomed, Zero);
    Fill(h.TrackFramePopup, TrackOwnedByWindow);
    Fill(h.NotifyHost, One);
    Fill(h.SetModifiedMarker, MarkOnly);
    Fill(h.SetCurrentEditor, NoWindow);
    Fill(h.PaneMdiActivate, PassActivate);
    Fill(h.MarkLessonModified, NoWindow);
    Fill(h.NodeGetText, NoNodeText);
    Fill(h.NodeSetText, NoNodeStore);
    Fill(h.InHelpMode, Zero);
    Fill(h.HelpCursor, HelpArrow);
    Fill(h.EnterHelpMode, NoKey);
    Fill(h.LeaveHelpMode, Zero);
    Fill(h.HelpModeKeyHelp, NoWindow);
    Fill(h.ShiftF1KeyHelp, NoKeyHelp);
    Fill(h.ForwardShiftToKeyboardHelp, NoForward);
    Fill(h.CapsLockChanged, Nothing);
    Fill(h.NumLockChanged, Nothing);
    Fill(h.DialogEditReturnKey, NoDialogKey);
    Fill(h.DialogEditTabKey, NoDialogTab);
    Fill(h.AltKeysEnabled, AltInDialogFields);
    Fill(h.DefProc, DefaultProcessing);
    Fill(h.GetWindowLanguage, CurrentLanguage);
    Fill(h.SetWindowLanguage, KeepLanguage);
    Fill(h.LoadPreviousLanguage, NoPosition);
    Fill(h.UpdateChineseStatusWnd, Nothing);
    Fill(h.PaintChineseStatusButtons, NoWindow);
    Fill(h.KoreanSelect, NoSelect);
    Fill(h.LanguageXSelect, NoSelect);
    Fill(h.SetFocusTo, FocusWindow);
    Fill(h.StatusMessage, NoStatus);
    Fill(h.RefreshLineColumn, NoWindow);
    Fill(h.ChooseConversion, NoChoice);
    Fill(h.GetSurrogateMap, NoMap);
    Fill(h.FindAgain, NoWindow);
    Fill(h.EditorError, ErrorBox);
    Fill(h.OutOfResources, ResourcesBox);
    Fill(h.IsStandAloneChild, IgnoreClose);
    Fill(h.OnCommand, NotHandled);
    Fill(h.OnInitMenu, NoMenuState);
    Fill(h.Paste, PasteClipboard);
    Fill(h.SyncKeyBindings, NoWindow);
    return h;
}

// Built on first use, so it is ready even for a caller that runs during static initialisation.
MleWinHost& Installed() {
    static MleWinHost host = Filled(MleWinHost{});
    return host;
}

}  // namespace

// Replaces the whole table: an entry left null returns to its fallback, not to what an earlier
// call installed. References from Mle_Host stay valid, since the object is overwritten in place.
void Mle_SetHost(const MleWinHost& host) { Installed() = Filled(host); }

const MleWinHost& Mle_Host() { return Installed(); }

mle::MleHostHooks Mle_CoreHooks(HWND window) {
    mle::MleHostHooks hooks;
    hooks.host = window;
    hooks.EditorError = [](void* w, const char* tag) { Mle_Host().EditorError(static_cast<HWND>(w), tag); };
    hooks.OutOfResources = [](void* w) { Mle_Host().OutOfResources(static_cast<HWND>(w)); };
    hooks.MarkLessonModified = [](void* w) { Mle_Host().MarkLessonModified(static_cast<HWND>(w)); };
    hooks.RefreshLineColumn = [](void* w) { Mle_Host().RefreshLineColumn(static_cast<HWND>(w)); };
    return hooks;
}

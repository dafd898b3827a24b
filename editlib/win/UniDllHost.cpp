// The host functions of the library's edit windows. They are children of a foreign program's windows: each
// keeps its own language, made current when it gets the focus; there is no frame, status bar, modified marker
// or dialog-field behaviour; the context menus are the library's shared ones, whose commands come back to the
// window; and the parent hears of clicks and closed context menus.
#include "editlib/core/EditWindowText.h"
#include "resources/editorset/EditorSetIds.h"
#include "editor/mle/win/MleFindWin.h"
#include "editor/mle/win/MleSelectWin.h"
#include "editor/mle/win/MleWindow.h"
#include "editlib/win/UniDll.h"
#include "langinfo/ovkey.h"

namespace unidll {
namespace {

// 0 stands for a window without an edit record.
UINT UniDllGetWindowLanguage(HWND window) {
    const mle::MleData* d = Mle_GetData(window);
    return d ? UINT(d->windowLanguage) : 0;
}

// Stores the id in the window's record and no more: the key bindings stay as they are until
// UniDllSyncKeyBindings or another load changes them.
int UniDllSetWindowLanguage(HWND window, UINT languageId) {
    if (mle::MleData* d = Mle_GetData(window)) d->windowLanguage = int32_t(languageId);
    return 1;
}

void UniDllPrevLangKeyBindings(int position) {
    LoadKeyBindings(LangByLanguageID, LONG_PTR(GetPrevLangID()), LanguageMenu(), nullptr, position, 1);
}

int UniDllSetModifiedMarker(HWND, int) { return 1; }
LRESULT UniDllMdiActivate(HWND, HWND, HWND) { return 0; }
LRESULT UniDllDefProc(HWND window, UINT msg, WPARAM wp, LPARAM lp, int) { return DefWindowProcW(window, msg, wp, lp); }
int UniDllIsDialogChild(HWND) { return 1; }
int UniDllAltKeysEnabled(int) { return 1; }
HMENU UniDllGetHostMenu() { return PopupMenu(); }
HMENU UniDllGetLanguageMenu() { return LanguageMenu(); }

// Looks for a keyboard window through the parent of the edit window. Shift and Ctrl are passed on
// to it, and its reply is the answer; for other keys the answer is the keyboard's handle, so
// nonzero then means that there is one.
LRESULT UniDllForwardToKeyboardHelp(HWND window, int key, LPARAM data, int down) {
    HWND keyboard = DoIHaveaKeyboard(GetParent(window));
    if (keyboard && (key == VK_SHIFT || key == VK_CONTROL))
        return SendMessageW(keyboard, down ? WM_KEYDOWN : WM_KEYUP, WPARAM(key), data);
    return reinterpret_cast<LRESULT>(keyboard);
}

using SelectProc = int(WINAPI*)(HWND, const WCHAR*, DWORD, void*);
int UniDllKoreanSelect(HWND window, const WCHAR* text, UINT flags, void* result) {
    // The function is found by name at run time, so the compiler cannot check it against
    // SelectProc: a change to its parameters must be made in both places. Without it the answer is
    // 0.
    auto select = Mle_ScriptProc<SelectProc>(L"ovkrn.dll", "KoreanSelect");
    return select ? select(window, text, flags, result) : 0;
}
int UniDllLanguageXSelect(HWND window, const WCHAR* text, UINT flags, void* result) {
    auto select = Mle_ScriptProc<SelectProc>(L"ovdct.dll", "LanguageXSelect");
    return select ? select(window, text, flags, result) : 0;
}

// Shift+F1 opens the help's keyword search at the word of the caret: the text editor's help, or the authoring
// program's, which holds the same keywords, when the editor's is not installed. Without either the user is told
// that the help file is not installed, rather than the help engine failing on a missing file.
void UniDllContextKeyHelp(HWND window, int key) {
    // Shift is not tested here; whoever calls through the ShiftF1KeyHelp slot has to have done so.
    if (key != VK_F1) return;
    char path[MAX_PATH] = {};
    // The second name is looked for just when the first is not found, so path holds the file that
    // was found.
    if (FindDataFile("versedit.hlp", 1, path, MAX_PATH) || FindDataFile("zelauth.hlp", 1, path, MAX_PATH)) {
        Mle_CallContextKeyHelp(window, path);
        return;
    }
    // Both start empty so that a missing module or string is noticed below: the message then falls
    // back to the built-in English sentence, and the caption stays empty.
    wchar_t text[256] = {}, caption[64] = {};
    if (HMODULE resources = Resources()) {
        LoadStringW(resources, IDS_HELP_FILE_NOT_INSTALLED, text, int(std::size(text)));
        LoadStringW(resources, IDS_PROGRAM_NAME, caption, int(std::size(caption)));
    }
    MessageBoxW(window, *text ? text : L"The help file is not installed.", caption, MB_OK | MB_ICONINFORMATION);
}

// The window's handle travels in lParam, which lets a parent with several edit windows see which
// one is meant. The message is sent, so the parent has handled it before the edit window goes on.
int UniDllNotifyParent(HWND window) {
    SendMessageW(GetParent(window), WM_COMMAND, kParentNotice, reinterpret_cast<LPARAM>(window));
    return 1;
}

int UniDllEditorError(HWND window, const char* location) {
    MessageBoxA(window, location, "Versedit DLL error", MB_OK | MB_ICONSTOP);
    return 0;
}

int UniDllOutOfResources(HWND window) {
    MessageBoxA(window, "Program is out of System resources\n you can save your work and restart", "Versedit DLL",
                MB_OK | MB_ICONSTOP);
    return 0;
}

// --- The commands of the shared menus -----------------------------------------------------------------------

struct CommandMessage {
    // The menu id is the search key; the other three fields go to SendMessageW as they stand.
    UINT id;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
};

// Menu items that double a key are sent as that key's release, with WM_SYSKEYUP for the Alt
// combinations, so menu and keyboard share one path in the window. Two ids may share a message, as
// the F7 and F8 items do, but an id may have one row: the search stops at the first match.
constexpr CommandMessage kCommands[] = {
    {IDM_UNDO, WM_UNDO, 0, 0},
    {IDM_REDO, kMleRedo, 0, 0},
    {IDM_SELECT_ALL, kMleSelectAll, 0, LPARAM(0xE0000000)},
    {IDM_CUT, WM_CUT, 0, 0},
    {IDM_COPY, WM_COPY, 0, 0},
    {IDM_PASTE, WM_PASTE, 0, 0},
    {IDM_DELETE, EM_REPLACESEL, 0, 0},  // no text: the selection goes
    {IDM_ADD_ACCENT, WM_KEYUP, VK_F2, 0},
    {IDM_SWITCH_LANGUAGES, WM_KEYUP, VK_F3, 0},
    {IDM_PASTE_AS, WM_PASTE, 0, 1},
    {IDM_CHAR_ZWSP, kMleInsertChar, 0x200B, 0},
    {IDM_CHAR_ZWJ, kMleInsertChar, 0x200D, 0},
    {IDM_CHAR_ZWNJ, kMleInsertChar, 0x200C, 0},
    {IDM_CHAR_RLO, kMleInsertChar, 0x202E, 0},
    {IDM_CHAR_LRO, kMleInsertChar, 0x202D, 0},
    // Chinese and Korean, as their keys
    {IDM_CHINESE_RESELECT, WM_KEYUP, VK_F9, 0},
    {IDM_CHINESE_CHARACTER_SEARCH, WM_KEYUP, VK_F7, 0},
    {IDM_HANJA_TO_HANGUL, WM_KEYUP, VK_F7, 0},
    {IDM_CHINESE_ALL_TONE_SEARCH, WM_KEYUP, VK_F8, 0},
    {IDM_HANGUL_TO_HANJA, WM_KEYUP, VK_F8, 0},
    {IDM_CHINESE_DEFAULT_SELECTION, WM_SYSKEYUP, VK_F10, 0},
    {IDM_CHINESE_DEFAULT_MODE, WM_SYSKEYUP, VK_F10, 0},
    {IDM_CHINESE_CACHE_MODE, WM_SYSKEYUP, VK_F3, 0},
    {IDM_CHINESE_CONVERT_MODE, WM_SYSKEYUP, VK_F5, 0},
    {IDM_CHINESE_WORD_MODE, WM_SYSKEYUP, VK_F7, 0},
    {IDM_CHINESE_TONE_MODE, WM_SYSKEYUP, VK_F8, 0},
    {IDM_CHINESE_STYLE, WM_SYSKEYUP, VK_F9, 0},
    {IDM_CHINESE_DISK_MODE, WM_SYSKEYUP, VK_F12, 0},
};

int UniDllOnCommand(HWND window, UINT id, LPARAM) {
    // Language items are told apart by their range and need no rows in kCommands. The id less
    // kLanguageFirstId is the language's index, so 2001 is index 0 and 2004 is index 3.
    if (id >= kLanguageFirstId && id <= kLanguageLastId) {
        // The language menu lists the installed languages in their order.
        char name[75] = {};
        // The index is turned into a name and the name into the language id that the editor takes.
        // If the window has no editor or the index no name, nothing changes.
        if (CMleEditor* editor = EditorOf(window); editor && GetLangName(name, LangByIndex, LONG_PTR(id - kLanguageFirstId)))
            editor->ChangeLanguage(GetLangID(LangByName, reinterpret_cast<LONG_PTR>(name)));
        return 1;
    }
    // An id without a row sends nothing, and the answer is 1 all the same.
    for (const CommandMessage& c : kCommands) {
        if (c.id == id) {
            SendMessageW(window, c.msg, c.wp, c.lp);
            break;
        }
    }
    return 1;
}

// One popup serves all the library's windows, so its items still show the state of the window that
// opened it last. They must be set again from this window before the menu appears.
int UniDllOnInitMenu(HWND window, HMENU) {
    HMENU popup = PopupMenu();
    const mle::MleData* d = Mle_GetData(window);
    if (!popup || !d) return 1;
    editlib::PopupWindowState st;
    st.undoPos = d->undoPos;
    st.undoCount = d->undoCount;
    st.readOnly = d->readOnly != 0;
    st.hasSelection = Mle_HasSelection(window) != 0;
    // These are the two formats that UniDllPaste accepts; the tests must change together, or the
    // menu would offer a paste that does nothing.
    st.clipboardHasText = IsClipboardFormatAvailable(CF_UNICODETEXT) || IsClipboardFormatAvailable(CF_TEXT);
    st.empty = Mle_IsWindowEmpty(window) != 0;
    // MF_BYCOMMAND also reaches items inside submenus, so the order and nesting of the menu do not
    // matter here.
    for (const editlib::PopupItemState& item : editlib::PopupItemStates(st))
        EnableMenuItem(popup, item.id, MF_BYCOMMAND | (item.enabled ? MF_ENABLED : MF_GRAYED));
    return 1;
}

int UniDllPaste(HWND window, int mode) {
    CMleEditor* editor = EditorOf(window);
    if (!editor || (mode != 0 && mode != 1)) return 0;
    const bool unicode = IsClipboardFormatAvailable(CF_UNICODETEXT) != 0;
    // Checked before the selection is touched: with no text on the clipboard the selected text
    // stays.
    if (!unicode && !IsClipboardFormatAvailable(CF_TEXT)) return 0;
    int done = 0;
    if (mode == 0) {
        // EM_REPLACESEL without text deletes the selection, so the pasted text takes its place.
        // Unicode is preferred to the ANSI form, which cannot hold characters outside its code
        // page.
        if (Mle_HasSelection(window)) SendMessageW(window, EM_REPLACESEL, 0, 0);
        done = unicode ? Mle_PasteUnicode(window) : Mle_PasteAnsi(window);
    }
    editor->SetModified();
    return done;
}

}  // namespace

// Loading is skipped when the window's language is already current. An offset of 0xFFFF means that
// none is current; the bindings are then loaded whatever the window's language is, and no current
// id is asked for.
UINT UniDllSyncKeyBindings(HWND window) {
    const UINT language = UniDllGetWindowLanguage(window);
    const bool anyCurrent = GetCurrentLangOffset() != 0xFFFF;
    const UINT current = anyCurrent ? GetLangID(LangCurrent, 0) : 0;
    if (anyCurrent && language == current) return language;
    LoadKeyBindings(LangByLanguageID, LONG_PTR(language), LanguageMenu(), nullptr, kLanguageMenuPos, 1);
    return language;
}

// Value-initialised first, so a slot not filled below does not hold a stray pointer. InitInstance
// hands the set to Mle_SetHost once the window class is registered.
MleWinHost HostSet() {
    MleWinHost h{};
    h.GetHostMenu = UniDllGetHostMenu;
    h.GetLanguageMenu = UniDllGetLanguageMenu;
    h.NotifyHost = UniDllNotifyParent;
    h.SetModifiedMarker = UniDllSetModifiedMarker;
    h.PaneMdiActivate = UniDllMdiActivate;
    h.ForwardShiftToKeyboardHelp = UniDllForwardToKeyboardHelp;
    h.ShiftF1KeyHelp = UniDllContextKeyHelp;
    h.AltKeysEnabled = UniDllAltKeysEnabled;
    h.DefProc = UniDllDefProc;
    h.GetWindowLanguage = UniDllGetWindowLanguage;
    h.SetWindowLanguage = UniDllSetWindowLanguage;
    h.LoadPreviousLanguage = UniDllPrevLangKeyBindings;
    h.KoreanSelect = UniDllKoreanSelect;
    h.LanguageXSelect = UniDllLanguageXSelect;
    h.EditorError = UniDllEditorError;
    h.OutOfResources = UniDllOutOfResources;
    h.IsStandAloneChild = UniDllIsDialogChild;
    h.OnCommand = UniDllOnCommand;
    h.OnInitMenu = UniDllOnInitMenu;
    h.Paste = UniDllPaste;
    // The wrapper drops the language id that the function returns for its other callers.
    h.SyncKeyBindings = [](HWND window) { UniDllSyncKeyBindings(window); };
    return h;
}

}  // namespace unidll

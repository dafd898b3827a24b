// The host set of the edit windows: what the edit engine's window procedure, input and clipboard ask of the
// program around them (the frame, its menus and status bar, help mode, dialog fields, languages, the lesson,
// error boxes). Each program installs its own set once at start; an entry it leaves null takes the default
// below, which suits a window with no frame around it.
#pragma once

#include <windows.h>

#include "compat/win/OrdinalImport.h"

#include <cstdint>

namespace conv { struct SurrogateMap; }

struct MleWinHost {
    // --- frame and menus ---
    HWND (*FrameWindow)(HWND window);                 // owner of popups; default: the window itself
    HMENU (*GetHostMenu)();                           // menu whose submenus the context menus show; default none
    HMENU (*GetLanguageMenu)();                       // the installed languages' popup; default none
    int (*IsActivePaneZoomed)();                      // 1 while the active pane is maximised; default 0
    // Tracks a popup owned by the frame so that the chosen command reaches it; default TrackPopupMenu owned by
    // the window.
    int (*TrackFramePopup)(HWND window, HMENU menu, UINT flags, int x, int y);
    int (*NotifyHost)(HWND window);                   // after clicks and context menus; default nothing, 1
    // --- panes, the current edit window, the modified marker ---
    int (*SetModifiedMarker)(HWND window, int flag);  // default: sets the block's modified flag only
    void (*SetCurrentEditor)(HWND window);            // the window that got the focus; default nothing
    // WM_MDIACTIVATE of a pane; the default passes it on as the window's default processing would.
    LRESULT (*PaneMdiActivate)(HWND window, HWND deactivated, HWND activated);
    void (*MarkLessonModified)(HWND window);          // every change of a text; default nothing
    // --- the lesson node bound to a pane: its text, and a new text for it (1 when stored) ---
    int (*NodeGetText)(intptr_t node, WCHAR** text, size_t* n);  // text allocated with new[]; 0 when none
    int (*NodeSetText)(intptr_t node, const WCHAR* text, size_t n);
    // --- help mode and keys ---
    int (*InHelpMode)();                              // default 0
    HCURSOR (*HelpCursor)();
    int (*EnterHelpMode)(int key);
    int (*LeaveHelpMode)();
    void (*HelpModeKeyHelp)(HWND window);
    void (*ShiftF1KeyHelp)(HWND window, int key);
    LRESULT (*ForwardShiftToKeyboardHelp)(HWND window, int key, LPARAM data, int down);
    void (*CapsLockChanged)();
    void (*NumLockChanged)();
    int (*DialogEditReturnKey)(HWND window);         // 1 when the host handled Return; default 0
    int (*DialogEditTabKey)(int dialogField, HWND window);  // 1 when the focus moved; default 0
    int (*AltKeysEnabled)(int dialogField);          // Alt+E/L/U and Alt+Backspace act; default the flag itself
    // Default processing of a message the engine leaves: DefWindowProc in a dialog field, DefMDIChildProc in a
    // pane.
    LRESULT (*DefProc)(HWND window, UINT msg, WPARAM wp, LPARAM lp, int dialogField);
    // --- languages ---
    UINT (*GetWindowLanguage)(HWND window);          // default the current language
    int (*SetWindowLanguage)(HWND window, UINT languageId);  // default 1
    void (*LoadPreviousLanguage)(int menuPos);
    void (*UpdateChineseStatusWnd)();
    void (*PaintChineseStatusButtons)(HWND window);
    // The selection dialogs of the Korean and the dictionary library (result: the libraries' DictSelection).
    int (*KoreanSelect)(HWND window, const WCHAR* text, UINT flags, void* result);
    int (*LanguageXSelect)(HWND window, const WCHAR* text, UINT flags, void* result);
    void (*SetFocusTo)(HWND window);                 // default SetFocus
    // --- status bar ---
    void (*StatusMessage)(HWND window, int stringId);  // a resource string in the status bar; default nothing
    void (*RefreshLineColumn)(HWND window);
    // --- Paste As: the conversion chosen in the program's conversion dialog (-1 cancelled; default -1), and the
    // surrogate map whose placeholders copying puts back as supplementary characters (default none) ---
    int (*ChooseConversion)(HWND owner);
    const conv::SurrogateMap* (*GetSurrogateMap)();
    // --- F12 released in an edit window: the program's Find Next; default nothing ---
    void (*FindAgain)(HWND window);
    // --- errors: the box, then what the program does about it ---
    int (*EditorError)(HWND window, const char* tag);
    int (*OutOfResources)(HWND window);
    // --- a window that stands alone among a foreign program's windows, with its own menus ---
    int (*IsStandAloneChild)(HWND window);           // 1: WM_CLOSE destroys the window; default 0 (ignored)
    // WM_COMMAND and WM_INITMENU reaching the window (its popups are owned by it): 1 when handled; default 0,
    // and the message takes the default processing.
    int (*OnCommand)(HWND window, UINT id, LPARAM value);
    int (*OnInitMenu)(HWND window, HMENU menu);
    int (*Paste)(HWND window, int mode);             // WM_PASTE of a writable window; default the engine's paste
    void (*SyncKeyBindings)(HWND window);            // the window gets the focus, before anything else; default none
    // --- Shift+right click: the host menu's popup it shows, -1 for none ---
    int shiftPopup = 5;
};

// An export of a script library that the process has loaded (null when it is not loaded or lacks it).
template <class F>
F Mle_ScriptProc(const wchar_t* module, const char* name) {
    return ovw::BindName<F>(GetModuleHandleW(module), name);
}

// Installs the program's set (copied); entries left null take the defaults.
void Mle_SetHost(const MleWinHost& host);
// The installed set with every entry filled.
const MleWinHost& Mle_Host();
// The engine's core hooks of a window (error boxes, the lesson's modified flag, the status bar's line and
// column), leading to the installed set.
namespace mle { struct MleHostHooks; }
mle::MleHostHooks Mle_CoreHooks(HWND window);

// The edit-window library's own state and the parts its exports share: the window class, the library's
// instance, the shared popup and language menus, the check of a caller's window, and the host set that the
// edit engine in the library calls back.
#pragma once

#include <windows.h>

#include "editor/mle/win/MleEditor.h"
#include "editor/mle/win/MleHost.h"

namespace unidll {

inline constexpr wchar_t kClassName[] = L"UniDllWndClass";
inline constexpr UINT kLanguageFirstId = 2001, kLanguageLastId = 3000;
inline constexpr int kLanguageMenuPos = 2;
// WM_COMMAND id that tells the parent about a click into an edit window and a closed context menu.
inline constexpr UINT kParentNotice = 154;

HINSTANCE Instance();
// The resource module of the library's menu and dialogs (ovurc.dll), loaded on first use; null when missing.
HMODULE Resources();
HMENU PopupMenu();
HMENU LanguageMenu();

// The failure codes of the exports that check their window.
enum : int { kNoWindow = -1, kOtherClass = -2, kBadBuffer = -3 };
// 0 for an edit window of this library, else kNoWindow or kOtherClass.
int CheckWindow(HWND window);
// The editor object of an edit window of this library; null for any other handle.
CMleEditor* EditorOf(HWND window);

// The host functions of the library's windows.
MleWinHost HostSet();
// Makes the language of an edit window current when another is; the window's language when they agree.
UINT UniDllSyncKeyBindings(HWND window);

}  // namespace unidll

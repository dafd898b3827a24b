// The frame's status bar, window class "StatusBar", along the bottom of the frame's client area: a message field
// (the help text of the menu item under the mouse, or a short status message), the Caps Lock and Num Lock
// states, and the caret's line and column in the current edit window. A double click opens Go to Line. There is
// one bar in the program; its state is program-wide.
#pragma once

#include <windows.h>

#include <span>

#include <string>

// Registers "StatusBar" (double clicks, SB_WndProc, a white background); its atom, 0 on failure.
ATOM RegisterStatusBarClass(HINSTANCE instance);
// Creates the bar, hidden, at the bottom of the frame's client area; `module` holds the strings and dialog 17.
// The frame shows and hides it (its menu item 1611) and leaves it its height below the MDI client; the bar
// places itself along the frame's bottom edge whenever it is told of a new size (WM_SIZE).
HWND CreateStatusBar(HWND frame, HINSTANCE module);
extern "C" LRESULT CALLBACK SB_WndProc(HWND bar, UINT msg, WPARAM wp, LPARAM lp);

// The bar's height (0 when there is none), shown or not.
int StatusBarHeight();

// The help string of a popup: popup `item` of the menu bar's popup `menu` (counted without a maximised pane's
// system menu), or with `item` -1 that popup itself.
struct PopupHelp {
    int menu, item;
    UINT id;
};

// WM_MENUSELECT of the frame: the message becomes the item's help text. `popups` gives the help of the menu
// bar's popups (empty: the authoring program's); any other popup shows "Select Item".
void OnMenuSelect(HWND frame, HMENU menu, UINT item, UINT flags, std::span<const PopupHelp> popups = {});
// The help string `stringId` as the message, unless it is shown already. Without such a string: "Switch keyboard
// to " for the languages (2001..3000), the tools string for the tools (4000..4050), else "Select Item", each
// followed by the menu item's own text.
void ShowMenuHelp(HWND bar, HMENU menu, UINT stringId, bool repaint);
// String `stringId` with a number or a text filled in as the message.
void ShowStatusMessage(HWND bar, int value, int stringId, bool repaint);
void ShowStatusMessage(HWND bar, const wchar_t* value, int stringId, bool repaint);
// The command of the menu item last selected (for F1 help), 0 when the menu closed.
UINT LastMenuItem();

// Redraw the Num Lock or Caps Lock field when its toggle state changed since it was last drawn.
void UpdateNumIndicator(HWND bar);
void UpdateCapsIndicator(HWND bar);
// Redraw the line ("%05d") and column ("%04d") fields from the current edit window's caret.
void UpdateLineColumn(HWND bar);

// What the fields hold as last drawn.
enum class StatusField { Message, Caps, Num, Line, Column };
std::wstring StatusFieldText(StatusField field);

// Go to Line (dialog 17): the caret of the current edit window goes to the start of the line asked for (the
// last line when the text has fewer).
void GoToLineDialog(HWND bar);
INT_PTR CALLBACK GoToLineDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

// The user's tools: up to fifty programs of section Tools of the settings file (key: the menu text; value: the
// command line, a blank and its parameters), as commands 4000..4049 at the end of the Tools menu; the Set Tools
// dialog (13) that edits them; and starting a tool from its own folder.
#pragma once

#include <windows.h>

#include <string>

// The Tools menu: the menu bar's submenu at `position`, one further while the active pane is maximised (its
// system menu stands first then); null when there is none.
HMENU FindToolsMenu(HWND frame, int position);
// Appends an item for every tool with a command line (ids from 4000, at most 50), after a separator when asked;
// the frame's menu bar is redrawn. 1 when tools were added, 0 when there are none or no menu.
int BuildToolsMenu(HMENU toolsMenu, const std::string& iniPath, bool separator, HWND frame);
// Removes the items 4000..4050 from the menu; 1.
int RemoveToolsItems(HMENU toolsMenu);
// Starts the tool of command `id`: its command line, found by the command's id, in its program's folder as the
// working folder (the program's own current folder does not change). 1 when it started; otherwise 0 after the
// box "Cannot run the specified tool".
int RunTool(HINSTANCE module, const std::string& iniPath, UINT id);
// The Set Tools dialog over `frame`; on OK the section is rewritten in list order and the menu rebuilt. 1.
int ShowToolsDialog(HINSTANCE module, HWND frame, const std::string& iniPath, HMENU toolsMenu);
extern "C" INT_PTR CALLBACK OAToolsDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

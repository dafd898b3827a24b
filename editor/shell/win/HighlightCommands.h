// The colour of script commands and the Highlight Commands dialog (75) that chooses it.
#pragma once

#include <windows.h>

// An index into the shell's command colours (23: no colour, the text colour) and the colour itself (0 with
// index 23).
struct CommandColorSetting {
    int index = 5;
    COLORREF color = 0;
};
// The Highlight Commands dialog over `parent`: on OK the setting takes the choice, is applied to `pane` (when
// given) and, when asked (or with no colour), written as CommandColor of section Initial of `iniPath`. 1 on OK,
// 0 otherwise.
int ShowHighlightCommands(HINSTANCE module, HWND parent, CommandColorSetting* setting, const char* iniPath,
                          HWND pane = nullptr);

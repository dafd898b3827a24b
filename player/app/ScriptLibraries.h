// The few calls of the script-specific language libraries (Chinese search options and status window, on-line
// dictionary options) that the player makes at start-up and on a language change.
//
// INTERNAL STAND-IN: these libraries are not built yet. The functions below keep the option words in this
// program and create no status window; the player's calls go through them so that the libraries can take
// their place by name.
#pragma once

#include <windows.h>

#include <cstdint>

int IsLangChinese();
HWND CreateOVStatusWindow(HWND parent);                        // none until the Chinese library exists
void InitChineseOptions(const char* section, const char* iniPath);
void InitOnlineSearchOptions(const char* section, const char* iniPath);
uint16_t ChnGetSearchMode();
uint32_t GetOnlineSearchOptions();

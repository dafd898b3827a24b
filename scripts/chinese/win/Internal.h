// What the Chinese library's files share: the module, the process-wide search mode and status text, the
// drawing objects of the status window and the message box by text or resource string.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace ovchn {

HINSTANCE Module();
uint16_t& SearchMode();

// The toned pinyin of the last chosen word, shown by every status window.
const std::wstring& StatusText();
// Replaces the status text and shows it in every status window.
void SetStatusText(const std::wstring& text);

// `text` and `caption` are each 8-bit text or, below 0x10000, the id of a string of the resource module. The
// box's result.
int ChnMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// Whether the word-class predictor's network can be loaded: its data file must exist. Says so in a box when
// it cannot.
bool NetCanLoad(HWND owner);

// Registers the status window's class and makes its drawing objects; undone by StatusWindowShutdown.
bool StatusWindowStartup(HINSTANCE instance);
void StatusWindowShutdown(bool unregister);

}  // namespace ovchn

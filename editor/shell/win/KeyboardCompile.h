// Commands "Create Keyboard" and "Create Global File": the text of an edit window, a keyboard-map source or a
// character-information source, compiled into a keyboard file (.OVK) or the character-information file (.OGI).
#pragma once

#include <windows.h>

#include <cstdint>

// Compiles the window's text into `output`; without one the save dialog of the command (26 keyboard, 37
// character information) asks for it, starting from the window's document name with the file's extension. The
// file is written only when the whole source compiled, and then replaces the old one at once; a source with an
// error leaves the old file as it was and tells where the compiler stopped (message 301). The window's text and
// document are left as they were. Non-zero when the file was written (after the module's success message).
// `headerMark` is byte 62 of the file's header: the end-of-text mark, or the program's own (ShellBuild).
int CompileKeyboardFile(HINSTANCE module, HWND window, int command, const wchar_t* output = nullptr,
                        uint8_t headerMark = 0x1A);
int CompileCharInfoFile(HINSTANCE module, HWND window, int command, const wchar_t* output = nullptr,
                        uint8_t headerMark = 0x1A);

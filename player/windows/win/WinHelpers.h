// Small helpers shared by the lesson-window files: text conversions and the player's resource strings.
#pragma once

#include <windows.h>

#include "AnsiText.h"

#include <string>
#include <string_view>

namespace ovwin {

// 8-bit text of the system code page to UTF-16, and back (characters without an 8-bit form become '?').
inline std::wstring Widen(std::string_view text) { return base::WidenAnsi(text); }
inline std::string Narrow(std::u16string_view text) { return base::NarrowAnsi(text); }
// Lower-cases 8-bit text with the system's mapping.
std::string Lower(std::string text);
// A player string (the resource module's 8-bit text); empty when it is missing.
std::string ResourceStringA(UINT id);
std::wstring ResourceString(UINT id);

}  // namespace ovwin

// Fills the command table with the handlers of the lesson-window commands (once).
void InstallCommandHandlers();

// The player's resource strings, shared by the lesson-window files. The 8-bit code-page conversions come from
// the base library (AnsiText.h), the case of 8-bit text from compat/win (AnsiCase.h).
#pragma once

#include <windows.h>

#include "base/core/AnsiText.h"
#include "compat/win/AnsiCase.h"

#include <string>
#include <string_view>

namespace player {

// A player string (the resource module's 8-bit text); empty when it is missing.
std::string ResourceStringA(UINT id);
std::wstring ResourceString(UINT id);

}  // namespace player

// Fills the command table with the handlers of the lesson-window commands (once).
void InstallCommandHandlers();

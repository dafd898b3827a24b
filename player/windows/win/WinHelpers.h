// Small helpers shared by the lesson-window files: 8-bit lower-casing and the player's resource strings. The
// 8-bit code-page conversions come from the base library (AnsiText.h).
#pragma once

#include <windows.h>

#include "base/core/AnsiText.h"

#include <string>
#include <string_view>

namespace ovwin {

// Lower-cases 8-bit text with the system's mapping.
std::string Lower(std::string text);
// A player string (the resource module's 8-bit text); empty when it is missing.
std::string ResourceStringA(UINT id);
std::wstring ResourceString(UINT id);

}  // namespace ovwin

// Fills the command table with the handlers of the lesson-window commands (once).
void InstallCommandHandlers();

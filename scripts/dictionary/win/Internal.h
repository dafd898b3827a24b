// What the dictionary library's parts share inside the DLL.
#pragma once

#include <windows.h>

namespace ovdct {

// Replaces the process-wide option word (Save Settings of the on-line dictionary).
void SetOnlineSearchOptions(DWORD word);

}  // namespace ovdct

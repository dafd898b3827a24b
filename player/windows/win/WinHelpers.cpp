// The player's resource strings.
#include "player/windows/win/WinHelpers.h"

#include "resources/common/win/ResourceModules.h"

namespace player {

std::string ResourceStringA(UINT id) {
    char buf[512] = {};
    // A zero or negative result counts as a missing string; at most 511 bytes come back, as the
    // last is zeroed.
    if (OVRES_LoadString(id, buf, int(sizeof buf)) <= 0) return {};
    buf[sizeof buf - 1] = '\0';
    return buf;
}

std::wstring ResourceString(UINT id) { return base::WidenAnsi(ResourceStringA(id)); }

}  // namespace player

// Placement texts come from settings files and lessons: any bytes must read, and a shown placement must be
// written back to the text that reads as the same placement.
#include "editor/shell/core/ShellText.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const shell::Placement p = shell::ParsePlacement(std::string_view(reinterpret_cast<const char*>(data), size));
    if (p.kind == shell::PlacementKind::Unreadable) return 0;
    const shell::Placement back = shell::ParsePlacement(shell::FormatPlacement(p));
    if (back.kind != p.kind) __builtin_trap();
    if (p.kind == shell::PlacementKind::Normal &&
        (back.x != p.x || back.y != p.y || back.width != p.width || back.height != p.height))
        __builtin_trap();
    return 0;
}

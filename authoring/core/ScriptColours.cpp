// Lookups in the script colour table.
#include "authoring/core/ScriptColours.h"

namespace ovauthor {

std::string_view ColourNameByValue(uint32_t value) {
    for (const ScriptColour& c : kScriptColourTable)
        if (c.value == value) return c.name;
    return {};
}

const ScriptColour* ColourByIndex(size_t index) {
    return index < std::size(kScriptColourTable) ? &kScriptColourTable[index] : nullptr;
}

}  // namespace ovauthor

// Scripts from outside: the page is well nested and holds no markup but the style elements and line breaks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "editor/builds/core/ScriptToHtml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body = scripthtml::ScriptToHtmlBody(std::string_view(reinterpret_cast<const char*>(data), size));
    // Every element opened is closed again, and each '<' of the page begins an element of ours.
    int depth = 0;
    for (size_t at = body.find('<'); at != std::string::npos; at = body.find('<', at + 1)) {
        const std::string_view rest = std::string_view(body).substr(at);
        if (rest.starts_with("<br>")) continue;
        if (rest.starts_with("</")) {
            if (--depth < 0) std::abort();
        } else if (rest.starts_with("<CENTER>") || rest.starts_with("<I>") || rest.starts_with("<B>") ||
                   rest.starts_with("<U>") || rest.starts_with("<STRIKE>") || rest.starts_with("<FONT ")) {
            ++depth;
        } else {
            std::abort();
        }
    }
    if (depth != 0) std::abort();
    return 0;
}

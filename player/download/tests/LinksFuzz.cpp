// Web pages and typed addresses as any bytes: every name the scanner gives is a plain lesson name.
#include "player/download/core/DownloadRules.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::string& name : download::LessonLinks(text))
        if (!download::IsPlainFileName(name) || !download::IsLessonName(name)) std::abort();
    download::HttpTarget t;
    if (download::SplitHttpAddress(text, &t) && (t.host.empty() || t.object.empty() || t.object[0] != '/')) std::abort();
    (void)download::SplitFtpAddress(text);
    return 0;
}

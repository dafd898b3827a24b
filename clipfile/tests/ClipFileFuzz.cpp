// The clip file's parser on any text: what it reads writes a text that reads back the same.
#include "clipfile/core/ClipFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const clipdesk::ClipList list = clipdesk::ParseClipFile(text, nullptr);
    const std::string written = clipdesk::ClipFileText(list);
    if (clipdesk::ClipFileText(clipdesk::ParseClipFile(written, nullptr)) != written) __builtin_trap();
    return 0;
}

// "userint.mle" is written by authors with any editor: any bytes must read without leaving the file's text,
// and every text kept must be one line of at most 255 characters.
#include "editor/shell/core/ShellText.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const shell::UserIntTexts texts = shell::ReadUserInt(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const std::u16string& t : texts) {
        if (t.size() > shell::kUserIntLineChars) __builtin_trap();
        if (t.find_first_of(u"\r\n") != std::u16string::npos) __builtin_trap();
        if (!t.empty() && t.front() == u'[') __builtin_trap();
    }
    return 0;
}

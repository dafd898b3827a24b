// Text in the system's 8-bit code page (the "ANSI" strings of the 8-bit entry points) to and from UTF-16.
// Windows only: the implementation lies in win/.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace base {

// Characters the code page cannot map come out as its default character; invalid bytes are dropped.
// `codePage` 0 is the system's 8-bit code page.
std::wstring WidenAnsi(std::string_view text, unsigned codePage = 0);
std::string NarrowAnsi(std::wstring_view text);
std::string NarrowAnsi(std::u16string_view text);
// For names that must mean what they say (file names): every character the code page has no form of its own
// for comes out as '?', never as a look-alike. `codePage` 0 is the system's 8-bit code page.
std::string NarrowAnsiExact(std::u16string_view text, unsigned codePage = 0);
// An 8-bit path as a file-system path.
std::filesystem::path PathFromAnsi(std::string_view text);

}  // namespace base

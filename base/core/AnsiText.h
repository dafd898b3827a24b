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
// A path for an 8-bit interface (an export, a settings value, a lesson operand, a media string): true with its
// bytes in `out` when every character has an exact form of its own in the code page; false with `out` empty
// when any has none, since a look-alike or the default character would name another file or none (UTF-8
// holds every character). `codePage` 0 is the system's 8-bit code page. An empty path is held as it is.
bool NarrowAnsiPath(std::wstring_view path, std::string* out, unsigned codePage = 0);
bool NarrowAnsiPath(std::u16string_view path, std::string* out, unsigned codePage = 0);
// The same in the system's code page, else the path's short form when that one is held: where the file system
// keeps short names, they are made of plain letters. False with `out` empty when neither is held.
bool NarrowAnsiPathOrShortForm(const std::wstring& path, std::string* out);
// An 8-bit path as a file-system path.
std::filesystem::path PathFromAnsi(std::string_view text);

}  // namespace base

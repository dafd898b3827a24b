// A lesson script (the 16-bit text of a .ZEL file) as an HTML page: the style, colour, size and centring
// commands become HTML elements, each line end a line break, and everything else is text, escaped so that
// nothing the lesson says is read as markup.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace scripthtml {

// The converted text of a script (UTF-8 in, UTF-8 out). A style command switches its style on and the same
// command switches it off; the styles still on at a line end, or at the end of the text, are closed there.
// A command that is not a style (a cursor command, a sound) is written as the text it is.
std::string ScriptToHtmlBody(std::string_view text);

// The whole page: the fixed head, the converted text and the tail.
std::string ScriptToHtmlPage(std::string_view text);

// Converts the script file `source` into the page `target`, which is replaced only by a whole page. False,
// with `error` saying why, when the source cannot be read or is no lesson script, or the page cannot be
// written.
bool ConvertScriptToHtml(const std::filesystem::path& source, const std::filesystem::path& target,
                         std::string* error);

}  // namespace scripthtml

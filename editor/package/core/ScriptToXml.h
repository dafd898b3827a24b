// Export of a lesson script to an XML document: the runs of lines that begin with one of eight marker
// characters become the question-and-test elements (objectives, rubric, presentation, response processing,
// item, metadata), the script's formatting tags (bold, italic, colours, sizes, centring) become the HTML ones,
// and every line ends with "<br/>". The lesson's own text is escaped and the document is well-formed XML
// whatever the script holds: tags the script leaves crossed or open are closed and opened again as XML needs.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace package {

// The document's body for a script's text (UTF-8, its lines ended by CR LF).
std::string ConvertScriptBodyToXml(std::string_view script);

// The whole document around a body.
std::string XmlDocument(std::string_view body);

// Reads the script file `source` (the editors' Unicode text: a 6-byte signature, then UTF-16LE up to the first
// U+0000) and writes its XML document to `destination`, which is replaced whole or not at all. False, with
// `error` saying why, when the source cannot be read or the destination not written.
bool ConvertScriptToXml(const std::filesystem::path& source, const std::filesystem::path& destination,
                        std::string* error = nullptr);

}  // namespace package

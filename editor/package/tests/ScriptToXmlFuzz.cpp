// Fuzz target: the XML export on any script text. The document must be well-formed whatever the script holds:
// every element closed in order, one root, no "<" or "&" of the lesson's own left unescaped, and only
// characters XML allows. The check here is a small reader of exactly what the export writes.
#include "editor/package/core/ScriptToXml.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// An abort is what the fuzzer records as a finding. Being noreturn, it lets the code after each
// check rely on the condition just tested.
[[noreturn]] void Bad() { std::abort(); }

// Decodes the bytes as strict UTF-8, one code point per turn, and aborts on a broken sequence or a
// character XML 1.0 forbids.
void CheckCharacters(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const uint8_t b = uint8_t(s[i]);
        if (b < 0x80) {
            if (b < 0x20 && b != '\t' && b != '\n' && b != '\r') Bad();
            ++i;
            continue;
        }
        // The lead byte gives the sequence length. A continuation byte (0x80 to 0xBF) in lead
        // position gives 0 and fails, as does a sequence running past the end.
        const size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
        if (n == 0 || b > 0xF4 || i + n > s.size()) Bad();
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for n of 2, 3 or 4.
        // For CE B1 this leaves 0x0E, and the loop makes 0x0E << 6 | 0x31 = 0x3B1.
        uint32_t cp = b & (0x7F >> n);
        for (size_t k = 1; k < n; ++k) {
            if ((uint8_t(s[i + k]) & 0xC0) != 0x80) Bad();
            cp = cp << 6 | (uint8_t(s[i + k]) & 0x3F);
        }
        // Least code point for each length, indexed by n, so that overlong forms fail: C0 80
        // decodes to 0, below 0x80.
        constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF) Bad();
        i += n;
    }
}

bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Walks the document once with a stack of open element names. The names are views into doc, so doc
// must outlive the walk.
void CheckMarkup(std::string_view doc) {
    std::vector<std::string_view> open;
    int roots = 0;
    for (size_t i = 0; i < doc.size();) {
        const char c = doc[i];
        // Only the five named entities pass; a numeric reference such as &#65; aborts. Just the
        // ampersand is stepped over, since the rest of the entity then reads as ordinary text.
        if (c == '&') {
            bool known = false;
            for (std::string_view entity : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"})
                known = known || doc.substr(i, entity.size()) == entity;
            if (!known) Bad();
            ++i;
        } else if (c == '>') {
            Bad();  // the export escapes every ">" of text as well
        } else if (c != '<') {
            // Between top-level items only line ends may stand; even a space aborts.
            if (open.empty() && c != '\r' && c != '\n') Bad();  // text outside the root
            ++i;
        } else if (doc.substr(i, 2) == "<?") {
            const size_t end = doc.find("?>", i);
            // The declaration is accepted only at the very start.
            if (end == std::string_view::npos || i != 0) Bad();
            i = end + 2;
        } else if (doc.substr(i, 4) == "<!--") {
            // The search starts behind the opening, so the dashes of "<!--" cannot also serve as
            // the end.
            const size_t end = doc.find("-->", i + 4);
            if (end == std::string_view::npos || doc.substr(i + 4, end - i - 4).find("--") != std::string_view::npos)
                Bad();
            i = end + 3;
        } else {
            const bool closing = doc.substr(i, 2) == "</";
            size_t at = i + (closing ? 2 : 1);
            const size_t nameStart = at;
            while (at < doc.size() && IsNameChar(doc[at])) ++at;
            const std::string_view name = doc.substr(nameStart, at - nameStart);
            if (name.empty()) Bad();
            // Attributes: name = "value", the value without "<" or an unescaped "&" or quote.
            bool empty = false;
            for (;;) {
                while (at < doc.size() && doc[at] == ' ') ++at;
                if (at >= doc.size()) Bad();
                if (doc[at] == '>') break;
                if (doc.substr(at, 2) == "/>" && !closing) {
                    empty = true;
                    // Leaves at on the ">", as the plain case does, so that the step past the tag
                    // is the same for both.
                    ++at;
                    break;
                }
                if (closing) Bad();
                const size_t attr = at;
                while (at < doc.size() && IsNameChar(doc[at])) ++at;
                if (at == attr) Bad();
                while (at < doc.size() && doc[at] == ' ') ++at;
                if (at >= doc.size() || doc[at] != '=') Bad();
                ++at;
                while (at < doc.size() && doc[at] == ' ') ++at;
                if (at >= doc.size() || doc[at] != '"') Bad();
                const size_t end = doc.find('"', at + 1);
                if (end == std::string_view::npos) Bad();
                const std::string_view value = doc.substr(at + 1, end - at - 1);
                // Stricter than XML: an ampersand in a value aborts even where it begins an
                // entity.
                if (value.find('<') != std::string_view::npos || value.find('&') != std::string_view::npos) Bad();
                at = end + 1;
            }
            i = at + 1;
            if (closing) {
                // Only the innermost open element may close, which is what rejects crossed tags
                // such as <B><I></B></I>.
                if (open.empty() || open.back() != name) Bad();
                open.pop_back();
            } else if (!empty) {
                // The root count rises only when the stack is empty, so nested elements leave it
                // alone.
                if (open.empty() && ++roots > 1) Bad();
                open.push_back(name);
            }
        }
    }
    if (!open.empty() || roots != 1) Bad();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The text is taken by length, so zero bytes in the input reach the converter too.
    const std::string_view script(reinterpret_cast<const char*>(data), size);
    const std::string doc = package::XmlDocument(package::ConvertScriptBodyToXml(script));
    CheckCharacters(doc);
    CheckMarkup(doc);
    // The same script gives the same document.
    if (package::XmlDocument(package::ConvertScriptBodyToXml(script)) != doc) Bad();
    return 0;
}

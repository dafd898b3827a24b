// Lookups over the OrvanScript vocabulary.
#include "suite/ovtxt/compiler/core/OrvanKeywords.h"

#include <utility>

namespace ovscript {
namespace {

// Expands one row list into constant tables, once per row macro, and answers lookups from them by
// linear scan or, in Info, by direct index. Matching compares UTF-16 script text with 8-bit
// keyword text, while script strings reach their keywords through the enum names.
constexpr KeywordInfo kKeywords[] = {
#define OV_KEYWORD(Name, text, operands, meaning) {Kw::Name, text, operands, meaning},
#include "suite/ovtxt/compiler/core/OrvanKeywords.inc"
};

constexpr ScriptStringInfo kScriptStrings[] = {
#define OV_SCRIPT_STRING(id, Name, text, arguments, role) {id, text, arguments, role},
#include "suite/ovtxt/compiler/core/OrvanKeywords.inc"
};

// Enum names as written in the placeholders of script strings.
constexpr std::pair<std::string_view, Kw> kEnumNames[] = {
#define OV_KEYWORD(Name, text, operands, meaning) {#Name, Kw::Name},
#include "suite/ovtxt/compiler/core/OrvanKeywords.inc"
};

constexpr KeyNameInfo kKeyNames[] = {
#define OV_KEY_NAME(name, vk) {name, vk},
#include "suite/ovtxt/compiler/core/OrvanKeywords.inc"
};

// ASCII comparison of a UTF-16 view with an 8-bit keyword text.
bool EqualsAscii(std::u16string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The cast to unsigned char keeps a byte of 0x80 or more from being sign-extended into a
    // different UTF-16 unit.
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != char16_t(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

bool EndsKeyword(char16_t c) {
    return c == u' ' || c == u':' || c == u';' || c == u',' || c == u'>' || c == u'\t';
}

}  // namespace

std::span<const KeywordInfo> AllKeywords() { return kKeywords; }
std::span<const ScriptStringInfo> AllScriptStrings() { return kScriptStrings; }

// The enum and this table expand the same rows in the same order, so the enumerator's value is its
// index. There is no range check: a Kw cast from some other number must not come here.
const KeywordInfo& Info(Kw kw) { return kKeywords[static_cast<size_t>(kw)]; }

std::optional<Kw> MatchKeyword(std::u16string_view body, size_t* length) {
    const KeywordInfo* best = nullptr;
    for (const KeywordInfo& k : kKeywords) {
        if (k.text.size() > body.size()) continue;
        if (!EqualsAscii(body.substr(0, k.text.size()), k.text)) continue;
        // Without this check a keyword would also match the start of a longer word.
        if (k.text.size() < body.size() && !EndsKeyword(body[k.text.size()])) continue;
        // Keywords may hold blanks, so a shorter one can end at a blank inside a longer one: with
        // "SAVE" and "SAVE APPEND" both in the table, "SAVE APPEND x" gives length 11, not 4,
        // whatever the row order.
        if (!best || k.text.size() > best->text.size()) best = &k;
    }
    if (!best) return std::nullopt;
    if (length) *length = best->text.size();
    return best->kw;
}

std::optional<Kw> FindKeyword(std::u16string_view word) {
    for (const KeywordInfo& k : kKeywords)
        if (EqualsAscii(word, k.text)) return k.kw;
    return std::nullopt;
}

std::optional<std::string> ExpandScriptString(uint16_t id, std::string* error) {
    for (const ScriptStringInfo& s : kScriptStrings) {
        if (s.id != id) continue;
        std::string out;
        for (size_t i = 0; i < s.text.size(); ++i) {
            if (s.text[i] != '{') {
                out += s.text[i];
                continue;
            }
            size_t close = s.text.find('}', i);
            // For "{Join}" at i = 0, close is 5 and the name is the 4 characters between. An
            // unclosed brace gives an empty name and fails below.
            std::string_view name = s.text.substr(i + 1, close == std::string_view::npos ? 0 : close - i - 1);
            const KeywordInfo* found = nullptr;
            for (const auto& [n, kw] : kEnumNames)
                if (n == name) found = &Info(kw);
            if (close == std::string_view::npos || !found) {
                if (error) *error = "string " + std::to_string(id) + ": unknown keyword {" + std::string(name) + "}";
                return std::nullopt;
            }
            out += found->text;
            // The loop's own increment then steps past the brace, so inserted text is not searched
            // for placeholders.
            i = close;
        }
        return out;
    }
    if (error) *error = "no script string " + std::to_string(id);
    return std::nullopt;
}

// Case counts here, and the first matching row wins.
std::optional<uint16_t> FindKeyName(std::u16string_view name) {
    for (const KeyNameInfo& k : kKeyNames)
        if (EqualsAscii(name, k.name)) return k.value;
    return std::nullopt;
}

}  // namespace ovscript

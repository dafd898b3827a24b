// The OrvanScript vocabulary as the compiler, the authoring program's resource script and the HTML converter
// see it: every keyword by its enum name, its text, and the authoring program's script strings by resource id.
// The rows themselves are in OrvanKeywords.inc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ovscript {

enum class Kw : uint16_t {
#define OV_KEYWORD(Name, text, operands, meaning) Name,
#include "suite/ovtxt/compiler/core/OrvanKeywords.inc"
};

// The authoring program's script strings by name: each value is the string's resource id.
namespace ss {
enum Id : uint16_t {
#define OV_SCRIPT_STRING(id, Name, text, arguments, role) Name = id,
#include "suite/ovtxt/compiler/core/OrvanKeywords.inc"
};
}  // namespace ss

struct KeywordInfo {
    Kw kw;
    std::string_view text;      // upper-case ASCII; may hold blanks
    std::string_view operands;  // synopsis of the operands, for the reference and the command list
    std::string_view meaning;
};

struct ScriptStringInfo {
    uint16_t id;                // resource id in the authoring program's module
    std::string_view text;      // with {Name} placeholders for keyword texts
    std::string_view arguments;
    std::string_view role;
};

struct KeyNameInfo {
    std::string_view name;
    uint16_t value;             // virtual-key code, or 2048 for any key
};

// The whole tables, in the order of OrvanKeywords.inc.
std::span<const KeywordInfo> AllKeywords();
std::span<const ScriptStringInfo> AllScriptStrings();

const KeywordInfo& Info(Kw kw);
inline std::string_view Text(Kw kw) { return Info(kw).text; }

// The longest keyword that begins `body` and is followed by its end, a blank, ':', ';', ',' or '>'. On
// success `length` receives the number of code units matched. Comparison is exact (upper case).
std::optional<Kw> MatchKeyword(std::u16string_view body, size_t* length);

// The keyword whose text equals `word` exactly.
std::optional<Kw> FindKeyword(std::u16string_view word);

// A script string with its {Name} placeholders replaced by keyword texts; nothing for an unknown id or an
// unknown placeholder (`error` says which).
std::optional<std::string> ExpandScriptString(uint16_t id, std::string* error = nullptr);

// Virtual-key code of a key name of KEY answers, or nothing.
std::optional<uint16_t> FindKeyName(std::u16string_view name);

}  // namespace ovscript

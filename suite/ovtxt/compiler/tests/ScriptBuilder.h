// Test helpers: scripts from plain text, golden bytes from a word notation, compiled lessons decoded.
#pragma once

#include "lessonfile/core/Lesson.h"
#include "suite/ovtxt/compiler/core/LessonCompiler.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ovscript::test {

using Bytes = std::vector<uint8_t>;

// A script file's bytes: the signature, then the text in UTF-16LE with every "\n" written as CR LF.
Bytes Script(std::u16string_view text);

// Bytes from a notation of little-endian words: hex numbers are u16 words ("616"), "text" is UTF-16 code
// units without a terminator, b:XX one byte, d:XXXXXXXX one u32, and ASCII 'text' 8-bit bytes.
Bytes Words(std::string_view notation);

// The bytes as space-separated hex pairs, for readable failures.
std::string Hex(const Bytes& bytes);

// Compiles a script text (see Script); the lesson, or an empty one with a test failure listing the errors.
lessonfile::Lesson CompileText(std::u16string_view text);

// The last question group of a lesson of tasks 1 to 5 with the integers `score` and `n`, whose first task
// holds `lines` (the set-up a line needs may precede it).
Bytes QuestionGroup(std::u16string_view lines);

// The first diagnostic of a script that must fail, or a test failure when it compiles.
Diagnostic FirstError(std::u16string_view text);

// A script that must fail, the line its first error names and part of that error's message.
struct BadCase {
    const char16_t* script;
    int line;
    const char* says;
};
// Each script of the table fails with its line and message.
void ExpectRefused(std::span<const BadCase> cases);

// A script string of the authoring program formatted as its writer formats it: %s and %c take text
// arguments, %u numbers, %w the id of another script string.
using Arg = std::variant<std::string, long>;
std::u16string Gen(uint16_t id, std::vector<Arg> args = {});

}  // namespace ovscript::test

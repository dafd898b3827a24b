// Checks of what a lesson's commands name, made once every variable of the lesson is known: the variable a
// SHOW writes, the conditions of IF and WHILE, the assignments of LET, and the patterns of typed answers.
// Each reads its text the way the player reads it, so that what would silently do nothing there is refused.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace ovscript {

// The lesson's variables (declared and the player's own) by name, with their types (lessonfile's k...Variable).
using VariableTypes = std::map<std::string, uint16_t, std::less<>>;

// The declared variables and the player's own.
VariableTypes WithSystemVariables(VariableTypes declared);

// Each throws ScriptError saying what is wrong.
void CheckShow(std::u16string_view name, const VariableTypes& vars);
void CheckCondition(std::u16string_view text, const VariableTypes& vars);
void CheckAssignment(std::u16string_view statement, const VariableTypes& vars);

// A typed answer's pattern: within the player's limits of length and choices, every "{" with its "}" and
// every "[" with its "]" (a "}" that closes nothing is the end of the outer alternatives). `cut` says that a
// ';' ended the answer part.
void CheckPattern(std::u16string_view pattern, bool cut);

// True for a pattern that takes every text: "&" alone.
bool TakesEveryText(std::u16string_view pattern);

}  // namespace ovscript

// An expected answer as a student would type it: the first alternative of the answer and of each group, with
// the pattern's notation taken out, for showing the right answer when the tries run out.
#pragma once

#include <string>
#include <string_view>

namespace ovanswers {

// "l'addition|l addition" gives "l'addition"; "{B|b}onjour{ madame|}" gives "Bonjour madame"; escapes give
// their character; a character class gives its first member; "&", "*", "^" and U+0002 give nothing.
std::u16string AnswerAsTyped(std::u16string_view pattern);

}  // namespace ovanswers

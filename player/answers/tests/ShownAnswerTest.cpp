// The right answer shown to the student: the first alternative as it would be typed.
#include "player/answers/core/ShownAnswer.h"

#include <gtest/gtest.h>

#include <string>

using namespace ovanswers;

// Each row pairs a pattern with what the student sees. A bar outside braces ends the answer, a
// brace group gives its first choice even when that is empty, a bracket gives its first character,
// and a backslash keeps the next character literal.
TEST(ShownAnswer, FirstAlternativeWithoutTheNotation) {
    const struct {
        std::u16string pattern, shown;
    } cases[] = {
        {u"l'addition|l addition", u"l'addition"},
        {u"{B|b}onjour{ madame|}", u"Bonjour madame"},
        {u"colo{u|}r", u"colour"},
        {u"{|the }cat", u"cat"},
        {u"{a {big|large}|one} dog", u"a big dog"},
        {u"Kuchen} essen", u"Kuchen essen"},
        {u"3\\+4\\|5", u"3+4|5"},
        {u"gr[ae]y", u"gray"},
        {u"[\\-x]1", u"-1"},
        {u"&house*", u"house"},
        {u"h^t\x02", u"ht"},
        {u"", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(AnswerAsTyped(c.pattern), c.shown) << std::string(c.pattern.begin(), c.pattern.end());
}

// Arabic shaping: the forms of letters by their neighbours and the embeddings around Arabic runs.
#include "scripts/rtl/core/ArabicShaping.h"
#include "testing/text/ArabicJoiningCases.h"

#include <gtest/gtest.h>

using namespace ovr2l;

TEST(ArabicShaping, FormsByContextAndRunMarks) {
    EXPECT_EQ(ShapeArabicLine(u"\u0628\u064a\u062a "), u"\u202b\ufe91\ufef4\ufe96 ");
    EXPECT_EQ(ShapeArabicLine(u"\u0627\u0628 "), u"\u202b\ufe8d\ufe8f ");
    EXPECT_EQ(ShapeArabicLine(u"x \u0628, y"), u"x \u202b\ufe8f, \u202ay");
    // Hebrew after Arabic goes on in the run's direction: no left-to-right embedding before it.
    EXPECT_EQ(ShapeArabicLine(u"x \u0628 \u05e9 y"), u"x \u202b\ufe8f \u05e9 \u202ay");
    EXPECT_EQ(GetArabicForm(0x067E, ArabicPosition::Medial), 0xFB59);
    EXPECT_EQ(GetArabicForm(0x0621, ArabicPosition::Final), 0xFE80);
    // Characters without presentation forms stay themselves, whatever their place.
    for (char16_t ch : {0x0601, 0x0620, 0x0653, 0x065F, 0x06FF})
        EXPECT_EQ(GetArabicForm(ch, ArabicPosition::Medial), ch);
    // A letter joins across the vowel marks after or before it: beh, fatha, beh is initial, mark, final.
    EXPECT_EQ(ShapeArabicLine(u"\u0628\u064e\u0628 "), u"\u202b\ufe91\u064e\ufe90 ");
    EXPECT_EQ(ShapeArabicLine(u"\u0628\u0651\u064e\u0628\u0628"), u"\u202b\ufe91\u0651\u064e\ufe92\ufe90");
}

// A letter joins only the characters that join it: before punctuation, digits, blanks or another script it ends,
// after them it begins; vowel marks between letters break nothing. (The embeddings of the runs are left out.)
TEST(ArabicShaping, LettersJoinOnlyWhatJoinsThem) {
    for (const ovtest::JoiningCase& c : ovtest::ArabicJoiningCases()) {
        std::vector<uint8_t> sources;
        const std::u16string shaped = ShapeArabicLine(c.text, &sources);
        ASSERT_EQ(sources.size(), shaped.size());
        std::u16string joined;
        for (size_t i = 0; i < shaped.size(); ++i)
            if (sources[i] != kShownOnly) joined += shaped[i];
        EXPECT_EQ(ovtest::JoinedCodes(joined, c), ovtest::Codes(c.joined)) << ovtest::Codes(c.text);
    }
}

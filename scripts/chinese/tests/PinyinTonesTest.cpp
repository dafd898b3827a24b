// Tone marks while typing pinyin, over a keyboard with the pinyin vowels and their four tones.
#include "scripts/chinese/core/PinyinTones.h"
#include "scripts/chinese/tests/PinyinKeyboard.h"

#include <gtest/gtest.h>

#include <string>

namespace ovchn {
namespace {

std::string Show(std::u16string_view s) {
    std::string out;
    for (char16_t c : s) {
        char buf[8];
        std::snprintf(buf, sizeof buf, c < 0x80 ? "%c" : "<%04X>", unsigned(c));
        out += buf;
    }
    return out;
}

TEST(PinyinTones, ToneDigitsAndVowels) {
    struct Case {
        std::u16string_view text;
        char16_t ch;
        int result;
        size_t replace;
        std::u16string_view output;
    };
    const Case cases[] = {
        // the first vowel of a group carries the tone
        {u"hao", u'3', 1, 2, u"\u01CEo"},
        {u"ma", u'1', 1, 1, u"\u0101"},
        {u"zhong", u'1', 1, 3, u"\u014Dng"},
        {u"lei", u'4', 1, 2, u"\u00E8i"},
        // after i, u or ü the next vowel carries it; alone they carry it themselves
        {u"gui", u'4', 1, 1, u"\u00EC"},
        {u"liu", u'2', 1, 1, u"\u00FA"},
        {u"l\u00FCe", u'4', 1, 1, u"\u00E8"},
        {u"xiang", u'3', 1, 3, u"\u01CEng"},
        {u"lu", u'4', 1, 1, u"\u00F9"},
        {u"n\u00FC", u'3', 1, 1, u"\u01DA"},
        {u"GUI", u'4', 1, 1, u"\u00CC"},
        // a toned group is passed over; with nothing else the last toned vowel takes the new tone
        {u"zh\u014Dngguo", u'2', 1, 1, u"\u00F3"},
        {u"h\u01CEo", u'4', 1, 2, u"\u00E0o"},
        {u"gu\u00EC", u'2', 1, 1, u"\u00ED"},
        {u"zh\u014Dnggu\u00F3", u'3', 1, 1, u"\u01D2"},
        {u"\u00F9a", u'1', 1, 2, u"\u016Ba"},
        // nothing to tone: the digit goes in
        {u"bcd", u'1', 1, 0, u"1"},
        {u"", u'2', 1, 0, u"2"},
        {u"ma", u'5', 1, 0, u"5"},
        // a vowel after a toned i, u or ü takes its tone
        {u"g\u00F9", u'a', 1, 1, u"u\u00E0"},
        {u"l\u01D6", u'e', 1, 1, u"\u00FC\u0113"},
        {u"x\u01D0", u'a', 1, 1, u"i\u01CE"},
        {u"h\u01CE", u'o', 1, 0, u"o"},
        {u"gu", u'a', 1, 0, u"a"},
        {u"", u'a', 1, 0, u"a"},
        // anything else goes in; after an empty text the result says it was not a pinyin key
        {u"ma", u'x', 1, 0, u"x"},
        {u"", u'x', 0, 0, u"x"},
    };
    PinyinKeyboard kbd;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const PinyinToneResult r = TonePinyin(c.text, c.ch, kbd);
        EXPECT_EQ(r.result, c.result) << "row " << i;
        EXPECT_EQ(r.replace, c.replace) << "row " << i;
        EXPECT_EQ(r.output, c.output) << "row " << i << ": " << Show(c.text) << " + " << char(c.ch) << " gave "
                                      << Show(r.output);
    }
}

}  // namespace
}  // namespace ovchn

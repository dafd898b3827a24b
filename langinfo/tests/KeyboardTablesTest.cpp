// Keyboard files: key translation per sample keyboard (as the build compiled them into the data folder), the
// rules of the tables on small keyboards compiled for a case, and damaged files.
#include "langinfo/core/KeyboardTables.h"

#include "editor/kbdcompile/core/MapCompiler.h"
#include "testing/paths/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ovkey {
namespace {

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

KeyboardTables Sample(const std::string& name) {
    const std::vector<uint8_t> bytes = ReadBytes(ovtest::EnvPath("OV_DATA_DIR") + "/" + name + ".OVK");
    KeyboardTables k;
    EXPECT_EQ(k.Read(bytes.data(), bytes.size()), LoadResult::Ok) << name;
    return k;
}

std::vector<uint8_t> Compiled(const std::string& source) {
    const auto out = kbdcompile::CompileKeyboard(source);
    EXPECT_TRUE(out.ok) << kbdcompile::FormatCompileError(kbdcompile::kParseErrorFormat, out.error);
    return out.bytes;
}

KeyboardTables FromSource(const std::string& source) {
    const std::vector<uint8_t> bytes = Compiled(source);
    KeyboardTables k;
    EXPECT_EQ(k.Read(bytes.data(), bytes.size()), LoadResult::Ok);
    return k;
}

// A keyboard source with the given section bodies; the others are empty.
std::string Source(const std::string& map, const std::string& tail = "[accents]\n[endv1]\n",
                   const std::string& classes = "") {
    return "[map]\n" + map + "\n" + (classes.empty() ? "[alpha]\n[punctuation]\n[space]\n[digit]\n[vowel]\n"
                                                           "[upper/lower]\n[accent/noaccent]\n"
                                                     : classes) +
           tail;
}

// The result of typing keys one after the other, as an editor does: each key goes through the combinations
// with the text typed so far, and the combination's output replaces the characters it consumed.
std::u16string Type(const KeyboardTables& k, const std::u16string& keys) {
    std::u16string text;
    for (char16_t key : keys) {
        std::u16string sequence = text + key;
        const auto match = k.MatchTail(sequence.data(), sequence.size(), 8);
        if (!match.keys) {
            text += key;
            continue;
        }
        text.erase(text.size() - (match.keys - 1));
        for (size_t i = 0; i < k.OutputCount(match); ++i) text += k.Output(match, i);
    }
    return text;
}

TEST(SampleKeyboards, KeyMapPlainAndShifted) {
    struct Case {
        const char* keyboard;
        char16_t typed, produced;
    };
    const Case cases[] = {
        {"LATIN1", u'a', u'a'},    {"LATIN1", u'A', u'A'},    {"LATIN1", u';', u';'},
        {"GREEK", u'a', u'α'},     {"GREEK", u'A', u'Α'},     {"GREEK", u'w', u'ς'},
        {"GREEK", u'W', u'Σ'},     {"GREEK", u'q', u';'},      {"GREEK", u'1', u'1'},
        {"RUSSIAN", u'q', u'й'},   {"RUSSIAN", u'Q', u'Й'},   {"RUSSIAN", u'[', u'х'},
        {"RUSSIAN", u'{', u'Х'},   {"RUSSIAN", u'`', u'ё'},   {"RUSSIAN", u'/', u'.'},
        {"HEBREW", u't', u'א'},    {"HEBREW", u',', u'ת'},    {"HEBREW", u'T', u'T'},
        {"ARABIC", u'h', u'ا'},    {"ARABIC", u'[', u'ج'},    {"ARABIC", u'b', u'b'},
        {"PINYIN", u'v', u'ü'},    {"PINYIN", u'V', u'Ü'},    {"PINYIN", u'a', u'a'},
        {"HANGUL", u'r', u'\u1100'}, {"HANGUL", u'R', u'\u1101'}, {"HANGUL", u'k', u'\u1161'},
        {"KANA", u'k', u'k'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sample(c.keyboard).MapChar(c.typed), c.produced) << c.keyboard << " " << char(c.typed);
    }
}

TEST(SampleKeyboards, DeadKeyThenLetter) {
    struct Case {
        const char* keyboard;
        char16_t letter, accentKey, result;  // result == letter: the accent does not combine with it
    };
    const Case cases[] = {
        {"LATIN1", u'e', u'\'', u'é'}, {"LATIN1", u'E', u'`', u'È'}, {"LATIN1", u'c', u',', u'ç'},
        {"LATIN1", u'n', u'~', u'ñ'},  {"LATIN1", u'y', u'"', u'ÿ'}, {"LATIN1", u'o', u'e', u'œ'},
        {"LATIN1", u'b', u'\'', u'b'}, {"LATIN1", u'e', u'!', u'e'}, {"LATIN1", u'é', u'\'', u'é'},
        {"GREEK", u'α', u';', u'ά'},   {"GREEK", u'Ω', u';', u'Ώ'},  {"GREEK", u'ι', u':', u'ϊ'},
        {"GREEK", u'ϊ', u';', u'ΐ'},   {"GREEK", u'β', u';', u'β'},  {"GREEK", u'a', u';', u'a'},
        {"RUSSIAN", u'е', u'"', u'ё'}, {"RUSSIAN", u'Е', u'"', u'Ё'}, {"RUSSIAN", u'а', u'"', u'а'},
        {"HEBREW", u'ב', u'.', u'\uFB31'}, {"HEBREW", u'ש', u'>', u'\uFB2A'}, {"HEBREW", u'ש', u'<', u'\uFB2B'},
        {"HEBREW", u'ח', u'.', u'ח'},
        {"ARABIC", u'ا', u'\'', u'أ'}, {"ARABIC", u'ا', u',', u'إ'},  {"ARABIC", u'ا', u'~', u'آ'},
        {"ARABIC", u'ب', u'\'', u'ب'},
        {"PINYIN", u'a', u'1', u'ā'},  {"PINYIN", u'a', u'3', u'ǎ'},  {"PINYIN", u'ü', u'2', u'ǘ'},
        {"PINYIN", u'E', u'4', u'È'},  {"PINYIN", u'b', u'1', u'b'},  {"PINYIN", u'a', u'5', u'a'},
    };
    for (const Case& c : cases) {
        const KeyboardTables k = Sample(c.keyboard);
        const bool accentKey = c.accentKey != u'!' && c.accentKey != u'5';
        EXPECT_EQ(k.IsAccentKey(c.accentKey), accentKey) << c.keyboard << " key " << char(c.accentKey);
        EXPECT_EQ(k.ToAccent(c.letter, c.accentKey), c.result) << c.keyboard << " U+" << std::hex << int(c.letter);
    }
    EXPECT_FALSE(Sample("RUSSIAN").IsAccentKey(u'\'' | 0x100));  // the key's full value is compared
}

TEST(SampleKeyboards, CombinationsTakeTheLongestTail) {
    struct Case {
        const char* keyboard;
        std::u16string keys, text;
    };
    const Case cases[] = {
        {"LATIN1", u"a--b", u"a–b"},
        {"LATIN1", u"a---b", u"a—b"},      // an entry that starts with an earlier one's output
        {"LATIN1", u"a..b...", u"a..b…"},  // the three-key entry: two dots alone have none
        {"LATIN1", u"<<x>>", u"«x»"},
        {"LATIN1", u"-x-", u"-x-"},
        {"LATIN1", u"ae", u"ae"},          // no combination: the keys stand
        {"KANA", u"ka", u"か"},
        {"KANA", u"xka", u"xか"},          // a tail matches after a key that has no entry
        {"KANA", u"sha", u"しゃ"},          // three keys give two characters
        {"KANA", u"kitte", u"きって"},      // a doubled consonant gives the small tsu
        {"KANA", u"nihonngo", u"にほんご"},
        {"KANA", u"nihongo", u"にほんご"},  // n before a consonant other than n and y is ん
        {"KANA", u"shinbunsha", u"しんぶんしゃ"},
        {"KANA", u"kanji", u"かんじ"},
        {"KANA", u"sanpo", u"さんぽ"},
        {"KANA", u"ninja", u"にんじゃ"},
        {"KANA", u"nyuugaku", u"にゅうがく"},  // before y and vowels n begins its syllable
        {"KANA", u"kin'you", u"きんよう"},
        {"KANA", u"hon", u"ほn"},             // at the end it waits for the next key
        {"ARABIC", u"b", u"لا"},           // one key, two characters
        {"RUSSIAN", u"--", u"--"},
    };
    for (const Case& c : cases) {
        const KeyboardTables k = Sample(c.keyboard);
        EXPECT_EQ(Type(k, c.keys), c.text) << c.keyboard << " case " << (&c - cases);
    }
    // What a match says: keys consumed and outputs.
    const KeyboardTables kana = Sample("KANA");
    const std::u16string sha = u"sha";
    const auto match = kana.MatchTail(sha.data(), sha.size(), 8);
    EXPECT_EQ(match.keys, 3u);
    ASSERT_EQ(kana.OutputCount(match), 2u);
    EXPECT_EQ(kana.Output(match, 0), u'し');
    EXPECT_EQ(kana.Output(match, 1), u'ゃ');
    // Outputs that do not fit the caller's room pass the entry over; the shorter tail "ha" is taken instead.
    const auto narrow = kana.MatchTail(sha.data(), sha.size(), 1);
    EXPECT_EQ(narrow.keys, 2u);
    EXPECT_EQ(kana.Output(narrow, 0), u'は');
}

TEST(SampleKeyboards, ControlCombinations) {
    const KeyboardTables k = Sample("LATIN1");
    EXPECT_EQ(k.ControlOutput(u'e'), u'€');
    EXPECT_EQ(k.ControlOutput(u's'), u'ß');
    EXPECT_EQ(k.ControlOutput(u'E'), u'E');  // lower-casing is the caller's
    EXPECT_EQ(k.ControlOutput(u'x'), u'x');
}

TEST(SampleKeyboards, ToneNumbers) {
    const KeyboardTables k = Sample("PINYIN");
    struct Case {
        char16_t base;
        uint32_t tone;
        char16_t toned;
    };
    const Case cases[] = {
        {u'a', 1, u'ā'}, {u'a', 2, u'á'}, {u'a', 3, u'ǎ'}, {u'a', 4, u'à'}, {u'o', 3, u'ǒ'},
        {u'ü', 1, u'ǖ'}, {u'ü', 4, u'ǜ'}, {u'U', 2, u'Ú'}, {u'Ü', 3, u'Ǚ'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(k.ToNumAccent(c.base, c.tone), c.toned) << int(c.base) << " " << c.tone;
        EXPECT_EQ(k.ToneOf(c.toned, c.base), c.tone) << int(c.toned);
    }
    EXPECT_EQ(k.ToNumAccent(u'a', 0), u'a');
    EXPECT_EQ(k.ToNumAccent(u'a', 5), u'a');
    EXPECT_EQ(k.ToNumAccent(u'b', 1), u'b');
    EXPECT_EQ(k.ToneOf(u'a', u'a'), 0u);
    EXPECT_EQ(k.ToneOf(u'ǎ', u'e'), 0u);  // a toned a is no tone of e
}

TEST(SampleKeyboards, Classes) {
    struct Case {
        const char* keyboard;
        char16_t ch;
        unsigned mask;
        bool in;
    };
    const Case cases[] = {
        {"LATIN1", u'é', kClassAlpha, true},      {"LATIN1", u'1', kClassAlpha, false},
        {"LATIN1", u';', kClassPunctuation, true}, {"LATIN1", u' ', kClassSpace, true},
        {"LATIN1", u'7', kClassDigit, true},      {"LATIN1", u'É', kClassUpper, true},
        {"LATIN1", u'é', kClassLower, true},      {"LATIN1", u'é', kClassAccented, true},
        {"LATIN1", u'y', kClassVowel, true},      {"LATIN1", u'b', kClassVowel, false},
        {"LATIN1", u'a', kClassAlpha | kClassPunctuation, true},      // one class only: alpha
        {"LATIN1", u';', kClassAlpha | kClassPunctuation, false},
        {"LATIN1", u'a', kClassVowel | kClassUpper, true},            // vowel comes before upper
        {"LATIN1", u'B', kClassVowel | kClassUpper, false},
        {"LATIN1", u'a', 0x100, false},
        {"GREEK", u'ς', kClassAlpha, true},       {"GREEK", u'ς', kClassLower, true},
        {"GREEK", u'ώ', kClassAccented, true},    {"GREEK", u'\u0387', kClassPunctuation, true},
        {"RUSSIAN", u'Ё', kClassUpper, true},     {"RUSSIAN", u'ы', kClassVowel, true},
        {"HEBREW", u'\u05b8', kClassVowel, true}, {"HEBREW", u'ש', kClassAlpha, true},
        {"HEBREW", u'ש', kClassUpper, false},
        {"ARABIC", u'\u0663', kClassDigit, true}, {"ARABIC", u'\uFE91', kClassAlpha, true},
        {"ARABIC", u'\u061f', kClassPunctuation, true},
        {"PINYIN", u'ǚ', kClassAlpha, true},      {"PINYIN", u'ǚ', kClassVowel, false},
        {"HANGUL", u'\u1175', kClassVowel, true}, {"HANGUL", u'\u11a8', kClassAlpha, true},
        {"KANA", u'\u3000', kClassSpace, false},  {"KANA", u' ', kClassSpace, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sample(c.keyboard).IsAnyOf(c.ch, c.mask), c.in)
            << c.keyboard << " U+" << std::hex << int(c.ch) << " mask " << c.mask;
    }
    // Toned vowels are vowels, though the vowel list holds only the bare ones.
    const KeyboardTables pinyin = Sample("PINYIN");
    for (char16_t v : u"aüǎǚÀÜ") {
        if (v) EXPECT_TRUE(pinyin.IsVowel(v)) << std::hex << int(v);
    }
    EXPECT_FALSE(pinyin.IsVowel(u'b'));
    EXPECT_TRUE(Sample("LATIN1").IsVowel(u'é'));
    EXPECT_FALSE(Sample("LATIN1").IsVowel(u'ç'));
}

// Shapes a word as typing does, each letter from its neighbours in the word (spaces around it).
std::u16string Shape(const KeyboardTables& k, const std::u16string& word) {
    const std::u16string padded = u" " + word + u" ";
    std::u16string out;
    for (size_t i = 1; i + 1 < padded.size(); ++i) out += k.FixPosition(padded[i - 1], padded[i], padded[i + 1]);
    return out;
}

TEST(SampleKeyboards, ArabicPositionalFormsInRealWords) {
    const KeyboardTables k = Sample("ARABIC");
    struct Case {
        const char16_t* word;
        const char16_t* shaped;
    };
    const Case cases[] = {
        {u"كتاب", u"\uFEDB\uFE98\uFE8E\u0628"},        // kitab: alef does not join the beh after it
        {u"باب", u"\uFE91\uFE8E\u0628"},
        {u"بيت", u"\uFE91\uFEF4\uFE96"},
        {u"سلام", u"\uFEB3\uFEE0\uFE8E\u0645"},
        {u"مدرسة", u"\uFEE3\uFEAA\u0631\uFEB3\uFE94"},  // dal and reh join only the letter before them
        {u"ورد", u"\u0648\u0631\u062F"},                // no letter joins the next one
        {u"ماء", u"\uFEE3\uFE8E\u0621"},                // hamza joins nothing
        {u"ب", u"\u0628"},
    };
    for (const Case& c : cases) EXPECT_EQ(Shape(k, c.word), std::u16string(c.shaped)) << (&c - cases);

    // Forms of one group; a form outside 0-3 and a character without a group stay as they are.
    EXPECT_TRUE(k.IsPositional(u'\uFE92'));
    EXPECT_FALSE(k.IsPositional(u' '));
    EXPECT_TRUE(k.IsPosition(u'\uFE91', kInitial));
    EXPECT_FALSE(k.IsPosition(u'\uFE91', kMedial));
    EXPECT_FALSE(k.IsPosition(u'\uFE91', 5));
    EXPECT_EQ(k.ToPosition(u'\uFE92', kIsolated), u'\u0628');
    EXPECT_EQ(k.ToPosition(u'\u0628', kFinal), u'\uFE90');
    EXPECT_EQ(k.ToPosition(u'\u0628', 4), u'\u0628');
    EXPECT_EQ(k.ToPosition(u'x', kFinal), u'x');
    // The isolated form is the letter itself; shaped letters are shaped again from any of their forms.
    EXPECT_EQ(k.FixPosition(u'\uFE91', u'\uFE92', u' '), u'\uFE90');
    EXPECT_EQ(k.FixPosition(u' ', u'\uFE92', u' '), u'\u0628');
}

// Small keyboards that show one rule each.
TEST(KeyboardRules, FirstEntryWinsAndLongestTail) {
    const KeyboardTables k = FromSource(Source("a {00E1}   a {00E2}   b c",
                                               "[combinations]\n"
                                               "{0201} a e {00E6}\n{0301} a e e {01E3}\n{0201} a e {0153}\n"
                                               "{0201} {0011} a x\n{0200} {0011} b\n[accents]\n[endv1]\n"));
    EXPECT_EQ(k.MapChar(u'a'), u'\u00e1');  // the first pair
    EXPECT_EQ(k.MapChar(u'b'), u'c');
    EXPECT_EQ(k.MapChar(u'z'), u'z');
    const std::u16string aee = u"aee", xae = u"xae";
    auto m = k.MatchTail(aee.data(), 3, 8);
    EXPECT_EQ(m.keys, 3u);
    EXPECT_EQ(k.Output(m, 0), u'\u01e3');
    m = k.MatchTail(xae.data(), 3, 8);
    EXPECT_EQ(m.keys, 2u);
    EXPECT_EQ(k.Output(m, 0), u'\u00e6');  // the first of two entries of that length
    m = k.MatchTail(xae.data(), 1, 8);
    EXPECT_EQ(m.keys, 0u);
    EXPECT_EQ(k.ControlOutput(u'a'), u'x');
    EXPECT_EQ(k.ControlOutput(u'b'), u'b');  // an entry without output is no Ctrl combination
}

TEST(KeyboardRules, SpaceIsTheUnitAfterThePunctuation) {
    const std::string tail = "[accents]\n[endv1]\n";
    const KeyboardTables k = FromSource(
        Source("", tail, "[alpha]\n[punctuation] . ,\n[space]\n[digit] 0 1\n[vowel]\n[upper/lower]\n"
                         "[accent/noaccent]\n"));
    EXPECT_TRUE(k.IsAnyOf(u'0', kClassSpace));  // with an empty space section the first digit is the space
    EXPECT_FALSE(k.IsAnyOf(u' ', kClassSpace));
    // A file that ends right after its punctuation has no space character.
    const KeyboardTables none = FromSource(Source("", tail, "[alpha]\n[punctuation] .\n[space]\n[digit]\n"
                                                            "[vowel]\n[upper/lower]\n[accent/noaccent]\n"));
    EXPECT_FALSE(none.IsAnyOf(u'.', kClassSpace));
    EXPECT_FALSE(none.IsAnyOf(0, kClassSpace));
}

// Byte offsets of the keyboard table header's fields in the file.
constexpr size_t kCodeLength = 68, kMapRef = 70, kAccentCount = 198, kAccentLength0 = 118, kCombinationsRef = 199;

void Put16(std::vector<uint8_t>* bytes, size_t at, uint16_t v) {
    (*bytes)[at] = uint8_t(v & 0xff);
    (*bytes)[at + 1] = uint8_t(v >> 8);
}

TEST(KeyboardFiles, HeaderChecks) {
    const std::vector<uint8_t> good = Compiled(Source("a b", "[accents]\nacute '\n[acute]\na {00E1}\n[endv1]\n"));
    ASSERT_GT(good.size(), 253u);
    KeyboardTables k;
    // Only the product word and the version are checked: a file marked as character information is read.
    std::vector<uint8_t> bytes = good;
    bytes[9] = 'G';
    EXPECT_EQ(k.Read(bytes.data(), bytes.size()), LoadResult::Ok);
    bytes = good;
    bytes[3] = 'o';
    EXPECT_EQ(k.Read(bytes.data(), bytes.size()), LoadResult::NotProduct);
    bytes = good;
    Put16(&bytes, 66, 0x01FF);
    EXPECT_EQ(k.Read(bytes.data(), bytes.size()), LoadResult::OldVersion);
    // Every cut-short file is refused, none is read past its end.
    for (size_t n = 0; n < good.size(); ++n) {
        const std::vector<uint8_t> cut(good.begin(), good.begin() + std::ptrdiff_t(n));
        const LoadResult r = k.Read(cut.data(), cut.size());
        EXPECT_EQ(r, n < 8 ? LoadResult::NotProduct : LoadResult::Short) << n;
    }
    // A failed read leaves the tables that were read before.
    EXPECT_EQ(k.ToAccent(u'a', u'\''), u'\u00e1');
    EXPECT_EQ(k.MapChar(u'a'), u'b');
}

TEST(KeyboardFiles, DamagedTablesAreRefused) {
    const std::vector<uint8_t> good =
        Compiled(Source("a b", "[combinations]\n{0101} x y\n[accents]\nacute '\n[acute]\na {00E1}\n[endv1]\n"));
    const uint16_t codeLength = uint16_t(good[kCodeLength] | good[kCodeLength + 1] << 8);
    struct Case {
        const char* what;
        size_t at;
        int value;  // 16-bit field, or a byte when `byte`
        bool byte;
        LoadResult expected;
    };
    const Case cases[] = {
        {"key map longer than the code area", kMapRef, codeLength + 2, false, LoadResult::Damaged},
        {"key map offset past the code area", kMapRef + 2, codeLength, false, LoadResult::Damaged},
        {"key map reaching exactly to the end", kMapRef, codeLength, false, LoadResult::Ok},
        {"odd length: the last byte is not read", kMapRef, 3, false, LoadResult::Ok},
        {"21 accents", kAccentCount, 21, true, LoadResult::Damaged},
        {"255 accents", kAccentCount, 255, true, LoadResult::Damaged},
        {"accent table past the code area", kAccentLength0, codeLength + 2, false, LoadResult::Damaged},
        {"code area longer than the file", kCodeLength, codeLength + 1, false, LoadResult::Short},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        if (c.byte) {
            bytes[c.at] = uint8_t(c.value);
        } else {
            Put16(&bytes, c.at, uint16_t(c.value));
        }
        KeyboardTables k;
        EXPECT_EQ(k.Read(bytes.data(), bytes.size()), c.expected) << c.what;
    }
    // A combination entry whose counts run past the end of its table.
    std::vector<uint8_t> bytes = good;
    const size_t combinations = 253 + size_t(good[kCombinationsRef + 2] | good[kCombinationsRef + 3] << 8);
    Put16(&bytes, combinations, 0x0105);
    KeyboardTables k;
    EXPECT_EQ(k.Read(bytes.data(), bytes.size()), LoadResult::Damaged);
}

}  // namespace
}  // namespace ovkey

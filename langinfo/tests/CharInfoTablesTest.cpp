// The character information: classes and mappings across the scripts of the sample languages, as the build
// generated winorvan.ogi from Unicode's data, and damaged files.
#include "langinfo/core/CharInfoTables.h"

#include "editor/kbdcompile/core/MapCompiler.h"
#include "testing/paths/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ovkey {
namespace {

CharInfoTables Sample() {
    std::ifstream in(ovtest::EnvPath("OV_DATA_DIR") + "/winorvan.ogi", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CharInfoTables info;
    EXPECT_EQ(info.Read(bytes.data(), bytes.size()), LoadResult::Ok);
    return info;
}

TEST(SampleCharInfo, CaseAcrossScripts) {
    const CharInfoTables info = Sample();
    struct Case {
        char16_t upper, lower;
        char16_t toUpperOfLower;  // differs from `upper` where several upper-case letters share a lower one
    };
    const Case cases[] = {
        {u'A', u'a', u'A'},           {u'É', u'é', u'É'},           {u'Ÿ', u'ÿ', u'Ÿ'},
        {u'Ǎ', u'ǎ', u'Ǎ'},           {u'Ǖ', u'ǖ', u'Ǖ'},           {u'Σ', u'σ', u'Σ'},
        {u'Ά', u'ά', u'Ά'},           {u'Д', u'д', u'Д'},           {u'Ё', u'ё', u'Ё'},
        {u'I', u'i', u'I'},           // not U+0130, whose lower-case letter is i too
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(info.IsUpper(c.upper)) << std::hex << int(c.upper);
        EXPECT_TRUE(info.IsLower(c.lower)) << std::hex << int(c.lower);
        EXPECT_FALSE(info.IsUpper(c.lower)) << std::hex << int(c.lower);
        EXPECT_EQ(info.ToLower(c.upper), c.lower) << std::hex << int(c.upper);
        EXPECT_EQ(info.ToUpper(c.lower), c.toUpperOfLower) << std::hex << int(c.lower);
    }
    // Lower-case letters without an upper-case letter of their own still find one; the upper-case letter keeps
    // its usual lower-case partner.
    EXPECT_EQ(info.ToUpper(u'ς'), u'Σ');
    EXPECT_EQ(info.ToLower(u'Σ'), u'σ');
    EXPECT_EQ(info.ToUpper(u'ı'), u'I');
    EXPECT_EQ(info.ToLower(u'I'), u'i');
    // No case: the character itself.
    for (char16_t ch : u"1א\u0628\u3042\u1100 ") {
        if (!ch) continue;
        EXPECT_EQ(info.ToUpper(ch), ch) << std::hex << int(ch);
        EXPECT_EQ(info.ToLower(ch), ch) << std::hex << int(ch);
        EXPECT_FALSE(info.IsUpper(ch) || info.IsLower(ch)) << std::hex << int(ch);
    }
}

TEST(SampleCharInfo, AccentsMarksAndPunctuation) {
    const CharInfoTables info = Sample();
    struct Case {
        char16_t ch, base;
    };
    const Case accents[] = {
        {u'é', u'e'},      {u'Ç', u'C'},      {u'ǎ', u'a'},      {u'ǘ', u'ü'},  // one mark at a time
        {u'ά', u'α'},      {u'ΐ', u'ϊ'},      {u'ё', u'е'},      {u'й', u'и'},
        {u'\uFB31', u'ב'}, {u'\uFB2A', u'ש'}, {u'أ', u'ا'},      {u'ؤ', u'و'},
        {u'が', u'か'},
    };
    for (const Case& c : accents) {
        EXPECT_TRUE(info.IsAccent(c.ch)) << std::hex << int(c.ch);
        EXPECT_EQ(info.UnAccent(c.ch), c.base) << std::hex << int(c.ch);
    }
    // ü is a base vowel of its own, though the file pairs it with u.
    EXPECT_TRUE(info.IsAccent(u'ü'));
    EXPECT_EQ(info.UnAccent(u'ü'), u'ü');
    EXPECT_EQ(info.UnAccent(u'Ü'), u'U');
    for (char16_t ch : u"aαב\u0628\uFE91") {
        if (ch) EXPECT_EQ(info.UnAccent(ch), ch) << std::hex << int(ch);
    }

    for (char16_t ch : u"\u0301\u0308\u05B8\u05BC\u064E\u0651\u3099") {
        if (ch) EXPECT_TRUE(info.IsNonSpacingMark(ch)) << std::hex << int(ch);
    }
    for (char16_t ch : u"a\u00B4\u0640") {  // a spacing accent and the tatweel are no marks
        if (ch) EXPECT_FALSE(info.IsNonSpacingMark(ch)) << std::hex << int(ch);
    }
    for (char16_t ch : u"!,.?«»¿\u0387\u037E\u05BE\u05F3\u060C\u061F\u2014\u2026\u3001\u3002\uFF01") {
        if (ch) EXPECT_TRUE(info.IsPunc(ch)) << std::hex << int(ch);
    }
    for (char16_t ch : u"a1 +$\u0628") {
        if (ch) EXPECT_FALSE(info.IsPunc(ch)) << std::hex << int(ch);
    }
}

TEST(CharInfoFiles, SmallTablesAndDamage) {
    const auto out = kbdcompile::CompileCharInfo(
        "[non-spacingmarks] {0301}\n[punctuation] . !\n[upper/lower] A a  B b  C\n"
        "[accent/noaccent] {00FC} u\n[endv1]\n");
    ASSERT_FALSE(out.ok);  // an upper-case letter without its lower-case one
    const auto good = kbdcompile::CompileCharInfo(
        "[non-spacingmarks] {0301}\n[punctuation] . !\n[upper/lower] A a  B b  {0130} i\n"
        "[accent/noaccent] {00FC} u  {00E1} a\n[endv1]\n");
    ASSERT_TRUE(good.ok);
    CharInfoTables info;
    ASSERT_EQ(info.Read(good.bytes.data(), good.bytes.size()), LoadResult::Ok);
    EXPECT_EQ(info.UnAccent(u'\u00FC'), u'\u00FC');
    EXPECT_EQ(info.UnAccent(u'\u00E1'), u'a');
    EXPECT_EQ(info.ToUpper(u'i'), u'\u0130');  // the first pair that names it
    EXPECT_EQ(info.ToLower(u'\u0130'), u'i');
    EXPECT_EQ(info.ToUpper(u'c'), u'c');
    EXPECT_TRUE(info.IsNonSpacingMark(u'\u0301'));
    EXPECT_TRUE(info.IsPunc(u'!'));

    // Tables are checked against the code area; a bad file leaves the tables read before.
    const size_t codeLength = good.bytes[68] | good.bytes[69] << 8;
    for (size_t field = 70; field < 86; field += 2) {
        std::vector<uint8_t> bytes = good.bytes;
        bytes[field] = uint8_t(codeLength + 2);
        bytes[field + 1] = 0;
        EXPECT_EQ(info.Read(bytes.data(), bytes.size()), LoadResult::Damaged) << field;
    }
    for (size_t n = 8; n < good.bytes.size(); ++n) {
        EXPECT_EQ(info.Read(good.bytes.data(), n), LoadResult::Short) << n;
    }
    EXPECT_EQ(info.UnAccent(u'\u00E1'), u'a');
    // A table with less than a whole pair maps nothing.
    std::vector<uint8_t> bytes = good.bytes;
    bytes[78] = 2;  // upper/lower: one unit
    bytes[79] = 0;
    ASSERT_EQ(info.Read(bytes.data(), bytes.size()), LoadResult::Ok);
    EXPECT_EQ(info.ToLower(u'A'), u'A');
    EXPECT_FALSE(info.IsUpper(u'A'));
}

}  // namespace
}  // namespace ovkey

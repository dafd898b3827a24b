// Line converters on small tables, UTF-8 and UTF-7 and surrogate placeholders.
#include "editor/conv/core/LineCodecs.h"
#include "editor/conv/core/Surrogates.h"

#include <gtest/gtest.h>

using namespace conv;

namespace {

Line L(std::string_view s) { return Line(reinterpret_cast<const uint8_t*>(s.data()), s.size()); }

std::u16string Decode8(std::string_view s) {
    std::u16string out;
    DecodeUtf8(L(s), out);
    return out;
}
std::u16string Decode7(std::string_view s) {
    std::u16string out;
    DecodeUtf7(L(s), out);
    return out;
}
std::string Encode7(std::u16string_view s, bool hard) {
    std::string out;
    EncodeUtf7(s, hard, out);
    return out;
}

ConvTable Paired(int choice, std::initializer_list<std::pair<uint32_t, uint16_t>> records) {
    base::Bytes b;
    const bool three = KindOfChoice(choice) == ConvKind::ThreeByte;
    for (auto [code, ch] : records) {
        if (three)
            b.insert(b.end(), {uint8_t(code >> 16), uint8_t(code >> 8), uint8_t(code)});
        else if (KindOfChoice(choice) == ConvKind::Remap)
            b.insert(b.end(), {uint8_t(code >> 8), uint8_t(code)});
        else
            b.insert(b.end(), {uint8_t(code), uint8_t(code >> 8)});
        b.insert(b.end(), {uint8_t(ch >> 8), uint8_t(ch)});
    }
    ConvTable t;
    ConvLoadError error;
    EXPECT_TRUE(t.Parse(choice, b, &error));
    return t;
}

}  // namespace

TEST(Utf8, BadSequencesGiveOneReplacementEachAndNothingPastTheLine) {
    struct Case {
        std::string_view in;
        std::u16string_view out;
    } cases[] = {
        {"a\xc3\xa9", u"a\u00e9"},
        {"\xe4\xb8\xad", u"\u4e2d"},
        {"\xf0\x9d\x84\x9e", u"\xd834\xdd1e"},
        {"\xc3", u"\xfffd"},                 // lead at the line's end
        {"\xe4\xb8", u"\xfffd"},             // cut short
        {"\xc3(", u"\xfffd("},               // missing continuation
        {"\x80x", u"\xfffdx"},               // stray continuation
        {"\xc0\xaf", u"\xfffd\xfffd"},       // overlong '/'
        {"\xe0\x80\xaf", u"\xfffd\xfffd\xfffd"},
        {"\xed\xa0\x80", u"\xfffd\xfffd\xfffd"},  // a surrogate
        {"\xf4\x90\x80\x80", u"\xfffd\xfffd\xfffd\xfffd"},  // above U+10FFFF
        {"\xf8\x88\x80\x80\x80", u"\xfffd\xfffd\xfffd\xfffd\xfffd"},  // 5-byte lead
        {"\xfc\x84\x80\x80\x80\x80", u"\xfffd\xfffd\xfffd\xfffd\xfffd\xfffd"},
    };
    for (const Case& c : cases) EXPECT_EQ(Decode8(c.in), c.out) << testing::PrintToString(std::string(c.in));
}

TEST(Utf8, EncodesPairsAsFourBytesAndEndsHardLines) {
    std::string out;
    EncodeUtf8(u"a\u00e9\u4e2d\xd834\xdd1e", true, out);
    EXPECT_EQ(out, "a\xc3\xa9\xe4\xb8\xad\xf0\x9d\x84\x9e\r\n");
    out.clear();
    EncodeUtf8(u"x", false, out);
    EXPECT_EQ(out, "x");
}

TEST(Utf7, WritesDirectCharactersAndBase64Runs) {
    struct Case {
        std::u16string_view in;
        bool hard;
        std::string_view out;
    } cases[] = {
        {u"+1", false, "+-1"},
        {u"\u00e9", true, "+AOk\r\n"},
        {u"\u00e9 ", false, "+AOk "},
        {u"\u00e9-", false, "+AOk--"},
        {u"\u00e9a", false, "+AOk-a"},
        {u"Hi Mom -\u263a-!", false, "Hi Mom -+Jjo--!"},
        {u"\u65e5\u672c\u8a9e", false, "+ZeVnLIqe-"},
        {u"~\\", false, "+AH4AXA-"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Encode7(c.in, c.hard), c.out);
        std::string line(c.out);
        if (c.hard) line.resize(line.size() - 2);
        EXPECT_EQ(Decode7(line), c.in) << line;
    }
}

TEST(Utf7, BadBase64AndOpenRunsGiveReplacements) {
    EXPECT_EQ(Decode7("+AOl-"), u"\u00e9\xfffd");  // stray bits left in the run
    EXPECT_EQ(Decode7("+!"), u"\xfffd!");          // an empty run
    EXPECT_EQ(Decode7("+"), u"\xfffd");
    EXPECT_EQ(Decode7("+AO"), u"\xfffd");          // open at the line's end with bits to spare
    EXPECT_EQ(Decode7("a\xe9"), u"a\xfffd");        // 8-bit bytes are no UTF-7
    EXPECT_EQ(Decode7("+AOk"), u"\u00e9");          // the line's end closes a complete run
}

TEST(DoubleByte, ReadsPairsOneByteCodesAndBrokenPairs) {
    // Shift-JIS-like: a one-byte code A1 and a pair 88 9F.
    const ConvTable t = Paired(62, {{0xA1, 0xFF61}, {0x889F, 0x4E9C}});
    struct Case {
        std::string_view in;
        std::u16string_view out;
    } cases[] = {
        {"a\x88\x9f\xa1", u"a\u4e9c\uff61"},
        {"\x7f" "b", u"\x7f" "b"},       // 0x7F is one byte
        {"\x88\xa0", u"\xfffd"},          // absent pair
        {"a\x88", u"a\xfffd"},            // a lead byte at the line's end
    };
    for (const Case& c : cases) {
        std::u16string out;
        DecodeDoubleByteLine(t, L(c.in), out);
        EXPECT_EQ(out, c.out);
    }
    std::string out;
    EncodeDoubleByteLine(t, u"a\u4e9c\uff61\u00e9\u4e2d", true, out);
    EXPECT_EQ(out, "a\x88\x9f\xa1??\r\n");  // absent characters, below U+0100 too, are '?'
}

TEST(DoubleByte, ModalEscapesAreWrittenAndReadBack) {
    const ConvTable gb = Paired(58, {{0xD6D0, 0x4E2D}});
    std::string out;
    EncodeDoubleByteLine(gb, u"\u4e2da\u4e2d", true, out);
    EXPECT_EQ(out, "\x1b$AVP\x1b(Ba\x1b$AVP\x1b(B\r\n");
    std::u16string text;
    DecodeDoubleByteLine(gb, L("\x1b$AVP\x1b(Ba\x1b$AVP\x1b(B"), text);
    EXPECT_EQ(text, u"\u4e2da\u4e2d");

    // JIS: the main set after ESC $ B, the supplementary set (code A1A1 - 0x80 in its second byte) after
    // ESC $ ( D.
    const ConvTable jis = Paired(63, {{0xA22F, 0x02D8}, {0xB0A1, 0x4E9C}});
    out.clear();
    EncodeDoubleByteLine(jis, u"\u4e9c\u02d8x", false, out);
    EXPECT_EQ(out, "\x1b$B\x30\x21\x1b$(D\x22\x2f\x1b(Bx");
    text.clear();
    DecodeDoubleByteLine(jis, L(out), text);
    EXPECT_EQ(text, u"\u4e9c\u02d8x");

    bool corrupt = false;
    text.clear();
    DecodeDoubleByteLine(jis, L("\x1b$B\x30\x1b(Bx"), text, &corrupt);
    EXPECT_TRUE(corrupt);
    EXPECT_EQ(text, u"\xfffdx");
}

TEST(Remap, ReadsSourcesFromU0080AndWritesTargetsAboveU00FF) {
    const ConvTable t = Paired(60, {{0x0041, 0x0042}, {0x6F22, 0x6C49}});
    std::u16string line = u"A\u6f22";
    Decode16BitLine(t, line);
    EXPECT_EQ(line, u"A\u6c49");
    std::u16string out;
    Encode16BitLine(t, u"\u6c49B", true, out);
    EXPECT_EQ(out, u"\u6f22B\r\n");
}

TEST(ThreeByte, EaccCcciiAndTransliterations) {
    const ConvTable eacc = Paired(54, {{0x213021, 0x4E00}});
    std::u16string text;
    Decode24BitLine(eacc, L("\x21\x30\x21\x21\x30\x22" "a"), text);
    EXPECT_EQ(text, u"\u4e00\xfffd\xfffd");
    std::string out;
    Encode24BitLine(eacc, u"\u4e00\u4e01", false, out);
    EXPECT_EQ(out, "\x21\x30\x21~~~");

    const ConvTable cccii = Paired(55, {{0x213021, 0x4E00}});
    out.clear();
    Encode24BitLine(cccii, u"a\u4e00\u4e01b", true, out);
    EXPECT_EQ(out, "a\x1b$1\x21\x30\x21\x1b(B~\x1b$1\x1b(Bb\r\n");
    text.clear();
    Decode24BitLine(cccii, L("a\x1b$1\x21\x30\x21\x1b(Bb"), text);
    EXPECT_EQ(text, u"a\u4e00b");

    // Beta Code: a code holds one to three letters; the longest match is read.
    const ConvTable beta = Paired(100, {{'a', 0x03B1}, {'a' << 8 | ')', 0x1F00}, {('a' << 16) | (')' << 8) | '/', 0x1F04}});
    text.clear();
    Decode24BitLine(beta, L("a)/a)a b"), text);
    EXPECT_EQ(text, u"\u1f04\u1f00\u03b1 b");
    out.clear();
    Encode24BitLine(beta, u"\u1f04\u03b1 \u4e00", false, out);
    EXPECT_EQ(out, "a)/a ~");
}

TEST(Surrogates, PlaceholdersFoldAndUnfold) {
    SurrogateMap map;
    ClearSurrogateMap(map);
    std::u16string line = u"\xd834\xdd1e x \xd834\xdd1e \xd800";  // an unpaired high surrogate stays
    FoldSurrogates(line, map, true);
    EXPECT_EQ(line, u"\uea01 x \uea01 \xd800");
    EXPECT_EQ(FindSurrogateChar(map, 0xD834, 0xDD1E), 1);
    EXPECT_EQ(FindSurrogateIndex(map, 0xEA01), 1);
    EXPECT_EQ(FindSurrogateIndex(map, 0xEA02), 0);
    UnfoldSurrogates(line, map);
    EXPECT_EQ(line, u"\xd834\xdd1e x \xd834\xdd1e \xd800");

    // A private-use character of the placeholder range that stood in the text comes back as it was.
    std::u16string genuine = u"\uea01\uea02";
    FoldSurrogates(genuine, map, true);
    std::u16string back = genuine;
    UnfoldSurrogates(back, map);
    EXPECT_EQ(back, u"\uea01\uea02");

    // Entries run out after 99: the next pair stays as its surrogates.
    ClearSurrogateMap(map);
    std::u16string many;
    for (int k = 0; k < 100; ++k) many += {char16_t(0xD800), char16_t(0xDC00 + k)};
    FoldSurrogates(many, map, true);
    ASSERT_EQ(many.size(), 101u);
    EXPECT_EQ(many[98], 0xEA63);
    EXPECT_EQ(many.substr(99), (std::u16string{0xD800, 0xDC63}));
}

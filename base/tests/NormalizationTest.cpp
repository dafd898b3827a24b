// Canonical normalisation against Unicode's conformance file (NormalizationTest.txt of the character database
// the tables were made from), line by line; and the segment cut and excluded composites that the answer
// judging relies on.
#include "base/core/Normalization.h"
#include "testing/paths/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Hex(std::u16string_view s) {
    std::string out;
    char b[8];
    for (char16_t c : s) std::snprintf(b, sizeof b, "%04X ", unsigned(c)), out += b;
    return out;
}

std::u16string FromHex(const std::string& field) {
    std::istringstream in(field);
    std::u16string out;
    std::string cp;
    while (in >> cp) base::AppendCodePoint(out, char32_t(std::stoul(cp, nullptr, 16)));
    return out;
}

// The text cut before every code point where a segment may start, each piece normalised alone.
std::u16string NfcBySegments(std::u16string_view text) {
    std::u16string out;
    size_t start = 0;
    for (size_t i = 0; i < text.size();) {
        size_t units = 1;
        const char32_t cp = base::CodePointAt(text, i, &units);
        if (i > start && base::StartsNormalSegment(cp)) {
            out += base::ToNfc(text.substr(start, i - start));
            start = i;
        }
        i += units;
    }
    return out + base::ToNfc(text.substr(start));
}

TEST(NormalizationTest, ConformanceFile) {
    std::ifstream in(ovtest::EnvPath("OV_NORMALIZATION_TEST"));
    ASSERT_TRUE(in) << "the conformance file is missing";
    std::string line;
    int lineNo = 0, cases = 0, failures = 0;
    bool singles = false;
    std::set<char32_t> listed;  // the code points the file lists one by one
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.rfind("@Part", 0) == 0) {
            singles = line.rfind("@Part1", 0) == 0;
            continue;
        }
        line = line.substr(0, line.find('#'));
        std::vector<std::u16string> c;
        std::istringstream fields(line);
        std::string field;
        while (c.size() < 5 && std::getline(fields, field, ';')) c.push_back(FromHex(field));
        if (c.size() < 5) continue;
        ++cases;
        if (singles) listed.insert(base::CodePointAt(c[0], 0));
        const std::u16string nfc[5] = {base::ToNfc(c[0]), base::ToNfc(c[1]), base::ToNfc(c[2]), base::ToNfc(c[3]),
                                       base::ToNfc(c[4])};
        const std::u16string nfd[5] = {base::ToNfd(c[0]), base::ToNfd(c[1]), base::ToNfd(c[2]), base::ToNfd(c[3]),
                                       base::ToNfd(c[4])};
        const bool ok = nfc[0] == c[1] && nfc[1] == c[1] && nfc[2] == c[1] && nfc[3] == c[3] && nfc[4] == c[3] &&
                        nfd[0] == c[2] && nfd[1] == c[2] && nfd[2] == c[2] && nfd[3] == c[4] && nfd[4] == c[4] &&
                        NfcBySegments(c[0]) == c[1] && NfcBySegments(c[4]) == c[3];
        if (!ok && ++failures <= 20) {
            ADD_FAILURE() << "line " << lineNo << ": " << Hex(c[0]) << "-> NFC " << Hex(nfc[0]) << "(want "
                          << Hex(c[1]) << "), NFD " << Hex(nfd[0]) << "(want " << Hex(c[2]) << "), by segments "
                          << Hex(NfcBySegments(c[0]));
        }
    }
    EXPECT_GT(cases, 10000) << "the conformance file was not read whole";
    EXPECT_EQ(failures, 0);

    // Every code point the file does not list one by one is its own NFC and NFD.
    int changed = 0;
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if ((cp >= 0xD800 && cp <= 0xDFFF) || listed.count(cp)) continue;
        std::u16string s;
        base::AppendCodePoint(s, cp);
        if ((base::ToNfc(s) != s || base::ToNfd(s) != s) && ++changed <= 10) ADD_FAILURE() << "U+" << Hex(s);
    }
    EXPECT_EQ(changed, 0);
}

TEST(NormalizationTest, LessonTexts) {
    struct Case {
        std::u16string text, nfc;
    };
    const Case cases[] = {
        {u"\uFB2A", u"\u05E9\u05C1"},                    // shin with shin dot, presentation form
        {u"\uFB2C", u"\u05E9\u05BC\u05C1"},              // ... with dagesh: dagesh (21) before shin dot (24)
        {u"\u05E9\u05C1\u05BC", u"\u05E9\u05BC\u05C1"},  // typed in the other order
        {u"e\u0301t\u00E9", u"\u00E9t\u00E9"},
        {u"\u0633\u0651\u064E", u"\u0633\u064E\u0651"},  // shadda typed first: fatha (30) sorts before it (33)
        {u"\u1100\u1161\u11A8", u"\uAC01"},              // conjoining jamo become the syllable
        // A letter repeated, its marks ordered with those that follow the repeat.
        {u"\uFB2C\uFB2C", u"\u05E9\u05BC\u05C1\u05E9\u05BC\u05C1"},
        {u"\u1F82\u1F82\u0316", u"\u1F82\u1F82\u0316"},       // below (220) goes before the marks above
        {u"\u1F82\u03B1\u0345\u0313\u0316\u0300", u"\u1F82\u1F82\u0316"},  // typed in another order
        {u"\U0001D15E", u"\U0001D157\U0001D165"},        // a musical symbol beyond U+FFFF, excluded
        {{char16_t(0xD800), u'x', char16_t(0xDC00)}, {char16_t(0xD800), u'x', char16_t(0xDC00)}},  // unpaired
        {u"", u""},
    };
    for (const Case& c : cases) EXPECT_EQ(Hex(base::ToNfc(c.text)), Hex(c.nfc)) << Hex(c.text);
}

TEST(NormalizationTest, ExcludedComposites) {
    EXPECT_EQ(base::ExcludedCompositesOf(u"\u05E9\u05C1"), std::vector<char32_t>{0xFB2A});
    EXPECT_EQ(base::ExcludedCompositesOf(u"\u05E9\u05C1\u05BC"), std::vector<char32_t>{0xFB2C});
    EXPECT_TRUE(base::ExcludedCompositesOf(u"e\u0301").empty()) << "composition gives U+00E9 itself";
    EXPECT_TRUE(base::ExcludedCompositesOf(u"\u05E9").empty());
}

}  // namespace

// Visual order of mixed lines: what a reader of Hebrew or Arabic expects to see, from the left.
#include "scripts/rtl/core/BidiOrder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

using namespace ovr2l;

namespace {

// The line as shown from the left, right-to-left levels mirrored; the controls, which draw nothing, left out.
std::u16string Shown(const std::u16string& line, int paragraph = -1) {
    const LineOrder order = OrderLine(line, paragraph);
    std::u16string shown;
    for (uint32_t i : order.visual) {
        if (ClassOf(line[i]) != BidiClass::BN) shown += order.levels[i] % 2 ? Mirrored(line[i]) : line[i];
    }
    return shown;
}

std::string Hex(const std::u16string& s) {
    std::string out;
    for (char16_t ch : s) {
        char b[8];
        std::snprintf(b, sizeof b, ch < 0x80 ? "%c" : "<%04X>", ch);
        out += b;
    }
    return out;
}

}  // namespace

TEST(BidiOrder, LinesAsReadersExpect) {
    // Hebrew: alef bet gimel dalet (אבגד), shin lamed vav mem (שלום); Arabic: beh alef beh (باب).
    struct Case {
        std::u16string line;
        int paragraph;         // of the line
        std::u16string shown;  // from the left
    };
    const Case cases[] = {
        {u"abc def", 0, u"abc def"},
        {u"\u05E9\u05DC\u05D5\u05DD", 1, u"\u05DD\u05D5\u05DC\u05E9"},
        {u"\u05D0\u05D1 \u05D2\u05D3", 1, u"\u05D3\u05D2 \u05D1\u05D0"},
        // Numbers keep their order inside right-to-left text, and go where the sentence puts them.
        {u"\u05D0 123 \u05D1", 1, u"\u05D1 123 \u05D0"},
        {u"\u05D0 12.5% \u05D1", 1, u"\u05D1 12.5% \u05D0"},
        {u"\u05D0 1-2", 1, u"1-2 \u05D0"},
        // European digits after Arabic letters are Arabic numbers; so are Arabic-Indic digits.
        {u"\u0628 12", 1, u"12 \u0628"},
        {u"\u0628 \u0661\u0662", 1, u"\u0661\u0662 \u0628"},
        // Latin words in a Hebrew sentence read left to right in their place; the blank between two Hebrew
        // words around them stays with the Hebrew.
        {u"\u05D0 abc def \u05D1", 1, u"\u05D1 abc def \u05D0"},
        {u"abc \u05D0\u05D1 def", 0, u"abc \u05D1\u05D0 def"},
        // A number after Hebrew belongs to the Hebrew: it goes to the Hebrew's left.
        {u"abc \u05D0\u05D1 12 def", 0, u"abc 12 \u05D1\u05D0 def"},
        {u"abc \u05D0 12 \u05D1 def", 0, u"abc \u05D1 12 \u05D0 def"},
        // Brackets are mirrored at right-to-left levels: the opening one still opens in reading order.
        {u"\u05D0 (\u05D1) \u05D2", 1, u"\u05D2 (\u05D1) \u05D0"},
        {u"\u05D0 (abc) \u05D2", 1, u"\u05D2 (abc) \u05D0"},
        {u"abc (\u05D0\u05D1) def", 0, u"abc (\u05D1\u05D0) def"},
        {u"(\u05D0 [1]) abc", -1, u"abc ([1] \u05D0)"},
        // Trailing blanks stay at the paragraph's end; a mark follows its letter in logical order, so it comes
        // first in a right-to-left run (the window draws it over the letter).
        {u"\u05D0\u05D1  ", 1, u"  \u05D1\u05D0"},
        {u"\u0628\u064E\u0627", 1, u"\u0627\u064E\u0628"},
        // The paragraph follows its first strong character, numbers and neutrals passed over.
        {u"123 \u05D0", -1, u"\u05D0 123"},
        {u"!? abc \u05D0", -1, u"!? abc \u05D0"},
        {u"...", -1, u"..."},
        // Explicit embeddings and overrides; the paragraph still follows its first strong character.
        {u"abc\u202B\u05D0 def\u202C", 0, u"abcdef \u05D0"},
        {u"\u202Eabc\u202C", 0, u"cba"},
        {u"\u202D\u05D0\u05D1\u202C", 1, u"\u05D0\u05D1"},
    };
    for (const Case& c : cases) {
        const LineOrder order = OrderLine(c.line, -1);
        if (c.paragraph >= 0) EXPECT_EQ(order.paragraphLevel, c.paragraph) << Hex(c.line);
        EXPECT_EQ(Hex(Shown(c.line)), Hex(c.shown)) << Hex(c.line);
    }
}

// The visual order of mixed lines as the reference implementation of the bidirectional algorithm in Debian
// (the `fribidi` command) gives it, recorded; where the command is installed each line is checked against it
// too, so that the table itself stays right. Controls and vowel marks are left out of the comparison: the
// controls draw nothing, and a mark is drawn over its letter wherever the order puts it.
namespace {

struct ReferenceLine {
    std::u16string line;
    int paragraph;          // asked for: -1 from the text, 1 right to left
    int resolved;           // the paragraph's level
    std::vector<int> order; // logical indexes from the left
};

bool Drawn(char16_t ch) { return ClassOf(ch) != BidiClass::BN && ClassOf(ch) != BidiClass::NSM; }

std::string Utf8(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// What the reference command prints for the line with `options`, or nothing where the command is missing.
std::optional<std::string> RunReference(const std::u16string& line, const std::string& options) {
    if (std::system("command -v fribidi >/dev/null 2>&1") != 0) return std::nullopt;
    char path[] = "/tmp/bidi-reference-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return std::nullopt;
    const std::string text = Utf8(line) + "\n";
    const bool written = write(fd, text.data(), text.size()) == ssize_t(text.size());
    close(fd);
    const std::string command = "fribidi " + options + " " + path;
    FILE* pipe = written ? popen(command.c_str(), "r") : nullptr;
    std::string out;
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) out += buffer;
    if (pipe) pclose(pipe);
    std::remove(path);
    if (!written) return std::nullopt;
    return out;
}

// The reference's order of the line, or nothing where the command is missing.
std::optional<std::pair<int, std::vector<int>>> Reference(const ReferenceLine& r) {
    const std::string options = std::string("--novisual --basedir --vtol") + (r.paragraph == 1 ? " --rtl" : "");
    const auto out = RunReference(r.line, options);
    if (!out) return std::nullopt;
    std::istringstream lines(*out);
    std::string base, order;
    if (!std::getline(lines, base) || !std::getline(lines, order)) return std::nullopt;
    std::pair<int, std::vector<int>> result{base.find('R') != std::string::npos ? 1 : 0, {}};
    std::istringstream indexes(order);
    for (int i; indexes >> i;) {
        if (i >= 0 && size_t(i) < r.line.size() && Drawn(r.line[size_t(i)])) result.second.push_back(i);
    }
    return result;
}

// The line as the reference shows it from the left, mirrored characters in place, or nothing where the command is
// missing.
std::optional<std::u16string> ReferenceShown(const std::u16string& line) {
    const auto out = RunReference(line, "--nopad --clean");
    if (!out) return std::nullopt;
    std::u16string shown;
    for (size_t i = 0; i < out->size() && (*out)[i] != '\n';) {
        const uint8_t b = uint8_t((*out)[i]);
        const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : 3;
        uint32_t c = n == 1 ? b : n == 2 ? b & 0x1F : b & 0x0F;
        for (size_t k = 1; k < n && i + k < out->size(); ++k) c = c << 6 | (uint8_t((*out)[i + k]) & 0x3F);
        shown += char16_t(c);
        i += n;
    }
    return shown;
}

}  // namespace

TEST(BidiOrder, FollowsTheReferenceOrder) {
    const ReferenceLine lines[] = {
        {u"Hello \u0393\u03B5\u03B9\u03AC \u03C3\u03BF\u03C5 \u0645\u0631\u062D\u0628\u0627 \u0643\u062A\u0627\u0628 \u05E9\u05DC\u05D5\u05DD", -1, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15}},
        {u"\u0645\u0631\u062D\u0628\u0627.", -1, 1, {5, 4, 3, 2, 1, 0}},
        {u"\u0645\u0631\u062D\u0628\u0627 \u0643\u062A\u0627\u0628.", -1, 1, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {u"abc \u0645\u0631\u062D\u0628\u0627.", -1, 0, {0, 1, 2, 3, 8, 7, 6, 5, 4, 9}},
        {u"\u0645\u0631\u062D\u0628\u0627 abc.", -1, 1, {9, 6, 7, 8, 5, 4, 3, 2, 1, 0}},
        {u"\u202B\u0633x\u0644\u0627\u0645", -1, 1, {5, 4, 3, 2, 1}},
        {u"\u202B\u0633\u202Ax\u0644\u0627\u0645", -1, 1, {3, 6, 5, 4, 1}},
        {u"\u0633x\u0644\u0627\u0645", -1, 1, {4, 3, 2, 1, 0}},
        {u"abc \u05D0\u05D1 12 def", -1, 0, {0, 1, 2, 3, 7, 8, 6, 5, 4, 9, 10, 11, 12}},
        {u"\u05D0 12.5% \u05D1", -1, 1, {8, 7, 2, 3, 4, 5, 6, 1, 0}},
        {u"\u0628 12", -1, 1, {2, 3, 1, 0}},
        {u"\u0628 12.5", -1, 1, {2, 3, 4, 5, 1, 0}},
        {u"\u0628 \u0661\u0662", -1, 1, {2, 3, 1, 0}},
        {u"abc\u202B\u05D0 def\u202C ghi", -1, 0, {0, 1, 2, 6, 7, 8, 5, 4, 10, 11, 12, 13}},
        {u"\u202Eabc\u202C", -1, 0, {3, 2, 1}},
        {u"\u200Fabc", -1, 1, {1, 2, 3, 0}},
        {u"\u200E\u05E9\u05DC\u05D5\u05DD", -1, 0, {0, 4, 3, 2, 1}},
        {u"abc \u200F.", -1, 0, {0, 1, 2, 3, 4, 5}},
        {u"\u05D0 1-2", -1, 1, {2, 3, 4, 1, 0}},
        {u"\u0628 -12", -1, 1, {3, 4, 2, 1, 0}},
        {u"\u05D0 $12", -1, 1, {2, 3, 4, 1, 0}},
        {u"\u05D0 12$ ab", -1, 1, {6, 7, 5, 2, 3, 4, 1, 0}},
        {u"\u05D0 abc .", -1, 1, {6, 5, 2, 3, 4, 1, 0}},
        {u"\u0645\u0631\u062D\u0628\u0627 \u05E9\u05DC\u05D5\u05DD", -1, 1, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {u"abc \u0645\u0631\u062D\u0628\u0627 \u05E9\u05DC\u05D5\u05DD def", -1, 0, {0, 1, 2, 3, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 14, 15, 16, 17}},
        {u"\u05D0 (abc) \u05D2", -1, 1, {8, 7, 6, 3, 4, 5, 2, 1, 0}},
        {u"(\u05D0 [1]) abc", -1, 1, {8, 9, 10, 7, 6, 5, 4, 3, 2, 1, 0}},
        {u"\u0661\u0662 abc", -1, 0, {0, 1, 2, 3, 4, 5}},
        {u"\u0628 1,2 \u0661,\u0662", -1, 1, {6, 7, 8, 5, 2, 3, 4, 1, 0}},
        {u"\u05D0\u0009 abc", -1, 1, {3, 4, 5, 2, 1, 0}},
        {u"abc\u0009\u05D0 def", -1, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {u"\u05D0 \u202Aabc \u05D1\u202C def", -1, 1, {3, 4, 5, 6, 7, 9, 10, 11, 12, 1, 0}},
        {u"\u05D0 \u202Dab\u05D1c\u202C d", -1, 1, {3, 4, 5, 6, 8, 9, 1, 0}},
        {u"x\u202E\u05D0b\u202C", -1, 0, {0, 3, 2}},
        {u"a\u202B\u202B\u202Bb\u202C\u202C\u202Cc", -1, 0, {0, 4, 8}},
        {u"a 1 \u05D0", -1, 0, {0, 1, 2, 3, 4}},
        {u"\u05D0 1 a", -1, 1, {4, 3, 2, 1, 0}},
        {u"\u0628 \u0661 a", -1, 1, {4, 3, 2, 1, 0}},
        {u"\u05D0 12:30 \u05D1", -1, 1, {8, 7, 2, 3, 4, 5, 6, 1, 0}},
        {u"  \u05D0  ", -1, 1, {4, 3, 2, 1, 0}},
        {u"a \u200F b", -1, 0, {0, 1, 2, 3, 4}},
        {u"\u05D0 \u200E.", -1, 1, {3, 2, 1, 0}},
        {u"\u0628 100% \u0628", -1, 1, {7, 6, 5, 2, 3, 4, 1, 0}},
        {u"a \u0661\u0662\u0663 b", -1, 0, {0, 1, 2, 3, 4, 5, 6}},
        {u"\u05D0 abc 12 def \u05D1", -1, 1, {13, 12, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1, 0}},
        {u"\u0645\u0631\u062D\u0628\u0627 123 \u0643\u062A\u0627\u0628", -1, 1, {13, 12, 11, 10, 9, 6, 7, 8, 5, 4, 3, 2, 1, 0}},
        {u"Hello \u0645\u0631\u062D\u0628\u0627 (\u0643\u062A\u0627\u0628)!", -1, 0, {0, 1, 2, 3, 4, 5, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 18}},
        {u"\u05D0\u05D1, \u05D2\u05D3.", -1, 1, {6, 5, 4, 3, 2, 1, 0}},
        {u"a\u202B\u05D0\u202Ab\u202C\u05D1\u202Cc", -1, 0, {0, 6, 4, 2, 8}},
        {u"\u202B\u05D0 abc.\u202C", -1, 1, {6, 3, 4, 5, 2, 1}},
        {u"\u202A\u05D0 abc.\u202C", -1, 1, {1, 2, 3, 4, 5, 6}},
        {u"\u05D0\u202Dabc \u05D1\u202C", -1, 1, {2, 3, 4, 5, 6, 0}},
        {u"\u05D0 #1 \u05D1", -1, 1, {5, 4, 2, 3, 1, 0}},
        {u"\u0628\u0661,\u0662\u0628", -1, 1, {4, 1, 2, 3, 0}},
        {u"1 \u05D0 2", -1, 1, {4, 3, 2, 1, 0}},
        {u"Hello \u0393\u03B5\u03B9\u03AC \u03C3\u03BF\u03C5 \u0645\u0631\u062D\u0628\u0627 \u0643\u062A\u0627\u0628 \u05E9\u05DC\u05D5\u05DD", 1, 1, {29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {u"abc \u0645\u0631\u062D\u0628\u0627.", 1, 1, {9, 8, 7, 6, 5, 4, 3, 0, 1, 2}},
        {u"abc \u05D0\u05D1 12 def", 1, 1, {10, 11, 12, 9, 7, 8, 6, 5, 4, 3, 0, 1, 2}},
        {u"abc\u202B\u05D0 def\u202C ghi", 1, 1, {11, 12, 13, 10, 0, 1, 2, 6, 7, 8, 5, 4}},
        {u"\u202Babc", 1, 1, {1, 2, 3}},
        {u"\u05D0 abc.", 1, 1, {5, 2, 3, 4, 1, 0}},
        {u"abc\u0009\u05D0 def", 1, 1, {6, 7, 8, 5, 4, 3, 0, 1, 2}},
        {u"x\u202E\u05D0b\u202C", 1, 1, {0, 3, 2}},
        {u"abc 12 \u05D0", 1, 1, {7, 6, 0, 1, 2, 3, 4, 5}},
    };
    bool checkedReference = false;
    for (const ReferenceLine& r : lines) {
        const LineOrder order = OrderLine(r.line, r.paragraph);
        std::vector<int> shown;
        for (uint32_t i : order.visual) {
            if (Drawn(r.line[i])) shown.push_back(int(i));
        }
        EXPECT_EQ(order.paragraphLevel, r.resolved) << Hex(r.line);
        EXPECT_EQ(shown, r.order) << Hex(r.line);
        if (const auto reference = Reference(r)) {
            checkedReference = true;
            EXPECT_EQ(reference->first, r.resolved) << "reference paragraph of " << Hex(r.line);
            EXPECT_EQ(reference->second, r.order) << "reference order of " << Hex(r.line);
        }
    }
    if (!checkedReference) std::printf("fribidi is not installed: the recorded orders alone were checked\n");
}

TEST(BidiOrder, GivenParagraphLevelAndLimits) {
    EXPECT_EQ(Hex(Shown(u"abc", 1)), "abc");
    EXPECT_EQ(Hex(Shown(u"abc \u05D0", 1)), Hex(u"\u05D0 abc"));
    EXPECT_EQ(Hex(Shown(u"", 1)), "");
    // More direction changes than the levels allow: every character is still shown once.
    std::u16string deep;
    for (int k = 0; k < 40; ++k) deep += k % 2 ? u"\u202Ax" : u"\u202B\u05D0";
    const LineOrder order = OrderLine(deep);
    std::vector<bool> seen(deep.size());
    for (uint32_t i : order.visual) {
        ASSERT_LT(i, deep.size());
        EXPECT_FALSE(seen[i]);
        seen[i] = true;
    }
    for (uint8_t l : order.levels) EXPECT_LE(l, 126);
}

TEST(BidiOrder, ClassesAndMirrors) {
    EXPECT_EQ(ClassOf(u'5'), BidiClass::EN);
    EXPECT_EQ(ClassOf(0x0665), BidiClass::AN);
    EXPECT_EQ(ClassOf(0x06F5), BidiClass::EN);
    EXPECT_EQ(ClassOf(0x05D0), BidiClass::R);
    EXPECT_EQ(ClassOf(0xFB20), BidiClass::R);
    EXPECT_EQ(ClassOf(0x0627), BidiClass::AL);
    EXPECT_EQ(ClassOf(0xFE8D), BidiClass::AL);
    EXPECT_EQ(ClassOf(0x064E), BidiClass::NSM);
    EXPECT_EQ(ClassOf(0x05B8), BidiClass::NSM);
    EXPECT_EQ(ClassOf(u'\t'), BidiClass::S);
    EXPECT_EQ(ClassOf(0x202B), BidiClass::BN);
    EXPECT_EQ(ClassOf(u'('), BidiClass::ON);
    EXPECT_EQ(ClassOf(0x00E9), BidiClass::L);
    EXPECT_EQ(Mirrored(u'('), u')');
    EXPECT_EQ(Mirrored(u']'), u'[');
    EXPECT_EQ(Mirrored(0x00AB), 0x00BB);
    EXPECT_EQ(Mirrored(u'a'), u'a');
    EXPECT_TRUE(IsPlainLeftToRight(u"abc 123 (x)"));
    EXPECT_FALSE(IsPlainLeftToRight(u"a\u05D0"));
    EXPECT_FALSE(IsPlainLeftToRight(u"a\u202E"));
}

// At a right-to-left level every character that has a mirror image is shown as it, as the reference shows it:
// brackets, quotation marks, relations and the rest of Unicode's pairs; at a left-to-right level none is.
TEST(BidiOrder, MirroredAtRightToLeftLevelsAsTheReference) {
    struct Case {
        std::u16string line, shown;  // shown: from the left
    };
    const Case cases[] = {
        {u"(\u05E9\u05E0\u05D1)", u"(\u05D1\u05E0\u05E9)"},
        {u"\u05D0 [\u05D1] {\u05D2} <\u05D3>", u"<\u05D3> {\u05D2} [\u05D1] \u05D0"},
        {u"\u00AB\u05E9\u05DC\u05D5\u05DD\u00BB \u2039\u05D0\u203A",
         u"\u2039\u05D0\u203A \u00AB\u05DD\u05D5\u05DC\u05E9\u00BB"},
        {u"\u05D0 \u2264 \u05D1 \u2265 \u05D2", u"\u05D2 \u2264 \u05D1 \u2265 \u05D0"},
        {u"\u05D0 \u2208 \u05D1 \u220B \u05D2", u"\u05D2 \u2208 \u05D1 \u220B \u05D0"},
        {u"\u05D0 \u2045\u05D1\u2046 \u27E8\u05D2\u27E9 \u3008\u05D3\u3009",
         u"\u3008\u05D3\u3009 \u27E8\u05D2\u27E9 \u2045\u05D1\u2046 \u05D0"},
        {u"\u05D0 \u2215 \u05D1 \u2983\u05D2\u2984", u"\u2983\u05D2\u2984 \u05D1 \u29F5 \u05D0"},
        // Brackets around left-to-right text, or standing in it, are not mirrored.
        {u"abc (\u05E9\u05E0\u05D1) def", u"abc (\u05D1\u05E0\u05E9) def"},
        {u"\u05E9\u05E0\u05D1 (abc) \u05D2\u05D3", u"\u05D3\u05D2 (abc) \u05D1\u05E0\u05E9"},
        {u"(\u05D0 [1]) abc", u"abc ([1] \u05D0)"},
    };
    bool checkedReference = false;
    for (const Case& c : cases) {
        EXPECT_EQ(Hex(Shown(c.line)), Hex(c.shown)) << Hex(c.line);
        if (const auto reference = ReferenceShown(c.line)) {
            checkedReference = true;
            EXPECT_EQ(Hex(*reference), Hex(c.shown)) << "reference of " << Hex(c.line);
        }
    }
    if (!checkedReference) std::printf("fribidi is not installed: the recorded lines alone were checked\n");
    // Characters without a mirror image stay themselves.
    for (char16_t ch : {u'a', u'!', u'-', char16_t(0x05D0), char16_t(0x2211)}) EXPECT_EQ(Mirrored(ch), ch);
}

// Joining asks the positional step about each Arabic letter with the neighbours that count.
TEST(BidiOrder, JoinArabicAsksWithTheNeighboursThatCount) {
    std::vector<std::u16string> asked;
    auto form = [&](char16_t p, char16_t c, char16_t n) {
        asked.push_back(std::u16string{p ? p : u'0', c, n ? n : u'0'});
        return char16_t(c + 0x1000);
    };
    // beh fatha alef beh, blank, beh x: alef joins only to the right, so the beh after it has no previous.
    std::u16string text = u"\u0628\u064E\u0627\u0628 \u0628x";
    JoinArabic(text, form);
    const std::vector<std::u16string> expected = {
        u"0\u0628\u0627",        // the mark after the first beh is passed over
        u"\u0628\u0627\u0628",
        u"0\u06280",              // after alef, before a blank
        u"0\u06280",              // after a blank, before a Latin letter
    };
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(text, u"\u1628\u064E\u1627\u1628 \u1628x");
    // Lam-alef: one ligature, isolated after a blank, final after a letter that joins forward.
    std::u16string salaam = u"\u0644\u0627 \u0633\u0644\u0627\u0645";
    JoinArabic(salaam, [](char16_t, char16_t c, char16_t) { return c; });
    EXPECT_EQ(salaam, u"\uFEFB\u200B \u0633\uFEFC\u200B\u0645");
    std::u16string typed = u"\uFEB3\uFEE0\uFE8E\u0645";  // as the keyboard gives it
    JoinArabic(typed, [](char16_t, char16_t c, char16_t) { return c; });
    EXPECT_EQ(typed, u"\uFEB3\uFEFC\u200B\u0645");
    EXPECT_TRUE(HasArabicLetters(u"a\u0628"));
    EXPECT_FALSE(HasArabicLetters(u"a\u05D0\u0661"));
}

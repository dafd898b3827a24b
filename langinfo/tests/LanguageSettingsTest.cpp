// The rules behind language INI files and the language list: integer values, font-size defaults, the dead key,
// listed language numbers and the compiled-file header.
#include "langinfo/core/CompiledFile.h"
#include "langinfo/core/LanguageSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovkey {
namespace {

// The fallback -1 lies inside the accepted range -10 to 100, so a result of -1 alone can't tell
// rejected text from a parsed "-1"; no row uses that text.
TEST(LanguageSettings, IntegerValuesMustBeWholeAndInRange) {
    struct Case {
        const char* text;
        long expected;
    };
    const Case cases[] = {
        {"", -1},       {"12", 12},    {"-3", -3},   {"+4", 4},    {"12x", -1}, {" 12", -1},
        {"0x10", -1},   {"-", -1},     {"100", 100}, {"101", -1},  {"-11", -1},
        {"99999999999999999999999", -1},
    };
    for (const Case& k : cases) EXPECT_EQ(ParseIniInt(k.text, -1, -10, 100), k.expected) << '"' << k.text << '"';
}

// A zero size copies the nearest nonzero size before it, so 8, 0, 0, 16 becomes 8, 8, 8, 16, while
// leading zeros have nothing to copy and stay 0. The last entry doesn't follow that chain: when
// zero it takes the second entry, 10 in the second row and still 0 in the first.
TEST(LanguageSettings, MissingSizesTakeThePreviousClassAndKeyboardFontTakesFine) {
    struct Case {
        FontSizes read, expected;
    };
    const Case cases[] = {
        {{0, 0, 20, 0, 0, 0, 0, 0}, {0, 0, 20, 20, 20, 20, 20, 0}},
        {{8, 10, 12, 16, 20, 28, 40, 0}, {8, 10, 12, 16, 20, 28, 40, 10}},
        {{8, 0, 0, 16, 0, 0, 40, 14}, {8, 8, 8, 16, 16, 16, 40, 14}},
        {{0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(ResolveFontSizes(cases[i].read), cases[i].expected) << i;
    EXPECT_EQ(ResolveDeadKey(0), 113);
    EXPECT_EQ(ResolveDeadKey(114), 114);
}

TEST(LanguageSettings, ListedLanguageNumbers) {
    static const char kKeys[] = "DefaultIni\0Language3\0Language1\0language5\0Language1000\0Language007\0"
                                "LanguageX\0Language99999999999999999999\0Language3\0Languag9\0UseOldFontsFirst\0";
    // DefaultIni yields 0, 007 reads as 7 and the repeated 3 appears once; the lower-case key and
    // 1000 are dropped.
    EXPECT_EQ(MarkedLanguageNumbers(kKeys, sizeof kKeys), (std::vector<int>{0, 1, 3, 7}));
    // A list cut in the middle of a name still ends there.
    const std::string cut("Language2\0Language4", 19);
    // The 19 bytes are two nine-letter names and the null between them, so only the size ends
    // Language4.
    EXPECT_EQ(MarkedLanguageNumbers(cut.data(), cut.size()), (std::vector<int>{2, 4}));
    EXPECT_TRUE(MarkedLanguageNumbers(nullptr, 0).empty());
}

TEST(CompiledFile, HeaderChecks) {
    std::string good(68, '\0');
    // The signature is exactly 12 bytes, so replacing 12 keeps the length at 68 and the version
    // bytes at 66 and 67.
    good.replace(0, 12, "WinOrvan-K\r\n");
    good[66] = 0x00;
    good[67] = 0x02;
    std::string old = good, newer = good, other = good;
    old[67] = 0x01;
    newer[67] = 0x03;
    other[7] = 'm';
    struct Case {
        std::string bytes;
        HeaderCheck expected;
    };
    // The signature is judged before the length: 7 bytes can't hold it and give NotProduct, while
    // 60 bytes hold it but stop before the version and give Short.
    const Case cases[] = {
        {good, HeaderCheck::Ok},
        {newer, HeaderCheck::Ok},
        {old, HeaderCheck::OldVersion},
        {other, HeaderCheck::NotProduct},
        {good.substr(0, 7), HeaderCheck::NotProduct},
        {good.substr(0, 60), HeaderCheck::Short},
        {"", HeaderCheck::NotProduct},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& b = cases[i].bytes;
        EXPECT_EQ(CheckCompiledFileHeader(reinterpret_cast<const uint8_t*>(b.data()), b.size()), cases[i].expected)
            << i;
    }
}

}  // namespace
}  // namespace ovkey

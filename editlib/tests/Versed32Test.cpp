// The edit-window library's conversion exports under Wine, bound by ordinal as the suite's programs bind them,
// reading the tables of the build's data folder through winorvan.ini.
#include "editlib/versed32.h"
#include "testing/wintest/WinTest.h"

#include <gtest/gtest.h>

#include <string>

TEST(Versed32, ConversionsByOrdinal) {
    ovtest::Library lib(L"versed32.dll");
    ASSERT_NE(lib.Module(), nullptr);
    auto from = lib.At<decltype(ConvertFromUCS2)>(3, "ConvertFromUCS2");
    auto to = lib.At<decltype(ConvertToUCS2)>(4, "ConvertToUCS2");
    ASSERT_TRUE(from) << "ConvertFromUCS2 is not at ordinal 3";
    ASSERT_TRUE(to) << "ConvertToUCS2 is not at ordinal 4";

    char bytes[32] = {};
    EXPECT_EQ(from(1005, L"a\u00e9", bytes), 3);
    EXPECT_EQ(std::string(bytes), "a\xc3\xa9");
    EXPECT_EQ(from(1004, L"A", bytes), 2);
    EXPECT_EQ(std::string(bytes, 2), std::string("\0A", 2));
    EXPECT_EQ(from(1002, L"A", bytes), 2);
    EXPECT_EQ(std::string(bytes, 3), std::string("A\0\0", 3));
    EXPECT_EQ(from(-1, L"A", bytes), 0);

    // A table of the data folder: Shift-JIS, half-width katakana as one byte.
    EXPECT_EQ(from(62, L"\uff71\u4e9c", bytes), 3);
    EXPECT_EQ(std::string(bytes), "\xb1\x88\x9f");
    wchar_t text[32] = {};
    EXPECT_EQ(to(62, "\xb1\x88\x9f", text), 2);
    EXPECT_EQ(std::wstring(text), L"\uff71\u4e9c");
    EXPECT_EQ(to(1005, "a\xc3\xa9", text), 2);
    EXPECT_EQ(std::wstring(text), L"a\u00e9");
    EXPECT_EQ(to(-1, "a", text), 0);

    // ArabTeX both ways.
    EXPECT_EQ(from(99, L"\u0634\u0645\u0633", bytes), 4);
    EXPECT_EQ(std::string(bytes), "^sms");
    EXPECT_EQ(to(99, "^sms", text), 4);
    EXPECT_EQ(std::wstring(text), L"\u202b\ufeb7\ufee4\ufeb2");
}

TEST(Versed32, MissingTableIsToldAndConvertsNothing) {
    ovtest::Library lib(L"versed32.dll");
    auto to = lib.At<decltype(ConvertToUCS2)>(4, "ConvertToUCS2");
    ASSERT_TRUE(to);
    ovtest::BoxAnswerer answerer;
    wchar_t text[8] = {L'x'};
    EXPECT_EQ(to(12, "a", text), 0);
    EXPECT_EQ(text[0], 0);
    const auto texts = answerer.Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(L"Cannot open conversion table"), std::wstring::npos);
    EXPECT_NE(texts[0].find(L"OV2&PCM4.TAB"), std::wstring::npos);
}

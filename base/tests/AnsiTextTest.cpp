// Paths narrowed for the 8-bit interfaces: held exactly, or refused, never a look-alike or a '?'.
#include "base/core/AnsiText.h"
#include "testing/wintest/WinTest.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <string_view>

namespace {

using namespace std::literals;

struct NarrowCase {
    std::wstring_view path;
    unsigned codePage;
    bool held;
    const char* bytes;  // what the code page holds, when it holds it
};

const NarrowCase kCases[] = {
    // Western letters hold in the Western code page, byte for byte.
    {L"C:\\Mis lecciones.v2\\Lecci\u00F3n de Jos\u00E9.ovl", 1252, true,
     "C:\\Mis lecciones.v2\\Lecci\xF3n de Jos\xE9.ovl"},
    {L"D:\\Espa\u00F1ol\\M\u00FCnchen\\\u00C6sop.wav", 1252, true, "D:\\Espa\xF1ol\\M\xFCnchen\\\xC6sop.wav"},
    {L"plain.txt", 1252, true, "plain.txt"},
    {L"", 1252, true, ""},
    // Greek and Japanese have no form there, and no look-alike stands in for a letter.
    {L"C:\\\u039C\u03AC\u03B8\u03B7\u03BC\u03B1\\a.ovl", 1252, false, nullptr},
    {L"C:\\\u65E5\u672C\\a.ovl", 1252, false, nullptr},
    {L"C:\\Jos\u00E9\\\u03A9.ovl", 1252, false, nullptr},
    {L"C:\\\u0101bc.ovl", 1252, false, nullptr},   // a-macron, whose best fit is a plain a
    {L"C:\\\uFF21.ovl", 1252, false, nullptr},     // a full-width A, whose best fit is A
    {L"C:\\a\0b.ovl"sv, 1252, false, nullptr},      // a NUL would end the path at another name
    // Their own code pages hold them.
    {L"C:\\\u039C\u03AC\u03B8\u03B7\u03BC\u03B1", 1253, true, "C:\\\xCC\xDC\xE8\xE7\xEC\xE1"},
    {L"C:\\\u65E5\u672C", 932, true, "C:\\\x93\xFA\x96\x7B"},
    {L"C:\\Jos\u00E9", 932, false, nullptr},
    // UTF-8 holds every character, but a lone surrogate is none.
    {L"C:\\Jos\u00E9\\\u03A9\\\u65E5", CP_UTF8, true, "C:\\Jos\xC3\xA9\\\xCE\xA9\\\xE6\x97\xA5"},
    {L"C:\\\xD800.ovl", CP_UTF8, false, nullptr},
};

TEST(NarrowAnsiPath, HoldsWhatTheCodePageHasAndRefusesTheRest) {
    for (const NarrowCase& c : kCases) {
        const std::wstring full(c.path);
        SCOPED_TRACE(testing::Message() << "case " << (&c - kCases) << ", code page " << c.codePage);
        std::string out = "left over";
        EXPECT_EQ(base::NarrowAnsiPath(full, &out, c.codePage), c.held);
        EXPECT_EQ(out, c.held ? c.bytes : "");
        // The UTF-16 form says the same.
        const std::u16string u16(full.begin(), full.end());
        std::string out16 = "left over";
        EXPECT_EQ(base::NarrowAnsiPath(u16, &out16, c.codePage), c.held);
        EXPECT_EQ(out16, out);
    }
}

TEST(NarrowAnsiPath, CodePageZeroIsTheSystems) {
    for (const wchar_t* path : {L"C:\\Lecci\u00F3n de Jos\u00E9.v2", L"C:\\\u039C\u03AC\u03B8\u03B7\u03BC\u03B1"}) {
        std::string system, named;
        EXPECT_EQ(base::NarrowAnsiPath(path, &system), base::NarrowAnsiPath(path, &named, GetACP()));
        EXPECT_EQ(system, named);
    }
    // Under Wine here the system's code page is the Western one.
    if (GetACP() == 1252) {
        std::string out;
        EXPECT_TRUE(base::NarrowAnsiPath(L"Jos\u00E9", &out));
        EXPECT_EQ(out, "Jos\xE9");
    }
}

// A file in a folder named in Greek and Japanese: its long path is not held, its short form names the same file
// where the file system keeps short names; else nothing is held.
TEST(NarrowAnsiPathOrShortForm, TheShortFormStandsInForALongPathTheCodePageCannotHold) {
    ovtest::TempFolder western, beyond(ovtest::TempFolder::Name::kBeyondCodePage);
    ASSERT_TRUE(western.Write(L"Lecci\u00F3n.txt", "western"));
    ASSERT_TRUE(beyond.Write(L"\u03A9mega.txt", "beyond"));

    std::string out;
    ASSERT_TRUE(base::NarrowAnsiPathOrShortForm(western.File(L"Lecci\u00F3n.txt"), &out));
    EXPECT_EQ(base::WidenAnsi(out), western.File(L"Lecci\u00F3n.txt"));

    const std::wstring file = beyond.File(L"\u03A9mega.txt");
    ASSERT_FALSE(base::NarrowAnsiPath(file, &out));
    if (GetShortPathNameW(file.c_str(), nullptr, 0) == 0) GTEST_SKIP() << "no short names here";
    ASSERT_TRUE(base::NarrowAnsiPathOrShortForm(file, &out));
    EXPECT_EQ(out.find('?'), std::string::npos) << out;
    HANDLE h = CreateFileA(out.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << out;
    char bytes[16] = {};
    DWORD got = 0;
    ReadFile(h, bytes, sizeof bytes, &got, nullptr);
    CloseHandle(h);
    EXPECT_EQ(std::string(bytes, got), "beyond");

    // A file that does not exist has no short form to stand in.
    EXPECT_FALSE(base::NarrowAnsiPathOrShortForm(beyond.File(L"\u03A9ther.txt"), &out));
    EXPECT_EQ(out, "");
}

}  // namespace

// The dictionary look-up library under Wine, bound by ordinal: the look-up options read from a section of the
// data folder's winorvan.ini.
#include "base/core/AnsiText.h"
#include "scripts/dictionary/ovdct.h"
#include "langinfo/ovkey.h"
#include "testing/wintest/WinTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DictionaryLibrary, OptionsComeFromTheNamedSection) {
    ovtest::TempFolder data;
    ASSERT_TRUE(data.Write(L"winorvan.ini",
                           "[Initial]\r\nDictMatch=Word\r\nDictSearchIn=All Fields\r\nDictSource=Highlighted Text\r\n"
                           "[Editor]\r\nDictMatch=anything\r\nDictSource=Clipboard\r\n"));
    std::string folder;
    ASSERT_TRUE(base::NarrowAnsiPath(data.Path() + L"\\", &folder)) << "the code page cannot spell the data folder";
    ASSERT_EQ(KeySetDataFolderPath(folder.c_str()), 1);

    HMODULE dll = LoadLibraryW(L"ovdct.dll");
    ASSERT_NE(dll, nullptr);
    auto init = reinterpret_cast<decltype(&InitOnlineSearchOptions)>(
        reinterpret_cast<void*>(GetProcAddress(dll, MAKEINTRESOURCEA(3))));
    auto get = reinterpret_cast<decltype(&GetOnlineSearchOptions)>(
        reinterpret_cast<void*>(GetProcAddress(dll, MAKEINTRESOURCEA(4))));
    ASSERT_TRUE(init && get);
    EXPECT_EQ(reinterpret_cast<void*>(init), reinterpret_cast<void*>(GetProcAddress(dll, "InitOnlineSearchOptions")));
    EXPECT_EQ(reinterpret_cast<void*>(get), reinterpret_cast<void*>(GetProcAddress(dll, "GetOnlineSearchOptions")));

    EXPECT_EQ(get(), 0u);
    struct Case {
        const char* section;
        DWORD word;
    };
    const Case cases[] = {
        {"Initial", 0x10001 | 0x200 | 0x100000},          // Whole Words, everywhere, the highlighted text
        {"Editor", 0x10001 | 0x8000 | 0x400 | 0x80000},   // DictSearchIn missing: the main entries
        {"Missing", 0x10001 | 0x100 | 0x400 | 0x100000},  // every default
        {nullptr, 0x10001 | 0x100 | 0x400 | 0x100000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(init(c.section), 1);
        EXPECT_EQ(get(), c.word) << (c.section ? c.section : "(null)");
    }

    // Without any settings file the defaults hold.
    DeleteFileW(data.File(L"winorvan.ini").c_str());
    EXPECT_EQ(init("Initial"), 1);
    EXPECT_EQ(get(), DWORD(0x10001 | 0x100 | 0x400 | 0x100000));
    FreeLibrary(dll);
}

}  // namespace

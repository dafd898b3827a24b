// The right-to-left library under Wine, bound by ordinal as the suite's programs bind it, loaded afresh in a
// folder of each test's own: the export table, the level step and the classes through the DLL, the mark table
// read from the data folder's file or compiled from its source at load.
#include "scripts/rtl/ovr2l.h"
#include "testing/wintest/WinTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The library loaded with `folder` current, so that it looks for its table there.
class Loaded {
public:
    explicit Loaded(const std::wstring& folder) {
        GetCurrentDirectoryW(MAX_PATH, previous_);
        SetCurrentDirectoryW(folder.c_str());
        dll_ = LoadLibraryW(L"ovr2l.dll");
        SetCurrentDirectoryW(previous_);
    }
    ~Loaded() {
        if (dll_) FreeLibrary(dll_);
    }
    HMODULE Module() const { return dll_; }
    template <class F>
    F* At(int ordinal, const char* name) const {
        F* f = ovtest::ExportAt<F>(dll_, ordinal, name);
        EXPECT_NE(f, nullptr) << name << " is not at ordinal " << ordinal;
        return f;
    }

private:
    wchar_t previous_[MAX_PATH] = {};
    HMODULE dll_ = nullptr;
};

std::string ReadAll(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// jeem kasra, lam fatha: both marks placed (kasra below) when a table is loaded.
bool PlacesMarks(const Loaded& lib) {
    auto toArabic = lib.At<decltype(ToArabic)>(2, "ToArabic");
    WORD out[4] = {};
    if (toArabic(L"\u062C\u0650\u0644\u064E", 4, out) != 1) return false;
    return out[0] == 0 && out[1] >> 8 != 0 && out[2] == 0 && out[3] >> 8 == 0;
}

}  // namespace

TEST(Ovr2lLibrary, ExportsByOrdinal) {
    ovtest::TempFolder folder;
    Loaded lib(folder.Path());
    ASSERT_NE(lib.Module(), nullptr);
    EXPECT_EQ(GetProcAddress(lib.Module(), MAKEINTRESOURCEA(1)), nullptr);
    EXPECT_EQ(GetProcAddress(lib.Module(), MAKEINTRESOURCEA(9)), nullptr);

    auto level = lib.At<decltype(Mle_Level)>(5, "Mle_Level");
    auto clear = lib.At<decltype(clear_stack)>(6, "clear_stack");
    auto isRtl = lib.At<decltype(Mle_IsCharR_L)>(7, "Mle_IsCharR_L");
    auto rightOnly = lib.At<decltype(Mle_RgtLnk)>(3, "Mle_RgtLnk");
    auto noJoin = lib.At<decltype(Mle_NoLnk)>(4, "Mle_NoLnk");
    auto zeroWidth = lib.At<decltype(Mle_IsZeroWidthChar)>(8, "Mle_IsZeroWidthChar");

    ovr2l::BidiLevelState st{};
    EXPECT_EQ(level(0x202B, &st), 1);
    EXPECT_EQ(level(0x202D, &st), 1);
    EXPECT_EQ(st.currentLevel, 2);
    EXPECT_EQ(st.depth, 2);
    EXPECT_EQ(level(0x1202C, &st), 1) << "only the low 16 bits count";
    EXPECT_EQ(st.currentLevel, 1);
    EXPECT_EQ(level(u'a', &st), 0);
    EXPECT_EQ(level(0x202B, nullptr), 0);
    clear(&st);
    EXPECT_EQ(st.depth, 0);
    EXPECT_EQ(st.currentLevel, 1);
    clear(nullptr);

    EXPECT_EQ(isRtl(0x05D0), 1);
    EXPECT_EQ(isRtl(0x10665), 0);
    EXPECT_EQ(isRtl(0x105D0), 1);
    EXPECT_EQ(rightOnly(0x0627), 1);
    EXPECT_EQ(rightOnly(0x0628), 0);
    EXPECT_EQ(noJoin(0x0621), 1);
    EXPECT_EQ(zeroWidth(0x200B), 1);
    EXPECT_EQ(zeroWidth(0x2010), 0);

    // No table in this folder: ToArabic does nothing.
    auto toArabic = lib.At<decltype(ToArabic)>(2, "ToArabic");
    WORD out[2] = {7, 7};
    EXPECT_EQ(toArabic(L"\u0628\u064E", 2, out), 0);
    EXPECT_EQ(out[0] + out[1], 14);
}

TEST(Ovr2lLibrary, ReadsTheDataFoldersTable) {
    Loaded lib(ovtest::DataPath(L""));
    ASSERT_NE(lib.Module(), nullptr);
    EXPECT_TRUE(PlacesMarks(lib));
}

TEST(Ovr2lLibrary, CompilesTheSourceWhenTheTableIsMissing) {
    ovtest::TempFolder folder;
    const std::string source = ReadAll(ovtest::DataPath(L"ovr2l.inf"));
    ASSERT_FALSE(source.empty());
    ASSERT_TRUE(folder.Write(L"ovr2l.inf", source));
    {
        Loaded lib(folder.Path());
        ASSERT_NE(lib.Module(), nullptr);
        EXPECT_TRUE(PlacesMarks(lib));
    }
    EXPECT_EQ(ReadAll(folder.File(L"ovr2l.ovf")), ReadAll(ovtest::DataPath(L"ovr2l.ovf")));

    // A source whose fifth line lacks a token: nothing written, no table, and the library still loads.
    ovtest::TempFolder bad;
    ASSERT_TRUE(bad.Write(L"ovr2l.inf", "{0628}\n{064B} {0001}\n{064C} {0001}\n{064D} {0101}\n{064E}\n"));
    Loaded lib(bad.Path());
    ASSERT_NE(lib.Module(), nullptr);
    EXPECT_FALSE(PlacesMarks(lib));
    EXPECT_EQ(GetFileAttributesW(bad.File(L"ovr2l.ovf").c_str()), INVALID_FILE_ATTRIBUTES);

    // A table file that names more values than it holds is refused as a whole.
    ovtest::TempFolder cut;
    std::string table = ReadAll(ovtest::DataPath(L"ovr2l.ovf"));
    table.resize(table.size() - 2);
    ASSERT_TRUE(cut.Write(L"ovr2l.ovf", table));
    Loaded cutLib(cut.Path());
    EXPECT_FALSE(PlacesMarks(cutLib));
}

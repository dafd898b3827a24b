// The selection of dialog 601 under Wine, through the Korean library's KoreanSelect and the dictionary library's
// LanguageXSelect bound by ordinal, over the dictionaries the build made: the dialog driven by messages from a
// second thread, the result records checked, the dialogs captured.
#include "base/core/AnsiText.h"
#include "scripts/dictionary/core/DictionaryIndex.h"
#include "base/core/FileIO.h"
#include "scripts/dictionary/ovdct.h"
#include "langinfo/ovkey.h"
#include "testing/wintest/WinTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using SelectFn = int(WINAPI*)(HWND, const WCHAR*, DWORD, DictSelection*);

class Library {
public:
    explicit Library(const wchar_t* name) : module_(LoadLibraryW(name)) {}
    ~Library() {
        if (module_) FreeLibrary(module_);
    }
    template <class F>
    F At(int ordinal) const {
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module_, MAKEINTRESOURCEA(ordinal))));
    }

private:
    HMODULE module_;
};

// Waits for the dialog whose title starts with `title`, types `digit` into its list (0 for none), captures it
// and presses `command`.
class SelectionDriver {
public:
    SelectionDriver(wchar_t digit, int command, std::wstring capture, std::wstring title = L"Dictionary Selection")
        : thread_([=, this] {
              HWND dialog = ovtest::WaitForShownDialog(title);
              if (!dialog) return;
              HWND list = GetDlgItem(dialog, 100);
              // The dialog may show before its search has filled the list: a key or a command sent sooner would
              // be lost, and the dialog would wait for ever.
              for (DWORD i = 0; i < ovtest::Bound(1500) && SendMessageW(list, LB_GETCOUNT, 0, 0) <= 0; ++i) Sleep(20);
              count_ = int(SendMessageW(list, LB_GETCOUNT, 0, 0));
              if (digit) SendMessageW(list, WM_CHAR, digit, 0);
              selected_ = int(SendMessageW(list, LB_GETCURSEL, 0, 0));
              wchar_t text[128] = {};
              GetWindowTextW(dialog, text, 128);
              title_ = text;
              // The picture only: let the dialog's thread paint what the key changed before it is taken.
              RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
              Sleep(300);
              RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
              if (!capture.empty()) ovtest::CaptureWindow(dialog, capture);
              SendMessageW(dialog, WM_COMMAND, command, 0);
          }) {}
    ~SelectionDriver() { thread_.join(); }
    int Count() {
        thread_.join();
        thread_ = std::thread([] {});
        return count_;
    }
    int Selected() const { return selected_; }
    std::wstring Title() const { return title_; }

private:
    std::wstring title_;
    std::atomic<int> count_{-1}, selected_{-1};
    std::thread thread_;
};

class DictSelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string data;
        ASSERT_TRUE(base::NarrowAnsiPath(ovtest::DataPath(L""), &data)) << "the code page cannot spell the data folder";
        ASSERT_EQ(KeySetDataFolderPath(data.c_str()), 1);
    }
};

TEST_F(DictSelectionTest, HanjaOfAHangulReadingChosenByDigit) {
    Library krn(L"ovkrn.dll");
    const auto select = krn.At<SelectFn>(8);
    ASSERT_NE(select, nullptr);
    DictSelection result;
    {
        // 한국: 寒國 寒菊 韓國 汗國 限局, in the dictionary's order; '3' takes the fourth.
        SelectionDriver driver(L'3', IDOK, L"dict-selection-hanja");
        EXPECT_EQ(select(nullptr, L"한국", 0x20802, &result), 1);
        EXPECT_EQ(driver.Count(), 5);
        EXPECT_EQ(driver.Selected(), 3);
    }
    EXPECT_EQ(result.count, 2);
    EXPECT_EQ(std::wstring(result.text), L"汗國");
    {
        // A digit past the last item selects nothing new; Cancel returns 0 and an empty record.
        SelectionDriver driver(L'8', IDCANCEL, L"");
        EXPECT_EQ(select(nullptr, L"한국", 0x20802, &result), 0);
        EXPECT_EQ(driver.Selected(), 0);
    }
    EXPECT_EQ(result.count, 0);
    EXPECT_EQ(result.text[0], 0);

    // One entry with 0x20000: chosen at once, no dialog to answer.
    EXPECT_EQ(select(nullptr, L"가각", 0x20802, &result), 1);
    EXPECT_EQ(std::wstring(result.text), L"苛刻");

    // Nothing for any tail: "Entry not found", 0.
    {
        ovtest::DialogWatcher box(IDOK);
        EXPECT_EQ(select(nullptr, L"xyz", 0x20802, &result), 0);
        ASSERT_TRUE(box.WaitHandled());
        EXPECT_EQ(box.Caption(), L"OVKRN.DLL");
        EXPECT_EQ(box.Text(), L"Entry not found");
    }
    EXPECT_EQ(select(nullptr, nullptr, 0x20802, &result), 0);
    EXPECT_EQ(select(nullptr, L"한국", 0x20802, nullptr), 0);
}

TEST_F(DictSelectionTest, CantoneseCharactersOfAReading) {
    Library dct(L"ovdct.dll");
    const auto select = dct.At<SelectFn>(5);
    ASSERT_NE(select, nullptr);
    ASSERT_NE((dct.At<int(WINAPI*)()>(6)), nullptr);
    DictSelection result;
    {
        SelectionDriver driver(L'1', IDOK, L"dict-selection-cantonese");
        EXPECT_EQ(select(nullptr, L"hon3", 0x20802, &result), 1);
        EXPECT_GE(driver.Count(), 10);
        EXPECT_EQ(driver.Selected(), 1);
    }
    EXPECT_EQ(result.count, 1);
    {
        // With 0x10000 OK closes with 1 and leaves the record empty.
        SelectionDriver driver(0, IDOK, L"");
        EXPECT_EQ(select(nullptr, L"hon3", 0x30802, &result), 1);
    }
    EXPECT_EQ(result.count, 0);
}

TEST_F(DictSelectionTest, OnlineDictionaryHandsBackTheChosenEntry) {
    using OnlineFn = int(WINAPI*)(HWND, const WCHAR*, DWORD, OnlineResult*, const char*, const char*, const WCHAR*);
    Library dct(L"ovdct.dll");
    const auto online = dct.At<OnlineFn>(2);
    ASSERT_NE(online, nullptr);
    std::string dic, idx;
    ASSERT_TRUE(base::NarrowAnsiPath(ovtest::DataPath(L"engfra.dic"), &dic));
    ASSERT_TRUE(base::NarrowAnsiPath(ovtest::DataPath(L"engfra.idx"), &idx));
    OnlineResult result;
    {
        // Headwords starting with "chat": chat, chatter, chatterbox; '1' takes the second, Close hands back its line.
        SelectionDriver driver(L'1', IDOK, L"online-dictionary-start", L"On-line Dictionary");
        EXPECT_EQ(online(nullptr, L"chat", 0x502, &result, dic.c_str(), idx.c_str(), nullptr), 1);
        EXPECT_EQ(driver.Count(), 3);
        EXPECT_EQ(driver.Title(), L"On-line Dictionary - [Matches found : 3 ]");
    }
    EXPECT_EQ(std::wstring(result.text, 8), L"chatter/");
    EXPECT_EQ(result.count, std::wstring(result.text).size());
    {
        // Anywhere, as a viewer: the matches in the definitions highlighted; Close ends it with nothing handed back.
        SelectionDriver driver(0, IDOK, L"online-dictionary-anywhere", L"On-line Dictionary");
        EXPECT_EQ(online(nullptr, L"chat", 0x18001, &result, dic.c_str(), idx.c_str(), L"cat"), 1);
        EXPECT_GT(driver.Count(), 10);
    }
    EXPECT_EQ(result.count, 0);
    {
        // Cancel ends a viewer with 0.
        SelectionDriver driver(0, IDCANCEL, L"", L"On-line Dictionary");
        EXPECT_EQ(online(nullptr, L"chat", 0x18001, &result, dic.c_str(), idx.c_str(), nullptr), 0);
    }
    EXPECT_EQ(online(nullptr, nullptr, 0x502, &result, dic.c_str(), idx.c_str(), nullptr), 0);
    {
        ovtest::DialogWatcher box(IDOK);
        EXPECT_EQ(online(nullptr, L"chat", 0x502, &result, "C:\\none.dic", idx.c_str(), nullptr), 0);
        ASSERT_TRUE(box.WaitHandled());
        EXPECT_EQ(box.Caption(), L"OVDCT.DLL");
        EXPECT_EQ(box.Text(), L"Cannot open file: C:\\none.dic");
    }
}

// A dictionary kept in a folder named as users name theirs is indexed there by the call Generate Index makes, into
// the very index the build made, and looked up through it. The look-up takes 8-bit paths, so a folder whose name
// only the wide calls reach is indexed only.
TEST_F(DictSelectionTest, ADictionaryInAUsersFolderIsIndexedAndLookedUp) {
    using OnlineFn = int(WINAPI*)(HWND, const WCHAR*, DWORD, OnlineResult*, const char*, const char*, const WCHAR*);
    Library dct(L"ovdct.dll");
    const auto online = dct.At<OnlineFn>(2);
    ASSERT_NE(online, nullptr);
    base::Bytes built;
    ASSERT_TRUE(base::ReadFileBytes(std::filesystem::path(ovtest::DataPath(L"engfra.idx")), 1 << 24, &built));
    for (const auto kind : {ovtest::TempFolder::Name::kWestern, ovtest::TempFolder::Name::kBeyondCodePage}) {
        const ovtest::TempFolder folder(kind);
        SCOPED_TRACE(folder.Path());
        ovtest::CopyDataFiles(folder, {L"engfra.dic"});
        const std::filesystem::path dic(folder.File(L"engfra.dic")), idx(folder.File(L"my index.idx"));
        std::string error;
        ASSERT_EQ(ovdct::BuildDictionaryIndex(dic, idx, {}, &error), ovdct::IndexResult::Ok) << error;
        base::Bytes made;
        ASSERT_TRUE(base::ReadFileBytes(idx, 1 << 24, &made));
        EXPECT_TRUE(made == built);
        if (kind == ovtest::TempFolder::Name::kBeyondCodePage) continue;
        OnlineResult result;
        SelectionDriver driver(L'1', IDOK, L"", L"On-line Dictionary");
        EXPECT_EQ(online(nullptr, L"chat", 0x502, &result, base::NarrowAnsi(dic.wstring()).c_str(),
                         base::NarrowAnsi(idx.wstring()).c_str(), nullptr),
                  1);
        EXPECT_EQ(driver.Count(), 3);
        EXPECT_EQ(std::wstring(result.text, 8), L"chatter/");
    }
}

}  // namespace

// The Japanese input library under Wine, bound by ordinal as the suite's programs bind it: the input switch
// following the current language, a conversion over the built dictionary, the candidate list picked from as a
// user picks, the dictionary searches and a word of the user's own.
#include "suite/ovjpn/OvjpnIds.h"
#include "suite/ovjpn/ovjpn.h"
#include "langinfo/ovkey.h"
#include "testing/wintest/WinTest.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using ovtest::Library;

constexpr int kJapanese = 6, kLatin = 1;

struct Ovjpn {
    Library dll{L"ovjpn.dll"};
    decltype(&::JpnIsInputActive) IsInputActive = dll.At<decltype(::JpnIsInputActive)>(2, "JpnIsInputActive");
    decltype(&::JpnConvert) Convert = dll.At<decltype(::JpnConvert)>(3, "JpnConvert");
    decltype(&::JpnGetCandidates) GetCandidates =
        dll.At<decltype(::JpnGetCandidates)>(4, "JpnGetCandidates");
    decltype(&::JpnSearchDictionary) Search = dll.At<decltype(::JpnSearchDictionary)>(6, "JpnSearchDictionary");
    decltype(&::JpnAddToDictionary) Add = dll.At<decltype(::JpnAddToDictionary)>(8, "JpnAddToDictionary");
    decltype(&::JpnSearchDictionary2) Search2 =
        dll.At<decltype(::JpnSearchDictionary2)>(9, "JpnSearchDictionary2");
    decltype(&::JpnQuery10) Query10 = dll.At<decltype(::JpnQuery10)>(10, "JpnQuery10");
};

std::wstring TextOf(const JpnConversion& r) {
    std::wstring s;
    for (uint16_t u : r.text) {
        if (!u) break;
        s.push_back(wchar_t(u));
    }
    return s;
}

std::wstring Slice(const JpnConversion& r, uint32_t clause) {
    return TextOf(r).substr(r.clauseStart[clause], r.clauseStart[clause + 1] - r.clauseStart[clause]);
}

// Picks row `row` of the candidate list when it shows (capturing it as `capture` when given) and presses
// `button`; the rows the list held, in order.
std::thread PickFromList(int row, int button, std::vector<std::wstring>* rows, const std::wstring& capture = {}) {
    return std::thread([=] {
        const HWND box = ovtest::WaitForShownDialog(L"Candidates");
        if (!box) return;
        const HWND list = GetDlgItem(box, IDC_JPN_CANDLIST);
        rows->push_back(std::to_wstring(SendMessageW(list, LB_GETCURSEL, 0, 0)));
        SendMessageW(list, LB_SETCURSEL, WPARAM(row), 0);
        if (!capture.empty()) ovtest::CaptureWindow(box, capture);
        PostMessageW(box, WM_COMMAND, WPARAM(button), 0);
    });
}

TEST(JapaneseLibrary, ExportsAndTheInputSwitch) {
    Ovjpn jpn;
    ASSERT_NE(jpn.dll.Module(), nullptr);
    for (void* f : {(void*)jpn.IsInputActive, (void*)jpn.Convert, (void*)jpn.GetCandidates, (void*)jpn.Search,
                    (void*)jpn.Add, (void*)jpn.Search2, (void*)jpn.Query10})
        ASSERT_NE(f, nullptr);
    for (int unused : {1, 5, 7}) EXPECT_EQ(GetProcAddress(jpn.dll.Module(), MAKEINTRESOURCEA(unused)), nullptr);
    ASSERT_NE(LoadKeyBindings(LangByLanguageID, kLatin, nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(jpn.IsInputActive(), 0);
    EXPECT_EQ(jpn.Query10(), 0);
    ASSERT_NE(LoadKeyBindings(LangByLanguageID, kJapanese, nullptr, nullptr, 0, 0), 0);
    EXPECT_NE(jpn.IsInputActive(), 0);
    EXPECT_NE(jpn.Query10(), 0);
}

TEST(JapaneseLibrary, ConvertsAndOffersCandidatesInAList) {
    Ovjpn jpn;
    ASSERT_NE(jpn.Convert, nullptr);
    JpnConversion r{};
    EXPECT_EQ(jpn.Convert(L"", &r), 0);
    EXPECT_EQ(jpn.Convert(nullptr, &r), 0);
    const wchar_t* reading = L"わたしはがくせいです";
    ASSERT_NE(jpn.Convert(reading, &r), 0);
    EXPECT_EQ(TextOf(r), L"私は学生です");
    ASSERT_EQ(r.clauseCount, 2u);
    EXPECT_EQ(r.readingLength[0] + r.readingLength[1], 10u);

    // The list opens on the candidate after the clause's text; the row picked comes back.
    std::vector<std::wstring> shown;
    std::thread user = PickFromList(2, IDOK, &shown, L"japanese_candidates");
    const WCHAR* chosen = jpn.GetCandidates(nullptr, 1, reading, &r);
    user.join();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], L"1");
    ASSERT_NE(chosen, nullptr);
    const std::wstring third = chosen;
    EXPECT_NE(third, Slice(r, 1));
    EXPECT_EQ(third.substr(third.size() - 2), L"です");

    // Asked again, it opens after the one just chosen; Cancel gives nothing.
    shown.clear();
    user = PickFromList(0, IDCANCEL, &shown);
    EXPECT_EQ(jpn.GetCandidates(nullptr, 1, reading, &r), nullptr);
    user.join();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], L"3");
    EXPECT_EQ(jpn.GetCandidates(nullptr, 5, reading, &r), nullptr);  // no such clause: no list
}

TEST(JapaneseLibrary, SearchesAndExtendsTheDictionary) {
    Ovjpn jpn;
    ASSERT_NE(jpn.Search, nullptr);
    const std::wstring userFile = ovtest::DataPath(L"ovjpnusr.dic");
    DeleteFileW(userFile.c_str());
    std::vector<JpnDictEntry> hits(65);
    const int byKana = jpn.Search(L"がくせい", hits.data(), 63);
    ASSERT_GT(byKana, 0);
    EXPECT_EQ(ovjpn::EntryWritten(hits[0]), u"学生");
    const int byKanji = jpn.Search2(L"学生", hits.data(), 63);
    ASSERT_GT(byKanji, 0);
    ASSERT_LE(byKanji, 63);
    bool found = false;
    for (int i = 0; i < byKanji; ++i) found |= ovjpn::EntryReading(hits[size_t(i)]) == u"がくせい";
    EXPECT_TRUE(found);

    const JpnDictEntry word = ovjpn::MakeEntry(u"ぴゅあ", u"ピュア", 3);
    ASSERT_NE(jpn.Add(&word), 0);
    EXPECT_EQ(GetFileAttributesW(userFile.c_str()) != INVALID_FILE_ATTRIBUTES, true);
    JpnConversion r{};
    ASSERT_NE(jpn.Convert(L"ぴゅあ", &r), 0);
    EXPECT_EQ(TextOf(r), L"ピュア");
    ASSERT_EQ(jpn.Search(L"ぴゅあ", hits.data(), 63), 1);
    EXPECT_EQ(hits[0].partOfSpeech, 3);
    const JpnDictEntry empty{};
    EXPECT_EQ(jpn.Add(&empty), 0);
    DeleteFileW(userFile.c_str());
}

}  // namespace

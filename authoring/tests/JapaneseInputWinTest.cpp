// Japanese typed into the authoring program's panes, in this process under Wine, through the Japanese input
// library: romaji through the Japanese keyboard into a highlighted reading, Space converting it, the clauses
// moved between, a candidate chosen from the library's list, Enter committing, and the text saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "resources/editorset/EditorSetIds.h"
#include "editor/mle/win/JpnInput.h"
#include "suite/ovarc/MediaDialogIds.h"
#include "editor/shell/win/MainFrame.h"
#include "editor/mle/win/MleEditor.h"
#include "editor/mle/tests/MleEditorFixture.h"
#include "editor/mle/win/MleHost.h"
#include "editor/shell/win/Shell.h"
#include "editor/shell/win/ShellState.h"
#include "authoring/win/ZelauthShell.h"
#include "authoring/tests/ZelauthStart.h"
#include "langinfo/ovkey.h"
#include "testing/wintest/WinTest.h"

namespace {

class JapaneseInput : public ZelauthSuite {
protected:
    static void SetUpTestSuite() {
        StartSuite();
        // The conversion dictionary beside the program's other data.
        if (data_) ovtest::CopyDataFiles(*data_, {L"ovjpn.dic"});
    }
};

int LanguageIndex(const char* wanted) {
    for (int i = 0; i < 64; ++i) {
        char name[80] = {};
        if (!GetLangName(name, LangByIndex, i)) return -1;
        if (std::strcmp(name, wanted) == 0) return i;
    }
    return -1;
}

std::string Units(const std::wstring& text) {
    std::string out;
    char unit[8];
    for (wchar_t ch : text) std::snprintf(unit, sizeof unit, "%04X ", unsigned(ch)), out += unit;
    return out;
}

void Type(HWND pane, const std::wstring& text) {
    for (wchar_t ch : text) SendMessageW(pane, WM_CHAR, ch, 1);
}

void Key(HWND pane, UINT vk) {
    SendMessageW(pane, WM_KEYDOWN, vk, 1);
    SendMessageW(pane, WM_KEYUP, vk, LPARAM(0xC0000001));
}

// Pixels of a colour (within a margin) in what the screen shows of the window.
int CountColor(HWND window, uint32_t rgb) {
    ovtest::PumpPending();
    const ovtest::WindowPixels pixels = ovtest::ScreenContents(window);
    int n = 0;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            const uint32_t p = pixels.At(x, y);
            bool close = true;
            for (int shift : {0, 8, 16}) close = close && std::abs(int((p >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) < 0x30;
            n += close ? 1 : 0;
        }
    return n;
}

void Capture(HWND window, const wchar_t* name) {
    ovtest::PumpPending();
    ovtest::SaveCapture(ovtest::ScreenContents(window), name);
}

// The candidate list the library shows: the candidate it offers (the one after the clause's text) taken.
std::thread TakeOfferedCandidate(bool* shown) {
    return std::thread([shown] {
        HWND list = ovtest::WaitForShownDialog(L"Candidates", 8000);
        *shown = list != nullptr;
        if (list) PostMessageW(list, WM_COMMAND, IDOK, 0);
    });
}

TEST_F(JapaneseInput, KanaConvertedClauseChosenCommittedAndSaved) {
    const int japanese = LanguageIndex("Japanese");
    ASSERT_GE(japanese, 0);
    ActivatePane(kPaneScratch);
    HWND pane = GetPaneWnd(kPaneScratch);
    mletest::Load(pane, L"");
    J_SetMode(pane, 1);  // nothing left of another test's composition
    FrameCommand(IDM_LANGUAGE_FIRST + UINT(japanese));
    ASSERT_TRUE(J_IsInputActive()) << "the library reports no Japanese input for the Japanese language";
    ASSERT_TRUE(GetEditorObject(pane)->IsJapaneseMode());

    // watashi wa gakusei desu
    const std::wstring reading = L"\x308F\x305F\x3057\x306F\x304C\x304F\x305B\x3044\x3067\x3059";
    Type(pane, L"watashihagakuseidesu");
    EXPECT_EQ(mletest::Text(pane), reading);
    EXPECT_EQ(J_Composition().readingLength, 10u);
    EXPECT_GT(CountColor(pane, 0x00007F), 0) << "the reading is drawn in its colour";
    Capture(pane, L"japanese-reading");

    Type(pane, L" ");
    const std::wstring converted = mletest::Text(pane);
    ASSERT_EQ(J_Composition().converting, 1);
    const uint32_t clauses = J_ConversionRecord().clauseCount;
    ASSERT_GE(clauses, 2u) << Units(converted);
    EXPECT_NE(converted, reading);
    EXPECT_TRUE(std::any_of(converted.begin(), converted.end(), [](wchar_t c) { return c >= 0x4E00 && c <= 0x9FFF; }))
        << "converted into kanji";
    EXPECT_GT(CountColor(pane, 0xFF7F00), 0) << "the converted segment is drawn in its colour";
    Capture(pane, L"japanese-converted");

    // To the first clause, then on clause by clause to the last.
    Key(pane, VK_RIGHT);
    EXPECT_EQ(J_Composition().currentClause, 0u);
    while (J_Composition().currentClause + 1 < clauses) Key(pane, VK_RIGHT);
    EXPECT_EQ(J_Composition().clauseSelected, 1);
    Capture(pane, L"japanese-clause");

    bool listShown = false;
    std::thread answer = TakeOfferedCandidate(&listShown);
    Type(pane, L" ");
    answer.join();
    EXPECT_TRUE(listShown);
    const std::wstring chosen = mletest::Text(pane);
    EXPECT_NE(chosen, converted) << "another candidate for the last clause";
    EXPECT_EQ(chosen.substr(0, J_ConversionRecord().clauseStart[clauses - 1]),
              converted.substr(0, J_ConversionRecord().clauseStart[clauses - 1]));
    EXPECT_EQ(J_Composition().currentClause, clauses) << "on past the clause just chosen";
    Capture(pane, L"japanese-candidate");

    Type(pane, L"\r");
    EXPECT_EQ(J_Composition().converting, 0);
    EXPECT_EQ(mletest::Text(pane), chosen) << "Enter commits and adds no line";
    EXPECT_EQ(SendMessageW(pane, WM_GETTEXTLENGTH, 0, 0), LRESULT(chosen.size()));

    // Saved as a text document: the file holds the converted text.
    const std::wstring path = data_->File(L"japanese.txt");
    std::thread save([&] {
        HWND box = ovtest::WaitForShownDialog(L"", 8000);
        if (!box) return;
        HWND name = GetDlgItem(box, 0x47c) ? GetDlgItem(box, 0x47c) : GetDlgItem(box, 0x480);
        SetWindowTextW(name, path.c_str());
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    FrameCommand(IDM_SAVE_AS);
    save.join();
    ovtest::PumpPending();
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::wstring saved;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) saved += wchar_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
    EXPECT_NE(saved.find(chosen), std::wstring::npos) << "the saved file holds the committed text";
    EXPECT_EQ(saved.find(reading), std::wstring::npos);

    mletest::Load(pane, L"");
    Mle_SetModified(pane, 0);
}

// While kana are typed a click is refused; on a converted segment it commits. A language change commits too and
// switches the mode off; the focus carries the mode from pane to pane.
TEST_F(JapaneseInput, ClicksLanguageChangesAndFocus) {
    const int japanese = LanguageIndex("Japanese");
    ASSERT_GE(japanese, 0);
    ActivatePane(kPaneScratch);
    HWND pane = GetPaneWnd(kPaneScratch);
    mletest::Load(pane, L"");
    J_SetMode(pane, 1);  // nothing left of another test's composition
    FrameCommand(IDM_LANGUAGE_FIRST + UINT(japanese));
    ASSERT_TRUE(GetEditorObject(pane)->IsJapaneseMode());

    Type(pane, L"kana");
    SendMessageW(pane, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    SendMessageW(pane, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
    EXPECT_EQ(J_Composition().readingLength, 2u) << "the click is refused while kana are typed";
    EXPECT_EQ(GetEditorObject(pane)->Edit()->d.caretCol, 2);

    Type(pane, L" ");
    ASSERT_EQ(J_Composition().converting, 1);
    const std::wstring converted = mletest::Text(pane);
    SendMessageW(pane, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    SendMessageW(pane, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
    EXPECT_EQ(J_Composition().converting, 0) << "a click commits the conversion";
    EXPECT_EQ(mletest::Text(pane), converted);

    // Focus from this pane to another edit pane: the mode goes with it.
    HWND other = GetPaneWnd(kPaneDirections);
    SetFocus(pane);
    ActivatePane(kPaneDirections);
    SetFocus(other);
    ovtest::PumpPending();
    EXPECT_TRUE(GetEditorObject(other)->IsJapaneseMode());
    EXPECT_FALSE(GetEditorObject(pane)->IsJapaneseMode());

    // A reading left open is committed by a change to another language, whose typing is not composed.
    mletest::Load(other, L"");
    Type(other, L"ka");
    FrameCommand(IDM_LANGUAGE_FIRST);
    EXPECT_FALSE(GetEditorObject(other)->IsJapaneseMode());
    EXPECT_EQ(J_Composition().readingLength, 0u);
    Type(other, L"b ");
    EXPECT_EQ(mletest::Text(other), L"\x304B" L"b ");

    for (HWND w : {pane, other}) {
        mletest::Load(w, L"");
        Mle_SetModified(w, 0);
    }
}

// A hot area added from the picture dialog while Japanese input is on ends that input, as the first language of
// the menu does, before the area's text goes to the picture dialog; the picture dialog shows the command typed.
TEST_F(JapaneseInput, AHotAreaFromThePictureDialogEndsJapaneseInput) {
    const int japanese = LanguageIndex("Japanese");
    ASSERT_GE(japanese, 0);
    ActivatePane(kPaneMainText);
    FrameCommand(IDM_LANGUAGE_FIRST + UINT(japanese));
    ASSERT_TRUE(J_IsInputActive());
    bool japaneseInArea = false;
    std::wstring shown;
    std::thread author([&] {
        HWND picture = ovtest::WaitForShownDialog(L"Picture", 8000);
        if (!picture) return;
        std::thread area([&] {
            HWND a = ovtest::WaitForShownDialog(L"Hot Area", 8000);
            if (!a) return;
            SendDlgItemMessageW(a, IDC_GRAPHIC_AREA_TEXT, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"Right."));
            japaneseInArea = J_IsInputActive();
            PostMessageW(a, WM_COMMAND, IDOK, 0);
        });
        SendMessageW(picture, WM_COMMAND, MAKEWPARAM(IDC_GRAPHIC_HOT_AREA, BN_CLICKED), 0);
        area.join();
        shown = mletest::Text(GetDlgItem(picture, IDC_GRAPHIC_AREA_TEXT));
        PostMessageW(picture, WM_COMMAND, IDCANCEL, 0);  // the area goes again with the picture dialog
    });
    FrameCommand(IDM_GRAPHIC_COMMAND);
    author.join();
    EXPECT_TRUE(japaneseInArea);
    EXPECT_FALSE(J_IsInputActive());
    EXPECT_EQ(GetLangID(LangCurrent, 0), GetLangID(LangByIndex, 0));
    EXPECT_NE(shown.find(L"Right."), std::wstring::npos) << Units(shown);
}

}  // namespace

namespace {

void TypeInto(HWND field, const std::wstring& text) {
    for (wchar_t ch : text) SendMessageW(field, kMleInsertChar, ch, 0);
}

// The dictionary dialog from the menu: a reading nobody has is not found, is added through the Add dialog, and is
// found afterwards by its reading and by its written form.
TEST_F(JapaneseInput, DictionarySearchedAndAWordAdded) {
    const std::wstring reading = L"\x306C\x306C\x306C", written = L"\x7E6D\x7E6D";  // nunu nu, an unlikely word
    LRESULT before = -1, afterKana = -1, afterKanji = -1;
    bool added = false;
    std::thread user([&] {
        HWND dialog = ovtest::WaitForShownDialog(L"Edit Japanese Dictionary", 8000);
        if (!dialog) return;
        HWND list = GetDlgItem(dialog, IDC_JPN_HITS);
        TypeInto(GetDlgItem(dialog, IDC_JPN_SEARCH_TEXT), reading);
        SendMessageW(dialog, WM_COMMAND, IDC_JPN_FIND_KANA, 0);
        before = SendMessageW(list, LB_GETCOUNT, 0, 0);

        PostMessageW(dialog, WM_COMMAND, IDC_JPN_ADD, 0);
        if (HWND add = ovtest::WaitForShownDialog(L"Add to dictionary", 8000)) {
            TypeInto(GetDlgItem(add, IDC_JPN_YOMI), reading);
            TypeInto(GetDlgItem(add, IDC_JPN_KAKI), written);
            SetDlgItemTextW(add, IDC_JPN_HINSHI, L"0");
            RedrawWindow(add, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            Sleep(200);
            ovtest::SaveCapture(ovtest::ScreenContents(add), L"japanese-add-word");
            SendMessageW(add, WM_COMMAND, IDOK, 0);
            added = true;
        }
        for (DWORD i = 0; i < ovtest::Bound(400) && IsWindowEnabled(dialog) == FALSE; ++i) Sleep(10);
        SendMessageW(dialog, WM_COMMAND, IDC_JPN_FIND_KANA, 0);
        afterKana = SendMessageW(list, LB_GETCOUNT, 0, 0);
        SendMessageW(list, LB_SETCURSEL, 0, 0);
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Sleep(200);
        ovtest::SaveCapture(ovtest::ScreenContents(dialog), L"japanese-dictionary");
        // The written form searched as the kanji text.
        HWND field = GetDlgItem(dialog, IDC_JPN_SEARCH_TEXT);
        SendMessageW(field, kMleSelectAll, 0, 0);
        SendMessageW(field, WM_CHAR, 8, 0);
        TypeInto(field, written);
        SendMessageW(dialog, WM_COMMAND, IDC_JPN_FIND_KANJI, 0);
        afterKanji = SendMessageW(list, LB_GETCOUNT, 0, 0);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    FrameCommand(IDM_JAPANESE_DICTIONARY);
    user.join();
    EXPECT_EQ(before, 0);
    EXPECT_TRUE(added);
    EXPECT_EQ(afterKana, 1);
    EXPECT_EQ(afterKanji, 1);
}

}  // namespace

// The Chinese library under Wine, bound by ordinal as the suite's programs bind it and loaded afresh for each
// test: the export table, the search-mode word and its options from the settings file, the language tests
// against the language library's current language, the status window and the Cangjie window driven by
// messages.
#include "base/core/AnsiText.h"
#include "scripts/chinese/core/SearchMode.h"
#include "scripts/chinese/ovchn.h"
#include "langinfo/ovkey.h"
#include "testing/wintest/WinTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <cstring>
#include <string>

namespace {

// Languages added to the sample ones for the ScriptID boundaries: LanguageID, ScriptID.
struct ExtraLanguage {
    const char* file;
    int id, script;
};
const ExtraLanguage kExtraLanguages[] = {
    {"CANGJIE", 8, 61}, {"SCRIPT40", 9, 40}, {"SCRIPT50", 10, 50}, {"SCRIPT70", 11, 70}, {"SCRIPT71", 12, 71},
};

// One data folder for the whole run (the language library keeps the settings file's path once found): the
// build's sample data and the extra languages. It is the current folder and the language library's data folder.
class DataFolder : public testing::Environment {
public:
    void SetUp() override {
        folder_ = new ovtest::TempFolder;
        WIN32_FIND_DATAW fd{};
        HANDLE h = FindFirstFileW(ovtest::DataPath(L"*").c_str(), &fd);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        do {
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            CopyFileW(ovtest::DataPath(fd.cFileName).c_str(), folder_->File(fd.cFileName).c_str(), FALSE);
        } while (FindNextFileW(h, &fd));
        FindClose(h);
        ini = folder_->File(L"winorvan.ini");
        for (const ExtraLanguage& l : kExtraLanguages) {
            const std::string text = "[Language]\r\nName=" + std::string(l.file) + "\r\nKeyboard=PINYIN\r\nLanguageID=" +
                                     std::to_string(l.id) + "\r\nScriptID=" + std::to_string(l.script) + "\r\n";
            const std::wstring file(l.file, l.file + std::strlen(l.file));
            ASSERT_TRUE(folder_->Write(file + L".ini", text));
            WritePrivateProfileStringW(L"WinOrvan", (L"Language" + std::to_wstring(l.id)).c_str(), file.c_str(),
                                       ini.c_str());
        }
        SetCurrentDirectoryW(folder_->Path().c_str());
        std::string data;
        ASSERT_TRUE(base::NarrowAnsiPath(folder_->Path() + L"\\", &data)) << "the code page cannot spell the data folder";
        ASSERT_EQ(KeySetDataFolderPath(data.c_str()), 1);
    }
    void TearDown() override {
        SetCurrentDirectoryW(L"C:\\");
        delete folder_;
    }
    std::wstring File(const std::wstring& name) const { return folder_->File(name); }

    static inline std::wstring ini;

private:
    ovtest::TempFolder* folder_ = nullptr;
};
DataFolder* g_data = static_cast<DataFolder*>(testing::AddGlobalTestEnvironment(new DataFolder));

// Every export of this library that the suite binds, with its ordinal.
#define OVCHN_EXPORTS(X)                                                                                     \
    X(SetSrchMode, 7) X(ToggleSrchMode, 8) X(UnSetSrchMode, 9) X(ChnSetSearchMode, 10) X(TonePinyinString, 11) \
    X(PaintStatusButtons, 12) X(StatusWndProc, 13) X(CreateOVStatusWindow, 14) X(IsLangChinese, 15)          \
    X(InitChineseOptions, 17) X(IsLangCangjie, 20) X(StaticWindowProc, 22) X(ChnGetSearchMode, 23)           \
    X(ChnIsLangIdChinese, 24) X(ChnIsLangIdCangjie, 25) X(ChineseListBoxDlgProc, 2)                         \
    X(ChineseSettingsDlgProc, 3) X(UpdateChineseMenu, 4) X(ChineseSelect, 5) X(ChinTextOut, 6)              \
    X(WordClassDlgProc, 16) X(ClearAheadWCLink, 18) X(CangWndProc, 19) X(CreateCangjieWindow, 21)          \
    X(ChnFocusCangjieInput, 26) X(ChnUnfocusCangjieInput, 27) X(ChnResetCangjieState, 28)

// A fresh copy of the library's state: loaded for the test, unloaded at its end.
class Ovchn {
public:
    Ovchn() : module_(LoadLibraryW(L"ovchn.dll")) {
#define OVCHN_BIND(name, ordinal) \
    name = reinterpret_cast<decltype(&::name)>(Export(ordinal));
        OVCHN_EXPORTS(OVCHN_BIND)
#undef OVCHN_BIND
    }
    ~Ovchn() {
        if (module_) FreeLibrary(module_);
    }
    Ovchn(const Ovchn&) = delete;
    void* Export(int ordinal) const {
        return module_ ? reinterpret_cast<void*>(GetProcAddress(module_, MAKEINTRESOURCEA(ordinal))) : nullptr;
    }
    Ovchn& operator=(const Ovchn&) = delete;
    HMODULE Module() const { return module_; }

#define OVCHN_MEMBER(name, ordinal) decltype(&::name) name = nullptr;
    OVCHN_EXPORTS(OVCHN_MEMBER)
#undef OVCHN_MEMBER

private:
    HMODULE module_;
};

TEST(ChineseLibrary, ExportsSitAtTheirOrdinals) {
    Ovchn chn;
    ASSERT_NE(chn.Module(), nullptr);
#define OVCHN_CHECK(name, ordinal)                                                                 \
    EXPECT_NE(GetProcAddress(chn.Module(), MAKEINTRESOURCEA(ordinal)), nullptr) << #name;          \
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(chn.Module(), MAKEINTRESOURCEA(ordinal))),    \
              reinterpret_cast<void*>(GetProcAddress(chn.Module(), #name))) << #name;
    OVCHN_EXPORTS(OVCHN_CHECK)
#undef OVCHN_CHECK
    EXPECT_EQ(GetProcAddress(chn.Module(), MAKEINTRESOURCEA(1)), nullptr);  // there is no ordinal 1
}

TEST(ChineseLibrary, SearchModeWord) {
    Ovchn chn;
    ASSERT_NE(chn.Module(), nullptr);
    EXPECT_EQ(chn.ChnGetSearchMode(), 0);
    // Each step: operation, its argument, its result and the word afterwards.
    enum Op { Set, Unset, Toggle, Replace };
    struct Step {
        Op op;
        WORD arg, result, word;
    };
    const Step steps[] = {
        {Set, 0x5, 0x5, 0x5},         {Set, 0x200, 0x205, 0x205},    {Unset, 0x4, 0x201, 0x201},
        {Toggle, 0x21, 0, 0x200},     {Toggle, 0x21, 0x21, 0x221},    {Toggle, 0x1000, 0x1000, 0x1221},
        {Replace, 0x8, 0x8, 0x8},     {Unset, 0xFFFF, 0, 0},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        const WORD r = s.op == Set      ? chn.SetSrchMode(s.arg)
                       : s.op == Unset  ? chn.UnSetSrchMode(s.arg)
                       : s.op == Toggle ? chn.ToggleSrchMode(s.arg)
                                        : chn.ChnSetSearchMode(s.arg);
        EXPECT_EQ(r, s.result) << "step " << i;
        EXPECT_EQ(chn.ChnGetSearchMode(), s.word) << "step " << i;
    }
}

TEST(ChineseLibrary, OptionsAreReadOnceFromTheSettingsSection) {
    const wchar_t* ini = DataFolder::ini.c_str();
    struct Key {
        const wchar_t* key;
        const wchar_t* value;
    };
    // Only the exact value "Yes" sets a bit.
    const Key keys[] = {{L"Word", L"Yes"}, {L"Tone", L"yes"}, {L"Def", L"Yes"},    {L"NoDisk", L"No"},
                        {L"Simple", L"Y"}, {L"NoConvt", L"Yes"}, {L"NoCache", L"Yes"}, {L"Net", L"No"}};
    for (const Key& k : keys) WritePrivateProfileStringW(L"ChineseCase", k.key, k.value, ini);
    WritePrivateProfileStringW(L"ChineseOther", L"Tone", L"Yes", ini);

    Ovchn chn;
    ASSERT_NE(chn.Module(), nullptr);
    EXPECT_EQ(chn.InitChineseOptions(nullptr), 0);
    chn.SetSrchMode(0x8000);  // the options replace the whole word
    EXPECT_EQ(chn.InitChineseOptions("ChineseCase"), 1);
    EXPECT_EQ(chn.ChnGetSearchMode(), 0x4 | 0x2 | 0x1000 | 0x200);
    EXPECT_EQ(chn.InitChineseOptions("ChineseOther"), 1);  // once per process
    EXPECT_EQ(chn.ChnGetSearchMode(), 0x4 | 0x2 | 0x1000 | 0x200);

    Ovchn fresh;  // the same library, still loaded: nothing is read again
    EXPECT_EQ(fresh.InitChineseOptions("ChineseOther"), 1);
    EXPECT_EQ(fresh.ChnGetSearchMode(), 0x4 | 0x2 | 0x1000 | 0x200);
}

TEST(ChineseLibrary, LanguageTestsFollowTheScriptId) {
    Ovchn chn;
    ASSERT_NE(chn.Module(), nullptr);
    struct Row {
        WORD id;
        int chinese, cangjie;
    };
    const Row rows[] = {
        {0, 0, 0},  // Western European, ScriptID 1
        {5, 1, 0},  // Chinese (Mandarin), 41
        {8, 0, 1},  // 61
        {9, 0, 0},  // 40
        {10, 1, 0}, // 50
        {11, 0, 1}, // 70
        {12, 0, 0}, // 71
        {77, 0, 0}, // no such language
    };
    for (const Row& r : rows) {
        EXPECT_EQ(chn.ChnIsLangIdChinese(r.id), r.chinese) << "LanguageID " << r.id;
        EXPECT_EQ(chn.ChnIsLangIdCangjie(r.id), r.cangjie) << "LanguageID " << r.id;
        const int made = LoadKeyBindings(LangByLanguageID, r.id, nullptr, nullptr, 0, 0);
        if (r.id == 77) {
            EXPECT_EQ(made, 0);
            continue;
        }
        ASSERT_NE(made, 0) << "LanguageID " << r.id;
        EXPECT_EQ(GetLangID(LangCurrent, 0), r.id);
        EXPECT_EQ(chn.IsLangChinese(), r.chinese) << "current LanguageID " << r.id;
        EXPECT_EQ(chn.IsLangCangjie(), r.cangjie) << "current LanguageID " << r.id;
    }
    LoadKeyBindings(LangByLanguageID, 0, nullptr, nullptr, 0, 0);
}

// Pinyin typed key by key at the end of a text, as the answer field does: each key, mapped by the keyboard
// (v types ü), goes through the tone marks with the word before the caret, and the text takes what the record
// says.
std::wstring TypePinyin(Ovchn& chn, const char* keys, UINT room = 8) {
    std::wstring text;
    for (const char* k = keys; *k; ++k) {
        std::wstring word = text;  // the whole text is one word here
        struct {
            PinyinToneEdit head;
            uint16_t more[16];
        } edit{};
        chn.TonePinyinString(word.data(), MapChar(UINT(*k)), &edit.head, room);
        text.erase(text.size() - std::min<size_t>(edit.head.replace, text.size()));
        const uint16_t* chars = edit.head.chars;
        for (int i = 0; i < edit.head.count; ++i) text.push_back(wchar_t(chars[i]));
    }
    return text;
}

TEST(ChineseLibrary, ToneDigitsOnThePinyinKeyboard) {
    Ovchn chn;
    ASSERT_NE(chn.Module(), nullptr);
    ASSERT_NE(LoadKeyBindings(LangByLanguageID, 5, nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(TypePinyin(chn, "zhong1guo2"), L"zh\x014Dnggu\x00F3");
    EXPECT_EQ(TypePinyin(chn, "ni3hao3"), L"n\x01D0h\x01CEo");
    EXPECT_EQ(TypePinyin(chn, "lv4e"), L"l\x00FC\x00E8");     // the tone moves from the ü to the e
    EXPECT_EQ(TypePinyin(chn, "xiang3", 2), L"xiang3");        // no room for "ǎng": the digit goes in

    // The text before the caret is changed in place; an empty or missing text is never read before its start.
    wchar_t text[] = L"hao";
    PinyinToneEdit edit{};
    struct {
        PinyinToneEdit head;
        uint16_t more[4];
    } wide{};
    EXPECT_EQ(chn.TonePinyinString(text, '3', &wide.head, 4), 1);
    EXPECT_STREQ(text, L"h\x01CEo");
    EXPECT_EQ(wide.head.replace, 2);
    EXPECT_EQ(chn.TonePinyinString(nullptr, 'a', &edit, 1), 1);
    EXPECT_EQ(edit.replace, 0);
    EXPECT_EQ(edit.count, 1);
    EXPECT_EQ(edit.chars[0], 'a');
    wchar_t empty[] = L"";
    EXPECT_EQ(chn.TonePinyinString(empty, 'x', &edit, 1), 0);
    EXPECT_EQ(chn.TonePinyinString(text, '3', nullptr, 4), 0);
    EXPECT_EQ(chn.TonePinyinString(text, '3', &edit, 0), 0);
    LoadKeyBindings(LangByLanguageID, 0, nullptr, nullptr, 0, 0);
}

// A shown top-level window with a status window in it.
class StatusWindowTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(chn_.Module(), nullptr);
        ASSERT_NE(LoadKeyBindings(LangByLanguageID, 5, nullptr, nullptr, 0, 0), 0);
        parent_ = CreateWindowExW(0, L"STATIC", L"Parent", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 40, 40, 420, 200,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(parent_, nullptr);
        status_ = chn_.CreateOVStatusWindow(parent_);
        ASSERT_NE(status_, nullptr);
    }
    void TearDown() override {
        if (parent_) DestroyWindow(parent_);
        ovtest::PumpPending();
        LoadKeyBindings(LangByLanguageID, 0, nullptr, nullptr, 0, 0);
    }
    void Show() {
        ShowWindow(status_, SW_SHOWNA);
        SetForegroundWindow(parent_);
        UpdateWindow(parent_);
        ovtest::PumpPending();
    }
    // The colour of a picture's background, read from the screen inside the button.
    COLORREF PictureColour(int id) {
        HWND button = GetDlgItem(status_, id);
        UpdateWindow(button);
        HDC dc = GetDC(button);
        const COLORREF c = GetPixel(dc, 3, 3);
        ReleaseDC(button, dc);
        return c;
    }
    void Click(int id) {
        SendMessageW(status_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(status_, id)));
    }

    static constexpr COLORREF kOn = RGB(0, 0, 128), kOff = RGB(192, 192, 192);
    Ovchn chn_;
    HWND parent_ = nullptr, status_ = nullptr;
};

TEST_F(StatusWindowTest, IsAHiddenChildWithEightButtonsAndATextArea) {
    EXPECT_EQ(GetParent(status_), parent_);
    EXPECT_FALSE(IsWindowVisible(status_));
    wchar_t text[32] = {}, cls[32] = {};
    GetWindowTextW(status_, text, 32);
    GetClassNameW(status_, cls, 32);
    EXPECT_STREQ(text, L"StatusWindow");
    EXPECT_STREQ(cls, L"StatusWindow");
    RECT parentClient{}, r{};
    GetClientRect(parent_, &parentClient);
    GetWindowRect(status_, &r);
    MapWindowPoints(nullptr, parent_, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, parentClient.bottom - 30);
    EXPECT_EQ(r.right - r.left, 330);
    EXPECT_EQ(r.bottom - r.top, 28);

    RECT client{};
    GetClientRect(status_, &client);
    for (int k = 0; k <= 8; ++k) {
        HWND child = GetDlgItem(status_, 100 + k);
        ASSERT_NE(child, nullptr) << 100 + k;
        RECT c{};
        GetWindowRect(child, &c);
        MapWindowPoints(nullptr, status_, reinterpret_cast<POINT*>(&c), 2);
        EXPECT_EQ(c.top, 1) << 100 + k;
        EXPECT_EQ(c.bottom - c.top, 24) << 100 + k;
        if (k < 8) {
            EXPECT_EQ(c.left, 1 + 25 * k) << 100 + k;
            EXPECT_EQ(c.right - c.left, 24) << 100 + k;
        } else {
            EXPECT_EQ(c.left, 201);
            EXPECT_EQ(c.right, client.right - 1);
        }
    }
    chn_.PaintStatusButtons(nullptr);  // ignored
}

TEST_F(StatusWindowTest, ButtonsToggleTheirBitsAndShowThem) {
    Show();
    for (const ovchn::StatusButton& b : ovchn::kStatusButtons) {
        if (b.bit == ovchn::kModeNet) continue;  // needs the predictor's data: below
        chn_.ChnSetSearchMode(0);
        Click(b.id);
        EXPECT_EQ(chn_.ChnGetSearchMode(), b.bit) << b.id;
        EXPECT_EQ(PictureColour(b.id), kOn) << b.id;
        EXPECT_EQ(GetFocus(), parent_) << b.id;
        Click(b.id);
        EXPECT_EQ(chn_.ChnGetSearchMode(), 0) << b.id;
        EXPECT_EQ(PictureColour(b.id), kOff) << b.id;
    }
    // A mode changed elsewhere shows after PaintStatusButtons.
    chn_.ChnSetSearchMode(ovchn::kModeTone | ovchn::kModeSimple | ovchn::kModeNoConvert);
    chn_.PaintStatusButtons(status_);
    for (const ovchn::StatusButton& b : ovchn::kStatusButtons)
        EXPECT_EQ(PictureColour(b.id), (chn_.ChnGetSearchMode() & b.bit) ? kOn : kOff) << b.id;
}

TEST_F(StatusWindowTest, ThePredictorButtonStaysOffWithoutItsData) {
    // The built network is set aside for the test.
    const std::wstring data = g_data->File(L"ovchnbpw.dat"), aside = g_data->File(L"ovchnbpw.aside");
    ASSERT_TRUE(MoveFileW(data.c_str(), aside.c_str()));
    Show();
    chn_.ChnSetSearchMode(0);
    {
        ovtest::DialogWatcher box(IDOK);
        Click(107);
        ASSERT_TRUE(box.WaitHandled());
        EXPECT_EQ(box.Caption(), L"OVCHN.DLL");
        EXPECT_EQ(box.Text(), L"Initialization failed");
    }
    EXPECT_EQ(chn_.ChnGetSearchMode(), 0);
    EXPECT_EQ(PictureColour(107), kOff);

    // A network of the right shape (all weights 0) turns it on.
    std::string net = "2\r\n23\r\n23\r\n0.1\r\n0.9\r\n";
    for (int i = 0; i < 23; ++i) {
        for (int j = 0; j < 23; ++j) net += j ? " 0" : "0";
        net += "\r\n";
    }
    HANDLE file = CreateFileW(data.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, net.data(), DWORD(net.size()), &written, nullptr);
    CloseHandle(file);
    Click(107);
    DeleteFileW(data.c_str());
    MoveFileW(aside.c_str(), data.c_str());
    EXPECT_EQ(chn_.ChnGetSearchMode(), ovchn::kModeNet);
    EXPECT_EQ(PictureColour(107), kOn);
}

TEST_F(StatusWindowTest, ShowsTheModeAndTheTonedPinyinWhenShown) {
    chn_.ChnSetSearchMode(ovchn::kModeWord | ovchn::kModeTone | ovchn::kModeNoCache);
    Show();
    // The first paint after showing draws every button's picture.
    for (const ovchn::StatusButton& b : ovchn::kStatusButtons)
        EXPECT_EQ(PictureColour(b.id), (chn_.ChnGetSearchMode() & b.bit) ? kOn : kOff) << b.id;
    SetDlgItemTextW(status_, 108, L"Zh\u014Dnggu\u00F3 B\u011Bij\u012Bng");
    HWND text = GetDlgItem(status_, 108);
    UpdateWindow(text);
    wchar_t shown[64] = {};
    GetWindowTextW(text, shown, 64);
    EXPECT_STREQ(shown, L"Zh\u014Dnggu\u00F3 B\u011Bij\u012Bng");
    // Something darker than the button face was drawn in the text area.
    HDC dc = GetDC(text);
    int dark = 0;
    for (int x = 5; x < 110; ++x)
        for (int y = 2; y < 20; ++y)
            if (GetRValue(GetPixel(dc, x, y)) < 100) ++dark;
    ReleaseDC(text, dc);
    EXPECT_GT(dark, 20);
    RedrawWindow(status_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ovtest::PumpPending();
    EXPECT_FALSE(ovtest::CaptureWindow(status_, L"chinese_status_window").empty());
}

// Waits on a second thread for the dialog whose title starts with `title`, lets `act` work on it from there,
// captures it (when named) and presses `command`.
class DialogDriver {
public:
    DialogDriver(std::wstring title, std::function<void(HWND)> act, int command, std::wstring capture = {})
        : thread_([=, this] {
              HWND dialog = ovtest::WaitForShownDialog(title);
              if (!dialog) return;
              found_ = true;
              if (act) act(dialog);
              if (!capture.empty()) {
                  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
                  Sleep(300);
                  ovtest::CaptureWindow(dialog, capture);
              }
              SendMessageW(dialog, WM_COMMAND, command, 0);
          }) {}
    ~DialogDriver() { Join(); }
    bool Found() {
        Join();
        return found_;
    }

private:
    void Join() {
        if (thread_.joinable()) thread_.join();
    }
    std::atomic<bool> found_{false};
    std::thread thread_;
};

std::wstring Chosen(const ChineseSelection& r) {
    std::wstring out;
    for (int i = 0; i < r.bytes[0]; ++i) out += wchar_t(r.bytes[2 + 2 * i] << 8 | r.bytes[3 + 2 * i]);
    return out;
}

// ChineseSelect over the dictionary the build made, its dialog driven by messages from a second thread; the list
// is owner-drawn, so items are picked by position and the result record tells what was chosen.
TEST(ChineseLibrary, SelectionReturnsTheChosenWord) {
    Ovchn chn;
    ASSERT_NE(chn.Module(), nullptr);
    ASSERT_NE(LoadKeyBindings(LangByLanguageID, 5, nullptr, nullptr, 0, 0), 0);
    ChineseSelection r;

    // A reading of one word: no dialog.
    memset(&r, 0xAA, sizeof r);
    ASSERT_EQ(chn.ChineseSelect(&r, L"zhonghuarenmingongheguo", 0x8), 1);
    EXPECT_EQ(Chosen(r), L"\u4E2D\u534E\u4EBA\u6C11\u5171\u548C\u56FD");
    EXPECT_EQ(r.bytes[0], 7);

    // Several: the dialog lists them under tone headers, the neutral tone first; '1' takes the first word under it.
    {
        int count = 0, selected = -1;
        DialogDriver driver(L"Chinese Selection", [&](HWND d) {
            HWND list = GetDlgItem(d, 1000);
            count = int(SendMessageW(list, LB_GETCOUNT, 0, 0));
            SendMessageW(list, WM_CHAR, L'1', 0);
            selected = int(SendMessageW(list, LB_GETCURSEL, 0, 0));
        }, IDOK, L"chinese-selection-ma");
        EXPECT_EQ(chn.ChineseSelect(&r, L"ma", 0x8), 1);
        EXPECT_TRUE(driver.Found());
        EXPECT_GT(count, 5);
        EXPECT_EQ(selected, 1);
    }
    EXPECT_EQ(r.bytes[0], 1);
    EXPECT_EQ(Chosen(r), L"\u5417");  // 吗, the first word of the neutral tone, whose group comes first
    EXPECT_EQ(r.bytes[17 + 5] & 7, 1); // the record copy: one syllable

    // A header line and OK: nothing chosen, the record zeroed.
    {
        DialogDriver driver(L"Chinese Selection", nullptr, IDOK);
        EXPECT_EQ(chn.ChineseSelect(&r, L"ma", 0x8), 0);
    }
    EXPECT_EQ(r.bytes[0], 0);

    // Tones given: one header with the typed pinyin, then the candidates; a digit past the end selects nothing.
    {
        int selected = -1, count = 0;
        DialogDriver driver(L"Chinese Selection", [&](HWND d) {
            HWND list = GetDlgItem(d, 1000);
            count = int(SendMessageW(list, LB_GETCOUNT, 0, 0));
            SendMessageW(list, WM_CHAR, L'8', 0);
            selected = int(SendMessageW(list, LB_GETCURSEL, 0, 0));
        }, IDCANCEL, L"chinese-selection-toned");
        EXPECT_EQ(chn.ChineseSelect(&r, L"sh\u00ECsh\u00ED", 0x8), 0);
        if (count <= 8) {
            EXPECT_EQ(selected, 0);
        }
    }

    // The failures, each in its box.
    struct Failure {
        const wchar_t* pinyin;
        const wchar_t* text;
    };
    const Failure failures[] = {{L"xyz", L"Invalid pinyin"}, {L"", L"Invalid pinyin"}, {L"ng'ng'ng", L"Word Not Found"}};
    for (const Failure& f : failures) {
        ovtest::DialogWatcher box(IDOK);
        EXPECT_EQ(chn.ChineseSelect(&r, f.pinyin, 0), 0);
        ASSERT_TRUE(box.WaitHandled());
        EXPECT_EQ(box.Caption(), L"Chinese Dictionary");
        EXPECT_EQ(box.Text(), f.text);
    }
    LoadKeyBindings(LangByLanguageID, 0, nullptr, nullptr, 0, 0);
}

TEST(ChineseLibrary, OptionsDialogEditsTheModeWord) {
    Ovchn chn;
    ASSERT_NE(chn.Module(), nullptr);
    {
        // "Default Only" (second button of pair 1) and "Complex" (first of pair 3) with OK.
        DialogDriver driver(L"Chinese Dictionary Search Options", [](HWND d) {
            SendMessageW(d, WM_COMMAND, 1013, 0);
            SendMessageW(d, WM_COMMAND, 1016, 0);
        }, IDOK, L"chinese-options");
        EXPECT_EQ(chn.UpdateChineseMenu(0x8 | 0x200), 0x2 | 0x200);
    }
    {
        DialogDriver driver(L"Chinese Dictionary Search Options", [](HWND d) { SendMessageW(d, WM_COMMAND, 1013, 0); },
                            IDCANCEL);
        EXPECT_EQ(chn.UpdateChineseMenu(0x8), 0x8);
    }
    {
        // The Net bit stays off without the predictor's network, after the box that says so ...
        const std::wstring data = g_data->File(L"ovchnbpw.dat"), aside = g_data->File(L"ovchnbpw.aside");
        ASSERT_TRUE(MoveFileW(data.c_str(), aside.c_str()));
        ovtest::DialogWatcher box(IDOK, 10000, L"OVCHN.DLL");
        DialogDriver driver(L"Chinese Dictionary Search Options", [](HWND d) { SendMessageW(d, WM_COMMAND, 1021, 0); },
                            IDOK);
        EXPECT_EQ(chn.UpdateChineseMenu(0), 0);
        EXPECT_TRUE(box.WaitHandled());
        MoveFileW(aside.c_str(), data.c_str());
    }
    {
        // ... and goes on with the built one (a failed load is tried again).
        DialogDriver driver(L"Chinese Dictionary Search Options", [](HWND d) { SendMessageW(d, WM_COMMAND, 1021, 0); },
                            IDOK);
        EXPECT_EQ(chn.UpdateChineseMenu(0), 0x20);
    }
}

TEST(ChineseLibrary, WordClassDialogOffersTheWordsClasses) {
    Ovchn chn;
    HMODULE res = GetModuleHandleW(L"ovres.dll");
    ASSERT_NE(res, nullptr);
    // A word of a noun and a verb class: the buttons carry their names; the second chosen.
    const BYTE twoClasses[] = {0, 40, 82, 0, 0, 0x81, 0x02, 0x4E, 0x00, 0, 0};
    std::wstring second;
    {
        DialogDriver driver(L"WordClass Selection", [&](HWND d) {
            wchar_t text[64] = {};
            GetDlgItemTextW(d, 902, text, 64);
            second = text;
            SendMessageW(d, WM_COMMAND, 902, 0);
            CheckRadioButton(d, 901, 905, 902);
        }, IDOK, L"chinese-wordclass");
        EXPECT_EQ(DialogBoxParamW(res, MAKEINTRESOURCEW(502), nullptr, chn.WordClassDlgProc, LPARAM(twoClasses)), 82);
    }
    EXPECT_EQ(second, L"Verb");
    // One class: the dialog ends at once with it.
    const BYTE oneClass[] = {0, 0, 0, 42, 0, 0x81, 0x02, 0x4E, 0x00, 0, 0};
    EXPECT_EQ(DialogBoxParamW(res, MAKEINTRESOURCEW(502), nullptr, chn.WordClassDlgProc, LPARAM(oneClass)), 42);
}

// The characters whose Cangjie code begins with `typed`, read straight from the data folder's table.
std::wstring CharactersCoded(const std::string& typed) {
    std::string bytes;
    HANDLE f = CreateFileW(g_data->File(L"unicj.inx").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return {};
    bytes.resize(GetFileSize(f, nullptr));
    DWORD got = 0;
    ReadFile(f, bytes.data(), DWORD(bytes.size()), &got, nullptr);
    CloseHandle(f);
    std::wstring out;
    for (size_t at = 0; at + 8 <= got; at += 8)
        if (bytes.compare(at, typed.size(), typed) == 0)
            out.push_back(wchar_t(uint8_t(bytes[at + 5]) << 8 | uint8_t(bytes[at + 6])));
    return out;
}

// Two top-level windows, each with an edit window in it, and a client for the characters the Cangjie window
// sends. The language is the Cangjie one.
class CangjieWindowTest : public testing::Test {
protected:
    static constexpr UINT kCharMessage = WM_APP + 7;
    void SetUp() override {
        ASSERT_NE(chn_.Module(), nullptr);
        ASSERT_NE(LoadKeyBindings(LangByLanguageID, 8, nullptr, nullptr, 0, 0), 0);
        for (int i = 0; i < 2; ++i) {
            top_[i] = CreateWindowExW(0, L"STATIC", i ? L"Second" : L"First", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                      40 + 300 * i, 400, 280, 120, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
            ASSERT_NE(top_[i], nullptr);
            edit_[i] = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 200, 24, top_[i],
                                       nullptr, GetModuleHandleW(nullptr), nullptr);
            ASSERT_NE(edit_[i], nullptr);
        }
        KeySetBrowserClient(client_.Window(), client_.Message());
        Focus(0);
    }
    void TearDown() override {
        for (HWND t : top_)
            if (t) DestroyWindow(t);
        ovtest::PumpPending();
        KeyUnsetBrowserClient(client_.Window());
        LoadKeyBindings(LangByLanguageID, 0, nullptr, nullptr, 0, 0);
    }
    void Focus(int i) {
        SetForegroundWindow(top_[i]);
        SetActiveWindow(top_[i]);
        SetFocus(edit_[i]);
        ovtest::PumpPending();
    }
    HWND Cangjie() { return KeyGetCangjieInfo(nullptr); }
    HWND Item(int id) { return GetDlgItem(Cangjie(), id); }
    std::wstring Code() {
        wchar_t text[16] = {};
        GetWindowTextW(Item(2029), text, 16);
        return text;
    }
    // The characters the list shows, in order.
    std::wstring Listed() {
        HWND list = Item(2030);
        const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
        std::wstring out;
        for (LRESULT i = 0; i < count; ++i) {
            const LRESULT data = SendMessageW(list, LB_GETITEMDATA, WPARAM(i), 0);
            out.push_back(data >= 0 && size_t(data) < all_.size() ? all_[size_t(data)] : L'?');
        }
        return out;
    }
    // Keys posted to a child, as the keyboard would post them, then everything dispatched.
    void Type(HWND to, const std::wstring& text) {
        for (wchar_t c : text) PostMessageW(to, WM_CHAR, c, 1);
        ovtest::PumpPending();
    }
    void Press(HWND to, UINT vk) {
        PostMessageW(to, WM_KEYDOWN, vk, 1);
        PostMessageW(to, WM_KEYUP, vk, 0xC0000001);
        ovtest::PumpPending();
    }

    Ovchn chn_;
    HWND top_[2] = {}, edit_[2] = {};
    ovtest::MessageRecorder client_{kCharMessage};
    std::wstring all_;  // the characters of the current match, by their item data
};

TEST_F(CangjieWindowTest, TypedCodesListTheirCharactersAndSelectSendsOne) {
    EXPECT_EQ(chn_.CreateCangjieWindow(nullptr), nullptr);
    ASSERT_NE(chn_.ChnFocusCangjieInput(edit_[0]), 0);
    HWND w = Cangjie();
    ASSERT_NE(w, nullptr);
    wchar_t cls[32] = {}, title[128] = {};
    GetClassNameW(w, cls, 32);
    GetWindowTextW(w, title, 128);
    EXPECT_STREQ(cls, L"CangjieWindow");
    EXPECT_STREQ(title, L"Cangjie Input (switch language to close window) ");
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(GetWindow(w, GW_OWNER), top_[0]);
    EXPECT_EQ(GetFocus(), edit_[0]);  // shown without taking the focus
    for (int k = 0; k < 26; ++k) {
        HWND key = Item(2002 + k);
        ASSERT_NE(key, nullptr) << k;
        GetClassNameW(key, cls, 32);
        EXPECT_STREQ(cls, L"OVCHN_BUTTON");
    }
    EXPECT_EQ(SendMessageW(Item(2030), LB_GETCOUNT, 0, 0), 0);  // nothing typed, nothing listed

    // Lower case typed into the code box: the box shows capitals and the list every character coded AB...
    all_ = CharactersCoded("AB");
    ASSERT_GT(all_.size(), 9u);
    SetFocus(Item(2029));
    Type(Item(2029), L"ab");
    EXPECT_EQ(Code(), L"AB");
    EXPECT_EQ(Listed(), all_);
    EXPECT_EQ(SendMessageW(Item(2030), LB_GETCURSEL, 0, 0), 0);

    // ... and the radical key M adds its letter.
    all_ = CharactersCoded("ABM");
    ASSERT_FALSE(all_.empty());
    SendMessageW(Item(2002 + ('M' - 'A')), BM_CLICK, 0, 0);
    ovtest::PumpPending();
    EXPECT_EQ(Code(), L"ABM");
    EXPECT_EQ(Listed(), all_);
    EXPECT_EQ(GetFocus(), Item(2029));

    // Five letters are the most, typed or clicked.
    Type(Item(2029), L"bcd");
    EXPECT_EQ(Code(), L"ABMBC");
    SendMessageW(Item(2002), BM_CLICK, 0, 0);
    EXPECT_EQ(Code(), L"ABMBC");
    SendMessageW(Item(2), BM_CLICK, 0, 0);  // Clear
    EXPECT_EQ(Code(), L"");
    EXPECT_EQ(SendMessageW(Item(2030), LB_GETCOUNT, 0, 0), 0);

    // Digits in the list pick the item that many below the top one, when there is one.
    all_ = CharactersCoded("AB");
    Type(Item(2029), L"AB");
    ovtest::CaptureWindow(w, L"cangjie-window");
    SetFocus(Item(2030));
    Type(Item(2030), L"2");
    EXPECT_EQ(SendMessageW(Item(2030), LB_GETCURSEL, 0, 0), 2);
    all_ = CharactersCoded("ABB");
    ASSERT_LT(all_.size(), 9u);
    ASSERT_FALSE(all_.empty());
    SetWindowTextW(Item(2029), L"ABB");
    Type(Item(2030), L"8");
    EXPECT_EQ(SendMessageW(Item(2030), LB_GETCURSEL, 0, 0), 0);

    // Enter in the code box chooses the selected character: the client gets it, the code starts afresh.
    all_ = CharactersCoded("AB");
    SetWindowTextW(Item(2029), L"AB");
    SetFocus(Item(2030));
    Type(Item(2030), L"1");
    SetFocus(Item(2029));
    Press(Item(2029), VK_RETURN);
    ASSERT_EQ(client_.Got().size(), 1u);
    EXPECT_EQ(client_.Got()[0].wp, WPARAM(all_[1]));
    EXPECT_EQ(client_.Got()[0].lp, 0);
    EXPECT_EQ(Code(), L"");
    // Select with nothing listed sends nothing; a double click in the list chooses too.
    SendMessageW(Item(1), BM_CLICK, 0, 0);
    EXPECT_EQ(client_.Got().size(), 1u);
    SetWindowTextW(Item(2029), L"AB");
    SendMessageW(w, WM_COMMAND, MAKEWPARAM(2030, LBN_DBLCLK), LPARAM(Item(2030)));
    ASSERT_EQ(client_.Got().size(), 2u);
    EXPECT_EQ(client_.Got()[1].wp, WPARAM(all_[0]));
}

TEST_F(CangjieWindowTest, FollowsTheFocusAcrossTopLevelWindows) {
    ASSERT_NE(chn_.ChnFocusCangjieInput(edit_[0]), 0);
    HWND first = Cangjie();
    ASSERT_NE(first, nullptr);
    SetWindowPos(first, nullptr, 123, 77, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Another edit window of the same top-level window keeps the window.
    HWND sibling = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 10, 40, 100, 24, top_[0], nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    EXPECT_NE(chn_.ChnFocusCangjieInput(sibling), 0);
    EXPECT_EQ(Cangjie(), first);

    // Leaving for a window outside hides it; coming back shows it again.
    Focus(1);
    EXPECT_TRUE(chn_.ChnUnfocusCangjieInput(edit_[0], top_[1]));  // not the client now: nothing happens
    ovtest::PumpPending();
    EXPECT_TRUE(IsWindowVisible(first));
    EXPECT_TRUE(chn_.ChnUnfocusCangjieInput(sibling, top_[1]));
    ovtest::PumpPending();
    EXPECT_FALSE(IsWindowVisible(first));
    EXPECT_FALSE(chn_.ChnUnfocusCangjieInput(sibling, top_[1]));  // hidden: nothing to tell
    Focus(0);
    EXPECT_NE(chn_.ChnFocusCangjieInput(edit_[0]), 0);
    EXPECT_TRUE(IsWindowVisible(first));
    // Focus moving into the Cangjie window itself keeps it.
    EXPECT_TRUE(chn_.ChnUnfocusCangjieInput(edit_[0], first));
    SetFocus(GetDlgItem(first, 2029));
    ovtest::PumpPending();
    EXPECT_TRUE(IsWindowVisible(first));

    // An edit window in another top-level window: a new window where the old one was, owned by that one.
    Focus(1);
    EXPECT_NE(chn_.ChnFocusCangjieInput(edit_[1]), 0);
    HWND second = Cangjie();
    EXPECT_FALSE(IsWindow(first));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetWindow(second, GW_OWNER), top_[1]);
    RECT r{};
    GetWindowRect(second, &r);
    EXPECT_EQ(r.left, 123);
    EXPECT_EQ(r.top, 77);

    // A language change: not for a window without the focus; for the focused one, the flag opens or hides.
    EXPECT_EQ(chn_.ChnResetCangjieState(edit_[0], 0), edit_[1]);
    ovtest::PumpPending();
    EXPECT_TRUE(IsWindowVisible(second));
    chn_.ChnResetCangjieState(edit_[1], 0);
    ovtest::PumpPending();
    EXPECT_FALSE(IsWindowVisible(second));
    chn_.ChnResetCangjieState(edit_[1], 1);
    EXPECT_EQ(Cangjie(), second);
    EXPECT_TRUE(IsWindowVisible(second));

    // The window goes with its owner, and the next one opens at its place.
    DestroyWindow(top_[1]);
    top_[1] = nullptr;
    EXPECT_EQ(Cangjie(), nullptr);
    Focus(0);
    EXPECT_NE(chn_.ChnFocusCangjieInput(edit_[0]), 0);
    GetWindowRect(Cangjie(), &r);
    EXPECT_EQ(r.left, 123);
    EXPECT_EQ(r.top, 77);
}

TEST_F(CangjieWindowTest, NoWindowWithoutTheCodeTable) {
    const std::wstring table = g_data->File(L"unicj.inx"), aside = g_data->File(L"unicj.aside");
    ASSERT_TRUE(MoveFileW(table.c_str(), aside.c_str()));
    {
        ovtest::DialogWatcher box(IDOK, 10000, L"ovchn.dll");
        EXPECT_EQ(chn_.ChnFocusCangjieInput(edit_[0]), 0);
        EXPECT_TRUE(box.WaitHandled());
        EXPECT_EQ(box.Text().rfind(L"Could not open the file \"", 0), 0u) << box.Text();
    }
    EXPECT_EQ(Cangjie(), nullptr);
    MoveFileW(aside.c_str(), table.c_str());
    EXPECT_NE(chn_.ChnFocusCangjieInput(edit_[0]), 0);  // tried again, now found
}

}  // namespace

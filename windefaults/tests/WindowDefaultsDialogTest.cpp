// The window-defaults dialog under Wine: what it shows from winorvan.ini, what OK, Cancel and the modal entry
// point write, and that the player's parser reads the result as the user chose it.
#include "base/core/AnsiText.h"
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "resources/ovres/OvresIds.h"
#include "player/session/core/PlayerSettings.h"
#include "testing/wintest/AnsiPath.h"
#include "testing/wintest/WinTest.h"

namespace {

// Loads the library with a fresh data folder (the language library takes the current folder as its data
// folder when it is loaded), so that the library finds the test's winorvan.ini.
class OvdefFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is read before it is changed, because TearDown goes back to it.
        GetCurrentDirectoryW(MAX_PATH, previous_);
        ASSERT_TRUE(SetCurrentDirectoryW(folder_.Path().c_str()));
    }
    // gtest runs this even after a failed ASSERT in SetUp or in a test, so either handle can still
    // be null here. The old folder is restored before folder_ is destroyed, since Windows does not
    // remove a directory that is a process's current one.
    void TearDown() override {
        if (ovdef_) FreeLibrary(ovdef_);
        if (ovres_) FreeLibrary(ovres_);
        SetCurrentDirectoryW(previous_);
    }
    // The file is written before ovdef.dll is loaded, because the library looks for winorvan.ini
    // once, in DllMain, and keeps that path until it is unloaded.
    void Load(const std::string& ini) {
        ASSERT_TRUE(folder_.Write(L"winorvan.ini", ini));
        ovdef_ = LoadLibraryW(L"ovdef.dll");
        ASSERT_NE(ovdef_, nullptr);
        ovres_ = LoadLibraryW(L"ovres.dll");
        ASSERT_NE(ovres_, nullptr);
        // Both exports resolve by ordinal to what their names give.
        ASSERT_EQ(GetProcAddress(ovdef_, MAKEINTRESOURCEA(1)), GetProcAddress(ovdef_, "WindowSettingsDlgProc"));
        ASSERT_EQ(GetProcAddress(ovdef_, MAKEINTRESOURCEA(2)),
                  GetProcAddress(ovdef_, "UpdateDefaultWindowSettings"));
    }
    // A modeless copy of the dialog, driven by messages.
    HWND Open() {
        auto proc = reinterpret_cast<DLGPROC>(reinterpret_cast<void*>(GetProcAddress(ovdef_, MAKEINTRESOURCEA(1))));
        // WM_INITDIALOG is handled inside this call, so the lists are filled and the first kind is
        // shown when it returns. No modal loop destroys the window after EndDialog, so each test
        // calls DestroyWindow itself.
        return CreateDialogParamW(ovres_, MAKEINTRESOURCEW(IDD_WINDOW_DEFAULTS), nullptr, proc, 0);
    }
    // An absent key gives "<missing>", which no expected value equals. The full path matters: the
    // profile functions look for a bare file name in the Windows folder.
    std::string Value(const char* key) {
        char buf[256] = {};
        const std::string path = ovtest::AnsiPath(folder_.File(L"winorvan.ini"));
        GetPrivateProfileStringA("WinOrvan", key, "<missing>", buf, sizeof buf, path.c_str());
        return buf;
    }
    std::string FileBytes() {
        std::string bytes;
        HANDLE f = CreateFileW(folder_.File(L"winorvan.ini").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        if (f == INVALID_HANDLE_VALUE) return "<none>";
        char buf[4096];
        // A successful read of 0 bytes marks the end of the file and ends the loop.
        DWORD n = 0;
        while (ReadFile(f, buf, sizeof buf, &n, nullptr) && n) bytes.append(buf, n);
        CloseHandle(f);
        return bytes;
    }
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the notification is sent by hand, after the
    // selection is set because the dialog reads the index back from the box.
    static void Choose(HWND dlg, int id, int index) {
        SendDlgItemMessageW(dlg, id, CB_SETCURSEL, WPARAM(index), 0);
        SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(GetDlgItem(dlg, id)));
    }
    // The box is flipped before BN_CLICKED is sent, as an automatic check box does; the dialog
    // sets or clears the style bit by the state it then finds.
    static void Tick(HWND dlg, int id) {
        CheckDlgButton(dlg, id, IsDlgButtonChecked(dlg, id) ? BST_UNCHECKED : BST_CHECKED);
        SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dlg, id)));
    }
    static int Selected(HWND dlg, int id) { return int(SendDlgItemMessageW(dlg, id, CB_GETCURSEL, 0, 0)); }
    // Gives an empty string when nothing is selected. CB_GETLBTEXT takes no buffer size, so an
    // item must fit in 64 characters with its terminator.
    static std::wstring SelectedText(HWND dlg, int id) {
        wchar_t buf[64] = {};
        const int sel = Selected(dlg, id);
        if (sel >= 0) SendDlgItemMessageW(dlg, id, CB_GETLBTEXT, WPARAM(sel), LPARAM(buf));
        return buf;
    }

    ovtest::TempFolder folder_;
    wchar_t previous_[MAX_PATH] = {};
    HMODULE ovdef_ = nullptr;
    HMODULE ovres_ = nullptr;
};

// Tutorial, Directions and Diagnostic are left out on purpose, so that they come from the default
// value. Question has the old size name and mixed-case colours, Text a face with blanks.
constexpr char kFixture[] =
    "[WinOrvan]\r\n"
    "Menus=Yes\r\n"
    "Question=Arial ExtraLarge 1 DkRed White\r\n"
    "Text=Times New Roman LARGE 2 BLUE LTYELLOW\r\n";

TEST_F(OvdefFixture, ModalOkWritesTheDefaultForEveryKind) {
    Load("[WinOrvan]\r\nMenus=No\r\n");
    // The watcher must exist before update() is called, as that call blocks until the dialog ends.
    ovtest::DialogWatcher watcher(IDOK, 10000, L"WinOrvan Window Defaults");
    auto update = reinterpret_cast<int(WINAPI*)()>(
        reinterpret_cast<void*>(GetProcAddress(ovdef_, "UpdateDefaultWindowSettings")));
    // The export returns 1 however the dialog ended, so the proof of saving is in the values
    // checked below.
    EXPECT_EQ(update(), 1);
    ASSERT_TRUE(watcher.WaitHandled());
    for (const char* key : {"Question", "Text", "Tutorial", "Directions", "Diagnostic"})
        EXPECT_EQ(Value(key), "Arial SMALL 0 BLACK WHITE") << key;
    EXPECT_EQ(Value("Menus"), "No");  // the rest of the file is kept
}

TEST_F(OvdefFixture, ShowsStoredValuesAndListsThePlayersChoices) {
    Load(kFixture);
    HWND dlg = Open();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_WD_KIND, CB_GETCOUNT, 0, 0), 5);
    EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_WD_SIZE, CB_GETCOUNT, 0, 0), 7);
    EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_WD_TEXT_COLOUR, CB_GETCOUNT, 0, 0), 8);
    EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_WD_BACK_COLOUR, CB_GETCOUNT, 0, 0), 22);

    // Question, stored by an older dialog: "ExtraLarge" is the sixth size; DkRed is not on the text list.
    EXPECT_EQ(SelectedText(dlg, IDC_WD_KIND), L"Question");
    wchar_t face[64] = {};
    GetDlgItemTextW(dlg, IDC_WD_FACE, face, 64);
    EXPECT_STREQ(face, L"Arial");
    EXPECT_EQ(Selected(dlg, IDC_WD_SIZE), 5);
    // DkRed is colour 18 and the text list offers only 0 to 7, so the box shows no selection while
    // the record keeps DKRED.
    EXPECT_EQ(Selected(dlg, IDC_WD_TEXT_COLOUR), -1);
    EXPECT_EQ(SelectedText(dlg, IDC_WD_BACK_COLOUR), L"White");
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_WD_BOLD), BST_CHECKED);

    Choose(dlg, IDC_WD_KIND, 1);  // Text
    GetDlgItemTextW(dlg, IDC_WD_FACE, face, 64);
    EXPECT_STREQ(face, L"Times New Roman");
    EXPECT_EQ(SelectedText(dlg, IDC_WD_SIZE), L"Large");
    EXPECT_EQ(SelectedText(dlg, IDC_WD_TEXT_COLOUR), L"Blue");
    EXPECT_EQ(SelectedText(dlg, IDC_WD_BACK_COLOUR), L"LtYellow");
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_WD_ITALIC), BST_CHECKED);
    // Bold was ticked for Question (style 1); Text has style 2, so changing the kind must also
    // clear boxes.
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_WD_BOLD), BST_UNCHECKED);
    DestroyWindow(dlg);
}

TEST_F(OvdefFixture, CancelWritesNothing) {
    Load(kFixture);
    const std::string before = FileBytes();
    HWND dlg = Open();
    ASSERT_NE(dlg, nullptr);
    // These edits reach only the dialog's records in memory; Cancel ends the dialog without
    // writing them.
    Choose(dlg, IDC_WD_SIZE, 0);
    Tick(dlg, IDC_WD_STRIKEOUT);
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    DestroyWindow(dlg);
    EXPECT_EQ(FileBytes(), before);
}

TEST_F(OvdefFixture, OkWritesWhatThePlayerReadsBack) {
    Load(kFixture);
    HWND dlg = Open();
    ASSERT_NE(dlg, nullptr);
    Choose(dlg, IDC_WD_KIND, 1);  // Text: untick italic, tick bold and underline, extra large, dark blue on peach
    // The style of Text goes from 2 to 0, then to 1 with bold and to 5 with underline.
    Tick(dlg, IDC_WD_ITALIC);
    Tick(dlg, IDC_WD_BOLD);
    Tick(dlg, IDC_WD_UNDERLINE);
    Choose(dlg, IDC_WD_SIZE, 5);
    Choose(dlg, IDC_WD_TEXT_COLOUR, 7);  // Cyan
    Choose(dlg, IDC_WD_BACK_COLOUR, 10);  // Peach
    // Changing the kind keeps the edits to Text, since each kind has its own record and OK writes
    // all five.
    Choose(dlg, IDC_WD_KIND, 3);  // Directions: strike-out, tiny
    Tick(dlg, IDC_WD_STRIKEOUT);
    Choose(dlg, IDC_WD_SIZE, 0);
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    DestroyWindow(dlg);

    struct Expect {
        const char* key;
        const char* face;
        uint16_t size, attrs;
        uint32_t text, back;
    };
    // Colours have red in the low byte: dark red is 0x00007F, and peach 0x3F7FFF is red FF, green
    // 7F, blue 3F. Question was not edited, yet it is rewritten, and its DkRed must survive
    // although the text list could not show it.
    const Expect expected[] = {
        {"Question", "Arial", 5, 1, 0x00007F, 0xFFFFFF},
        {"Text", "Times New Roman", 5, 5, 0xFFFF00, 0x3F7FFF},
        {"Tutorial", "Arial", 2, 0, 0x000000, 0xFFFFFF},
        {"Directions", "Arial", 0, 8, 0x000000, 0xFFFFFF},
        {"Diagnostic", "Arial", 2, 0, 0x000000, 0xFFFFFF},
    };
    for (const Expect& e : expected) {
        const std::string value = Value(e.key);
        const player::WindowKindStyle s = player::ParseWindowKindStyle(value);
        EXPECT_STREQ(s.name, e.face) << e.key << ": " << value;
        EXPECT_EQ(s.sizeClass, e.size) << e.key << ": " << value;
        EXPECT_EQ(s.attributes, e.attrs) << e.key << ": " << value;
        EXPECT_EQ(s.textColour, e.text) << e.key << ": " << value;
        EXPECT_EQ(s.backColour, e.back) << e.key << ": " << value;
    }
    // Checks the stored text itself: keywords instead of display names, and the blanks within the
    // face kept.
    EXPECT_EQ(Value("Text"), "Times New Roman XLARGE 5 CYAN PEACH");
    // Survives because the dialog writes its values into a copy of the existing file, which then
    // replaces it.
    EXPECT_EQ(Value("Menus"), "Yes");
}

}  // namespace

/*
 * Sets up the data the Wine tests run on and drives dialogs and the language menu for them. A
 * global test environment copies the run-time files into a temporary folder and points the
 * language library at it before the first test. The path helpers then name files in that same
 * copy, so a change made through the library can be read back from there. Dialogs are handled from
 * a second thread, because a modal box holds up the thread that opened it.
 */
#include "editor/shell/tests/ShellTestData.h"

#include <gtest/gtest.h>

#include "base/core/AnsiText.h"
#include "langinfo/ovkey.h"
#include "testing/wintest/AnsiPath.h"
#include "testing/wintest/WinTest.h"

namespace shelltest {
namespace {

struct Shared {
    HINSTANCE module = LoadLibraryW(L"ovarc.dll");
    ovtest::TempFolder data;
};

// Built on the first call, so it is ready whichever static initialiser or test asks first, and it
// lasts until the process ends.
Shared& Get() {
    static Shared shared;
    return shared;
}

// Before any test asks the language library for anything, its data folder becomes a copy of the run-time data.
class DataEnvironment : public ::testing::Environment {
public:
    // The files are copied before the library is given the folder. A fatal failure here makes
    // googletest skip the tests.
    void SetUp() override {
        ovtest::CopyDataFiles(Get().data, {L"*.ini", L"*.inf", L"*.OVK", L"*.ogi"});
        std::string data;
        ASSERT_TRUE(base::NarrowAnsiPath(Get().data.Path(), &data)) << "the code page cannot spell the data folder";
        ASSERT_EQ(KeySetDataFolderPath(data.c_str()), 1);
        ASSERT_NE(Get().module, nullptr);
    }
};

// Registration happens during static initialisation, ahead of main; googletest owns the
// environment and deletes it.
const auto* const registered = ::testing::AddGlobalTestEnvironment(new DataEnvironment);

}  // namespace

HINSTANCE Module() { return Get().module; }
const std::wstring& DataFolder() { return Get().data.Path(); }
std::string DataFile(const char* name) { return ovtest::AnsiPath(Get().data.Path()) + "\\" + name; }
std::string IniPath() { return DataFile("winorvan.ini"); }

// Start this before the call that opens the box, and join the thread afterwards. The title and
// action are copied into it, and the action is not run if no dialog turns up.
std::thread OnDialog(const std::wstring& title, std::function<void(HWND)> act) {
    return std::thread([title, act] {
        if (HWND dialog = ovtest::WaitForShownDialog(title)) act(dialog);
    });
}

std::wstring StaticTexts(HWND dialog) {
    std::wstring texts;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t cls[16] = {}, text[512] = {};
        GetClassNameW(child, cls, 16);
        if (lstrcmpiW(cls, L"Static") != 0) continue;
        GetWindowTextW(child, text, 512);
        if (!text[0]) continue;
        if (!texts.empty()) texts += L"\n";
        texts += text;
    }
    return texts;
}

// Gives up silently when the rounds of 10 ms run out, so a caller that depends on the result must
// check the window itself.
void WaitGone(HWND window) {
    for (DWORD i = 0; i < ovtest::Bound(1000) && IsWindow(window) && IsWindowVisible(window); ++i) Sleep(10);
}

// Posting returns at once, so a click that opens another modal box does not block the caller.
void Press(HWND dialog, int id) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void PickListEntry(HWND dialog, int list, int index) {
    HWND control = GetDlgItem(dialog, list);
    wchar_t cls[16] = {};
    GetClassNameW(control, cls, 16);
    const bool combo = lstrcmpiW(cls, L"ComboBox") == 0;
    SendMessageW(control, combo ? CB_SETCURSEL : LB_SETCURSEL, WPARAM(index), 0);
    // Setting the selection by message sends no notice to the parent, so the dialog would not
    // react without this one.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(list, combo ? CBN_SELCHANGE : LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(control));
}

LanguageMenu::LanguageMenu() {
    frame_ = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, CreateMenu(), nullptr,
                             nullptr);
    popup_ = CreateLanguageMenu(GetMenu(frame_), 0, 2001, 3000, 0);
}

LanguageMenu::~LanguageMenu() { DestroyWindow(frame_); }

// Taken by value because AddLanguage wants a writable buffer. A null result leaves the previous
// popup handle in place.
bool LanguageMenu::Add(std::string file) {
    HMENU popup = AddLanguage(file.data(), popup_, frame_, 0, 2001, 3000);
    if (popup) popup_ = popup;
    return popup != nullptr;
}

bool LanguageMenu::Delete(const std::string& name) {
    HMENU popup = DeleteLanguage(name.c_str(), popup_, frame_, 0, 2001, 3000);
    if (popup) popup_ = popup;
    return popup != nullptr;
}

// A missing entry gives an empty string, and values are cut at 63 characters.
std::string ListedLanguage(int id) {
    char value[64] = {};
    GetPrivateProfileStringA("WinOrvan", ("Language" + std::to_string(id)).c_str(), "", value, 64, IniPath().c_str());
    return value;
}

}  // namespace shelltest

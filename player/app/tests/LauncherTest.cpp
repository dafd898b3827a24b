// The document launcher and the About box under Wine: documents are held to the lesson's folder and programs
// are refused; an opened document's program is started once and brought forward after; the About box fills
// its fields.
#include "base/core/AnsiText.h"
#include "resources/ovres/OvresIds.h"
#include "player/app/win/Player.h"
#include "player/windows/win/WinHelpers.h"
#include "testing/wintest/AnsiPath.h"
#include "testing/wintest/WinTest.h"

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

int Player_About(HWND owner);

namespace {

// The text editors that this test process started (the system may start helpers of its own).
std::set<DWORD> Children() {
    std::set<DWORD> ids;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return ids;
    PROCESSENTRY32W e{};
    e.dwSize = sizeof e;
    for (BOOL ok = Process32FirstW(snap, &e); ok; ok = Process32NextW(snap, &e))
        if (e.th32ParentProcessID == GetCurrentProcessId() && _wcsicmp(e.szExeFile, L"notepad.exe") == 0)
            ids.insert(e.th32ProcessID);
    CloseHandle(snap);
    return ids;
}

// Whether the process shows the window that the launcher brings forward: a visible top-level window that no
// other window owns.
bool HasMainWindow(DWORD pid) {
    struct Search {
        DWORD pid;
        bool found;
    } search{pid, false};
    EnumWindows(
        [](HWND w, LPARAM lp) CALLBACK -> BOOL {
            auto* s = reinterpret_cast<Search*>(lp);
            DWORD p = 0;
            GetWindowThreadProcessId(w, &p);
            if (p == s->pid && IsWindowVisible(w) && !GetWindow(w, GW_OWNER)) s->found = true;
            return !s->found;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Ends the processes and waits until each has ended, however long a loaded machine takes; false when one
// could not be ended.
bool EndProcesses(const std::set<DWORD>& ids) {
    bool ended = true;
    for (DWORD id : ids) {
        HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
        if (!h) continue;  // gone already
        TerminateProcess(h, 0);
        ended = WaitForSingleObject(h, ovtest::Bound(60000)) == WAIT_OBJECT_0 && ended;
        CloseHandle(h);
    }
    return ended;
}

// A lesson folder "lesson" (the current folder) inside a fresh folder that also holds a file of its own.
class LauncherTest : public testing::Test {
protected:
    void SetUp() override {
        lesson_ = root_.File(L"lesson");
        ASSERT_TRUE(CreateDirectoryW(lesson_.c_str(), nullptr));
        CreateDirectoryW((lesson_ + L"\\sub").c_str(), nullptr);
        ASSERT_TRUE(root_.Write(L"outside.ovtestdoc", "not the lesson's"));
        // A document type of this test's own, opened by the system's text editor.
        ASSERT_TRUE(SetClassKey(L".ovtestdoc", L"OrvanTest.Document"));
        wchar_t system[MAX_PATH] = {};
        GetSystemDirectoryW(system, MAX_PATH);
        editor_ = std::wstring(system) + L"\\notepad.exe";
        ASSERT_NE(GetFileAttributesW(editor_.c_str()), INVALID_FILE_ATTRIBUTES);
        ASSERT_TRUE(SetClassKey(L"OrvanTest.Document\\shell\\open\\command", L"\"" + editor_ + L"\" \"%1\""));
        // and one whose files the system runs as programs
        ASSERT_TRUE(SetClassKey(L".ovtestrun", L"OrvanTest.Program"));
        ASSERT_TRUE(SetClassKey(L"OrvanTest.Program\\shell\\open\\command", L"\"%1\" %*"));
        for (const wchar_t* name : {L"self.ovtestrun", L"notes.ovtestdoc", L"sub\\page.ovtestdoc", L"notes.txt", L"run.exe", L"tool.com", L"s.bat", L"s.cmd",
                                    L"go.pif", L"saver.scr", L"link.lnk", L"v.vbs", L"j.js", L"setup.msi",
                                    L"page.hta", L"panel.cpl", L"w.wsf"})
            ASSERT_TRUE(root_.Write(std::wstring(L"lesson\\") + name, "document"));
        GetCurrentDirectoryW(MAX_PATH, previous_);
        ASSERT_TRUE(SetCurrentDirectoryW(lesson_.c_str()));
        before_ = Children();
    }
    void TearDown() override {
        RegDeleteTreeW(HKEY_CLASSES_ROOT, L".ovtestdoc");
        RegDeleteTreeW(HKEY_CLASSES_ROOT, L"OrvanTest.Document");
        RegDeleteTreeW(HKEY_CLASSES_ROOT, L".ovtestrun");
        RegDeleteTreeW(HKEY_CLASSES_ROOT, L"OrvanTest.Program");
        std::set<DWORD> started;
        for (DWORD id : Children())
            if (!before_.count(id)) started.insert(id);
        EndProcesses(started);
        SetCurrentDirectoryW(previous_);
    }
    std::set<DWORD> Started() {
        std::set<DWORD> started;
        for (DWORD id : Children())
            if (!before_.count(id)) started.insert(id);
        return started;
    }

    static bool SetClassKey(const std::wstring& key, const std::wstring& value) {
        HKEY k = nullptr;
        // the system's own class table: its program lookup does not read the user's
        if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr) !=
            ERROR_SUCCESS)
            return false;
        const LONG r = RegSetValueExW(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                      DWORD((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(k);
        return r == ERROR_SUCCESS;
    }

    ovtest::TempFolder root_;
    std::wstring lesson_, editor_;
    wchar_t previous_[MAX_PATH] = {};
    std::set<DWORD> before_;
};

TEST_F(LauncherTest, RefusesNamesOutsideTheFolderAndPrograms) {
    const std::string outside = ovtest::AnsiPath(root_.File(L"outside.ovtestdoc"));
    const std::string cases[] = {
        // out of the lesson's folder
        "..\\outside.ovtestdoc", "sub\\..\\..\\outside.ovtestdoc", "../outside.ovtestdoc", outside,
        "\\outside.ovtestdoc", "/outside.ovtestdoc", "C:outside.ovtestdoc", "notes.ovtestdoc:stream",
        "sub\\...\\notes.ovtestdoc", "sub\\\\page.ovtestdoc", "*.ovtestdoc", "",
        // names the system would rename to something else
        "notes.ovtestdoc.", "notes.ovtestdoc ", "run.exe.", "run.exe ",
        // programs and what the system runs rather than opens
        "run.exe", "RUN.EXE", "tool.com", "s.bat", "s.cmd", "go.pif", "saver.scr", "link.lnk", "v.vbs", "j.js",
        "setup.msi", "page.hta", "panel.cpl", "w.wsf", "self.ovtestrun",
        // no such document
        "missing.ovtestdoc",
    };
    for (const std::string& name : cases) EXPECT_EQ(Launcher_Open(name.c_str()), 0) << '"' << name << '"';
    EXPECT_EQ(Launcher_Open(nullptr), 0);
    EXPECT_TRUE(Started().empty());
}

TEST_F(LauncherTest, StartsTheProgramOnceThenBringsItForward) {
    ASSERT_EQ(Launcher_Open("notes.ovtestdoc"), 1);
    std::set<DWORD> first;
    ASSERT_TRUE(ovtest::PumpUntil(
        [&] {
            first = Started();
            return first.size() == 1 && HasMainWindow(*first.begin());
        },
        60000));

    // A second document of the same type (here in a subfolder) raises the program already started.
    EXPECT_EQ(Launcher_Open("sub\\page.ovtestdoc"), 1);
    EXPECT_EQ(Started(), first);

    // Once it has ended, the next document starts it again.
    ASSERT_TRUE(EndProcesses(first));
    ASSERT_EQ(Launcher_Open("notes.ovtestdoc"), 1);
    std::set<DWORD> second;
    ASSERT_TRUE(ovtest::PumpUntil(
        [&] {
            second.clear();
            for (DWORD id : Started())
                if (!first.count(id)) second.insert(id);
            return second.size() == 1;
        },
        60000));
}

TEST(PlayerAbout, FillsItsFieldsAndClosesWithOk) {
    ovtest::DialogWatcher box(IDOK, 15000, L"About WinOrvan");
    EXPECT_EQ(Player_About(nullptr), 0);
    ASSERT_TRUE(box.WaitHandled());
    const std::string text = base::NarrowAnsi(box.Text());
    EXPECT_EQ(text.rfind("WinOrvan", 0), 0u) << text;
    EXPECT_NE(text.find("Date: "), std::string::npos) << text;
    EXPECT_NE(text.find("\tTime: "), std::string::npos) << text;
    EXPECT_NE(text.find(" KB Free"), std::string::npos) << text;
    EXPECT_NE(text.find(" MB Free"), std::string::npos) << text;
    EXPECT_EQ(text.find('%'), std::string::npos) << text;

    // The start-up's message about a missing settings file is a resource string.
    EXPECT_NE(player::ResourceString(IDS_NO_SETTINGS_FILE).find(L"winorvan.ini"), std::wstring::npos);
}

}  // namespace

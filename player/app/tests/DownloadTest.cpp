// The download dialog against real servers on 127.0.0.1 (started by the test run: download_peers.py): FTP
// listing and fetching with an anonymous and a user login, a web page scanned for its lessons, a password
// asked for once, a missing file, a transfer cut short and names a hostile server offers.
#include "player/app/tests/PlayerFixture.h"

#include "base/core/FileIO.h"
#include "player/windows/win/WinHelpers.h"
#include "testing/paths/TestPaths.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

int Player_Download(HWND owner);

namespace {

std::wstring PeersFolder() {
    std::wstring path = L"Z:" + base::WidenAnsi(ovtest::EnvPath("OV_DOWNLOAD_PEERS"));
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    return path;
}

int Port(const char* which) {
    std::ifstream in(std::filesystem::path(PeersFolder() + L"\\ports.txt"));
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(std::string(which) + "=", 0) == 0) return std::stoi(line.substr(std::strlen(which) + 1));
    return 0;
}

base::Bytes Bytes(const std::wstring& path) {
    base::Bytes b;
    base::ReadFileBytes(std::filesystem::path(path), 1 << 24, &b);
    return b;
}

std::vector<std::wstring> Items(HWND list) {
    std::vector<std::wstring> items;
    const int n = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        wchar_t text[MAX_PATH] = {};
        LVITEMW item{};
        item.iSubItem = 0;
        item.pszText = text;
        item.cchTextMax = MAX_PATH;
        SendMessageW(list, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
        items.push_back(text);
    }
    return items;
}

void SelectAll(HWND list, bool on) {
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED;
    item.state = on ? LVIS_SELECTED : 0;
    SendMessageW(list, LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&item));
}

// Polls from the helper thread until `done` or ten seconds (times the run's scale).
bool WaitFor(const std::function<bool()>& done) {
    for (DWORD i = 0; i < ovtest::Bound(1000); ++i) {
        if (done()) return true;
        Sleep(10);
    }
    return done();
}

void Click(HWND dlg, int id) { PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// A shown dialog box of the thread of `dlg` other than `dlg` itself; null for none.
HWND OtherBox(HWND dlg) {
    struct Find { HWND dlg, found; } f{dlg, nullptr};
    EnumThreadWindows(GetWindowThreadProcessId(dlg, nullptr), [](HWND w, LPARAM lp) CALLBACK {
        auto* find = reinterpret_cast<Find*>(lp);
        wchar_t cls[16] = {};
        GetClassNameW(w, cls, 16);
        if (w != find->dlg && IsWindowVisible(w) && wcscmp(cls, L"#32770") == 0) {
            find->found = w;
            return FALSE;
        }
        return TRUE;
    }, reinterpret_cast<LPARAM>(&f));
    return f.found;
}

// Clicks `id` and answers the box it brings up; the box's caption and text as "caption|text".
std::wstring ClickExpectingBox(HWND dlg, int id) {
    Click(dlg, id);
    HWND box = nullptr;
    if (!WaitFor([&] { return (box = OtherBox(dlg)) != nullptr; })) return L"(no box)";
    wchar_t caption[256] = {}, text[1024] = {};
    GetWindowTextW(box, caption, 256);
    // The message box's text is its static control 0xFFFF.
    GetDlgItemTextW(box, 0xFFFF, text, 1024);
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); });
    return std::wstring(caption) + L"|" + text;
}

std::vector<std::wstring> Names(std::initializer_list<const wchar_t*> n) { return {n.begin(), n.end()}; }

bool NoLeftovers(const std::wstring& folder) {
    WIN32_FIND_DATAW fd{};
    HANDLE h = FindFirstFileW((folder + L"\\ovd*.tmp").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return true;
    FindClose(h);
    return false;
}

TEST_F(PlayerAppTest, DownloadDialogFetchesLessonsByFtpAndHttp) {
    const int ftp = Port("ftp"), http = Port("http");
    ASSERT_NE(ftp, 0) << "the download peers are not running";
    ASSERT_NE(http, 0);
    const std::wstring root = PeersFolder() + L"\\root";
    const std::wstring ftpSite = L"127.0.0.1:" + std::to_wstring(ftp) + L"/lessons";
    const std::wstring httpSite = L"127.0.0.1:" + std::to_wstring(http) + L"/lessons";
    Set(L"DefaultFTPSite", ftpSite.c_str());
    Set(L"DefaultHTTPSite", httpSite.c_str());
    ASSERT_TRUE(Start(""));
    const std::wstring here = folder_.Path();
    const std::wstring title = player::ResourceString(IDS_PLAYER_TITLE);

    std::thread teacher([&] {
        HWND dlg = ovtest::WaitForShownDialog(L"Download Exercises from the Internet");
        ASSERT_NE(dlg, nullptr);
        HWND list = GetDlgItem(dlg, IDC_DL_LIST);
        wchar_t url[256] = {};
        GetDlgItemTextW(dlg, IDC_DL_URL, url, 256);
        EXPECT_EQ(url, ftpSite);

        // Nothing listed, nothing chosen.
        EXPECT_EQ(ClickExpectingBox(dlg, IDC_DL_DOWNLOAD), L"|No files to download");

        // FTP, anonymous: the lessons of the folder, not the other files nor the names that are no plain names.
        Click(dlg, IDC_DL_CONNECT);
        EXPECT_TRUE(WaitFor([&] { return Items(list).size() == 2; }));
        EXPECT_EQ(Items(list), Names({L"Unit1.OVL", L"unit2.zip"}));
        ovtest::CaptureWindow(dlg, L"download_dialog_ftp");
        SelectAll(list, true);
        Click(dlg, IDC_DL_DOWNLOAD);
        EXPECT_TRUE(WaitFor([&] { return Bytes(here + L"\\unit2.zip").size() == 10240; }));
        EXPECT_EQ(Bytes(here + L"\\Unit1.OVL"), Bytes(root + L"\\lessons\\Unit1.OVL"));
        EXPECT_EQ(Bytes(here + L"\\unit2.zip"), Bytes(root + L"\\lessons\\unit2.zip"));

        // A user login: a wrong password shows the server's refusal, the right one lists the folder.
        CheckDlgButton(dlg, IDC_DL_NORMAL, BST_UNCHECKED);
        Click(dlg, IDC_DL_NORMAL);
        EXPECT_TRUE(WaitFor([&] { return IsDlgButtonChecked(dlg, IDC_DL_NORMAL) == BST_CHECKED; }));
        EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_DL_ANONYMOUS), UINT(BST_UNCHECKED));
        SetDlgItemTextW(dlg, IDC_DL_LOGIN, L"teacher");
        SetDlgItemTextW(dlg, IDC_DL_PASSWORD, L"blackboard");
        const std::wstring refused = ClickExpectingBox(dlg, IDC_DL_CONNECT);
        EXPECT_EQ(refused.rfind(title + L"|", 0), 0u) << base::NarrowAnsi(refused);
        EXPECT_GT(refused.size(), title.size() + 1);
        EXPECT_TRUE(Items(list).empty());
        SetDlgItemTextW(dlg, IDC_DL_PASSWORD, L"chalk");
        Click(dlg, IDC_DL_CONNECT);
        EXPECT_TRUE(WaitFor([&] { return Items(list).size() == 2; }));
        // ... and its lessons are fetched under that login.
        DeleteFileW((here + L"\\Unit1.OVL").c_str());
        DeleteFileW((here + L"\\unit2.zip").c_str());
        SelectAll(list, true);
        Click(dlg, IDC_DL_DOWNLOAD);
        EXPECT_TRUE(WaitFor([&] { return Bytes(here + L"\\unit2.zip").size() == 10240; }));
        EXPECT_EQ(Bytes(here + L"\\Unit1.OVL"), Bytes(root + L"\\lessons\\Unit1.OVL"));
        EXPECT_TRUE(NoLeftovers(here));
        // A folder that is not there.
        SetDlgItemTextW(dlg, IDC_DL_URL, (L"127.0.0.1:" + std::to_wstring(ftp) + L"/nowhere").c_str());
        EXPECT_EQ(ClickExpectingBox(dlg, IDC_DL_CONNECT), L"Directory Inaccessible|nowhere");

        // HTTP: the page of the folder (typed without its "/") is scanned; each link is asked for first.
        DeleteFileW((here + L"\\Unit1.OVL").c_str());
        DeleteFileW((here + L"\\unit2.zip").c_str());
        Click(dlg, IDC_DL_HTTP);
        EXPECT_TRUE(WaitFor([&] { return IsDlgButtonChecked(dlg, IDC_DL_HTTP) == BST_CHECKED; }));
        GetDlgItemTextW(dlg, IDC_DL_URL, url, 256);
        EXPECT_EQ(url, httpSite);
        Click(dlg, IDC_DL_CONNECT);
        EXPECT_TRUE(WaitFor([&] { return Items(list).size() == 3; }));
        EXPECT_EQ(Items(list), Names({L"Unit1.OVL", L"unit2.zip", L"cut.zip"}));
        ovtest::CaptureWindow(dlg, L"download_dialog_http");
        // The transfer of cut.zip stops short: it is reported, and neither it nor a part of it is left.
        SelectAll(list, true);
        const std::wstring cut = ClickExpectingBox(dlg, IDC_DL_DOWNLOAD);
        EXPECT_NE(cut.find(L"Unable to connect to"), std::wstring::npos) << base::NarrowAnsi(cut);
        EXPECT_TRUE(WaitFor([&] { return NoLeftovers(here); }));
        EXPECT_EQ(Bytes(here + L"\\Unit1.OVL"), Bytes(root + L"\\lessons\\Unit1.OVL"));
        EXPECT_EQ(Bytes(here + L"\\unit2.zip"), Bytes(root + L"\\lessons\\unit2.zip"));
        EXPECT_EQ(GetFileAttributesW((here + L"\\cut.zip").c_str()), INVALID_FILE_ATTRIBUTES);

        // A missing file named in the address: refused, nothing written.
        SetDlgItemTextW(dlg, IDC_DL_URL, (httpSite + L"/gone.zip").c_str());
        EXPECT_EQ(ClickExpectingBox(dlg, IDC_DL_CONNECT), title + L"|Access denied: Could not establish connection");
        EXPECT_EQ(GetFileAttributesW((here + L"\\gone.zip").c_str()), INVALID_FILE_ATTRIBUTES);

        // A folder behind a password: the system's dialog asks once, and the fetch uses what was typed.
        SetDlgItemTextW(dlg, IDC_DL_URL, (L"127.0.0.1:" + std::to_wstring(http) + L"/secret/").c_str());
        Click(dlg, IDC_DL_CONNECT);
        HWND auth = nullptr;
        EXPECT_TRUE(WaitFor([&] {
            auth = nullptr;
            EnumThreadWindows(GetWindowThreadProcessId(dlg, nullptr), [](HWND w, LPARAM lp) CALLBACK {
                wchar_t cls[16] = {};
                GetClassNameW(w, cls, 16);
                if (IsWindowVisible(w) && wcscmp(cls, L"#32770") == 0 && !GetDlgItem(w, IDC_DL_URL) &&
                    FindWindowExW(w, nullptr, L"Edit", nullptr)) {
                    *reinterpret_cast<HWND*>(lp) = w;
                    return FALSE;
                }
                return TRUE;
            }, reinterpret_cast<LPARAM>(&auth));
            return auth != nullptr;
        }));
        if (auth) {
            HWND user = FindWindowExW(auth, nullptr, L"Edit", nullptr);
            HWND password = FindWindowExW(auth, user, L"Edit", nullptr);
            SetWindowTextW(user, L"teacher");
            SetWindowTextW(password, L"chalk");
            ovtest::CaptureWindow(auth, L"download_password");
            PostMessageW(auth, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
        EXPECT_TRUE(WaitFor([&] { return Items(list).size() == 1; }));
        SelectAll(list, true);
        Click(dlg, IDC_DL_DOWNLOAD);
        EXPECT_TRUE(WaitFor([&] { return !Bytes(here + L"\\private.zel").empty(); }));
        EXPECT_EQ(Bytes(here + L"\\private.zel"), Bytes(root + L"\\secret\\private.zel"));

        Click(dlg, IDC_DL_DONE);
    });
    const int result = Player_Download(Player().selection);
    teacher.join();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(NoLeftovers(here));
}

// A French student's dialog: its texts, its refusals in French, and every text whole.
TEST_F(PlayerAppTest, DownloadDialogSpeaksTheStudentsLanguage) {
    const int ftp = Port("ftp");
    ASSERT_NE(ftp, 0) << "the download peers are not running";
    Set(L"DefaultFTPSite", (L"127.0.0.1:" + std::to_wstring(ftp) + L"/nowhere").c_str());
    ASSERT_TRUE(Start(""));
    const LANGID french = MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH);
    const LCID oldLocale = GetThreadLocale();
    const LANGID oldLanguage = GetThreadUILanguage();
    SetThreadLocale(MAKELCID(french, SORT_DEFAULT));
    SetThreadUILanguage(french);
    const std::wstring title = player::ResourceString(IDS_PLAYER_TITLE);

    std::thread student([&] {
        HWND dlg = ovtest::WaitForShownDialog(L"Télécharger des exercices depuis Internet");
        ASSERT_NE(dlg, nullptr);
        wchar_t text[128] = {};
        GetDlgItemTextW(dlg, IDC_DL_DOWNLOAD, text, 128);
        EXPECT_STREQ(text, L"&Télécharger");
        EXPECT_EQ(ovtest::UnfittingTexts(dlg), L"");
        EXPECT_EQ(ovtest::CutButtonTexts(dlg), L"");
        ovtest::CaptureWindow(dlg, L"download_dialog_fr");
        EXPECT_EQ(ClickExpectingBox(dlg, IDC_DL_DOWNLOAD), L"|Aucun fichier à télécharger");
        EXPECT_EQ(ClickExpectingBox(dlg, IDC_DL_CONNECT), L"Répertoire inaccessible|nowhere");
        Click(dlg, IDC_DL_HTTP);
        EXPECT_TRUE(WaitFor([&] { return IsDlgButtonChecked(dlg, IDC_DL_HTTP) == BST_CHECKED; }));
        SetDlgItemTextW(dlg, IDC_DL_URL, L"");
        EXPECT_EQ(ClickExpectingBox(dlg, IDC_DL_CONNECT), title + L"|URL non valide : http://");
        Click(dlg, IDC_DL_DONE);
    });
    const int result = Player_Download(Player().selection);
    student.join();
    SetThreadLocale(oldLocale);
    SetThreadUILanguage(oldLanguage);
    EXPECT_EQ(result, 0);
}

}  // namespace

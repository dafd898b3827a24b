// The packaging and upload dialogs under Wine, from an editor module, driven as a teacher drives them: files
// chosen in the open dialog, an archive made in their folder and read back, files sent by FTP (as the teacher,
// anonymously, with a wrong password, into a folder that is not there) and by HTTP PUT (taken, refused without
// the login, sent to a folder that does not exist) to servers on 127.0.0.1, the server's copies compared
// byte for byte; and pictures of both dialogs.
#include "base/core/AnsiText.h"
#include "resources/editorset/EditorSetIds.h"
#include "base/core/FileIO.h"
#include "editor/package/win/PackageDialogs.h"
#include "compat/zip/core/ZipReader.h"
#include "testing/paths/TestPaths.h"
#include "testing/wintest/WinTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

constexpr int kFileNameCombo = 0x47c, kFileNameEdit = 0x480;

std::wstring PeersFolder() {
    std::wstring path = L"Z:" + base::WidenAnsi(ovtest::EnvPath("OV_UPLOAD_PEERS"));
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    return path;
}
std::wstring ServerRoot() { return PeersFolder() + L"\\root"; }

int Port(const char* which) {
    std::ifstream in(fs::path(PeersFolder() + L"\\ports.txt"));
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(std::string(which) + "=", 0) == 0) return std::stoi(line.substr(std::strlen(which) + 1));
    return 0;
}

std::string ReadAll(const std::wstring& path) {
    std::ifstream in(fs::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Noise(size_t n, uint32_t seed) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += char((seed = seed * 1103515245 + 12345) >> 24);
    return s;
}

void Press(HWND dialog, int id) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// The boxes a command of the dialog under test showed, each answered with OK: caption and text in order.
struct Box {
    std::wstring caption, text;
};
std::vector<Box> Click(HWND dialog, int id) {
    std::vector<Box> boxes;
    {
        ovtest::BoxAnswerer answerer(dialog);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        // A sending goes on a thread of its own: it has ended, and its boxes have been answered, when Send takes
        // clicks again.
        HWND send = GetDlgItem(dialog, IDC_UPLOAD_SEND);
        if (id == IDC_UPLOAD_SEND && send) ovtest::PumpUntil([&] { return IsWindowEnabled(send) != FALSE; }, 150000);
        const auto captions = answerer.Captions();
        const auto texts = answerer.Texts();
        for (size_t i = 0; i < captions.size() && i < texts.size(); ++i) boxes.push_back({captions[i], texts[i]});
    }
    return boxes;
}

std::wstring Joined(const std::vector<Box>& boxes) {
    std::wstring all;
    for (const auto& b : boxes) all += L"[" + b.caption + L"] " + b.text + L"\n";
    return all;
}

// The teacher's part in the open dialog: goes to `folder`, then chooses `names` (several in quotation marks).
// The names are typed only once the dialog shows the folder: typed sooner, they would be looked for where the
// dialog was.
std::thread ChooseInOpenDialog(const std::wstring& title, const std::wstring& folder, const std::vector<std::wstring>& names) {
    return std::thread([=] {
        HWND dialog = ovtest::WaitForShownDialog(title);
        if (!dialog) return;
        HWND name = GetDlgItem(dialog, kFileNameCombo);
        if (!name) name = GetDlgItem(dialog, kFileNameEdit);
        if (!ovtest::ShowFolderInChooser(dialog, folder)) {
            Press(dialog, IDCANCEL);   // nothing chosen: the test's look at the list fails
            return;
        }
        std::wstring typed;
        for (const std::wstring& n : names) typed += names.size() > 1 ? L"\"" + n + L"\" " : n;
        SetWindowTextW(name, typed.c_str());
        Press(dialog, IDOK);
        for (DWORD i = 0; i < ovtest::Bound(500) && IsWindow(dialog) && IsWindowVisible(dialog); ++i) Sleep(10);
    });
}

std::vector<std::wstring> ListItems(HWND dialog, int id) {
    std::vector<std::wstring> items;
    const int n = int(SendDlgItemMessageW(dialog, id, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        wchar_t text[MAX_PATH] = {};
        SendDlgItemMessageW(dialog, id, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        items.push_back(text);
    }
    return items;
}

class PackageDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        module = LoadLibraryW(L"ovcrc.dll");
        ASSERT_NE(module, nullptr);
    }
    void TearDown() override {
        if (dialog) DestroyWindow(dialog);
        FreeLibrary(module);
    }
    HWND Open(int id, DLGPROC proc, LPARAM param = 0) {
        dialog = CreateDialogParamW(module, MAKEINTRESOURCEW(id), nullptr, proc, param);
        if (dialog) ShowWindow(dialog, SW_SHOW);
        ovtest::PumpPending();
        return dialog;
    }
    // Sends the listed files: `folder` and `names` as the open dialog would have filled them.
    // Fills the dialog as Send below does, without pressing Send.
    void Fill(const std::wstring& site, const std::wstring& from, const std::vector<std::wstring>& names, bool http) {
        SetDlgItemTextW(dialog, IDC_UPLOAD_SITE, site.c_str());
        SetDlgItemTextW(dialog, IDC_UPLOAD_FILE, (names.size() == 1 ? from + L"\\" + names[0] : from).c_str());
        SendDlgItemMessageW(dialog, IDC_UPLOAD_LIST, LB_RESETCONTENT, 0, 0);
        for (const std::wstring& n : names)
            SendDlgItemMessageW(dialog, IDC_UPLOAD_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
        CheckDlgButton(dialog, IDC_UPLOAD_HTTP, http ? BST_CHECKED : BST_UNCHECKED);
    }
    std::vector<Box> Send(const std::wstring& site, const std::wstring& from, const std::vector<std::wstring>& names,
                                 bool http, const wchar_t* user = nullptr, const wchar_t* password = nullptr) {
        Fill(site, from, names, http);
        CheckRadioButton(dialog, IDC_UPLOAD_ANONYMOUS, IDC_UPLOAD_LOGIN, user ? IDC_UPLOAD_LOGIN : IDC_UPLOAD_ANONYMOUS);
        SetDlgItemTextW(dialog, IDC_UPLOAD_USER, user ? user : L"");
        SetDlgItemTextW(dialog, IDC_UPLOAD_PASSWORD, password ? password : L"");
        return Click(dialog, IDC_UPLOAD_SEND);
    }

    HINSTANCE module = nullptr;
    HWND dialog = nullptr;
    ovtest::TempFolder folder;
};

TEST_F(PackageDialogs, PacksChosenLessonFilesIntoAnArchiveInTheirFolder) {
    // A lesson folder as a teacher has it: the script, a picture, a clip list and a name with a blank.
    const std::wstring lessons = ovtest::SourcePath(L"data\\lessons");
    const std::vector<std::wstring> names = {L"listen.zel", L"listen.mmd", L"green.png", L"my notes.txt"};
    for (size_t i = 0; i + 1 < names.size(); ++i)
        ASSERT_TRUE(CopyFileW((lessons + L"\\" + names[i]).c_str(), folder.File(names[i]).c_str(), FALSE));
    ASSERT_TRUE(folder.Write(L"my notes.txt", "Play the clip twice.\r\n"));

    ASSERT_NE(Open(IDD_ZIP_FILES, package::ZipFilesDlgProc), nullptr);
    std::thread teacher = ChooseInOpenDialog(L"Choose files to include in Zip archive:", folder.Path(), names);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_ZIP_CHOOSE, BN_CLICKED), 0);
    teacher.join();
    std::vector<std::wstring> listed = ListItems(dialog, IDC_ZIP_LIST);
    std::sort(listed.begin(), listed.end());
    std::vector<std::wstring> want;
    for (const auto& n : names) want.push_back(folder.File(n));
    std::sort(want.begin(), want.end());
    EXPECT_EQ(listed, want);

    SetDlgItemTextW(dialog, IDC_ZIP_NAME, L"Listening");
    ovtest::CaptureWindow(dialog, L"package_zip_files_76");
    std::vector<Box> got = Click(dialog, IDC_ZIP_CREATE);
    ASSERT_EQ(got.size(), 1u) << Joined(got);
    EXPECT_EQ(got[0].text, L"Zip file successfully created");
    EXPECT_EQ(got[0].caption, L"Draftpad");
    EXPECT_TRUE(IsWindowVisible(dialog));   // the dialog stays for another archive

    base::Bytes bytes;
    ASSERT_TRUE(base::ReadFileBytes(fs::path(folder.File(L"Listening.zip")), 1 << 24, &bytes));
    zip::Archive archive;
    std::string error;
    ASSERT_TRUE(archive.Open(bytes, &error)) << error;
    ASSERT_EQ(archive.Entries().size(), names.size());
    for (const zip::Entry& e : archive.Entries()) {
        const std::wstring name = base::WidenAnsi(e.name);
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << e.name;
        base::Bytes data;
        ASSERT_TRUE(archive.Extract(e, &data, &error)) << error;
        EXPECT_EQ(std::string(data.begin(), data.end()), ReadAll(folder.File(name))) << e.name;
    }

    // A chosen file gone before the archive is made: the failure names it, and the older archive stays.
    ASSERT_TRUE(DeleteFileW(folder.File(L"green.png").c_str()));
    const std::string before = ReadAll(folder.File(L"Listening.zip"));
    got = Click(dialog, IDC_ZIP_CREATE);
    ASSERT_EQ(got.size(), 1u) << Joined(got);
    EXPECT_NE(got[0].text.find(L"The archive was not created"), std::wstring::npos) << got[0].text;
    EXPECT_NE(got[0].text.find(L"green.png"), std::wstring::npos) << got[0].text;
    EXPECT_EQ(ReadAll(folder.File(L"Listening.zip")), before);

    // A name that is not one file of the folder is refused, and no archive is made.
    for (const wchar_t* bad : {L"unit:7", L"sub\\unit7", L"../unit7", L"unit?"}) {
        SetDlgItemTextW(dialog, IDC_ZIP_NAME, bad);
        got = Click(dialog, IDC_ZIP_CREATE);
        ASSERT_EQ(got.size(), 1u) << Joined(got);
        EXPECT_NE(got[0].text.find(L"cannot be used here"), std::wstring::npos) << got[0].text;
    }
    const std::vector<std::wstring> left = {L"Listening.zip", L"listen.mmd", L"listen.zel", L"my notes.txt"};
    std::vector<std::wstring> files;
    for (const auto& e : fs::directory_iterator(fs::path(folder.Path()))) files.push_back(e.path().filename().wstring());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, left);

    // An empty name does nothing.
    SetDlgItemTextW(dialog, IDC_ZIP_NAME, L"");
    EXPECT_TRUE(Click(dialog, IDC_ZIP_CREATE).empty());
}

TEST_F(PackageDialogs, SendsByFtpAsTheTeacherAndReportsEveryRefusal) {
    const int ftp = Port("ftp");
    ASSERT_NE(ftp, 0);
    const std::wstring server = L"127.0.0.1:" + std::to_wstring(ftp);
    const std::string lesson = Noise(70000, 1), clip = Noise(3000, 2);
    ASSERT_TRUE(folder.Write(L"Unit1.zip", lesson));
    ASSERT_TRUE(folder.Write(L"clip.wav", clip));
    const std::wstring week = ServerRoot() + L"\\upload\\term1\\week2";
    fs::create_directories(fs::path(week));

    // The default site comes from the settings file.
    ASSERT_TRUE(folder.Write(L"winorvan.ini", "[WinOrvan]\r\nDefaultFTPSite=ftp.school.example/lessons\r\n"));
    const std::wstring ini = folder.File(L"winorvan.ini");
    ASSERT_NE(Open(IDD_UPLOAD, package::UploadDlgProc, reinterpret_cast<LPARAM>(ini.c_str())), nullptr);
    wchar_t site[MAX_PATH] = {};
    GetDlgItemTextW(dialog, IDC_UPLOAD_SITE, site, MAX_PATH);
    EXPECT_STREQ(site, L"ftp.school.example/lessons");
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_UPLOAD_ANONYMOUS), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_UPLOAD_REPORT), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_UPLOAD_HTTP), BST_UNCHECKED);

    // Two files chosen in the open dialog go into a two-level folder, as the teacher.
    std::thread teacher = ChooseInOpenDialog(L"Choose file to send", folder.Path(), {L"Unit1.zip", L"clip.wav"});
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_UPLOAD_CHOOSE, BN_CLICKED), 0);
    teacher.join();
    std::vector<std::wstring> listed = ListItems(dialog, IDC_UPLOAD_LIST);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::wstring>{L"Unit1.zip", L"clip.wav"}));
    wchar_t chosen[MAX_PATH] = {};
    GetDlgItemTextW(dialog, IDC_UPLOAD_FILE, chosen, MAX_PATH);
    EXPECT_EQ(std::wstring(chosen), folder.Path());
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_UPLOAD_FILE)));
    SetDlgItemTextW(dialog, IDC_UPLOAD_SITE, (server + L"/upload/term1/week2").c_str());
    CheckRadioButton(dialog, IDC_UPLOAD_ANONYMOUS, IDC_UPLOAD_LOGIN, IDC_UPLOAD_LOGIN);
    SetDlgItemTextW(dialog, IDC_UPLOAD_USER, L"teacher");
    SetDlgItemTextW(dialog, IDC_UPLOAD_PASSWORD, L"chalk");
    ovtest::CaptureWindow(dialog, L"package_upload_77");
    const std::vector<Box> got = Click(dialog, IDC_UPLOAD_SEND);
    ASSERT_EQ(got.size(), 1u) << Joined(got);
    EXPECT_EQ(got[0].caption, L"FTP TRANSFER");
    EXPECT_EQ(got[0].text, L"2 files transferred");
    EXPECT_TRUE(ReadAll(week + L"\\Unit1.zip") == lesson);
    EXPECT_TRUE(ReadAll(week + L"\\clip.wav") == clip);

    const struct {
        const char* what;
        std::wstring site;
        std::vector<std::wstring> names;
        const wchar_t *user, *password;
        std::vector<std::wstring> captions;   // of the boxes, in order; the last one has the count
        const wchar_t* count;
        const wchar_t* inRoot;                // a file that lands in the server's root
    } cases[] = {
        {"anonymous may not write", server + L"/upload", {L"Unit1.zip", L"clip.wav"}, nullptr, nullptr,
         {L"FTP TRANSFER FAILED", L"FTP TRANSFER FAILED", L"FTP TRANSFER"}, L"0 files transferred", nullptr},
        {"wrong password", server, {L"clip.wav"}, L"teacher", L"chalkboard", {L"FTP TRANSFER", L"FTP TRANSFER"}, L"0 files transferred",
         nullptr},
        {"a folder that is not there", server + L"/nowhere", {L"clip.wav"}, L"teacher", L"chalk",
         {L"Directory inaccessible. Uploading into the root...", L"FTP TRANSFER"}, L"1 files transferred", L"clip.wav"},
        {"an unreadable file lets the next go", server + L"/upload", {L"gone.zip", L"clip.wav"}, L"teacher", L"chalk",
         {L"FTP TRANSFER FAILED", L"FTP TRANSFER"}, L"1 files transferred", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileW((ServerRoot() + L"\\clip.wav").c_str());
        const auto sent = Send(c.site, folder.Path(), c.names, false, c.user, c.password);
        ASSERT_EQ(sent.size(), c.captions.size()) << Joined(sent);
        for (size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(sent[i].caption, c.captions[i]) << Joined(sent);
        EXPECT_EQ(sent.back().text, c.count);
        if (c.inRoot) {
            EXPECT_TRUE(ReadAll(ServerRoot() + L"\\" + c.inRoot) == clip);
        }
    }
    EXPECT_FALSE(fs::exists(fs::path(ServerRoot() + L"\\upload\\Unit1.zip")));
    EXPECT_TRUE(ReadAll(ServerRoot() + L"\\upload\\clip.wav") == clip);
}

TEST_F(PackageDialogs, SendsByHttpPutAndChecksTheServersAnswer) {
    const int http = Port("http");
    ASSERT_NE(http, 0);
    const std::wstring server = L"127.0.0.1:" + std::to_wstring(http);
    // 2048 bytes: two full blocks, and the end.
    const std::string lesson = Noise(2048, 3), clip = Noise(5000, 4);
    ASSERT_TRUE(folder.Write(L"Unit 1.zip", lesson));
    ASSERT_TRUE(folder.Write(L"clip.wav", clip));
    DeleteFileW((ServerRoot() + L"\\upload\\Unit 1.zip").c_str());
    ASSERT_NE(Open(IDD_UPLOAD, package::UploadDlgProc), nullptr);

    const struct {
        const char* what;
        std::wstring site;
        std::vector<std::wstring> names;
        const wchar_t *user, *password;
        std::vector<std::wstring> texts;   // the start of each box's text, in order
        const wchar_t* storedIn;           // the server's folder that then holds the files
    } cases[] = {
        {"two files, each taken", server + L"/upload", {L"Unit 1.zip", L"clip.wav"}, nullptr, nullptr,
         {L"Actual bytes written 2048", L"Actual bytes written 5000", L"2 files transferred"}, L"upload"},
        {"a file replaced", server + L"/upload", {L"clip.wav"}, nullptr, nullptr,
         {L"Actual bytes written 5000", L"1 files transferred"}, L"upload"},
        {"a login the folder asks for, not given", server + L"/private", {L"clip.wav"}, nullptr, nullptr,
         {L"The server did not take clip.wav: it answered 401", L"0 files transferred"}, nullptr},
        {"the login given", server + L"/private", {L"clip.wav"}, L"teacher", L"chalk",
         {L"Actual bytes written 5000", L"1 files transferred"}, L"private"},
        {"a folder the server does not have", server + L"/nowhere", {L"clip.wav"}, nullptr, nullptr,
         {L"The server did not take clip.wav: it answered 404", L"0 files transferred"}, nullptr},
        {"a site typed as an address", L"http://" + server + L"/upload", {L"clip.wav"}, nullptr, nullptr,
         {L"Type the server to send to"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto got = Send(c.site, folder.Path(), c.names, true, c.user, c.password);
        ASSERT_EQ(got.size(), c.texts.size()) << Joined(got);
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].caption, L"HTTP TRANSFER");
            EXPECT_EQ(got[i].text.rfind(c.texts[i], 0), 0u) << Joined(got);
        }
        for (const std::wstring& n : c.names) {
            if (c.storedIn) {
                EXPECT_TRUE(ReadAll(ServerRoot() + L"\\" + c.storedIn + L"\\" + n) == ReadAll(folder.File(n)));
            }
        }
    }

    // Nothing chosen in the open dialog: a full path typed into the local file field sends that file; a path
    // that names no file is refused by name, and nothing goes.
    DeleteFileW((ServerRoot() + L"\\upload\\Unit 1.zip").c_str());
    Fill(server + L"/upload", folder.Path(), {}, true);
    SetDlgItemTextW(dialog, IDC_UPLOAD_FILE, folder.File(L"Unit 1.zip").c_str());
    std::vector<Box> got = Click(dialog, IDC_UPLOAD_SEND);
    ASSERT_EQ(got.size(), 2u) << Joined(got);
    EXPECT_EQ(got[0].text, L"Actual bytes written 2048");
    EXPECT_EQ(got[1].text, L"1 files transferred");
    EXPECT_TRUE(ReadAll(ServerRoot() + L"\\upload\\Unit 1.zip") == lesson);
    for (const std::wstring& typed : {folder.File(L"gone.zip"), folder.Path()}) {
        SetDlgItemTextW(dialog, IDC_UPLOAD_FILE, typed.c_str());
        got = Click(dialog, IDC_UPLOAD_SEND);
        ASSERT_EQ(got.size(), 1u) << Joined(got);
        EXPECT_EQ(got[0].caption, L"Failed to open local file");
        EXPECT_NE(got[0].text.find(typed), std::wstring::npos) << Joined(got);
    }
}

// Whether the silent server has seen the client end the connection of a request for `name`.
bool ConnectionEnded(const std::wstring& name) {
    std::ifstream in(fs::path(PeersFolder() + L"\\ended.txt"));
    const std::string wanted = "/" + base::NarrowAnsi(name) + " ";
    std::string line;
    while (std::getline(in, line))
        if (line.find(wanted) != std::string::npos) return true;
    return false;
}

// A server that takes the connection and never answers: each sending ends by its deadline with a message that
// says so (or the library's own time-out), the dialog answers messages all the while, the server sees the
// connection of an HTTP sending end with it, and Cancel ends a sending and the dialog at once.
TEST_F(PackageDialogs, ASilentServerNeverHoldsTheDialog) {
    const int port = Port("silent");
    ASSERT_NE(port, 0);
    const std::wstring server = L"127.0.0.1:" + std::to_wstring(port);
    ASSERT_TRUE(folder.Write(L"clip.wav", Noise(5000, 5)));
    ASSERT_NE(Open(IDD_UPLOAD, package::UploadDlgProc), nullptr);
    HWND send = GetDlgItem(dialog, IDC_UPLOAD_SEND);
    for (const bool http : {true, false}) {
        SCOPED_TRACE(http ? "HTTP" : "FTP");
        // A name of this sending's own, by which the server's record of ended connections tells its request.
        const std::wstring name = L"clip-" + std::to_wstring(GetCurrentProcessId()) + (http ? L"-http" : L"-ftp") + L".wav";
        ASSERT_TRUE(CopyFileW(folder.File(L"clip.wav").c_str(), folder.File(name).c_str(), FALSE));
        Fill(server + L"/upload", folder.Path(), {name}, http);
        std::vector<Box> boxes;
        DWORD slowest = 0;
        ULONGLONG took = 0;
        {
            ovtest::BoxAnswerer answerer(dialog);
            answerer.CaptureFirst(L"", http ? L"package_upload_silent_http" : L"package_upload_silent_ftp");
            // Another thread asks the dialog's window for an answer every tenth of a second.
            std::atomic<bool> done{false}, probeEnded{false};
            std::thread probe([&] {
                while (!done) {
                    const ULONGLONG at = GetTickCount64();
                    DWORD_PTR result = 0;
                    SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_NORMAL, ovtest::Bound(10000), &result);
                    slowest = std::max(slowest, DWORD(GetTickCount64() - at));
                    Sleep(100);
                }
                probeEnded = true;
            });
            const ULONGLONG start = GetTickCount64();
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_UPLOAD_SEND, BN_CLICKED), 0);
            EXPECT_LT(GetTickCount64() - start, ovtest::Bound(2000));   // Send returns at once
            EXPECT_FALSE(IsWindowEnabled(send));
            if (http) {
                ovtest::PumpFor(2000);
                ovtest::CaptureWindow(dialog, L"package_upload_waiting");
            }
            ovtest::PumpUntil([&] { return IsWindowEnabled(send) != FALSE; }, 120000);
            took = GetTickCount64() - start;
            std::printf("%s: ended after %llu ms\n", http ? "HTTP" : "FTP", took);
            // The probe may be asking the dialog right now: this thread answers it while waiting for the probe to
            // end, or the probe would wait its whole bound on a thread that waits on it.
            done = true;
            ovtest::PumpUntil([&] { return probeEnded.load(); }, 30000);
            probe.join();
            const auto captions = answerer.Captions();
            const auto texts = answerer.Texts();
            for (size_t i = 0; i < captions.size() && i < texts.size(); ++i) boxes.push_back({captions[i], texts[i]});
        }
        EXPECT_TRUE(IsWindowEnabled(send));
        // The deadline, half a minute for one small file, is the dialog's own and is not scaled; the time to show
        // and answer its box after it is.
        EXPECT_LT(took, 30000u + ovtest::Bound(6000)) << Joined(boxes);
        EXPECT_LT(slowest, ovtest::Bound(2000));   // held for the whole wait, it would be the deadline
        ASSERT_FALSE(boxes.empty());
        const bool timedOut = boxes[0].text.find(L"did not end within") != std::wstring::npos;
        const bool counted = boxes.back().text == L"0 files transferred";
        EXPECT_TRUE(timedOut || counted) << Joined(boxes);
        for (const Box& b : boxes) EXPECT_EQ(b.caption, http ? L"HTTP TRANSFER" : L"FTP TRANSFER") << Joined(boxes);
        // The sending is over, and its connection with it: the server is not left holding it open.
        if (http) {
            const ULONGLONG over = GetTickCount64();
            EXPECT_TRUE(ovtest::PumpUntil([&] { return ConnectionEnded(name); }, 5000))
                << "the connection is still open " << GetTickCount64() - over << " ms after the sending ended";
        }
    }

    // Cancel while the sending waits: the dialog ends at once and no box follows.
    Fill(server + L"/upload", folder.Path(), {L"clip.wav"}, true);
    ovtest::BoxAnswerer answerer(dialog);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_UPLOAD_SEND, BN_CLICKED), 0);
    ovtest::PumpFor(1500);
    const ULONGLONG start = GetTickCount64();
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_LT(GetTickCount64() - start, ovtest::Bound(1000));
    EXPECT_FALSE(IsWindowVisible(dialog));
    ovtest::PumpFor(1500);
    EXPECT_TRUE(answerer.Texts().empty());
}

}  // namespace

namespace {

// Both dialogs in every language of the module: every text shows whole, and the upload's refusal of a missing
// server speaks the teacher's language.
TEST_F(PackageDialogs, EveryLanguageShowsItsTextsWhole) {
    struct Language {
        LANGID id;
        const wchar_t* ftpCaption;
        const wchar_t* noServer;   // the start of the refusal
    };
    for (const Language& l :
         {Language{MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), L"FTP TRANSFER", L"Type the server to send to"},
          Language{MAKELANGID(LANG_SPANISH, SUBLANG_SPANISH), L"TRANSFERENCIA FTP", L"Escriba el servidor al que enviar"},
          Language{MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH), L"TRANSFERT FTP", L"Tapez le serveur de destination"},
          Language{MAKELANGID(LANG_ITALIAN, SUBLANG_ITALIAN), L"TRASFERIMENTO FTP", L"Digita il server a cui inviare"},
          Language{MAKELANGID(LANG_DUTCH, SUBLANG_DUTCH), L"FTP-OVERDRACHT", L"Typ de server waarnaar u wilt verzenden"}}) {
        const LANGID language = l.id;
        const LCID oldLocale = GetThreadLocale();
        const LANGID oldLanguage = GetThreadUILanguage();
        SetThreadLocale(MAKELCID(language, SORT_DEFAULT));
        SetThreadUILanguage(language);
        for (int id : {IDD_ZIP_FILES, IDD_UPLOAD}) {
            HRSRC found = FindResourceExW(module, MAKEINTRESOURCEW(5) /* RT_DIALOG */, MAKEINTRESOURCEW(id), language);
            ASSERT_NE(found, nullptr) << language << " " << id;
            auto* dlg = static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(module, found)));
            HWND shown = CreateDialogIndirectParamW(module, dlg, nullptr,
                                                    id == IDD_ZIP_FILES ? package::ZipFilesDlgProc : package::UploadDlgProc, 0);
            ASSERT_NE(shown, nullptr);
            ShowWindow(shown, SW_SHOW);
            ovtest::PumpPending();
            EXPECT_EQ(ovtest::UnfittingTexts(shown), L"") << language << " " << id;
            if (language == MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH))
                ovtest::CaptureWindow(shown, id == IDD_ZIP_FILES ? L"package_zip_files_76_fr" : L"package_upload_77_fr");
            if (id == IDD_UPLOAD) {
                SetDlgItemTextW(shown, IDC_UPLOAD_SITE, L"");
                SetDlgItemTextW(shown, IDC_UPLOAD_FILE, L"C:\\lessons\\unit1.zel");
                ovtest::DialogWatcher box(IDOK, 10000, l.ftpCaption);
                SendMessageW(shown, WM_COMMAND, MAKEWPARAM(IDC_UPLOAD_SEND, BN_CLICKED), 0);
                ASSERT_TRUE(box.WaitHandled()) << language;
                EXPECT_EQ(box.Text().rfind(l.noServer, 0), 0u) << language;
                EXPECT_EQ(box.Unfitting(), L"") << language;
            }
            DestroyWindow(shown);
        }
        SetThreadLocale(oldLocale);
        SetThreadUILanguage(oldLanguage);
    }
}

}  // namespace

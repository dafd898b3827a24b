// The clip editor under Wine, driven by messages: devices are found, a spoken wave file opens, plays, is marked, a
// clip is named through its dialog and saved, and the reread clip file holds it; a recording is made from the null
// sound sink and saved; a video opens in its own window; a clip file of 60,000 media opens in seconds, names its
// missing media in one box and is saved again byte for byte. Captures of the main window and the dialogs land in the
// build's captures folder.
#include <windows.h>
#include <mmsystem.h>

#include "clipdesk/win/ClipDesk.h"
#include "clipdesk/ClipDeskIds.h"
#include "clipfile/core/ClipFile.h"
#include "testing/paths/TestPaths.h"
#include "testing/wintest/WinTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

// The test media that the build made.
const std::wstring& Media() {
    static const std::wstring folder = ovtest::EnvPath(L"OV_TEST_MEDIA");
    return folder;
}

HWND g_main = nullptr;

void Command(UINT id, UINT code = 0) { SendMessageW(g_main, WM_COMMAND, MAKEWPARAM(id, code), 0); }

// Answers the next dialog with this caption on a second thread: types `text` into `edit` (unless it is 0),
// captures it when `capture` names a picture, and presses OK.
class DialogTyper {
public:
    DialogTyper(std::wstring caption, int edit, std::wstring text, std::wstring capture)
        : thread_([=, this] {
              for (DWORD i = 0; i < ovtest::Bound(400); ++i) {
                  HWND d = FindWindowW(L"#32770", caption.c_str());
                  if (d && IsWindowVisible(d)) {
                      Sleep(100);
                      if (edit) SetDlgItemTextW(d, edit, text.c_str());
                      if (!capture.empty()) ovtest::CaptureWindow(d, capture);
                      PostMessageW(d, WM_COMMAND, IDOK, 0);
                      done_ = true;
                      return;
                  }
                  Sleep(25);
              }
          }) {}
    ~DialogTyper() { thread_.join(); }
    bool Done() const { return done_; }

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

class ClipDeskTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        g_main = ClipDesk_Start(GetModuleHandleW(nullptr), SW_SHOW);
        ovtest::PumpPending();
    }
    static void TearDownTestSuite() {
        if (g_main && IsWindow(g_main)) {
            ovtest::BoxAnswerer no;   // any save question: the test's files are not kept
            DestroyWindow(g_main);
        }
    }
};

TEST_F(ClipDeskTest, DevicesAreFoundAndListedInTheDeviceMenu) {
    ASSERT_TRUE(g_main);
    const ClipDeskState s = ClipDesk_State();
    EXPECT_GE(s.deviceCount, 1u);
    HMENU devices = GetSubMenu(GetMenu(g_main), 1);
    ASSERT_GT(GetMenuItemCount(devices), 0);
    wchar_t text[128] = {};
    GetMenuStringW(devices, 0, text, 128, MF_BYPOSITION);
    EXPECT_NE(text[0], 0);
    // Each item has an access key of its own (the system's devices share their maker's first word).
    std::wstring keys;
    for (int i = 0; i < GetMenuItemCount(devices); ++i) {
        GetMenuStringW(devices, UINT(i), text, 128, MF_BYPOSITION);
        const wchar_t* amp = wcschr(text, L'&');
        ASSERT_TRUE(amp && amp[1]) << i;
        const wchar_t key = towlower(amp[1]);
        EXPECT_EQ(keys.find(key), std::wstring::npos) << i;
        keys += key;
    }
    // The wave device records through the null sink: the Record button is on.
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(g_main, IDC_CD_RECORD)));
    // The program registered with the system's three-dimensional controls, which subclass its dialogs, and a
    // change of the system colours reaches them.
    HMODULE controls3d = GetModuleHandleW(L"ctl3d32.dll");
    ASSERT_NE(controls3d, nullptr);
    const auto isAuto = reinterpret_cast<BOOL(WINAPI*)()>(
        reinterpret_cast<void*>(GetProcAddress(controls3d, "Ctl3dIsAutoSubclass")));
    ASSERT_NE(isAuto, nullptr);
    EXPECT_TRUE(isAuto());
    SendMessageW(g_main, WM_SYSCOLORCHANGE, 0, 0);
}

TEST_F(ClipDeskTest, WaveOpensPlaysIsMarkedNamedAndSaved) {
    ASSERT_TRUE(g_main);
    ovtest::TempFolder folder;
    ClipDesk_SelectMediaFile(Media() + L"\\hello.wav");
    ClipDeskState s = ClipDesk_State();
    ASSERT_NE(s.device, 0u);
    EXPECT_EQ(s.type, 522u);
    EXPECT_GT(s.length, 1000u);
    EXPECT_TRUE(IsWindowVisible(FindWindowExW(g_main, nullptr, L"WaveAudio", nullptr)));
    // Opening the open media again changes nothing.
    SendMessageW(g_main, WM_HSCROLL, SB_PAGERIGHT, reinterpret_cast<LPARAM>(GetDlgItem(g_main, IDC_CD_SCALE)));
    const uint32_t at = ClipDesk_State().position;
    EXPECT_EQ(at, s.length / 16);
    Command(IDC_CD_MARKBEG);
    Command(IDC_CD_FORWARD);
    Command(IDC_CD_FORWARD);
    Command(IDC_CD_MARKEND);
    s = ClipDesk_State();
    EXPECT_EQ(s.markIn, at);
    EXPECT_EQ(s.markOut, at + 2 * (s.length / 16));
    // The position and both marks are shown as numbers.
    for (const auto& [id, value] : {std::pair{IDC_CD_POSITION, s.position}, {IDC_CD_MARKIN_NUMBER, s.markIn},
                                    {IDC_CD_MARKOUT_NUMBER, s.markOut}}) {
        wchar_t shown[32] = {};
        GetDlgItemTextW(g_main, id, shown, 32);
        EXPECT_EQ(std::to_wstring(value), shown) << id;
    }
    ovtest::PumpPending();
    ovtest::CaptureWindow(g_main, L"clipdesk-wave");

    // Play Clip plays the marked stretch and is over at its end: Play works again afterwards.
    Command(IDM_CD_PLAYCLIP);
    EXPECT_TRUE(ClipDesk_State().playing);
    EXPECT_TRUE(ovtest::PumpUntil([] { return !ClipDesk_State().playing; }, 8000));
    EXPECT_GE(ClipDesk_State().position, s.markOut - 100);

    {
        DialogTyper typer(L"Enter Clip Name", IDC_CD_NAME_EDIT, L"greeting", L"clipdesk-clipname");
        Command(IDC_CD_NAMEMARK);
    }
    EXPECT_FALSE(ClipDesk_State().clean);
    EXPECT_EQ(SendDlgItemMessageW(g_main, IDC_CD_CLIPS, CB_GETCOUNT, 0, 0), 1);
    // The same name again is refused with a message, and the dialog stays until cancelled.
    {
        ovtest::DialogWatcher refusal(IDOK, 10000, L"WinOrvan Multimedia Editor");
        DialogTyper typer(L"Enter Clip Name", IDC_CD_NAME_EDIT, L"greeting", L"");
        std::thread cancel([&refusal] {
            if (!refusal.WaitHandled()) return;
            for (DWORD i = 0; i < ovtest::Bound(200); ++i) {
                if (HWND d = FindWindowW(L"#32770", L"Enter Clip Name")) {
                    PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
                    return;
                }
                Sleep(25);
            }
        });
        Command(IDC_CD_NAMEMARK);
        cancel.join();
        EXPECT_NE(refusal.Text().find(L"\"greeting\" already exists"), std::wstring::npos) << refusal.Text();
    }
    EXPECT_EQ(SendDlgItemMessageW(g_main, IDC_CD_CLIPS, CB_GETCOUNT, 0, 0), 1);

    ASSERT_TRUE(ClipDesk_SaveClipFile(folder.File(L"lesson.mmd")));
    EXPECT_TRUE(ClipDesk_State().clean);
    std::string why;
    auto reread = clipdesk::LoadClipFile(folder.File(L"lesson.mmd"), nullptr, &why);
    ASSERT_TRUE(reread) << why;
    ASSERT_EQ(reread->Entries().size(), 1u);
    EXPECT_EQ(reread->Entries()[0].name, "hello.wav");
    ASSERT_EQ(reread->Entries()[0].clips.size(), 1u);
    EXPECT_EQ(reread->Entries()[0].clips[0].name, "greeting");
    EXPECT_EQ(reread->Entries()[0].clips[0].markIn, s.markIn);
    EXPECT_EQ(reread->Entries()[0].clips[0].markOut, s.markOut);

    // Reopened beside the media (a bare section name is found from the current folder), the clip comes back.
    SetCurrentDirectoryW(Media().c_str());
    ASSERT_TRUE(ClipDesk_OpenClipFile(folder.File(L"lesson.mmd")));
    s = ClipDesk_State();
    EXPECT_NE(s.device, 0u);
    EXPECT_EQ(s.markIn, reread->Entries()[0].clips[0].markIn);
    wchar_t title[128] = {};
    GetWindowTextW(g_main, title, 128);
    EXPECT_NE(std::wstring(title).find(L"lesson"), std::wstring::npos) << title;
    Command(IDM_CD_NEW);
    EXPECT_EQ(ClipDesk_State().device, 0u);
}

std::string FileBytes(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::wstring> FolderNames(const std::wstring& folder) {
    std::vector<std::wstring> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(folder)))
        names.push_back(entry.path().filename().wstring());
    std::sort(names.begin(), names.end());
    return names;
}

// The teacher's part in the open or save dialog whose title starts with `title`: goes to `folder`, types `name`
// and presses OK, from a second thread. Done() says whether the name went in.
class FileChooser {
public:
    FileChooser(std::wstring title, std::wstring folder, std::wstring name)
        : thread_([=, this] {
              HWND chooser = ovtest::WaitForShownDialog(title, 10000);
              if (!chooser) return;
              if (!ovtest::ShowFolderInChooser(chooser, folder)) {
                  PostMessageW(chooser, WM_COMMAND, IDCANCEL, 0);
                  return;
              }
              HWND field = GetDlgItem(chooser, 0x47c);   // the chooser's name field, in either of its forms
              if (!field) field = GetDlgItem(chooser, 0x480);
              SetWindowTextW(field, name.c_str());
              PostMessageW(chooser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                           reinterpret_cast<LPARAM>(GetDlgItem(chooser, IDOK)));
              done_ = true;
          }) {}
    ~FileChooser() {
        if (thread_.joinable()) thread_.join();
    }
    bool Done() {
        thread_.join();
        return done_;
    }

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

std::wstring Title() {
    wchar_t title[128] = {};
    GetWindowTextW(g_main, title, 128);
    return title;
}

// Save As writes the file under the name the teacher types into the save dialog, in a folder named as teachers
// name theirs (a blank, a dot, an accented letter): a name with dots keeps its middle, and the file that
// bears the name cut at its first dot is left as it was. The title names the file after a colon and a blank.
// Open reads the file chosen, dots and all.
TEST_F(ClipDeskTest, SaveAsAndOpenTakeTheNameTypedAndTouchNoOtherFile) {
    ASSERT_TRUE(g_main);
    ovtest::TempFolder folder;
    const std::string bystander = "[other.wav]\r\nkept=1, 2\r\n";
    ASSERT_TRUE(folder.Write(L"lecon.mmd", bystander));
    ASSERT_TRUE(CopyFileW((Media() + L"\\hello.wav").c_str(), folder.File(L"hello.wav").c_str(), FALSE));
    ClipDesk_SelectMediaFile(folder.File(L"hello.wav"));
    ASSERT_NE(ClipDesk_State().device, 0u);
    Command(IDC_CD_FORWARD);
    Command(IDC_CD_MARKBEG);
    Command(IDC_CD_FORWARD);
    Command(IDC_CD_MARKEND);
    const ClipDeskState s = ClipDesk_State();
    ASSERT_LT(s.markIn, s.markOut);
    {
        DialogTyper typer(L"Enter Clip Name", IDC_CD_NAME_EDIT, L"bonjour", L"");
        Command(IDC_CD_NAMEMARK);
    }
    {
        FileChooser teacher(L"Save", folder.Path(), L"lecon.clips.mmd");
        Command(IDM_CD_SAVEAS);
        ASSERT_TRUE(teacher.Done());
    }
    EXPECT_TRUE(ClipDesk_State().clean);
    const std::string saved =
        "[hello.wav]\r\nbonjour=" + std::to_string(s.markIn) + ", " + std::to_string(s.markOut) + "\r\n";
    EXPECT_EQ(FileBytes(folder.File(L"lecon.clips.mmd")), saved);
    EXPECT_EQ(FileBytes(folder.File(L"lecon.mmd")), bystander);
    EXPECT_EQ(FolderNames(folder.Path()), (std::vector<std::wstring>{L"hello.wav", L"lecon.clips.mmd", L"lecon.mmd"}));
    EXPECT_EQ(Title(), L"WinOrvan Multimedia Editor: lecon.clips.mmd");
    ovtest::CaptureWindow(g_main, L"clipdesk-saved-as");

    Command(IDM_CD_NEW);
    EXPECT_EQ(Title(), L"WinOrvan Multimedia Editor");
    SetCurrentDirectoryW(folder.Path().c_str());   // where the file's bare media name is found
    {
        FileChooser teacher(L"Open", folder.Path(), L"lecon.clips.mmd");
        Command(IDM_CD_OPEN);
        ASSERT_TRUE(teacher.Done());
    }
    EXPECT_EQ(Title(), L"WinOrvan Multimedia Editor: lecon.clips.mmd");
    wchar_t clip[32] = {};
    SendDlgItemMessageW(g_main, IDC_CD_CLIPS, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(clip));
    EXPECT_STREQ(clip, L"bonjour");
    EXPECT_NE(ClipDesk_State().device, 0u);
    EXPECT_EQ(FileBytes(folder.File(L"lecon.clips.mmd")), saved);
    Command(IDM_CD_NEW);
    SetCurrentDirectoryW(Media().c_str());
}

TEST_F(ClipDeskTest, GoToAndAboutDialogs) {
    ASSERT_TRUE(g_main);
    ClipDesk_SelectMediaFile(Media() + L"\\hello.wav");
    ASSERT_NE(ClipDesk_State().device, 0u);
    {
        DialogTyper typer(L"Go to - Milliseconds Mode", IDC_CD_GOTO_EDIT, L"700", L"clipdesk-goto");
        Command(IDM_CD_GOTO);
        EXPECT_TRUE(typer.Done());
    }
    EXPECT_EQ(ClipDesk_State().position, 700u);
    // A location that is none is refused with a message; the box stays with the entry selected to be typed again.
    {
        std::wstring refusal;
        std::pair<DWORD, DWORD> selected{0xDEADBEEF, 0xDEADBEEF};
        std::thread user([&] {
            const wchar_t* const title = L"Go to - Milliseconds Mode";
            HWND d = nullptr;
            for (DWORD i = 0; i < ovtest::Bound(400) && !(d = FindWindowW(L"#32770", title)); ++i) Sleep(25);
            if (!d) return;
            SetDlgItemTextW(d, IDC_CD_GOTO_EDIT, L"soon");
            {
                ovtest::DialogWatcher box(IDOK, 10000, L"WinOrvan Multimedia Editor");
                PostMessageW(d, WM_COMMAND, IDOK, 0);
                box.WaitHandled();
                refusal = box.Text();
            }
            for (DWORD i = 0; i < ovtest::Bound(400) && ovtest::FindShownDialog(L"WinOrvan Multimedia Editor"); ++i)
                Sleep(10);
            SendDlgItemMessageW(d, IDC_CD_GOTO_EDIT, EM_GETSEL, WPARAM(&selected.first), LPARAM(&selected.second));
            PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
        });
        Command(IDM_CD_GOTO);
        user.join();
        EXPECT_EQ(refusal, L"Invalid location");
        EXPECT_EQ(selected, (std::pair<DWORD, DWORD>{0, 4}));
    }
    EXPECT_EQ(ClipDesk_State().position, 700u);
    {
        DialogTyper about(L"About Multimedia Editor", 0, L"", L"clipdesk-about");
        Command(IDM_CD_ABOUT);
    }
    Command(IDM_CD_NEW);
}

// The controls are subclassed: Tab on one moves the focus to the next tab stop; the buttons and the scale take
// every key, a list only those it uses. A blank typed into a clip name is refused.
TEST_F(ClipDeskTest, TabMovesAmongTheControlsAndAClipNameTakesNoBlank) {
    ASSERT_TRUE(g_main);
    for (const auto& [id, allKeys] : {std::pair{IDC_CD_MARKBEG, true}, {IDC_CD_SCALE, true}, {IDC_CD_MEDIA, false}})
        EXPECT_EQ(SendDlgItemMessageW(g_main, id, WM_GETDLGCODE, 0, 0) == DLGC_WANTALLKEYS, allKeys) << id;
    HWND first = GetDlgItem(g_main, IDC_CD_MARKBEG);
    SetFocus(first);
    SendMessageW(first, WM_KEYDOWN, VK_TAB, 0);
    ovtest::PumpPending();
    EXPECT_NE(GetFocus(), first);
    EXPECT_EQ(GetFocus(), GetNextDlgTabItem(g_main, first, FALSE));

    ClipDesk_SelectMediaFile(Media() + L"\\hello.wav");
    ASSERT_NE(ClipDesk_State().device, 0u);
    std::wstring typed = L"(no dialog)";
    std::thread user([&typed] {
        HWND d = ovtest::WaitForShownDialog(L"Enter Clip Name", 10000);
        if (!d) return;
        typed = ovtest::TypeInto(GetDlgItem(d, IDC_CD_NAME_EDIT), L"a b\tc");
        PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
    });
    Command(IDC_CD_NAMEMARK);
    user.join();
    EXPECT_EQ(typed, L"abc");
    Command(IDM_CD_NEW);
}

TEST_F(ClipDeskTest, RecordingFromTheNullSinkIsSaved) {
    ASSERT_TRUE(g_main);
    ovtest::TempFolder folder;
    ovtest::BoxAnswerer boxes;
    Command(IDC_CD_RECORD);
    ClipDeskState s = ClipDesk_State();
    ASSERT_TRUE(s.recording);
    EXPECT_FALSE(s.recordingSaved);
    // A second of sound from the null sink, followed by the length display.
    auto shownLength = [] {
        wchar_t length[32] = {};
        GetDlgItemTextW(g_main, IDC_CD_LENGTH, length, 32);
        return _wtoi(length);
    };
    EXPECT_TRUE(ovtest::PumpUntil([&] { return shownLength() >= 1000; }, 10000)) << shownLength();
    Command(IDC_CD_STOP);
    EXPECT_FALSE(ClipDesk_State().recording);
    // The name's middle stays; only its extension becomes the wave file's.
    ASSERT_TRUE(ClipDesk_SaveRecordedWave(folder.File(L"take.one.txt")));
    s = ClipDesk_State();
    EXPECT_TRUE(s.recordingSaved);
    EXPECT_TRUE(boxes.Texts().empty());
    // The saved file is the open media now, with its whole length.
    EXPECT_EQ(s.type, 522u);
    EXPECT_GE(s.length, 500u);
    EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::wstring>{L"take.one.wav"});
    const std::string bytes = FileBytes(folder.File(L"take.one.wav"));
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    wchar_t shown[64] = {};
    SendDlgItemMessageW(g_main, IDC_CD_MEDIA, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(shown));
    EXPECT_NE(std::wstring(shown).find(L"take.one"), std::wstring::npos) << shown;
    Command(IDM_CD_NEW);
}

TEST_F(ClipDeskTest, VideoOpensInItsOwnWindow) {
    ASSERT_TRUE(g_main);
    ClipDesk_SelectMediaFile(Media() + L"\\clip.avi");
    const ClipDeskState s = ClipDesk_State();
    ASSERT_NE(s.device, 0u);
    EXPECT_EQ(s.type, 520u);
    EXPECT_GT(s.length, 10u);   // frames
    ASSERT_TRUE(s.videoWindow);
    EXPECT_EQ(GetParent(s.videoWindow), g_main);
    EXPECT_FALSE(IsWindowVisible(FindWindowExW(g_main, nullptr, L"WaveAudio", nullptr)));
    RECT r{};
    GetWindowRect(s.videoWindow, &r);
    EXPECT_GT(r.bottom - r.top, 100);
    SendMessageW(g_main, WM_HSCROLL, SB_PAGERIGHT, reinterpret_cast<LPARAM>(GetDlgItem(g_main, IDC_CD_SCALE)));
    ovtest::PumpPending();
    ovtest::CaptureWindow(g_main, L"clipdesk-video");
    Command(IDM_CD_NEW);
    EXPECT_EQ(ClipDesk_State().videoWindow, nullptr);
}

// A clip file and the media strings keep 8-bit names: a media file or a recording in a folder named in Greek
// and Japanese is refused with a box that names it, and the media list stays as it was.
TEST_F(ClipDeskTest, APathTheCodePageCannotSpellIsRefusedByName) {
    ASSERT_TRUE(g_main);
    ovtest::TempFolder folder(ovtest::TempFolder::Name::kBeyondCodePage);
    const std::wstring wave = folder.File(L"hello.wav");
    ASSERT_TRUE(CopyFileW((Media() + L"\\hello.wav").c_str(), wave.c_str(), FALSE));
    const LRESULT listed = SendDlgItemMessageW(g_main, IDC_CD_MEDIA, CB_GETCOUNT, 0, 0);
    ovtest::BoxAnswerer boxes;
    ClipDesk_SelectMediaFile(wave);
    EXPECT_FALSE(ClipDesk_SaveRecordedWave(folder.File(L"take.one.txt")));
    const std::vector<std::wstring> texts = boxes.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].rfind(wave + L"\n\nThis path holds characters that the system's code page has not got", 0), 0u);
    EXPECT_EQ(texts[1].rfind(folder.File(L"take.one.wav") + L"\n\n", 0), 0u);
    EXPECT_EQ(SendDlgItemMessageW(g_main, IDC_CD_MEDIA, CB_GETCOUNT, 0, 0), listed);
    EXPECT_EQ(GetFileAttributesW(folder.File(L"take.one.wav").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(ClipDeskTest, AWaveInADottedFolderOpensAndAFileNoDeviceOpensIsNamedInABox) {
    ASSERT_TRUE(g_main);
    ovtest::TempFolder temp;
    const std::wstring folder = temp.File(L"Lab Jos\x00E9.v2");
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring wave = folder + L"\\hello.wav";
    ASSERT_TRUE(CopyFileW((Media() + L"\\hello.wav").c_str(), wave.c_str(), FALSE));
    {
        ovtest::BoxAnswerer boxes;
        ClipDesk_SelectMediaFile(wave);
        EXPECT_TRUE(boxes.Texts().empty());
    }
    ClipDeskState s = ClipDesk_State();
    EXPECT_NE(s.device, 0u);
    EXPECT_EQ(s.type, 522u);
    EXPECT_GT(s.length, 1000u);
    ovtest::CaptureWindow(g_main, L"clipdesk-dotted-folder-wave");

    // A wave file that is no wave, and a file of a kind no device plays: each says so, naming the file.
    ASSERT_TRUE(temp.Write(L"Lab Jos\x00E9.v2\\broken.wav", std::string(64, 'x')));
    ASSERT_TRUE(temp.Write(L"Lab Jos\x00E9.v2\\notes.xyz", "text"));
    for (const wchar_t* name : {L"broken.wav", L"notes.xyz"}) {
        ovtest::BoxAnswerer boxes;
        boxes.CaptureFirst(folder, std::wstring(L"clipdesk-cannot-open-") + name);
        ClipDesk_SelectMediaFile(folder + L"\\" + name);
        for (DWORD i = 0; i < ovtest::Bound(200) && boxes.Texts().empty(); ++i) ovtest::PumpPending(), Sleep(10);
        const std::vector<std::wstring> texts = boxes.Texts();
        ASSERT_EQ(texts.size(), 1u) << name;
        EXPECT_EQ(texts[0].rfind(folder + L"\\" + name + L"\n\n", 0), 0u) << texts[0];
        EXPECT_EQ(ClipDesk_State().device, 0u) << name;
    }
}

// A clip file of 60,000 media, all but the first missing here, opens in seconds with one box that names the
// first missing file and counts the others; the first media opens; saved again, the file is the same bytes.
TEST_F(ClipDeskTest, ALargeClipFileOpensAtOnceNamesItsMissingMediaOnceAndSavesTheSameBytes) {
    ASSERT_TRUE(g_main);
    ovtest::TempFolder folder;
    ASSERT_TRUE(CopyFileW((Media() + L"\\hello.wav").c_str(), folder.File(L"hello.wav").c_str(), FALSE));
    constexpr int kMedia = 60000;
    std::string text = "[hello.wav]\r\nfirst=10, 400\r\n";
    for (int i = 1; i < kMedia; ++i) {
        const std::string n = std::to_string(i);
        text += "[take" + n + ".wav]\r\nword" + n + "=" + n + ", " + std::to_string(i + 900) + "\r\n";
    }
    ASSERT_TRUE(folder.Write(L"large.mmd", text));
    SetCurrentDirectoryW(folder.Path().c_str());
    std::vector<std::wstring> texts;
    DWORD openMs = 0;
    {
        ovtest::BoxAnswerer boxes;
        const DWORD start = GetTickCount();
        ASSERT_TRUE(ClipDesk_OpenClipFile(folder.File(L"large.mmd")));
        openMs = GetTickCount() - start;
        texts = boxes.Texts();
    }
    std::printf("open of %d media: %lu ms\n", kMedia, static_cast<unsigned long>(openMs));
    EXPECT_LT(openMs, ovtest::Bound(5000));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind(L"take1.wav\n\n", 0), 0u) << texts[0];
    EXPECT_NE(texts[0].find(L" 59998 "), std::wstring::npos) << texts[0];
    EXPECT_EQ(SendDlgItemMessageW(g_main, IDC_CD_MEDIA, CB_GETCOUNT, 0, 0), kMedia);
    const ClipDeskState s = ClipDesk_State();
    EXPECT_NE(s.device, 0u);
    EXPECT_EQ(s.markIn, 10u);
    EXPECT_EQ(s.markOut, 400u);

    const DWORD start = GetTickCount();
    ASSERT_TRUE(ClipDesk_SaveClipFile(folder.File(L"again.mmd")));
    const DWORD saveMs = GetTickCount() - start;
    std::printf("save of %d media: %lu ms\n", kMedia, static_cast<unsigned long>(saveMs));
    EXPECT_LT(saveMs, ovtest::Bound(5000));
    EXPECT_TRUE(FileBytes(folder.File(L"again.mmd")) == text);
    Command(IDM_CD_NEW);
    SetCurrentDirectoryW(Media().c_str());
}

}  // namespace

// Sound and video under Wine, through the platform's media devices on the test runner's null sound sink:
// named segments play and stop at their end, pause/resume/stop, recordings with the header of their real
// format, a video clip in its placed window, the Media Controls window's buttons and bar, hostile names.
#include "base/core/AnsiText.h"
#include "lessonfile/core/ClipList.h"
#include "player/windows/win/LessonWindows.h"
#include "player/media/win/Media.h"
#include "testing/lesson/LessonTest.h"
#include "testing/paths/TestPaths.h"
#include "testing/wintest/AnsiPath.h"
#include "testing/wintest/WinTest.h"

#include "player/media/tests/OperandBlocks.h"

#include <gtest/gtest.h>

#include <mmsystem.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using lessonfile::Bytes;
using ovtest::Cmd;
using ovtest::Group;

constexpr uint16_t kSound = 0x618, kClip = 0x611;



std::vector<uint8_t> ReadAll(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

struct WaveHeader {
    uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
    uint32_t rate = 0, avgBytes = 0, dataBytes = 0;
};
// The fmt and data chunks of a RIFF wave file; false when it is not one.
bool ReadWave(const std::vector<uint8_t>& f, WaveHeader* h) {
    auto u32 = [&](size_t at) { return uint32_t(f[at]) | uint32_t(f[at + 1]) << 8 | uint32_t(f[at + 2]) << 16 | uint32_t(f[at + 3]) << 24; };
    auto u16 = [&](size_t at) { return uint16_t(f[at] | f[at + 1] << 8); };
    if (f.size() < 12 || std::string(f.begin(), f.begin() + 4) != "RIFF" || std::string(f.begin() + 8, f.begin() + 12) != "WAVE")
        return false;
    bool fmt = false, data = false;
    for (size_t at = 12; at + 8 <= f.size();) {
        const std::string id(f.begin() + long(at), f.begin() + long(at + 4));
        const uint32_t n = u32(at + 4);
        if (id == "fmt " && at + 8 + 16 <= f.size()) {
            h->format = u16(at + 8);
            h->channels = u16(at + 10);
            h->rate = u32(at + 12);
            h->avgBytes = u32(at + 16);
            h->blockAlign = u16(at + 20);
            h->bits = u16(at + 22);
            fmt = true;
        } else if (id == "data") {
            h->dataBytes = n;
            data = true;
        }
        at += 8 + n + (n & 1);
    }
    return fmt && data;
}

struct Fixture {
    HWND main = nullptr, question = nullptr, bar = nullptr;
    std::wstring folder;
    std::unique_ptr<player::LessonSession> session;   // the lesson "talk.ovl" in the folder
    std::wstring ini;
};
Fixture* g = nullptr;

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_TIMER && wp == kMainMediaTimer) {
        Clip_CheckEnd();
        return 0;
    }
    if (msg == WM_MOUSEACTIVATE) MediaBar_RaiseAfterOwner();   // as the player's main window does
    return DefWindowProcW(hwnd, msg, wp, lp);
}

class MediaWinTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        g = new Fixture;
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        g->folder = std::wstring(temp) + L"ovmedia" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(g->folder.c_str(), nullptr);
        g->ini = g->folder + L"winorvan.ini";
        HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSW wc{};
        wc.lpfnWndProc = MainProc;
        wc.hInstance = instance;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = L"MediaTestMain";
        RegisterClassW(&wc);
        g->main = CreateWindowExW(0, L"MediaTestMain", L"Lesson", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 640,
                                  480, nullptr, nullptr, instance, nullptr);
        ShowWindow(g->main, SW_SHOW);
        LessonWindows_Init(instance, g->main);
        MediaHooks hooks;
        g->session = std::make_unique<player::LessonSession>(std::filesystem::path(g->folder + L"talk.ovl"));
        hooks.longestRecording = 2000;   // short enough to record past it here
        Media_Install(instance, g->main, ovtest::AnsiPath(g->ini), std::move(hooks));
        g->bar = MediaBar_Create(g->main);
    }
    static void TearDownTestSuite() {
        Media_Reset();
        Clip_Reset();
        if (g->bar) DestroyWindow(g->bar);
        LessonWindows_DestroyAll();
        DestroyWindow(g->main);
        ovtest::PumpPending();
        WIN32_FIND_DATAW fd{};
        HANDLE h = FindFirstFileW((g->folder + L"*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do DeleteFileW((g->folder + fd.cFileName).c_str());
            while (FindNextFileW(h, &fd));
            FindClose(h);
        }
        RemoveDirectoryW(g->folder.c_str());
        delete g;
        g = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(g->main);
        g->question = Wnd_Create(kQuestionWindow, -1, g->main);
        ASSERT_TRUE(g->question);
        Lsn_SetCurrentWindow(g->question);
        // The test media that the build made, beside the lesson.
        const std::wstring media = ovtest::EnvPath(L"OV_TEST_MEDIA");
        for (const wchar_t* f : {L"hello.wav", L"clip.avi"})
            ASSERT_TRUE(CopyFileW((media + L"\\" + f).c_str(), (g->folder + f).c_str(), FALSE)) << f;
        WriteClipList({"hello.wav", "clip.avi"},
                      {{"greet", 200, 1400, 0}, {"empty", 500, 500, 0}, {"movie", 0, 20, 1}, {"short", 0, 8, 1}});
        WritePrivateProfileStringW(nullptr, nullptr, nullptr, g->ini.c_str());
        Media_StartLesson(*g->session);
    }
    void TearDown() override {
        Media_Reset();
        Clip_Reset();
        LessonWindows_DestroyAll();
        ovtest::PumpPending();
    }

    static void WriteClipList(const std::vector<std::string>& files, const std::vector<lessonfile::Segment>& segs) {
        const Bytes b = lessonfile::WriteClipList(files, segs);
        std::ofstream((g->folder + L"talk.ovm").c_str(), std::ios::binary).write(reinterpret_cast<const char*>(b.data()), long(b.size()));
    }
    static void Run(uint16_t op, const Bytes& block) {
        const Bytes group = Group({Cmd(op, block)});
        Lsn_RunCommandGroup(group, nullptr);
    }
    static void Setting(const wchar_t* key, const wchar_t* value) {
        WritePrivateProfileStringW(L"WinOrvan", key, value, g->ini.c_str());
    }
    // Pumps until the media player's position has stopped changing for `quietMs`.
    static DWORD SettledPosition(DWORD quietMs = 700, DWORD timeoutMs = 8000) {
        DWORD last = Media_GetPosition(), since = GetTickCount();
        ovtest::PumpUntil([&] {
            const DWORD now = Media_GetPosition();
            if (now != last) {
                last = now;
                since = GetTickCount();
            }
            return GetTickCount() - since >= quietMs;
        }, timeoutMs);
        return last;
    }
};

TEST_F(MediaWinTest, ANamedSegmentPlaysAdvancesAndStopsAtItsEnd) {
    Run(kSound, Block({0}, u"greet"));
    ASSERT_TRUE(Media_AudioReady());
    EXPECT_EQ(Media_GetLength(), 1732u) << "the spoken file is 38198 samples at 22050 a second";
    EXPECT_TRUE(ovtest::PumpUntil([] { return Media_GetPosition() > 500; }, 5000)) << Media_GetPosition();
    // It reaches its end (a loaded machine's sound may stall on the way, so the wait is for the end itself, not
    // for a pause in the position), and stays there.
    EXPECT_TRUE(ovtest::PumpUntil([] { return Media_GetPosition() >= 1350; }, 20000)) << Media_GetPosition();
    const DWORD end = SettledPosition();
    EXPECT_GE(end, 1350u);
    EXPECT_LE(end, 1400u);
    // The bar followed it to its end.
    HWND scroll = GetDlgItem(g->bar, IDC_MEDIA_BAR);
    int lo = 0, hi = 0;
    GetScrollRange(scroll, SB_CTL, &lo, &hi);
    EXPECT_EQ(hi, 1200);
    EXPECT_GE(GetScrollPos(scroll, SB_CTL), 1100);

    // Pause holds the position, resume goes on, stop ends it.
    Run(kSound, Block({0}, u"greet"));
    ASSERT_TRUE(ovtest::PumpUntil([] { return Media_GetPosition() > 400; }, 5000));
    Run(kSound, Block({8}));
    const DWORD paused = SettledPosition(400);
    EXPECT_LT(paused, 1300u);
    Run(kSound, Block({9}));
    EXPECT_TRUE(ovtest::PumpUntil([&] { return Media_GetPosition() > paused + 100; }, 5000));
    const DWORD beforeStop = Media_GetPosition();   // under load the clip may have ended already
    Run(kSound, Block({10}));
    const DWORD stopped = SettledPosition(400);
    if (beforeStop < 1300) EXPECT_LT(stopped, 1400u) << "stopped at " << beforeStop;
}

TEST_F(MediaWinTest, EmptyMissingAndHostileNamesPlayNothing) {
    ovtest::BoxAnswerer boxes;
    Run(kSound, Block({0}, u"empty"));     // an empty segment: nothing to divide the bar by
    Run(kSound, Block({0}, u"nothing"));   // not in the clip list
    Run(kSound, Block({0}, u"GREET"));     // names are compared exactly
    EXPECT_FALSE(Media_AudioReady());
    EXPECT_EQ(Media_GetLength(), 0u);
    // Files outside the lesson's folder are not opened, recorded or deleted.
    const std::wstring outside = g->folder + L"..\\ovmedia-outside.wav";
    ASSERT_TRUE(CopyFileW((g->folder + L"hello.wav").c_str(), outside.c_str(), FALSE));
    for (const char16_t* name : {u"..\\ovmedia-outside.wav", u"Z:\\tmp\\x.wav", u"\\x.wav", u"CON"}) {
        Run(kSound, Block({1}, name));
        Run(kSound, Block({2}, name));
        Run(kSound, Block({3}, name, {500, 0}));
    }
    Run(kSound, Block({2}, u"talk.ovm"));   // only recordings (wave files) are deleted
    EXPECT_TRUE(Exists(outside));
    EXPECT_TRUE(Exists(g->folder + L"talk.ovm"));
    EXPECT_EQ(Media_GetLength(), 0u);
    EXPECT_TRUE(boxes.Texts().empty()) << "a refused name shows nothing";
    DeleteFileW(outside.c_str());
    // A damaged clip list fails the sound commands silently.
    std::ofstream((g->folder + L"talk.ovm").c_str(), std::ios::binary) << "WinOrvan-M\r\n garbage";
    Media_Reset();
    Media_StartLesson(*g->session);
    Run(kSound, Block({0}, u"greet"));
    EXPECT_FALSE(Media_AudioReady());
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(MediaWinTest, RecordingsCarryTheHeaderOfTheirRealFormat) {
    struct Case { const wchar_t* rate; const wchar_t* bits; uint32_t wantRate; uint16_t wantBits; };
    const Case cases[] = {{L"22050", L"16", 22050, 16}, {L"44100", L"8", 44100, 8}, {L"16000", L"16", 11025, 16},
                          {nullptr, nullptr, 11025, 8}};
    for (const Case& c : cases) {
        Setting(L"WaveSamplesPerSec", c.rate);
        Setting(L"WaveBitsPerSample", c.bits);
        ovtest::DialogWatcher prompt(IDOK);
        Run(kSound, Block({3}, u"answer.wav", {1000, 0}));
        ASSERT_TRUE(prompt.WaitHandled());
        EXPECT_NE(prompt.Text().find(L"record"), std::wstring::npos) << prompt.Text();
        WaveHeader h;
        ASSERT_TRUE(ReadWave(ReadAll(g->folder + L"answer.wav"), &h)) << c.wantRate;
        EXPECT_EQ(h.format, WAVE_FORMAT_PCM);
        EXPECT_EQ(h.channels, 1);
        EXPECT_EQ(h.rate, c.wantRate);
        EXPECT_EQ(h.bits, c.wantBits);
        EXPECT_EQ(h.blockAlign, c.wantBits / 8);
        EXPECT_EQ(h.avgBytes, c.wantRate * c.wantBits / 8);
        // A second of it (the driver records whole buffers of a third of a second).
        const double seconds = double(h.dataBytes) / double(h.avgBytes);
        EXPECT_NEAR(seconds, 1.0, 0.05) << c.wantRate << "/" << c.wantBits;
        EXPECT_FALSE(Exists(g->folder + L"answer.wav.part"));
    }
    // The recording plays back whole, then goes.
    Run(kSound, Block({1}, u"answer.wav"));
    EXPECT_NEAR(double(Media_GetLength()), 1000.0, 50.0);
    Run(kSound, Block({2}, u"answer.wav"));
    EXPECT_FALSE(Exists(g->folder + L"answer.wav"));
}

// A lesson that asks for more than the player records gets the longest recording, and the student is told.
TEST_F(MediaWinTest, ARecordingPastTheLongestIsCutAndTheStudentTold) {
    Setting(L"WaveSamplesPerSec", nullptr);
    Setting(L"WaveBitsPerSample", nullptr);
    ovtest::BoxAnswerer boxes;
    Run(kSound, Block({3}, u"long.wav", {3000, 0}));
    const std::vector<std::wstring> texts = boxes.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[1].find(L"cut short"), std::wstring::npos) << base::NarrowAnsi(texts[1]);
    EXPECT_NE(texts[1].find(L"2 seconds"), std::wstring::npos) << base::NarrowAnsi(texts[1]);
    WaveHeader h;
    ASSERT_TRUE(ReadWave(ReadAll(g->folder + L"long.wav"), &h));
    EXPECT_NEAR(double(h.dataBytes) / double(h.avgBytes), 2.0, 0.1);
    Run(kSound, Block({2}, u"long.wav"));
}

TEST_F(MediaWinTest, AVideoClipPlaysInItsPlacedWindow) {
    // A quarter of the window at its bottom right, then played with video.
    Run(kClip, Block({4, 8}));
    Run(kClip, Block({2}, u"movie"));
    ASSERT_TRUE(Media_VideoOpen());
    HWND video = Clip_VideoWindow();
    ASSERT_TRUE(video);
    EXPECT_EQ(GetParent(video), g->main);
    EXPECT_TRUE(IsWindowVisible(video));
    RECT client{}, r{};
    GetClientRect(g->main, &client);
    GetWindowRect(video, &r);
    MapWindowPoints(nullptr, g->main, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.right - r.left, client.right / 4);
    EXPECT_EQ(r.bottom - r.top, client.bottom / 4);
    Run(kClip, Block({3, 0, 0, 240, 350}));
    GetWindowRect(video, &r);
    MapWindowPoints(nullptr, g->main, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.right, client.right);
    EXPECT_EQ(r.bottom, client.bottom - 2);
    // Middle with left is no place: nothing moves.
    Run(kClip, Block({3, 0, 0, 141, 24}));
    RECT same{};
    GetWindowRect(video, &same);
    MapWindowPoints(nullptr, g->main, reinterpret_cast<POINT*>(&same), 2);
    EXPECT_EQ(same.left, r.left);
    // A frame is drawn: the test picture's bars are of many colours.
    ASSERT_TRUE(ovtest::PumpUntil([&] {
        const ovtest::WindowPixels px = ovtest::WindowContents(video);
        if (px.width < 8) return false;
        std::vector<uint32_t> seen;
        for (int x = 0; x < px.width; x += px.width / 8)
            if (std::find(seen.begin(), seen.end(), px.At(x, px.height / 4)) == seen.end()) seen.push_back(px.At(x, px.height / 4));
        return seen.size() >= 4;
    }, 5000));
    EXPECT_FALSE(ovtest::CaptureWindow(g->main, L"media-video-in-player").empty());
    // Played with its end watched, the window hides itself once the clip is over.
    Run(kClip, Block({6}, u"short"));
    EXPECT_TRUE(IsWindowVisible(video));
    EXPECT_TRUE(ovtest::PumpUntil([&] { return !IsWindowVisible(video); }, 6000));
    // Sound only: the window stays hidden.
    Run(kClip, Block({5}, u"movie"));
    EXPECT_FALSE(IsWindowVisible(video));
    Run(kClip, Block({1024}));
}

TEST_F(MediaWinTest, AMessageBoxStopsTheMediaAndTheVideoComesBackAfterIt) {
    // A sound, then a video over it: both play when the box comes.
    Run(kSound, Block({0}, u"greet"));
    Run(kClip, Block({2}, u"movie"));
    HWND video = Clip_VideoWindow();
    ASSERT_TRUE(video);
    ASSERT_TRUE(IsWindowVisible(video));
    bool hiddenDuringBox = false;
    DWORD soundDuringBox = 0;
    const int result = Media_AroundBox([&] {
        hiddenDuringBox = !IsWindowVisible(video);
        soundDuringBox = SettledPosition(400);
        return IDNO;
    });
    EXPECT_EQ(result, IDNO);
    EXPECT_TRUE(hiddenDuringBox);
    EXPECT_LT(soundDuringBox, 1350u) << "the sound stopped before its end";
    EXPECT_TRUE(IsWindowVisible(video)) << "the video is back once the box is closed";
    // A video that the lesson hid stays hidden after a box.
    Run(kClip, Block({16, 0}));
    Media_AroundBox([] { return IDOK; });
    EXPECT_FALSE(IsWindowVisible(video));
    Run(kClip, Block({1024}));
}

TEST_F(MediaWinTest, TheMediaControlsWindowWorksByItsButtonsAndBar) {
    ASSERT_TRUE(g->bar) << "the window or its button images could not be had";
    // Asked for by the lesson, the window shows (without taking the focus) once a device is open.
    Run(0x50D, Bytes{});
    const Bytes show = Group({Cmd(0x50D, 0)});
    Lsn_RunCommandGroup(show, nullptr);
    Run(kSound, Block({0}, u"greet"));
    ASSERT_TRUE(IsWindowVisible(g->bar));
    for (UINT id = IDC_MEDIA_PLAY; id <= IDC_MEDIA_BAR; ++id) EXPECT_TRUE(GetDlgItem(g->bar, int(id))) << id;
    auto click = [](UINT id) { SendMessageW(g->bar, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(g->bar, int(id)))); };
    HWND scroll = GetDlgItem(g->bar, IDC_MEDIA_BAR);

    click(IDC_MEDIA_PAUSE);   // pause
    const DWORD paused = SettledPosition(400);
    click(IDC_MEDIA_TO_START);
    EXPECT_EQ(Media_GetPosition(), 200u);
    EXPECT_EQ(GetScrollPos(scroll, SB_CTL), 0);
    SendMessageW(g->bar, WM_HSCROLL, SB_PAGERIGHT, LPARAM(scroll));
    EXPECT_EQ(Media_GetPosition(), 200u + 1200u / 5);
    EXPECT_EQ(GetScrollPos(scroll, SB_CTL), 240);
    click(IDC_MEDIA_TO_END);
    EXPECT_EQ(Media_GetPosition(), 1400u);
    EXPECT_EQ(GetScrollPos(scroll, SB_CTL), 1200);
    (void)paused;
    click(IDC_MEDIA_TO_START);
    click(IDC_MEDIA_PLAY);
    EXPECT_TRUE(ovtest::PumpUntil([] { return Media_GetPosition() > 500; }, 5000));
    EXPECT_TRUE(ovtest::PumpUntil([&] { return GetScrollPos(scroll, SB_CTL) > 200; }, 5000)) << "the timer moves the bar";
    // On a loaded machine the clip may reach its end before the bar has moved: Stop can then stop nothing.
    const DWORD beforeStop = Media_GetPosition();
    click(IDC_MEDIA_STOP);
    const DWORD stopped = SettledPosition(400);
    if (beforeStop < 1300) EXPECT_LT(stopped, 1400u) << "stopped at " << beforeStop;
    // The buttons show their images: a black glyph on the face colour in each.
    for (UINT id = IDC_MEDIA_PLAY; id <= IDC_MEDIA_TO_END; ++id) {
        const ovtest::WindowPixels px = ovtest::WindowContents(GetDlgItem(g->bar, int(id)));
        ASSERT_EQ(px.width, 24) << id;
        ASSERT_EQ(px.height, 22) << id;
        int glyph = 0;
        for (int y = 4; y < 18; ++y)
            for (int x = 4; x < 20; ++x) glyph += px.At(x, y) == 0x000000u;
        EXPECT_GE(glyph, 30) << "button " << id;
        EXPECT_EQ(px.At(3, 18), 0xC0C0C0u) << id;
    }
    EXPECT_FALSE(ovtest::CaptureWindow(g->bar, L"media-controls").empty());

    // A click in the main window leaves the window on top where the student sees it: the display shows the
    // window's own pixels at its place (the test's display has no window manager, which raises the clicked
    // window alone).
    RECT place{};
    GetWindowRect(g->bar, &place);
    const ovtest::WindowPixels own = ovtest::WindowContents(g->bar);
    ASSERT_GT(own.width, 0);
    auto shownOnTop = [&] {
        HDC screen = GetDC(nullptr);
        int same = 0, tried = 0;
        for (int y = 2; y < own.height - 2; y += 6)
            for (int x = 2; x < own.width - 2; x += 6, ++tried) {
                const COLORREF c = GetPixel(screen, place.left + x, place.top + y);
                same += (uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c)) == own.At(x, y);
            }
        ReleaseDC(nullptr, screen);
        return same * 10 >= tried * 9;
    };
    EXPECT_TRUE(ovtest::PumpUntil(shownOnTop, 3000)) << "before the click";
    SetForegroundWindow(g->main);
    SetCursorPos(place.left - 200, place.bottom + 150);
    INPUT press[2] = {};
    press[0].type = press[1].type = INPUT_MOUSE;
    press[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    press[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ASSERT_EQ(SendInput(2, press, sizeof(INPUT)), 2u);
    ovtest::PumpFor(500);   // the click and whatever the display does with it
    EXPECT_TRUE(ovtest::PumpUntil(shownOnTop, 3000)) << "after a click in the main window";
    // Asked away, the window hides.
    const Bytes hide = Group({Cmd(0x50D, 1)});
    Lsn_RunCommandGroup(hide, nullptr);
    EXPECT_FALSE(IsWindowVisible(g->bar));
}

}  // namespace

// The printer program under Wine, run as its own process beside this test and driven by messages: the view
// draws every script, the Settings dialog refuses a margin out of range and writes the settings file, the
// preview shows a page, Page Down and back shows the same text, a failed open keeps the document shown, an
// unsigned file is opened only after Yes; a right-to-left line stands against the right edge of a narrow view;
// the last row of a line of two million characters is reached by Ctrl+End and by the thumb; started in a
// teacher's folder the program finds its data files and writes nothing there; the dialogs' texts fit in each
// of the five languages.
// With a printer (PrynterPrint*, run by print-to-pdf.sh over a private print server): a normal start prints
// the pages with their header, a page range those pages; a hidden start prints, deletes its file and ends,
// also when its Print dialog is cancelled. Captures of the view, the Settings dialog and the preview land in
// the build's captures folder.
#include <windows.h>

#include "printer/PrynterIds.h"
#include "testing/paths/TestPaths.h"
#include "testing/wintest/WinTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

std::wstring BinFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p = path;
    return p.substr(0, p.find_last_of(L'\\') + 1);
}

std::wstring Program() { return BinFolder() + L"prynter.exe"; }
std::wstring SettingsFile() { return BinFolder() + L"prynter.INI"; }

// A signed document of the mixed-script lines, `copies` times over.
std::string MixedDocument(int copies) {
    const wchar_t* lines[] = {
        L"Latin: The quick brown fox jumps over the lazy dog.",
        L"Greek: \x0397 \x03B3\x03C1\x03AE\x03B3\x03BF\x03C1\x03B7 \x03BA\x03B1\x03C6\x03AD "
        L"\x03B1\x03BB\x03B5\x03C0\x03BF\x03CD",
        L"Cyrillic: \x0421\x044A\x0435\x0448\x044C \x0436\x0435 \x0435\x0449\x0451 \x044D\x0442\x0438\x0445",
        L"Hebrew: \x05E2\x05D1\x05E8\x05D9\x05EA \x05D4\x05D9\x05D0 \x05E9\x05E4\x05D4",
        L"Arabic: \x0627\x0644\x0644\x063A\x0629 \x0627\x0644\x0639\x0631\x0628\x064A\x0629",
        L"Chinese: \x6211\x4EEC\x5B66\x4E60\x4E2D\x6587\x3002",
        L"Japanese: \x65E5\x672C\x8A9E\x306E\x3072\x3089\x304C\x306A\x3068\x30AB\x30BF\x30AB\x30CA",
        L"Korean: \xD55C\xAD6D\xC5B4\xB97C \xACF5\xBD80\xD569\xB2C8\xB2E4.",
    };
    std::string bytes("\xFF\xFEO\0V\0", 6);
    for (int c = 0; c < copies; ++c)
        for (const wchar_t* line : lines)
            for (const wchar_t* p = line;; ++p) {
                const wchar_t ch = *p ? *p : L'\r';
                bytes.push_back(char(ch & 0xFF));
                bytes.push_back(char(ch >> 8));
                if (!*p) {
                    bytes.append("\n\0", 2);
                    break;
                }
            }
    return bytes;
}

struct Found {
    DWORD pid;
    const wchar_t* className;
    std::wstring caption;
    HWND window;
};

// A top-level window of the process with this class (or any class) and a caption starting with `caption`.
HWND FindOf(DWORD pid, const wchar_t* className, const std::wstring& caption) {
    Found f{pid, className, caption, nullptr};
    EnumWindows(
        [](HWND w, LPARAM lp) CALLBACK -> BOOL {
            auto* s = reinterpret_cast<Found*>(lp);
            DWORD p = 0;
            GetWindowThreadProcessId(w, &p);
            if (p != s->pid || !IsWindowVisible(w)) return TRUE;
            wchar_t cls[64] = {}, text[256] = {};
            GetClassNameW(w, cls, 64);
            GetWindowTextW(w, text, 256);
            if (s->className && wcscmp(cls, s->className) != 0) return TRUE;
            if (std::wstring(text).rfind(s->caption, 0) != 0) return TRUE;
            s->window = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&f));
    return f.window;
}

HWND WaitFor(DWORD pid, const wchar_t* className, const std::wstring& caption, DWORD ms = 15000) {
    for (DWORD waited = 0, bound = ovtest::Bound(ms); waited < bound; waited += 50) {
        if (HWND w = FindOf(pid, className, caption)) return w;
        Sleep(50);
    }
    return nullptr;
}

std::wstring TextOf(HWND w) {
    wchar_t text[512] = {};
    GetWindowTextW(w, text, 512);
    return text;
}

// The texts of a box's static controls, joined by newlines.
std::wstring StaticTexts(HWND box) {
    std::wstring all;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        wchar_t cls[32] = {};
        GetClassNameW(c, cls, 32);
        if (_wcsicmp(cls, L"Static") == 0) all += TextOf(c) + L"\n";
    }
    return all;
}

// Pixels of the window darker than mid grey: text drawn.
int DarkPixels(HWND w) {
    const ovtest::WindowPixels px = ovtest::WindowContents(w);
    int dark = 0;
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x)
            if (ovtest::IsDark(px.At(x, y))) ++dark;
    return dark;
}

// The dark pixels of the window once its text is drawn (it is laid out and painted in its own time): once some
// text shows, the count when it no longer changes.
int DrawnText(HWND w) {
    int dark = 0;
    for (DWORD i = 0; i < ovtest::Bound(100) && (dark = DarkPixels(w)) < 3000; ++i) Sleep(50);
    for (DWORD i = 0, last = ~0u; i < ovtest::Bound(25) && DWORD(dark) != last; ++i) {
        Sleep(200);
        last = DWORD(dark);
        dark = DarkPixels(w);
    }
    return dark;
}

std::wstring Setting(const wchar_t* section, const wchar_t* key) {
    wchar_t value[MAX_PATH] = {};
    GetPrivateProfileStringW(section, key, L"", value, MAX_PATH, SettingsFile().c_str());
    return value;
}

// One run of the program; ended at the end of the scope if it is still running.
class Prynter {
public:
    // `folder`, when given, is the program's current folder.
    Prynter(const std::wstring& args, int show, const std::wstring& folder = {}) {
        std::wstring line = L"\"" + Program() + L"\" " + args;
        STARTUPINFOW si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = WORD(show);
        started_ = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                  folder.empty() ? nullptr : folder.c_str(), &si, &pi_);
    }
    ~Prynter() {
        if (!started_) return;
        if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(pi_.hProcess, 1);
            WaitForSingleObject(pi_.hProcess, ovtest::Bound(5000));
        }
        CloseHandle(pi_.hThread);
        CloseHandle(pi_.hProcess);
    }
    bool Started() const { return started_; }
    DWORD Pid() const { return pi_.dwProcessId; }
    HWND Frame(DWORD ms = 15000) const { return WaitFor(Pid(), L"PryntFrame", L"", ms); }
    // True when the process ended within `ms` (this run's bound for it).
    bool Ended(DWORD ms) const { return WaitForSingleObject(pi_.hProcess, ovtest::Bound(ms)) == WAIT_OBJECT_0; }

private:
    PROCESS_INFORMATION pi_{};
    bool started_ = false;
};

void Command(HWND frame, UINT id) { PostMessageW(frame, WM_COMMAND, id, 0); }

// Gives the frame a command that opens a dialog, and waits for the dialog with this caption to be shown and
// filled in; null when none came.
HWND CommandDialog(const Prynter& run, HWND frame, UINT id, const std::wstring& caption) {
    Command(frame, id);
    HWND dialog = WaitFor(run.Pid(), L"#32770", caption);
    if (dialog) Sleep(200);
    return dialog;
}

// Answers a box of the process: waits for it, keeps its texts, presses `button`.
std::wstring Answer(DWORD pid, const std::wstring& caption, int button) {
    HWND box = WaitFor(pid, L"#32770", caption);
    if (!box) return L"(no box)";
    // A box under load may show before its text is set: its text is read once it has one.
    std::wstring text = StaticTexts(box);
    for (DWORD i = 0; i < ovtest::Bound(250) && text.empty(); ++i) {
        Sleep(20);
        text = StaticTexts(box);
    }
    PostMessageW(box, WM_COMMAND, button, 0);
    return text;
}

const std::wstring kAppTitle = L"WinOrvan/Versedit Multilingual Printer";

// Waits until the job that the Print dialog was just answered for has printed: its printing box has come and no
// box of the program is left. (A job done before the first look only costs the wait for its box.)
void WaitPrinted(DWORD pid) {
    WaitFor(pid, L"#32770", L"Printing", 5000);
    for (DWORD i = 0; i < ovtest::Bound(300) && FindOf(pid, L"#32770", L""); ++i) Sleep(50);
}

// Whether a box's title bar holds its whole title: the title in the caption font, the close button and the
// frame fit in the box's width.
bool TitleFits(HWND box) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return false;
    wchar_t title[256] = {};
    const int length = GetWindowTextW(box, title, 256);
    HDC dc = GetDC(box);
    HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, title, length, &size);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(box, dc);
    RECT r{};
    GetWindowRect(box, &r);
    return r.right - r.left >= size.cx + GetSystemMetrics(SM_CXSIZE) + 2 * GetSystemMetrics(SM_CXFIXEDFRAME);
}

class PrynterTest : public testing::Test {
protected:
    void SetUp() override {
        DeleteFileW(SettingsFile().c_str());
        ASSERT_TRUE(folder_.Write(L"mixed.mle", MixedDocument(1)));
    }
    void TearDown() override { DeleteFileW(SettingsFile().c_str()); }
    ovtest::TempFolder folder_;
};

TEST_F(PrynterTest, ViewSettingsAndPreview) {
    Prynter run(L"\"" + folder_.File(L"mixed.mle") + L"\"", SW_SHOWNORMAL);
    ASSERT_TRUE(run.Started());
    HWND frame = run.Frame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(TextOf(frame), L"mixed.mle - " + kAppTitle);
    EXPECT_GT(DrawnText(frame), 3000);
    ovtest::CaptureWindow(frame, L"prynter-view");

    // Without a settings file each margin shows as 1; 0.4 is refused and the dialog stays; 1.5 is kept as 1.250.
    HWND dialog = CommandDialog(run, frame, ID_PRINT_SETTINGS, L"Settings");
    ASSERT_TRUE(dialog);
    wchar_t top[32] = {};
    GetDlgItemTextW(dialog, IDC_SET_TOP, top, 32);
    EXPECT_STREQ(top, L"1");
    ovtest::CaptureWindow(dialog, L"prynter-settings");
    SetDlgItemTextW(dialog, IDC_SET_TOP, L"0.4");
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_NE(Answer(run.Pid(), kAppTitle, IDOK).find(L"between 0.5 and 20."), std::wstring::npos);
    ASSERT_TRUE(IsWindow(dialog));
    SetDlgItemTextW(dialog, IDC_SET_TOP, L"1.5");
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    for (DWORD i = 0; i < ovtest::Bound(100) && IsWindow(dialog); ++i) Sleep(50);
    EXPECT_FALSE(IsWindow(dialog));
    // The file is written once the dialog has closed, its last key last.
    for (DWORD i = 0; i < ovtest::Bound(100) && Setting(L"SETTINGS", L"BitmapPrinting").empty(); ++i) Sleep(50);
    EXPECT_EQ(Setting(L"SETTINGS", L"TopMargin"), L"1.250");
    EXPECT_EQ(Setting(L"SETTINGS", L"LeftMargin"), L"0.750");
    EXPECT_EQ(Setting(L"SETTINGS", L"LineSpacing"), L"0.000");
    EXPECT_EQ(Setting(L"SETTINGS", L"Header"), L"1");
    EXPECT_EQ(Setting(L"SETTINGS", L"FontSize"), L"SMALL");

    Command(frame, ID_FILE_PRINT_PREVIEW);
    HWND preview = nullptr;
    for (DWORD i = 0; i < ovtest::Bound(100) && !preview; ++i) {
        preview = FindWindowExW(frame, nullptr, L"PryntPreview", nullptr);
        Sleep(50);
    }
    ASSERT_TRUE(preview);
    Sleep(500);
    ovtest::CaptureWindow(frame, L"prynter-preview");
    Command(frame, ID_PREVIEW_CLOSE);

    // The recent-file list and the preview's page count are written at the end.
    PostMessageW(frame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(run.Ended(10000));
    EXPECT_EQ(Setting(L"Recent File List", L"File1"), folder_.File(L"mixed.mle"));
    EXPECT_EQ(Setting(L"SETTINGS", L"PreviewPages"), L"1");
}

TEST_F(PrynterTest, AFailedOpenKeepsTheDocumentShown) {
    ASSERT_TRUE(folder_.Write(L"short.mle", std::string("\xFF\xFEO\0V", 5)));
    WritePrivateProfileStringW(L"Recent File List", L"File1", folder_.File(L"missing.mle").c_str(),
                               SettingsFile().c_str());
    WritePrivateProfileStringW(L"Recent File List", L"File2", folder_.File(L"short.mle").c_str(),
                               SettingsFile().c_str());
    Prynter run(L"\"" + folder_.File(L"mixed.mle") + L"\"", SW_SHOWNORMAL);
    HWND frame = run.Frame();
    ASSERT_TRUE(frame);
    const int before = DrawnText(frame);
    // The list is now mixed.mle, missing.mle, short.mle: the missing file is named in a message.
    Command(frame, ID_FILE_MRU_FILE1 + 1);
    const std::wstring said = Answer(run.Pid(), kAppTitle, IDOK);
    EXPECT_NE(said.find(L"missing.mle"), std::wstring::npos) << said;
    // and dropped from the list, so that the second entry is the five-byte file, which fails without a word.
    Command(frame, ID_FILE_MRU_FILE1 + 1);
    Sleep(500);
    EXPECT_FALSE(FindOf(run.Pid(), L"#32770", L""));
    EXPECT_EQ(TextOf(frame), L"mixed.mle - " + kAppTitle);
    EXPECT_EQ(DarkPixels(frame), before);
}

// File Open: the file chosen in the system's chooser is opened and named in the title.
TEST_F(PrynterTest, TheOpenDialogOpensTheFileChosen) {
    Prynter run(L"", SW_SHOWNORMAL);
    HWND frame = run.Frame();
    ASSERT_TRUE(frame);
    HWND dialog = CommandDialog(run, frame, ID_FILE_OPEN, L"Open");
    ASSERT_TRUE(dialog);
    // The chooser's file-name box: the edit field of its combo box.
    HWND name = nullptr;
    EnumChildWindows(dialog, [](HWND c, LPARAM lp) CALLBACK -> BOOL {
        wchar_t cls[16] = {};
        GetClassNameW(c, cls, 16);
        if (_wcsicmp(cls, L"Edit") != 0) return TRUE;
        *reinterpret_cast<HWND*>(lp) = c;
        return FALSE;
    }, LPARAM(&name));
    ASSERT_TRUE(name);
    SetWindowTextW(name, folder_.File(L"mixed.mle").c_str());
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    for (DWORD i = 0; i < ovtest::Bound(200) && TextOf(frame).rfind(L"mixed", 0) != 0; ++i) Sleep(50);
    EXPECT_EQ(TextOf(frame), L"mixed.mle - " + kAppTitle);
}

TEST_F(PrynterTest, PageDownAndBackShowsTheSameText) {
    ASSERT_TRUE(folder_.Write(L"long.mle", MixedDocument(8)));
    Prynter run(L"\"" + folder_.File(L"long.mle") + L"\"", SW_SHOWNORMAL);
    HWND frame = run.Frame();
    ASSERT_TRUE(frame);
    HWND view = FindWindowExW(frame, nullptr, L"PryntView", nullptr);
    ASSERT_TRUE(view);
    DrawnText(frame);
    const ovtest::WindowPixels top = ovtest::WindowContents(frame);
    // The view scrolls and paints in its own time: each look waits until it shows what is expected.
    const auto shownTop = [&] { return ovtest::WindowContents(frame).rgb == top.rgb; };
    PostMessageW(view, WM_KEYDOWN, VK_NEXT, 0);
    for (DWORD i = 0; i < ovtest::Bound(100) && shownTop(); ++i) Sleep(50);
    EXPECT_FALSE(shownTop());
    PostMessageW(view, WM_KEYDOWN, VK_PRIOR, 0);
    for (DWORD i = 0; i < ovtest::Bound(100) && !shownTop(); ++i) Sleep(50);
    EXPECT_TRUE(shownTop());
}

// The leftmost and rightmost columns of the dark pixels in the client area of `view`, a child of `frame`, in the
// view's coordinates; {-1, -1} when it has none.
std::pair<int, int> InkColumns(HWND frame, HWND view) {
    const ovtest::ClientPixels ink(frame, view);
    std::pair<int, int> columns{-1, -1};
    for (int y = 0; y < ink.Height(); ++y)
        for (int x = 0; x < ink.Width(); ++x) {
            if (!ink.Dark(x, y)) continue;
            if (columns.first < 0 || x < columns.first) columns.first = x;
            columns.second = std::max(columns.second, x);
        }
    return columns;
}

// The lowest row of dark pixels in the client area of `view`, in the view's coordinates; -1 when it has none.
int LowestInkRow(HWND frame, HWND view) {
    const ovtest::ClientPixels ink(frame, view);
    for (int y = ink.Height() - 1; y >= 0; --y)
        for (int x = 0; x < ink.Width(); ++x)
            if (ink.Dark(x, y)) return y;
    return -1;
}

TEST_F(PrynterTest, RightToLeftLinesEndAtTheRightEdgeOfANarrowView) {
    // One Hebrew line: in a narrow window it stands against the view's right edge, in sight; made wider, the
    // window lays it out again against its new edge.
    const std::wstring hebrew = L"\xFEFFOV\x05E9\x05DC\x05D5\x05DD \x05E2\x05D5\x05DC\x05DD\r\n";
    ASSERT_TRUE(folder_.Write(L"hebrew.mle", std::string(reinterpret_cast<const char*>(hebrew.data()),
                                                         hebrew.size() * sizeof(wchar_t))));
    Prynter run(L"\"" + folder_.File(L"hebrew.mle") + L"\"", SW_SHOWNORMAL);
    HWND frame = run.Frame();
    ASSERT_TRUE(frame);
    HWND view = FindWindowExW(frame, nullptr, L"PryntView", nullptr);
    ASSERT_TRUE(view);
    for (const int width : {420, 700}) {
        SetWindowPos(frame, nullptr, 0, 0, width, 300, SWP_NOZORDER | SWP_NOACTIVATE);
        RECT client{};
        GetClientRect(view, &client);
        std::pair<int, int> ink{-1, -1};
        for (DWORD i = 0; i < ovtest::Bound(100) && (ink = InkColumns(frame, view)).second < client.right - 40; ++i)
            Sleep(50);
        ovtest::CaptureWindow(frame, L"prynter-hebrew-" + std::to_wstring(width));
        EXPECT_GE(ink.second, client.right - 40) << width;
        EXPECT_LT(ink.second, client.right) << width;
        EXPECT_GT(ink.first, client.right / 2) << width;
    }
}

// A signed document of one line of two million characters.
std::string OneLongLine() {
    std::string bytes("\xFF\xFEO\0V\0", 6);
    const std::string word("L\0o\0r\0e\0m\0 \0i\0p\0s\0u\0m\0 \0", 24);
    while (bytes.size() < 6 + 2 * 2000000) bytes += word;
    bytes.append("\r\0\n\0", 4);
    return bytes;
}

// A document of one line of two million characters: the view paints its first rows within seconds, and the
// window answers all the while, since the line is laid out a slice at a time between messages.
TEST_F(PrynterTest, ALineOfTwoMillionCharactersPaintsWithinSeconds) {
    ASSERT_TRUE(folder_.Write(L"long.mle", OneLongLine()));
    const ULONGLONG start = GetTickCount64();
    Prynter run(L"\"" + folder_.File(L"long.mle") + L"\"", SW_SHOWNORMAL);
    HWND frame = run.Frame(30000);
    ASSERT_TRUE(frame);
    HWND view = FindWindowExW(frame, nullptr, L"PryntView", nullptr);
    ASSERT_TRUE(view);
    DWORD slowest = 0;
    std::pair<int, int> ink{-1, -1};
    while (GetTickCount64() - start < ovtest::Bound(20000) && (ink = InkColumns(frame, view)).second < 0) {
        const ULONGLONG at = GetTickCount64();
        DWORD_PTR result = 0;
        SendMessageTimeoutW(frame, WM_NULL, 0, 0, SMTO_NORMAL, ovtest::Bound(10000), &result);
        slowest = std::max(slowest, DWORD(GetTickCount64() - at));
        Sleep(50);
    }
    const ULONGLONG painted = GetTickCount64() - start;
    ovtest::CaptureWindow(frame, L"prynter-two-million-characters");
    // Laid out whole before it paints or answers, the line would hold the window for minutes: the bounds are an
    // idle machine's seconds, scaled for this run.
    EXPECT_GE(ink.second, 0);
    EXPECT_LT(painted, ovtest::Bound(10000));
    EXPECT_LT(slowest, ovtest::Bound(1000));
    // Still laying the line out, the window scrolls when asked.
    const ULONGLONG at = GetTickCount64();
    DWORD_PTR result = 0;
    EXPECT_TRUE(SendMessageTimeoutW(view, WM_KEYDOWN, VK_NEXT, 0, SMTO_NORMAL, ovtest::Bound(10000), &result));
    EXPECT_LT(GetTickCount64() - at, ovtest::Bound(2000));
    std::printf("first rows painted after %llu ms; the slowest answer took %lu ms\n", painted, slowest);
}

// The mouse moved to a point of the screen, with the button events in `flags`, as the hand gives them.
void MouseAt(int x, int y, DWORD flags) {
    SetCursorPos(x, y);
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = MOUSEEVENTF_MOVE | flags;
    SendInput(1, &in, sizeof in);
    Sleep(50);
}

// A line of two million characters takes about 21,000 rows: once it is laid out, Ctrl+End shows its last rows
// above the room after the end, Ctrl+Home its first, and the thumb dragged to the bottom of its bar comes to
// the same last rows.
TEST_F(PrynterTest, TheLastRowOfALineOfTwoMillionCharactersIsReachedByKeyAndThumb) {
    ASSERT_TRUE(folder_.Write(L"long.mle", OneLongLine()));
    Prynter run(L"\"" + folder_.File(L"long.mle") + L"\"", SW_SHOWNORMAL);
    HWND frame = run.Frame(30000);
    ASSERT_TRUE(frame);
    SetWindowPos(frame, HWND_TOP, 0, 0, 700, 500, SWP_NOMOVE);
    HWND view = FindWindowExW(frame, nullptr, L"PryntView", nullptr);
    ASSERT_TRUE(view);
    RECT client{};
    GetClientRect(view, &client);
    const int half = client.bottom / 2;
    // At the end the last row stands just above the room after it, half the view; rows are 21 high.
    auto atTheEnd = [&] {
        const int lowest = LowestInkRow(frame, view);
        return lowest > half - 3 * 21 && lowest <= half;
    };
    const ULONGLONG start = GetTickCount64();
    bool reached = false;
    while (!reached && GetTickCount64() - start < ovtest::Bound(90000)) {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(view, WM_KEYDOWN, VK_END, 0, SMTO_NORMAL, 10000, &result);
        Sleep(300);
        reached = atTheEnd();
    }
    std::printf("Ctrl+End reached the last row after %llu ms\n", GetTickCount64() - start);
    ASSERT_TRUE(reached) << LowestInkRow(frame, view);
    // The line's height is exact only once its layout is done, and the end may move by a few pixels until
    // then: Ctrl+End is pressed again until the end stands still for a second and a half.
    int lastRow = LowestInkRow(frame, view);
    for (int still = 0; still < 5 && GetTickCount64() - start < ovtest::Bound(120000);) {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(view, WM_KEYDOWN, VK_END, 0, SMTO_NORMAL, 10000, &result);
        Sleep(300);
        const int row = LowestInkRow(frame, view);
        still = row == lastRow ? still + 1 : 0;
        lastRow = row;
    }
    ovtest::CaptureWindow(frame, L"prynter-two-million-characters-end");
    ASSERT_TRUE(atTheEnd()) << lastRow;

    PostMessageW(view, WM_KEYDOWN, VK_HOME, 0);
    // Home is taken and the top drawn when the view has time for it: looked for, not slept for.
    bool home = false;
    for (DWORD i = 0; i < ovtest::Bound(100) && !(home = LowestInkRow(frame, view) > half); ++i) Sleep(50);
    EXPECT_TRUE(home) << LowestInkRow(frame, view);
    // The thumb, at the top of its bar below the arrow, is dragged to the bar's end.
    POINT topLeft{0, 0}, bottomRight{client.right, client.bottom};
    ClientToScreen(view, &topLeft);
    ClientToScreen(view, &bottomRight);
    const int x = bottomRight.x + GetSystemMetrics(SM_CXVSCROLL) / 2;
    const int y = topLeft.y + GetSystemMetrics(SM_CYVSCROLL) + 4;
    SetForegroundWindow(frame);
    MouseAt(x, y, 0);
    MouseAt(x, y, MOUSEEVENTF_LEFTDOWN);
    for (int step = 1; step <= 10; ++step) MouseAt(x, y + (bottomRight.y - 2 - y) * step / 10, 0);
    MouseAt(x, bottomRight.y - 2, MOUSEEVENTF_LEFTUP);
    for (DWORD i = 0; i < ovtest::Bound(100) && LowestInkRow(frame, view) != lastRow; ++i) Sleep(50);
    ovtest::CaptureWindow(frame, L"prynter-two-million-characters-thumb");
    const int thumbRow = LowestInkRow(frame, view);
    // Ctrl+End once more comes to the same rows: should the line's height have settled after the first Ctrl+End,
    // the thumb and the key still agree.
    PostMessageW(view, WM_KEYDOWN, VK_END, 0);
    int keyRow = LowestInkRow(frame, view);
    for (DWORD i = 0; i < ovtest::Bound(20); ++i) {
        Sleep(50);
        keyRow = LowestInkRow(frame, view);
        if (keyRow == thumbRow) break;
    }
    EXPECT_EQ(thumbRow, keyRow) << "first Ctrl+End: " << lastRow;
}

// Started in a teacher's folder that holds a document, the printer finds its data files through the folder
// its settings name: the view shows the document, no box comes and nothing is written beside the document.
// With its data files nowhere, one box names them and the folders looked in, and the program ends.
TEST_F(PrynterTest, StartedInATeachersFolderItFindsItsDataAndWritesNothingThere) {
    const std::wstring teacher = folder_.File(L"Cours de Jos\x00E9.v2");
    ASSERT_TRUE(CreateDirectoryW(teacher.c_str(), nullptr));
    ASSERT_TRUE(folder_.Write(L"Cours de Jos\x00E9.v2\\lesson one.mle", MixedDocument(1)));
    auto names = [&] {
        std::vector<std::wstring> found;
        WIN32_FIND_DATAW f{};
        HANDLE h = FindFirstFileW((teacher + L"\\*").c_str(), &f);
        if (h == INVALID_HANDLE_VALUE) return found;
        do {
            if (wcscmp(f.cFileName, L".") && wcscmp(f.cFileName, L"..")) found.push_back(f.cFileName);
        } while (FindNextFileW(h, &f));
        FindClose(h);
        return found;
    };
    const std::vector<std::wstring> only{L"lesson one.mle"};
    ASSERT_TRUE(WritePrivateProfileStringW(L"Settings", L"DataFolder", ovtest::EnvPath(L"OV_DATA_DIR").c_str(),
                                           SettingsFile().c_str()));
    {
        Prynter run(L"\"lesson one.mle\"", SW_SHOWNORMAL, teacher);
        HWND frame = run.Frame();
        ASSERT_TRUE(frame);
        HWND view = FindWindowExW(frame, nullptr, L"PryntView", nullptr);
        ASSERT_TRUE(view);
        EXPECT_TRUE(ovtest::PumpUntil([&] { return InkColumns(frame, view).second > 100; }, 10000));
        ovtest::CaptureWindow(frame, L"prynter-teachers-folder");
        EXPECT_EQ(FindOf(run.Pid(), L"#32770", L""), nullptr) << StaticTexts(FindOf(run.Pid(), L"#32770", L""));
        PostMessageW(frame, WM_CLOSE, 0, 0);
        EXPECT_TRUE(run.Ended(ovtest::Bound(10000)));
    }
    EXPECT_EQ(names(), only);

    DeleteFileW(SettingsFile().c_str());
    {
        Prynter run(L"\"lesson one.mle\"", SW_SHOWNORMAL, teacher);
        const std::wstring text = Answer(run.Pid(), kAppTitle, IDOK);
        EXPECT_NE(text.find(L"uni2fnt7.ovf"), std::wstring::npos) << text;
        EXPECT_NE(text.find(teacher), std::wstring::npos) << text;
        EXPECT_TRUE(run.Ended(ovtest::Bound(10000)));
    }
    EXPECT_EQ(names(), only);
}

TEST_F(PrynterTest, AnUnsignedFileOpensOnlyAfterYes) {
    // Without its signature: the first character stays part of the text.
    ASSERT_TRUE(folder_.Write(L"plain.txt", MixedDocument(1).substr(6)));
    {
        Prynter run(L"\"" + folder_.File(L"plain.txt") + L"\"", SW_SHOWNORMAL);
        HWND box = WaitFor(run.Pid(), L"#32770", kAppTitle);
        ASSERT_TRUE(box);
        // widened as it is first activated
        for (DWORD i = 0; i < ovtest::Bound(100) && !TitleFits(box); ++i) Sleep(20);
        EXPECT_TRUE(TitleFits(box));
        // drawn once it has its text
        for (DWORD i = 0; i < ovtest::Bound(250) && StaticTexts(box).empty(); ++i) Sleep(20);
        RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        ovtest::CaptureWindow(box, L"prynter-unsigned-box");
        EXPECT_NE(Answer(run.Pid(), kAppTitle, IDNO).find(L"This is not an Orvan 2.0 file.\nWould you like to continue"),
                  std::wstring::npos);
        EXPECT_TRUE(run.Ended(10000));  // refused at the start: no window, the program ends
    }
    Prynter run(L"\"" + folder_.File(L"plain.txt") + L"\"", SW_SHOWNORMAL);
    Answer(run.Pid(), kAppTitle, IDYES);
    HWND frame = run.Frame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(TextOf(frame), L"plain.txt - " + kAppTitle);
}

// Each language's About box and Settings dialog, made from the program's own templates: every text fits its
// control. The Settings dialogs are captured (prynter-settings-<language>).
TEST(PrynterLanguages, EveryDialogTextFits) {
    HMODULE program = LoadLibraryExW(Program().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(program);
    const std::pair<LANGID, const wchar_t*> languages[] = {
        {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), L"en"}, {MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH), L"fr"},
        {MAKELANGID(LANG_ITALIAN, SUBLANG_ITALIAN), L"it"},    {MAKELANGID(LANG_DUTCH, SUBLANG_DUTCH), L"nl"},
        {MAKELANGID(LANG_SPANISH, SUBLANG_NEUTRAL), L"es"}};
    for (const auto& [language, name] : languages) {
        for (int id : {IDD_PRYNTER_ABOUT, IDD_PRYNTER_SETTINGS}) {
            SCOPED_TRACE(std::wstring(name) + L" " + std::to_wstring(id));
            HRSRC found = FindResourceExW(program, MAKEINTRESOURCEW(5), MAKEINTRESOURCEW(id), language);
            ASSERT_TRUE(found);
            auto* tmpl = static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(program, found)));
            HWND box = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), tmpl, nullptr,
                                                  [](HWND, UINT, WPARAM, LPARAM) CALLBACK -> INT_PTR { return FALSE; }, 0);
            ASSERT_TRUE(box);
            EXPECT_EQ(ovtest::UnfittingTexts(box), L"");
            if (id == IDD_PRYNTER_SETTINGS) {
                ShowWindow(box, SW_SHOW);
                ovtest::PumpPending();
                ovtest::CaptureWindow(box, std::wstring(L"prynter-settings-") + name);
            }
            DestroyWindow(box);
        }
    }
    FreeLibrary(program);
}

// --- With a printer -------------------------------------------------------------------------------------

// The name of this run's documents, by which the print script finds their PDF files.
std::wstring Tag() {
    wchar_t tag[64] = {};
    GetEnvironmentVariableW(L"OV_PRINT_TAG", tag, 64);
    return tag[0] ? tag : L"ovprint";
}

class PrynterPrint : public PrynterTest {};

TEST_F(PrynterPrint, ANormalStartPrintsEveryPageWithItsHeader) {
    const std::wstring name = Tag() + L"_normal.mle";
    ASSERT_TRUE(folder_.Write(name, MixedDocument(8)));
    Prynter run(L"\"" + folder_.File(name) + L"\"", SW_SHOWNORMAL);
    HWND frame = run.Frame();
    ASSERT_TRUE(frame);
    Command(frame, ID_FILE_PRINT);
    Answer(run.Pid(), L"Print", IDOK);
    WaitPrinted(run.Pid());
    PostMessageW(frame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(run.Ended(10000));
    EXPECT_NE(GetFileAttributesW(folder_.File(name).c_str()), INVALID_FILE_ATTRIBUTES);  // kept
}

// Pages 2 to 2 of the Print dialog: the page numbers are those of the whole document's pagination.
TEST_F(PrynterPrint, APageRangePrintsThosePagesOfTheWholeDocument) {
    const std::wstring name = Tag() + L"_range.mle";
    ASSERT_TRUE(folder_.Write(name, MixedDocument(8)));
    Prynter run(L"\"" + folder_.File(name) + L"\"", SW_SHOWNORMAL);
    HWND frame = run.Frame();
    ASSERT_TRUE(frame);
    HWND dialog = CommandDialog(run, frame, ID_FILE_PRINT, L"Print");
    ASSERT_TRUE(dialog);
    constexpr int kAllPages = 0x420, kPageRange = 0x422, kFromPage = 0x480, kToPage = 0x481;
    SendMessageW(GetDlgItem(dialog, kAllPages), BM_SETCHECK, BST_UNCHECKED, 0);
    SendMessageW(GetDlgItem(dialog, kPageRange), BM_SETCHECK, BST_CHECKED, 0);
    SetDlgItemTextW(dialog, kFromPage, L"2");
    SetDlgItemTextW(dialog, kToPage, L"2");
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    WaitPrinted(run.Pid());
    PostMessageW(frame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(run.Ended(10000));
}

// From a folder named as users name theirs, and from one whose name only the wide calls reach: each document
// named apart, so that the print script finds the pages of each.
TEST_F(PrynterPrint, AHiddenStartPrintsDeletesItsFileAndEnds) {
    const ovtest::TempFolder beyond(ovtest::TempFolder::Name::kBeyondCodePage);
    const struct {
        const ovtest::TempFolder* folder;
        const wchar_t* name;
    } cases[] = {{&folder_, L"_hidden.mle"}, {&beyond, L"_wide.mle"}};
    for (const auto& c : cases) {
        const std::wstring path = c.folder->File(Tag() + c.name);
        SCOPED_TRACE(path);
        ASSERT_TRUE(c.folder->Write(Tag() + c.name, MixedDocument(1)));
        Prynter run(L"\"" + path + L"\"", SW_HIDE);
        Answer(run.Pid(), L"Print", IDOK);
        EXPECT_TRUE(run.Ended(20000));
        EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_FALSE(FindOf(run.Pid(), L"PryntFrame", L""));
    }
}

TEST_F(PrynterPrint, AHiddenStartWhosePrintDialogIsCancelledEndsAndDeletesItsFile) {
    const std::wstring name = Tag() + L"_cancel.mle";
    ASSERT_TRUE(folder_.Write(name, MixedDocument(1)));
    Prynter run(L"\"" + folder_.File(name) + L"\"", SW_HIDE);
    Answer(run.Pid(), L"Print", IDCANCEL);
    EXPECT_TRUE(run.Ended(10000));
    EXPECT_EQ(GetFileAttributesW(folder_.File(name).c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace

// The lesson selection window under Wine: the list of a folder tree under the filters, with Greek and Chinese
// names; navigation by Enter, Backspace, Up, double click and the combo box; a file made on disk appearing by
// itself; Run on a compiled lesson, a script and an archive, and the return to the window at the lesson's end.
#include "editor/package/core/PackageRules.h"
#include "player/app/tests/PlayerFixture.h"

#include <commctrl.h>
#include <zlib.h>

#include <algorithm>
#include <map>
#include <thread>

namespace {

constexpr UINT kIdList = 2, kIdCombo = 7, kIdRun = 8, kIdUp = 1099;

HWND List() { return GetDlgItem(Player().selection, kIdList); }

std::vector<std::wstring> Items() {
    std::vector<std::wstring> out;
    const int n = ListView_GetItemCount(List());
    for (int i = 0; i < n; ++i) {
        wchar_t text[MAX_PATH] = {};
        ListView_GetItemText(List(), i, 0, text, MAX_PATH);
        out.push_back(text);
    }
    return out;
}
bool Listed(const std::wstring& name) {
    const auto items = Items();
    return std::find(items.begin(), items.end(), name) != items.end();
}
void SelectItem(const std::wstring& name) {
    const auto items = Items();
    const int n = int(std::find(items.begin(), items.end(), name) - items.begin());
    ListView_SetItemState(List(), n, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ovtest::PumpPending();
}
void Key(UINT vk) {
    SendMessageW(List(), WM_KEYDOWN, vk, 0);
    ovtest::PumpPending();
}
bool SelectionShown() { return Player().selection && IsWindowVisible(Player().selection); }

// The two panes of the selection window: lesson windows, the description first (it lies above the folder's).
std::vector<HWND> Panes() {
    std::vector<HWND> out;
    for (HWND c = GetWindow(Player().selection, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (Wnd_GetRichText(c)) out.push_back(c);
    std::sort(out.begin(), out.end(), [](HWND a, HWND b) {
        RECT ra{}, rb{};
        GetWindowRect(a, &ra), GetWindowRect(b, &rb);
        return ra.top < rb.top;
    });
    return out;
}

// How many pixels inside a child's client area, as the window shows it, differ from that area's commonest
// colour: 0 for a pane drawn blank.
int InkPixels(const ovtest::WindowPixels& shot, HWND child) {
    RECT window{}, client{};
    GetWindowRect(Player().selection, &window);
    GetClientRect(child, &client);
    MapWindowPoints(child, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
    OffsetRect(&client, -window.left, -window.top);
    std::map<uint32_t, int> colours;
    for (int y = std::max<int>(0, client.top); y < std::min<int>(shot.height, client.bottom); ++y)
        for (int x = std::max<int>(0, client.left); x < std::min<int>(shot.width, client.right); ++x) ++colours[shot.At(x, y)];
    int total = 0, most = 0;
    for (const auto& [colour, n] : colours) total += n, most = std::max(most, n);
    return total - most;
}

std::string Bytes(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    std::string out;
    if (h == INVALID_HANDLE_VALUE) return out;
    char buf[65536];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got) out.append(buf, got);
    CloseHandle(h);
    return out;
}

// A zip archive of stored entries.
std::string StoredZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    auto u16 = [](std::string& s, uint32_t v) { s += char(v), s += char(v >> 8); };
    auto u32 = [&](std::string& s, uint32_t v) { u16(s, v & 0xFFFF), u16(s, v >> 16); };
    std::string body, dir;
    for (const auto& [name, data] : entries) {
        const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
        const uint32_t at = uint32_t(body.size());
        auto common = [&](std::string& s) {
            u16(s, 20), u16(s, 0), u16(s, 0), u32(s, 0), u32(s, crc), u32(s, uint32_t(data.size()));
            u32(s, uint32_t(data.size())), u16(s, uint16_t(name.size())), u16(s, 0);
        };
        u32(body, 0x04034b50), common(body), body += name, body += data;
        u32(dir, 0x02014b50), u16(dir, 20), common(dir), u16(dir, 0), u16(dir, 0), u16(dir, 0), u32(dir, 0), u32(dir, at);
        dir += name;
    }
    std::string end;
    u32(end, 0x06054b50), u16(end, 0), u16(end, 0), u16(end, uint16_t(entries.size())), u16(end, uint16_t(entries.size()));
    u32(end, uint32_t(dir.size())), u32(end, uint32_t(body.size())), u16(end, 0);
    return body + dir + end;
}

class SelectWindowTest : public PlayerAppTest {};

TEST_F(SelectWindowTest, ListsFiltersAndNavigates) {
    const std::wstring greek = L"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac", chinese = L"\u4e2d\u6587";
    ASSERT_TRUE(CreateDirectoryW(folder_.File(greek).c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(folder_.File(chinese).c_str(), nullptr));
    const std::string lesson = Bytes(folder_.File(L"lessons\\greetings.ovl"));
    ASSERT_FALSE(lesson.empty());
    for (const wchar_t* name : {L"\u03bc\u03ac\u03b8\u03b7\u03bc\u03b1.ovl", L"script.zel", L"pack.ZIP", L"notes.txt",
                                L"short.ov", L"odd.OVL ZIP"})
        ASSERT_TRUE(folder_.Write(greek + L"\\" + name, lesson));
    ASSERT_TRUE(folder_.Write(chinese + L"\\\u8bfe.zel", "x"));

    ASSERT_TRUE(Start(""));
    ASSERT_TRUE(Play(SelectionShown));
    EXPECT_FALSE(IsWindowVisible(Player().main));
    EXPECT_TRUE(Listed(L"lessons"));

    // Enter opens a folder; the filters list whole extensions only (in the folder's own order, compared here
    // as sets).
    auto sorted = [](std::vector<std::wstring> v) { return std::sort(v.begin(), v.end()), v; };
    SelectItem(greek);
    Key(VK_RETURN);
    EXPECT_EQ(sorted(Items()), sorted({L"pack.ZIP", L"script.zel", L"\u03bc\u03ac\u03b8\u03b7\u03bc\u03b1.ovl"}));
    struct Filter { UINT command; std::vector<std::wstring> items; };
    const Filter filters[] = {
        {201, {L"\u03bc\u03ac\u03b8\u03b7\u03bc\u03b1.ovl"}}, {204, {L"script.zel"}}, {205, {L"pack.ZIP"}},
        {206, {L"pack.ZIP", L"script.zel", L"\u03bc\u03ac\u03b8\u03b7\u03bc\u03b1.ovl"}}};
    for (const Filter& f : filters) {
        SendMessageW(Player().selection, WM_COMMAND, f.command, 0);
        ovtest::PumpPending();
        EXPECT_EQ(sorted(Items()), sorted(f.items)) << f.command;
        EXPECT_EQ(GetMenuState(GetMenu(Player().selection), f.command, MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED));
    }

    // A file made on disk appears by itself.
    ASSERT_TRUE(folder_.Write(greek + L"\\later.ovl", lesson));
    EXPECT_TRUE(Play([] { return Listed(L"later.ovl"); }, 4000));

    // Backspace goes up, the Up button too, a double click opens, the combo box goes to a folder of the chain.
    Key(VK_BACK);
    EXPECT_TRUE(Listed(greek));
    SelectItem(chinese);
    NMHDR click{List(), kIdList, UINT(NM_DBLCLK)};
    SendMessageW(Player().selection, WM_NOTIFY, kIdList, reinterpret_cast<LPARAM>(&click));
    ovtest::PumpPending();
    EXPECT_EQ(Items(), std::vector<std::wstring>{L"\u8bfe.zel"});
    SendMessageW(Player().selection, WM_COMMAND, kIdUp, 0);
    ovtest::PumpPending();
    EXPECT_TRUE(Listed(chinese));
    HWND combo = GetDlgItem(Player().selection, kIdCombo);
    const int depth = int(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    ASSERT_GE(depth, 2);
    SendMessageW(combo, CB_SETCURSEL, WPARAM(depth - 2), 0);
    SendMessageW(Player().selection, WM_COMMAND, MAKEWPARAM(kIdCombo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    ovtest::PumpPending();
    wchar_t current[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, current);
    const std::wstring parent = folder_.Path().substr(0, folder_.Path().find_last_of(L'\\'));
    EXPECT_EQ(std::wstring(current), parent);

    // The chain starts at the desktop, which lists its children and has nothing above it.
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    SendMessageW(Player().selection, WM_COMMAND, MAKEWPARAM(kIdCombo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    ovtest::PumpPending();
    EXPECT_FALSE(Items().empty());
    const std::vector<std::wstring> desktop = Items();
    Key(VK_BACK);
    EXPECT_EQ(Items(), desktop);
}

TEST_F(SelectWindowTest, RunsLessonsAndComesBack) {
    const std::string lesson = Bytes(folder_.File(L"lessons\\greetings.ovl"));
    ASSERT_TRUE(CreateDirectoryW(folder_.File(L"packed").c_str(), nullptr));
    ASSERT_TRUE(folder_.Write(L"packed\\Trip.ZIP", StoredZip({{"Trip.ovl", lesson}})));
    ASSERT_TRUE(folder_.Write(L"packed\\bad.zip", StoredZip({{"../bad.ovl", lesson}})));
    ASSERT_TRUE(folder_.Write(L"packed\\bad.ovl", "a stale lesson"));
    // A lesson packed as the editors' packing dialog packs it, by a teacher who keeps it in a folder of her own.
    ASSERT_TRUE(CreateDirectoryW(folder_.File(L"to pack").c_str(), nullptr));
    ASSERT_TRUE(CopyFileW(folder_.File(L"lessons\\greetings.ovl").c_str(), folder_.File(L"to pack\\Unit 2.ovl").c_str(),
                          TRUE));
    ASSERT_EQ(package::ZipFileList({base::NarrowAnsi(folder_.File(L"to pack\\Unit 2.ovl"))},
                                   base::NarrowAnsi(folder_.File(L"packed\\Unit 2.zip")), ""),
              zip::kDzipOk)
        << zip::LastDzipError();
    ASSERT_TRUE(Start(""));
    ASSERT_TRUE(Play(SelectionShown));

    SelectItem(L"lessons");
    Key(VK_RETURN);
    // The lesson's description shows in its pane. A compiled lesson beside its script is listed under the
    // compiled-only filter.
    SendMessageW(Player().selection, WM_COMMAND, 201, 0);
    ovtest::PumpPending();
    SelectItem(L"greetings.ovl");
    EXPECT_TRUE(Play([] {
        std::u16string text;
        for (HWND c = GetWindow(Player().selection, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (Wnd_Kind(c) || Wnd_GetRichText(c)) {
                Wnd_GetText(c, &text);
                if (text.find(u"Greetings") != std::u16string::npos) return true;
            }
        return false;
    }));
    ovtest::CaptureWindow(Player().selection, L"select-window");
    // Both panes show what they hold: the description's text, the folder's picture.
    const std::vector<HWND> panes = Panes();
    ASSERT_EQ(panes.size(), 2u);
    const ovtest::WindowPixels shot = ovtest::WindowContents(Player().selection);
    EXPECT_GT(InkPixels(shot, panes[0]), 50);
    EXPECT_GT(InkPixels(shot, panes[1]), 50);

    // A compiled lesson runs; its end brings the window back.
    SendMessageW(Player().selection, WM_COMMAND, kIdRun, 0);
    ASSERT_TRUE(Play([] { return Player_LessonRunning() && IsWindowVisible(Player().main); }));
    EXPECT_FALSE(SelectionShown());
    PostMessageW(Player().main, WM_COMMAND, IDM_QUIT_LESSON, 0);
    ASSERT_TRUE(Play(SelectionShown));
    EXPECT_FALSE(IsWindowVisible(Player().main));

    // A script is compiled and run.
    SendMessageW(Player().selection, WM_COMMAND, 206, 0);
    ovtest::PumpPending();
    DeleteFileW(folder_.File(L"lessons\\jumble.ovl").c_str());
    SelectItem(L"jumble.zel");
    SendMessageW(Player().selection, WM_COMMAND, kIdRun, 0);
    ASSERT_TRUE(Play([] { return Player_LessonRunning(); }));
    ASSERT_TRUE(Player_Session());
    EXPECT_NE(Player_Session()->Path().wstring().find(L"jumble"), std::wstring::npos);
    PostMessageW(Player().main, WM_COMMAND, IDM_QUIT_LESSON, 0);
    ASSERT_TRUE(Play(SelectionShown));

    // Selecting an archive unpacks nothing; Run unpacks it and runs its lesson.
    Key(VK_BACK);
    SelectItem(L"packed");
    Key(VK_RETURN);
    SelectItem(L"Trip.ZIP");
    ovtest::PumpPending();
    EXPECT_EQ(GetFileAttributesW(folder_.File(L"packed\\Trip.ovl").c_str()), INVALID_FILE_ATTRIBUTES);
    SendMessageW(Player().selection, WM_COMMAND, kIdRun, 0);
    ASSERT_TRUE(Play([] { return Player_LessonRunning(); }));
    EXPECT_EQ(Bytes(folder_.File(L"packed\\Trip.ovl")), lesson);
    PostMessageW(Player().main, WM_COMMAND, IDM_QUIT_LESSON, 0);
    ASSERT_TRUE(Play(SelectionShown));
    SelectItem(L"Unit 2.zip");
    SendMessageW(Player().selection, WM_COMMAND, kIdRun, 0);
    ASSERT_TRUE(Play([] { return Player_LessonRunning(); }));
    EXPECT_EQ(Bytes(folder_.File(L"packed\\Unit 2.ovl")), lesson);
    PostMessageW(Player().main, WM_COMMAND, IDM_QUIT_LESSON, 0);
    ASSERT_TRUE(Play(SelectionShown));

    // An archive that does not unpack is told, and the stale lesson beside it is not run.
    SelectItem(L"bad.zip");
    std::wstring box;
    PostMessageW(Player().selection, WM_COMMAND, kIdRun, 0);
    EXPECT_TRUE(Play([&] {
        HWND b = FindWindowW(L"#32770", nullptr);
        if (!b || !IsWindowVisible(b)) return false;
        wchar_t text[512] = {};
        GetDlgItemTextW(b, 0xFFFF, text, 512);
        box = text;
        PostMessageW(b, WM_COMMAND, IDOK, 0);
        return true;
    }));
    EXPECT_NE(box.find(L"leads out"), std::wstring::npos) << base::NarrowAnsi(box);
    ovtest::PumpPending();
    EXPECT_FALSE(Player_LessonRunning());
    EXPECT_TRUE(SelectionShown());
}

// A script named on the command line is opened as a chosen one: compiled, run, and its folder is the list's
// when the lesson ends. The selection window does not show on the way to the lesson.
TEST_F(SelectWindowTest, CommandLineLessonOpensThroughTheWindow) {
    DeleteFileW(folder_.File(L"lessons\\jumble.ovl").c_str());
    // Every showing of the selection window, however soon it is hidden again.
    static bool selectionShows = false;
    selectionShows = false;
    HHOOK hook = SetWindowsHookExW(
        WH_CALLWNDPROC,
        [](int code, WPARAM wp, LPARAM lp) CALLBACK -> LRESULT {
            const auto* m = reinterpret_cast<const CWPSTRUCT*>(lp);
            if (code == HC_ACTION && m->message == WM_SHOWWINDOW && m->wParam && m->hwnd == Player().selection)
                selectionShows = true;
            return CallNextHookEx(nullptr, code, wp, lp);
        },
        nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    const bool started = Start("lessons\\jumble.zel") &&
                         Play([] { return Player_LessonRunning() && IsWindowVisible(Player().main); });
    UnhookWindowsHookEx(hook);
    ASSERT_TRUE(started);
    EXPECT_FALSE(selectionShows);
    ASSERT_TRUE(Player_Session());
    EXPECT_NE(Player_Session()->Path().wstring().find(L"jumble"), std::wstring::npos);
    EXPECT_NE(GetFileAttributesW(folder_.File(L"lessons\\jumble.ovl").c_str()), INVALID_FILE_ATTRIBUTES);
    PostMessageW(Player().main, WM_COMMAND, IDM_QUIT_LESSON, 0);
    ASSERT_TRUE(Play(SelectionShown));
    EXPECT_TRUE(Listed(L"jumble.zel"));
}

// A script named on the command line that does not compile starts nothing: the window stays, showing the
// script's folder.
TEST_F(SelectWindowTest, CommandLineScriptThatDoesNotCompileLeavesItsFolderListed) {
    ASSERT_TRUE(folder_.Write(L"lessons\\broken.zel", "not a lesson script"));
    ovtest::BoxAnswerer boxes;  // whatever the compiler says of it
    ASSERT_TRUE(Start("lessons\\broken.zel"));
    EXPECT_TRUE(Play([] { return SelectionShown() && Listed(L"broken.zel"); }));
    EXPECT_FALSE(Player_LessonRunning());
}

// The sample lessons as a French student sees them: each lesson once (its script, which Run compiles into the
// compiled file beside it), and every button labelled in French.
TEST_F(SelectWindowTest, ListsEachLessonOnceUnderFrench) {
    const LANGID french = MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH);
    const LCID oldLocale = GetThreadLocale();
    const LANGID oldLanguage = GetThreadUILanguage();
    SetThreadLocale(MAKELCID(french, SORT_DEFAULT));
    SetThreadUILanguage(french);
    struct Restore {
        LCID locale;
        LANGID language;
        ~Restore() { SetThreadLocale(locale), SetThreadUILanguage(language); }
    } restore{oldLocale, oldLanguage};

    ASSERT_TRUE(Start(""));
    ASSERT_TRUE(Play(SelectionShown));
    SelectItem(L"lessons");
    Key(VK_RETURN);
    const std::vector<std::wstring> items = Items();
    ASSERT_TRUE(std::find(items.begin(), items.end(), L"cloze.zel") != items.end()) << items.size();
    for (const std::wstring& item : items) {
        if (item.size() < 4) continue;
        const std::wstring base = item.substr(0, item.size() - 4), ext = item.substr(item.size() - 4);
        EXPECT_FALSE(_wcsicmp(ext.c_str(), L".ovl") == 0 &&
                     std::find(items.begin(), items.end(), base + L".zel") != items.end())
            << base::NarrowAnsi(item) << " is listed beside its script";
    }
    // Under the compiled-only filter the compiled lessons are there.
    SendMessageW(Player().selection, WM_COMMAND, 201, 0);
    ovtest::PumpPending();
    EXPECT_TRUE(Listed(L"cloze.ovl"));
    SendMessageW(Player().selection, WM_COMMAND, 206, 0);
    ovtest::PumpPending();
    EXPECT_FALSE(Listed(L"cloze.ovl"));

    const auto text = [](int id) {
        wchar_t t[128] = {};
        GetWindowTextW(GetDlgItem(Player().selection, id), t, 128);
        return std::wstring(t);
    };
    EXPECT_EQ(text(10), L"T\u00e9l\u00e9&charger des exercices depuis Internet");
    EXPECT_NE(text(kIdRun), L"");
    ovtest::CaptureWindow(Player().selection, L"select-fr");

    // Run on the script starts that lesson.
    SelectItem(L"cloze.zel");
    SendMessageW(Player().selection, WM_COMMAND, kIdRun, 0);
    EXPECT_TRUE(Play([] { return Player_LessonRunning() && IsWindowVisible(Player().main); }));
}

TEST_F(SelectWindowTest, Captures) {
    for (const wchar_t* size : {L"V", L"S"}) {
        Set(L"LessonWindow", size);
        ASSERT_TRUE(Start(""));
        ASSERT_TRUE(Play(SelectionShown));
        RECT r{};
        GetWindowRect(Player().selection, &r);
        EXPECT_EQ(r.right - r.left, size[0] == L'V' ? 640 : 800);
        ovtest::PumpPending();
        ovtest::CaptureWindow(Player().selection, size[0] == L'V' ? L"select-640x480" : L"select-800x600");
        // The welcome text and the folder's picture are drawn, not only held.
        const ovtest::WindowPixels shot = ovtest::WindowContents(Player().selection);
        for (HWND pane : Panes()) EXPECT_GT(InkPixels(shot, pane), 50) << char(size[0]);
        // The Up button shows the program's icon.
        HWND up = GetDlgItem(Player().selection, kIdUp);
        EXPECT_NE(SendMessageW(up, BM_GETIMAGE, IMAGE_ICON, 0), 0) << char(size[0]);
        if (size[0] == L'S') {
            // The Options menu with its filters, pulled down.
            // The menu's loop holds this thread: another one captures the menu and closes it.
            bool captured = false;
            std::thread closer([&] {
                for (DWORD i = 0; i < ovtest::Bound(100); ++i, Sleep(50)) {
                    // Other programs on the display keep hidden menu windows of the same class: take this
                    // process's shown one.
                    HWND menu = nullptr;
                    while ((menu = FindWindowExW(nullptr, menu, L"#32768", nullptr))) {
                        DWORD pid = 0;
                        GetWindowThreadProcessId(menu, &pid);
                        if (pid == GetCurrentProcessId() && IsWindowVisible(menu)) break;
                    }
                    if (!menu) continue;
                    Sleep(200);
                    captured = !ovtest::CaptureWindow(menu, L"select-filter-menu").empty();
                    break;
                }
                for (int i = 0; i < 3; ++i) {
                    PostMessageW(Player().selection, WM_KEYDOWN, VK_ESCAPE, 0);
                    PostMessageW(Player().selection, WM_CANCELMODE, 0, 0);
                }
            });
            SendMessageW(Player().selection, WM_SYSCOMMAND, SC_KEYMENU, 'o');
            closer.join();
            EXPECT_TRUE(captured);
            ovtest::PumpPending();
        }
        TearDown();
        SetUp();
    }
}

}  // namespace

// A lesson whose path the code page cannot spell ("Leçons Ω 3.0\μάθημα.zel"), named on the command line or
// chosen with Run: the student is told, with the path as written, that the player does not support it, and
// nothing is compiled under a mangled name. A script that does not compile is not passed over in silence
// either: Run shows what the compiler found.
TEST_F(SelectWindowTest, RunNeverFailsInSilence) {
    const std::wstring greek = folder_.File(L"Le\u00e7ons \u03a9 3.0");
    const std::wstring lesson = greek + L"\\\u03bc\u03ac\u03b8\u03b7\u03bc\u03b1.zel";
    ASSERT_TRUE(CreateDirectoryW(greek.c_str(), nullptr));
    WriteUtf16File(lesson, u"\xFEFFOVCGreek\r\n#1\r\n?Type \u03b3\u03b5\u03b9\u03b1:\r\n+\u03b3\u03b5\u03b9\u03b1;Right.\r\n");
    WriteUtf16File(folder_.File(L"broken.zel"), u"\xFEFFOVCBroken\r\n#1\r\n?<XLARGE>Hello\r\n+hello\r\n");
    const auto refusal = [&](const std::wstring& box) {
        return box.rfind(lesson, 0) == 0 && box.find(L"does not support") != std::wstring::npos;
    };
    const auto made = [&] {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW f{};
        HANDLE h = FindFirstFileW((greek + L"\\*").c_str(), &f);
        for (BOOL more = h != INVALID_HANDLE_VALUE; more; more = FindNextFileW(h, &f))
            if (f.cFileName[0] != L'.') names.push_back(f.cFileName);
        if (h != INVALID_HANDLE_VALUE) FindClose(h);
        return names;
    };

    // On the command line: the 8-bit one has lost the Greek letters, the program's own wide one has them.
    ovtest::BoxAnswerer boxes;
    app_.m_wideCmdLine = L"\"" + lesson + L"\"";
    ASSERT_TRUE(Start(base::NarrowAnsi(app_.m_wideCmdLine).c_str()));
    ASSERT_TRUE(Play([&] { return !boxes.Texts().empty(); }));
    EXPECT_TRUE(refusal(boxes.Texts().back())) << ovtest::Utf8(boxes.Texts().back());
    EXPECT_TRUE(Play(SelectionShown));
    EXPECT_FALSE(Player_LessonRunning());

    // Run on it in the list of its folder, which the command line opened.
    ASSERT_TRUE(Listed(L"\u03bc\u03ac\u03b8\u03b7\u03bc\u03b1.zel"));
    SelectItem(L"\u03bc\u03ac\u03b8\u03b7\u03bc\u03b1.zel");
    SendMessageW(Player().selection, WM_COMMAND, kIdRun, 0);
    ASSERT_TRUE(Play([&] { return boxes.Texts().size() >= 2; }));
    EXPECT_TRUE(refusal(boxes.Texts().back())) << ovtest::Utf8(boxes.Texts().back());
    EXPECT_FALSE(Player_LessonRunning());
    EXPECT_EQ(made(), std::vector<std::wstring>{L"\u03bc\u03ac\u03b8\u03b7\u03bc\u03b1.zel"})
        << "the lesson was compiled under its short name";

    // A script with a fault: Run says so, with the compiler's line.
    SendMessageW(Player().selection, WM_COMMAND, kIdUp, 0);
    ovtest::PumpPending();
    SelectItem(L"broken.zel");
    SendMessageW(Player().selection, WM_COMMAND, kIdRun, 0);
    ASSERT_TRUE(Play([&] { return boxes.Texts().size() >= 3; }));
    const std::wstring told = boxes.Texts().back();
    EXPECT_NE(told.find(folder_.File(L"broken.zel")), std::wstring::npos) << ovtest::Utf8(told);
    EXPECT_NE(told.find(L"broken.zel(3): error: unknown command <XLARGE>"), std::wstring::npos) << ovtest::Utf8(told);
    EXPECT_FALSE(Player_LessonRunning());
    EXPECT_TRUE(SelectionShown());

    // A lesson deeper than the player's 259 characters, handed over as the command line hands one over.
    std::wstring deep = folder_.Path();
    while (deep.size() < MAX_PATH) {
        deep += L"\\a rather long folder name.v2";
        ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + deep).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    }
    Player().runRequest = deep + L"\\deep.ovl";
    SendMessageW(Player().selection, WM_COMMAND, kSelectRunRequest, 0);
    ASSERT_TRUE(Play([&] { return boxes.Texts().size() >= 4; }));
    EXPECT_EQ(boxes.Texts().back().rfind(deep + L"\\deep.ovl", 0), 0u) << ovtest::Utf8(boxes.Texts().back());
    EXPECT_NE(boxes.Texts().back().find(L"259 characters"), std::wstring::npos) << ovtest::Utf8(boxes.Texts().back());
    EXPECT_FALSE(Player_LessonRunning());
    // The temporary folder's removal does not reach that deep.
    for (; deep.size() > folder_.Path().size(); deep.resize(deep.rfind(L'\\')))
        RemoveDirectoryW((L"\\\\?\\" + deep).c_str());
}

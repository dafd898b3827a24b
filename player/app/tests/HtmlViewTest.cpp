// HTML under Wine: the player's HTML View dialog with the helper program's page over it. A student's lesson
// opens the sample page (four scripts, a table, a picture, a link); the test follows the link, goes Back,
// Forward and Home by the dialog's buttons, reads each page's title from the caption, and closes the dialog;
// the lesson then goes on. A missing page shows the engine's error page. Web pages come from a server on
// 127.0.0.1 that the test starts: one that never ends is stopped, a 404 shows the server's page. Forms go to
// that server and to pages of the lesson's folder, whose scripts run.
#include "player/app/win/HtmlViewIds.h"
#include "player/app/tests/PlayerFixture.h"
#include "player/windows/win/LessonWindows.h"
#include "player/app/win/Player.h"
#include "player/windows/win/WinHelpers.h"
#include "base/core/FileIO.h"
#include "base/core/PathNames.h"
#include "testing/paths/TestPaths.h"
#include "testing/png/PngWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

namespace {

// What the student does in the open dialog, on a second thread while the player's modal loop runs.
class Student {
public:
    explicit Student(DWORD uiThread) : ui_(uiThread) {}

    // Both waits are bounded by `ms` times the run's scale.
    HWND WaitForView(DWORD ms = 15000) {
        for (DWORD t = 0; t < ovtest::Bound(ms); t += 50) {
            if (HWND v = ViewOf()) return view_ = v;
            Sleep(50);
        }
        return nullptr;
    }
    // Waits until the caption starts with `title` and the load has ended (Stop greyed).
    bool WaitForPage(const std::wstring& title, DWORD ms = 15000) {
        for (DWORD t = 0; t < ovtest::Bound(ms); t += 50) {
            if (Caption().rfind(title, 0) == 0 && !IsWindowEnabled(GetDlgItem(view_, IDC_HTML_STOP))) {
                Sleep(300);  // the last paint
                return true;
            }
            Sleep(50);
        }
        return false;
    }
    std::wstring Caption() {
        wchar_t text[256] = {};
        GetWindowTextW(view_, text, 256);
        return text;
    }
    void Press(int button) { PostMessageW(view_, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0); }
    void ClickPage(int x, int y) {
        HWND page = static_cast<HWND>(GetPropW(view_, L"OvHtmlPage"));
        PostMessageW(page, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        PostMessageW(page, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    // Keys as the page window hears them once the system has translated them: letters, '\r' for Enter and
    // '\b' for Backspace, whose key comes first.
    void Type(const wchar_t* text) {
        HWND page = static_cast<HWND>(GetPropW(view_, L"OvHtmlPage"));
        for (const wchar_t* c = text; *c; ++c) {
            if (*c == L'\b') PostMessageW(page, WM_KEYDOWN, VK_BACK, 1);
            PostMessageW(page, WM_CHAR, *c, 1);
        }
    }
    void Close() { PostMessageW(view_, WM_CLOSE, 0, 0); }
    HWND View() const { return view_; }

private:
    HWND ViewOf() {
        struct Find {
            HWND found = nullptr;
        } f;
        EnumThreadWindows(
            ui_,
            [](HWND w, LPARAM lp) CALLBACK -> BOOL {
                if (GetDlgItem(w, IDC_HTML_PAGE) && GetDlgItem(w, IDC_HTML_HOME) && IsWindowVisible(w)) {
                    reinterpret_cast<Find*>(lp)->found = w;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&f));
        return f.found;
    }

    DWORD ui_;
    HWND view_ = nullptr;
};

// The first of a driver's steps that went wrong: Check(ok, what) keeps `what` when ok is false and is the first.
struct FirstFailure {
    std::wstring what;
    bool Check(bool ok, const wchar_t* step) {
        if (!ok && what.empty()) what = step;
        return ok;
    }
};

// A lesson of two tasks in `folder`, compiled from <name>.zel into <name>.ovl: the first opens `page` in the
// HTML view, the second shows once the view has closed.
void CompileViewLesson(const ovtest::TempFolder& folder, const std::wstring& name, const std::u16string& page) {
    CompileScript(folder.File(name + L".zel"),
                  u"OVCView\r\n#1\r\n?Read the page.<HTML " + page + u">\r\n#2\r\n?Back in the lesson.\r\n");
}

// The page area as the display shows it (0xRRGGBB a pixel, rows from the top): the page window lying over the
// dialog belongs to the helper program, and a copy of the dialog's own pixels leaves it out. The whole dialog
// goes to <captures>/<name>.png. Given `shows`, what a test looks for on the page, the display is read again
// until it shows that or a bound has passed: the helper paints after its load has ended, and so a while after
// the dialog says so on a busy machine.
struct PagePixels {
    int width = 0, height = 0;
    std::vector<uint32_t> at;
    uint32_t At(int x, int y) const { return x < width && y < height ? at[size_t(y) * size_t(width) + size_t(x)] : 0; }
    size_t Colours() const { return std::set<uint32_t>(at.begin(), at.end()).size(); }
};

PagePixels ScreenCapture(HWND view, const std::wstring& name,
                         const std::function<bool(const PagePixels&)>& shows = nullptr) {
    RECT r{}, page{};
    GetWindowRect(view, &r);
    GetWindowRect(GetDlgItem(view, IDC_HTML_PAGE), &page);
    const DWORD start = GetTickCount();
    for (;;) {
        const ovtest::WindowPixels shown = ovtest::ScreenContents(view);
        PagePixels pagePixels;
        pagePixels.width = page.right - page.left;
        pagePixels.height = page.bottom - page.top;
        pagePixels.at.assign(size_t(pagePixels.width) * size_t(pagePixels.height), 0);
        for (int y = 0; y < pagePixels.height; ++y)
            for (int x = 0; x < pagePixels.width; ++x) {
                const int sx = x + page.left - r.left, sy = y + page.top - r.top;
                if (sx >= 0 && sy >= 0 && sx < shown.width && sy < shown.height)
                    pagePixels.at[size_t(y) * size_t(pagePixels.width) + size_t(x)] = shown.At(sx, sy);
            }
        if (!shows || shows(pagePixels) || GetTickCount() - start >= ovtest::Bound(3000)) {
            ovtest::SaveCapture(shown, name);
            return pagePixels;
        }
        Sleep(50);
    }
}

// The web server of html_server.py, run by the machine's python3 beside Wine over a folder; stopped when it goes.
class WebServer {
public:
    explicit WebServer(const ovtest::TempFolder& site) : site_(site) {
        const std::wstring script = ovtest::SourcePath(L"player\\app\\tests\\html_server.py");
        if (!StartPython(script, site.Path())) return;
        for (DWORD i = 0; i < ovtest::Bound(200) && port_ == 0; ++i) {
            char text[16] = {};
            HANDLE h = CreateFileW(site.File(L"port").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                   nullptr);
            DWORD got = 0;
            if (h != INVALID_HANDLE_VALUE) {
                ReadFile(h, text, sizeof text - 1, &got, nullptr);
                CloseHandle(h);
            }
            if (got > 0) port_ = atoi(text);
            else Sleep(50);
        }
    }
    ~WebServer() { site_.Write(L"stop", "stop"); }
    int Port() const { return port_; }

private:
    const ovtest::TempFolder& site_;
    int port_ = 0;
};

void CopyPages(const std::wstring& to) {
    CreateDirectoryW(to.c_str(), nullptr);
    for (const wchar_t* f : {L"world.html", L"numbers.html", L"sky.png", L"sea.jpg"})
        CopyFileW(ovtest::DataPath(std::wstring(L"lessons\\pages\\") + f).c_str(), (to + L"\\" + f).c_str(), FALSE);
}

TEST_F(PlayerAppTest, HtmlViewShowsTheSamplePageAndFollowsItsLinkBackForwardAndHome) {
    ASSERT_TRUE(Start(""));
    CopyPages(folder_.File(L"pages"));
    // A link the test can click where it stands, then the sample pages.
    {
        const std::string page =
            "<html><head><title>Start page</title></head><body style='margin:0'>"
            "<a href='world.html' style='display:block;position:absolute;left:0;top:0;width:300px;height:60px;"
            "background:#ddeeff'>To the greetings</a>"
            "<img src='sea.jpg' style='position:absolute;left:0;top:80px;width:120px;height:60px'></body></html>";
        HANDLE h = CreateFileW(folder_.File(L"pages\\start.html").c_str(), GENERIC_WRITE, 0, nullptr,
                               CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(h, page.data(), DWORD(page.size()), &written, nullptr);
        CloseHandle(h);
    }
    CompileScript(folder_.File(L"view.zel"),
                  u"OVCView\r\n#1\r\n?Read the page.<HTML pages/start.html>\r\n#2\r\n?Back in the lesson.\r\n");

    // The pages drawn, as the checks at the end look for them.
    const auto greetingsDrawn = [](const PagePixels& p) {
        return p.Colours() > 20u && std::find(p.at.begin(), p.at.end(), 0x2E7D32u) != p.at.end();
    };
    const auto seaDrawn = [](const PagePixels& p) { return int(p.At(60, 100) & 0xFF) > int(p.At(60, 100) >> 16) + 40; };
    Student student(GetCurrentThreadId());
    std::atomic<int> step{0};
    PagePixels start, greetings;
    FirstFailure failed;
    std::thread driver([&] {
        if (!failed.Check(student.WaitForView() != nullptr, L"no HTML View dialog")) return;
        if (failed.Check(student.WaitForPage(L"Start page"), L"the start page's title")) {
            step = 1;
            start = ScreenCapture(student.View(), L"html_view_start", seaDrawn);
            student.ClickPage(100, 30);
            if (failed.Check(student.WaitForPage(L"Greetings of the world"), L"the link to the greetings")) {
                step = 2;
                greetings = ScreenCapture(student.View(), L"html_view_greetings", greetingsDrawn);
                student.Press(IDC_HTML_BACK);
                if (failed.Check(student.WaitForPage(L"Start page"), L"Back")) {
                    step = 3;
                    student.Press(IDC_HTML_FORWARD);
                    if (failed.Check(student.WaitForPage(L"Greetings of the world"), L"Forward")) {
                        step = 4;
                        student.Press(IDC_HTML_HOME);
                        // Home is the lesson's page (the engine's own start page links outside the lesson).
                        if (failed.Check(student.WaitForPage(L"Start page"), L"Home")) step = 5;
                    }
                }
            }
        }
        student.Close();
    });
    const PlayResult r = PlayLesson("view.ovl", {}, 60000);
    driver.join();
    EXPECT_TRUE(failed.what.empty()) << base::NarrowAnsi(failed.what) << " / " << base::NarrowAnsi(student.Caption());
    EXPECT_EQ(step.load(), 5);
    // The greetings page draws its heading, table, four scripts and its PNG picture, whose meadow is this green;
    // the start page its JPEG picture, a sea bluer than it is red.
    EXPECT_GT(greetings.Colours(), 20u);
    EXPECT_NE(std::find(greetings.at.begin(), greetings.at.end(), 0x2E7D32u), greetings.at.end()) << "no PNG";
    const uint32_t sea = start.At(60, 100);
    EXPECT_GT(int(sea & 0xFF), int(sea >> 16) + 40) << std::hex << sea << " no JPEG";
    EXPECT_TRUE(r.ended) << r.shown;
}

TEST_F(PlayerAppTest, HtmlViewSampleLessonOpensItsPageAndGoesOnWhenItCloses) {
    ASSERT_TRUE(Start(""));
    CopyPages(folder_.File(L"lessons\\pages"));
    Student student(GetCurrentThreadId());
    bool shown = false;
    std::thread driver([&] {
        if (!student.WaitForView()) return;
        shown = student.WaitForPage(L"Greetings of the world");
        student.Close();
    });
    const PlayResult r = PlayLesson("lessons\\webpage.ovl", {u"Arabic", u"Bonjour"}, 60000);
    driver.join();
    EXPECT_TRUE(shown) << base::NarrowAnsi(student.Caption());
    EXPECT_TRUE(r.ended) << r.shown;
    EXPECT_NE(r.shown.find("Which script is written from right to left"), std::string::npos) << r.shown;
}

// A page of a lesson in a folder whose name the 8-bit code page cannot spell ("Mathima" in Greek) is shown.
TEST_F(PlayerAppTest, HtmlViewShowsAPageOfAFolderNamedInGreek) {
    ASSERT_TRUE(Start(""));
    const std::wstring greek = L"\u039c\u03ac\u03b8\u03b7\u03bc\u03b1\\";
    ASSERT_TRUE(folder_.Write(L"page.html", "<html><head><title>Greek folder page</title></head><body>ok</body></html>"));
    CompileViewLesson(folder_, L"greekpage", u"page.html");
    ASSERT_TRUE(CreateDirectoryW(folder_.File(greek).c_str(), nullptr));
    for (const wchar_t* file : {L"greekpage.ovl", L"page.html"})
        ASSERT_TRUE(MoveFileW(folder_.File(file).c_str(), folder_.File(greek + file).c_str()));
    Student student(GetCurrentThreadId());
    bool shown = false;
    std::thread driver([&] {
        if (student.WaitForView()) {
            shown = student.WaitForPage(L"Greek folder page");
            ScreenCapture(student.View(), L"html_view_greek_folder");
        }
        student.Close();
    });
    const PlayResult r = PlayLesson(folder_.File(greek + L"greekpage.ovl"), {}, 60000);
    driver.join();
    EXPECT_TRUE(shown) << base::NarrowAnsi(student.Caption());
    EXPECT_TRUE(r.ended) << r.shown;
}

TEST_F(PlayerAppTest, HtmlViewShowsAMissingPageAsTheEngineShowsErrors) {
    ASSERT_TRUE(Start(""));
    CompileScript(folder_.File(L"gone.zel"),
                  u"OVCGone\r\n#1\r\n?Read the page.<HTML pages/gone.html>\r\n#2\r\n?Back in the lesson.\r\n");
    Student student(GetCurrentThreadId());
    std::wstring caption;
    PagePixels shown;
    std::thread driver([&] {
        if (!student.WaitForView()) return;
        student.WaitForPage(L"Not found");
        caption = student.Caption();
        shown = ScreenCapture(student.View(), L"html_view_missing",
                              [](const PagePixels& p) { return p.Colours() > 2; });
        student.Close();
    });
    const PlayResult r = PlayLesson("gone.ovl", {}, 60000);
    driver.join();
    EXPECT_EQ(caption.rfind(L"Not found", 0), 0u) << base::NarrowAnsi(caption);
    EXPECT_GT(shown.Colours(), 2u) << "the error page draws its text";
    EXPECT_TRUE(r.ended) << r.shown;
}

}  // namespace

namespace {

// A page served over http; from it a page that never ends is stopped, a missing one shows the server's 404
// page, and a response without end is left when the student closes the dialog.
TEST_F(PlayerAppTest, HtmlViewLoadsWebPagesAndStopsOneThatDoesNotEnd) {
    ovtest::TempFolder site;
    auto link = [](const char* href, int top) {
        return std::string("<a href='") + href + "' style='display:block;position:absolute;left:0;top:" +
               std::to_string(top) + "px;width:300px;height:40px;background:#eeeeee'>" + href + "</a>";
    };
    ASSERT_TRUE(site.Write(L"web.html", "<html><head><title>Served page</title></head><body style='margin:0'>" +
                                            link("/slow", 0) + link("/gone.html", 50) + link("/endless", 100) +
                                            "</body></html>"));
    WebServer server(site);
    ASSERT_NE(server.Port(), 0) << "the web server did not start";
    ASSERT_TRUE(Start(""));
    const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/web.html";
    CompileScript(folder_.File(L"web.zel"), u"OVCWeb\r\n#1\r\n?Read the page.<HTML " +
                                                std::u16string(url.begin(), url.end()) +
                                                u">\r\n#2\r\n?Back in the lesson.\r\n");
    Student student(GetCurrentThreadId());
    std::atomic<int> step{0};
    FirstFailure failed;
    DWORD closedAt = 0;
    std::thread driver([&] {
        auto stopOn = [&](bool on, DWORD ms) {
            for (DWORD t = 0; t < ovtest::Bound(ms); t += 50) {
                if (bool(IsWindowEnabled(GetDlgItem(student.View(), IDC_HTML_STOP))) == on) return true;
                Sleep(50);
            }
            return false;
        };
        if (!failed.Check(student.WaitForView() != nullptr, L"no HTML View dialog")) return;
        if (failed.Check(student.WaitForPage(L"Served page"), L"the served page")) {
            step = 1;
            ScreenCapture(student.View(), L"html_view_web");
            student.ClickPage(100, 20);
            // The slow page keeps loading until the student stops it.
            if (failed.Check(stopOn(true, 5000), L"the slow page loading") && (Sleep(1000), true) &&
                failed.Check(IsWindowEnabled(GetDlgItem(student.View(), IDC_HTML_STOP)) != FALSE,
                             L"the slow page ended")) {
                step = 2;
                student.Press(IDC_HTML_STOP);
                if (failed.Check(stopOn(false, 5000), L"Stop")) {
                    step = 3;
                    student.Press(IDC_HTML_BACK);
                    if (failed.Check(student.WaitForPage(L"Served page"), L"Back from the slow page")) {
                        student.ClickPage(100, 70);
                        if (failed.Check(student.WaitForPage(L"Error response"), L"the server's 404 page")) {
                            step = 4;
                            ScreenCapture(student.View(), L"html_view_web_404");
                            student.Press(IDC_HTML_BACK);
                            if (failed.Check(student.WaitForPage(L"Served page"), L"Back from the 404 page")) {
                                student.ClickPage(100, 120);
                                stopOn(true, 5000);
                                Sleep(1000);
                                step = 5;
                            }
                        }
                    }
                }
            }
        }
        closedAt = GetTickCount();
        student.Close();
    });
    const PlayResult r = PlayLesson("web.ovl", {}, 60000);
    const DWORD closing = GetTickCount() - closedAt;
    driver.join();
    EXPECT_TRUE(failed.what.empty()) << base::NarrowAnsi(failed.what) << " / " << base::NarrowAnsi(student.Caption());
    EXPECT_EQ(step.load(), 5);
    EXPECT_TRUE(r.ended) << r.shown;
    EXPECT_LT(closing, ovtest::Bound(5000)) << "closing over a response without end";
}

}  // namespace

namespace {

// Pages made to break a viewer: whatever the helper program does with them (draws them, gives up, ends), the
// player stays responsive, the student's close ends the view within seconds, and the lesson goes on.
TEST_F(PlayerAppTest, HtmlViewHostilePagesNeverHoldThePlayer) {
    ASSERT_TRUE(Start(""));
    std::string deep, table = "<table>", broken = "<html><title>Broken";
    for (int i = 0; i < 50000; ++i) deep += "<div><span>";
    for (int i = 0; i < 20000; ++i) table += "<tr><td>cell</td><td colspan=3>" + std::to_string(i) + "</td></tr>";
    for (int i = 0; i < 2000; ++i) broken += "<p <b>\"unclosed<table><td></tr></i><<>>&#xFFFFFFFF;&bogus";
    ASSERT_TRUE(folder_.Write(L"deep.html", deep));
    ASSERT_TRUE(folder_.Write(L"table.html", table));
    ASSERT_TRUE(folder_.Write(L"broken.html", broken));
    // A script that never ends, and one that writes without end.
    ASSERT_TRUE(folder_.Write(L"loop.html", "<html><body><script>for (;;) {}</script>After</body></html>"));
    ASSERT_TRUE(folder_.Write(L"writes.html", "<html><body><script>for (;;) document.write('<p>more');</script>"));
    for (const char* page : {"deep.html", "table.html", "broken.html", "loop.html", "writes.html"}) {
        SCOPED_TRACE(page);
        const std::string name(page);
        CompileScript(folder_.File(L"hostile.zel"), u"OVCHostile\r\n#1\r\n?Read the page.<HTML " +
                                                         std::u16string(name.begin(), name.end()) +
                                                         u">\r\n#2\r\n?Back in the lesson.\r\n");
        Student student(GetCurrentThreadId());
        DWORD closedAt = 0;
        std::thread driver([&] {
            if (student.WaitForView(5000)) {
                Sleep(1000);  // the helper at work on the page, or gone
                closedAt = GetTickCount();
                student.Close();
            }
        });
        const PlayResult r = PlayLesson("hostile.ovl", {}, 30000);
        const DWORD closing = GetTickCount() - closedAt;
        driver.join();
        EXPECT_TRUE(r.ended) << r.shown;
        if (closedAt) {
            EXPECT_LT(closing, ovtest::Bound(6000));
        }
    }
}

}  // namespace

namespace {

// A real click at a point of the screen and a real key, as the student's hand gives them: a click on a button
// activates the dialog and brings it to the top, which a posted command does not.
void ClickScreen(POINT at) {
    SetCursorPos(at.x, at.y);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, in, sizeof(INPUT));
}

POINT CentreOf(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void PressKey(WORD key) {
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = key;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
}

// The columns of the page's rows [top, bottom) that hold ink (far from the white page): the leftmost and
// rightmost.
std::pair<int, int> InkColumns(const PagePixels& p, int top, int bottom) {
    int left = p.width, right = -1;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < p.width - 20; ++x) {  // the vertical scroll bar left out
            const uint32_t c = p.At(x, y);
            if (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 300) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    return {left, right};
}

// A French student's view of a page with right-to-left paragraphs: the dialog speaks French, the paragraphs
// stand at the right with their final stop at their left end, a click on Refresh leaves the page in sight, and
// Esc in the page closes the view; the lesson goes on.
TEST_F(PlayerAppTest, HtmlViewInFrenchKeepsItsPageInSightAndClosesOnEscape) {
    const LANGID french = MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH);
    const LCID oldLocale = GetThreadLocale();
    const LANGID oldLanguage = GetThreadUILanguage();
    SetThreadLocale(MAKELCID(french, SORT_DEFAULT));
    SetThreadUILanguage(french);
    ASSERT_TRUE(Start(""));
    ASSERT_TRUE(folder_.Write(L"rtl.html",
                              "<html><head><meta charset='utf-8'><title>Page RTL</title></head>"
                              "<body style='margin:0;font-size:32px'>"
                              "<p dir='rtl' style='margin:0;height:60px'>\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D.</p>"
                              "<p style='direction:rtl;margin:0;height:60px'>"
                              "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85.</p>"
                              "<p style='margin:0;height:60px'>Left.</p></body></html>"));
    CompileScript(folder_.File(L"rtl.zel"),
                  u"OVCRtl\r\n#1\r\n?Read the page.<HTML rtl.html>\r\n#2\r\n?Back in the lesson.\r\n");
    // Each of the three paragraphs shows ink (the page in sight and drawn).
    const auto paragraphsDrawn = [](const PagePixels& p) {
        return InkColumns(p, 0, 60).second >= 0 && InkColumns(p, 60, 120).second >= 0 &&
               InkColumns(p, 120, 180).second >= 0;
    };
    Student student(GetCurrentThreadId());
    std::wstring back, caption, failed;
    PagePixels first, refreshed;
    bool closed = false;
    std::thread driver([&] {
        if (!student.WaitForView()) return;
        if (!student.WaitForPage(L"Page RTL")) {
            failed = L"the page";
            student.Close();
            return;
        }
        wchar_t text[64] = {};
        GetDlgItemTextW(student.View(), IDC_HTML_BACK, text, 64);
        back = text;
        caption = student.Caption();
        first = ScreenCapture(student.View(), L"html_view_rtl_fr", paragraphsDrawn);
        ClickScreen(CentreOf(GetDlgItem(student.View(), IDC_HTML_REFRESH)));
        Sleep(500);
        student.WaitForPage(L"Page RTL");
        Sleep(1000);  // the page goes back over the dialog
        refreshed = ScreenCapture(student.View(), L"html_view_rtl_after_click", paragraphsDrawn);
        HWND page = static_cast<HWND>(GetPropW(student.View(), L"OvHtmlPage"));
        RECT r{};
        GetWindowRect(page, &r);
        ClickScreen({r.left + 300, r.top + 250});  // the page's blank part: the focus goes to the page
        Sleep(500);
        PressKey(VK_ESCAPE);
        for (DWORD i = 0; i < ovtest::Bound(200) && !closed; ++i) {
            closed = !IsWindow(student.View());
            Sleep(50);
        }
        if (!closed) student.Close();
    });
    const PlayResult r = PlayLesson("rtl.ovl", {}, 60000);
    driver.join();
    SetThreadLocale(oldLocale);
    SetThreadUILanguage(oldLanguage);
    EXPECT_TRUE(failed.empty()) << base::NarrowAnsi(failed);
    EXPECT_EQ(back, L"Précédent");
    EXPECT_NE(caption.find(L"Vue HTML de WinOrvan"), std::wstring::npos) << base::NarrowAnsi(caption);
    // The right-to-left paragraphs end near the right edge; the left-to-right one starts at the left.
    for (const PagePixels* p : {&first, &refreshed}) {
        ASSERT_GT(p->width, 200);
        const auto hebrew = InkColumns(*p, 0, 60), arabic = InkColumns(*p, 60, 120), latin = InkColumns(*p, 120, 180);
        EXPECT_GT(hebrew.first, p->width / 2) << hebrew.first << ".." << hebrew.second;
        EXPECT_GT(arabic.first, p->width / 2) << arabic.first << ".." << arabic.second;
        // Both stand flush with the page's right edge (its scroll bar apart).
        EXPECT_GT(hebrew.second, p->width - 40) << hebrew.second;
        EXPECT_GT(arabic.second, p->width - 40) << arabic.second;
        EXPECT_LT(latin.first, 20) << latin.first;
    }
    EXPECT_TRUE(closed) << "Esc in the page left the view open";
    EXPECT_TRUE(r.ended) << r.shown;
}

}  // namespace

namespace {

// A lesson made by hand whose page leaves its folder once the escapes of its name are read: the player tells
// the student, opens no view, and goes on. The compiler refuses such a name, so the compiled lesson's bytes are
// changed after it: a name of the same length takes the place of a harmless one.
TEST_F(PlayerAppTest, HtmlViewRefusesAPageThatLeavesTheLessonFolder) {
    ASSERT_TRUE(Start(""));
    for (const std::u16string hostile : {u"%2e%2e/%2e%2e/winorvan.ini", u"%252e%252e/winorvan.ini"}) {
        SCOPED_TRACE(base::NarrowAnsi(std::wstring(hostile.begin(), hostile.end())));
        const std::u16string harmless(hostile.size(), u'a');
        // A first task that waits for an answer: the lesson is under way before the refusal's box shows.
        CompileScript(folder_.File(L"escape.zel"), u"OVCEscape\r\n#1\r\n?Type yes.\r\n+yes\r\n#2\r\n?Read the page.<HTML " +
                                                       harmless + u">\r\n#3\r\n?Back in the lesson.\r\n");
        base::Bytes bytes;
        ASSERT_TRUE(base::ReadFileBytes(folder_.File(L"escape.ovl"), 1 << 20, &bytes));
        base::Bytes from;
        for (char16_t c : harmless) from.insert(from.end(), {uint8_t(c), 0});
        const auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
        ASSERT_NE(at, bytes.end());
        for (size_t i = 0; i < hostile.size(); ++i) at[ptrdiff_t(2 * i)] = uint8_t(hostile[i]);
        ASSERT_TRUE(base::WriteFileBytes(folder_.File(L"escape.ovl"), bytes));
        Student student(GetCurrentThreadId());
        bool opened = false;
        std::thread driver([&] {
            opened = student.WaitForView(5000) != nullptr;
            if (opened) student.Close();
        });
        const PlayResult r = PlayLesson("escape.ovl", {u"yes"}, 30000);
        driver.join();
        EXPECT_FALSE(opened) << "the view opened the page";
        EXPECT_TRUE(r.ended) << r.shown;
        std::wstring boxes;
        for (const std::wstring& b : r.boxes) boxes += L"[" + b + L"] ";
        EXPECT_NE(boxes.find(L"not a file of its folder"), std::wstring::npos) << base::NarrowAnsi(boxes);
    }
}

}  // namespace

namespace {

// Every way a page of the lesson's folder can ask for something else is refused with a box naming it: the
// canary files outside the folder (a red page among them) never show, and the page stays (but for a refused
// style sheet, which fails the page as the engine fails it for any sheet it cannot load). A link to a page of a
// sub-folder still opens. A link to "\\server\share\..." names no other machine in a page's address (it
// stays a name under the page's folder): it shows nothing outside, told or not.
TEST_F(PlayerAppTest, HtmlViewLoadsNothingOutsideTheLessonFolder) {
    ASSERT_TRUE(Start(""));
    const std::string red = "<html><head><title>CANARY</title></head><body style='background:#ff0000'>x</body></html>";
    ASSERT_TRUE(folder_.Write(L"canary.html", red));
    ASSERT_TRUE(folder_.Write(L"canary.png", red));
    ASSERT_TRUE(folder_.Write(L"canary.css", "body { background: #ff0000 }"));
    ASSERT_TRUE(folder_.Write(L"canary.js", "document.body.style.background = '#ff0000';"));
    CreateDirectoryW(folder_.File(L"lesson").c_str(), nullptr);
    CreateDirectoryW(folder_.File(L"lesson\\sub").c_str(), nullptr);
    ASSERT_TRUE(folder_.Write(L"lesson\\sub\\inner.html", "<html><head><title>Inner page</title></head><body>In</body></html>"));
    std::string canary = "file:///";
    for (wchar_t c : folder_.File(L"canary.html")) canary += c == L'\\' ? "/" : c == L' ' ? "%20" : std::string(1, char(c));
    const std::string link = "<a style='display:block;position:absolute;left:0;top:0;width:300px;height:60px' href='";
    struct Case {
        const char* what;
        std::string page;  // the body; a link at the top left is clicked
        bool click;
        const wchar_t* told;  // in the refusal's box; nullptr: no refusal, the page named Inner shows
        bool stays = true;    // the case's page stays
        bool toldAlways = true;
    };
    const Case cases[] = {
        {"script href", "<script>location.href = '../canary.html';</script>", false, L"canary.html"},
        {"script assign", "<script>location.assign('" + canary + "');</script>", false, L"canary.html"},
        {"script replace", "<script>location.replace('%2e%2e/canary.html');</script>", false, L"canary.html"},
        {"timer", "<script>setTimeout(function () { location.href = '../canary.html'; }, 100);</script>", false,
         L"canary.html"},
        {"meta", "<meta http-equiv='refresh' content='0; url=" + canary + "'>", false, L"canary.html"},
        {"iframe", "<iframe src='../canary.html' width='300' height='200'></iframe>", false, L"canary.html"},
        {"object", "<object data='../canary.html' width='300' height='200'></object>", false, L"canary.html"},
        {"image", "<img src='../canary.png'>", false, L"canary.png"},
        {"style sheet", "<link rel='stylesheet' href='../canary.css'>", false, L"canary.css", false},
        {"script file", "<script src='../canary.js'></script>", false, L"canary.js"},
        {"link", link + "../canary.html'>x</a>", true, L"canary.html"},
        {"link absolute", link + canary + "'>x</a>", true, L"canary.html"},
        {"link escaped", link + "%2e%2e/canary.html'>x</a>", true, L"canary.html"},
        {"link other drive", link + "file:///z:/etc/passwd'>x</a>", true, L"passwd"},
        {"folder", link + "./'>x</a>", true, L"lesson"},
        {"folder above", link + "../'>x</a>", true, L""},
        {"unc", link + "\\\\server\\share\\canary.html'>x</a>", true, L"canary.html", false, false},
        {"file host", link + "file://server/share/canary.html'>x</a>", true, L"share/canary.html"},
        {"sub-folder", link + "sub/inner.html'>x</a>", true, nullptr},
    };
    CompileViewLesson(folder_, L"lesson\\view", u"case.html");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(folder_.Write(L"lesson\\case.html",
                                  "<html><head><title>Case</title></head><body style='margin:0'>" + c.page +
                                      "</body></html>"));
        Student student(GetCurrentThreadId());
        FirstFailure failed;
        std::wstring caption;
        PagePixels shown;
        std::thread driver([&] {
            if (!failed.Check(student.WaitForView() != nullptr, L"no HTML View dialog")) return;
            if (!c.stays || failed.Check(student.WaitForPage(L"Case"), L"the case's page")) {
                if (c.click) student.ClickPage(100, 30);
                if (c.told == nullptr) {
                    failed.Check(student.WaitForPage(L"Inner page"), L"the sub-folder's page");
                } else {
                    Sleep(ovtest::Bound(1500));
                    shown = ScreenCapture(student.View(), L"html_view_outside");
                }
            }
            caption = student.Caption();
            student.Close();
        });
        const PlayResult r = PlayLesson("lesson\\view.ovl", {}, 60000);
        driver.join();
        EXPECT_TRUE(failed.what.empty()) << base::NarrowAnsi(failed.what) << " / " << base::NarrowAnsi(caption);
        EXPECT_TRUE(r.ended) << r.shown;
        std::wstring boxes;
        for (const std::wstring& b : r.boxes) boxes += L"[" + b + L"] ";
        const bool refused = boxes.find(L"neither a file of the lesson's folder") != std::wstring::npos;
        if (c.told == nullptr) {
            EXPECT_FALSE(refused) << base::NarrowAnsi(boxes);
            continue;
        }
        EXPECT_EQ(caption.find(L"CANARY"), std::wstring::npos) << base::NarrowAnsi(caption);
        if (c.stays) EXPECT_EQ(caption.rfind(L"Case", 0), 0u) << base::NarrowAnsi(caption);
        EXPECT_EQ(std::find(shown.at.begin(), shown.at.end(), 0xFF0000u), shown.at.end()) << "a canary shows";
        if (!c.toldAlways) continue;
        EXPECT_TRUE(refused) << base::NarrowAnsi(boxes);
        EXPECT_NE(boxes.find(c.told), std::wstring::npos) << base::NarrowAnsi(boxes);
    }
}

// The middle of the main window's close box, found as the window answers where a point lies; {-1, -1} when
// it has none.
POINT CloseBoxOf(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    RECT box{INT_MAX, INT_MAX, -1, -1};
    for (int y = r.top; y < r.top + 60; y += 2)
        for (int x = r.right - 1; x > r.right - 200; x -= 2)
            if (SendMessageW(w, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) {
                box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x),
                       std::max<LONG>(box.bottom, y)};
            }
    if (box.right < 0) return {-1, -1};
    return {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
}

// The student closes the program by the main window's close box, with the mouse, while the view shows a page:
// the player asks, as it does for any close during a lesson, then the view closes and the program ends. A click
// on the lesson before leaves the view in sight.
TEST_F(PlayerAppTest, HtmlViewClosesWithTheProgram) {
    ASSERT_TRUE(Start(""));
    ASSERT_TRUE(folder_.Write(L"page.html", "<html><head><title>A page</title></head><body>Text</body></html>"));
    CompileScript(folder_.File(L"closing.zel"),
                  u"OVCClosing\r\n#1\r\n?Read the page.<HTML page.html>\r\n#2\r\n?Back in the lesson.\r\n");
    PlayerState& p = Player();
    HWND main = p.main;
    // The main window as wide as a student's screen: the view stands over its left part, its close box in sight.
    MoveWindow(main, 0, 0, 1260, 900, TRUE);
    Student student(GetCurrentThreadId());
    HWND view = nullptr;
    DWORD closedAt = 0;
    bool viewInSight = false;
    std::thread driver([&] {
        view = student.WaitForView();
        if (!view || !student.WaitForPage(L"A page")) return;
        // A click on the lesson first: the view stays in sight, its buttons as they were.
        RECT home{}, viewRect{};
        GetWindowRect(GetDlgItem(view, IDC_HTML_HOME), &home);
        GetWindowRect(view, &viewRect);
        const auto homeButton = [&] {
            const ovtest::WindowPixels shown = ovtest::ScreenContents(view);
            std::vector<uint32_t> at;
            for (int y = home.top + 2; y < home.bottom - 2; ++y)
                for (int x = home.left + 2; x < home.right - 2; ++x)
                    at.push_back(shown.At(x - viewRect.left, y - viewRect.top));
            return at;
        };
        const std::vector<uint32_t> before = homeButton();
        ClickScreen({1100, 800});
        Sleep(ovtest::Bound(1000));
        viewInSight = homeButton() == before;
        const POINT box = CloseBoxOf(main);
        if (box.x < 0) return;
        closedAt = GetTickCount();
        ClickScreen(box);
    });
    ovtest::DialogWatcher question(IDYES, 60000, player::ResourceString(IDS_PLAYER_TITLE));
    Player_RunLesson("closing.ovl");
    const bool ended = ovtest::PumpUntil([main] { return !IsWindow(main); }, 60000);
    const DWORD took = GetTickCount() - closedAt;
    driver.join();
    if (!ended && IsWindow(view)) PostMessageW(view, WM_CLOSE, 0, 0);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(closedAt, 0u) << "the page did not show, or the main window has no close box";
    EXPECT_TRUE(viewInSight) << "a click on the lesson hid the view";
    EXPECT_TRUE(ended) << "the program stayed";
    EXPECT_FALSE(IsWindow(view));
    EXPECT_TRUE(question.WaitHandled());
    EXPECT_EQ(question.Text(), L"Exit WinOrvan?");
    EXPECT_LT(took, ovtest::Bound(10000));
    MSG m;
    while (PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
}

}  // namespace

namespace {

// The file a page name opens is the one it names, its escapes read: a '#' or '%' is a letter of the name, not
// a fragment or an escape of the file's address, and "%20" a blank. A decoy where a cut name would lead.
TEST_F(PlayerAppTest, HtmlViewOpensTheFileItsNameNames) {
    ASSERT_TRUE(Start(""));
    auto page = [](const char* title) { return std::string("<html><head><title>") + title + "</title></head></html>"; };
    ASSERT_TRUE(folder_.Write(L"a", page("Decoy")));
    ASSERT_TRUE(folder_.Write(L"a#b.html", page("Hash page")));
    ASSERT_TRUE(folder_.Write(L"100%.html", page("Percent page")));
    ASSERT_TRUE(folder_.Write(L"a b.html", page("Blank page")));
    ASSERT_TRUE(folder_.Write(L"p\u00E1gina.html", page("Accent page")));
    const struct {
        const char16_t* written;
        const wchar_t* title;
    } cases[] = {
        {u"a#b.html", L"Hash page"},
        {u"100%.html", L"Percent page"},
        {u"a%20b.html", L"Blank page"},
        {u"\"p\u00E1gina.html\"", L"Accent page"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(base::NarrowAnsi(std::wstring(c.title)));
        CompileScript(folder_.File(L"names.zel"), u"OVCNames\r\n#1\r\n?Read the page.<HTML " + std::u16string(c.written) +
                                                      u">\r\n#2\r\n?Back in the lesson.\r\n");
        Student student(GetCurrentThreadId());
        bool shown = false;
        std::thread driver([&] {
            if (!student.WaitForView()) return;
            shown = student.WaitForPage(c.title);
            student.Close();
        });
        const PlayResult r = PlayLesson("names.ovl", {}, 60000);
        driver.join();
        EXPECT_TRUE(shown) << base::NarrowAnsi(student.Caption());
        EXPECT_TRUE(r.ended) << r.shown;
    }
}

}  // namespace

namespace {

// A lesson page's forms sent to a web server: the student types into a field, mends a letter with Backspace
// and sends it with Enter (the fields URL-encoded), then sends a second form as multipart form data by its button. The server receives
// every field, letters beyond ASCII and quotes as the forms encode them.
TEST_F(PlayerAppTest, HtmlViewSendsFormsToAWebServer) {
    ovtest::TempFolder site;
    WebServer server(site);
    ASSERT_NE(server.Port(), 0) << "the web server did not start";
    ASSERT_TRUE(Start(""));
    const std::string at = "http://127.0.0.1:" + std::to_string(server.Port());
    ASSERT_TRUE(folder_.Write(
        L"forms.html",
        "<html><head><meta charset='utf-8'><title>Forms page</title></head><body style='margin:0'>"
        "<form method='post' action='" + at + "/words' style='margin:0;height:60px'>"
        "<input name='word' style='width:300px;height:40px'>"
        "<input type='hidden' name='lang' value='fr &amp; \xC3\xA7" "a'></form>"
        "<form method='post' enctype='multipart/form-data' action='" + at + "/notes' style='margin:0;height:60px'>"
        "<input type='hidden' name='note' value='a \"quoted\" \xC3\xA9t\xC3\xA9'>"
        "<input type='submit' value='Send' style='width:300px;height:40px'></form></body></html>"));
    CompileViewLesson(folder_, L"forms", u"forms.html");
    Student student(GetCurrentThreadId());
    std::string posted[2];
    FirstFailure failed;
    std::thread driver([&] {
        // What the server received last: waits until it is there, and takes it away for the next one.
        auto received = [&](std::string* what) {
            base::Bytes bytes;
            for (DWORD i = 0; i < ovtest::Bound(200) && !base::ReadFileBytes(site.File(L"posted"), 1 << 20, &bytes); ++i)
                Sleep(50);
            what->assign(bytes.begin(), bytes.end());
            DeleteFileW(site.File(L"posted").c_str());
            return !what->empty();
        };
        if (!failed.Check(student.WaitForView() != nullptr, L"no HTML View dialog")) return;
        if (failed.Check(student.WaitForPage(L"Forms page"), L"the forms page")) {
            student.ClickPage(100, 20);
            Sleep(300);
            student.Type(L"ouix\b\r");
            if (failed.Check(student.WaitForPage(L"Fields received"), L"the first form's answer") &&
                failed.Check(received(&posted[0]), L"the first form at the server")) {
                student.Press(IDC_HTML_BACK);
                if (failed.Check(student.WaitForPage(L"Forms page"), L"Back to the forms")) {
                    ScreenCapture(student.View(), L"html_view_forms");
                    student.ClickPage(100, 80);
                    if (failed.Check(student.WaitForPage(L"Fields received"), L"the second form's answer"))
                        failed.Check(received(&posted[1]), L"the second form at the server");
                }
            }
        }
        student.Close();
    });
    const PlayResult r = PlayLesson("forms.ovl", {}, 60000);
    driver.join();
    EXPECT_TRUE(failed.what.empty()) << base::NarrowAnsi(failed.what) << " / " << base::NarrowAnsi(student.Caption());
    EXPECT_EQ(posted[0], "application/x-www-form-urlencoded\nword=oui&lang=fr+%26+%C3%A7a");
    EXPECT_EQ(posted[1].rfind("multipart/form-data; boundary=", 0), 0u) << posted[1];
    EXPECT_NE(posted[1].find("Content-Disposition: form-data; name=\"note\"\r\n\r\na \"quoted\" \xC3\xA9t\xC3\xA9\r\n"),
              std::string::npos)
        << posted[1];
    EXPECT_TRUE(r.ended) << r.shown;
}

// A GET form to a page of the lesson's folder, whose scripts read the form's field from the page's address
// and write it into the page's title and a line of its text. Forms that send to a file outside the folder
// (by "..", by escaped slashes that the file's path reads as folders, or to a folder beside it whose name
// begins with the folder's) are not sent: the student is told, and the page stays.
TEST_F(PlayerAppTest, HtmlViewSendsAFormToALessonPageWhoseScriptReadsIt) {
    ASSERT_TRUE(Start(""));
    auto button = [](const char* form, const char* label) {
        return std::string("<form ") + form + " style='margin:0;height:60px'><input type='hidden' name='q' value='a b'>"
               "<input type='submit' value='" + label + "' style='width:300px;height:40px'></form>";
    };
    // The folder's name escaped as the view's addresses carry it: its bytes in the code page.
    std::string beside = "../";
    for (const char c : base::NarrowAnsi(std::wstring(base::FileNameOf(folder_.Path())))) {
        char escaped[4];
        std::snprintf(escaped, sizeof escaped, "%%%02X", unsigned(uint8_t(c)));
        beside += std::isalnum(uint8_t(c)) ? std::string(1, c) : std::string(escaped);
    }
    beside = "method='get' action='" + beside + "-more/outside.html'";
    ASSERT_TRUE(folder_.Write(L"ask.html", "<html><head><title>Form page</title></head><body style='margin:0'>" +
                                               button("method='get' action='../outside.html'", "Out") +
                                               button("method='post' action='x%2F..%2F..%2Foutside.html'", "Out") +
                                               button(beside.c_str(), "Out") +
                                               button("method='get' action='answer.html'", "Ask") + "</body></html>"));
    ASSERT_TRUE(folder_.Write(
        L"answer.html",
        "<html><head><script>var q = decodeURIComponent(location.search.substring(3).replace(/\\+/g, ' '));"
        "document.write('<title>Answer: ' + q + '</title>');</script></head>"
        "<body style='margin:0'><script>document.write('<p style=\"margin:0;font-size:40px\">Written: ' + q + "
        "'</p>');</script></body></html>"));
    CompileViewLesson(folder_, L"ask", u"ask.html");
    Student student(GetCurrentThreadId());
    FirstFailure failed;
    std::wstring answer;
    PagePixels written;
    std::thread driver([&] {
        if (!failed.Check(student.WaitForView() != nullptr, L"no HTML View dialog")) return;
        if (failed.Check(student.WaitForPage(L"Form page"), L"the form page")) {
            for (int y : {20, 80, 140}) student.ClickPage(100, y);
            // The page stays while the refusals are told.
            for (int i = 0; i < 30; ++i, Sleep(50))
                if (!failed.Check(student.Caption().rfind(L"Form page", 0) == 0, L"a form out of the folder was sent"))
                    break;
            student.ClickPage(100, 200);
            const bool shown = student.WaitForPage(L"Answer:");
            answer = student.Caption();
            written = ScreenCapture(student.View(), L"html_view_script_answer",
                                    [](const PagePixels& p) { return InkColumns(p, 0, 50).second > 150; });
            failed.Check(shown, L"the answer page");
        }
        student.Close();
    });
    CaptureBoxInNextPlay(L"The page's form", L"html_view_form_refused");
    const PlayResult r = PlayLesson("ask.ovl", {}, 60000);
    driver.join();
    EXPECT_TRUE(failed.what.empty()) << base::NarrowAnsi(failed.what) << " / " << base::NarrowAnsi(student.Caption());
    EXPECT_EQ(answer.rfind(L"Answer: a b - ", 0), 0u) << base::NarrowAnsi(answer);
    // The written line is the page's only text: ink in its rows, none below.
    const auto line = InkColumns(written, 0, 50), below = InkColumns(written, 60, 200);
    EXPECT_LT(line.first, 20) << "the script's line is not on the page";
    EXPECT_GT(line.second, 150);
    EXPECT_EQ(below.second, -1);
    int refusals = 0;
    for (const std::wstring& b : r.boxes)
        refusals += b.find(L"not a file of the lesson's folder") != std::wstring::npos &&
                    b.find(L"outside.html") != std::wstring::npos;
    EXPECT_EQ(refusals, 3) << r.boxes.size() << " boxes";
    EXPECT_TRUE(r.ended) << r.shown;
}

// A page of the lesson's folder named with a letter beyond ASCII, reached by a form of a page written in UTF-8:
// the form's address carries the name as a browser escapes it, and the page opens.
TEST_F(PlayerAppTest, HtmlViewFormReachesALessonPageNamedWithAnAccent) {
    ASSERT_TRUE(Start(""));
    ASSERT_TRUE(folder_.Write(L"ask.html",
                              "<html><head><meta charset='utf-8'><title>Form page</title></head><body style='margin:0'>"
                              "<form method='get' action='r\xC3\xA9ponse.html' style='margin:0;height:60px'>"
                              "<input type='hidden' name='mot' value='oui'>"
                              "<input type='submit' value='Envoyer' style='width:300px;height:40px'></form></body></html>"));
    ASSERT_TRUE(folder_.Write(L"r\u00E9ponse.html",
                              "<html><head><meta charset='utf-8'><title>R\xC3\xA9ponse re\xC3\xA7ue</title></head>"
                              "<body>Merci.</body></html>"));
    CompileViewLesson(folder_, L"ask", u"ask.html");
    Student student(GetCurrentThreadId());
    FirstFailure failed;
    std::wstring caption;
    std::thread driver([&] {
        if (!failed.Check(student.WaitForView() != nullptr, L"no HTML View dialog")) return;
        if (failed.Check(student.WaitForPage(L"Form page"), L"the form page")) {
            student.ClickPage(100, 20);
            failed.Check(student.WaitForPage(L"R\u00E9ponse re\u00E7ue"), L"the page named with an accent");
            caption = student.Caption();
            ScreenCapture(student.View(), L"html_view_accented_page");
        }
        student.Close();
    });
    const PlayResult r = PlayLesson("ask.ovl", {}, 60000);
    driver.join();
    EXPECT_TRUE(failed.what.empty()) << base::NarrowAnsi(failed.what) << " / " << base::NarrowAnsi(caption);
    EXPECT_TRUE(r.ended) << r.shown;
}

}  // namespace

namespace {

// A page of the lesson shown inside another by <object data=...>, from the page's folder and from a
// sub-folder: the helper shows it (its green in the page) and goes on; no box says the view ended.
TEST_F(PlayerAppTest, HtmlViewShowsALessonPageAsAnObject) {
    ASSERT_TRUE(Start(""));
    const std::string inner =
        "<html><head><title>Inner</title></head><body style='background:#00c000'>In</body></html>";
    CreateDirectoryW(folder_.File(L"sub").c_str(), nullptr);
    ASSERT_TRUE(folder_.Write(L"inner.html", inner));
    ASSERT_TRUE(folder_.Write(L"sub\\inner.html", inner));
    CompileViewLesson(folder_, L"objects", u"objects.html");
    for (const char* data : {"inner.html", "sub/inner.html"}) {
        SCOPED_TRACE(data);
        ASSERT_TRUE(folder_.Write(L"objects.html", std::string("<html><head><title>Objects</title></head>"
                                                               "<body style='margin:0'><p>Above</p><object data='") +
                                                       data + "' width='300' height='100'></object><p>Below</p>"
                                                              "</body></html>"));
        Student student(GetCurrentThreadId());
        FirstFailure failed;
        PagePixels shown;
        std::thread driver([&] {
            if (!failed.Check(student.WaitForView() != nullptr, L"no HTML View dialog")) return;
            if (failed.Check(student.WaitForPage(L"Objects"), L"the page")) {
                shown = ScreenCapture(student.View(), L"html_view_object", [](const PagePixels& p) {
                    return std::find(p.at.begin(), p.at.end(), 0x00C000u) != p.at.end();
                });
                Sleep(ovtest::Bound(500));  // the helper at work on the page, or gone
                failed.Check(IsWindow(student.View()), L"the view ended by itself");
            }
            student.Close();
        });
        const PlayResult r = PlayLesson("objects.ovl", {}, 60000);
        driver.join();
        EXPECT_TRUE(failed.what.empty()) << base::NarrowAnsi(failed.what);
        EXPECT_NE(std::find(shown.at.begin(), shown.at.end(), 0x00C000u), shown.at.end()) << "the object is not drawn";
        for (const std::wstring& b : r.boxes)
            EXPECT_EQ(b.find(L"HTML view"), std::wstring::npos) << base::NarrowAnsi(b);
        EXPECT_TRUE(r.ended) << r.shown;
    }
}

// Keys pressed together, as the student's hand gives them: each down in order, then each up in reverse.
void PressKeys(std::initializer_list<WORD> keys) {
    std::vector<INPUT> in;
    for (WORD k : keys) {
        INPUT i{};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = k;
        in.push_back(i);
    }
    for (auto k = keys.end(); k != keys.begin();) {
        INPUT i{};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = *--k;
        i.ki.dwFlags = KEYEVENTF_KEYUP;
        in.push_back(i);
    }
    SendInput(UINT(in.size()), in.data(), sizeof(INPUT));
}

// A form's field holding a text: the student clicks into it, selects the whole text by Ctrl+A or by a triple
// click, and types a word over it; the form sent with Enter carries the new word alone (a lesson page reads it
// into its title).
TEST_F(PlayerAppTest, HtmlViewSelectsAFieldsTextByCtrlAOrATripleClick) {
    ASSERT_TRUE(Start(""));
    ASSERT_TRUE(folder_.Write(L"field.html",
                              "<html><head><title>Field page</title></head><body style='margin:0'>"
                              "<form method='get' action='answer.html' style='margin:0'><input name='q' value="
                              "'old words here' style='position:absolute;left:10px;top:10px;width:280px;height:30px'>"
                              "</form></body></html>"));
    ASSERT_TRUE(folder_.Write(
        L"answer.html",
        "<html><head><script>document.write('<title>Answer: ' + decodeURIComponent(location.search.substring(3)"
        ".replace(/\\+/g, ' ')) + '</title>');</script></head><body>Sent</body></html>"));
    CompileViewLesson(folder_, L"field", u"field.html");
    for (const bool tripleClick : {false, true}) {
        SCOPED_TRACE(tripleClick ? "triple click" : "Ctrl+A");
        Student student(GetCurrentThreadId());
        FirstFailure failed;
        std::wstring answer;
        std::thread driver([&] {
            if (!failed.Check(student.WaitForView() != nullptr, L"no HTML View dialog")) return;
            if (failed.Check(student.WaitForPage(L"Field page"), L"the field's page")) {
                HWND page = static_cast<HWND>(GetPropW(student.View(), L"OvHtmlPage"));
                RECT r{};
                GetWindowRect(page, &r);
                const POINT field{r.left + 60, r.top + 25};
                if (tripleClick) {
                    for (int i = 0; i < 3; ++i) ClickScreen(field);
                } else {
                    ClickScreen(field);
                    Sleep(GetDoubleClickTime() + 200);  // no double click with what follows
                    PressKeys({VK_CONTROL, 'A'});
                }
                Sleep(500);
                student.Type(L"new\r");
                failed.Check(student.WaitForPage(L"Answer:"), L"the answer page");
                answer = student.Caption();
            }
            student.Close();
        });
        const PlayResult r = PlayLesson("field.ovl", {}, 60000);
        driver.join();
        EXPECT_TRUE(failed.what.empty()) << base::NarrowAnsi(failed.what) << " / "
                                         << base::NarrowAnsi(student.Caption());
        EXPECT_EQ(answer.rfind(L"Answer: new - ", 0), 0u) << base::NarrowAnsi(answer);
        EXPECT_TRUE(r.ended) << r.shown;
    }
}

// A page whose script takes memory without end is stopped at the helper's bound: the student is told in a box,
// the view closes and the lesson goes on.
TEST_F(PlayerAppTest, HtmlViewStopsAPagePastItsMemoryBound) {
    ASSERT_TRUE(Start(""));
    // A megabyte more at each step, so that a 32-bit helper reaches the bound before its address space ends.
    ASSERT_TRUE(folder_.Write(L"grow.html", "<html><head><title>Growing</title></head><body><script>"
                                            "var kept = [], s = 'memory';"
                                            "while (s.length < 1048576) s = s + s;"
                                            "for (;;) kept.push(s + kept.length);</script></body></html>"));
    CompileViewLesson(folder_, L"grow", u"grow.html");
    Student student(GetCurrentThreadId());
    bool shown = false;
    std::thread driver([&] { shown = student.WaitForView() != nullptr; });
    const PlayResult r = PlayLesson("grow.ovl", {}, 60000);
    driver.join();
    EXPECT_TRUE(shown);
    const std::wstring told = L"The page was stopped: it used more than 1024 MB of memory.";
    EXPECT_NE(std::find(r.boxes.begin(), r.boxes.end(), told), r.boxes.end()) << base::NarrowAnsi(r.LastBox());
    EXPECT_TRUE(r.ended) << r.shown;
}

// The helper's windows of a player program: its page window, owned by that program's HTML View dialog.
HWND PageWindowOf(DWORD player) {
    struct Find {
        DWORD player;
        HWND page = nullptr;
    } f{player};
    EnumWindows(
        [](HWND w, LPARAM lp) CALLBACK -> BOOL {
            auto* f = reinterpret_cast<Find*>(lp);
            wchar_t name[64] = {};
            GetClassNameW(w, name, 64);
            DWORD owner = 0;
            GetWindowThreadProcessId(GetWindow(w, GW_OWNER), &owner);
            if (wcscmp(name, L"OrvanHtmlPage") != 0 || owner != f->player) return TRUE;
            f->page = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&f));
    return f.page;
}

// The player ended while its view works at a page that writes without end, without closing it (killed): the
// helper ends with it at once, not when the page lets it look up.
TEST_F(PlayerAppTest, HtmlViewEndsWhenThePlayerIsKilled) {
    ASSERT_TRUE(folder_.Write(L"writes.html", "<html><body><script>for (;;) document.write('<p>more');</script>"));
    CompileViewLesson(folder_, L"killed", u"writes.html");
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring program = base::JoinPath(base::FolderOf(std::wstring_view(self)), L"winorvan.exe");
    std::wstring command = L"\"" + program + L"\" \"" + folder_.File(L"killed.ovl") + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               folder_.Path().c_str(), &si, &pi));
    CloseHandle(pi.hThread);
    HWND page = nullptr;
    for (DWORD t = 0; t < ovtest::Bound(30000) && !page; t += 100, Sleep(100)) page = PageWindowOf(pi.dwProcessId);
    DWORD helperId = 0;
    if (page) GetWindowThreadProcessId(page, &helperId);
    HANDLE helper = helperId ? OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, helperId) : nullptr;
    TerminateProcess(pi.hProcess, 9);
    const DWORD killedAt = GetTickCount();
    WaitForSingleObject(pi.hProcess, ovtest::Bound(10000));
    CloseHandle(pi.hProcess);
    ASSERT_NE(helper, nullptr) << "the view did not show";
    const bool ended = WaitForSingleObject(helper, ovtest::Bound(2000)) == WAIT_OBJECT_0;
    const DWORD took = GetTickCount() - killedAt;
    if (!ended) TerminateProcess(helper, 1);
    CloseHandle(helper);
    EXPECT_TRUE(ended) << "the helper outlived its player";
    RecordProperty("helper_end_ms", int(took));
    std::printf("the helper ended %lu ms after its player\n", took);
}

}  // namespace

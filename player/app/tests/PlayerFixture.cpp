// The player's Wine tests' shared fixture and student; see PlayerFixture.h.
#include "player/app/tests/PlayerFixture.h"

#include "base/core/PathNames.h"
#include "player/speech/win/Speech.h"
#include "testing/wintest/AnsiPath.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

std::wstring Title(HWND w) {
    wchar_t buf[256] = {};
    GetWindowTextW(w, buf, 256);
    return buf;
}

bool HasText(HWND w, const wchar_t* text) { return w && Dump(w).find(text) != std::wstring::npos; }

// The player sits in nested message loops while it waits for the student (the Directions' continue prompt):
// a thread timer checks the test's condition inside such loops too, and answers a prompt with the space bar
// (again when a prompt is still on a while later: one wait may follow another at once).
namespace {
std::function<bool()> g_done;
bool g_hit = false;
DWORD g_answeredAt = 0;
}  // namespace

bool PromptOn() { return Lsn_Waits().prompt || Lsn_Waits().diagnostic; }

bool AnswerAwaited() {
    return Player_LessonRunning() && !Flow_Waiting() && Wnd_FromNumber(kQuestionWindow) && Player_RunningTasks() &&
           Player_RunningTasks()->GetCurrent() && !PromptOn();
}

void TypeKeys(std::u16string_view keys) {
    HWND main = Player().main;
    for (char16_t k : keys) {
        if (k == u'\b') PostMessageW(main, WM_KEYDOWN, VK_BACK, 1);
        else PostMessageW(main, WM_CHAR, WPARAM(k), 1);
    }
    ovtest::PumpPending();
}

std::string Hex(std::u16string_view s) {
    std::string out;
    for (char16_t c : s) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%04X ", unsigned(c));
        out += buf;
    }
    return out;
}

bool QuestionShows(const std::u16string& text) {
    return Dump(Wnd_FromNumber(kQuestionWindow)).find(std::wstring(text.begin(), text.end())) != std::wstring::npos;
}

void CALLBACK PlayTick(HWND, UINT, UINT_PTR, DWORD) {
    if (g_done && g_done()) g_hit = true;
    if (PromptOn() && GetTickCount() - g_answeredAt > 200) {
        g_answeredAt = GetTickCount();
        PostMessageW(Player().main, WM_CHAR, L' ', 0);
    }
}

bool Play(std::function<bool()> done, DWORD timeoutMs) {
    g_done = std::move(done);
    g_hit = false;
    g_answeredAt = GetTickCount() - 1000;
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, PlayTick);
    const bool ok = ovtest::PumpUntil([] { return (g_hit || g_done()) && !PromptOn(); }, timeoutMs);
    KillTimer(nullptr, timer);
    g_done = nullptr;
    return ok;
}

void WriteUtf16File(const std::wstring& path, const std::u16string& text) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD wrote = 0;
    WriteFile(f, text.data(), DWORD(text.size() * 2), &wrote, nullptr);
    CloseHandle(f);
}

std::string PlainLines(const std::wstring& dump) {
    std::string out;
    size_t at = dump.find(L'\n');
    while (at != std::wstring::npos && at + 1 < dump.size()) {
        const size_t end = dump.find(L'\n', at + 1);
        const std::wstring line = dump.substr(at + 1, (end == std::wstring::npos ? dump.size() : end) - at - 1);
        const size_t brace = line.find(L'}');
        if (!out.empty()) out += '|';
        for (wchar_t c : brace == std::wstring::npos ? line : line.substr(brace + 1)) out += c < 128 ? char(c) : '?';
        at = end;
    }
    return out;
}

void CompileScript(const std::wstring& path, const std::u16string& script) {
    WriteUtf16File(path, u"\uFEFF" + script);
    const std::string narrow = ovtest::AnsiPath(path);
    ASSERT_TRUE(lzelCompileLesson(narrow.c_str())) << narrow;
}

namespace {

// The student of PlayLesson, driven by a thread timer that also fires inside the player's nested loops.
struct Student {
    const std::vector<std::u16string>* answers = nullptr;
    const std::vector<StudentAction>* actions = nullptr;
    size_t next = 0;
    DWORD lastAction = 0;
    bool started = false;
    PlayResult* result = nullptr;
    const wchar_t* capture = nullptr;
    size_t captureAt = 0;
    size_t lastShownAt = 0;   // where the last text of PlayResult::shown starts
};
Student g_student;

BOOL CALLBACK FindOwnBox(HWND w, LPARAM lp) {
    wchar_t name[16] = {};
    GetClassNameW(w, name, 16);
    if (IsWindowVisible(w) && wcscmp(name, L"#32770") == 0) {
        *reinterpret_cast<bool*>(lp) = true;
        return FALSE;
    }
    return TRUE;
}

bool OwnBoxShown() {
    bool found = false;
    EnumThreadWindows(GetCurrentThreadId(), FindOwnBox, reinterpret_cast<LPARAM>(&found));
    return found;
}

void Observe(PlayResult& r) {
    if (!Wnd_FromNumber(kQuestionWindow) || !Player_LessonRunning()) return;
    if (HWND text = Wnd_FromNumber(kTextWindow); text && IsWindowVisible(text)) {
        const std::string shown = PlainLines(Dump(text));
        if (r.texts.empty() || r.texts.back() != shown) r.texts.push_back(shown);
        HWND rtw = Wnd_GetRichText(text);
        RECT client{};
        if (rtw) GetClientRect(rtw, &client);
        const int lines = rtw ? RTW_GetLineCount(rtw) : 0;
        if (rtw && lines > 0 && RTW_GetTopLine(rtw) != 1 && RTW_GetLinesHeight(rtw, 1, lines) <= client.bottom) {
            if (r.scrolledTexts.empty() || r.scrolledTexts.back() != shown) r.scrolledTexts.push_back(shown);
        }
    }
    r.question = Dump(Wnd_FromNumber(kQuestionWindow));
    const std::string lines = PlainLines(Dump(Wnd_FromNumber(kQuestionWindow)));
    // A window that only grew since it was last seen (seen while a walk was writing it) is one text.
    const std::string last = r.shown.substr(g_student.lastShownAt);
    if (lines.empty() || lines == last) return;
    if (!last.empty() && lines.compare(0, last.size(), last) == 0) {
        r.shown.replace(g_student.lastShownAt, std::string::npos, lines);
        return;
    }
    if (!r.shown.empty()) r.shown += " / ";
    g_student.lastShownAt = r.shown.size();
    r.shown += lines;
}

// An answer typed and Enter pressed; a line feed in it is a press of Enter too (one that commits a Japanese
// composition before the answer's own).
void PostTyped(HWND main, std::u16string_view answer) {
    for (char16_t ch : answer) {
        if (ch == u'\n') PostMessageW(main, WM_KEYDOWN, VK_RETURN, 1);
        else PostMessageW(main, WM_CHAR, WPARAM(ch), 1);
    }
    PostMessageW(main, WM_KEYDOWN, VK_RETURN, 1);
}

// What the test looks at while a feedback is read, for the next lesson played only.
std::function<void()> g_feedbackLook;

void CALLBACK StudentTick(HWND, UINT, UINT_PTR, DWORD) {
    // A capture pumps messages, and with them this timer: a tick inside a tick would answer one wait twice,
    // and the second space would be typed into the answer.
    static bool busy = false;
    if (busy) return;
    busy = true;
    struct Done { ~Done() { busy = false; } } done;
    Student& s = g_student;
    PlayerState& p = Player();
    Observe(*s.result);
    // Seen before a box returns: a lesson whose whole run lies inside a dialog of the player (an HTML view
    // opened at once and closed) has started, though no tick came outside that dialog.
    if (Player_LessonRunning()) s.started = true;
    if (OwnBoxShown()) return;   // the box answerer takes it
    // A modal dialog already made but not shown yet (its loop shows it once the queue is empty, and this tick can
    // come first) has disabled the main window: the student waits for it too, or a click posted now would be
    // served inside that dialog's loop.
    if (p.main && !IsWindowEnabled(p.main)) return;
    const DWORD now = GetTickCount();
    if (now - s.lastAction < 150) return;
    if (PromptOn()) {
        // One space ends one wait (posted messages come before the next tick): the feedback is read here once.
        if (Lsn_Waits().diagnostic && Wnd_FromNumber(kDiagnosticWindow)) {
            // A feedback window that does not show its first line would hide the feedback: it is marked.
            HWND rtw = Wnd_GetRichText(Wnd_FromNumber(kDiagnosticWindow));
            s.result->diagnostics.push_back(PlainLines(Dump(Wnd_FromNumber(kDiagnosticWindow))) +
                                            (rtw && RTW_GetTopLine(rtw) != 1 ? " (scrolled)" : ""));
            if (g_feedbackLook) g_feedbackLook();
            if (s.capture && s.result->diagnostics.size() == s.captureAt + 1) {
                ovtest::CaptureWindow(p.main, s.capture);
                s.capture = nullptr;
            }
        }
        s.lastAction = now;
        PostMessageW(p.main, WM_CHAR, L' ', 0);
        return;
    }
    // Posted messages come before timer messages: when this runs outside a wait and outside a walk (a long walk
    // serves timers too), the player waits for an answer.
    if (Lsn_WalkBusy()) return;
    if (s.actions) {
        if (!Player_LessonRunning() || Flow_Waiting() || !Wnd_FromNumber(kQuestionWindow) || s.next >= s.actions->size()) return;
        const StudentAction& a = (*s.actions)[s.next];
        if (a.look) {
            a.look();
        } else if (!a.typed.empty()) {
            PostTyped(p.main, a.typed);
        } else {
            // The mouse on the Question window's items, posted so that the player runs them in its own loop.
            HWND rtw = Wnd_GetRichText(Wnd_FromNumber(kQuestionWindow));
            const POINT from = ItemCentre(rtw, a.click.empty() ? a.drag.c_str() : a.click.c_str());
            const POINT to = a.onto.empty() ? from : ItemCentre(rtw, a.onto.c_str());
            if (from.x < 0 || to.x < 0) return;  // not shown yet
            if (s.capture) {
                ovtest::CaptureWindow(p.main, s.capture);
                s.capture = nullptr;
            }
            PostMessageW(rtw, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
            if (a.click.empty()) {
                PostMessageW(rtw, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((from.x + to.x) / 2, (from.y + to.y) / 2));
                PostMessageW(rtw, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
            }
            PostMessageW(rtw, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
        }
        s.lastAction = now;
        s.result->typed = ++s.next;
        return;
    }
    if (!Player_LessonRunning() || Flow_Waiting() || !Wnd_FromNumber(kQuestionWindow) || s.next >= s.answers->size()) return;
    s.lastAction = now;
    PostTyped(p.main, (*s.answers)[s.next]);
    ++s.next;
    s.result->typed = s.next;
}

}  // namespace

POINT ItemCentre(HWND rtw, const char* name) {
    RECT client{};
    if (!rtw || !GetClientRect(rtw, &client)) return POINT{-1, -1};
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = 0; y < client.bottom; y += 3)
        for (int x = 0; x < client.right; x += 3)
            if (RTW_HitHotspot(rtw, name, x, y, 0, 0)) {
                left = std::min(left, x), top = std::min(top, y);
                right = std::max(right, x), bottom = std::max(bottom, y);
            }
    return right < 0 ? POINT{-1, -1} : POINT{(left + right) / 2, (top + bottom) / 2};
}

RECT AnswerCaretOnScreen() {
    RECT caret{-1, -1, -1, -1};
    const HWND rtw = Wnd_GetRichText(Wnd_FromNumber(kQuestionWindow));
    RECT client{};
    if (!rtw || !GetClientRect(rtw, &client)) return caret;
    const ULONGLONG at = RTW_GetCaretPos(rtw);
    const int line = int(at >> 32), column = int(at & 0xFFFFFFFF), top = RTW_GetTopLine(rtw);
    if (line < top) return caret;
    const int y = line > top ? RTW_GetLinesHeight(rtw, top, line - 1) : 0, height = RTW_GetLineHeight(rtw, line);
    // The caret's x by hit testing: the first point of its line that falls at or after its column.
    for (int x = 0; x < client.right; ++x) {
        const ULONGLONG hit = RTW_PosFromPoint(rtw, x, y + height / 2);
        if (int(hit >> 32) != line || int(hit & 0xFFFFFFFF) < column) continue;
        POINT p{x, y};
        ClientToScreen(rtw, &p);
        return RECT{p.x, p.y, p.x + 2, p.y + height};
    }
    return caret;
}

std::string BesideCaret(const RECT& list, const RECT& caret) {
    constexpr int kNear = 8;  // pixels between the caret's line and the list
    char where[160];
    std::snprintf(where, sizeof where, "list %ld,%ld-%ld,%ld, caret %ld,%ld-%ld,%ld", list.left, list.top, list.right,
                  list.bottom, caret.left, caret.top, caret.right, caret.bottom);
    if (caret.bottom <= caret.top) return std::string("no caret: ") + where;
    const bool below = list.top >= caret.bottom && list.top - caret.bottom <= kNear;
    const bool above = list.bottom <= caret.top && caret.top - list.bottom <= kNear;
    if (!below && !above) return std::string("not next to the caret's line: ") + where;
    // The caret's x is known to within the half of a character that hit testing rounds.
    constexpr int kCell = 24;
    if (caret.left + kCell < list.left || caret.left >= list.right) return std::string("not across the caret: ") + where;
    return "";
}

namespace {

std::pair<std::wstring, std::wstring> g_boxCapture;

PlayResult PlayWith(const std::filesystem::path& lesson, const std::vector<std::u16string>* answers,
                    const std::vector<StudentAction>* actions, DWORD timeoutMs, const wchar_t* capture,
                    size_t captureAt) {
    PlayResult r;
    g_student = Student{answers, actions, 0, 0, false, &r, capture, captureAt};
    {
        ovtest::BoxAnswerer boxes;
        // The score summary at the end of the first lesson played to a score is pictured.
        static bool summaryPictured = false;
        if (!summaryPictured) boxes.CaptureFirst(L"You answered", L"end_of_lesson_box");
        if (!g_boxCapture.second.empty()) boxes.CaptureFirst(g_boxCapture.first, g_boxCapture.second);
        g_boxCapture = {};
        Player_RunLesson(lesson);
        const UINT_PTR timer = SetTimer(nullptr, 0, 20, StudentTick);
        r.ended = ovtest::PumpUntil([] { return g_student.started && !Player_LessonRunning(); }, timeoutMs);
        KillTimer(nullptr, timer);
        ovtest::PumpPending();
        r.boxes = boxes.Texts();
        r.captions = boxes.Captions();
        for (const std::wstring& box : r.boxes) summaryPictured |= box.rfind(L"You answered", 0) == 0;
    }
    g_student = Student{};
    g_feedbackLook = nullptr;
    return r;
}

}  // namespace

void CaptureBoxInNextPlay(const std::wstring& prefix, const std::wstring& name) { g_boxCapture = {prefix, name}; }
void LookAtFeedbackInNextPlay(std::function<void()> look) { g_feedbackLook = std::move(look); }

PlayResult PlayLesson(const std::filesystem::path& lesson, const std::vector<std::u16string>& answers, DWORD timeoutMs,
                      const wchar_t* capture, size_t captureAt) {
    return PlayWith(lesson, &answers, nullptr, timeoutMs, capture, captureAt);
}

PlayResult PlayLessonActing(const std::filesystem::path& lesson, const std::vector<StudentAction>& actions,
                            DWORD timeoutMs, const wchar_t* capture) {
    return PlayWith(lesson, nullptr, &actions, timeoutMs, capture, 0);
}

void PlayerAppTest::SetUp() {
    for (const wchar_t* pattern : {L"*", L"lessons\\*.ovl", L"lessons\\*.zel", L"lessons\\*.ovm", L"lessons\\*.wav"}) {
        const std::wstring from = ovtest::DataPath(pattern);
        const std::wstring rel = std::wstring(pattern);
        const std::wstring sub = rel.find(L'\\') != std::wstring::npos ? rel.substr(0, rel.find(L'\\') + 1) : L"";
        CreateDirectoryW(folder_.File(L"lessons").c_str(), nullptr);
        WIN32_FIND_DATAW fd{};
        HANDLE h = FindFirstFileW(from.c_str(), &fd);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << base::NarrowAnsi(from);
        do {
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            CopyFileW(ovtest::DataPath(sub + fd.cFileName).c_str(), folder_.File(sub + fd.cFileName).c_str(), FALSE);
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    ini_ = folder_.File(L"winorvan.ini");
    Set(L"LessonWindow", L"S");
    SetCurrentDirectoryW(folder_.Path().c_str());
    std::string data;
    ASSERT_TRUE(base::NarrowAnsiPath(folder_.Path() + L"\\", &data)) << "the code page cannot spell the data folder";
    ASSERT_NE(GetFileAttributesW(ini_.c_str()), INVALID_FILE_ATTRIBUTES) << base::NarrowAnsi(ini_);
    ASSERT_EQ(KeySetDataFolderPath(data.c_str()), 1) << data;
    Player().splashMs = 0;
}

void PlayerAppTest::TearDown() {
    PlayerState& p = Player();
    if (p.main && IsWindow(p.main)) {
        if (Player_LessonRunning()) Lsn_End();
        DestroyWindow(p.main);
    }
    if (p.mediaBar && IsWindow(p.mediaBar)) DestroyWindow(p.mediaBar);
    p.mediaBar = nullptr;
    // As the program does when it ends: the speech engine and its sound devices are closed before the process
    // ends, not left to its exit (where a sound thread still running crashed the process now and then).
    Speech_Shutdown();
    p.tools.clear();
    p.recordsWritten = 0;
    ovtest::PumpPending();
    MSG m;
    while (PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
    SetCurrentDirectoryW(L"C:\\");
}

void PlayerAppTest::Set(const wchar_t* key, const wchar_t* value) {
    WritePrivateProfileStringW(L"WinOrvan", key, value, ini_.c_str());
}

bool PlayerAppTest::Start(const char* commandLine) {
    cmd_ = commandLine;
    app_.m_hInstance = GetModuleHandleW(nullptr);
    app_.m_lpCmdLine = cmd_.data();
    app_.m_nCmdShow = SW_SHOWNORMAL;
    if (!app_.InitInstance()) return false;
    Play([] { return IsWindowVisible(Player().main) || (Player().selection && IsWindowVisible(Player().selection)); });
    return true;
}

bool PlayerAppTest::WaitForDirections(const wchar_t* text) {
    return Play([text] { return HasText(Wnd_FromNumber(kDirectionsWindow), text); });
}

std::wstring Summary(int answered, int attempted, int first, int second, int third, const wchar_t* score) {
    return L"You answered " + std::to_wstring(answered) + L" out of " + std::to_wstring(attempted) +
           L"\n1st try:\t\t  " + std::to_wstring(first) + L"\n2nd try:\t\t  " + std::to_wstring(second) +
           L"\n3rd try:\t\t  " + std::to_wstring(third) + L"\n\nWeighted Score:  " + score;
}

std::string Joined(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v) s += "[" + x + "] ";
    return s;
}

// The feedback texts without the continue prompt and the format records.
std::vector<std::string> Feedback(const std::vector<std::string>& shown) {
    std::vector<std::string> out;
    for (std::string t : shown) {
        const size_t prompt = t.find("|Press space bar");
        if (prompt != std::string::npos) t.resize(prompt);
        std::string plain;
        bool inRecord = false;
        for (char c : t) {
            if (c == '{') inRecord = true;
            else if (c == '}') inRecord = false;
            else if (!inRecord) plain += c;
        }
        out.push_back(plain);
    }
    return out;
}

std::string UnixPath(const std::wstring& path) {
    using ToUnix = char*(CDECL*)(LPCWSTR);
    auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* unix = toUnix ? toUnix(path.c_str()) : nullptr;
    if (!unix) return {};
    std::string out(unix);
    HeapFree(GetProcessHeap(), 0, unix);
    return out;
}

bool StartPython(const std::wstring& script, const std::wstring& folder) {
    // Wine hands a Linux program its command line in the system's own encoding, UTF-8 here: the Linux paths are
    // widened from it, not byte by byte, so that a folder named with letters past ASCII arrives as it is.
    const auto wide = [](const std::string& utf8) {
        std::wstring out(utf8.size(), L'\0');
        out.resize(size_t(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), int(out.size()))));
        return out;
    };
    const std::string unixScript = UnixPath(script), unixFolder = UnixPath(folder);
    if (unixScript.empty() || unixFolder.empty()) return false;
    std::wstring line = L"/usr/bin/python3 " + base::QuoteArgument(wide(unixScript)) + L" " +
                        base::QuoteArgument(wide(unixFolder));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(L"Z:\\usr\\bin\\python3", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

// The answers under Wine, timed where the student feels them, each against a reference timed the same way in the
// same run, in pairs taken in turn (the median of the pairs' ratios is the figure).
//  - Key to screen: the real player, winorvan.exe playing a lesson that waits for an answer, against a plain
//    edit control in a program of its own (this one, started with --edit). Both are separate processes driven
//    alike from here: a key press posted to the window that has the focus, which the program's message loop
//    translates into its character, and the clock stops at the first reading of the display (the screen's
//    device context) where the letter's area has changed, so the window's painting and its pixels reaching the
//    display are both inside. Typing a letter and Backspace are timed apart, after a short and a 95-character
//    answer, with the share of keys slower than a 60 Hz frame.
//  - Enter to feedback: a 99-letter wrong answer judged against ten entries of the slowest shapes the compiler
//    accepts, until the feedback is shown; the reference is the same answer against ten ordinary entries, both
//    in the player's windows inside this process.
//   answers_win_bench [samples] [--check]   (default 100 samples); with --check it exits 1 when a key of the
//   player takes more than 1.2 times the edit control's, its keys slower than a frame are more than ten points
//   above the edit control's share, or the slow entries take twice the ordinary ones. The test run's brief pass,
//   among other tests in parallel, only reports its figures: a ratio of a few milliseconds is no verdict there.
#include "player/answers/win/Answers.h"
#include "base/core/AnsiText.h"
#include "suite/ovtxt/compiler/core/LessonCompiler.h"
#include "player/flow/win/LessonFlow.h"
#include "lessonfile/core/LessonReader.h"
#include "player/session/core/LessonTasks.h"
#include "player/windows/win/LessonWindows.h"
#include "langinfo/ovkey.h"
#include "suite/ovrtw/ovrtw.h"
#include "testing/lesson/LessonTest.h"
#include "testing/wintest/ProgramTiming.h"
#include "testing/wintest/WinTest.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

namespace {

constexpr int kEditHeight = 32;

double g_feedbackAt = 0;  // when the last feedback was shown
int g_feedbacks = 0;

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_KEYDOWN && Answers_OnKeyDown(hwnd, UINT(wp))) return 0;
    if (msg == WM_CHAR && Answers_OnChar(hwnd, wchar_t(wp))) return 0;
    return DefWindowProcW(hwnd, msg, wp, lp);
}

BOOL CALLBACK DirtyChild(HWND w, LPARAM found) {
    if (GetUpdateRect(w, nullptr, FALSE)) *reinterpret_cast<bool*>(found) = true;
    return TRUE;
}

BOOL CALLBACK DirtyWindow(HWND w, LPARAM found) {
    DirtyChild(w, found);
    EnumChildWindows(w, DirtyChild, found);
    return TRUE;
}

// Some window of this thread waits to paint.
bool AnyDirty() {
    bool found = false;
    EnumThreadWindows(GetCurrentThreadId(), DirtyWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Posts a message and runs the messages until none is left and no window waits to paint; milliseconds.
double Settled(HWND target, UINT msg, WPARAM wp) {
    const double t0 = ovtest::NowMs();
    PostMessageW(target, msg, wp, 0);
    for (;;) {
        MSG m;
        bool any = false;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            any = true;
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        if (!any && !AnyDirty()) break;
        if (ovtest::NowMs() - t0 > 30000) {
            std::fprintf(stderr, "the windows did not settle in 30 s\n");
            std::exit(2);
        }
    }
    return ovtest::NowMs() - t0;
}

std::vector<uint8_t> ScriptBytes(std::u16string_view text) {
    std::vector<uint8_t> b = {0xFF, 0xFE, 'O', 0, 'V', 0};
    for (char16_t c : text) b.insert(b.end(), {uint8_t(c), uint8_t(c >> 8)});
    return b;
}

std::u16string Repeat(std::u16string_view unit, size_t times) {
    std::u16string s;
    for (size_t i = 0; i < times; ++i) s += unit;
    return s;
}

class Player {
public:
    bool Open() {
        main_ = ovtest::CreateLessonMain(L"AnswersBenchMain", MainProc);
        if (!main_) return false;
        FlowHooks flow;
        flow.notice = [](const std::string& text) { std::fprintf(stderr, "notice: %s\n", text.c_str()); };
        Answers_HookFlow(flow);
        Flow_Install(std::move(flow));
        AnswersHooks hooks;
        hooks.notice = [](const std::u16string&, HWND) {};
        // The student reads the feedback and presses the space bar at once.
        hooks.waitPrompt = [](bool* waitSwitch, HWND) {
            g_feedbackAt = ovtest::NowMs();
            ++g_feedbacks;
            *waitSwitch = false;
            return 1;
        };
        Answers_Install(std::move(hooks));
        question_ = Wnd_Create(kQuestionWindow, -1, main_);
        if (!question_) return false;
        Lsn_SetCurrentWindow(question_);
        return LoadKeyBindings(LangByName, reinterpret_cast<LONG_PTR>("Western European"), nullptr, nullptr, 0, 0) ==
               1;
    }
    void Close() {
        End();
        ovtest::DestroyLessonMain(main_, session_);
    }
    // Compiles a script and runs it to its first wait for an answer.
    bool Play(std::u16string_view script) {
        End();
        const ovscript::CompileResult compiled = ovscript::CompileLesson(ScriptBytes(script));
        if (!compiled.output) {
            std::fprintf(stderr, "the lesson does not compile: %s (line %d)\n",
                         compiled.errors.empty() ? "" : compiled.errors[0].message.c_str(),
                         compiled.errors.empty() ? 0 : int(compiled.errors[0].line));
            return false;
        }
        file_ = *compiled.output;
        std::string error;
        auto image = ovtest::LoadTaskTable(file_, session_, &error);
        if (!image) return false;
        Flow_StartLesson(session_);
        Answers_StartLesson(session_);
        PostMessageW(question_, player::op::kNextTask, 0, 0);
        ovtest::PumpPending();
        playing_ = true;
        return true;
    }
    void Type(std::wstring_view text) {
        for (wchar_t ch : text) Settled(main_, WM_CHAR, ch);
    }
    HWND Main() const { return main_; }

private:
    void End() {
        if (!playing_) return;
        Flow_EndLesson();
        Answers_EndLesson();
        session_.tasks.FreeBodies();
        session_.tasks.Free();
        ovtest::PumpPending();
        playing_ = false;
    }

    HWND main_ = nullptr, question_ = nullptr;
    player::LessonSession session_{std::filesystem::path()};
    std::vector<uint8_t> file_;
    bool playing_ = false;
};

const std::wstring kSentence =
    L"le chat dort sur la chaise pres de la fenetre et le chien dort sous la table de la cuisine ce ";

// The reference program: a plain edit control, a top-level window of its own at x, y, `width` wide, on top of
// the others and active; it runs until it is ended.
int RunEditWindow(int x, int y, int width) {
    HWND edit = CreateWindowExW(WS_EX_TOPMOST | WS_EX_CLIENTEDGE, L"EDIT", L"", WS_POPUP | WS_BORDER | ES_AUTOHSCROLL,
                                x, y, width, kEditHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!edit) return 2;
    ShowWindow(edit, SW_SHOW);
    SetForegroundWindow(edit);
    SetFocus(edit);
    return ovtest::RunMessages();
}

// The folder of this program, where the suite's programs are built too.
std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p = path;
    return p.substr(0, p.find_last_of(L"\\/"));
}

// One side of the comparison: a program in its own process, the window where a key goes, and the area of the
// display where the typed letter shows.
struct KeySide {
    ovtest::StartedProgram program;
    HWND top = nullptr, target = nullptr;
    RECT own{};   // the part of the display that shows this program alone
    RECT area{};
    std::vector<double> typing, backspace;
};

// Types the keys and waits until the display shows them and stays still.
bool TypeSettled(const KeySide& side, std::wstring_view text) {
    ovtest::ScreenWatch whole(side.own);
    for (wchar_t ch : text) ovtest::PostKey(side.target, ch == L'\b' ? VK_BACK : UINT(towupper(ch)));
    return ovtest::WaitForQuiet(whole, 500, ovtest::Bound(30000));
}

// Finds where a typed letter shows: the display over the whole window, still, then the letter typed (again,
// while a program that has only just shown its window lets it pass) and the rectangle of what changed once the
// display is still again. The letter is taken out again, and the display must show what it showed before.
bool FindKeyArea(KeySide& side) {
    const RECT r = side.own;
    ovtest::ScreenWatch before(r), settle(r);
    if (!before.Ok() || !ovtest::WaitForQuiet(settle, 1000, ovtest::Bound(60000))) return false;
    before.Mark();
    const double start = ovtest::NowMs();
    for (;;) {
        const double t0 = ovtest::NowMs();
        ovtest::PostKey(side.target, 'W');
        if (ovtest::WaitForChange(before, 3, t0, 2000) >= 0) break;
        if (t0 - start > ovtest::Bound(30000)) return false;
    }
    RECT changed{};
    if (!ovtest::WaitForQuiet(settle, 300, ovtest::Bound(30000)) || before.ChangedColumns(&changed) < 3) return false;
    InflateRect(&changed, 6, 4);
    IntersectRect(&side.area, &changed, &r);
    ovtest::PostKey(side.target, VK_BACK);
    const double t0 = ovtest::NowMs();
    while (before.ChangedColumns() >= 3) {
        if (ovtest::NowMs() - t0 > ovtest::Bound(10000)) {
            std::fprintf(stderr, "Backspace did not take the letter out\n");
            return false;
        }
        Sleep(5);
    }
    return !IsRectEmpty(&side.area) && ovtest::WaitForQuiet(settle, 300, ovtest::Bound(30000));
}

// One key on one side: the milliseconds from the key posted to the first change of its letter's area on the
// display, which is then left to settle; -1 when nothing changed.
double TimeKey(KeySide& side, ovtest::ScreenWatch& watch, UINT key) {
    watch.Mark();
    const double t0 = ovtest::NowMs();
    ovtest::PostKey(side.target, key);
    const double t = ovtest::WaitForChange(watch, 3, t0, ovtest::Bound(10000));
    ovtest::WaitForQuiet(watch, 60, ovtest::Bound(10000));
    return t;
}

constexpr double kFrameMs = 1000.0 / 60;

enum class Timed { kWithin, kOutside, kFailed };

// Typing and Backspace, key to pixels, in the player and in the edit control, in pairs taken in turn; whether
// the player kept within the bounds, or could not be timed.
Timed KeyToScreen(int samples) {
    ovtest::TempFolder folder;
    const std::u16string script = u"#1 <TRIES 3>\r\n"
                                  u"?Translate into French, with the articles:\r\n"
                                  u"?The cat sleeps on the chair near the window.\r\n"
                                  u"?Answer: \r\n"
                                  u"+le chat dort sur la chaise\r\n";
    const std::vector<uint8_t> bytes = ScriptBytes(script);
    if (!folder.Write(L"answer.zel", std::string(bytes.begin(), bytes.end()))) return Timed::kFailed;
    const std::wstring bin = ProgramFolder();

    KeySide player, edit;
    if (!player.program.Start(L"\"" + bin + L"\\winorvan.exe\" \"" + folder.File(L"answer.zel") + L"\"",
                              ovtest::DataPath(L""))) {
        std::fprintf(stderr, "winorvan.exe did not start\n");
        return Timed::kFailed;
    }
    player.top = player.program.WaitForShownWindow(L"WinOrvan", ovtest::Bound(60000));
    if (!player.top) {
        std::fprintf(stderr, "the player showed no lesson\n");
        return Timed::kFailed;
    }
    player.target = ovtest::KeyTarget(player.top);
    // The edit control lies along the foot of the display, over the player's window but under its answer line,
    // and holds the longest answer without scrolling; the player is watched above it.
    const int editWidth = GetSystemMetrics(SM_CXSCREEN) - 20;
    const int x = 10, y = GetSystemMetrics(SM_CYSCREEN) - kEditHeight - 10;
    GetWindowRect(player.top, &player.own);
    player.own.bottom = std::min<LONG>(player.own.bottom, y - 1);
    if (!FindKeyArea(player)) {
        std::fprintf(stderr, "the player's answer field did not show a typed letter\n");
        return Timed::kFailed;
    }
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (!edit.program.Start(L"\"" + std::wstring(self) + L"\" --edit " + std::to_wstring(x) + L" " +
                                std::to_wstring(y) + L" " + std::to_wstring(editWidth),
                            bin) ||
        !(edit.top = edit.program.WaitForShownWindow(L"EDIT", ovtest::Bound(30000)))) {
        std::fprintf(stderr, "the edit control's program did not start\n");
        return Timed::kFailed;
    }
    edit.target = ovtest::KeyTarget(edit.top);
    GetWindowRect(edit.top, &edit.own);
    if (!FindKeyArea(edit)) {
        std::fprintf(stderr, "the edit control did not show a typed letter\n");
        return Timed::kFailed;
    }

    bool ok = true;
    size_t typed = 0;
    for (size_t length : {size_t(5), size_t(95)}) {
        // Both start from the same answer; the letter typed goes at its end and is taken out again.
        const std::wstring more = kSentence.substr(typed, length - typed);
        typed = length;
        for (KeySide* side : {&player, &edit}) {
            if (!TypeSettled(*side, more) || !FindKeyArea(*side)) {
                std::fprintf(stderr, "the %zu-character answer did not settle\n", length);
                return Timed::kFailed;
            }
            side->typing.clear();
            side->backspace.clear();
        }
        ovtest::ScreenWatch playerWatch(player.area), editWatch(edit.area);
        std::vector<double> typingRatios, backspaceRatios;
        for (int i = 0; i < samples + 3; ++i) {
            const UINT letter = i % 2 ? 'M' : 'W';
            const double tp = TimeKey(player, playerWatch, letter);
            const double te = TimeKey(edit, editWatch, letter);
            const double bp = TimeKey(player, playerWatch, VK_BACK);
            const double be = TimeKey(edit, editWatch, VK_BACK);
            if (tp < 0 || te < 0 || bp < 0 || be < 0) {
                std::fprintf(stderr, "a key did not reach the display in 10 s\n");
                return Timed::kFailed;
            }
            if (i < 3) continue;  // the first keys warm the font caches
            player.typing.push_back(tp);
            edit.typing.push_back(te);
            player.backspace.push_back(bp);
            edit.backspace.push_back(be);
            typingRatios.push_back(tp / std::max(te, 1e-3));
            backspaceRatios.push_back(bp / std::max(be, 1e-3));
        }
        struct Row {
            const char* key;
            const std::vector<double>& player;
            const std::vector<double>& edit;
            const std::vector<double>& ratios;
        };
        for (const Row& row : {Row{"typing", player.typing, edit.typing, typingRatios},
                               Row{"Backspace", player.backspace, edit.backspace, backspaceRatios}}) {
            const double ratio = ovtest::MedianOf(row.ratios);
            const double playerSlow = ovtest::PercentOver(row.player, kFrameMs);
            const double editSlow = ovtest::PercentOver(row.edit, kFrameMs);
            std::printf("key to screen, %s, %zu-character answer, %d pairs: winorvan.exe %.2f ms (%.0f %% over a "
                        "60 Hz frame), edit control %.2f ms (%.0f %%); median ratio %.2f\n",
                        row.key, length, samples, ovtest::MedianOf(row.player), playerSlow,
                        ovtest::MedianOf(row.edit), editSlow, ratio);
            ok = ok && ratio <= 1.2 && playerSlow <= editSlow + 10;
        }
    }
    return ok ? Timed::kWithin : Timed::kOutside;
}

// A task of ten wrong-answer entries and a catch-all that gives the feedback.
std::u16string TaskOf(const std::vector<std::u16string>& entries) {
    std::u16string s = u"#1 <TRIES 250>\r\n?Answer: \r\n+the answer\r\n";
    for (const std::u16string& e : entries) s += u"-" + e + u";Not that.\r\n";
    s += u"-&;Wrong.\r\n";
    return s;
}

bool EnterToFeedback(Player& player, int samples) {
    // The slowest shapes of the matcher's benchmark: a wildcard before a group of one-character choices and a
    // long tail, and many two-way choices.
    std::u16string dots = u"&{" + Repeat(u".|", 97) + u".}";
    dots += std::u16string(999 - dots.size(), u'.') + u"b";
    const std::u16string choices = Repeat(u"{a|b} ", 50);
    std::vector<std::u16string> slow, ordinary;
    for (int i = 0; i < 10; ++i) {
        slow.push_back(i % 2 ? choices : dots);
        ordinary.push_back(u"le chat{s|} noir" + std::u16string(1, char16_t(u'0' + i)));
    }
    const std::wstring answer(99, L'a');
    bool ok = true;
    std::vector<double> slowTimes, ordinaryTimes, ratios;
    const std::u16string slowTask = TaskOf(slow), ordinaryTask = TaskOf(ordinary);
    for (int i = 0; i < samples + 2; ++i) {
        double t[2] = {};
        for (int k = 0; k < 2; ++k) {
            if (!player.Play(k ? slowTask : ordinaryTask)) return false;
            player.Type(answer);
            const int before = g_feedbacks;
            const double t0 = ovtest::NowMs();
            Settled(player.Main(), WM_KEYDOWN, VK_RETURN);
            if (g_feedbacks == before) {
                std::fprintf(stderr, "no feedback was shown\n");
                return false;
            }
            t[k] = g_feedbackAt - t0;
        }
        if (i < 2) continue;
        ordinaryTimes.push_back(t[0]);
        slowTimes.push_back(t[1]);
        ratios.push_back(t[1] / std::max(t[0], 1e-6));
    }
    const double ratio = ovtest::MedianOf(ratios);
    std::printf("Enter to feedback, 99-letter wrong answer, median of %d: ten slowest entries %.3f ms, ten ordinary "
                "entries %.3f ms; median ratio %.2f\n",
                samples, ovtest::MedianOf(slowTimes), ovtest::MedianOf(ordinaryTimes), ratio);
    ok = ok && ratio < 2.0;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--edit") == 0)
        return RunEditWindow(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    int samples = 100;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0) check = true;
        else samples = std::max(1, std::atoi(argv[i]));
    }
    const Timed keys = KeyToScreen(samples);
    if (keys == Timed::kFailed) return 2;
    Player player;
    if (!player.Open()) {
        std::fprintf(stderr, "the lesson windows or the Western European keyboard did not open\n");
        return 2;
    }
    const bool enter = EnterToFeedback(player, std::max(samples / 4, 5));
    player.Close();
    return keys == Timed::kWithin && enter ? 0 : check ? 1 : 0;
}

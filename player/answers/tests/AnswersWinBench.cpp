// The answers under Wine, timed where the student feels them, each against a reference measured in the same run.
//  - Key to screen: a character posted to the main window while a task waits for an answer, until every window
//    has painted (no update region left), for a short and a 95-character answer; the reference is a plain edit
//    control typed into the same way. Each sample types a letter at the end of the answer and takes it out
//    again (not timed).
//  - Enter to feedback: a 99-letter wrong answer judged against ten entries of the slowest shapes the compiler
//    accepts, until the feedback is shown; the reference is the same answer against ten ordinary entries.
//   answers_win_bench [samples] [--check]   (default 100 samples); with --check it exits 1 when the field takes
//   1.5 times the edit control or more, or the slow entries twice the ordinary ones. The test run's brief pass,
//   among other tests in parallel, only reports its figures: a ratio of a few milliseconds is no verdict there.
#include "player/answers/win/Answers.h"
#include "base/core/AnsiText.h"
#include "suite/ovtxt/compiler/core/LessonCompiler.h"
#include "player/flow/win/LessonFlow.h"
#include "lessonfile/core/LessonReader.h"
#include "player/core/core/LessonTasks.h"
#include "player/windows/win/LessonWindows.h"
#include "langinfo/ovkey.h"
#include "suite/ovrtw/ovrtw.h"
#include "testing/lesson/LessonTest.h"
#include "testing/wintest/WinTest.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

double Now() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return double(c.QuadPart) * 1000.0 / double(f.QuadPart);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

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
    const double t0 = Now();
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
        if (Now() - t0 > 30000) {
            std::fprintf(stderr, "the windows did not settle in 30 s\n");
            std::exit(2);
        }
    }
    return Now() - t0;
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
            g_feedbackAt = Now();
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
        ovtest::DestroyLessonMain(main_, tasks_);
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
        auto image = ovtest::LoadTaskTable(file_, tasks_, &error);
        if (!image) return false;
        Flow_StartLesson(image->variables, false);
        Answers_StartLesson();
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
        Lesson().tasks = nullptr;
        tasks_.FreeBodies();
        tasks_.Free();
        ovtest::PumpPending();
        playing_ = false;
    }

    HWND main_ = nullptr, question_ = nullptr;
    player::TaskList tasks_;
    std::vector<uint8_t> file_;
    bool playing_ = false;
};

// The reference: an edit control in a window of its own.
struct EditWindow {
    HWND frame = nullptr, edit = nullptr;
    EditWindow() {
        frame = CreateWindowExW(0, L"STATIC", L"edit control", WS_OVERLAPPEDWINDOW, 0, 620, 800, 120, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
        edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 760,
                               28, frame, reinterpret_cast<HMENU>(8), nullptr, nullptr);
        ShowWindow(frame, SW_SHOWNOACTIVATE);
    }
    ~EditWindow() { DestroyWindow(frame); }
};

const std::wstring kSentence =
    L"le chat dort sur la chaise pres de la fenetre et le chien dort sous la table de la cuisine ce ";

bool KeyToScreen(Player& player, int samples) {
    EditWindow ref;
    bool ok = true;
    for (size_t length : {size_t(5), size_t(95)}) {
        if (!player.Play(u"#1 <TRIES 3>\r\n"
                         u"?Translate into French, with the articles:\r\n"
                         u"?The cat sleeps on the chair near the window.\r\n"
                         u"?Answer: \r\n"
                         u"+le chat dort sur la chaise\r\n"))
            return false;
        SetWindowTextW(ref.edit, L"");
        ovtest::PumpPending();
        // Both start from the same answer; the letter typed goes at its end and is taken out again.
        player.Type(kSentence.substr(0, length));
        for (wchar_t ch : kSentence.substr(0, length)) Settled(ref.edit, WM_CHAR, ch);
        std::vector<double> field, edit, ratios;
        for (int i = 0; i < samples + 5; ++i) {
            const wchar_t ch = L"aeiou"[i % 5];
            const double tf = Settled(player.Main(), WM_CHAR, ch);
            Settled(player.Main(), WM_KEYDOWN, VK_BACK);
            const double te = Settled(ref.edit, WM_CHAR, ch);
            Settled(ref.edit, WM_CHAR, L'\b');
            if (i < 5) continue;  // the first keys warm the font caches
            field.push_back(tf);
            edit.push_back(te);
            ratios.push_back(tf / std::max(te, 1e-6));
        }
        const double ratio = Median(ratios);
        std::printf("key to screen, %zu-character answer, median of %d: answer field %.3f ms, edit control %.3f ms; "
                    "median ratio %.2f\n",
                    length, samples, Median(field), Median(edit), ratio);
        ok = ok && ratio < 1.5;
    }
    return ok;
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
            const double t0 = Now();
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
    const double ratio = Median(ratios);
    std::printf("Enter to feedback, 99-letter wrong answer, median of %d: ten slowest entries %.3f ms, ten ordinary "
                "entries %.3f ms; median ratio %.2f\n",
                samples, Median(slowTimes), Median(ordinaryTimes), ratio);
    ok = ok && ratio < 2.0;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    int samples = 100;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0) check = true;
        else samples = std::max(1, std::atoi(argv[i]));
    }
    Player player;
    if (!player.Open()) {
        std::fprintf(stderr, "the lesson windows or the Western European keyboard did not open\n");
        return 2;
    }
    const bool keys = KeyToScreen(player, samples);
    const bool enter = EnterToFeedback(player, std::max(samples / 4, 5));
    player.Close();
    return keys && enter ? 0 : check ? 1 : 0;
}

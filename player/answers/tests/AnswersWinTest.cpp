// Answers under Wine: compiled lessons played through the sequencer into real lesson windows, with the
// student's keys and characters sent to a stand-in main window and clicks and drags posted to the rich-text
// controls. Typed answers judged right, wrong and partly right, with tries, feedback and the marked display;
// action answers by key, click and drag; right-button marking into mark$.
#include "player/answers/win/Answers.h"
#include "suite/ovtxt/compiler/core/LessonCompiler.h"
#include "player/flow/win/LessonFlow.h"
#include "lessonfile/core/LessonReader.h"
#include "player/session/core/LessonTasks.h"
#include "player/windows/win/LessonWindows.h"
#include "suite/ovrtw/ovrtw.h"
#include "testing/lesson/LessonTest.h"
#include "testing/wintest/WinTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ovtest::Dump;

struct Events {
    std::vector<std::u16string> notices;      // message boxes of the answers and the flow
    std::vector<std::wstring> feedback;       // the Diagnostic window's text at each wait
    player::TaskList* tasks = nullptr;
    int lessonEnds = 0;
};
Events* g_events = nullptr;

// The plain text of a lesson window's lines.
std::wstring Text(HWND lessonWindow) {
    HWND rtw = lessonWindow ? Wnd_GetRichText(lessonWindow) : nullptr;
    if (!rtw) return L"";
    std::wstring all;
    const int lines = RTW_GetLineCount(rtw);
    for (int line = 1; line <= lines; ++line) {
        wchar_t buffer[512] = {};
        RTW_GetText(rtw, 1, line, 0, line + 1, int(sizeof buffer), buffer, 0);
        std::wstring s(buffer);
        while (!s.empty() && (s.back() == L'\n' || s.back() == L'\r' || s.back() == L' ')) s.pop_back();
        all += s + L"\n";
    }
    return all;
}

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_KEYDOWN && Answers_OnKeyDown(hwnd, UINT(wp))) return 0;
    if (msg == WM_CHAR && Answers_OnChar(hwnd, wchar_t(wp))) return 0;
    if (g_events && msg == WM_COMMAND && LOWORD(wp) == IDM_QUIT_LESSON) {
        if (Lsn_DeferIfBusy(hwnd, msg, wp, lp)) return 0;
        ++g_events->lessonEnds;
        Flow_EndLesson();
        Answers_EndLesson();
        g_events->tasks->FreeBodies();
        g_events->tasks->Free();
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

std::vector<uint8_t> ScriptBytes(std::u16string_view text) {
    std::vector<uint8_t> b = {0xFF, 0xFE, 'O', 0, 'V', 0};
    for (char16_t c : text) b.insert(b.end(), {uint8_t(c), uint8_t(c >> 8)});
    return b;
}

class AnswersWinTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_events = &events_;
        events_.tasks = &session_.tasks;
        main_ = ovtest::CreateLessonMain(L"AnswersTestMain", MainProc);
        ASSERT_TRUE(main_);
        FlowHooks flow;
        flow.notice = [](const std::string& text) {
            g_events->notices.push_back(std::u16string(text.begin(), text.end()));
        };
        Answers_HookFlow(flow);
        Flow_Install(std::move(flow));
        AnswersHooks hooks;
        hooks.notice = [](const std::u16string& text, HWND) { g_events->notices.push_back(text); };
        // The student reads the feedback and presses the space bar at once.
        hooks.waitPrompt = [](bool* waitSwitch, HWND window) {
            g_events->feedback.push_back(Text(window));
            *waitSwitch = false;
            return 1;
        };
        Answers_Install(std::move(hooks));
        question_ = Wnd_Create(kQuestionWindow, -1, main_);
        ASSERT_TRUE(question_);
        Lsn_SetCurrentWindow(question_);
    }
    void TearDown() override {
        Flow_EndLesson();
        Answers_EndLesson();
        ovtest::DestroyLessonMain(main_, session_);
        g_events = nullptr;
    }

    // Compiles a script, fills the task table as the player does and runs the lesson to its first wait.
    void Play(std::u16string_view script) {
        const ovscript::CompileResult compiled = ovscript::CompileLesson(ScriptBytes(script));
        ASSERT_TRUE(compiled.output) << (compiled.errors.empty() ? "" : compiled.errors[0].message) << " line "
                                     << (compiled.errors.empty() ? 0 : compiled.errors[0].line);
        file_ = *compiled.output;
        std::string error;
        auto image = ovtest::LoadTaskTable(file_, session_, &error);
        ASSERT_TRUE(image) << error;
        Flow_StartLesson(session_);
        Answers_StartLesson(session_);
        PostMessageW(question_, player::op::kNextTask, 0, 0);
        ovtest::PumpPending();
    }

    void Type(std::wstring_view text) {
        for (wchar_t ch : text) SendMessageW(main_, WM_CHAR, ch, 0);
    }
    void Key(UINT vk) {
        SendMessageW(main_, WM_KEYDOWN, vk, 0);
        ovtest::PumpPending();
    }
    void Answer(std::wstring_view text) {
        Type(text);
        Key(VK_RETURN);
    }
    uint16_t Current() { return session_.tasks.Exists() ? session_.tasks.GetCurrent() : 0; }
    std::string CurrentLabel() { return session_.tasks.Exists() ? session_.tasks.GetLabel(session_.tasks.GetCurrent()) : "(ended)"; }

    Events events_;
    HWND main_ = nullptr;
    HWND question_ = nullptr;
    player::LessonSession session_{std::filesystem::path()};
    std::vector<uint8_t> file_;
};

std::string Utf8(std::wstring_view w) { return std::string(w.begin(), w.end()); }

}  // namespace

TEST_F(AnswersWinTest, TypedAnswersRightWrongAndPartlyRight) {
    Play(u"#1 <TRIES 4>\r\n"
         u"?Colour? \r\n"
         u"+colo{u|}r;Right!\r\n"
         u"-red;No, not red.\r\n"
         u"=Lyon;Try again.\r\n"
         u"$?;Type a colour.\r\n"
         u"-&;<SHOW ERRORS>\r\n"
         u"#2\r\n"
         u"?Next\r\n"
         u"+x\r\n");
    ASSERT_EQ(CurrentLabel(), "1");
    ASSERT_NE(Text(question_).find(L"Colour?"), std::wstring::npos) << Utf8(Text(question_));

    // Partly right: the catch-all shows the answer with the missing letter marked; a try is counted.
    Answer(L"colr");
    ASSERT_EQ(events_.feedback.size(), 1u);
    EXPECT_EQ(events_.feedback[0], L"col*r\n");
    EXPECT_EQ(session_.progress.tries, 1u);
    EXPECT_EQ(session_.answers.last, u"colr");
    EXPECT_EQ(CurrentLabel(), "1");
    EXPECT_TRUE(Answers_Text().empty());

    // Wrong: the author's feedback, the second try.
    Answer(L"red");
    ASSERT_EQ(events_.feedback.size(), 2u);
    EXPECT_EQ(events_.feedback[1], L"No, not red.\n");
    EXPECT_EQ(session_.progress.tries, 2u);

    // Neutral answers show their feedback and leave the tries; the re-executed task shows its question again.
    Answer(L"Lyon");
    Answer(L"?");
    ASSERT_EQ(events_.feedback.size(), 4u);
    EXPECT_EQ(events_.feedback[2], L"Try again.\n");
    EXPECT_EQ(events_.feedback[3], L"Type a colour.\n");
    EXPECT_EQ(session_.progress.tries, 2u);
    EXPECT_EQ(CurrentLabel(), "1");
    events_.feedback.erase(events_.feedback.begin() + 2, events_.feedback.end());

    // Right, letter case forgiven: the task ends and the next one waits.
    Answer(L"Colour");
    ASSERT_EQ(events_.feedback.size(), 3u);
    EXPECT_EQ(events_.feedback[2], L"Right!\n");
    EXPECT_EQ(session_.progress.answered, 1u);
    EXPECT_EQ(session_.progress.attempted, 1u);
    EXPECT_EQ(session_.progress.tries, 0u);
    EXPECT_EQ(session_.tasks.GetOutcome(session_.tasks.FindLabel("1")), 1u);
    EXPECT_EQ(session_.tasks.GetTriesUsed(session_.tasks.FindLabel("1")), 3u);
    EXPECT_EQ(CurrentLabel(), "2");
    EXPECT_TRUE(events_.notices.empty());
}

TEST_F(AnswersWinTest, MarkedDisplayStyles) {
    // The display is run from the catch-all's feedback into the Question window; the dump shows the styles.
    Play(u"#1 <QUESTION FEEDBACK><KEEP QUESTION>\r\n"
         u"?Q \r\n"
         u"+house, sir\r\n"
         u"-&;<SHOW ERRORS>\r\n");
    Answer(L"huose,  sirr");
    // Written at the caret after the typed answer: h plain, "uo" swapped (bold + 16), the blank run shown
    // once, the comma and "sir" plain, the extra r struck out (bold + 8).
    ovtest::CaptureWindow(main_, L"answers_marked_display");
    const std::wstring dump = Dump(question_);
    EXPECT_NE(dump.find(L"sirrh{s=17 "), std::wstring::npos) << Utf8(dump);
    EXPECT_NE(dump.find(L"}uo{s=0 "), std::wstring::npos) << Utf8(dump);
    EXPECT_NE(dump.find(L"}se, sir{s=9 "), std::wstring::npos) << Utf8(dump);
    EXPECT_NE(Text(question_).find(L"huose,  sirrhuose, sirr\n"), std::wstring::npos) << Utf8(Text(question_));
    EXPECT_TRUE(events_.feedback.empty());  // no Diagnostic window: no wait
    EXPECT_EQ(session_.progress.tries, 1u);
}

TEST_F(AnswersWinTest, TriesUsedUpShowTheAnswers) {
    Play(u"#1 <TRIES 1><ALL ANSWERS>\r\n"
         u"?Two colours: \r\n"
         u"+red\r\n"
         u"+blue\r\n"
         u"+<KEY F5>\r\n"
         u"#2\r\n"
         u"?Next\r\n"
         u"+x\r\n");
    Answer(L"blue");
    Answer(L"green");
    EXPECT_EQ(events_.notices, (std::vector<std::u16string>{u"Maximum number of tries reached"}));
    // The default verdicts (no feedback of the author's), then the answers not yet given.
    ASSERT_EQ(events_.feedback.size(), 3u);
    EXPECT_EQ(events_.feedback[0], L"Correct\n");
    EXPECT_EQ(events_.feedback[1], L"Incorrect\n");
    EXPECT_EQ(events_.feedback[2], L"Remaining answers:\n   Press 'f5' Key\n   red\n") << Utf8(events_.feedback[2]);
    EXPECT_EQ(CurrentLabel(), "2");
}

// A word longer than the keyboard's combinations take is typed as it is: a key after 53 letters says "String too
// long", and the answer is judged whole.
TEST_F(AnswersWinTest, AWordTooLongToCombineIsTypedAsItIsAndSaysSo) {
    const std::u16string word(54, u'a');
    Play(u"#1\r\n?Type: \r\n+" + word + u"b;Right!\r\n#2\r\n?Next\r\n+x\r\n");
    ovtest::BoxAnswerer boxes;
    Type(std::wstring(word.begin(), word.end()));   // the last of these has 53 letters before it
    EXPECT_TRUE(boxes.Texts().empty());
    Type(L"b");
    const std::vector<std::wstring> texts = boxes.Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], L"String too long");
    EXPECT_EQ(Answers_Text(), word + u"b");
    Key(VK_RETURN);
    ASSERT_EQ(events_.feedback.size(), 1u);
    EXPECT_EQ(events_.feedback[0], L"Right!\n");
    EXPECT_EQ(CurrentLabel(), "2");
}

TEST_F(AnswersWinTest, CorrectAnswerIsShownAsTheStudentWouldTypeIt) {
    Play(u"#1 <TRIES 1>\r\n"
         u"?The bill, please: \r\n"
         u"+{L|l}'addition{, s'il vous pla\u00eet|}|l addition\r\n"
         u"#2\r\n"
         u"?Next\r\n"
         u"+x\r\n");
    Answer(L"le compte");
    ASSERT_EQ(events_.feedback.size(), 2u);
    EXPECT_EQ(events_.feedback[1], L"Correct answer:\n   L'addition, s'il vous pla\u00eet\n") << Utf8(events_.feedback[1]);
    EXPECT_EQ(CurrentLabel(), "2");
}

TEST_F(AnswersWinTest, EachTasksTextReplacesTheTextBefore) {
    // A longer text, then a shorter one: nothing of the first may stay beside the second.
    Play(u"#1\r\n"
         u"/\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd (shalom olam = hello world)\r\n"
         u"?Type a: \r\n"
         u"+a\r\n"
         u"#2\r\n"
         u"/\u0645\u0631\u062d\u0628\u0627\r\n"
         u"?Type b: \r\n"
         u"+b\r\n");
    ASSERT_TRUE(Wnd_FromNumber(kTextWindow));
    EXPECT_NE(Text(Wnd_FromNumber(kTextWindow)).find(L"shalom olam"), std::wstring::npos) << Utf8(Text(Wnd_FromNumber(kTextWindow)));
    Answer(L"a");
    ASSERT_EQ(CurrentLabel(), "2");
    EXPECT_EQ(Text(Wnd_FromNumber(kTextWindow)), L"\u0645\u0631\u062d\u0628\u0627\n") << Utf8(Text(Wnd_FromNumber(kTextWindow)));
}

// The runs of ink drawn on a line of a rich-text control, as [left, right) in the control's client pixels; runs
// closer than `join` pixels are one (the words of a heading, the digits of a number).
std::vector<std::pair<int, int>> InkRuns(const ovtest::WindowPixels& pixels, HWND top, HWND rtw, int line, int join) {
    RECT frame{}, client{};
    GetWindowRect(top, &frame);
    GetClientRect(rtw, &client);
    POINT origin{0, 0};
    ClientToScreen(rtw, &origin);
    const int first = RTW_GetTopLine(rtw);
    const int y0 = origin.y - frame.top + (line > first ? RTW_GetLinesHeight(rtw, first, line - 1) : 0);
    const int y1 = y0 + RTW_GetLineHeight(rtw, line);
    const uint32_t back = pixels.At(origin.x - frame.left + client.right - 1, y0);
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < client.right; ++x) {
        const int px = origin.x - frame.left + x;
        bool ink = false;
        for (int y = y0; y < y1 && !ink && px < pixels.width && y < pixels.height; ++y) ink = pixels.At(px, y) != back;
        if (!ink) continue;
        if (!runs.empty() && x - runs.back().second < join) runs.back().second = x + 1;
        else runs.push_back({x, x + 1});
    }
    return runs;
}

TEST_F(AnswersWinTest, ScoreReportRowsAndColumns) {
    // Each task by its number in the lesson (1, 2, 3, as the student knows them); one column step before every
    // column of the headings and of each task's row; the window lines up the steps of adjacent lines, so on
    // screen every value starts where its heading starts and the four columns fit an 800-pixel window. Nothing is drawn in the steps (an underlined heading's underline stops at its text).
    Play(u"#1\r\n?One: \r\n+a\r\n"
         u"#2 <TRIES 3>\r\n?Two: \r\n+b\r\n"
         u"#3 <TRIES 1>\r\n?Three: \r\n+c\r\n"
         u"#4\r\n?<SCORE REPORT>\r\n+d\r\n");
    Answer(L"a");
    Answer(L"x");
    Answer(L"b");
    Answer(L"x");
    ASSERT_EQ(CurrentLabel(), "4");
    ovtest::PumpPending();
    ovtest::CaptureWindow(main_, L"score_report");
    const std::wstring all = Text(question_);
    EXPECT_NE(all.find(L"\tQuestion attempted\tTries\tResult\tPoints\n\t1\t1\tCorrect\t1.00\n"
                       L"\t2\t2\tCorrect\t0.50\n\t3\t1\tMax.tries\t0.00\n"),
              std::wstring::npos)
        << Utf8(all);

    HWND rtw = Wnd_GetRichText(question_);
    int heading = 0;
    for (int line = 1, n = RTW_GetLineCount(rtw); line <= n && !heading; ++line) {
        wchar_t buffer[256] = {};
        RTW_GetText(rtw, 1, line, 0, line + 1, int(sizeof buffer), buffer, 0);
        if (std::wstring(buffer).find(L"Question attempted") != std::wstring::npos) heading = line;
    }
    ASSERT_NE(heading, 0) << Utf8(all);
    RECT client{};
    GetClientRect(rtw, &client);
    const ovtest::WindowPixels pixels = ovtest::WindowContents(main_);
    ASSERT_GT(pixels.width, 0);
    const auto headings = InkRuns(pixels, main_, rtw, heading, 12);
    ASSERT_EQ(headings.size(), 4u) << "the headings do not all show";
    EXPECT_LE(headings.back().second, client.right);
    for (int row = 1; row <= 3; ++row) {
        const auto values = InkRuns(pixels, main_, rtw, heading + row, 12);
        ASSERT_EQ(values.size(), 4u) << "row " << row;
        for (size_t k = 0; k < 4; ++k) {
            // A glyph's ink starts a pixel or two into its cell; a column stop is tens of pixels wide.
            EXPECT_NEAR(values[k].first, headings[k].first, 3) << "row " << row << " column " << k;
            EXPECT_LT(values[k].second, k + 1 < 4 ? headings[k + 1].first : client.right) << "row " << row;
        }
    }
}

TEST_F(AnswersWinTest, HintWhenNothingAligns) {
    // Too far from every expansion in both modes: the first expansion is hinted, first letters and
    // separators kept; a kept letter keeps its points, and a hidden one hides them.
    Play(u"#1 <QUESTION FEEDBACK><KEEP QUESTION><TRIES 1><NO SOLUTION>\r\n"
         u"?Q \r\n"
         u"+{four|five} seasons\r\n"
         u"-&;<SHOW ERRORS>\r\n"
         u"#2 <QUESTION FEEDBACK><KEEP QUESTION>\r\n"
         u"?Q \r\n"
         u"+\uFB2A\u05B8\u05DC\u05D5\u05B9\u05DD\r\n"
         u"-&;<SHOW ERRORS>\r\n");
    Answer(L"x");
    EXPECT_NE(Text(question_).find(L"xf_ _ _  s_ _ _ _ _ _\n"), std::wstring::npos) << Utf8(Text(question_));
    Answer(L"x");
    EXPECT_NE(Text(question_).find(L"x\u05E9\u05B8\u05C1_ _ _\n"), std::wstring::npos) << Utf8(Text(question_));
}

TEST_F(AnswersWinTest, RepeatedAnswerAndEmptyAnswer) {
    Play(u"#1 <ALL ANSWERS><NO PASS>\r\n"
         u"?Two colours: \r\n"
         u"+red\r\n"
         u"+blue\r\n"
         u"#2\r\n"
         u"?Press enter\r\n"
         u"+<KEY ENTER>;Entered\r\n");
    Key(VK_RETURN);  // nothing typed, passing not allowed
    EXPECT_EQ(events_.notices, (std::vector<std::u16string>{u"You cannot pass on this task"}));
    Answer(L"red");
    EXPECT_EQ(CurrentLabel(), "1");
    EXPECT_EQ(session_.progress.tries, 0u);
    Answer(L"red");
    ASSERT_EQ(events_.notices.size(), 2u);
    EXPECT_EQ(events_.notices[1], u"You have already used this answer");
    EXPECT_EQ(session_.progress.tries, 1u);  // the repeated answer was a try
    EXPECT_EQ(CurrentLabel(), "1");
    Answer(L"blue");
    EXPECT_EQ(CurrentLabel(), "2");
    EXPECT_EQ(session_.progress.answered, 1u);

    // Enter on an empty answer with an Enter response: judged as that response.
    Key(VK_RETURN);
    ASSERT_FALSE(events_.feedback.empty());
    EXPECT_EQ(events_.feedback.back(), L"Entered\n");
    EXPECT_EQ(Answers_ActionText(), u"Pressed Enter key");
    EXPECT_EQ(session_.progress.answered, 2u);
}

TEST_F(AnswersWinTest, KeyAndClickActions) {
    Play(u"#1\r\n"
         u"?Click <M:c1>the cat<M:c2> or press X\r\n"
         u"+<SPAN c1, c2>;Yes\r\n"
         u"-<KEY X>;No\r\n");
    Key('X');
    ASSERT_EQ(events_.feedback.size(), 1u);
    EXPECT_EQ(events_.feedback[0], L"No\n");
    EXPECT_EQ(Answers_ActionText(), u"Pressed 'x' Key");
    EXPECT_EQ(session_.progress.tries, 1u);
    // The X that the key press typed is not typed into the answer.
    SendMessageW(main_, WM_CHAR, L'x', 0);
    EXPECT_TRUE(Answers_Text().empty());

    // Find a point on the span and click it there.
    HWND rtw = Wnd_GetRichText(question_);
    const uint32_t id = kQuestionWindow;
    const player::CaretPos a = Lsn_Marks().Find(&id, "c1", {}), b = Lsn_Marks().Find(&id, "c2", {});
    POINT hit{-1, -1};
    RECT client{};
    GetClientRect(rtw, &client);
    for (int y = 0; y < client.bottom && hit.x < 0; y += 2)
        for (int x = 0; x < client.right && hit.x < 0; x += 2)
            if (RTW_HitSpan(rtw, ULONGLONG(a.line) << 32 | a.column, ULONGLONG(b.line) << 32 | b.column, x, y))
                hit = POINT{x, y};
    ASSERT_GE(hit.x, 0);
    PostMessageW(rtw, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(hit.x, hit.y));
    PostMessageW(rtw, WM_LBUTTONUP, 0, MAKELPARAM(hit.x, hit.y));
    ovtest::PumpUntil([&] { return events_.lessonEnds > 0; });
    ASSERT_EQ(events_.feedback.size(), 2u);
    EXPECT_EQ(events_.feedback[1], L"Yes\n");
    EXPECT_EQ(Answers_ActionText(), u"Clicked on \"the cat\"");
    EXPECT_EQ(session_.progress.answered, 1u);
    EXPECT_EQ(events_.lessonEnds, 1);
}

TEST_F(AnswersWinTest, HotspotClick) {
    Play(u"#1\r\n"
         u"?Click the sun: \r\n"
         u"+<HOTSPOT sun, 0, 0, 0, 0>;Warm\r\n");
    HWND rtw = Wnd_GetRichText(question_);
    ASSERT_TRUE(RTW_DefineObject(rtw, "sun", 0, 40, 30, 0, 0, RGB(255, 255, 0), 0));
    POINT at{-1, -1};
    RECT client{};
    GetClientRect(rtw, &client);
    for (int y = 0; y < client.bottom && at.x < 0; y += 2)
        for (int x = 0; x < client.right && at.x < 0; x += 2)
            if (RTW_HitHotspot(rtw, "sun", x, y, 0, 0)) at = POINT{x + 2, y + 2};
    ASSERT_GE(at.x, 0);
    // Over the hotspot the pointer becomes a hand; elsewhere it does not.
    EXPECT_NE(Lsn_Hooks().hotspotCursor(question_, at), nullptr);
    EXPECT_EQ(Lsn_Hooks().hotspotCursor(question_, POINT{client.right - 2, client.bottom - 2}), nullptr);
    PostMessageW(rtw, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    PostMessageW(rtw, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    ovtest::PumpUntil([&] { return events_.lessonEnds > 0; });
    ASSERT_EQ(events_.feedback.size(), 1u);
    EXPECT_EQ(events_.feedback[0], L"Warm\n");
    EXPECT_EQ(Answers_ActionText(), u"Clicked on the hotspot");
    EXPECT_EQ(session_.progress.answered, 1u);
}

TEST_F(AnswersWinTest, DragsAndRightButtonMarking) {
    // The lesson names the objects it makes (the compiler wants that of a button answer); the test makes them
    // itself, so the line that would stays unrun.
    Play(u"#1\r\n"
         u"?Put the cat in its basket: \r\n"
         u"?<IF result EQ 99><DRAW cat LINE 0,0,0 WHITE><DRAW basket LINE 0,0,0 WHITE>\r\n"
         u"+<BUTTON: cat DRAGDROP basket>;In it goes\r\n");
    HWND rtw = Wnd_GetRichText(question_);
    ASSERT_TRUE(RTW_DefineObject(rtw, "cat", 0, 0, 0, 0, 0, RGB(255, 255, 255), 0));
    RTW_InsertText(rtw, L"   ", 3);
    ASSERT_TRUE(RTW_DefineObject(rtw, "basket", 0, 0, 0, 0, 0, RGB(255, 255, 255), 0));
    auto centre = [&](const char* name) {
        RECT client{};
        GetClientRect(rtw, &client);
        for (int y = 0; y < client.bottom; y += 2)
            for (int x = 0; x < client.right; x += 2)
                if (RTW_HitHotspot(rtw, name, x, y, 0, 0)) return POINT{x + 3, y + 3};
        return POINT{-1, -1};
    };
    const POINT cat = centre("cat"), basket = centre("basket");
    ASSERT_GE(cat.x, 0);
    ASSERT_GE(basket.x, 0);

    // Right-button marking first: the text between the two points into mark$, shown as marked text.
    Lsn_Hooks().textGrab(question_, POINT{1, 3}, POINT{40, 3});
    ASSERT_EQ(events_.feedback.size(), 1u);
    EXPECT_EQ(events_.feedback[0].rfind(L"Text marked: Put", 0), 0u) << Utf8(events_.feedback[0]);
    const player::flow::ShownValue mark = Flow_Variables().Show(u"mark$");
    EXPECT_EQ(mark.text.rfind(u"Put", 0), 0u);
    // Across two lines nothing is marked.
    Lsn_Hooks().textGrab(question_, POINT{1, 3}, POINT{40, 300});
    EXPECT_EQ(events_.feedback.size(), 1u);

    PostMessageW(rtw, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cat.x, cat.y));
    PostMessageW(rtw, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(basket.x, basket.y));
    PostMessageW(rtw, WM_LBUTTONUP, 0, MAKELPARAM(basket.x, basket.y));
    ovtest::PumpUntil([&] { return events_.lessonEnds > 0; });
    ASSERT_EQ(events_.feedback.size(), 2u);
    EXPECT_EQ(events_.feedback[1], L"In it goes\n");
    EXPECT_EQ(Answers_ActionText(), u"Dragged  \"cat\" Button onto  \"basket\" Button");
    EXPECT_EQ(events_.lessonEnds, 1);
}

TEST_F(AnswersWinTest, MarkedDisplayOfRightToLeftAnswer) {
    // A Hebrew answer stands between direction marks; the marked display still shows every letter in its place,
    // the last one marked wrong.
    Play(u"#1 <QUESTION FEEDBACK><KEEP QUESTION>\r\n"
         u"?Q \r\n"
         u"+\u05e2\u05e8\u05d1 \u05d8\u05d5\u05d1\r\n"
         u"-&;<SHOW ERRORS>\r\n");
    Answer(L"\u05e2\u05e8\u05d1 \u05d8\u05d5\u05dc");
    ovtest::CaptureWindow(main_, L"answers_marked_rtl");
    std::wstring text = Text(question_);
    std::erase_if(text, [](wchar_t ch) { return ch >= 0x202A && ch <= 0x202E; });  // the answer's direction marks
    EXPECT_NE(text.find(L"\u05e2\u05e8\u05d1 \u05d8\u05d5\u05dc\n"), std::wstring::npos);
    EXPECT_EQ(text.find(L"\u05e8 \u05d1"), std::wstring::npos);
    EXPECT_NE(Dump(question_).find(L"{s=5 "), std::wstring::npos);
    EXPECT_EQ(session_.progress.tries, 1u);
}

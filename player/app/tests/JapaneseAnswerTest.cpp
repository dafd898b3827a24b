// Japanese answers typed as a student types them: romaji on the kana keyboard become kana in a composition drawn
// in blue, Space converts it into clauses drawn in red, Space and Right move to a clause whose candidate list is
// picked from, Enter commits and the next Enter answers. The composition is captured at each step.
#include "player/answers/win/Answers.h"
#include "player/app/tests/PlayerFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

namespace {

void Key(UINT vk) {
    PostMessageW(Player().main, WM_KEYDOWN, vk, 1);
    // Space types its blank after the key press, as the keyboard does.
    if (vk == VK_SPACE) PostMessageW(Player().main, WM_CHAR, L' ', 1);
    ovtest::PumpPending();
}

void Type(std::u16string_view keys) {
    for (char16_t k : keys) PostMessageW(Player().main, WM_CHAR, WPARAM(k), 1);
    ovtest::PumpPending();
}

// The format the Question window gives the cells of `text`: the "{s=<style> c=<colour> ...}" right before it
// in the window's dump; empty when the text is not shown as one run.
std::wstring FormatOf(const std::u16string& text) {
    const std::wstring d = Dump(Wnd_FromNumber(kQuestionWindow));
    const size_t at = d.find(L"}" + std::wstring(text.begin(), text.end()));
    if (at == std::wstring::npos) return L"";
    const size_t open = d.rfind(L'{', at);
    return d.substr(open, at + 1 - open);
}

bool Has(const std::wstring& format, const wchar_t* part) { return format.find(part) != std::wstring::npos; }

// Enter answers the current task and the feedback's wait is answered; false unless the lesson then waits for the
// answer to another task.
bool AnswerAndGoOn() {
    const uint16_t task = Player_Session()->tasks.GetCurrent();
    ovtest::BoxAnswerer boxes;
    PostMessageW(Player().main, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(Player().main, WM_CHAR, L' ', 1);
    return Play([&] { return AnswerAwaited() && Player_Session()->tasks.GetCurrent() != task; });
}

// Enter answers the last task and the feedback's wait is answered: the lesson's closing box, empty when the
// lesson did not end.
std::wstring AnswerTheLastTask() {
    ovtest::BoxAnswerer boxes;
    PostMessageW(Player().main, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(Player().main, WM_CHAR, L' ', 1);
    if (!Play([] { return !Player_LessonRunning(); })) return L"";
    const std::vector<std::wstring> texts = boxes.Texts();
    return texts.empty() ? L"" : texts.back();
}

}  // namespace

// The sample lesson: the first answer converted as it stands, the second with a clause's candidate picked.
TEST_F(PlayerAppTest, JapaneseAnswersConvertedClauseByClause) {
    ASSERT_TRUE(Start(""));
    PlayerState& p = Player();
    Player_RunLesson("lessons\\japanese.ovl");
    ASSERT_TRUE(Play([] { return AnswerAwaited(); }));
    const uint16_t first = Player_Session()->tasks.GetCurrent();
    {
        ovtest::BoxAnswerer boxes;
        // A language change commits the composition as it stands; Backspace then takes it back as plain text.
        Type(u"ka");
        EXPECT_TRUE(Has(FormatOf(u"か"), L"c=FF0000")) << FormatOf(u"か");
        Player_UseLessonLanguage("Western European");
        EXPECT_FALSE(Has(FormatOf(u"か"), L"c=FF0000")) << FormatOf(u"か");
        Player_UseLessonLanguage("Japanese");
        Key(VK_BACK);
        EXPECT_EQ(Answers_Text(), u"");
        Type(u"watashihagakuseidesu");
        EXPECT_EQ(Answers_Text(), u"わたしはがくせいです");
        Key(VK_SPACE);
        EXPECT_EQ(Answers_Text(), u"私は学生です");
        Key(VK_RETURN);
        // Enter judges the answer; the feedback waits for the Space that follows.
        PostMessageW(p.main, WM_KEYDOWN, VK_RETURN, 1);
        PostMessageW(p.main, WM_CHAR, L' ', 1);
        ASSERT_TRUE(Play([&] { return AnswerAwaited() && Player_Session()->tasks.GetCurrent() != first; }));
    }

    Type(u"amegahutteimasu");
    EXPECT_EQ(Answers_Text(), u"あめがふっています");
    EXPECT_TRUE(Has(FormatOf(u"あめがふっています"), L"s=0 c=FF0000")) << FormatOf(u"あめがふっています");
    ovtest::CaptureWindow(p.main, L"japanese_composition");

    Key(VK_SPACE);
    EXPECT_EQ(Answers_Text(), u"雨が振っています");
    EXPECT_TRUE(Has(FormatOf(u"雨が振っています"), L"s=0 c=0000FF")) << FormatOf(u"雨が振っています");
    ovtest::CaptureWindow(p.main, L"japanese_converted");
    Key(VK_SPACE);  // the first clause
    EXPECT_TRUE(Has(FormatOf(u"雨が"), L"s=16 c=0000FF")) << FormatOf(u"雨が");
    Key(VK_RIGHT);  // the second
    EXPECT_TRUE(Has(FormatOf(u"雨が"), L"s=0 c=0000FF")) << FormatOf(u"雨が");
    EXPECT_TRUE(Has(FormatOf(u"振っています"), L"s=16 c=0000FF")) << FormatOf(u"振っています");
    ovtest::CaptureWindow(p.main, L"japanese_clause");

    // Space on the second clause: its list opens on the candidate after its text, which the student takes.
    std::wstring listCaption;
    std::thread student([&] {
        const HWND box = ovtest::WaitForShownDialog(L"Candidates");
        if (!box) return;
        listCaption = L"Candidates";
        ovtest::CaptureWindow(box, L"japanese_candidate_list");
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    Key(VK_SPACE);
    student.join();
    EXPECT_EQ(listCaption, L"Candidates");
    EXPECT_EQ(Answers_Text(), u"雨が降っています");

    Key(VK_RETURN);  // commits: the lesson still waits for the answer
    EXPECT_TRUE(AnswerAwaited());
    EXPECT_EQ(Answers_Text(), u"雨が降っています");
    const std::wstring committed = FormatOf(u"雨が降っています");
    EXPECT_TRUE(Has(committed, L"s=0") && !Has(committed, L"c=0000FF") && !Has(committed, L"c=FF0000")) << committed;
    ovtest::CaptureWindow(p.main, L"japanese_committed");
    EXPECT_EQ(AnswerTheLastTask(), Summary(2, 2, 2, 0, 0, L"2.0"));
}

// A word in katakana: its reading typed (a long vowel with "-"), Space converts it, Space again picks its
// clause and Space opens the clause's candidates, of which the last is the clause in katakana.
TEST_F(PlayerAppTest, KatakanaIsTheLastCandidateOfAClause) {
    ASSERT_TRUE(Start(""));
    CompileScript(folder_.File(L"katakana.zel"),
                  u"OVCKatakana\r\n#1 <TRIES 1>\r\n?<LANGUAGE Japanese>Coffee: \r\n+\u30B3\u30FC\u30D2\u30FC;Right!\r\n");
    Player_RunLesson("katakana.ovl");
    ASSERT_TRUE(Play([] { return AnswerAwaited(); }));
    Type(u"ko-hi-");
    EXPECT_EQ(Answers_Text(), u"\u3053\u30FC\u3072\u30FC");  // こーひー
    Key(VK_SPACE);
    EXPECT_EQ(Answers_Text(), u"\u73C8\u7432");  // 珈琲, the dictionary's word
    Key(VK_SPACE);  // the clause
    std::thread student([&] {
        const HWND box = ovtest::WaitForShownDialog(L"Candidates");
        if (!box) return;
        const HWND list = GetWindow(box, GW_CHILD);
        HWND lb = nullptr;
        for (HWND c = list; c; c = GetWindow(c, GW_HWNDNEXT)) {
            wchar_t cls[32] = {};
            GetClassNameW(c, cls, 32);
            if (std::wstring(cls) == L"ListBox") lb = c;
        }
        if (lb) SendMessageW(lb, LB_SETCURSEL, WPARAM(SendMessageW(lb, LB_GETCOUNT, 0, 0) - 1), 0);
        ovtest::CaptureWindow(box, L"japanese_katakana_list");
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    Key(VK_SPACE);
    student.join();
    EXPECT_EQ(Answers_Text(), u"\u30B3\u30FC\u30D2\u30FC");
    Key(VK_RETURN);  // commits
    EXPECT_EQ(AnswerTheLastTask(), Summary(1, 1, 1, 0, 0, L"1.0"));
}

// Readings that are whole words of the dictionary, typed in romaji: kitte is the noun 切手 (not a verb stem with
// って), the n of nihongo before a consonant is ん, and so is the last n of shinbun when Space converts it. The
// clause's list opens beside the answer, not over the window's title and menu.
TEST_F(PlayerAppTest, WholeWordReadingsAndTheNBeforeAConsonant) {
    ASSERT_TRUE(Start(""));
    CompileScript(folder_.File(L"words.zel"), u"OVCWords\r\n@<TRIES 1>\r\n"
                                              u"#1\r\n?<LANGUAGE Japanese>A stamp: \r\n+\u5207\u624B;Right!\r\n"
                                              u"#2\r\n?<LANGUAGE Japanese>Japanese: \r\n+\u65E5\u672C\u8A9E;Right!\r\n"
                                              u"#3\r\n?<LANGUAGE Japanese>A newspaper: \r\n+\u65B0\u805E;Right!\r\n");
    Player_RunLesson("words.ovl");
    ASSERT_TRUE(Play([] { return AnswerAwaited(); }));
    Type(u"kitte");
    EXPECT_EQ(Answers_Text(), u"\u304D\u3063\u3066");  // きって
    Key(VK_SPACE);
    EXPECT_EQ(Answers_Text(), u"\u5207\u624B");  // 切手
    Key(VK_SPACE);  // the clause
    const RECT caret = AnswerCaretOnScreen();
    RECT list{};
    std::thread student([&] {
        const HWND box = ovtest::WaitForShownDialog(L"Candidates");
        if (!box) return;
        GetWindowRect(box, &list);
        PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
    });
    Key(VK_SPACE);
    student.join();
    EXPECT_EQ(BesideCaret(list, caret), "");
    EXPECT_EQ(Answers_Text(), u"\u5207\u624B");  // nothing taken: the clause stays
    Key(VK_RETURN);  // commits
    ASSERT_TRUE(AnswerAndGoOn());

    Type(u"nihongo");
    EXPECT_EQ(Answers_Text(), u"\u306B\u307B\u3093\u3054");  // にほんご
    Key(VK_SPACE);
    EXPECT_EQ(Answers_Text(), u"\u65E5\u672C\u8A9E");  // 日本語
    Key(VK_RETURN);
    ASSERT_TRUE(AnswerAndGoOn());

    Type(u"shinbun");
    EXPECT_EQ(Answers_Text(), u"\u3057\u3093\u3076n");  // しんぶn: the n waits for the next key
    Key(VK_SPACE);
    EXPECT_EQ(Answers_Text(), u"\u65B0\u805E");  // 新聞
    Key(VK_RETURN);
    EXPECT_EQ(AnswerTheLastTask(), Summary(3, 3, 3, 0, 0, L"3.0"));
}

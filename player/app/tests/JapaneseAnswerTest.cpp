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
    const std::wstring d = Dump(Lesson().question);
    const size_t at = d.find(L"}" + std::wstring(text.begin(), text.end()));
    if (at == std::wstring::npos) return L"";
    const size_t open = d.rfind(L'{', at);
    return d.substr(open, at + 1 - open);
}

bool Has(const std::wstring& format, const wchar_t* part) { return format.find(part) != std::wstring::npos; }

}  // namespace

// The sample lesson: the first answer converted as it stands, the second with a clause's candidate picked.
TEST_F(PlayerAppTest, JapaneseAnswersConvertedClauseByClause) {
    ASSERT_TRUE(Start(""));
    PlayerState& p = Player();
    std::strncpy(p.lessonFile, "lessons\\japanese.ovl", MAX_PATH - 1);
    PostMessageW(p.main, WM_COMMAND, IDM_RUN_LESSON, 0);
    ASSERT_TRUE(Play([] { return AnswerAwaited(); }));
    const uint16_t first = p.tasks.GetCurrent();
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
        ASSERT_TRUE(Play([&] { return AnswerAwaited() && p.tasks.GetCurrent() != first; }));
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
    ovtest::BoxAnswerer boxes;  // from here on: the closing box
    PostMessageW(p.main, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(p.main, WM_CHAR, L' ', 1);
    ASSERT_TRUE(Play([] { return !Player().lessonRunning; }));
    const std::vector<std::wstring> texts = boxes.Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), Summary(2, 2, 2, 0, 0, L"2.0"));
}

// A word in katakana: its reading typed (a long vowel with "-"), Space converts it, Space again picks its
// clause and Space opens the clause's candidates, of which the last is the clause in katakana.
TEST_F(PlayerAppTest, KatakanaIsTheLastCandidateOfAClause) {
    ASSERT_TRUE(Start(""));
    CompileScript(folder_.File(L"katakana.zel"),
                  u"OVCKatakana\r\n#1 <TRIES 1>\r\n?<LANGUAGE Japanese>Coffee: \r\n+\u30B3\u30FC\u30D2\u30FC;Right!\r\n");
    PlayerState& p = Player();
    std::strncpy(p.lessonFile, "katakana.ovl", MAX_PATH - 1);
    PostMessageW(p.main, WM_COMMAND, IDM_RUN_LESSON, 0);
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
    ovtest::BoxAnswerer boxes;
    PostMessageW(p.main, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(p.main, WM_CHAR, L' ', 1);
    ASSERT_TRUE(Play([] { return !Player().lessonRunning; }));
    const std::vector<std::wstring> texts = boxes.Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), Summary(1, 1, 1, 0, 0, L"1.0"));
}

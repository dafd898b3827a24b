// The Mandarin and Korean sample lessons played as a student plays them: pinyin typed and turned into the
// characters chosen from the Chinese library's dictionary with Space, Hangul typed and turned into hanja with
// F8; where the library offers a list, the student's keys choose in it. Every answer is judged right. No box
// answerer lives while a list may open: it would answer the list too (with its first line) before the student.
#include "player/answers/win/Answers.h"
#include "player/app/tests/PlayerFixture.h"
#include "scripts/chinese/ovchn.h"
#include "scripts/korean/ovkrn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// A key as the keyboard gives it to the main window: its press, and for Space the blank typed after it.
void Key(UINT vk) {
    PostMessageW(Player().main, WM_KEYDOWN, vk, 1);
    if (vk == VK_SPACE) PostMessageW(Player().main, WM_CHAR, L' ', 1);
    ovtest::PumpPending();
}

// The student at a list dialog that the next key opens: waits for the dialog whose title starts with `title`,
// presses `keys` in its list (characters, and '\n' Enter, 'v' Down: the keys a student uses there) and keeps
// how many lines the list showed and where it opened. Done() pumps this thread's messages until the student is through (the
// dialog's search for windows asks this thread for their texts) and says whether the dialog was there.
class ListStudent {
public:
    ListStudent(std::wstring title, int listId, std::u16string keys, const wchar_t* capture)
        : thread_([=, this] {
              const HWND dialog = ovtest::WaitForShownDialog(title, 20000);
              if (dialog) {
                  const HWND list = GetDlgItem(dialog, listId);
                  lines_ = int(SendMessageW(list, LB_GETCOUNT, 0, 0));
                  GetWindowRect(dialog, &placed_);
                  if (capture) ovtest::CaptureWindow(dialog, capture);
                  for (char16_t k : keys) {
                      if (k == u'\n') PostMessageW(list, WM_KEYDOWN, VK_RETURN, 1);
                      else if (k == u'v') PostMessageW(list, WM_KEYDOWN, VK_DOWN, 1);
                      else PostMessageW(list, WM_CHAR, WPARAM(k), 1);
                  }
                  shown_ = true;
              }
              through_ = true;
          }) {}
    ~ListStudent() { Done(); }
    bool Done() {
        ovtest::PumpUntil([this] { return through_.load(); }, 30000);
        if (thread_.joinable()) thread_.join();
        return shown_;
    }
    int Lines() {
        Done();
        return lines_;
    }
    RECT Placed() {
        Done();
        return placed_;
    }

private:
    std::atomic<int> lines_{-1};
    RECT placed_{};
    std::atomic<bool> shown_{false}, through_{false};
    std::thread thread_;
};

// Enter answers; the feedback's wait is answered and the next question (or the lesson's end) awaited.
bool Answer() {
    PlayerState& p = Player();
    const uint16_t task = Player_Session()->tasks.GetCurrent();
    PostMessageW(p.main, WM_KEYDOWN, VK_RETURN, 1);
    return Play([&] { return !Player_LessonRunning() || (AnswerAwaited() && Player_Session()->tasks.GetCurrent() != task); });
}

// What the student does for one word: types it, presses the key that converts it and, when a list opens,
// presses keys in the list. Each list opens next to the answer's caret, not over the window's title or menu.
struct Step {
    const char16_t* typed;
    UINT key;                   // VK_SPACE (pinyin) or VK_F8 (hanja)
    const char16_t* listKeys;   // the keys pressed in the list; null: no list opens, the word is put in at once
    int lines;                  // how many lines the list shows; -1: not looked at
    const char16_t* answer;     // the answer field afterwards, which Enter then answers; null: the sentence goes on
};

struct Sample {
    const char* lesson;
    int(WINAPI* language)();    // the lesson's language is the current one
    const wchar_t* listTitle;
    int listId;
    const wchar_t* name;        // of the captures: the first list and the last answer
    std::vector<Step> steps;
};

// Plays a sample of the data folder's lessons step by step; the closing summary, empty when the lesson did not
// get to its end.
std::wstring PlaySample(const Sample& sample) {
    PlayerState& p = Player();
    Player_RunLesson(sample.lesson);
    if (!Play([&] { return AnswerAwaited() && sample.language() != 0; })) return L"";
    const std::wstring listCapture = std::wstring(sample.name) + L"_sample_list";
    bool captured = false;
    for (const Step& step : sample.steps) {
        const std::u16string typed = step.typed;
        TypeKeys(typed);
        if (step.listKeys) {
            ListStudent student(sample.listTitle, sample.listId, step.listKeys, captured ? nullptr : listCapture.c_str());
            captured = true;
            const RECT caret = AnswerCaretOnScreen();
            Key(step.key);
            EXPECT_TRUE(student.Done()) << "no list for " << Hex(typed);
            EXPECT_EQ(BesideCaret(student.Placed(), caret), "") << Hex(typed);
            if (step.lines >= 0) {
                EXPECT_EQ(student.Lines(), step.lines) << Hex(typed);
            }
        } else {
            Key(step.key);
        }
        if (!step.answer) continue;
        EXPECT_EQ(Answers_Text(), step.answer) << Hex(typed) << "gave " << Hex(Answers_Text());
        if (&step != &sample.steps.back()) {
            if (!Answer()) return L"";
            continue;
        }
        ovtest::CaptureWindow(p.main, std::wstring(sample.name) + L"_sample_answer");
        ovtest::BoxAnswerer boxes;  // no list opens any more: the answerer takes the summary
        if (!Answer() || !Play([] { return !Player_LessonRunning(); })) return L"";
        const std::vector<std::wstring> texts = boxes.Texts();
        return texts.empty() ? L"" : texts.back();
    }
    return L"";
}

}  // namespace

// China: one word reads zhongguo, put in at once. Good: hǎo is 好 and 郝, and the list opens on the line of
// their pinyin, so Down and Enter take 好. A sentence word by word: 我 and 是 from their lists, 老师 at once.
TEST_F(PlayerAppTest, MandarinSampleAnsweredInCharactersChosenFromPinyin) {
    ASSERT_TRUE(Start(""));
    const Sample mandarin{"lessons\\mandarin.ovl", IsLangChinese, L"Chinese Selection", 1000, L"mandarin",
                          {{u"zhongguo", VK_SPACE, nullptr, -1, u"\u4E2D\u570B"},
                           {u"hao3", VK_SPACE, u"v\n", 3, u"\u597D"},
                           {u"wo3", VK_SPACE, u"v\n", -1, nullptr},
                           {u"shi4", VK_SPACE, u"v\n", -1, nullptr},
                           {u"lao3shi1", VK_SPACE, nullptr, -1, u"\u6211\u662F\u8001\u5E08"}}};
    EXPECT_EQ(PlaySample(mandarin), Summary(3, 3, 3, 0, 0, L"3.0"));
}

// Korea: 한국 reads five words, and 2 and Enter take the third, 韓國. Teacher: 선생 is one word, put in at once.
// School: Enter takes the list's first line, 學校.
TEST_F(PlayerAppTest, KoreanSampleAnsweredInHanjaChosenForHangul) {
    ASSERT_TRUE(Start(""));
    const Sample korean{"lessons\\korean.ovl", IsLangKorean, L"Dictionary Selection", 100, L"korean",
                        {{u"gksrnr", VK_F8, u"2\n", 5, u"\u97D3\u570B"},
                         {u"tjstod", VK_F8, nullptr, -1, u"\u5148\u751F"},
                         {u"gkrry", VK_F8, u"\n", 2, u"\u5B78\u6821"}}};
    EXPECT_EQ(PlaySample(korean), Summary(3, 3, 3, 0, 0, L"3.0"));
}

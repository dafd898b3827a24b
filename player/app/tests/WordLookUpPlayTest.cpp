// A student's hanja and dictionary keys in a running lesson: Hangul typed into the answer becomes hanja chosen in
// the Korean library's selection dialog (F8) and hanja become Hangul again (F7), and the answer is judged right;
// Look Up Word (F5) opens the on-line dictionary on the answer or on the text marked in the question, and shows
// what it looked up as marked text when the student cancels or when its files are missing. The dialogs are
// answered from a second thread, as the student would, and captured over the player.
#include "player/answers/win/Answers.h"
#include "player/app/tests/PlayerFixture.h"
#include "scripts/korean/ovkrn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

void Key(UINT vk) {
    PostMessageW(Player().main, WM_KEYDOWN, vk, 1);
    ovtest::PumpPending();
}

// Answers the dialog whose title starts with `title` from a second thread: types `digit` into its list (0: none),
// captures the player with the dialog over it as `capture` (empty: none) and presses `command`.
class DialogDriver {
public:
    DialogDriver(std::wstring title, wchar_t digit, int command, std::wstring capture)
        : thread_([=, this] {
              HWND dialog = ovtest::WaitForShownDialog(title);
              if (!dialog) return;
              HWND list = GetDlgItem(dialog, 100);
              items_ = int(SendMessageW(list, LB_GETCOUNT, 0, 0));
              if (digit) SendMessageW(list, WM_CHAR, digit, 0);
              if (!capture.empty()) {
                  // The picture only: let the dialog's thread paint what the key changed before it is taken.
                  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
                  Sleep(300);
                  ovtest::SaveCapture(ovtest::ScreenContents(Player().main), capture);
              }
              SendMessageW(dialog, WM_COMMAND, command, 0);
              answered_ = true;
          }) {}
    ~DialogDriver() { Join(); }
    bool Answered() {
        Join();
        return answered_;
    }
    int Items() {
        Join();
        return items_;
    }

private:
    void Join() {
        if (thread_.joinable()) thread_.join();
    }
    std::atomic<int> items_{-1};
    std::atomic<bool> answered_{false};
    std::thread thread_;
};

// While it lives, every feedback wait is answered with the space bar after its Diagnostic window's text is kept.
class FeedbackReader {
public:
    FeedbackReader() : timer_(SetTimer(nullptr, 0, 50, Tick)) { Texts().clear(); }
    ~FeedbackReader() { KillTimer(nullptr, timer_); }
    static std::vector<std::string>& Texts() {
        static std::vector<std::string> texts;
        return texts;
    }
    static const wchar_t*& Capture() {
        static const wchar_t* name = nullptr;
        return name;
    }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        static DWORD answeredAt = 0;
        if (!Lsn_Waits().diagnostic || GetTickCount() - answeredAt < 200) return;
        answeredAt = GetTickCount();
        if (HWND diag = Wnd_FromNumber(kDiagnosticWindow)) {
            Texts().push_back(PlainLines(Dump(diag)));
            if (Capture()) {
                UpdateWindow(diag);
                ovtest::CaptureWindow(Player().main, Capture());
                Capture() = nullptr;
            }
        }
        PostMessageW(Player().main, WM_CHAR, L' ', 0);
    }
    UINT_PTR timer_;
};

// The first line of a Diagnostic window's text without its format records; the marked text's record (style
// 16, marked) is kept as "<m>".
std::string Shown(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size() && text[i] != '|'; ++i) {
        if (text[i] != '{') {
            out += text[i];
            continue;
        }
        const size_t end = text.find('}', i);
        if (end == std::string::npos) break;
        if (text.compare(i, 6, "{s=16 ") == 0) out += "<m>";
        i = end;
    }
    return out;
}

// The first feedback that starts with "Text marked: ", as shown.
std::string Marked(const std::vector<std::string>& texts) {
    for (const std::string& t : texts)
        if (t.rfind("Text marked: ", 0) == 0) return Shown(t);
    return {};
}

}  // namespace

TEST_F(PlayerAppTest, HanjaChosenAndWordsLookedUpWhileAnswering) {
    // The dictionaries are those of the data folder: the Western European language's is the English-French one
    // the build makes.
    Set(L"Dictionaries", folder_.Path().c_str());
    ASSERT_TRUE(Start(""));
    CompileScript(folder_.File(L"hanja.zel"),
                  u"OVCHanja\r\n"
                  u"#1 <TRIES 1>\r\n?<LANGUAGE Korean>Type \"Korea\" in hanja: \r\n"
                  u"+\u97D3\u570B;\uB9DE\uC544\uC694!\r\n"
                  u"#2 <TRIES 1>\r\n?<LANGUAGE Western European>dog - type the word cat: \r\n"
                  u"+cat;Right!\r\n");
    PlayerState& p = Player();
    Player_RunLesson("hanja.ovl");
    ASSERT_TRUE(Play([] { return AnswerAwaited() && IsLangKorean(); }));

    // 한국 typed on the two-set keys; F8 offers 寒國 寒菊 韓國 汗國 限局 and '2' takes 韓國.
    const std::u16string hangul = u"\uD55C\uAD6D", hanja = u"\u97D3\u570B";
    TypeKeys(u"gksrnr");
    ASSERT_EQ(Answers_Text(), hangul);
    {
        DialogDriver driver(L"Dictionary Selection", L'2', IDOK, L"answer_hanja_selection");
        Key(VK_F8);
        EXPECT_EQ(driver.Items(), 5);
    }
    EXPECT_EQ(Answers_Text(), hanja);
    EXPECT_TRUE(QuestionShows(hanja));
    EXPECT_FALSE(QuestionShows(hangul));
    // F7: 韓國 has one reading, taken without asking; F8 once more, and Cancel leaves the answer as it is.
    Key(VK_F7);
    EXPECT_EQ(Answers_Text(), hangul);
    EXPECT_TRUE(QuestionShows(hangul));
    {
        DialogDriver driver(L"Dictionary Selection", 0, IDCANCEL, L"");
        Key(VK_F8);
        EXPECT_TRUE(driver.Answered());
    }
    EXPECT_EQ(Answers_Text(), hangul);
    // Only the syllables before the caret are looked up: 어 typed after them, then the caret put back before it.
    TypeKeys(u"dj");
    Key(VK_LEFT);
    {
        DialogDriver driver(L"Dictionary Selection", L'2', IDOK, L"");
        PostMessageW(p.main, WM_COMMAND, IDM_HANGUL_TO_HANJA, 0);   // the Tools menu's item is the key
        ovtest::PumpPending();
        EXPECT_TRUE(driver.Answered());
    }
    EXPECT_EQ(Answers_Text(), hanja + u"\uC5B4");
    Key(VK_DELETE);
    EXPECT_EQ(Answers_Text(), hanja);
    ovtest::CaptureWindow(p.main, L"answer_hanja_chosen");
    PostMessageW(p.main, WM_KEYDOWN, VK_RETURN, 1);   // judged, and its feedback waited on, inside Play
    ASSERT_TRUE(Play([] { return AnswerAwaited() && !IsLangKorean(); }));

    TypeKeys(u"cat");
    {
        // F5 on the answer: the dictionary lists the entries holding "cat"; Close shows nothing more.
        FeedbackReader feedback;
        DialogDriver driver(L"On-line Dictionary", 0, IDOK, L"lookup_answer");
        MSG f5{p.main, WM_KEYDOWN, VK_F5, 1, 0, {}};
        EXPECT_TRUE(app_.PreTranslateMessage(&f5));
        ovtest::PumpPending();
        EXPECT_GT(driver.Items(), 0);
        EXPECT_TRUE(feedback.Texts().empty()) << Joined(feedback.Texts());
    }
    {
        // "dog" marked in the question (shown as marked text at once), looked up and cancelled: shown again.
        FeedbackReader feedback;
        HWND rtw = Wnd_GetRichText(Wnd_FromNumber(kQuestionWindow));
        ASSERT_TRUE(rtw);
        // The question's line and column of "dog", and the points of the window that stand for its first
        // column and the column after it.
        int line = 0, column = 0;
        for (int l = 1; l <= RTW_GetLineCount(rtw) && !line; ++l) {
            wchar_t text[256] = {};
            RTW_GetText(rtw, 1, l, 200, l, 500, text, 0);
            if (const wchar_t* at = wcsstr(text, L"dog - ")) line = l, column = int(at - text) + 1;
        }
        ASSERT_GT(line, 0) << base::NarrowAnsi(Dump(Wnd_FromNumber(kQuestionWindow)));
        const int y = RTW_GetLinesHeight(rtw, RTW_GetTopLine(rtw), line) - RTW_GetLineHeight(rtw, line) / 2;
        int from = -1, to = -1;
        for (int x = 0; x < 600 && to < 0; ++x) {
            const ULONGLONG pos = RTW_PosFromPoint(rtw, x, y);
            if (int(pos >> 32) != line) continue;
            if (int(pos & 0xFFFFFFFF) == column && from < 0) from = x;
            if (int(pos & 0xFFFFFFFF) == column + 3) to = x;
        }
        ASSERT_GE(from, 0);
        ASSERT_GT(to, from);
        Lsn_Hooks().textGrab(Wnd_FromNumber(kQuestionWindow), POINT{from, y}, POINT{to, y});
        ASSERT_TRUE(ovtest::PumpUntil([] { return !PromptOn(); }, 5000));
        DialogDriver driver(L"On-line Dictionary", 0, IDCANCEL, L"lookup_marked");
        FeedbackReader::Capture() = L"lookup_marked_cancelled";
        PostMessageW(p.main, WM_COMMAND, IDM_LOOK_UP_WORD, 0);
        ovtest::PumpPending();
        EXPECT_TRUE(driver.Answered());
        ASSERT_TRUE(ovtest::PumpUntil([] { return FeedbackReader::Texts().size() >= 2 && !PromptOn(); }, 5000));
        ASSERT_EQ(feedback.Texts().size(), 2u);
        for (const std::string& t : feedback.Texts()) EXPECT_EQ(Shown(t), "Text marked: <m>dog");
    }
    {
        // The mark is spent: the next look-up takes the answer again.
        FeedbackReader feedback;
        DialogDriver driver(L"On-line Dictionary", 0, IDCANCEL, L"");
        PostMessageW(p.main, WM_COMMAND, IDM_LOOK_UP_WORD, 0);
        ovtest::PumpPending();
        EXPECT_TRUE(driver.Answered());
        ASSERT_TRUE(ovtest::PumpUntil([] { return !FeedbackReader::Texts().empty() && !PromptOn(); }, 5000));
        EXPECT_EQ(Marked(feedback.Texts()), "Text marked: <m>cat");
    }
    {
        // With no folder in the settings the dictionaries are the data folder's, wherever the current folder is.
        Set(L"Dictionaries", L"");
        ovtest::TempFolder elsewhere;
        SetCurrentDirectoryW(elsewhere.Path().c_str());
        FeedbackReader feedback;
        DialogDriver driver(L"On-line Dictionary", 0, IDOK, L"");
        PostMessageW(p.main, WM_COMMAND, IDM_LOOK_UP_WORD, 0);
        ovtest::PumpPending();
        EXPECT_GT(driver.Items(), 0);
        SetCurrentDirectoryW(folder_.Path().c_str());
        EXPECT_TRUE(feedback.Texts().empty()) << Joined(feedback.Texts());
    }
    {
        // Without the dictionary the library names the file it misses, and the answer is shown as marked text.
        Set(L"Dictionaries", folder_.File(L"nowhere").c_str());
        FeedbackReader feedback;
        ovtest::DialogWatcher box(IDOK);
        PostMessageW(p.main, WM_COMMAND, IDM_LOOK_UP_WORD, 0);
        ovtest::PumpPending();
        ASSERT_TRUE(box.WaitHandled());
        EXPECT_EQ(box.Caption(), L"OVDCT.DLL");
        EXPECT_NE(box.Text().find(L"Cannot open file: "), std::wstring::npos) << base::NarrowAnsi(box.Text());
        EXPECT_NE(box.Text().find(L"nowhere\\engfra.dic"), std::wstring::npos) << base::NarrowAnsi(box.Text());
        ASSERT_TRUE(ovtest::PumpUntil([] { return !FeedbackReader::Texts().empty() && !PromptOn(); }, 5000));
        EXPECT_EQ(Marked(feedback.Texts()), "Text marked: <m>cat");
    }
    EXPECT_EQ(Answers_Text(), u"cat");
    ovtest::BoxAnswerer boxes;
    PostMessageW(p.main, WM_KEYDOWN, VK_RETURN, 1);
    ASSERT_TRUE(Play([] { return !Player_LessonRunning(); }));
    ovtest::PumpPending();
    const std::vector<std::wstring> texts = boxes.Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().rfind(L"You answered 2 out of 2", 0), 0u) << base::NarrowAnsi(texts.back());
}

// Right-to-left answers typed on the lesson's keyboards as a student types them: a Hebrew word with a point put
// on by the dead key, Hebrew and Arabic answers that end in Latin letters (chosen from the Language menu, and by
// F3), an Arabic word with a vowel mark on its shifted key. Each is judged right against the letters the lesson holds, and a wrong point is shown
// marked on the letter the student typed.
#include "player/answers/win/Answers.h"
#include "player/app/tests/PlayerFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The dead key as the keyboard sends it: pressed and released.
void DeadKey() {
    PostMessageW(Player().main, WM_KEYDOWN, VK_F2, 1);
    PostMessageW(Player().main, WM_KEYUP, VK_F2, 0xC0000001);
    ovtest::PumpPending();
}

// The language of that name chosen from the player's Language menu; false when the menu has none.
bool ChooseLanguage(const char* name) {
    for (int i = 0; i <= IDM_LANGUAGE_LAST - IDM_LANGUAGE_FIRST; ++i) {
        char buffer[75] = {};
        GetLangName(buffer, LangByIndex, i);
        if (!buffer[0]) return false;
        if (std::strcmp(buffer, name) != 0) continue;
        PostMessageW(Player().main, WM_COMMAND, IDM_LANGUAGE_FIRST + i, 0);
        ovtest::PumpPending();
        return true;
    }
    return false;
}

// Enter; the Diagnostic window's dump while the player waits on it (the wait then ends with the space bar),
// and with `capture` a picture of the player showing it.
std::wstring Judged(const wchar_t* capture = nullptr) {
    std::wstring feedback;
    PostMessageW(Player().main, WM_KEYDOWN, VK_RETURN, 1);
    Play([&] {
        if (Lsn_Waits().diagnostic && Wnd_FromNumber(kDiagnosticWindow)) {
            feedback = Dump(Wnd_FromNumber(kDiagnosticWindow));
            if (capture) ovtest::CaptureWindow(Player().main, capture);
        }
        return !feedback.empty();
    });
    return feedback;
}

// The style number of the format record in force where `text` starts in a dump; -1 when it is not there.
int StyleAt(const std::wstring& dump, const std::wstring& text) {
    const size_t at = dump.find(text);
    if (at == std::wstring::npos) return -1;
    const size_t record = dump.rfind(L"{s=", at);
    return record == std::wstring::npos ? -1 : std::stoi(dump.substr(record + 3));
}

}  // namespace

TEST_F(PlayerAppTest, PointedAndMixedDirectionAnswersJudgedAsTyped) {
    ASSERT_TRUE(Start(""));
    // Shalom with a shin dot (points count: a sin dot is wrong, and shown marked); "I love Paris"; "salam OK";
    // salam with a fatha on its seen (vowel marks count).
    CompileScript(folder_.File(L"marks.zel"),
                  u"OVCPoints and directions\r\n"
                  u"#1 <TRIES 2><ACCENTS>\r\n"
                  u"?<LANGUAGE Hebrew>Type \u05E9\u05C1\u05DC\u05D5\u05DD: \r\n"
                  u"+\u05E9\u05C1\u05DC\u05D5\u05DD;Right.\r\n"
                  u"-&;<SHOW ERRORS>\r\n"
                  u"#2 <TRIES 1>\r\n"
                  u"?<LANGUAGE Hebrew>Type \u05D0\u05E0\u05D9 \u05D0\u05D5\u05D4\u05D1 Paris: \r\n"
                  u"+\u05D0\u05E0\u05D9 \u05D0\u05D5\u05D4\u05D1 Paris;Right.\r\n"
                  u"-&;No.\r\n"
                  u"#3 <TRIES 1>\r\n"
                  u"?<LANGUAGE Arabic>Type \u0633\u0644\u0627\u0645 OK: \r\n"
                  u"+\u0633\u0644\u0627\u0645 OK;Right.\r\n"
                  u"-&;No.\r\n"
                  u"#4 <TRIES 1><ACCENTS>\r\n"
                  u"?<LANGUAGE Arabic>Type \u0633\u064E\u0644\u0627\u0645: \r\n"
                  u"+\u0633\u064E\u0644\u0627\u0645;Right.\r\n"
                  u"-&;No.\r\n");
    PlayerState& p = Player();
    ovtest::BoxAnswerer boxes;
    Player_RunLesson("marks.ovl");
    ASSERT_TRUE(Play(AnswerAwaited));

    // Shin (a), the dead key and < (sin dot): the point goes in as a letter and a mark, and the wrong point
    // is shown on the letter typed, the rest of the word plain.
    TypeKeys(u"a");
    DeadKey();
    TypeKeys(u"<kuo");
    EXPECT_EQ(Hex(Answers_Text()), Hex(u"\u202B\u05E9\u05C2\u05DC\u05D5\u05DD\u202C"));
    const std::wstring marked = Judged(L"answer_marked_point");
    EXPECT_EQ(StyleAt(marked, L"\u05E9\u05C2"), 5) << base::NarrowAnsi(marked);
    EXPECT_EQ(StyleAt(marked, L"\u05DC\u05D5\u05DD"), 0) << base::NarrowAnsi(marked);

    // Then > (shin dot), as the guide says: right.
    ASSERT_TRUE(Play(AnswerAwaited));
    TypeKeys(u"a");
    DeadKey();
    TypeKeys(u">kuo");
    EXPECT_EQ(Hex(Answers_Text()), Hex(u"\u202B\u05E9\u05C1\u05DC\u05D5\u05DD\u202C"));
    ovtest::CaptureWindow(p.main, L"answer_shin_dot");
    EXPECT_EQ(PlainLines(Judged()).substr(0, 6), "Right.");

    // Hebrew, then Latin on the Western European keyboard chosen from the Language menu: the Latin word stays
    // inside the right-to-left embedding the Hebrew opened, which the field closes.
    ASSERT_TRUE(Play(AnswerAwaited));
    TypeKeys(u"tbh tuvc ");
    ASSERT_TRUE(ChooseLanguage("Western European"));
    TypeKeys(u"Paris");
    EXPECT_EQ(Hex(Answers_Text()),
              Hex(u"\u202B\u05D0\u05E0\u05D9 \u05D0\u05D5\u05D4\u05D1 Paris\u202C"));
    ovtest::CaptureWindow(p.main, L"answer_hebrew_paris");
    EXPECT_EQ(PlainLines(Judged()).substr(0, 6), "Right.");

    // Arabic, then F3 in the middle of the answer: the lesson's Latin keyboard types the rest (on the Arabic one
    // "ok" would be two Arabic letters), and the next task comes back with its own keyboard.
    ASSERT_TRUE(Play(AnswerAwaited));
    TypeKeys(u"sghl ");
    MSG f3{p.main, WM_KEYDOWN, VK_F3, 1, 0, {}};
    EXPECT_TRUE(app_.PreTranslateMessage(&f3));
    TypeKeys(u"ok");
    EXPECT_EQ(Hex(Answers_Text()), Hex(u"\u202B\u0633\u0644\u0627\u0645 ok\u202C"));
    ovtest::CaptureWindow(p.main, L"answer_arabic_ok");
    EXPECT_EQ(PlainLines(Judged()).substr(0, 6), "Right.");

    // Seen, Shift+Q (fatha), lam, alef, meem.
    ASSERT_TRUE(Play(AnswerAwaited));
    TypeKeys(u"sQghl");
    EXPECT_EQ(Hex(Answers_Text()), Hex(u"\u202B\u0633\u064E\u0644\u0627\u0645\u202C"));
    ovtest::CaptureWindow(p.main, L"answer_arabic_fatha");
    EXPECT_EQ(PlainLines(Judged()).substr(0, 6), "Right.");

    EXPECT_TRUE(Play([] { return !Player_LessonRunning(); }, 20000));
    ovtest::PumpPending();
    const std::vector<std::wstring> texts = boxes.Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().rfind(L"You answered 4 out of 4\n1st try:\t\t  3\n2nd try:\t\t  1\n", 0), 0u)
        << base::NarrowAnsi(texts.back());
}

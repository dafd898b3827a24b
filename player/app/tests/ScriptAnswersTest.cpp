// Answers typed on the sample Korean and pinyin keyboards in the player: Korean keys compose into syllables
// while typed and Backspace takes them apart a letter at a time; tone digits become tone marks on the vowel
// that carries them. The answer field is captured as the student sees it, and both answers are judged right.
#include "player/answers/win/Answers.h"
#include "player/app/tests/PlayerFixture.h"
#include "scripts/chinese/ovchn.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

TEST_F(PlayerAppTest, KoreanAndPinyinAnswersComposeWhileTyped) {
    ASSERT_TRUE(Start(""));
    CompileScript(folder_.File(L"typing.zel"),
                  u"OVCTyping\r\n"
                  u"#1 <TRIES 1>\r\n?<LANGUAGE Korean>Type \"Korean language\" in Hangul: \r\n"
                  u"+\uD55C\uAD6D\uC5B4;\uB9DE\uC544\uC694!\r\n"
                  u"#2 <TRIES 1><ACCENTS>\r\n?<LANGUAGE Chinese (Mandarin)>Type \"China\" in pinyin with its tones: \r\n"
                  u"+zh\u014Dnggu\u00F3;Du\u00EC!\r\n");
    PlayerState& p = Player();
    ovtest::BoxAnswerer boxes;
    Player_RunLesson("typing.ovl");
    ASSERT_TRUE(Play(AnswerAwaited));

    // Korean: ㅎ ㅏ ㄴ ㄱ ㅜ ㄱ ㅇ ㅓ on the two-set keys.
    struct Step {
        const char16_t* keys;
        std::u16string answer;
    };
    const Step korean[] = {
        {u"g", u"\u1112"},                        // ㅎ
        {u"k", u"\uD558"},                        // 하
        {u"s", u"\uD55C"},                        // 한
        {u"rnr", u"\uD55C\uAD6D"},                // 한국
        {u"dj", u"\uD55C\uAD6D\uC5B4"},           // 한국어: the ㅇ starts a syllable of its own
    };
    for (const Step& s : korean) {
        TypeKeys(s.keys);
        EXPECT_EQ(Answers_Text(), s.answer) << Hex(Answers_Text());
        EXPECT_TRUE(QuestionShows(s.answer)) << Hex(s.answer);
    }
    ovtest::CaptureWindow(p.main, L"answer_hangul");
    const Step backspaces[] = {
        {u"\b", u"\uD55C\uAD6D\u110B"},           // 한국ㅇ
        {u"\b", u"\uD55C\uAD6D"},                 // 한국
        {u"\b", u"\uD55C\uAD6C"},                 // 한구
        {u"\b", u"\uD55C\u1100"},                // 한ㄱ
        {u"\b", u"\uD55C"},                       // 한
        {u"\b", u"\uD558"},                       // 하
    };
    for (const Step& s : backspaces) {
        TypeKeys(s.keys);
        EXPECT_EQ(Answers_Text(), s.answer) << Hex(Answers_Text());
        EXPECT_TRUE(QuestionShows(s.answer)) << Hex(s.answer) << "\n" << base::NarrowAnsi(Dump(Wnd_FromNumber(kQuestionWindow)));
        EXPECT_FALSE(QuestionShows(u"\uD55C\uAD6D\uC5B4"));  // what is gone is blanked
    }
    ovtest::CaptureWindow(p.main, L"answer_hangul_backspace");
    TypeKeys(u"srnrdj");
    EXPECT_EQ(Answers_Text(), u"\uD55C\uAD6D\uC5B4");
    PostMessageW(p.main, WM_KEYDOWN, VK_RETURN, 1);
    ASSERT_TRUE(Play([] { return AnswerAwaited() && IsLangChinese(); }));

    // Pinyin: each tone digit marks the vowel that carries the tone.
    const Step pinyin[] = {
        {u"zhong", u"zhong"},
        {u"1", u"zh\u014Dng"},
        {u"guo", u"zh\u014Dngguo"},
        {u"2", u"zh\u014Dnggu\u00F3"},
    };
    for (const Step& s : pinyin) {
        TypeKeys(s.keys);
        EXPECT_EQ(Answers_Text(), s.answer) << Hex(Answers_Text());
        EXPECT_TRUE(QuestionShows(s.answer)) << Hex(s.answer);
    }
    ovtest::CaptureWindow(p.main, L"answer_pinyin");
    PostMessageW(p.main, WM_KEYDOWN, VK_RETURN, 1);
    ASSERT_TRUE(Play([] { return !Player_LessonRunning(); }));
    ovtest::PumpPending();
    const std::vector<std::wstring> texts = boxes.Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().rfind(L"You answered 2 out of 2\n1st try:\t\t  2\n", 0), 0u) << base::NarrowAnsi(texts.back());
}

// A Cangjie lesson language: the Cangjie window opens beside the player while the answer is awaited, a code
// typed into it lists its characters, and the one chosen is typed into the answer.
TEST_F(PlayerAppTest, CangjieCharactersChosenInTheCangjieWindow) {
    ASSERT_TRUE(folder_.Write(L"cangjie.ini", "[Language]\r\nName=Cangjie Chinese\r\nKeyboard=LATIN1\r\n"
                                              "LanguageID=8\r\nScriptID=61\r\n"));
    ASSERT_TRUE(Start(""));
    PlayerState& p = Player();
    char file[] = "cangjie.ini";
    ASSERT_NE(AddLanguage(file, p.languageMenu, p.main, 3, IDM_LANGUAGE_FIRST, IDM_LANGUAGE_LAST), nullptr);
    // The language table lives as long as the process: the next tests see the languages they saw before.
    struct Removed {
        ~Removed() {
            DeleteLanguage("Cangjie Chinese", Player().languageMenu, Player().main, 3, IDM_LANGUAGE_FIRST,
                           IDM_LANGUAGE_LAST);
        }
    } removed;
    CompileScript(folder_.File(L"cangjie.zel"),
                  u"OVCCangjie\r\n"
                  u"#1 <TRIES 1>\r\n?<LANGUAGE Cangjie Chinese>Type \"bright\" with its Cangjie code AB: \r\n"
                  u"+\u660E;Right!\r\n");
    ovtest::BoxAnswerer boxes;
    Player_RunLesson("cangjie.ovl");
    ASSERT_TRUE(Play(AnswerAwaited));
    ASSERT_TRUE(IsLangCangjie());
    SetForegroundWindow(p.main);
    SetFocus(p.main);
    ASSERT_TRUE(ovtest::PumpUntil([] { return KeyGetCangjieInfo(nullptr) != nullptr; }));
    HWND cangjie = KeyGetCangjieInfo(nullptr);
    EXPECT_TRUE(IsWindowVisible(cangjie));
    EXPECT_EQ(GetWindow(cangjie, GW_OWNER), p.main);

    // The student clicks into the code box, types the code and presses Enter.
    SetActiveWindow(cangjie);
    HWND code = GetDlgItem(cangjie, 2029);
    SetFocus(code);
    ovtest::PumpPending();
    for (char16_t k : u"ab") {
        if (k) PostMessageW(code, WM_CHAR, WPARAM(k), 1);
    }
    ovtest::PumpPending();
    EXPECT_TRUE(IsWindowVisible(cangjie));  // the focus went into it: it stays
    EXPECT_EQ(SendMessageW(GetDlgItem(cangjie, 2030), LB_GETCOUNT, 0, 0) > 1, true);
    ovtest::CaptureWindow(cangjie, L"cangjie-player-candidates");
    PostMessageW(code, WM_KEYDOWN, VK_RETURN, 1);
    ovtest::PumpPending();
    EXPECT_EQ(Answers_Text(), u"\u660E") << Hex(Answers_Text());
    EXPECT_TRUE(QuestionShows(u"\u660E"));
    ovtest::CaptureWindow(p.main, L"cangjie-player-answer");

    SetForegroundWindow(p.main);
    SetFocus(p.main);
    PostMessageW(p.main, WM_KEYDOWN, VK_RETURN, 1);
    ASSERT_TRUE(Play([] { return !Player_LessonRunning(); }));
    ovtest::PumpPending();
    const std::vector<std::wstring> texts = boxes.Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().rfind(L"You answered 1 out of 1", 0), 0u) << base::NarrowAnsi(texts.back());
}

// Pinyin typed into the answer and the Space key: the characters chosen from the dictionary take the pinyin's
// place and the blank is not typed; the search-mode keys switch their bits.
TEST_F(PlayerAppTest, PinyinChosenAsCharactersWithTheSpaceKey) {
    ASSERT_TRUE(Start(""));
    CompileScript(folder_.File(L"pinyin.zel"),
                  u"OVCPinyin\r\n"
                  u"#1 <TRIES 1>\r\n?<LANGUAGE Chinese (Mandarin)>Type \"People's Republic of China\": \r\n"
                  u"+\u4E2D\u534E\u4EBA\u6C11\u5171\u548C\u56FD;Right!\r\n");
    PlayerState& p = Player();
    ovtest::BoxAnswerer boxes;
    Player_RunLesson("pinyin.ovl");
    ASSERT_TRUE(Play([] { return AnswerAwaited() && IsLangChinese(); }));
    const WORD mode = ChnSetSearchMode(0x8);  // simplified forms

    // The Space key types its blank too (as the keyboard's key press does), which goes with the choice.
    const std::u16string prc = u"\u4E2D\u534E\u4EBA\u6C11\u5171\u548C\u56FD";
    auto choose = [&] {
        TypeKeys(u"zhonghuarenmingongheguo");
        PostMessageW(p.main, WM_KEYDOWN, VK_SPACE, 1);
        ovtest::PumpPending();
    };
    choose();
    EXPECT_EQ(Answers_Text(), prc) << Hex(Answers_Text());
    EXPECT_TRUE(QuestionShows(prc));
    ovtest::CaptureWindow(p.main, L"answer_pinyin_chosen");
    // Pinyin typed straight after chosen characters is looked up alone. With nothing to look up the blank is
    // typed, and F10 then puts the last choice in again.
    choose();
    EXPECT_EQ(Answers_Text(), prc + prc) << Hex(Answers_Text());
    PostMessageW(p.main, WM_KEYDOWN, VK_SPACE, 1);
    ovtest::PumpPending();
    EXPECT_EQ(Answers_Text(), prc + prc + u" ") << Hex(Answers_Text());
    PostMessageW(p.main, WM_SYSKEYUP, VK_F10, 0);
    ovtest::PumpPending();
    EXPECT_EQ(Answers_Text(), prc + prc + u" " + prc) << Hex(Answers_Text());
    PostMessageW(p.main, WM_KEYDOWN, VK_DOWN, 1);  // the answer is cleared
    choose();
    EXPECT_EQ(Answers_Text(), prc) << Hex(Answers_Text());

    // Alt+F7 switches words-only searches on and off again.
    PostMessageW(p.main, WM_SYSKEYUP, VK_F7, LPARAM(1) << 29);
    ovtest::PumpPending();
    EXPECT_EQ(ChnGetSearchMode(), 0x8 | 0x4);
    PostMessageW(p.main, WM_SYSKEYUP, VK_F7, LPARAM(1) << 29);
    ovtest::PumpPending();
    EXPECT_EQ(ChnGetSearchMode(), 0x8);

    PostMessageW(p.main, WM_KEYDOWN, VK_RETURN, 1);
    ASSERT_TRUE(Play([] { return !Player_LessonRunning(); }));
    ChnSetSearchMode(mode);
    ovtest::PumpPending();
    const std::vector<std::wstring> texts = boxes.Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().rfind(L"You answered 1 out of 1", 0), 0u) << base::NarrowAnsi(texts.back());
}

// Pinyin that several words of the dictionary have: Space opens the Chinese Selection list under the toned
// pinyin, and the word the student takes from it replaces the pinyin.
TEST_F(PlayerAppTest, PinyinOfSeveralWordsIsChosenFromTheSelectionList) {
    ASSERT_TRUE(Start(""));
    CompileScript(folder_.File(L"hao.zel"),
                  u"OVCPinyin\r\n#1 <TRIES 1>\r\n?<LANGUAGE Chinese (Mandarin)>Type \"good\": \r\n+\u597D;Right!\r\n-&;No.\r\n");
    PlayerState& p = Player();
    Player_RunLesson("hao.ovl");
    ASSERT_TRUE(Play([] { return AnswerAwaited() && IsLangChinese(); }));
    TypeKeys(u"hao3");
    EXPECT_EQ(Answers_Text(), u"h\u01CEo") << Hex(Answers_Text());
    int count = 0;
    std::thread student([&] {
        const HWND box = ovtest::WaitForShownDialog(L"Chinese Selection");
        if (!box) return;
        const HWND list = GetDlgItem(box, 1000);
        count = int(SendMessageW(list, LB_GETCOUNT, 0, 0));
        SendMessageW(list, LB_SETCURSEL, 1, 0);  // the first word under the header line
        ovtest::CaptureWindow(box, L"pinyin_selection_list");
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    PostMessageW(p.main, WM_KEYDOWN, VK_SPACE, 1);
    PostMessageW(p.main, WM_CHAR, L' ', 1);
    ovtest::PumpPending();
    student.join();
    EXPECT_GT(count, 2);
    EXPECT_EQ(Answers_Text(), u"\u597D") << Hex(Answers_Text());  // 好, the dictionary's first word of hǎo
    ovtest::CaptureWindow(p.main, L"answer_pinyin_selected");
    ovtest::BoxAnswerer boxes;
    PostMessageW(p.main, WM_KEYDOWN, VK_RETURN, 1);
    ASSERT_TRUE(Play([] { return !Player_LessonRunning(); }));
    ovtest::PumpPending();
    const std::vector<std::wstring> texts = boxes.Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().rfind(L"You answered 1 out of 1\n1st try:\t\t  1\n", 0), 0u) << base::NarrowAnsi(texts.back());
}

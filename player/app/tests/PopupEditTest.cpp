// The popup edit window under Wine: a lesson pops it up, the student writes in it, SAVE and CAPTURE of window 5
// write its text, Shift+F11 and Shift+F12 close and open it from the keyboard, the lesson closes it and its end
// takes it away.
#include "player/app/tests/PlayerFixture.h"
#include "editlib/versed32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadAll(const std::wstring& path) {
    std::ifstream f(path.c_str(), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
}

// A file of the suite's UTF-16 texts: the signature, then the units.
Bytes SignedText(const std::u16string& text) {
    Bytes b = {0xFF, 0xFE, 'O', 0, 'V', 0};
    for (char16_t c : text) b.insert(b.end(), {uint8_t(c), uint8_t(c >> 8)});
    return b;
}

// The edit windows of the library under the main window.
int EditWindows() {
    int n = 0;
    for (HWND w = FindWindowExW(Player().main, nullptr, L"UniDllWndClass", nullptr); w;
         w = FindWindowExW(Player().main, w, L"UniDllWndClass", nullptr))
        ++n;
    return n;
}

// Characters typed into the window that has the focus; '\r' is Return.
void TypeIntoFocus(std::u16string_view text) {
    HWND focus = GetFocus();
    for (char16_t c : text) PostMessageW(focus, WM_CHAR, WPARAM(c), 1);
    ovtest::PumpPending();
}

// Runs `press` while the keyboard state has Shift held down.
template <class Press>
auto WithShift(Press press) {
    BYTE state[256] = {};
    GetKeyboardState(state);
    state[VK_SHIFT] = 0x80;
    SetKeyboardState(state);
    const auto result = press();
    state[VK_SHIFT] = 0;
    SetKeyboardState(state);
    ovtest::PumpPending();
    return result;
}

// A key pressed with Shift as the player's message loop gets it for `target`: true when it was an accelerator
// of the main window.
bool ShiftKey(CPlayerApp& app, HWND target, UINT vk) {
    return WithShift([&] {
        MSG key{target, WM_KEYDOWN, vk, 1, 0, {}};
        return app.PreTranslateMessage(&key) != FALSE;
    });
}

bool Grayed(UINT id) {
    Menu_Update(GetMenu(Player().main));
    return (GetMenuState(GetMenu(Player().main), id, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

class PopupEditTest : public PlayerAppTest {
protected:
    // Answers the task that waits with "yes", reads its feedback, and pumps until the next task waits or the
    // lesson has ended.
    bool AnswerYes() {
        SetFocus(Wnd_FromNumber(kQuestionWindow));   // a click into the lesson: the main window takes the keys again
        const uint16_t task = Player_Session()->tasks.GetCurrent();
        PostMessageW(Player().main, WM_CHAR, L'y', 1);
        PostMessageW(Player().main, WM_CHAR, L'e', 1);
        PostMessageW(Player().main, WM_CHAR, L's', 1);
        PostMessageW(Player().main, WM_KEYDOWN, VK_RETURN, 1);
        return Play([task] {
            return !Player_LessonRunning() || (AnswerAwaited() && Player_Session()->tasks.GetCurrent() != task);
        });
    }
    CPlayerApp& App() { return app_; }
};

TEST_F(PopupEditTest, TheStudentWritesInThePopupAndTheLessonSavesAndCapturesIt) {
    ASSERT_TRUE(Start(""));
    CompileScript(folder_.File(L"popup.zel"),
                  u"OVCPopup\r\n"
                  u"#1\r\n?Write in the edit window, then answer yes.<SHOW WINDOW POPUP>\r\n+yes;Right.\r\n"
                  u"#2\r\n/A passage to read beside the edit window.\r\n"
                  u"?Saved.<SAVE popup.txt, POPUP><CAPTURE cap.txt>\r\n+yes;Right.\r\n"
                  u"#3\r\n?Captured.<CAPTURE long.txt>\r\n+yes;Right.\r\n"
                  u"#4\r\n?Closed.<HIDE WINDOW POPUP><CAPTURE none.txt>\r\n+yes;Right.\r\n");
    PlayerState& p = Player();
    ovtest::BoxAnswerer boxes;
    Player_RunLesson("popup.ovl");
    ASSERT_TRUE(Play(AnswerAwaited));

    // The lesson popped it up over itself: a child of the main window at 10, 50, 400 x 150, with its title,
    // and the student types into it.
    HWND popup = Popup_Window();
    ASSERT_TRUE(popup);
    EXPECT_EQ(GetParent(popup), p.main);
    EXPECT_TRUE(IsWindowVisible(popup));
    EXPECT_EQ(Title(popup), L"WinOrvan Edit Window ");
    RECT r{};
    GetWindowRect(popup, &r);
    MapWindowPoints(nullptr, p.main, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.right - r.left, 400);
    EXPECT_EQ(r.bottom - r.top, 150);
    EXPECT_EQ(GetFocus(), popup);
    EXPECT_FALSE(Grayed(IDM_POPUP_EDIT));
    EXPECT_FALSE(Grayed(IDM_CLOSE_EDIT));
    // Asked again (the menu, Shift+F12), it makes no second one.
    SendMessageW(p.main, WM_COMMAND, IDM_POPUP_EDIT, 0);
    EXPECT_TRUE(ShiftKey(App(), popup, VK_F12));
    EXPECT_EQ(Popup_Window(), popup);
    EXPECT_EQ(EditWindows(), 1);

    // Its text has the line ends the student typed, and none after the last line.
    const std::u16string written = u"Hello \u0395\u03BB\u03BB\u03AC\u03B4\u03B1\r\nsecond line";
    TypeIntoFocus(written);
    std::u16string text;
    ASSERT_TRUE(Popup_GetText(1000, &text));
    EXPECT_EQ(text, written);
    ovtest::CaptureWindow(p.main, L"player_popup_edit");

    // SAVE and CAPTURE of window 5 write its text after the signature; the answer is typed in the lesson.
    ASSERT_TRUE(AnswerYes());
    EXPECT_EQ(ReadAll(folder_.File(L"popup.txt")), SignedText(written));
    EXPECT_EQ(ReadAll(folder_.File(L"cap.txt")), SignedText(written));
    // The passage's Text window, laid out over the Question window, leaves the popup in front of it.
    ASSERT_TRUE(Wnd_FromNumber(kTextWindow) && IsWindowVisible(Wnd_FromNumber(kTextWindow)));
    EXPECT_EQ(GetWindow(p.main, GW_CHILD), popup);

    // CAPTURE takes at most 255 units of it.
    SetFocus(popup);
    TypeIntoFocus(std::u16string(300, u'x'));
    ASSERT_TRUE(AnswerYes());
    const std::u16string whole = written + std::u16string(300, u'x');
    EXPECT_EQ(ReadAll(folder_.File(L"long.txt")), SignedText(whole.substr(0, 255)));

    // A language of its own while the student types in it; back in the lesson, the lesson's language again.
    char other[75] = {};
    ASSERT_GT(LanguageCount(), 1);
    ASSERT_TRUE(GetLangName(other, LangByIndex, 1));
    EXPECT_EQ(ChangeLanguage(popup, other), 1);
    const UINT otherId = GetLangID(LangByName, reinterpret_cast<LONG_PTR>(other));
    EXPECT_NE(otherId, p.lessonLanguage);
    EXPECT_EQ(GetLangID(LangCurrent, 0), otherId);
    SetFocus(Wnd_FromNumber(kQuestionWindow));
    EXPECT_EQ(GetFocus(), p.main);
    EXPECT_EQ(GetLangID(LangCurrent, 0), p.lessonLanguage);
    SetFocus(popup);
    EXPECT_EQ(GetLangID(LangCurrent, 0), otherId);

    // Shift+F11 in the popup closes it and the main window has the keys in the lesson's language; Shift+F12
    // released opens a new one.
    EXPECT_TRUE(ShiftKey(App(), popup, VK_F11));
    EXPECT_FALSE(Popup_Window());
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_EQ(EditWindows(), 0);
    EXPECT_EQ(GetFocus(), p.main);
    EXPECT_EQ(GetLangID(LangCurrent, 0), p.lessonLanguage);
    WithShift([&] { return SendMessageW(p.main, WM_SYSKEYUP, VK_F12, 0); });
    ASSERT_TRUE(Popup_Window());
    ASSERT_TRUE(Popup_GetText(1000, &text));
    EXPECT_EQ(text, u"");

    // The lesson hides it (closes it): its CAPTURE after that writes nothing.
    ASSERT_TRUE(AnswerYes());
    EXPECT_FALSE(Popup_Window());
    EXPECT_EQ(EditWindows(), 0);
    EXPECT_EQ(GetFileAttributesW(folder_.File(L"none.txt").c_str()), INVALID_FILE_ATTRIBUTES);

    // Opened again, it goes with the lesson's end.
    SendMessageW(p.main, WM_COMMAND, IDM_POPUP_EDIT, 0);
    ASSERT_TRUE(Popup_Window());
    ASSERT_TRUE(AnswerYes());
    EXPECT_FALSE(Player_LessonRunning());
    EXPECT_FALSE(Popup_Window());
    EXPECT_EQ(EditWindows(), 0);
    // Without a lesson neither command does anything.
    SendMessageW(p.main, WM_COMMAND, IDM_POPUP_EDIT, 0);
    EXPECT_FALSE(Popup_Window());
}

// The score report a lesson writes at its end starts at the top left, where the popup edit window opens: the
// popup moves beside it, and every line of the report stays in view.
TEST_F(PopupEditTest, TheScoreReportIsNotCoveredByThePopup) {
    ASSERT_TRUE(Start(""));
    CompileScript(folder_.File(L"report.zel"),
                  u"OVCA report beside the edit window\r\n"
                  u"#town\r\n?Write about your town in the edit window, then type done.<SHOW WINDOW POPUP>\r\n"
                  u"+done;Thank you.\r\n"
                  u"#it\r\n?The capital of Italy?\r\n+Rome;Right.\r\n"
                  u"#report <NOSC>\r\n?<SCORE REPORT>\r\n+ok\r\n");
    RECT report{}, popup{}, meet{};
    auto look = [&] {
        HWND rtw = Wnd_GetRichText(Wnd_FromNumber(kQuestionWindow));
        ASSERT_TRUE(rtw && Popup_Window());
        ASSERT_TRUE(HasText(Wnd_FromNumber(kQuestionWindow), L"Total points"));
        GetClientRect(rtw, &report);
        report.right = std::min<LONG>(report.right, RTW_GetTextWidth(rtw, 1000));
        report.bottom = std::min<LONG>(report.bottom, RTW_GetLinesHeight(rtw, 1, RTW_GetLineCount(rtw)));
        MapWindowPoints(rtw, nullptr, reinterpret_cast<POINT*>(&report), 2);
        GetWindowRect(Popup_Window(), &popup);
        ovtest::CaptureWindow(Player().main, L"player_popup_beside_report");
    };
    const PlayResult r = PlayLessonActing("report.ovl", {{u"done"}, {u"Rome"}, {u"", "", "", "", look}, {u"ok"}});
    EXPECT_TRUE(r.ended) << r.shown;
    ASSERT_GT(report.bottom, report.top);
    EXPECT_FALSE(IntersectRect(&meet, &report, &popup))
        << "report " << report.left << "," << report.top << "-" << report.right << "," << report.bottom << ", popup "
        << popup.left << "," << popup.top << "-" << popup.right << "," << popup.bottom;
    EXPECT_EQ(popup.right - popup.left, 400);   // moved, not shrunk
}

}  // namespace

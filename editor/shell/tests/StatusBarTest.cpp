// The status bar under Wine: the caret's line and column, the Caps Lock and Num Lock fields after the keyboard
// state changes, menu help (a tool without a help string of its own), and Go to Line refusing letters and
// going to the last line for a number beyond it; pictures of the frame with the bar and of dialog 17.
#include "editor/shell/win/StatusBar.h"

#include <gtest/gtest.h>

#include "editor/host/win/AuthorHost.h"
#include "resources/editorset/EditorSetIds.h"
#include "editor/mle/tests/MleEditorFixture.h"
#include "editor/mle/win/MleWindow.h"
#include "suite/ovarc/OvarcIds.h"
#include "editor/shell/tests/ShellTestData.h"
#include "testing/wintest/WinTest.h"

namespace {

using shelltest::Module;

// SetKeyboardState changes the key table of the calling thread, not the keyboard's real locks. The
// indicators must therefore be updated on this same thread to see the change.
void SetToggle(int key, bool on) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    // The lowest bit of a key's byte is its toggle state; the other bits, such as the one for a
    // key held down, are kept.
    keys[key] = BYTE(on ? (keys[key] | 1) : (keys[key] & ~1));
    SetKeyboardState(keys);
}

// The frame and pane belong to the member f, which is built before SetUp and destroyed after
// TearDown, so the bar has a living parent throughout. The shell's own record of frame, bar and
// current editor is shared by all tests in the process and has to be set and cleared here.
class StatusBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallAuthorHost();
        // A failed assertion in SetUp skips the test body, but TearDown still runs, possibly with
        // a null bar.
        ASSERT_TRUE(RegisterStatusBarClass(GetModuleHandleW(nullptr)));
        bar = CreateStatusBar(f.frame, Module());
        ASSERT_NE(bar, nullptr);
        SetMainFrame(f.frame, nullptr, bar);
        SetCurrentEditor(f.pane);
        ShowWindow(bar, SW_SHOWNA);
        SendMessageW(bar, WM_SIZE, 0, 0);
        ovtest::PumpPending();
    }
    void TearDown() override {
        DestroyWindow(bar);
        // Without these two resets the next test would start with handles of windows that no
        // longer exist.
        SetCurrentEditor(nullptr);
        SetMainFrame(nullptr, nullptr, nullptr);
    }
    std::wstring Field(StatusField field) {
        // Pending messages are handled first, so a field changed through a posted message is read
        // in its new state.
        ovtest::PumpPending();
        return StatusFieldText(field);
    }

    mletest::EditFixture f;
    HWND bar = nullptr;
};

TEST_F(StatusBarTest, LineColumnAndLockFields) {
    EXPECT_GT(StatusBarHeight(), 10);
    RECT frame{}, placed{};
    GetClientRect(f.frame, &frame);
    GetWindowRect(bar, &placed);
    // Two points are the two corners of the rectangle, moved from screen to frame coordinates so
    // that they compare with the client area.
    MapWindowPoints(nullptr, f.frame, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.bottom, frame.bottom);
    EXPECT_EQ(placed.right - placed.left, frame.right);
    EXPECT_EQ(Field(StatusField::Line), L"00001");
    EXPECT_EQ(Field(StatusField::Column), L"0001");
    EXPECT_EQ(Field(StatusField::Message), L"For Help, press F1");

    mletest::Load(f.pane, L"first line\r\nsecond");
    Mle_MoveCaretTo(f.pane, 3, 1);
    EXPECT_EQ(Field(StatusField::Line), L"00002");
    EXPECT_EQ(Field(StatusField::Column), L"0004");

    const struct {
        bool caps, num;
        const wchar_t *capsText, *numText;
    } states[] = {{true, false, L"CAPS", L""}, {false, true, L"", L"NUM"}, {true, true, L"CAPS", L"NUM"},
                  {false, false, L"", L""}};
    // The last row switches both locks off after both were on, which proves that the fields are
    // emptied again and not only filled.
    for (const auto& s : states) {
        SetToggle(VK_CAPITAL, s.caps);
        SetToggle(VK_NUMLOCK, s.num);
        UpdateCapsIndicator(bar);
        UpdateNumIndicator(bar);
        EXPECT_EQ(Field(StatusField::Caps), s.capsText);
        EXPECT_EQ(Field(StatusField::Num), s.numText);
    }

    SetToggle(VK_CAPITAL, true);
    SetToggle(VK_NUMLOCK, true);
    UpdateCapsIndicator(bar);
    UpdateNumIndicator(bar);
    ShowWindow(f.frame, SW_SHOW);
    ovtest::PumpUntil([&] { return IsWindowVisible(bar) != FALSE; });
    RedrawWindow(f.frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_FALSE(ovtest::CaptureWindow(f.frame, L"shell_status_bar").empty());
    // Hidden, the bar draws nothing: its fields keep what they showed.
    ShowWindow(bar, SW_HIDE);
    SetToggle(VK_CAPITAL, false);
    SetToggle(VK_NUMLOCK, false);
    UpdateCapsIndicator(bar);
    EXPECT_EQ(Field(StatusField::Caps), L"CAPS");
}

TEST_F(StatusBarTest, MenuHelp) {
    // Once the frame has the menu bar, it destroys it together with the popup, so the test frees
    // neither.
    HMENU menuBar = CreateMenu(), tools = CreatePopupMenu();
    AppendMenuW(tools, MF_STRING, IDM_SET_TOOLS, L"Set &Tools...");
    AppendMenuW(tools, MF_STRING, IDM_TOOL_FIRST + 3, L"Notepad");
    AppendMenuW(menuBar, MF_POPUP, reinterpret_cast<UINT_PTR>(tools), L"&Tools");
    SetMenu(f.frame, menuBar);

    // This id is not an item of the menu passed in, so the help text cannot have come from an
    // item's text.
    OnMenuSelect(f.frame, tools, IDM_GO_TO_LINE, MF_STRING);
    EXPECT_EQ(Field(StatusField::Message), L"Move the caret to a line given by its number");
    EXPECT_EQ(LastMenuItem(), UINT(IDM_GO_TO_LINE));
    // A tool has no help string of its own: the tools string and the item's text.
    OnMenuSelect(f.frame, tools, IDM_TOOL_FIRST + 3, MF_STRING);
    EXPECT_EQ(Field(StatusField::Message), L"Run the tool Notepad");
    // A null menu with flags 0xFFFF is how Windows reports that the menu was closed; the message
    // and the remembered item must both be cleared.
    OnMenuSelect(f.frame, nullptr, 0, 0xFFFF);
    EXPECT_EQ(Field(StatusField::Message), L"");
    EXPECT_EQ(LastMenuItem(), 0u);
    ShowStatusMessage(bar, L"notes.txt", IDS_MSG_FILE_OPENED, true);
    EXPECT_EQ(Field(StatusField::Message), L"File notes.txt opened");
}

TEST_F(StatusBarTest, GoToLineRefusesLettersAndStopsAtTheLastLine) {
    std::wstring text;
    // The tenth line gets no line end, which would otherwise start an eleventh line.
    for (int i = 1; i <= 10; ++i) text += L"line " + std::to_wstring(i) + (i < 10 ? L"\r\n" : L"");
    mletest::Load(f.pane, text);
    ASSERT_EQ(Mle_GetNumLns(f.pane), 10);

    std::wstring refusal, refusalTitle;
    bool stayedOpen = false, frameWaits = false;
    // GoToLineDialog blocks this thread until the dialog closes, so a second thread plays the
    // user. It writes to the locals captured by reference, and they are compared only after
    // join().
    std::thread user = shelltest::OnDialog(L"Go to Line", [&](HWND dialog) {
        frameWaits = !IsWindowEnabled(f.frame);
        ovtest::CaptureWindow(dialog, L"shell_dialog17_go_to_line");
        SetDlgItemTextW(dialog, IDC_GO_TO_LINE_NUMBER, L"ab");
        shelltest::Press(dialog, IDOK);
        // If no box appears, the refusal stays empty and the comparison below fails.
        if (HWND box = ovtest::WaitForShownDialog(L"Message")) {
            refusal = shelltest::StaticTexts(box);
            wchar_t title[64] = {};
            GetWindowTextW(box, title, 64);
            refusalTitle = title;
            // The box runs on the other thread: the click is posted, and the wait makes sure the
            // box is gone before the dialog is looked at again.
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            shelltest::WaitGone(box);
        }
        stayedOpen = IsWindow(dialog) && IsWindowVisible(dialog);
        SetDlgItemTextW(dialog, IDC_GO_TO_LINE_NUMBER, L"99999");
        shelltest::Press(dialog, IDOK);
    });
    GoToLineDialog(bar);
    user.join();
    EXPECT_EQ(refusal, L"Enter digits only ");
    EXPECT_EQ(refusalTitle, L"Message");
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(frameWaits);
    const uint64_t caret = Mle_GetCaret(f.pane);
    EXPECT_EQ(uint32_t(caret >> 32), 9u);
    EXPECT_EQ(uint32_t(caret), 0u);
    EXPECT_EQ(Field(StatusField::Line), L"00010");
    EXPECT_EQ(Field(StatusField::Column), L"0001");

    // Cancel, and a line number of 0, leave the caret where it is.
    for (const wchar_t* answer : {L"", L"0"}) {
        Mle_MoveCaretTo(f.pane, 2, 4);
        std::thread again = shelltest::OnDialog(L"Go to Line", [&](HWND dialog) {
            if (*answer) {
                SetDlgItemTextW(dialog, IDC_GO_TO_LINE_NUMBER, answer);
                shelltest::Press(dialog, IDOK);
            } else {
                shelltest::Press(dialog, IDCANCEL);
            }
        });
        GoToLineDialog(bar);
        again.join();
        EXPECT_EQ(Mle_GetCaret(f.pane), (uint64_t(4) << 32) | 2u) << answer;
    }
}

}  // namespace

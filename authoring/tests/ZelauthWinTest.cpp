// The authoring program in this process under Wine: started as the program starts (without the splash's wait)
// on a copy of the sample data, driven by WM_COMMAND as its menus and keys drive it, and closed at the end. The
// tests run in order on the one program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "editor/shell/win/AuthorApp.h"
#include "suite/ovarc/CommandDialogIds.h"
#include "resources/editorset/EditorSetIds.h"
#include "editor/shell/tests/KeyHelpCheck.h"
#include "editor/shell/win/MainFrame.h"
#include "editor/mle/win/MleEditor.h"
#include "editor/mle/tests/MleEditorFixture.h"
#include "editor/mle/win/MleHost.h"
#include "suite/ovarc/OvarcIds.h"
#include "editor/shell/win/PrintView.h"
#include "editor/shell/tests/ShellWinTestHelpers.h"
#include "editor/shell/win/ShellDialogs.h"
#include "editor/shell/win/StatusBar.h"
#include "authoring/win/ZelauthShell.h"
#include "authoring/tests/ZelauthStart.h"
#include "langinfo/ovkey.h"
#include "testing/wintest/WinTest.h"

namespace {

CAuthorApp* g_app = nullptr;
ovtest::TempFolder* g_data = nullptr;

using namespace shelltest;

RECT PaneRect(int n) {
    RECT r{};
    GetWindowRect(GetPaneWnd(n), &r);
    MapWindowPoints(nullptr, Shell().mdiClient, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The boxes and dialogs a command shows, answered in order on a second thread: each answer is the button
// pressed; the text of each box is kept.
struct Answer {
    int button;
    std::wstring text = {};   // typed first into the control, or into a file dialog's name field
    int control = 0;
    std::function<void(HWND)> look = {};  // shown the box before the button is pressed
};

class Answers {
public:
    explicit Answers(std::initializer_list<int> buttons) {
        for (int b : buttons) answers_.push_back({b});
        Start();
    }
    explicit Answers(std::vector<Answer> answers) : answers_(std::move(answers)) { Start(); }
    void Start() {
        thread_ = std::thread([this] {
            for (const Answer& answer : answers_) {
                HWND box = ovtest::WaitForShownDialog(L"", 8000);
                if (!box) return;
                texts_.push_back(BoxText(box));
                if (!answer.text.empty()) {
                    HWND field = answer.control ? GetDlgItem(box, answer.control) : GetDlgItem(box, 0x47c);
                    if (!field) field = GetDlgItem(box, 0x480);  // the old file dialog's name edit
                    SetWindowTextW(field, answer.text.c_str());
                }
                if (answer.look) answer.look(box);
                const int button = answer.button;
                PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), LPARAM(GetDlgItem(box, button)));
                // Until it has gone, or (refusing the button) has shown a box over itself, the next answer's. It is
                // looked for only while this box is disabled under a box, when the program's thread answers.
                const auto waits = [box] {
                    return IsWindow(box) && IsWindowVisible(box) &&
                           (IsWindowEnabled(box) || ovtest::FindShownDialog(L"") == box);
                };
                for (DWORD i = 0; i < ovtest::Bound(800) && waits(); ++i) Sleep(10);
            }
        });
    }
    ~Answers() { Join(); }
    void Join() {
        if (thread_.joinable()) thread_.join();
    }
    const std::vector<std::wstring>& Texts() {
        Join();
        return texts_;
    }

private:
    std::vector<Answer> answers_;
    std::vector<std::wstring> texts_;
    std::thread thread_;
};

// The help request the frame posted to itself, taken off the queue; 0xFFFFFFFF when there is none.
WPARAM TakeHelpRequest() {
    MSG msg{};
    if (!PeekMessageW(&msg, Shell().frame, kFrameHelpRequest, kFrameHelpRequest, PM_REMOVE)) return WPARAM(-1);
    return msg.wParam;
}

class Zelauth : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The author's user-interface texts in the folder the program starts in.
        g_data = MakeZelauthData(u"\xFEFF[22. answer prompt]\r\nYour answer, please\r\n");
        const std::string ini = Narrow(g_data->File(L"winorvan.ini"));
        // Two recent entries with a gap before the script.
        WritePrivateProfileStringA("ZelAuth", "File1", "C:\\texts\\first.txt (UTF-8)", ini.c_str());
        WritePrivateProfileStringA("ZelAuth", "Script2", "C:\\lessons\\colours.ova ", ini.c_str());
        g_app = StartZelauth(g_data->Path());
        started_ = g_app != nullptr;
    }
    static void TearDownTestSuite() {
        StopZelauth(g_app);
        delete g_data;
    }
    void SetUp() override { ASSERT_TRUE(started_); }
    static inline BOOL started_ = FALSE;
};

TEST_F(Zelauth, StartsWithTheFrameSixPanesAndTheLanguageMenu) {
    HWND frame = Shell().frame;
    ASSERT_TRUE(IsWindow(frame));
    EXPECT_EQ(ClassOf(frame), L"OAFrame");
    EXPECT_TRUE(IsWindowVisible(frame));
    // LessonWindow "VGA" (first letter V): the frame's own size is 640 x 480 (it starts maximised).
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    GetWindowPlacement(frame, &wp);
    EXPECT_EQ(wp.rcNormalPosition.right - wp.rcNormalPosition.left, 640);
    EXPECT_EQ(wp.rcNormalPosition.bottom - wp.rcNormalPosition.top, 480);
    ASSERT_TRUE(Shell().mdiClient);
    for (int n = 0; n < kPaneCount; ++n) {
        HWND pane = GetPaneWnd(n);
        ASSERT_TRUE(pane) << n;
        EXPECT_EQ(ClassOf(pane), L"OAMDIChild");
        EXPECT_EQ(GetParent(pane), Shell().mdiClient);
        EXPECT_EQ(GetPaneIndex(pane), n);
        EXPECT_EQ(Mle_GetData(pane)->paneIndex, n);
    }
    EXPECT_EQ(Title(GetPaneWnd(0)), L"Document1");
    EXPECT_EQ(Title(GetPaneWnd(5)), L"Document6");
    // The desktop of section Initial: two rows of three, the main text active.
    EXPECT_TRUE(SameRect(PaneRect(4), RECT{260, 230, 520, 460}));
    EXPECT_EQ(GetActivePane(), GetPaneWnd(0));
    EXPECT_TRUE(Shell().statusBar && IsWindowVisible(Shell().statusBar));
    // Nine menus with the language popup at 2 and Tools at 6; the recent popups at File items 19 and 20.
    HMENU bar = GetMenu(frame);
    ASSERT_EQ(GetMenuItemCount(bar), 9);
    EXPECT_EQ(GetSubMenu(bar, 2), Shell().languageMenu);
    EXPECT_EQ(MenuText(bar, 6, MF_BYPOSITION), L"&Tools");
    EXPECT_EQ(MenuText(bar, 7, MF_BYPOSITION), L"&Window");
    HMENU file = GetSubMenu(bar, 0);
    EXPECT_EQ(RecentSubmenu(false), GetSubMenu(file, 19));
    EXPECT_EQ(RecentSubmenu(true), GetSubMenu(file, 20));
    // The user-interface texts of the starting folder.
    ASSERT_TRUE(GetUserIntText(22));
    EXPECT_EQ(std::wstring(GetUserIntText(22)), L"Your answer, please");
}

TEST_F(Zelauth, RecentListsComeFromTheSettingsWithTheirNumbers) {
    HMENU docs = RecentSubmenu(false), scripts = RecentSubmenu(true);
    EXPECT_EQ(GetMenuItemCount(docs), 1);
    EXPECT_EQ(MenuText(docs, IDM_RECENT_FIRST, MF_BYCOMMAND), L"&1 C:\\texts\\first.txt (UTF-8)");
    EXPECT_EQ(GetMenuState(docs, IDM_RECENT_NONE, MF_BYCOMMAND), UINT(-1));
    // The gap keeps the entry's number and id.
    EXPECT_EQ(GetMenuItemCount(scripts), 1);
    EXPECT_EQ(MenuText(scripts, IDM_RECENT_SCRIPT_FIRST + 1, MF_BYCOMMAND), L"&2 C:\\lessons\\colours.ova");
    EXPECT_EQ(GetRecentItemPath(IDM_RECENT_SCRIPT_FIRST + 1), L"C:\\lessons\\colours.ova");
    EXPECT_EQ(GetRecentItemPath(IDM_RECENT_SCRIPT_FIRST), L"");
}

TEST_F(Zelauth, WindowCommandsArrangeThePanesAndTheFrameIsCaptured) {
    Command(IDM_TILE_VERTICAL);
    ovtest::PumpPending();
    for (int n = 0; n < kPaneCount; ++n) EXPECT_FALSE(IsIconic(GetPaneWnd(n))) << n;
    // Tiled side by side: equal tops, no two panes overlapping.
    for (int a = 0; a < kPaneCount; ++a)
        for (int b = a + 1; b < kPaneCount; ++b) {
            RECT i{};
            const RECT ra = PaneRect(a), rb = PaneRect(b);
            EXPECT_FALSE(IntersectRect(&i, &ra, &rb)) << a << " " << b;
        }
    Command(IDM_CASCADE);
    ovtest::PumpPending();
    RECT first = PaneRect(0), second = PaneRect(1);
    RECT overlap{};
    EXPECT_TRUE(IntersectRect(&overlap, &first, &second));
    Command(IDM_TILE_HORIZONTAL);
    ovtest::PumpPending();
    mletest::Load(GetPaneWnd(kPaneMainText), L"Bonjour ! Voici la premi\u00E8re t\u00E2che.");
    mletest::Load(GetPaneWnd(kPaneLessonText), L"Le\u00E7on 1 : les couleurs");
    mletest::Load(GetPaneWnd(kPaneScratch), L"\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 \u4F60\u597D");
    ovtest::PumpPending();
    EXPECT_FALSE(ovtest::CaptureWindow(Shell().frame, L"zelauth-frame-tiled").empty());
    EXPECT_EQ(Command(IDM_DISPLAY_TAGS), 0);
}

// Commands that the frame hands to the current edit window, and the control characters it inserts.
TEST_F(Zelauth, EditCommandsReachTheCurrentEditWindow) {
    HWND pane = GetPaneWnd(kPaneScratch);
    ActivatePane(kPaneScratch);
    ASSERT_EQ(GetActivePane(), pane);
    mletest::Load(pane, L"abc");
    Command(IDM_SELECT_ALL);
    POINT a{}, b{};
    EXPECT_TRUE(Mle_GetSelection(pane, &a, &b));
    Command(IDM_CUT);
    EXPECT_EQ(mletest::Text(pane), L"");
    Command(IDM_UNDO);
    EXPECT_EQ(mletest::Text(pane), L"abc");
    Command(IDM_REDO);
    EXPECT_EQ(mletest::Text(pane), L"");
    Command(IDM_PASTE);
    EXPECT_EQ(mletest::Text(pane), L"abc");
    Command(IDM_SELECT_ALL);
    Command(IDM_DELETE);
    EXPECT_EQ(mletest::Text(pane), L"");

    const struct {
        UINT id;
        wchar_t ch;
    } controls[] = {{IDM_CHAR_ZWSP, 0x200B}, {IDM_CHAR_ZWJ, 0x200D},  {IDM_CHAR_ZWNJ, 0x200C}, {IDM_CHAR_LRM, 0x200E},
                    {IDM_CHAR_PDF, 0x202C},  {IDM_CHAR_RS, 0x001E},   {IDM_CHAR_US, 0x001F},   {IDM_CHAR_ZWNBSP, 0xFEFF},
                    {IDM_CHAR_SHY, 0x00AD},  {IDM_CHAR_NBSP, 0x00A0}};
    for (const auto& c : controls) {
        mletest::Load(pane, L"");
        Command(c.id);
        EXPECT_EQ(mletest::Text(pane), std::wstring(1, c.ch)) << c.id;
    }
    mletest::Load(pane, L"");
    Mle_SetModified(pane, 0);
}

TEST_F(Zelauth, ToggleCommandsFlipTheirMenuChecks) {
    HMENU bar = GetMenu(Shell().frame);
    const bool wrap = mle::Globals().wordWrap;
    Command(IDM_WORD_WRAP);
    EXPECT_NE(mle::Globals().wordWrap, wrap);
    EXPECT_EQ((GetMenuState(bar, IDM_WORD_WRAP, MF_BYCOMMAND) & MF_CHECKED) != 0, mle::Globals().wordWrap);
    Command(IDM_WORD_WRAP);
    EXPECT_EQ(mle::Globals().wordWrap, wrap);
    Command(IDM_STATUS_BAR);
    EXPECT_FALSE(IsWindowVisible(Shell().statusBar));
    EXPECT_FALSE(GetMenuState(bar, IDM_STATUS_BAR, MF_BYCOMMAND) & MF_CHECKED);
    Command(IDM_STATUS_BAR);
    EXPECT_TRUE(IsWindowVisible(Shell().statusBar));
    EXPECT_TRUE(GetMenuState(bar, IDM_STATUS_BAR, MF_BYCOMMAND) & MF_CHECKED);
}

// In context-help mode a command is not carried out: the frame posts itself a help request carrying its id.
TEST_F(Zelauth, ContextHelpTurnsTheNextCommandIntoAHelpRequest) {
    TakeHelpRequest();
    const struct {
        UINT id;
        WPARAM request;
    } cases[] = {{IDM_CASCADE, IDM_CASCADE}, {IDM_LANGUAGE_FIRST + 2, IDM_LANGUAGE_FIRST}, {IDM_LANGUAGE_FIRST, IDM_LANGUAGE_FIRST}};
    for (const auto& c : cases) {
        Command(IDM_TILE_HORIZONTAL);
        const RECT before = PaneRect(1);
        const UINT language = GetLangID(LangCurrent, 0);
        Command(IDM_CONTEXT_HELP);
        EXPECT_TRUE(InHelpMode());
        EXPECT_EQ(Command(c.id), 0);
        EXPECT_FALSE(InHelpMode());
        EXPECT_EQ(TakeHelpRequest(), c.request) << c.id;
        EXPECT_TRUE(SameRect(PaneRect(1), before)) << c.id;
        EXPECT_EQ(GetLangID(LangCurrent, 0), language);
    }
    // F1 in a menu or a dialog: the filter hook posts a request for the last menu command.
    MSG f1{Shell().frame, WM_KEYDOWN, VK_F1, 0, 0, {}};
    MsgFilterFunc(MSGF_MENU, 0, reinterpret_cast<LPARAM>(&f1));
    EXPECT_EQ(TakeHelpRequest(), WPARAM(MSGF_MENU));
    MsgFilterFunc(MSGF_DIALOGBOX, 0, reinterpret_cast<LPARAM>(&f1));
    EXPECT_EQ(TakeHelpRequest(), WPARAM(MSGF_DIALOGBOX));
    MSG other{Shell().frame, WM_KEYDOWN, VK_F2, 0, 0, {}};
    MsgFilterFunc(MSGF_MENU, 0, reinterpret_cast<LPARAM>(&other));
    EXPECT_EQ(TakeHelpRequest(), WPARAM(-1));
}

// The help file has no compiler here, so the help viewer's calls are read from their arguments.
struct HelpCall {
    std::string file;
    UINT command = 0;
    ULONG_PTR data = 0;
    std::string key;
};
std::vector<HelpCall> g_helpCalls;

BOOL WINAPI RecordHelpCall(HWND, LPCSTR file, UINT command, ULONG_PTR data) {
    g_helpCalls.push_back({file, command, data, command == HELP_PARTIALKEY ? reinterpret_cast<const char*>(data) : ""});
    return TRUE;
}

TEST_F(Zelauth, HelpCommandsOpenTheProgramsHelpFileAtTheirTopic) {
    SetHelpViewer(RecordHelpCall);
    g_helpCalls.clear();
    Command(IDM_HELP_INDEX);
    Command(IDM_HELP_SEARCH);
    Command(IDM_HELP_CONTENTS);
    SendMessageW(Shell().frame, kFrameHelpRequest, IDM_CASCADE, 0);   // a command chosen in help mode
    SetHelpViewer(nullptr);
    const struct {
        UINT command;
        ULONG_PTR data;
    } expected[] = {{HELP_CONTEXT, 52271}, {HELP_PARTIALKEY, 0}, {HELP_CONTENTS, 0}, {HELP_CONTEXT, IDM_CASCADE}};
    ASSERT_EQ(g_helpCalls.size(), std::size(expected));
    char program[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string folder = program;
    folder.resize(folder.find_last_of('\\') + 1);
    for (size_t i = 0; i < g_helpCalls.size(); ++i) {
        EXPECT_EQ(g_helpCalls[i].file, folder + "zelauth.hlp") << i;
        EXPECT_EQ(g_helpCalls[i].command, expected[i].command) << i;
        if (expected[i].command != HELP_PARTIALKEY) {
            EXPECT_EQ(g_helpCalls[i].data, expected[i].data) << i;
        }
    }
    EXPECT_EQ(g_helpCalls[1].key, "");   // the search opens on an empty key
}

// Shift+F1 and a help-mode click in a pane open the key help of the word there.
TEST_F(Zelauth, KeyHelpOpensAtTheWordOfAPane) {
    ActivatePane(kPaneScratch);
    shelltest::KeyHelpOpensAtTheWord(GetPaneWnd(kPaneScratch));
}

TEST_F(Zelauth, ALanguageCommandMakesTheLanguageCurrent) {
    const UINT first = GetLangID(LangByIndex, 0);
    Command(IDM_LANGUAGE_FIRST + 1);
    EXPECT_EQ(GetLangID(LangCurrent, 0), GetLangID(LangByIndex, 1));
    EXPECT_EQ(GetPrevLangID(), first);  // F3 goes back to the first language
    char name[80] = {};
    GetLangName(name, LangByIndex, 1);
    EXPECT_NE(Narrow(MenuText(GetMenu(Shell().frame), 2, MF_BYPOSITION)).find(name), std::string::npos);
    Command(IDM_LANGUAGE_FIRST);
    EXPECT_EQ(GetLangID(LangCurrent, 0), first);
    EXPECT_EQ(GetPrevLangID(), GetLangID(LangByIndex, 1));  // back to the language before
    EXPECT_NE(StatusFieldText(StatusField::Message).find(L"Western"), std::wstring::npos);
}

// F3 typed in the active pane, through the program's own message loop, and Switch Languages from the menu: each
// swaps the pane's language with the previous one; before any other language was chosen there is nothing to swap.
TEST_F(Zelauth, F3AndSwitchLanguagesSwapThePanesLanguageWithThePreviousOne) {
    HWND pane = GetActivePane();
    ASSERT_TRUE(pane);
    auto typeF3 = [&] {
        for (UINT msg : {UINT(WM_KEYDOWN), UINT(WM_KEYUP)}) {
            MSG m{pane, msg, VK_F3, msg == WM_KEYUP ? LPARAM(0xC03D0001) : LPARAM(0x003D0001), 0, {}};
            if (!g_app->PreTranslateMessage(&m)) {
                TranslateMessage(&m);
                DispatchMessageW(&m);
            }
        }
        ovtest::PumpPending();
    };
    auto paneLanguage = [&] { return Mle_Host().GetWindowLanguage(pane); };
    HMENU bar = GetMenu(Shell().frame);
    const std::wstring fileMenu = MenuText(bar, 0, MF_BYPOSITION);
    const UINT first = GetLangID(LangByIndex, 0), other = GetLangID(LangByIndex, 1);
    Command(IDM_LANGUAGE_FIRST);
    SetPrevLangID(first);  // as after start-up
    typeF3();
    EXPECT_EQ(paneLanguage(), first);

    Command(IDM_LANGUAGE_FIRST + 1);
    ASSERT_EQ(paneLanguage(), other);
    const struct {
        bool menu;
        UINT language;
    } steps[] = {{false, first}, {false, other}, {true, first}, {true, other}};
    for (const auto& step : steps) {
        if (step.menu) Command(IDM_SWITCH_LANGUAGES);
        else typeF3();
        EXPECT_EQ(paneLanguage(), step.language) << (step.menu ? "menu" : "key");
        EXPECT_EQ(GetLangID(LangCurrent, 0), step.language);
        // The language popup's title names the language; the menus beside it stay as they were.
        char name[80] = {};
        GetLangName(name, LangByLanguageID, step.language);
        EXPECT_NE(Narrow(MenuText(bar, 2, MF_BYPOSITION)).find(name), std::string::npos) << name;
        EXPECT_EQ(MenuText(bar, 0, MF_BYPOSITION), fileMenu);
    }
    Command(IDM_LANGUAGE_FIRST);
}

// The save commands answer a sender that the save did not happen with 1.
TEST_F(Zelauth, CancelledSaveAsAnswersOne) {
    ActivatePane(kPaneScratch);
    mletest::Load(GetPaneWnd(kPaneScratch), L"text");
    {
        Answers cancel({IDCANCEL});
        EXPECT_EQ(Command(IDM_SAVE_AS), 1);
    }
    {
        Answers cancel({IDCANCEL});
        EXPECT_EQ(Command(IDM_SAVE_SCRIPT_AS), 1);
    }
    mletest::Load(GetPaneWnd(kPaneScratch), L"");
    Mle_SetModified(GetPaneWnd(kPaneScratch), 0);
}

TEST_F(Zelauth, DesktopSettingsSaveRestoreAndDefault) {
    Command(IDM_TILE_VERTICAL);
    ActivatePane(2);
    RECT saved[kPaneCount];
    for (int n = 0; n < kPaneCount; ++n) saved[n] = PaneRect(n);
    Command(IDM_DESKTOP_SAVE);
    EXPECT_EQ(IniValue("Initial", "Active"), "Document3");
    const RECT r0 = saved[0];
    EXPECT_EQ(IniValue("Initial", "Document1"), "SHOW " + std::to_string(r0.left) + " " + std::to_string(r0.top) +
                                                    " " + std::to_string(r0.right - r0.left) + " " +
                                                    std::to_string(r0.bottom - r0.top));
    EXPECT_EQ(IniValue("Initial", "Wordwrap"), mle::Globals().wordWrap ? "Yes" : "No");
    EXPECT_EQ(IniValue("Initial", "Statusbar"), "Yes");

    // The out-of-the-box desktop: two rows of three, the main text active.
    Command(IDM_DESKTOP_DEFAULT);
    ovtest::PumpPending();
    EXPECT_TRUE(SameRect(PaneRect(5), RECT{520, 230, 780, 460}));
    EXPECT_EQ(GetActivePane(), GetPaneWnd(0));
    // A section without entries minimises every pane.
    LoadSettings("NoDesktopHere");
    ovtest::PumpPending();
    for (int n = 0; n < kPaneCount; ++n) EXPECT_TRUE(IsIconic(GetPaneWnd(n))) << n;

    Command(IDM_DESKTOP_RESTORE);
    ovtest::PumpPending();
    for (int n = 0; n < kPaneCount; ++n) {
        EXPECT_FALSE(IsIconic(GetPaneWnd(n))) << n;
        EXPECT_TRUE(SameRect(PaneRect(n), saved[n])) << n;
    }
    EXPECT_EQ(GetActivePane(), GetPaneWnd(2));
}

TEST_F(Zelauth, MenuStateFollowsThePanesAndTheLesson) {
    HWND frame = Shell().frame;
    HMENU bar = GetMenu(frame);
    auto grayed = [&](UINT id) { return (GetMenuState(bar, id, MF_BYCOMMAND) & MF_GRAYED) != 0; };
    ActivatePane(kPaneMainText);
    SendMessageW(frame, WM_INITMENU, WPARAM(bar), 0);
    EXPECT_FALSE(grayed(IDM_CONVERT_SCRIPT));
    EXPECT_FALSE(grayed(IDM_NEW_SCRIPT));
    // The only task is the last, empty one: no next or previous task, the task types open.
    EXPECT_TRUE(grayed(IDM_NEXT_TASK));
    EXPECT_TRUE(grayed(IDM_PREVIOUS_TASK));
    EXPECT_FALSE(grayed(IDM_TASK_FREE_ANSWER));
    ActivatePane(kPaneTaskText);
    SendMessageW(frame, WM_INITMENU, WPARAM(bar), 0);
    EXPECT_TRUE(grayed(IDM_TASK_FREE_ANSWER));
    ActivatePane(kPaneScratch);
    mletest::Load(GetPaneWnd(kPaneScratch), L"");
    SendMessageW(frame, WM_INITMENU, WPARAM(bar), 0);
    EXPECT_TRUE(grayed(IDM_NEW_SCRIPT));
    EXPECT_FALSE(grayed(IDM_NEW));
    EXPECT_TRUE(grayed(IDM_CREATE_KEYBOARD));
    mletest::Load(GetPaneWnd(kPaneScratch), L"a = b");
    SendMessageW(frame, WM_INITMENU, WPARAM(bar), 0);
    EXPECT_FALSE(grayed(IDM_CREATE_KEYBOARD));
    mletest::Load(GetPaneWnd(kPaneScratch), L"");
    Mle_SetModified(GetPaneWnd(kPaneScratch), 0);
}

// A lesson saved under a new name goes to the recent scripts and comes back from there with its text and its
// pane placements, a pane left of the client's edge included.
TEST_F(Zelauth, ALessonSavedAsComesBackFromTheRecentScripts) {
    HWND frame = Shell().frame;
    ActivatePane(kPaneMainText);
    HWND main = GetPaneWnd(kPaneMainText);
    mletest::Load(main, L"Bonjour");
    SendMessageW(main, kMleStoreNode, 0, 0);
    MoveWindow(GetPaneWnd(kPaneDirections), -20, 10, 200, 150, TRUE);
    const std::wstring lesson = g_data->File(L"colours.ova");
    {
        // The only task has no type yet: the author is told that its text stays out of the script.
        Answers answers(std::vector<Answer>{{IDOK, lesson}, {IDOK}, {IDOK}});
        EXPECT_EQ(Command(IDM_SAVE_SCRIPT_AS), 0);  // saved: the sender learns nothing went wrong
        ASSERT_EQ(answers.Texts().size(), 3u);
        EXPECT_NE(answers.Texts()[1].find(L"Task 1 has no task type"), std::wstring::npos);
    }
    EXPECT_NE(GetFileAttributesW(lesson.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesW(g_data->File(L"colours.zel").c_str()), INVALID_FILE_ATTRIBUTES);
    // The lesson's file takes the object files' extension as the model writes it.
    EXPECT_EQ(Title(frame), L"Zelauth : colours.OVA");
    EXPECT_EQ(GetRecentItemPath(IDM_RECENT_SCRIPT_FIRST), g_data->File(L"colours.OVA") + L" ");
    EXPECT_EQ(MenuText(RecentSubmenu(true), IDM_RECENT_SCRIPT_FIRST + 1, MF_BYCOMMAND), L"&2 C:\\lessons\\colours.ova");

    Command(IDM_NEW_SCRIPT);
    ovtest::PumpPending();
    EXPECT_EQ(mletest::Text(main), L"");
    EXPECT_EQ(Title(frame), L"Zelauth");
    MoveWindow(GetPaneWnd(kPaneDirections), 0, 0, 200, 150, TRUE);

    Command(IDM_RECENT_SCRIPT_FIRST);
    ovtest::PumpPending();
    EXPECT_EQ(mletest::Text(main), L"Bonjour");
    EXPECT_EQ(Title(frame), L"Zelauth : colours.OVA");
    EXPECT_EQ(Title(main), L"Document1 : 1");
    const RECT directions = PaneRect(kPaneDirections);
    EXPECT_EQ(directions.left, -20);
    EXPECT_EQ(directions.top, 10);
}

// A document opened into a pane goes to the top of the recent documents with its format's name.
TEST_F(Zelauth, ADocumentOpenedGoesToTheRecentDocuments) {
    const std::u16string text = u"\xFEFFOVnotes\r\n";  // the suite's own signature: no question at the start
    g_data->Write(L"notes.txt", std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
    const std::wstring path = g_data->File(L"notes.txt");
    ActivatePane(kPaneScratch);
    EXPECT_EQ(Command(IDM_OPEN, LPARAM(path.c_str())), 0);
    EXPECT_EQ(mletest::Text(GetPaneWnd(kPaneScratch)).substr(0, 5), L"notes");
    HMENU docs = RecentSubmenu(false);
    EXPECT_EQ(MenuText(docs, IDM_RECENT_FIRST, MF_BYCOMMAND).rfind(L"&1 " + path + L" (", 0), 0u);
    EXPECT_EQ(MenuText(docs, IDM_RECENT_FIRST + 1, MF_BYCOMMAND), L"&2 C:\\texts\\first.txt (UTF-8)");
    // New while another pane is current only retitles the frame.
    ActivatePane(kPaneDirections);
    mletest::Load(GetPaneWnd(kPaneDirections), L"Read the text.");
    Command(IDM_NEW);
    EXPECT_EQ(Title(Shell().frame), L"Zelauth");
    EXPECT_EQ(mletest::Text(GetPaneWnd(kPaneDirections)), L"Read the text.");
    mletest::Load(GetPaneWnd(kPaneDirections), L"");
    for (int n = 0; n < kPaneCount; ++n) Mle_SetModified(GetPaneWnd(n), 0);
    SetLessonModified(Shell().frame, 0);
}

// The shell's status bar, tools and dialogs through the frame's commands: Go to Line and the line field, a tool
// set up in Set Tools and started from its folder, the command colour, a language added and deleted, Create
// Keyboard from a pane, and the About box.
TEST_F(Zelauth, StatusBarToolsAndDialogsThroughTheFrame) {
    auto onDialog = [](const wchar_t* title, std::function<void(HWND)> act) {
        return std::thread([title, act] {
            if (HWND dialog = ovtest::WaitForShownDialog(title, 8000)) act(dialog);
        });
    };
    auto press = [](HWND dialog, int id) {
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    };
    auto pick = [](HWND dialog, int control, int index) {
        SendDlgItemMessageW(dialog, control, CB_SETCURSEL, WPARAM(index), 0);
    };
    const std::wstring folder = [] {
        wchar_t f[MAX_PATH] = {};
        GetCurrentDirectoryW(MAX_PATH, f);
        return std::wstring(f);
    }();

    ActivatePane(0);
    HWND pane = GetPaneWnd(0);
    mletest::Load(pane, L"one\r\ntwo\r\nthree\r\nfour\r\nfive");
    std::thread line = onDialog(L"Go to Line", [&](HWND d) {
        SetDlgItemTextW(d, IDC_GO_TO_LINE_NUMBER, L"4");
        press(d, IDOK);
    });
    Command(IDM_GO_TO_LINE);
    line.join();
    ovtest::PumpPending();
    EXPECT_EQ(uint32_t(Mle_GetCaret(pane) >> 32), 3u);
    EXPECT_EQ(StatusFieldText(StatusField::Line), L"00004");
    EXPECT_EQ(StatusFieldText(StatusField::Column), L"0001");

    // A tool whose command line prints the folder it runs in.
    const std::wstring where = g_data->File(L"where.txt");
    WritePrivateProfileStringA("Tools", "Where", ("C:\\windows\\system32\\cmd.exe /c cd > \"" + Narrow(where) + "\"").c_str(),
                               IniPath());
    std::thread tools = onDialog(L"Set Tools", [&](HWND d) { press(d, IDOK); });
    Command(IDM_SET_TOOLS);
    tools.join();
    HMENU toolsMenu = GetSubMenu(GetMenu(Shell().frame), Build().toolsMenuPos);
    EXPECT_EQ(MenuText(toolsMenu, IDM_TOOL_FIRST, MF_BYCOMMAND), L"Where");
    Command(IDM_TOOL_FIRST);
    std::string ran;
    ovtest::PumpUntil([&] {
        std::ifstream in{std::filesystem::path(where)};
        std::getline(in, ran);
        return !ran.empty();
    }, 10000);
    EXPECT_EQ(_stricmp(ran.substr(0, 19).c_str(), "C:\\windows\\system32"), 0) << ran;
    wchar_t now[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, now);
    EXPECT_EQ(std::wstring(now), folder);

    std::thread colour = onDialog(L"Highlight Commands", [&](HWND d) {
        pick(d, IDC_SHELL_CHOICE, 4);
        CheckDlgButton(d, IDC_HIGHLIGHT_DEFAULT, BST_CHECKED);
        press(d, IDOK);
    });
    Command(IDM_HIGHLIGHT_TAGS);
    colour.join();
    EXPECT_EQ(Shell().commandColorIndex, 4);
    EXPECT_EQ(IniValue("Initial", "CommandColor"), "4");
    SetModifiedMarker(pane, 0);

    // A language of the data folder added through the frame, then deleted again.
    std::ofstream(std::filesystem::path(g_data->File(L"testlang.ini")))
        << "[Language]\nName=Test Language\nKeyboard=LATIN1\nSubMenuID=0\nRightLeft=0\nCharSet=0\n"
           "LanguageID=77\nScriptID=1\nPositionDependent=0\nDeadKey=113\n";
    const int languages = LanguageCount();
    std::thread add = onDialog(L"Add Language", [&](HWND d) {
        pick(d, IDC_SHELL_CHOICE, 0);
        press(d, IDOK);
    });
    Command(IDM_ADD_LANGUAGE);
    add.join();
    EXPECT_EQ(LanguageCount(), languages + 1);
    EXPECT_EQ(IniValue("WinOrvan", "Language77"), "TESTLANG");
    GetCurrentDirectoryW(MAX_PATH, now);
    EXPECT_EQ(std::wstring(now), folder);
    std::thread remove = onDialog(L"Delete Language", [&](HWND d) {
        pick(d, IDC_SHELL_CHOICE, int(SendDlgItemMessageW(d, IDC_SHELL_CHOICE, CB_GETCOUNT, 0, 0)) - 1);
        press(d, IDOK);
    });
    Command(IDM_DELETE_LANGUAGE);
    remove.join();
    EXPECT_EQ(LanguageCount(), languages);
    EXPECT_EQ(IniValue("WinOrvan", "Language77"), "");

    // Create Keyboard: the active pane's source compiled into the file the save dialog names.
    mletest::Load(pane, L"[map] a {00E1}\r\n[alpha] a\r\n[punctuation] .\r\n[space] {0020}\r\n[digit] 0\r\n"
                        L"[vowel] a\r\n[upper/lower] A a\r\n[accent/noaccent] {00E1} a\r\n[accents]\r\n[endv1]\r\n");
    const std::wstring ovk = g_data->File(L"FRAME.OVK");
    std::thread save = onDialog(L"Save Keyboard File As", [&](HWND d) {
        HWND name = GetDlgItem(d, 0x47c);
        if (!name) name = GetDlgItem(d, 0x480);
        SetWindowTextW(name, ovk.c_str());
        press(d, IDOK);
        if (HWND box = ovtest::WaitForShownDialog(L"Keyboard", 8000)) PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    Command(IDM_CREATE_KEYBOARD);
    save.join();
    std::ifstream compiled(std::filesystem::path(ovk), std::ios::binary);
    std::string head(12, '\0');
    compiled.read(head.data(), 12);
    EXPECT_EQ(head, "WinOrvan-K\r\n");
    mletest::Load(pane, L"");
    Mle_SetModified(pane, 0);
    SetModifiedMarker(pane, 0);

    std::wstring date;
    std::thread about = onDialog(L"About", [&](HWND d) {
        wchar_t text[128] = {};
        GetDlgItemTextW(d, IDC_ABOUT_DATE, text, 128);
        date = text;
        press(d, IDOK);
    });
    Command(IDM_ABOUT);
    about.join();
    EXPECT_EQ(date.rfind(L"Date: ", 0), 0u) << date;
}

// The File Management commands that move a lesson to its students open the packaging dialog and the upload
// dialog (with the default site of the settings file) over the frame; Cancel closes each.
TEST_F(Zelauth, PackagingAndUploadOpenFromTheFrame) {
    ASSERT_TRUE(WritePrivateProfileStringA("WinOrvan", "DefaultFTPSite", "ftp.school.example/unit1", IniPath()));
    std::wstring site;
    bool owned = false;
    std::thread upload([&] {
        if (HWND d = ovtest::WaitForShownDialog(L"Upload Files to the Internet", 8000)) {
            wchar_t text[MAX_PATH] = {};
            GetDlgItemTextW(d, IDC_UPLOAD_SITE, text, MAX_PATH);
            site = text;
            owned = GetWindow(d, GW_OWNER) == Shell().frame;
            PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
        }
    });
    Command(IDM_SEND_FILES);
    upload.join();
    EXPECT_EQ(site, L"ftp.school.example/unit1");
    EXPECT_TRUE(owned);
    WritePrivateProfileStringA("WinOrvan", "DefaultFTPSite", nullptr, IniPath());

    bool packaging = false;
    std::thread zip([&] {
        if (HWND d = ovtest::WaitForShownDialog(L"Package Lesson Files in Zip Archive", 8000)) {
            packaging = GetDlgItem(d, IDC_ZIP_LIST) != nullptr;
            PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
        }
    });
    Command(IDM_ZIP_FILES);
    zip.join();
    EXPECT_TRUE(packaging);
}

// Copy File from the frame: the File Management dialog over it copies a lesson file whole and closes after its
// success box.
TEST_F(Zelauth, CopyFileCopiesALessonFileFromTheFrame) {
    std::string bytes;
    for (int i = 0; i < 70000; ++i) bytes += char(i * 7 + i / 256);
    ASSERT_TRUE(g_data->Write(L"unit 1.zel", bytes));
    const std::wstring from = g_data->File(L"unit 1.zel"), to = g_data->File(L"unit 1 copy.zel");
    bool owned = false;
    std::thread copy([&] {
        if (HWND d = ovtest::WaitForShownDialog(L"File Management - Copy File", 8000)) {
            owned = GetWindow(d, GW_OWNER) == Shell().frame;
            SetDlgItemTextW(d, IDC_FILE_SOURCE1, from.c_str());
            SetDlgItemTextW(d, IDC_FILE_DESTINATION, to.c_str());
            ovtest::BoxAnswerer answerer(d);
            PostMessageW(d, WM_COMMAND, IDOK, 0);
            for (DWORD i = 0; i < ovtest::Bound(500) && IsWindow(d); ++i) Sleep(10);
        }
    });
    Command(IDM_COPY_FILE);
    copy.join();
    EXPECT_TRUE(owned);
    std::ifstream in(std::filesystem::path(to), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
}

// The lesson named on the command line, in quotes for the blanks of its path, opens with its texts; its folder
// becomes the current one and the author's texts of that folder are read.
TEST_F(Zelauth, ALessonNamedOnTheCommandLineOpensWithItsFoldersTexts) {
    const std::wstring folder = g_data->File(L"my lessons");
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring lesson = folder + L"\\colours 2.ova";
    ASSERT_TRUE(CopyFileW(g_data->File(L"colours.OVA").c_str(), lesson.c_str(), FALSE));
    const std::u16string userint = u"\xFEFF[22.]\r\nVotre r\u00E9ponse\r\n";
    std::ofstream(std::filesystem::path(folder + L"\\userint.mle"), std::ios::binary)
        .write(reinterpret_cast<const char*>(userint.data()), std::streamsize(userint.size() * 2));
    Command(IDM_NEW_SCRIPT);
    EXPECT_EQ(mletest::Text(GetPaneWnd(kPaneMainText)), L"");
    OpenCommandLineLesson(("\"" + Narrow(lesson) + "\"").c_str());
    EXPECT_EQ(mletest::Text(GetPaneWnd(kPaneMainText)), L"Bonjour");
    EXPECT_EQ(Title(Shell().frame), L"Zelauth : colours 2.OVA");
    EXPECT_EQ(Title(GetPaneWnd(kPaneMainText)), L"Document1 : 1");
    ASSERT_TRUE(GetUserIntText(22));
    EXPECT_EQ(std::wstring(GetUserIntText(22)), L"Votre r\u00E9ponse");
}

// Command 1606 shows the Chinese input status window in a strip below the MDI client, above the status bar.
TEST_F(Zelauth, TheChineseStatusWindowTakesAStripBelowThePanes) {
    HWND status = GetChineseStatusWindow();
    ASSERT_TRUE(status);
    RECT before{};
    GetWindowRect(Shell().mdiClient, &before);
    Command(IDM_CHINESE_STATUS);
    ASSERT_TRUE(IsWindowVisible(status));
    RECT client{}, strip{}, bar{};
    GetWindowRect(Shell().mdiClient, &client);
    GetWindowRect(status, &strip);
    GetWindowRect(Shell().statusBar, &bar);
    EXPECT_EQ(strip.top, client.bottom);
    EXPECT_EQ(strip.bottom, bar.top);
    EXPECT_LT(client.bottom, before.bottom);
    Command(IDM_CHINESE_STATUS);
    EXPECT_FALSE(IsWindowVisible(status));
    GetWindowRect(Shell().mdiClient, &client);
    EXPECT_EQ(client.bottom, before.bottom);
}

// The run loop's pre-translation: the frame's keys (Ctrl+7 restores the saved desktop), and the Unicode
// browser as the modeless dialog of the moment, forgotten when its close notice arrives.
TEST_F(Zelauth, PreTranslationServesTheKeysAndTheModelessDialog) {
    Command(IDM_TILE_HORIZONTAL);
    Command(IDM_DESKTOP_SAVE);
    const RECT saved = PaneRect(kPaneLessonText);
    Command(IDM_CASCADE);
    ASSERT_FALSE(SameRect(PaneRect(kPaneLessonText), saved));
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    MSG key{Shell().frame, WM_KEYDOWN, '7', 0, 0, {}};
    EXPECT_TRUE(g_app->PreTranslateMessage(&key));
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    ovtest::PumpPending();
    EXPECT_TRUE(SameRect(PaneRect(kPaneLessonText), saved));

    ActivatePane(kPaneScratch);
    Command(IDM_UNICODE_INPUT);
    HWND browser = ModelessDialog();
    ASSERT_TRUE(browser && IsWindowVisible(browser));
    MSG tab{browser, WM_KEYDOWN, VK_TAB, 0, 0, {}};
    EXPECT_TRUE(g_app->PreTranslateMessage(&tab));  // the dialog's own keys go to the dialog first
    SendMessageW(browser, WM_CLOSE, 0, 0);
    EXPECT_TRUE(ovtest::PumpUntil([] { return ModelessDialog() == nullptr; }, 3000));

    // A Button dialog is modeless without being the frame's modeless dialog: Tab still moves on from its lists.
    ActivatePane(kPaneMainText);
    Command(IDM_BUTTON_COMMAND);
    HWND button = ovtest::FindShownDialog(L"Button");
    ASSERT_TRUE(button);
    ASSERT_NE(button, ModelessDialog());
    HWND first = GetDlgItem(button, IDC_CMD_BUTTON_KIND);
    SetFocus(first);
    MSG next{first, WM_KEYDOWN, VK_TAB, 0, 0, {}};
    EXPECT_TRUE(g_app->PreTranslateMessage(&next));
    EXPECT_NE(GetFocus(), first);
    EXPECT_TRUE(IsChild(button, GetFocus()));
    SendMessageW(button, WM_COMMAND, IDCANCEL, 0);
    ovtest::PumpPending();
    EXPECT_FALSE(IsWindow(button));
}

// Find and Replace as an author uses them: the find text typed into the dialog's edit window, in Greek and with
// a leading embedding mark; Find Next selects the match; F12's Find Next finds the next one after the dialog has
// gone; Replace All replaces every match, and the dialogs leave no modeless dialog behind.
TEST_F(Zelauth, FindAndReplaceDialogsSearchTheCurrentPane) {
    HWND pane = GetPaneWnd(kPaneScratch);
    ActivatePane(kPaneScratch);
    mletest::Load(pane, L"\u03b1\u03b2 x \u03b1\u03b2\r\n\u03b1\u03b2y");
    Mle_MoveCaretTo(pane, 0, 0);

    Command(IDM_FIND);
    HWND find = ModelessDialog();
    ASSERT_TRUE(find && IsWindowVisible(find));
    EXPECT_EQ(IsDlgButtonChecked(find, IDC_FIND_DOWN), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(find, IDC_FIND_MATCH_CASE), BST_CHECKED);
    mletest::Load(GetDlgItem(find, IDC_FIND_TEXT), L"\u03b1\u03b2");
    CheckDlgButton(find, IDC_FIND_WHOLE_WORD, BST_CHECKED);
    ovtest::CaptureWindow(find, L"zelauth_find_dialog");
    SendMessageW(find, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    POINT a{}, b{};
    ASSERT_TRUE(Mle_GetSelection(pane, &a, &b));
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(b.x, 2);
    SendMessageW(find, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_EQ(ModelessDialog(), nullptr);
    Command(IDM_FIND_NEXT);  // the saved search outlives its dialog; whole words only: "αβy" is no match
    ovtest::PumpPending();
    ASSERT_TRUE(Mle_GetSelection(pane, &a, &b));
    EXPECT_EQ(a.x, 5);
    EXPECT_EQ(a.y, 0);

    Mle_MoveCaretTo(pane, 0, 0);
    Command(IDM_REPLACE);
    HWND replace = ModelessDialog();
    ASSERT_TRUE(replace && IsWindowVisible(replace));
    mletest::Load(GetDlgItem(replace, IDC_REPLACE_FIND_TEXT), L"\u03b1\u03b2");
    mletest::Load(GetDlgItem(replace, IDC_FIND_TEXT), L"\u0434\u0430");
    EXPECT_EQ(ovtest::UnfittingTexts(replace), L"");
    ovtest::CaptureWindow(replace, L"zelauth_replace_dialog");
    {
        ovtest::BoxAnswerer boxes(replace);
        SendMessageW(replace, WM_COMMAND, MAKEWPARAM(IDC_REPLACE_ALL, BN_CLICKED), 0);
        EXPECT_EQ(boxes.Texts(), std::vector<std::wstring>{L"3 occurrence(s) replaced"});
    }
    EXPECT_EQ(mletest::Text(pane), L"\u0434\u0430 x \u0434\u0430\r\n\u0434\u0430y");
    SendMessageW(replace, WM_CLOSE, 0, 0);
    EXPECT_EQ(ModelessDialog(), nullptr);
    mletest::Load(pane, L"");
    Mle_SetModified(pane, 0);
}

// Last: a close with changed panes asks, and a cancel at the second pane keeps the program and its texts; the
// close that goes ahead writes the recent lists back.
// Print Settings over the printer's settings file beside the program: with no file the margins show their
// default 0.75 plus the quarter inch the dialog adds; OK keeps an entered margin less that quarter, with three
// decimals, and the size class as the list shows it.
TEST_F(Zelauth, PrintSettingsDialogWritesThePrintersSettingsFile) {
    const std::wstring file = g_app->printIniPath;
    DeleteFileW(file.c_str());
    g_app->print = {};
    PrintSettingsFile store(file);
    printer::ReadPrintSettings(store, g_app->print);
    std::wstring left, top, spacing, header;
    bool captured = false;
    std::thread answer([&] {
        HWND d = ovtest::WaitForShownDialog(L"Settings", 8000);
        if (!d) return;
        const auto field = [d](int id) {
            wchar_t text[64] = {};
            GetDlgItemTextW(d, id, text, 64);
            return std::wstring(text);
        };
        left = field(IDC_PRINT_LEFT);
        top = field(IDC_PRINT_TOP);
        spacing = field(IDC_PRINT_SPACING);
        header = IsDlgButtonChecked(d, IDC_PRINT_HEADER) == BST_CHECKED ? L"1" : L"0";
        SetDlgItemTextW(d, IDC_PRINT_LEFT, L"1.25");
        SendDlgItemMessageW(d, IDC_PRINT_FONTSIZE, CB_SETCURSEL, 4, 0);  // LARGE
        captured = !ovtest::CaptureWindow(d, L"zelauth-print-settings").empty();
        PostMessageW(d, WM_COMMAND, IDOK, 0);
    });
    Command(IDM_PRINT_SETTINGS);
    answer.join();
    EXPECT_EQ(left, L"1.000");
    EXPECT_EQ(top, L"1.000");
    EXPECT_EQ(spacing, L"0.000");
    EXPECT_EQ(header, L"1");
    EXPECT_TRUE(captured);
    const std::string ini = Narrow(file);
    const auto value = [&](const char* key) {
        char v[64] = {};
        GetPrivateProfileStringA("SETTINGS", key, "", v, sizeof v, ini.c_str());
        return std::string(v);
    };
    EXPECT_EQ(value("LeftMargin"), "1.000");
    EXPECT_EQ(value("RightMargin"), "0.750");
    EXPECT_EQ(value("LineSpacing"), "0.000");
    EXPECT_EQ(value("FontSize"), "LARGE");
    EXPECT_EQ(value("Header"), "1");
    EXPECT_EQ(value("BitmapPrinting"), "0");
    EXPECT_DOUBLE_EQ(g_app->print.leftMargin, 1.0);
    DeleteFileW(file.c_str());
}

// The clip editor is started beside the program once; asked for again, the running one comes to the top.
TEST_F(Zelauth, ClipEditorStartsOnceAndComesToTheTop) {
    const wchar_t* kClipClass = L"WinOrvan Multimedia Editor";
    auto clipWindows = [&] {
        std::vector<HWND> found;
        EnumWindows(
            [](HWND w, LPARAM lp) CALLBACK {
                wchar_t name[64] = {};
                GetClassNameW(w, name, 64);
                if (wcscmp(name, L"WinOrvan Multimedia Editor") == 0) reinterpret_cast<std::vector<HWND>*>(lp)->push_back(w);
                return TRUE;
            },
            LPARAM(&found));
        return found;
    };
    ASSERT_EQ(FindWindowW(kClipClass, nullptr), nullptr);
    Command(IDM_CLIP_EDITOR);
    HWND clip = nullptr;
    for (DWORD until = GetTickCount() + ovtest::Bound(20000); !clip && GetTickCount() < until; Sleep(50)) {
        ovtest::PumpPending();
        clip = FindWindowW(kClipClass, nullptr);
    }
    ASSERT_NE(clip, nullptr) << "the clip editor did not start";
    DWORD pid = 0;
    GetWindowThreadProcessId(clip, &pid);
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);

    ShowWindow(clip, SW_MINIMIZE);
    Command(IDM_CLIP_EDITOR);
    for (DWORD until = GetTickCount() + ovtest::Bound(3000); IsIconic(clip) && GetTickCount() < until; Sleep(50))
        ovtest::PumpPending();
    EXPECT_FALSE(IsIconic(clip)) << "the running clip editor is shown again";
    Sleep(500);
    EXPECT_EQ(clipWindows().size(), 1u) << "no second clip editor";

    PostMessageW(clip, WM_CLOSE, 0, 0);
    if (process) {
        EXPECT_EQ(WaitForSingleObject(process, ovtest::Bound(10000)), WAIT_OBJECT_0);
        CloseHandle(process);
    }
}

TEST_F(Zelauth, CloseAsksForChangedPanesAndACancelKeepsTheProgram) {
    HWND frame = Shell().frame;
    SetLessonModified(frame, 1);
    mletest::Load(GetPaneWnd(0), L"main");
    mletest::Load(GetPaneWnd(1), L"task");
    Mle_SetModified(GetPaneWnd(0), 1);
    Mle_SetModified(GetPaneWnd(1), 1);
    {
        // The lesson's changes are let go, pane 1's too, and the question for pane 2 is cancelled.
        Answers answers({IDC_TRIWARN_SECOND, IDC_TRIWARN_SECOND, IDCANCEL});
        SendMessageW(frame, WM_CLOSE, 0, 0);
        ASSERT_EQ(answers.Texts().size(), 3u);
    }
    EXPECT_TRUE(IsWindow(frame));
    ASSERT_TRUE(GetUserIntText(22));
    EXPECT_EQ(std::wstring(GetUserIntText(22)), L"Votre r\u00E9ponse");
    // The session's end asks the same and is refused while a question is cancelled.
    {
        Answers answers({IDCANCEL});
        EXPECT_EQ(SendMessageW(frame, WM_QUERYENDSESSION, 0, 0), FALSE);
    }

    // "Save, then exit" whose file dialog is cancelled saved nothing: the program stays with its changes.
    {
        Answers answers({IDC_TRIWARN_FIRST, IDCANCEL});
        SendMessageW(frame, WM_CLOSE, 0, 0);
        ASSERT_EQ(answers.Texts().size(), 2u);
    }
    ASSERT_TRUE(IsWindow(frame));
    EXPECT_NE(Mle_GetModified(GetPaneWnd(0)), 0);

    // Saved, it exits.
    for (int n = 1; n < kPaneCount; ++n) Mle_SetModified(GetPaneWnd(n), 0);
    const std::wstring lesson = g_data->File(L"closing.OVA");
    {
        // The text typed into the lesson's only task, which has no type yet, is named as kept out of the script.
        Answers answers(std::vector<Answer>{{IDC_TRIWARN_FIRST}, {IDOK, lesson}, {IDOK}, {IDOK}});
        SendMessageW(frame, WM_CLOSE, 0, 0);
        ASSERT_EQ(answers.Texts().size(), 4u);
        EXPECT_NE(answers.Texts()[2].find(L"Task 1 has no task type"), std::wstring::npos);
    }
    EXPECT_NE(GetFileAttributesW(lesson.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_EQ(MainFrame()->m_hWnd, nullptr);
    EXPECT_EQ(GetUserIntText(22), nullptr);
    EXPECT_EQ(IniValue("ZelAuth", "File1").rfind(Narrow(g_data->File(L"notes.txt")) + " (", 0), 0u);
    EXPECT_EQ(IniValue("ZelAuth", "File2"), "C:\\texts\\first.txt (UTF-8)");
    EXPECT_EQ(IniValue("ZelAuth", "Script1"), Narrow(lesson));
    EXPECT_EQ(IniValue("ZelAuth", "Script2"), Narrow(g_data->File(L"colours.OVA")));
    EXPECT_EQ(IniValue("ZelAuth", "Script3"), "C:\\lessons\\colours.ova");
}

}  // namespace

// With a printer (ZelauthPrint*, run by the printer's print-to-pdf.sh over a private print server): File > Print
// prints the active pane's mixed-script text below the header that names the pane, which carries the run's tag.
class ZelauthPrint : public Zelauth {};

TEST_F(ZelauthPrint, APaneOfFiveScriptsPrintsWithItsHeader) {
    wchar_t tag[64] = {};
    GetEnvironmentVariableW(L"OV_PRINT_TAG", tag, 64);
    const std::wstring title = std::wstring(tag[0] ? tag : L"ovprint") + L"_pane";
    HWND pane = GetPaneWnd(kPaneMainText);
    ASSERT_TRUE(pane);
    ActivatePane(kPaneMainText);
    SetWindowTextW(pane, title.c_str());
    std::wstring text;
    for (int copy = 0; copy < 12; ++copy)
        text += L"Latin: The quick brown fox jumps over the lazy dog.\n"
                L"Greek: \x0397 \x03B3\x03C1\x03AE\x03B3\x03BF\x03C1\x03B7 \x03BA\x03B1\x03C6\x03AD\n"
                L"Hebrew: \x05E2\x05D1\x05E8\x05D9\x05EA \x05D4\x05D9\x05D0 \x05E9\x05E4\x05D4\n"
                L"Arabic: \x0627\x0644\x0644\x063A\x0629 \x0627\x0644\x0639\x0631\x0628\x064A\x0629\n"
                L"Chinese: \x6211\x4EEC\x5B66\x4E60\x4E2D\x6587\x3002\n\n";
    mletest::Load(pane, text);
    Answers print({IDOK});
    Command(IDM_PRINT);
    EXPECT_EQ(print.Texts().size(), 1u);
}

// The printing status box names the pane and follows the pages; its Cancel abandons the job, so nothing of it
// reaches the printer (print-to-pdf.sh finds no file of it), and the frame is usable again.
TEST_F(ZelauthPrint, CancelInThePrintingBoxAbandonsTheJob) {
    wchar_t tag[64] = {};
    GetEnvironmentVariableW(L"OV_PRINT_TAG", tag, 64);
    const std::wstring title = std::wstring(tag[0] ? tag : L"ovprint") + L"_cancel";
    HWND pane = GetPaneWnd(kPaneMainText);
    ASSERT_TRUE(pane);
    ActivatePane(kPaneMainText);
    SetWindowTextW(pane, title.c_str());
    std::wstring text;
    for (int line = 0; line < 2000; ++line) text += L"Line " + std::to_wstring(line) + L" of a long text.\n";
    mletest::Load(pane, text);
    Answers print(std::vector<Answer>{
        {IDOK}, {IDCANCEL, L"", 0, [](HWND box) { ovtest::CaptureWindow(box, L"zelauth-printing"); }}});
    Command(IDM_PRINT);
    const std::vector<std::wstring>& texts = print.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[1].find(L"Printing|" + title + L"|"), std::wstring::npos) << texts[1];
    EXPECT_NE(texts[1].find(L"|Page "), std::wstring::npos) << texts[1];
    EXPECT_TRUE(IsWindowEnabled(Shell().frame));
    EXPECT_FALSE(ovtest::FindShownDialog(L""));
}

namespace {

// The Print dialog's answer: pages `from` to `to`, printed to file.
void PrintRangeToFile(HWND dialog, const wchar_t* from, const wchar_t* to) {
    constexpr int kAllPages = 0x420, kPageRange = 0x422, kPrintToFile = 0x410, kFromPage = 0x480, kToPage = 0x481;
    if (from) {
        SendMessageW(GetDlgItem(dialog, kAllPages), BM_SETCHECK, BST_UNCHECKED, 0);
        SendMessageW(GetDlgItem(dialog, kPageRange), BM_SETCHECK, BST_CHECKED, 0);
        SetDlgItemTextW(dialog, kFromPage, from);
        SetDlgItemTextW(dialog, kToPage, to);
    }
    SendMessageW(GetDlgItem(dialog, kPrintToFile), BM_SETCHECK, BST_CHECKED, 0);
}

std::string FileBytes(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The pages of the printer's PostScript: each starts at a "%%Page:" line.
int PageStarts(const std::string& postscript) {
    int pages = 0;
    for (size_t at = 0; (at = postscript.find("\n%%Page:", at)) != std::string::npos; ++at) ++pages;
    return pages;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

// Print to file with a page range: a text of three pages printed whole gives three pages, and pages 2 to 3 of
// it exactly two (print-to-pdf.sh reads their headers from the folder it names in OV_PRINT_FILES); a range
// beyond the text is said to be so. A name with
// characters no file may have is refused before anything is printed; a file that another program holds open
// is reported by name and stays as it was. Neither leaves a file behind.
TEST_F(ZelauthPrint, PrintToFileWritesThePagesAskedForAndLosesNothing) {
    wchar_t tag[64] = {}, shared[MAX_PATH] = {};
    GetEnvironmentVariableW(L"OV_PRINT_TAG", tag, 64);
    GetEnvironmentVariableW(L"OV_PRINT_FILES", shared, MAX_PATH);
    const std::wstring folder = shared[0] ? shared : g_data->Path();
    HWND pane = GetPaneWnd(kPaneMainText);
    ASSERT_TRUE(pane);
    ActivatePane(kPaneMainText);
    SetWindowTextW(pane, (std::wstring(tag[0] ? tag : L"ovprint") + L"_file").c_str());
    std::wstring text;
    for (int line = 1; line <= 80; ++line) text += L"Line " + std::to_wstring(line) + L" of three pages.\n";
    mletest::Load(pane, text);

    const std::wstring whole = folder + L"\\whole.ps", range = folder + L"\\range.ps";
    for (const auto& [from, to, file] : {std::tuple{(const wchar_t*)nullptr, L"", whole}, {L"2", L"3", range}}) {
        Answers print(std::vector<Answer>{{IDOK, L"", 0, [&](HWND d) { PrintRangeToFile(d, from, to); }},
                                          {IDOK, file}});
        Command(IDM_PRINT);
        EXPECT_EQ(print.Texts().size(), 2u);
    }
    EXPECT_EQ(PageStarts(FileBytes(whole)), 3);
    EXPECT_EQ(PageStarts(FileBytes(range)), 2);
    {  // A range beyond the text: said, and nothing asked for or printed.
        Answers print(std::vector<Answer>{{IDOK, L"", 0, [&](HWND d) { PrintRangeToFile(d, L"4", L"5"); }}, {IDOK}});
        Command(IDM_PRINT);
        const std::vector<std::wstring>& texts = print.Texts();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_NE(texts[1].find(L"The document has only 3 pages."), std::wstring::npos) << texts[1];
    }

    const std::wstring kept = g_data->File(L"kept.ps");
    ASSERT_TRUE(g_data->Write(L"kept.ps", "kept"));
    HANDLE held = CreateFileW(kept.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const struct {
        std::wstring file;
        int answer;          // to the box after the file's name
        std::wstring says;   // in that box
        int last;            // answer to the box after it
    } cases[] = {
        {g_data->File(L"bad|name.ps"), IDOK, L"Invalid character", IDCANCEL},  // then the name is not given
        {kept, IDYES, L"already exists", IDOK},  // replace it: the holder refuses
    };
    for (const auto& c : cases) {
        Answers print(std::vector<Answer>{{IDOK, L"", 0, [&](HWND d) { PrintRangeToFile(d, nullptr, nullptr); }},
                                          {IDOK, c.file}, {c.answer}, {c.last, L"", 0, [](HWND box) {
                                              ovtest::CaptureWindow(box, L"zelauth-print-file-refused");
                                          }}});
        Command(IDM_PRINT);
        const std::vector<std::wstring>& texts = print.Texts();
        ASSERT_EQ(texts.size(), 4u) << c.file;
        EXPECT_NE(texts[2].find(c.says), std::wstring::npos) << texts[2];
        if (c.file == kept)
            EXPECT_NE(texts[3].find(L"The document could not be printed to " + kept + L"."), std::wstring::npos)
                << texts[3];
        else
            EXPECT_FALSE(Exists(c.file));
    }
    CloseHandle(held);
    EXPECT_EQ(FileBytes(kept), "kept");
    WIN32_FIND_DATAW found{};
    HANDLE left = FindFirstFileW(g_data->File(L"prn*.tmp").c_str(), &found);
    EXPECT_EQ(left, INVALID_HANDLE_VALUE) << found.cFileName;
    if (left != INVALID_HANDLE_VALUE) FindClose(left);
    EXPECT_FALSE(ovtest::FindShownDialog(L""));
}

// The player program under Wine, run in this process: start-up with the sample data in a fresh folder, the
// main window's size from the settings, a lesson from the command line shown through the rich-text dump, the
// lesson end and a second lesson, a run request stored by another process, the wait prompt, menu gating,
// accelerators and the author's texts of userint.mle.
#include "player/app/tests/PlayerFixture.h"

#include "player/windows/win/LessonWindows.h"
#include "player/app/win/Player.h"
#include "player/flow/win/LessonFlow.h"
#include "player/windows/win/WinHelpers.h"
#include "langinfo/ovkey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

TEST_F(PlayerAppTest, StartsWithALessonFromItsCommandLine) {
    ASSERT_TRUE(Start("lessons\\greetings.ovl"));
    PlayerState& p = Player();
    // LessonWindow=S: an 800 x 600 main window with the menu bar, its Tools menu built from the settings.
    RECT r{};
    GetWindowRect(p.main, &r);
    EXPECT_EQ(r.right - r.left, 800);
    EXPECT_EQ(r.bottom - r.top, 600);
    EXPECT_TRUE(GetMenu(p.main));
    EXPECT_TRUE(p.accelerators);
    EXPECT_NE(p.runScriptMessage, 0u);

    ASSERT_TRUE(WaitForDirections(L"Each task asks")) << base::NarrowAnsi(Dump(Wnd_FromNumber(kDirectionsWindow)));
    EXPECT_TRUE(Player_LessonRunning());
    EXPECT_TRUE(IsWindowVisible(Wnd_FromNumber(kQuestionWindow)));
    // The selection window hands the lesson on by its whole path.
    EXPECT_TRUE(Title(p.main).starts_with(L"WinOrvan 2.5 : ")) << base::NarrowAnsi(Title(p.main));
    EXPECT_TRUE(Title(p.main).ends_with(L"\\LESSONS\\GREETINGS")) << base::NarrowAnsi(Title(p.main));
    ovtest::PumpPending();
    ovtest::CaptureWindow(p.main, L"player_greetings");
}

// The windows start-up makes, by class in the order made, and the owner of the splash as it goes.
struct StartWindows {
    std::vector<std::wstring> made;
    HWND splashOwner = nullptr;
};
StartWindows* g_startWindows = nullptr;

LRESULT CALLBACK RecordStartWindows(int code, WPARAM wp, LPARAM lp) {
    if (g_startWindows && (code == HCBT_CREATEWND || code == HCBT_DESTROYWND)) {
        wchar_t name[64] = {};
        GetClassNameW(HWND(wp), name, int(std::size(name)));
        if (code == HCBT_CREATEWND) g_startWindows->made.push_back(name);
        else if (std::wstring(name) == kSplashClass) g_startWindows->splashOwner = GetWindow(HWND(wp), GW_OWNER);
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

TEST_F(PlayerAppTest, SplashIsTheFirstWindowAndTheMainWindowOwnsIt) {
    StartWindows windows;
    g_startWindows = &windows;
    HHOOK hook = SetWindowsHookExW(WH_CBT, RecordStartWindows, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(hook);
    const bool started = Start("");
    UnhookWindowsHookEx(hook);
    g_startWindows = nullptr;
    ASSERT_TRUE(started);
    ASSERT_FALSE(windows.made.empty());
    // The student sees the splash while the rest is made; it goes with the main window as one made after it.
    EXPECT_EQ(windows.made.front(), kSplashClass);
    EXPECT_NE(std::find(windows.made.begin(), windows.made.end(), L"WinOrvan"), windows.made.end());
    EXPECT_EQ(windows.splashOwner, Player().main);
}

TEST_F(PlayerAppTest, SettingsShapeTheMainWindow) {
    struct Case { const wchar_t* menus; const wchar_t* size; bool bar; int w, h; bool maximized; };
    const Case kCases[] = {
        {L"No", L"V", false, 640, 480, false},
        {L"yes", L"s", true, 800, 600, false},
        {L"", L"MAX", true, 0, 0, true},
        {L"n", L"whatever", false, 0, 0, true},
    };
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const Case& c = kCases[i];
        Set(L"Menus", c.menus);
        Set(L"LessonWindow", c.size);
        ASSERT_TRUE(Start("")) << i;
        HWND main = Player().main;
        EXPECT_EQ(GetMenu(main) != nullptr, c.bar) << i;
        EXPECT_EQ(IsZoomed(main) != FALSE, c.maximized) << i;
        if (!c.maximized) {
            RECT r{};
            GetWindowRect(main, &r);
            EXPECT_EQ(r.right - r.left, c.w) << i;
            EXPECT_EQ(r.bottom - r.top, c.h) << i;
        }
        DestroyWindow(main);
        ovtest::PumpPending();
        MSG m;
        while (PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
    }
}

TEST_F(PlayerAppTest, MissingSettingsFileIsReported) {
    DeleteFileW(ini_.c_str());
    ovtest::DialogWatcher box;
    EXPECT_FALSE(app_.InitInstance());
    ASSERT_TRUE(box.WaitHandled());
    EXPECT_NE(box.Text().find(L"winorvan.ini"), std::wstring::npos);
}

TEST_F(PlayerAppTest, QuitLessonTakesItDownAndASecondLessonRunsClean) {
    ASSERT_TRUE(Start("lessons\\greetings.ovl"));
    PlayerState& p = Player();
    ASSERT_TRUE(WaitForDirections(L"Each task asks"));
    SetTimer(p.main, kTimerWaitCommand, 60000, nullptr);
    HWND firstQuestion = Wnd_FromNumber(kQuestionWindow);

    SendMessageW(p.main, WM_COMMAND, IDM_QUIT_LESSON, 0);
    EXPECT_FALSE(Player_LessonRunning());
    EXPECT_FALSE(IsWindow(firstQuestion));
    EXPECT_EQ(Wnd_FromNumber(kQuestionWindow), nullptr);
    EXPECT_EQ(Wnd_FromNumber(kDirectionsWindow), nullptr);
    EXPECT_EQ(Lsn_GetCurrentWindow(), nullptr);
    EXPECT_EQ(Player_RunningTasks(), nullptr);
    EXPECT_TRUE(!Player_Session() || !Player_Session()->tasks.Exists());
    EXPECT_FALSE(KillTimer(p.main, kTimerWaitCommand));   // already killed
    EXPECT_EQ(Title(p.main), L"WinOrvan 2.5");
    EXPECT_EQ(p.recordsWritten, 1);
    // A second Quit Lesson with nothing running writes no second records line.
    SendMessageW(p.main, WM_COMMAND, IDM_QUIT_LESSON, 0);
    EXPECT_EQ(p.recordsWritten, 1);

    // The lesson of the command line made its folder the current directory.
    Player_RunLesson("twochoice.ovl");
    ASSERT_TRUE(Play([] { return Player_LessonRunning() && Wnd_FromNumber(kQuestionWindow) != nullptr; }));
    Play([] { return Wnd_FromNumber(kDirectionsWindow) && Wnd_GetLineCount(Wnd_FromNumber(kDirectionsWindow)) > 0; });
    EXPECT_FALSE(HasText(Wnd_FromNumber(kDirectionsWindow), L"Each task asks")) << base::NarrowAnsi(Dump(Wnd_FromNumber(kDirectionsWindow)));
    EXPECT_EQ(Title(p.main), L"WinOrvan 2.5 : TWOCHOICE");

    // Running a lesson while one runs ends the first before the second starts.
    HWND second = Wnd_FromNumber(kQuestionWindow);
    SendMessageW(p.main, WM_COMMAND, IDM_RUN_LESSON, Player_LessonRequest("greetings.ovl"));
    EXPECT_FALSE(IsWindow(second));
    EXPECT_EQ(p.recordsWritten, 2);
    ASSERT_TRUE(WaitForDirections(L"Each task asks"));
}

TEST_F(PlayerAppTest, RunRequestFromAnotherProcessOpensItsLesson) {
    ASSERT_TRUE(Start("lessons\\greetings.ovl"));
    ASSERT_TRUE(WaitForDirections(L"Each task asks"));
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring helper(exe);
    helper = helper.substr(0, helper.find_last_of(L'\\') + 1) + L"ovtxt_request_helper.exe";
    // The script's name as the authoring program gives it; a dot in a folder name does not cut it.
    CreateDirectoryW(folder_.File(L"v1.2").c_str(), nullptr);
    CopyFileW(folder_.File(L"lessons\\greetings.zel").c_str(), folder_.File(L"v1.2\\hello.zel").c_str(), FALSE);
    std::wstring cmd = L"\"" + helper + L"\" set \"" + folder_.File(L"v1.2\\hello.ovl") + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    WaitForSingleObject(pi.hProcess, ovtest::Bound(30000));
    DWORD code = 99;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    ASSERT_EQ(code, 0u);

    HWND before = Wnd_FromNumber(kQuestionWindow);
    PostMessageW(Player().main, Player().runScriptMessage, 0, 0);
    ASSERT_TRUE(Play([before] { return Wnd_FromNumber(kQuestionWindow) && Wnd_FromNumber(kQuestionWindow) != before &&
                                       HasText(Wnd_FromNumber(kDirectionsWindow), L"Each task asks"); }, 20000));
    EXPECT_NE(Title(Player().main).find(L"V1.2\\HELLO"), std::wstring::npos) << base::NarrowAnsi(Title(Player().main));
    // No request waiting: the message is ignored.
    HWND now = Wnd_FromNumber(kQuestionWindow);
    SendMessageW(Player().main, Player().runScriptMessage, 0, 0);
    EXPECT_EQ(Wnd_FromNumber(kQuestionWindow), now);
}

// Fires once inside the wait prompt's loop: records the window's text and answers with the keys given.
std::wstring g_seen;
std::vector<WPARAM> g_keys;
void CALLBACK DuringWait(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    g_seen = Dump(Wnd_FromNumber(kDirectionsWindow));
    // Commands other than 101 and 501 are ignored during the wait; Quit Lesson would end the lesson.
    SendMessageW(Player().main, WM_COMMAND, IDM_QUIT_LESSON, 0);
    for (WPARAM k : g_keys) PostMessageW(Player().main, WM_CHAR, k, 0);
}

TEST_F(PlayerAppTest, WaitPromptMenusAndAccelerators) {
    // The author's texts lie beside the lessons: the lesson's folder is the current one when it starts.
    WriteUtf16File(folder_.File(L"lessons\\userint.mle"), u"[3. continue\r\nHit space, 100%s sure\r\n");
    ASSERT_TRUE(Start("lessons\\greetings.ovl"));
    PlayerState& p = Player();
    ASSERT_TRUE(WaitForDirections(L"Each task asks"));
    HWND q = Wnd_FromNumber(kDirectionsWindow);
    const int lines = Wnd_GetLineCount(q);

    // The author's continue text, shown as it is; 'x' is ignored, the space ends the wait.
    g_keys = {L'x', L' '};
    SetTimer(nullptr, 0, 10, DuringWait);
    EXPECT_EQ(WaitPrompt(&Lsn_Waits().prompt, q), 1);
    EXPECT_NE(g_seen.find(L"Hit space, 100%s sure"), std::wstring::npos) << base::NarrowAnsi(g_seen);
    EXPECT_FALSE(Lsn_Waits().prompt);
    EXPECT_TRUE(Player_LessonRunning());
    EXPECT_EQ(Wnd_GetLineCount(q), lines);
    EXPECT_EQ(Dump(q).find(L"Hit space"), std::wstring::npos);

    // A quit message ends the wait with 0 and stays posted for the program's loop.
    PostQuitMessage(0);
    EXPECT_EQ(WaitPrompt(&Lsn_Waits().prompt, q), 0);
    MSG m{};
    EXPECT_TRUE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));

    // Menu gating: everything is disabled during a wait; otherwise Give Up and Pass follow the task's flags.
    HMENU bar = GetMenu(p.main);
    ASSERT_TRUE(bar);
    auto Grayed = [bar](UINT id) { return (GetMenuState(bar, id, MF_BYCOMMAND) & MF_GRAYED) != 0; };
    Lsn_Waits().prompt = true;
    Menu_Update(bar);
    EXPECT_TRUE(Grayed(IDM_EXIT));
    EXPECT_TRUE(Grayed(IDM_ABOUT));
    Lsn_Waits().prompt = false;
    Menu_Update(bar);
    EXPECT_FALSE(Grayed(IDM_EXIT));
    const uint32_t flags = Player_Session()->tasks.GetFlags(Player_Session()->tasks.GetCurrent());
    EXPECT_EQ(Grayed(IDM_GIVE_UP), (flags & 0x400) == 0);
    EXPECT_EQ(Grayed(IDM_PASS_FORWARD), (flags & 8) == 0);
    EXPECT_FALSE(Grayed(IDM_DIRECTIONS));    // the first task made a Directions window
    EXPECT_TRUE(Grayed(IDM_AUTHOR_HELP));    // nor a help file of its own
    EXPECT_TRUE(Grayed(IDM_PLAY_AUDIO));     // no clips are played

    // Accelerators: Ctrl+N is Pass Forward, F6 Give Up, F9 Directions; a plain letter is no accelerator.
    // Pass and Give Up on a task that allows neither say so in a box.
    struct Key { UINT vk; bool ctrl; bool accelerator; };
    for (const Key& k : {Key{'N', true, true}, Key{VK_F6, false, true}, Key{VK_F9, false, true},
                         Key{'N', false, false}}) {
        ovtest::DialogWatcher box(IDOK, 1500);
        BYTE state[256] = {};
        GetKeyboardState(state);
        state[VK_CONTROL] = k.ctrl ? 0x80 : 0;
        SetKeyboardState(state);
        MSG key{p.main, WM_KEYDOWN, k.vk, 1, 0, {}};
        EXPECT_EQ(app_.PreTranslateMessage(&key) != FALSE, k.accelerator) << k.vk;
        state[VK_CONTROL] = 0;
        SetKeyboardState(state);
    }
    ovtest::PumpPending();
    EXPECT_TRUE(Player_LessonRunning());
}

TEST(AuthorTexts, SectionsOfUserintFile) {
    using player::AuthorTexts;
    const std::u16string longLine = std::u16string(255, u'a') + u'X' + u"rest";
    struct Case {
        const char* what;
        std::u16string file;
        std::vector<std::u16string> correct, incorrect;
        int section;
        const char16_t* text;   // null: the section has none
    };
    const std::vector<Case> kCases = {
        {"list of three, other list empty", u"\uFEFF[1. Right\r\none\r\ntwo\r\n\r\nthree\r\n[2. Wrong\r\n", {u"one", u"two", u"three"}, {}, 3, nullptr},
        {"long line splits, 256th dropped", u"[2.\n" + longLine + u"\n", {}, {std::u16string(255, u'a'), u"rest"}, 3, nullptr},
        {"50 is not 5; 1 does not catch 10", u"[50. x\r\nno\r\n[10. y\r\nten\r\n", {}, {}, 10, u"ten"},
        {"blank lines skipped", u"[11. q\r\n\r\n\r\nQuit now?\r\nignored\r\n", {}, {}, 11, u"Quit now?"},
        {"header right after header", u"[5.\r\n[6.\r\nsix\r\n", {}, {}, 5, nullptr},
        {"second header replaces", u"[12.\r\nfirst\r\n[12.\r\nsecond\r\n", {}, {}, 12, u"second"},
        {"header inside a line", u"junk [32. t\nexpired\n", {}, {}, 32, u"expired"},
        {"no header", u"just text\r\n1. no\r\n", {}, {}, 3, nullptr},
        {"lone CR ends a line", u"[1.\rA\rB\r", {u"A", u"B"}, {}, 3, nullptr},
        {"format text is kept as text", u"[4.\r\n%s%n\\n\r\n", {}, {}, 4, u"%s%n\\n"},
    };
    for (const Case& c : kCases) {
        AuthorTexts t;
        player::ParseAuthorTexts(c.file, &t);
        EXPECT_EQ(t.correct, c.correct) << c.what;
        EXPECT_EQ(t.incorrect, c.incorrect) << c.what;
        const std::u16string* got = t.Text(c.section);
        if (c.text) {
            ASSERT_TRUE(got) << c.what;
            EXPECT_EQ(*got, c.text) << c.what;
        } else {
            EXPECT_FALSE(got) << c.what;
        }
    }
    // A list keeps at most 256 messages.
    std::u16string many = u"[1.\n";
    for (int i = 0; i < 300; ++i) many += u"m\n";
    AuthorTexts t;
    player::ParseAuthorTexts(many, &t);
    EXPECT_EQ(t.correct.size(), player::kFeedbackListSlots);
    // The lesson end keeps only the welcome text.
    player::ParseAuthorTexts(u"[14.\nhello\n[13.\ntwice\n", &t);
    t.ReleaseForLessonEnd();
    EXPECT_TRUE(t.Text(14));
    EXPECT_FALSE(t.Text(13));
}

TEST_F(PlayerAppTest, LessonStartReadsTheAuthorTexts) {
    WriteUtf16File(folder_.File(L"lessons\\Userint.mle"), u"[1.\r\nYes!\r\nGreat\r\n[14.\r\nHi there\r\n[11.\r\nLeave?\r\n");
    ASSERT_TRUE(Start("lessons\\greetings.ovl"));
    ASSERT_TRUE(WaitForDirections(L"Each task asks"));
    const char16_t* pick = Fb_RandomCorrect();
    ASSERT_TRUE(pick);
    EXPECT_TRUE(std::u16string(pick) == u"Yes!" || std::u16string(pick) == u"Great");
    EXPECT_EQ(Fb_RandomIncorrect(), nullptr);   // falls back to the built-in verdict
    ASSERT_TRUE(Fb_Text(11));
    SendMessageW(Player().main, WM_COMMAND, IDM_QUIT_LESSON, 0);
    EXPECT_FALSE(Fb_Text(11));
    ASSERT_TRUE(Fb_Text(14));
    EXPECT_EQ(*Fb_Text(14), u"Hi there");
    EXPECT_EQ(Fb_RandomIndex(0), 0u);
    EXPECT_LT(Fb_RandomIndex(3), 3u);
}

TEST(ChainedBlocks, ChainAndFree) {
    EXPECT_EQ(Blk_FreeChain(nullptr), 0);
    void* first = Blk_New(5);
    ASSERT_TRUE(first);
    auto* second = static_cast<unsigned char*>(Blk_Chain(3, first));
    ASSERT_TRUE(second);
    EXPECT_EQ(second[0], 0xBB);
    EXPECT_EQ(second[3], 0xBB);
    ASSERT_TRUE(Blk_Chain(10, first));
    EXPECT_EQ(Blk_FreeChain(first), 0);
}

TEST(PlayerPaths, TheLastDotOfTheFileNameEndsTheBase) {
    struct Case { const char* in; const char* out; };
    const Case kCases[] = {
        {"lesson1.ovl", "lesson1"},
        {"C:\\v1.2\\hello", "C:\\v1.2\\hello"},
        {"C:\\v1.2\\hello.zel", "C:\\v1.2\\hello"},
        {"a.b\\c.d.e", "a.b\\c.d"},
        {"C:\\my.lessons\\unit 2.verbs.ova", "C:\\my.lessons\\unit 2.verbs"},
        {"D:lesson.zel", "D:lesson"},
        {"D:.\\x", "D:.\\x"},
        {"lesson.", "lesson"},
        {"", ""},
    };
    for (const Case& c : kCases) EXPECT_EQ(PathWithoutExtension(c.in), c.out) << c.in;
}

}  // namespace

namespace {

TEST_F(PlayerAppTest, DirectionsToggleAndLanguageSwitch) {
    ASSERT_TRUE(Start("lessons\\greetings.ovl"));
    ASSERT_TRUE(WaitForDirections(L"Each task asks"));
    HWND d = Wnd_FromNumber(kDirectionsWindow);
    ASSERT_TRUE(d);
    EXPECT_FALSE(IsWindowVisible(d));   // the sequencer hid it once the student went on
    const std::wstring title = Title(d);
    SendMessageW(Player().main, WM_COMMAND, IDM_DIRECTIONS, 0);
    EXPECT_TRUE(IsWindowVisible(d));
    EXPECT_EQ(Title(d), title + L"[F9 to close]");
    SendMessageW(Player().main, WM_COMMAND, IDM_DIRECTIONS, 0);
    EXPECT_FALSE(IsWindowVisible(d));
    EXPECT_EQ(Title(d), title);

    // Tutorial 11 has no key: its menu entry toggles it like the others.
    HWND t11 = Wnd_Create(kTutorialBase + 11, 5, Player().main);
    ASSERT_TRUE(t11);
    ASSERT_EQ(Wnd_FromNumber(kTutorialBase + 11), t11);
    const bool shown = IsWindowVisible(t11);
    SendMessageW(Player().main, WM_COMMAND, TutorialMenuId(11), 0);
    EXPECT_NE(bool(IsWindowVisible(t11)), shown);
    SendMessageW(Player().main, WM_COMMAND, TutorialMenuId(11), 0);
    EXPECT_EQ(bool(IsWindowVisible(t11)), shown);

    // F3: the previous language and the lesson language change places, and back again.
    const UINT first = GetLangID(LangCurrent, 0);
    const UINT greek = GetLangID(LangByName, reinterpret_cast<LONG_PTR>("Greek"));
    ASSERT_NE(greek, 0u);
    ASSERT_NE(greek, first);
    SetPrevLangID(greek);
    SendMessageW(Player().main, WM_COMMAND, IDM_SWITCH_LANGUAGES, 0);
    EXPECT_EQ(GetLangID(LangCurrent, 0), greek);
    EXPECT_EQ(GetPrevLangID(), first);
    SendMessageW(Player().main, WM_COMMAND, IDM_SWITCH_LANGUAGES, 0);
    EXPECT_EQ(GetLangID(LangCurrent, 0), first);
    EXPECT_EQ(GetPrevLangID(), greek);
}

}  // namespace

namespace {

TEST_F(PlayerAppTest, TaskOrderVariablesAndConditionsPlay) {
    ASSERT_TRUE(Start(""));
    // Tasks without answers play one after the other; the last one's Directions wait lets the test look.
    CompileScript(folder_.File(L"order.zel"),
                  u"OVCTask order\r\n"
                  u"@<INTEGER n = 0><KEEP QUESTION>\r\n"
                  u"@<QUEUE a TO d, f, z>\r\n"
                  u"#a\r\n?[a]<PLAY NEXT e>\r\n"
                  u"#b\r\n?[b]<SET ASIDE c>\r\n"
                  u"#c\r\n?[c]\r\n"
                  u"#d\r\n?[d]<RANDOM 1, g TO g, FIRST>\r\n"
                  u"#e\r\n?[e]<LET n = n - 10><SHOW n>\r\n"
                  u"#f\r\n?[f]<WHILE n GT 0><LET n = n - 1><SHOW n>\r\n"
                  u"?<FINISHED c><IF result EQ 0>c was set aside\r\n"
                  u"#g\r\n?[g]<LET n = n + 13><SHOW n>\r\n"
                  u"#z\r\n!Done.\r\n");
    const PlayResult r = PlayLesson("order.ovl", {});
    ASSERT_TRUE(r.ended) << r.shown << " running " << Player_LessonRunning() << " prompt " << PromptOn() << " box " << base::NarrowAnsi(r.LastBox());
    // a plays e next; b sets c aside; d picks g at random to play first; the variable goes negative and back,
    // and the WHILE line repeats until its condition fails.
    EXPECT_EQ(r.shown.substr(r.shown.find("[a]")), "[a]|[e]-10|[b]|[d]|[g]3|[f]210|c was set aside") << base::NarrowAnsi(r.question);
    EXPECT_EQ(r.LastBox(), L"Lesson Completed");
}

}  // namespace

namespace {

TEST_F(PlayerAppTest, StepAndGoToPlay) {
    ASSERT_TRUE(Start(""));
    // Every task waits for "go", so the student sees each one.
    CompileScript(folder_.File(L"jumps.zel"),
                  u"OVCJumps\r\n"
                  u"@<KEEP QUESTION><NOPR>\r\n"
                  u"#p\r\n?[p]\r\n+go;<STEP FORWARD 1>\r\n"
                  u"#q\r\n?[q]\r\n+go\r\n"
                  u"#r\r\n?[r]\r\n+go;<GOTO t>\r\n"
                  u"#s\r\n?[s]\r\n+go\r\n"
                  u"#t\r\n?[t]\r\n+go\r\n");
    const PlayResult r = PlayLesson("jumps.ovl", std::vector<std::u16string>(5, u"go"));
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(r.typed, 5u);
    // Commands of the answers' feedback: after p one step puts q behind the others; after r GOTO turns the play
    // list on to t, so s comes round again after the rest.
    const std::string last = PlainLines(r.question);
    const std::string order = "[p]|go|[r]|go|[t]|go|[q]|go|[s]";   // the last answer may or may not be seen yet
    EXPECT_EQ(last.substr(last.find("[p]"), order.size()), order) << r.shown;
}

// Lines with conditions true and false at their start, middle and end: a false one hides the rest of its line,
// and a line it hides whole leaves no empty line behind and takes no other line's break with it.
TEST_F(PlayerAppTest, AFalseConditionHidesItsOwnLineAndNothingMore) {
    ASSERT_TRUE(Start(""));
    CompileScript(folder_.File(L"conditions.zel"),
                  u"OVCConditions\r\n"
                  u"@<INTEGER one = 1>\r\n"
                  u"#1\r\n"
                  u"?Line A\r\n"
                  u"?<IF one EQ 0>hidden at the start\r\n"
                  u"?Line B\r\n"
                  u"?<IF one EQ 1>Shown from the start\r\n"
                  u"?In the middle <IF one EQ 0>hidden\r\n"
                  u"?Line C\r\n"
                  u"?In the middle <IF one EQ 1>and shown\r\n"
                  u"?At the end<IF one EQ 0>\r\n"
                  u"?<BO><IF one EQ 0>hidden after bold<BO>\r\n"
                  u"?<IF one EQ 0>hidden\r\n"
                  u"?<IF one EQ 0>hidden twice\r\n"
                  u"?Line D\r\n"
                  u"+ok\r\n");
    std::string lines;
    auto look = [&] {
        lines = PlainLines(Dump(Wnd_FromNumber(kQuestionWindow)));
        ovtest::CaptureWindow(Player().main, L"player_conditional_lines");
    };
    const PlayResult r = PlayLessonActing("conditions.ovl", {StudentAction{{}, {}, {}, {}, look}, StudentAction{u"ok"}});
    EXPECT_TRUE(r.ended) << r.shown;
    const std::string expected = "Line A|Line B|Shown from the start|In the middle |Line C|In the middle and shown|"
                                 "At the end|Line D";
    EXPECT_EQ(lines.substr(0, expected.size()), expected) << lines;
}

// Palette notices the rich-text controls of the lesson windows received: (control, message, first parameter).
struct PaletteNotice {
    HWND to;
    UINT msg;
    WPARAM wp;
    bool operator==(const PaletteNotice&) const = default;
};
std::vector<PaletteNotice> g_paletteNotices;
std::vector<std::pair<HWND, WNDPROC>> g_paletteProcs;

LRESULT CALLBACK NotePalette(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PALETTECHANGED || msg == WM_QUERYNEWPALETTE) g_paletteNotices.push_back({w, msg, wp});
    for (const auto& [window, proc] : g_paletteProcs)
        if (window == w) return CallWindowProcW(proc, w, msg, wp, lp);
    return DefWindowProcW(w, msg, wp, lp);
}

// The main window passes palette notices on to every lesson window's rich-text control, except to the control
// whose palette caused them; asked to choose its colours, it asks the current lesson window's control, and when
// that changes none, tells the others as if that control had changed the palette.
TEST_F(PlayerAppTest, PaletteNoticesReachEveryLessonWindowsPictures) {
    ASSERT_TRUE(Start(""));
    CompileScript(folder_.File(L"palette.zel"), u"OVCPalette\r\n#1\r\n/A passage.\r\n?Type a.\r\n+a\r\n");
    HWND text = nullptr, question = nullptr;
    std::vector<PaletteNotice> changed, asked;
    auto look = [&] {
        text = Wnd_GetRichText(Wnd_FromNumber(kTextWindow));
        question = Wnd_GetRichText(Wnd_FromNumber(kQuestionWindow));
        if (!text || !question) return;
        for (HWND rtw : {text, question})
            g_paletteProcs.push_back(
                {rtw, reinterpret_cast<WNDPROC>(SetWindowLongPtrW(rtw, GWLP_WNDPROC, LONG_PTR(NotePalette)))});
        HWND other = GetDesktopWindow();
        SendMessageW(Player().main, WM_PALETTECHANGED, WPARAM(other), 0);
        SendMessageW(Player().main, WM_PALETTECHANGED, WPARAM(text), 0);
        changed.swap(g_paletteNotices);
        Lsn_SetCurrentWindow(Wnd_FromNumber(kQuestionWindow));
        SendMessageW(Player().main, WM_QUERYNEWPALETTE, 0, 0);
        asked.swap(g_paletteNotices);
        for (const auto& [window, proc] : g_paletteProcs) SetWindowLongPtrW(window, GWLP_WNDPROC, LONG_PTR(proc));
        g_paletteProcs.clear();
    };
    const PlayResult r = PlayLessonActing("palette.ovl", {StudentAction{{}, {}, {}, {}, look}, StudentAction{u"a"}});
    EXPECT_TRUE(r.ended) << r.shown;
    ASSERT_TRUE(text && question);
    auto has = [](const std::vector<PaletteNotice>& v, PaletteNotice n) { return std::count(v.begin(), v.end(), n); };
    const WPARAM desktop = WPARAM(GetDesktopWindow());
    EXPECT_EQ(has(changed, {text, WM_PALETTECHANGED, desktop}), 1);
    EXPECT_EQ(has(changed, {question, WM_PALETTECHANGED, desktop}), 1);
    EXPECT_EQ(has(changed, {question, WM_PALETTECHANGED, WPARAM(text)}), 1);
    EXPECT_EQ(has(changed, {text, WM_PALETTECHANGED, WPARAM(text)}), 0);
    EXPECT_EQ(has(asked, {question, WM_QUERYNEWPALETTE, 0}), 1);
    EXPECT_EQ(has(asked, {text, WM_PALETTECHANGED, WPARAM(question)}), 1);
    EXPECT_EQ(asked.size(), 2u);
}

// After the end-of-lesson box the lesson's commands and the media items are gray; the items of features the
// player does not have are gray all along; the program's own commands stay available.
TEST_F(PlayerAppTest, MenuGraysWhatCannotActAfterTheLessonEnds) {
    ASSERT_TRUE(Start(""));
    CompileScript(folder_.File(L"menus.zel"), u"OVCMenus\r\n#1\r\n?Type a.\r\n+a\r\n");
    const PlayResult r = PlayLesson("menus.ovl", {u"a"});
    ASSERT_TRUE(r.ended);
    ASSERT_FALSE(Player_LessonRunning());
    HMENU bar = GetMenu(Player().main);
    ASSERT_TRUE(bar);
    SendMessageW(Player().main, WM_INITMENU, WPARAM(bar), 0);
    auto Grayed = [bar](UINT id) { return (GetMenuState(bar, id, MF_BYCOMMAND) & MF_GRAYED) != 0; };
    for (UINT id : {IDM_QUIT_LESSON, IDM_GIVE_UP, IDM_PASS_BACK, IDM_PASS_FORWARD, IDM_PREVIOUS_ANSWER,
                    IDM_DIRECTIONS, IDM_PLAY_AUDIO, IDM_PLAY_VIDEO, IDM_MEDIA_CONTROLS, IDM_SAVE_AS, IDM_COPY_WINDOW,
                    IDM_DICTIONARY_MODE, IDM_JAPANESE_DICTIONARY, IDM_LOOK_UP_WORD, IDM_POPUP_EDIT, IDM_CLOSE_EDIT})
        EXPECT_TRUE(Grayed(id)) << id;
    for (UINT id : {IDM_EXIT, IDM_ABOUT, IDM_HELP, IDM_SWITCH_LANGUAGES, IDM_UNICODE_BROWSER, IDM_VIRTUAL_KEYBOARD})
        EXPECT_FALSE(Grayed(id)) << id;
}

// Help with no help file says that the help file is not installed, in the player's own box, rather than handing
// the help engine an empty or missing name: the player's own help, and the author's that a lesson names and its
// folder lacks.
TEST_F(PlayerAppTest, HelpWithoutAHelpFileSaysItIsNotInstalled) {
    ASSERT_TRUE(Start(""));
    {
        ovtest::DialogWatcher box(IDOK);
        SendMessageW(Player().main, WM_COMMAND, IDM_HELP, 0);
        ASSERT_TRUE(box.WaitHandled());
        EXPECT_EQ(box.Text(), L"The help file is not installed.");
        EXPECT_EQ(box.Caption(), L"WinOrvan 2.5");
    }
    CompileScript(folder_.File(L"helped.zel"), u"OVCHelped\r\n#1\r\n?<HELP FILE missing.hlp>Type ok: \r\n+ok\r\n");
    UINT menuState = MF_GRAYED;
    auto look = [&] {
        Menu_Update(GetMenu(Player().main));
        menuState = GetMenuState(GetMenu(Player().main), IDM_AUTHOR_HELP, MF_BYCOMMAND);
        PostMessageW(Player().main, WM_COMMAND, IDM_AUTHOR_HELP, 0);
    };
    const PlayResult r = PlayLessonActing("helped.ovl", {StudentAction{{}, {}, {}, {}, look}, StudentAction{u"ok"}});
    EXPECT_TRUE(r.ended) << r.shown;
    EXPECT_FALSE(menuState & MF_GRAYED);
    ASSERT_FALSE(r.boxes.empty());
    EXPECT_EQ(r.boxes[0], L"The help file is not installed.");
    EXPECT_EQ(r.captions[0], L"WinOrvan 2.5");
}

// The About box: the program's version, and the free memory and disk space in the words and digit groups of
// the language of the moment.
TEST_F(PlayerAppTest, AboutBoxShowsTheVersionAndLocalFigures) {
    ASSERT_TRUE(Start(""));
    struct Case { LANGID lang; const wchar_t* kilobytes; const wchar_t* megabytes; };
    for (const Case& c : {Case{1033, L" KB Free", L" MB Free"}, Case{1036, L" Ko libres", L" Mo libres"},
                          Case{1043, L" kB vrij", L" MB vrij"}}) {
        const LCID old = GetThreadLocale();
        SetThreadLocale(MAKELCID(c.lang, SORT_DEFAULT));
        wchar_t thousand[8] = {};
        GetLocaleInfoW(GetThreadLocale(), LOCALE_STHOUSAND, thousand, 8);
        ovtest::DialogWatcher box(IDOK);
        EXPECT_EQ(Player_About(Player().main), 0);
        ASSERT_TRUE(box.WaitHandled());
        SetThreadLocale(old);
        const std::wstring text = box.Text();
        EXPECT_NE(text.find(L"WinOrvan 2.5.0.0"), std::wstring::npos) << base::NarrowAnsi(text);
        for (const wchar_t* unit : {c.kilobytes, c.megabytes}) {
            const size_t at = text.find(unit);
            ASSERT_NE(at, std::wstring::npos) << c.lang << " " << base::NarrowAnsi(text);
            const size_t start = text.rfind(L'\n', at) + 1;   // the figure's own line
            const std::wstring figure = text.substr(start, at - start);
            EXPECT_FALSE(figure.empty()) << c.lang;
            // Every machine has more than a thousand kilobytes free: the figure has a group separator.
            if (unit == c.kilobytes) {
                EXPECT_NE(figure.find(thousand), std::wstring::npos) << c.lang << " " << base::NarrowAnsi(figure);
            }
        }
    }
}

// Every message box of the player shows its whole text in each of the five languages: each line measured with
// the box's font fits the box's text control.
TEST_F(PlayerAppTest, MessageBoxTextsFitTheirBoxesInEveryLanguage) {
    ASSERT_TRUE(Start(""));
    const UINT kBoxTexts[] = {10005, 10006, 10008, 10009, 10010, 10011, 10012, 10013, 10014, 10017, 10018,
                              10019, 10022, 10023, 10045, 10073, 10074, 10077, 10100, 10110, 10111,
                              10142, 10143, 10144, 10145, 10146, 10147, 10148, 10149};
    for (LANGID lang : {LANGID(1033), LANGID(1034), LANGID(1036), LANGID(1040), LANGID(1043)}) {
        const LCID old = GetThreadLocale();
        SetThreadLocale(MAKELCID(lang, SORT_DEFAULT));
        for (UINT id : kBoxTexts) {
            std::string text = player::ResourceStringA(id);
            ASSERT_FALSE(text.empty()) << lang << " " << id;
            if (id == 10005) {
                char summary[512] = {};
                std::snprintf(summary, sizeof summary, text.c_str(), 6, 6, 5, 1, 0, 5.5);
                text = summary;
            }
            const size_t arg = text.find("%s");
            if (arg != std::string::npos) text.replace(arg, 2, "C:\\Lessons\\Greetings and farewells.zel");
            ovtest::DialogWatcher box(IDOK);
            PlayerMessageBox(Player().main, text.c_str(), MAKEINTRESOURCEA(10001), MB_OK | MB_ICONEXCLAMATION);
            ASSERT_TRUE(box.WaitHandled()) << lang << " " << id;
            EXPECT_EQ(box.Unfitting(), L"") << lang << " " << id;
        }
        SetThreadLocale(old);
    }
}

}  // namespace

namespace {

TEST_F(PlayerAppTest, GiveUpAndPassKeysOnATaskThatRefusesThemSayWhy) {
    // The menu grays Give Up and Pass on such a task, and a grayed item's accelerator sends nothing: the keys
    // still reach the lesson, which says why it refuses them.
    ASSERT_TRUE(Start(""));
    CompileScript(folder_.File(L"refuse.zel"), u"OVCRefuse\r\n#1 <NO GIVE UP><NO PASS>\r\n?Type a: \r\n+a\r\n");
    PlayerState& p = Player();
    Player_RunLesson("refuse.ovl");
    ASSERT_TRUE(Play([] { return Player_RunningTasks() && Player_RunningTasks()->GetCurrent(); }));
    Menu_Update(GetMenu(p.main));
    // The answer caret is back once each box has gone.
    HWND answer = Wnd_GetRichText(Wnd_FromNumber(kQuestionWindow));
    ASSERT_TRUE(answer);
    // The caret follows the main window's focus. Tests running beside this one share the display, and a window
    // of theirs may take the focus: it is taken back then, but never from a window of the player's own, so a
    // caret the player itself fails to restore still shows.
    auto caretBack = [answer, main = p.main] {
        DWORD owner = 0;
        if (HWND fg = GetForegroundWindow(); !fg || (GetWindowThreadProcessId(fg, &owner), owner != GetCurrentProcessId()))
            SetForegroundWindow(main);
        return RTW_GetCaretVisible(answer) != 0;
    };
    ASSERT_TRUE(ovtest::PumpUntil(caretBack, 3000));
    struct Key {
        UINT vk;
        bool ctrl;
        const wchar_t* box;
    };
    for (const Key& k : {Key{VK_F6, false, L"Giving up is currently not an option"},
                         Key{'N', true, L"You cannot pass on this task"}}) {
        ovtest::DialogWatcher box(IDOK, 5000);
        BYTE state[256] = {};
        GetKeyboardState(state);
        state[VK_CONTROL] = k.ctrl ? 0x80 : 0;
        SetKeyboardState(state);
        MSG key{p.main, WM_KEYDOWN, k.vk, 1, 0, {}};
        EXPECT_TRUE(app_.PreTranslateMessage(&key)) << k.vk;
        state[VK_CONTROL] = 0;
        SetKeyboardState(state);
        EXPECT_TRUE(box.WaitHandled()) << k.vk;
        EXPECT_NE(box.Text().find(k.box), std::wstring::npos) << k.vk << " " << base::NarrowAnsi(box.Text());
        EXPECT_TRUE(ovtest::PumpUntil(caretBack, 3000)) << k.vk;
    }
    EXPECT_TRUE(Player_LessonRunning());
}

// Every item of the lesson menu, in each of the five languages, has room for its label and its key name with a
// gap between them: measured with the menu font against the item's box in the open menu.
struct MenuMeasure {
    HMENU menu = nullptr;
    std::wstring unfitting;
};
MenuMeasure g_menuMeasure;

void CALLBACK MeasureOpenMenu(HWND hwnd, UINT, UINT_PTR id, DWORD) {
    KillTimer(hwnd, id);
    MenuMeasure& m = g_menuMeasure;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    HFONT font = CreateFontIndirectW(&metrics.lfMenuFont);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    for (int k = 0, n = GetMenuItemCount(m.menu); k < n; ++k) {
        wchar_t text[128] = {};
        if (GetMenuStringW(m.menu, UINT(k), text, 128, MF_BYPOSITION) <= 0) continue;
        std::wstring label = text, key;
        if (const size_t tab = label.find(L'\t'); tab != std::wstring::npos) {
            key = label.substr(tab + 1);
            label.resize(tab);
        }
        RECT item{};
        if (!GetMenuItemRect(nullptr, m.menu, UINT(k), &item)) continue;
        RECT need{};
        DrawTextW(dc, label.c_str(), -1, &need, DT_CALCRECT | DT_SINGLELINE);
        int width = need.right;
        if (!key.empty()) {
            RECT k2{};
            DrawTextW(dc, key.c_str(), -1, &k2, DT_CALCRECT | DT_SINGLELINE);
            width += k2.right + tm.tmAveCharWidth;   // at least a character's room between label and key
        }
        if (width > item.right - item.left)
            m.unfitting += std::wstring(text) + L" needs " + std::to_wstring(width) + L", has " +
                           std::to_wstring(item.right - item.left) + L"\n";
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    EndMenu();
}

TEST_F(PlayerAppTest, MenuItemsHaveRoomForTheirLabelsAndKeysInEveryLanguage) {
    ASSERT_TRUE(Start(""));
    HWND main = Player().main;
    for (LANGID lang : {LANGID(1033), LANGID(1034), LANGID(1036), LANGID(1040), LANGID(1043)}) {
        const LCID old = GetThreadLocale();
        SetThreadLocale(MAKELCID(lang, SORT_DEFAULT));
        HMENU bar = LoadMenuW(GetModuleHandleW(L"ovres.dll"), MAKEINTRESOURCEW(103));
        SetThreadLocale(old);
        ASSERT_TRUE(bar) << lang;
        for (int i = 0, n = GetMenuItemCount(bar); i < n; ++i) {
            HMENU popup = GetSubMenu(bar, i);
            if (!popup || GetMenuItemCount(popup) == 0) continue;
            g_menuMeasure = MenuMeasure{popup, {}};
            SetTimer(main, 77, 100, MeasureOpenMenu);
            TrackPopupMenu(popup, TPM_RETURNCMD | TPM_NONOTIFY, 10, 10, 0, main, nullptr);
            EXPECT_EQ(g_menuMeasure.unfitting, L"") << lang << " menu " << i;
        }
        DestroyMenu(bar);
    }
}

}  // namespace

namespace {

TEST_F(PlayerAppTest, LessonAndTaskLanguagesAreTheOnesTheStudentTypesIn) {
    // The lesson is Greek from its start: Latin keys type Greek letters. The second task sets its own
    // language, in which the same keys type Latin letters again.
    ASSERT_TRUE(Start(""));
    CompileScript(folder_.File(L"greek.zel"),
                  u"OVCGreek\r\n@<LANGUAGE Greek>\r\n"
                  u"#1\r\n?Type good morning: \r\n+\u03ba\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1\r\n"
                  u"#2\r\n?<LANGUAGE Western European>Type hello: \r\n+hello\r\n");
    const UINT greek = GetLangID(LangByName, reinterpret_cast<LONG_PTR>("Greek"));
    ASSERT_NE(greek, 0u);
    ASSERT_NE(GetLangID(LangCurrent, 0), greek);
    const PlayResult r = PlayLesson("greek.ovl", {u"kalhmera", u"hello"});
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(r.LastBox().rfind(L"You answered 2 out of 2\n", 0), 0u) << base::NarrowAnsi(r.LastBox()) << "\n" << r.shown;
}

// The language menu's caption in the menu bar names the current language, as the student sees it.
std::string LanguageCaption() {
    wchar_t text[80] = {};
    GetMenuStringW(GetMenu(Player().main), 3, text, 80, MF_BYPOSITION);
    return base::NarrowAnsi(text);
}

std::string CurrentLanguage() {
    char name[75] = {};
    GetLangName(name, LangCurrent, 0);
    return name;
}

TEST_F(PlayerAppTest, EachTaskIsAnsweredWithItsKeyboardAndF3AlwaysSwitches) {
    // Tasks 1 and 3 name their own language, 2 and 4 none: those are answered in the lesson's. The student
    // presses F3 (the accelerator) before a wrong answer and again after its feedback, and uses the language
    // menu; each time F3 switches, and what the student types is judged in the keyboard shown.
    ASSERT_TRUE(Start(""));
    CompileScript(folder_.File(L"keys.zel"),
                  u"OVCKeyboards\r\n@<LANGUAGE Western European>\r\n"
                  u"#1\r\n?<LANGUAGE Greek>Good morning in Greek: \r\n+\u03ba\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1\r\n"
                  u"#2\r\n?Type done: \r\n+done\r\n"
                  u"#3\r\n?<LANGUAGE Russian>Yes in Greek: \r\n+\u03bd\u03b1\u03b9\r\n"
                  u"#4\r\n?Type thanks: \r\n+thanks\r\n");
    std::vector<std::string> seen;   // the keyboard at each step, as "step=language"
    auto note = [&seen](const char* step) {
        seen.push_back(std::string(step) + "=" + CurrentLanguage());
        EXPECT_EQ(LanguageCaption(), "&Language: " + CurrentLanguage()) << step;
    };
    auto f3 = [this] {
        MSG key{Player().main, WM_KEYDOWN, VK_F3, 1, 0, {}};
        EXPECT_TRUE(app_.PreTranslateMessage(&key));
    };
    auto menu = [](const char* name) {
        for (UINT i = 0; i < LanguageCount(); ++i) {
            char item[75] = {};
            if (GetLangName(item, LangByIndex, i) && std::strcmp(item, name) == 0)
                SendMessageW(Player().main, WM_COMMAND, IDM_LANGUAGE_FIRST + i, 0);
        }
    };
    auto look = [](std::function<void()> f) { return StudentAction{{}, {}, {}, {}, std::move(f)}; };
    // Keys typed and shown before Enter judges them.
    auto typeAndLook = [](const char16_t* keys, const wchar_t* capture) {
        TypeKeys(keys);
        ovtest::CaptureWindow(Player().main, capture);
        PostMessageW(Player().main, WM_KEYDOWN, VK_RETURN, 1);
    };
    const std::vector<StudentAction> actions = {
        look([&] { note("1 asked"); f3(); note("1 F3"); }),
        StudentAction{u"hello"},   // wrong: typed in Latin after F3
        look([&] {
            note("1 again");
            f3();
            note("1 again F3");
            f3();
            note("1 again F3 F3");
            typeAndLook(u"kalhmera", L"keyboard_task1");
        }),
        look([&] {
            note("2 asked");
            typeAndLook(u"done", L"keyboard_task2");
        }),
        look([&] {
            note("3 asked");
            menu("Greek");
            note("3 menu");
            f3();
            note("3 menu F3");
            f3();
            note("3 menu F3 F3");
            typeAndLook(u"nai", L"keyboard_task3");
        }),
        look([&] {
            note("4 asked");
            typeAndLook(u"thanks", L"keyboard_task4");
        }),
    };
    const PlayResult r = PlayLessonActing("keys.ovl", actions);
    EXPECT_TRUE(r.ended) << r.shown;
    const std::vector<std::string> expected = {
        "1 asked=Greek", "1 F3=Western European",
        "1 again=Greek", "1 again F3=Western European", "1 again F3 F3=Greek",
        "2 asked=Western European",
        "3 asked=Russian", "3 menu=Greek", "3 menu F3=Western European", "3 menu F3 F3=Greek",
        "4 asked=Western European"};
    EXPECT_EQ(Joined(seen), Joined(expected));
    EXPECT_EQ(r.LastBox().rfind(L"You answered 4 out of 4\n", 0), 0u) << base::NarrowAnsi(r.LastBox()) << "\n" << r.shown;
    // The student's words as the player echoed them: Latin where the task asks for Latin.
    EXPECT_NE(r.shown.find("Type done: |done"), std::string::npos) << r.shown;
    EXPECT_NE(r.shown.find("Type thanks: |thanks"), std::string::npos) << r.shown;
    EXPECT_NE(r.shown.find("Good morning in Greek: |hello"), std::string::npos) << r.shown;
}

}  // namespace

namespace {

// What the hostile-lesson test does from inside the player's loops: a thread timer fires there too.
struct Hostile {
    std::function<bool()> when;   // the moment to act
    std::function<void()> act;
    DWORD actedAt = 0;
    bool busyWhenActed = false;
};
Hostile g_hostile;

void CALLBACK HostileTick(HWND, UINT, UINT_PTR, DWORD) {
    Hostile& h = g_hostile;
    if (h.actedAt || !h.when || !h.when()) return;
    h.actedAt = GetTickCount();
    h.busyWhenActed = Lsn_WalkBusy();
    h.act();
}

// Tasks without an answer, each of 999 lines that loop for as long as a line may, or a task whose line waits
// 2.55 seconds for as many rounds (hours).
std::u16string HostileScript(int loopingTasks, bool waits) {
    std::u16string s = u"OVCHostile\r\n@<INTEGER n = 1><KEEP QUESTION>\r\n";
    for (int t = 1; t <= loopingTasks; ++t) {
        s += u"#l" + std::u16string(1, char16_t(u'a' + t)) + u" <NO CARET>\r\n";
        for (int line = 0; line < 999; ++line) s += u"?<WHILE n EQ 1><BO>\r\n";
    }
    if (waits) s += u"#w <NO CARET>\r\n?<WHILE n EQ 1><WAIT 255>\r\n";
    return s;
}

TEST_F(PlayerAppTest, HostileLessonEndsInBoundedTimeAndQuitOrCloseEndsItsWalk) {
    ASSERT_TRUE(Start(""));
    PlayerState& p = Player();
    CompileScript(folder_.File(L"five.zel"), HostileScript(5, false));
    CompileScript(folder_.File(L"loops.zel"), HostileScript(20, false));
    CompileScript(folder_.File(L"waits.zel"), HostileScript(0, true));

    // Left alone, five looping tasks run out of their walks' steps one after the other: the lesson ends.
    DWORD fiveTasksTook = 0;   // on this machine, as busy as it is now
    {
        ovtest::DialogWatcher completed(IDOK, 120000);
        const DWORD start = GetTickCount();
        Player_RunLesson("five.ovl");
        bool ran = false;
        ASSERT_TRUE(Play([&ran] { return (ran |= Player_LessonRunning()) && !Player_LessonRunning(); }, 120000));
        const DWORD took = GetTickCount() - start;
        ASSERT_TRUE(completed.WaitHandled());
        EXPECT_EQ(completed.Text(), L"Lesson Completed");
        EXPECT_LT(took, ovtest::Bound(60000));
        fiveTasksTook = took;
        std::printf("five looping tasks played to the lesson's end in %lu ms\n", static_cast<unsigned long>(took));
    }

    // The student quits or closes the player while the loops (twenty tasks of them) or the waits run: the walk
    // ends at once, without the tasks after it.
    enum class Act { QuitLesson, Escape, Close };
    const struct {
        const char* lesson;
        Act act;
    } cases[] = {
        {"loops.ovl", Act::QuitLesson}, {"loops.ovl", Act::Escape}, {"loops.ovl", Act::Close},
        {"waits.ovl", Act::QuitLesson}, {"waits.ovl", Act::Escape}, {"waits.ovl", Act::Close},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lesson) + " " + std::to_string(int(c.act)));
        if (!IsWindow(p.main)) {
            ASSERT_TRUE(Start(""));
        }
        HWND main = p.main;
        const bool waits = std::strcmp(c.lesson, "waits.ovl") == 0;
        const DWORD start = GetTickCount();
        g_hostile = Hostile{};
        g_hostile.when = [waits, start] {
            return waits ? Flow_Waiting() : Lsn_WalkBusy() && GetTickCount() - start > 300;
        };
        g_hostile.act = [act = c.act, main] {
            if (act == Act::QuitLesson) PostMessageW(main, WM_COMMAND, IDM_QUIT_LESSON, 0);
            else if (act == Act::Escape) PostMessageW(main, WM_KEYDOWN, VK_ESCAPE, 1);
            else PostMessageW(main, WM_CLOSE, 0, 0);
        };
        // Esc and the close ask first; the student says yes, once.
        ovtest::DialogWatcher question(IDYES, c.act == Act::QuitLesson ? 1 : 20000);
        const UINT_PTR timer = SetTimer(nullptr, 0, 10, HostileTick);
        Player_RunLesson(c.lesson);
        const bool ended = ovtest::PumpUntil(
            [main, act = c.act] { return act == Act::Close ? !IsWindow(main) : g_hostile.actedAt && !Player_LessonRunning(); },
            60000);
        const DWORD endedAt = GetTickCount();
        KillTimer(nullptr, timer);
        ASSERT_TRUE(ended);
        ASSERT_NE(g_hostile.actedAt, 0u);
        EXPECT_TRUE(g_hostile.busyWhenActed);
        // At once: within 2 s, or on a machine too slow for that (up to the run's scale) within the time five
        // looping tasks took on it, while the rest of the twenty would take nearly four times as long.
        EXPECT_LT(endedAt - g_hostile.actedAt,
                  std::min<DWORD>(ovtest::Bound(2000), std::max<DWORD>(2000, fiveTasksTook)));
        std::printf("%s, act %d: ended %lu ms after it\n", c.lesson, int(c.act),
                    static_cast<unsigned long>(endedAt - g_hostile.actedAt));
        if (c.act != Act::QuitLesson) {
            EXPECT_TRUE(question.WaitHandled());
            EXPECT_EQ(question.Text(), c.act == Act::Close ? L"Exit WinOrvan?" : L"Quit this lesson?");
        }
        EXPECT_FALSE(Player_LessonRunning());
        EXPECT_FALSE(Lsn_WalkBusy());
        MSG m;
        while (PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
    }
}

}  // namespace

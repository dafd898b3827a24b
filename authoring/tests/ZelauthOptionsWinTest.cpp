// The authoring program's options, script options, tutorial references, lesson directions and the run in the
// player under Wine, driven as a teacher drives them: the dialogs are filled in and answered on a second thread
// while the program runs them, and the player is started on the saved lesson.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "base/core/AnsiText.h"
#include "suite/ovarc/AnswerDlgIds.h"
#include "suite/ovtxt/compiler/core/LessonCompiler.h"
#include "resources/editorset/EditorSetIds.h"
#include "authoring/tests/AuthoredLessons.h"
#include "editor/mle/win/MleEditor.h"
#include "editor/mle/tests/MleEditorFixture.h"
#include "editor/mle/win/MleWindow.h"
#include "suite/ovarc/OvarcIds.h"
#include "authoring/core/MarkingOptionsRules.h"
#include "authoring/core/NodeTypes.h"
#include "authoring/win/OptionsDialogs.h"
#include "authoring/core/ObjectFile.h"
#include "suite/ovarc/OptionsDlgIds.h"
#include "editor/shell/win/Shell.h"
#include "editor/shell/win/ShellDialogs.h"
#include "editor/shell/win/ShellState.h"
#include "suite/ovtxt/TextServices.h"
#include "authoring/win/ZelauthShell.h"
#include "authoring/tests/ZelauthStart.h"
#include "langinfo/ovkey.h"
#include "testing/wintest/AnsiPath.h"
#include "testing/time/TimeBounds.h"
#include "testing/wintest/WinTest.h"

namespace {

using namespace ovauthor;

CAuthorApp* g_app = nullptr;
ovtest::TempFolder* g_data = nullptr;

LRESULT Command(UINT id) { return SendMessageW(Shell().frame, WM_COMMAND, id, 0); }
LessonNode& Root() { return *ZelauthLesson().root; }
const LessonNode& LessonOptions() { return *FirstChildOfType(&Root(), kMarkingOptions); }

std::wstring Text(HWND w) {
    wchar_t text[512] = {};
    GetWindowTextW(w, text, 512);
    return text;
}

void Press(HWND dialog, int button) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), LPARAM(GetDlgItem(dialog, button)));
}
void Click(HWND dialog, int box) { SendMessageW(GetDlgItem(dialog, box), BM_CLICK, 0, 0); }
bool IsChecked(HWND dialog, int box) { return SendMessageW(GetDlgItem(dialog, box), BM_GETCHECK, 0, 0) == BST_CHECKED; }
void Type(HWND dialog, int field, const wchar_t* text) { SetWindowTextW(GetDlgItem(dialog, field), text); }
void WaitGone(HWND window) {
    for (DWORD i = 0; i < ovtest::Bound(800) && IsWindow(window) && IsWindowVisible(window); ++i) Sleep(10);
}
// OK pressed on a dialog that refuses it: the text of the box that says why (answered by `boxes`).
std::wstring Refused(HWND dialog, ovtest::BoxAnswerer& boxes) {
    const size_t before = boxes.Texts().size();
    Press(dialog, IDOK);
    for (DWORD until = GetTickCount() + ovtest::Bound(8000); boxes.Texts().size() == before && GetTickCount() < until;)
        Sleep(20);
    for (DWORD until = GetTickCount() + ovtest::Bound(2000); boxes.BoxShown() && GetTickCount() < until;) Sleep(20);
    return boxes.Texts().size() > before ? boxes.Texts().back() : L"(no box)";
}

// A teacher at a dialog the program shows: `fill` is run on a second thread once the dialog is up (it fills the
// dialog in and answers it), while the command that shows it runs here.
void AtDialog(const std::wstring& caption, UINT command, const std::function<void(HWND)>& fill) {
    std::thread teacher([&] {
        HWND dialog = ovtest::WaitForShownDialog(caption, 8000);
        ASSERT_TRUE(dialog) << "no dialog " << std::string(caption.begin(), caption.end());
        fill(dialog);
        WaitGone(dialog);
    });
    Command(command);
    teacher.join();
    ovtest::PumpPending();
}

class ZelauthOptions : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        g_data = new ovtest::TempFolder;
        ovtest::CopyDataFiles(*g_data, {L"*.ini", L"*.OVK", L"*.inf", L"*.ovf", L"*.ogi"});
        // The fonts the teacher's language offers.
        const std::wstring latin = g_data->File(L"latin1.ini");
        WritePrivateProfileStringW(L"Language", L"Font1", L"Liberation Serif", latin.c_str());
        WritePrivateProfileStringW(L"Language", L"Font2", L"Liberation Sans", latin.c_str());
        g_app = StartZelauth(g_data->Path());
        // A lesson of two cloze tasks, named on the command line as a teacher opens one from the desktop.
        // It lies in a folder of the teacher's own, outside the data folder.
        std::filesystem::create_directory(g_data->File(L"lessons"));
        const std::filesystem::path lesson = g_data->File(L"lessons\\sat on the mat.ova");
        ObjectFileError error;
        if (!g_app || !WriteObjectFile(*test::FixtureLessons()[4].build(), lesson, &error)) return;
        OpenCommandLineLesson(("\"" + ovtest::AnsiPath(lesson.wstring()) + "\"").c_str());
        ovtest::PumpPending();
        started_ = TRUE;
    }
    static void TearDownTestSuite() {
        StopZelauth(g_app);
        delete g_data;
    }
    void SetUp() override {
        ASSERT_TRUE(started_);
        ASSERT_EQ(CountTasks(Root()), 3u) << "the lesson opened";
    }
    static inline BOOL started_ = FALSE;
};

TEST_F(ZelauthOptions, ScriptOptionsTakeAPrefixTheScriptCanCarryAndTheCurrentLanguage) {
    std::wstring reserved, tooLong;
    bool prefixFieldOnAtStart = true;
    AtDialog(L"Script Options", IDM_GENERAL_OPTIONS, [&](HWND d) {
        prefixFieldOnAtStart = IsWindowEnabled(GetDlgItem(d, IDC_SCRIPT_PREFIX));
        Click(d, IDC_SCRIPT_PREFIX_ON);
        ovtest::BoxAnswerer boxes(d);
        Type(d, IDC_SCRIPT_PREFIX, L"Group");
        reserved = Refused(d, boxes);
        Type(d, IDC_SCRIPT_PREFIX, L"abcdefghijk");
        tooLong = Refused(d, boxes);
        Type(d, IDC_SCRIPT_PREFIX, L"grp");
        Click(d, IDC_SCRIPT_FLAG_FIRST);   // random order
        ovtest::CaptureWindow(d, L"zelauth-script-options");
        Press(d, IDOK);
    });
    EXPECT_FALSE(prefixFieldOnAtStart);
    EXPECT_NE(reserved.find(L"\"Group\" is a reserved keyword"), std::wstring::npos) << reserved;
    EXPECT_NE(tooLong.find(L"longer than 10"), std::wstring::npos) << tooLong;
    EXPECT_EQ(TaskLabelPrefix(), "grp");
    EXPECT_TRUE(Root().Word(1) & rootflag::kRandomOrder);
    EXPECT_EQ(Root().Word(0), GetCurrentLangOffset());

    // Unchecking the prefix box empties the prefix; Cancel keeps what was there.
    AtDialog(L"Script Options", IDM_GENERAL_OPTIONS, [&](HWND d) { Press(d, IDCANCEL); });
    EXPECT_EQ(TaskLabelPrefix(), "grp");
}

TEST_F(ZelauthOptions, TutorialReferencesAndTheBlankWidthGoIntoTheLesson) {
    AtDialog(L"Tutorial References", IDM_TUTORIAL_REFERENCES, [&](HWND d) {
        Type(d, 701, L"grammar.hlp");
        Type(d, 711, L"Prepositions of place");
        Press(d, IDOK);
    });
    const LessonNode* refs = FirstChildOfType(GetCurrentTask(Root()), kTutorialRefs);
    ASSERT_TRUE(refs);
    EXPECT_EQ(refs->Text8At(0, kTutorialFieldCapacity), "grammar.hlp");
    EXPECT_EQ(refs->Text8At(500, kTutorialFieldCapacity), "Prepositions of place");

    // The blank width follows the longest answer of the cloze tasks: a smaller one is raised on OK, once.
    const uint16_t widthBefore = LessonOptions().Word(6);
    AtDialog(L"Marking Options", IDM_MARKING_OPTIONS, [&](HWND d) {
        Type(d, IDC_OPT_FIELD_701, L"2");
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(LessonOptions().Word(6), widthBefore) << "Cancel changes nothing";
    std::wstring warning, raised;
    AtDialog(L"Marking Options", IDM_MARKING_OPTIONS, [&](HWND d) {
        if (!IsChecked(d, IDC_OPT_FIXED_WIDTH)) Click(d, IDC_OPT_FIXED_WIDTH);
        Type(d, IDC_OPT_FIELD_701, L"2");
        ovtest::BoxAnswerer boxes(d);
        warning = Refused(d, boxes);
        raised = Text(GetDlgItem(d, IDC_OPT_FIELD_701));
        ovtest::CaptureWindow(d, L"zelauth-marking-options");
        Press(d, IDOK);
    });
    EXPECT_NE(warning.find(L"raised"), std::wstring::npos) << warning;
    EXPECT_TRUE(LessonOptions().Word(0) & opt0::kFixedWidth);
    EXPECT_GT(LessonOptions().Word(6), 2);
    EXPECT_EQ(std::to_wstring(LessonOptions().Word(6)), raised);
}

TEST_F(ZelauthOptions, LessonOptionsAndFurtherOptionsWriteTheirWords) {
    const uint16_t w3 = LessonOptions().Word(3);
    std::wstring firstFeedback;
    AtDialog(L"Lesson Options", IDM_LESSON_OPTIONS, [&](HWND d) {
        Click(d, IDC_OPT_TASK_BITS);   // bit 0
        Type(d, IDC_OPT_FIELD_701, L"3");
        Press(d, IDC_OPT_MORE_BUTTON);
        HWND more = ovtest::WaitForShownDialog(L"More Lesson Options", 8000);
        ASSERT_TRUE(more);
        Type(more, IDC_OPT_FIELD_705, L"9");
        Click(more, IDC_OPT_MORE_BITS + 5);   // letter case counts
        ovtest::CaptureWindow(more, L"zelauth-more-options");
        Press(more, IDOK);
        WaitGone(more);
        const std::wstring wrong = L"Non, pas ici.";
        HWND field = GetDlgItem(d, IDC_OPT_FEEDBACK_WRONG);
        for (wchar_t c : wrong) PostMessageW(field, WM_CHAR, c, 1);
        // OK only once the field (empty before) has taken every key.
        const LRESULT typed = LRESULT(wrong.size());
        for (DWORD i = 0; i < ovtest::Bound(300) && SendMessageW(field, WM_GETTEXTLENGTH, 0, 0) < typed; ++i) Sleep(10);
        ovtest::CaptureWindow(d, L"zelauth-lesson-options");
        Press(d, IDOK);
    });
    const LessonNode& o = LessonOptions();
    EXPECT_EQ(o.Word(3), uint16_t(w3 ^ 1));
    EXPECT_EQ(o.Word(4), 3);
    EXPECT_EQ(o.Word(8), 9);
    EXPECT_TRUE(o.Word(9) & opt9::kCaseCounts);
    // The feedback texts of the lesson: the first keeps its default, the third holds what was typed.
    const LessonNode* texts = FirstChildOfType(&Root(), kResponseTexts);
    ASSERT_TRUE(texts);
    EXPECT_FALSE(NodeTextEmpty(NodeNthChildOfType(texts, 0, kTextItem)));
    const LessonNode* wrong = NodeNthChildOfType(texts, 2, kTextItem);
    ASSERT_TRUE(wrong && wrong->Text());
    EXPECT_EQ(*wrong->Text(), u"Non, pas ici.");
}

// The lesson compiler takes at most 99 tries: the fields take two digits, and a longer number set into one is
// held to the bound.
TEST_F(ZelauthOptions, TriesTakeTwoDigits) {
    const uint16_t tries = LessonOptions().Word(4), giveUp = LessonOptions().Word(5);
    AtDialog(L"Lesson Options", IDM_LESSON_OPTIONS, [&](HWND d) {
        HWND tries = GetDlgItem(d, IDC_OPT_FIELD_701);
        SetWindowTextW(tries, L"");
        for (wchar_t c : std::wstring(L"300")) SendMessageW(tries, WM_CHAR, c, 1);
        EXPECT_EQ(Text(tries), L"30");
        Type(d, IDC_OPT_FIELD_702, L"250");
        Press(d, IDOK);
    });
    EXPECT_EQ(LessonOptions().Word(4), 30);
    EXPECT_EQ(LessonOptions().Word(5), 99);
    // The later tests run the lesson, which the compiler refuses with more tries before giving up than tries.
    AtDialog(L"Lesson Options", IDM_LESSON_OPTIONS, [&](HWND d) {
        Type(d, IDC_OPT_FIELD_701, std::to_wstring(tries).c_str());
        Type(d, IDC_OPT_FIELD_702, std::to_wstring(giveUp).c_str());
        Press(d, IDOK);
    });
}

TEST_F(ZelauthOptions, LessonDirectionsAreOneNodeEditedInAModelessDialog) {
    SendMessageW(Shell().mdiClient, WM_MDIACTIVATE, WPARAM(GetPaneWnd(kPaneMainText)), 0);
    ovtest::PumpPending();
    Command(IDM_SCRIPT_DIRECTIONS);
    HWND dialog = ModelessDialog();
    ASSERT_TRUE(dialog && IsWindow(dialog));
    Command(IDM_SCRIPT_DIRECTIONS);   // a second time: the same dialog, the same node
    EXPECT_EQ(ModelessDialog(), dialog);
    EXPECT_EQ(CountChildrenOfType(&Root(), kTaskGroup), 1u);
    mletest::Load(GetDlgItem(dialog, IDC_DIRECTIONS_TEXT), L"Type the missing words.");
    ovtest::PumpPending();
    ovtest::CaptureWindow(dialog, L"zelauth-lesson-directions");
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(ModelessDialog(), nullptr);
    const LessonNode* directions = FirstChildOfType(&Root(), kTaskGroup);
    ASSERT_TRUE(directions && directions->Text());
    EXPECT_EQ(*directions->Text(), u"Type the missing words.");
}

// The cloze editor's Options: new options of the task, taken back again by Cancel, kept by OK with the blank
// width raised to the task's longest answer.
TEST_F(ZelauthOptions, TaskMarkingOptionsAreTheTasksOwnOrNone) {
    Command(IDM_NEXT_TASK);   // the cloze task of two blanks
    ovtest::PumpPending();
    LessonNode& task = *GetCurrentTask(Root());
    ASSERT_EQ(task.Word(1), kTaskCloze);
    while (NodeDetachNthOfType(task, 0, kMarkingOptions)) {   // a task that has no options of its own yet
    }
    const size_t options = CountChildrenOfType(&task, kMarkingOptions), texts = CountChildrenOfType(&task, kResponseTexts);
    auto open = [&](const std::function<void(HWND)>& fill) {
        NodeAppendChild(task, NewMarkingOptions());
        NodeAppendChild(task, NewResponseTexts({}));
        std::thread teacher([&] {
            HWND d = ovtest::WaitForShownDialog(L"Task Marking Options", 8000);
            ASSERT_TRUE(d);
            fill(d);
            WaitGone(d);
        });
        const INT_PTR result = RunModalDialog(HINSTANCE(Shell().resources), Shell().frame, IDD_TASK_MARKING_OPTIONS,
                                              OATaskMarkOptDlgProc, 11);
        teacher.join();
        return result;
    };
    EXPECT_EQ(open([](HWND d) { Press(d, IDCANCEL); }), 1);
    EXPECT_EQ(CountChildrenOfType(&task, kMarkingOptions), options);
    EXPECT_EQ(CountChildrenOfType(&task, kResponseTexts), texts);

    std::wstring warning;
    EXPECT_EQ(open([&](HWND d) {
        if (!IsChecked(d, IDC_OPT_FIXED_WIDTH)) Click(d, IDC_OPT_FIXED_WIDTH);
        Type(d, IDC_OPT_TASK_WIDTH, L"1");
        ovtest::BoxAnswerer boxes(d);
        warning = Refused(d, boxes);
        ovtest::CaptureWindow(d, L"zelauth-task-marking-options");
        Press(d, IDOK);
    }), 0);
    EXPECT_NE(warning.find(L"raised"), std::wstring::npos) << warning;
    ASSERT_EQ(CountChildrenOfType(&task, kMarkingOptions), 1u);
    const LessonNode* own = FirstChildOfType(&task, kMarkingOptions);
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->Word(0) & opt0::kFixedWidth);
    EXPECT_EQ(own->Word(6), GetLongestAnswerLength(task));
    EXPECT_EQ(own->Word(3), LessonOptions().Word(3)) << "started from the lesson's";
    Command(IDM_PREVIOUS_TASK);
    ovtest::PumpPending();
}

// The font of the current language: a line of its own in the carried-text pane, or a command at the selection.
TEST_F(ZelauthOptions, FontCommandsWriteTheChosenFace) {
    HWND carried = GetPaneWnd(kPaneCarriedText);
    mletest::Load(carried, L"<BLUE>");
    Mle_SetCaret(carried, 6, 0);
    std::wstring face;
    auto chooseFirst = [&](HWND d) {
        SendDlgItemMessageW(d, IDC_SHELL_CHOICE, CB_SETCURSEL, 0, 0);
        face = Text(GetDlgItem(d, IDC_SHELL_CHOICE));
        Press(d, IDOK);
    };
    AtDialog(L"Font", IDM_FONT_LINE, chooseFirst);
    ASSERT_FALSE(face.empty());
    EXPECT_EQ(mletest::Text(carried), L"<BLUE>\r\n<FONT " + face + L">");
    // At the caret's line start no line break comes first.
    mletest::Load(carried, L"");
    AtDialog(L"Font", IDM_FONT_LINE, chooseFirst);
    EXPECT_EQ(mletest::Text(carried), L"<FONT " + face + L">");
    mletest::Load(carried, L"");

    HWND scratch = GetPaneWnd(kPaneScratch);
    SendMessageW(Shell().mdiClient, WM_MDIACTIVATE, WPARAM(scratch), 0);
    ovtest::PumpPending();
    mletest::Load(scratch, L"ab");
    Mle_SetCaret(scratch, 1, 0);
    AtDialog(L"Font", IDM_FONT_COMMAND, chooseFirst);
    EXPECT_EQ(mletest::Text(scratch), L"a<FONT " + face + L">b");
    mletest::Load(scratch, L"");
    Mle_SetModified(scratch, 0);
    SendMessageW(Shell().mdiClient, WM_MDIACTIVATE, WPARAM(GetPaneWnd(kPaneMainText)), 0);
    ovtest::PumpPending();
}

// The player that the Run command started, once its main window shows; it is closed when the test is done.
struct StartedPlayer {
    HWND window = nullptr;
    DWORD pid = 0;
    HANDLE process = nullptr;
    StartedPlayer() {
        for (DWORD until = GetTickCount() + ovtest::Bound(20000); GetTickCount() < until; Sleep(100)) {
            ovtest::PumpPending();
            window = FindWindowW(L"WinOrvan", nullptr);
            if (window && IsWindowVisible(window)) break;
        }
        if (!window) return;
        GetWindowThreadProcessId(window, &pid);
        process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
    }
    ~StartedPlayer() {
        if (window) PostMessageW(window, WM_CLOSE, 0, 0);
        if (!process) return;
        // A player whose lesson still runs asks before it closes: it is ended, and gone before the next test.
        if (WaitForSingleObject(process, 10000) != WAIT_OBJECT_0) {
            TerminateProcess(process, 0);
            WaitForSingleObject(process, ovtest::Bound(10000));
        }
        CloseHandle(process);
    }
    StartedPlayer(const StartedPlayer&) = delete;
    StartedPlayer& operator=(const StartedPlayer&) = delete;
};

TEST_F(ZelauthOptions, TheSavedScriptCarriesTheOptionsAndThePlayerRunsIt) {
    {
        ovtest::BoxAnswerer saved;   // the box that says the lesson is saved
        Command(IDM_SAVE_SCRIPT);
    }
    const std::filesystem::path script = g_data->File(L"lessons\\sat on the mat.ZEL");
    std::ifstream in(script, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 8u);
    std::u16string text(bytes.size() / 2, u'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    EXPECT_NE(text.find(u"grp1"), std::u16string::npos) << "the task labels carry the prefix";
    EXPECT_NE(text.find(u"grammar.hlp"), std::u16string::npos);
    EXPECT_NE(text.find(u"Type the missing words."), std::u16string::npos);

    // Run: the player is started on the lesson, the current task only.
    ASSERT_EQ(FindWindowW(L"WinOrvan", nullptr), nullptr);
    AtDialog(L"Run in the Player", IDM_RUN_LESSON, [&](HWND d) {
        Type(d, IDC_RUN_TASKS, L"2");
        EXPECT_TRUE(IsChecked(d, IDC_RUN_TYPED)) << "typing picks the typed tasks";
        ovtest::CaptureWindow(d, L"zelauth-run-dialog");
        Press(d, IDOK);
    });
    const StartedPlayer started;
    const HWND player = started.window;
    ASSERT_TRUE(player) << "the player did not start";
    EXPECT_TRUE(IsWindowVisible(player)) << "the player runs the lesson";
    Sleep(1500);
    ovtest::CaptureWindow(player, L"zelauth-run-player");

    // A second run, of the current task, signals the running player instead of starting another: it takes the
    // request, compiles the script (hidden meanwhile when it has its selection window) and runs the lesson again,
    // in windows of its own.
    HWND lessonWindow = FindWindowExW(player, nullptr, L"OrvanWindow", nullptr);
    ASSERT_TRUE(lessonWindow);
    AtDialog(L"Run in the Player", IDM_RUN_LESSON, [&](HWND d) {
        Click(d, IDC_RUN_CURRENT);
        Press(d, IDOK);
    });
    const auto again = [&] {
        return IsWindowVisible(player) && FindWindowExW(player, nullptr, L"OrvanWindow", nullptr) != lessonWindow;
    };
    for (DWORD until = GetTickCount() + ovtest::Bound(15000); !again() && GetTickCount() < until;) Sleep(50);
    EXPECT_TRUE(again()) << "the player runs the lesson again";
    LPSTR waitingPath = nullptr, waitingRanges = nullptr;
    EXPECT_FALSE(lzelGetRunScript(&waitingPath, &waitingRanges)) << "the player took the request";
    DWORD_PTR answer = 0;
    EXPECT_TRUE(SendMessageTimeoutW(player, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, ovtest::Bound(5000), &answer))
        << "the player answers";
}

BOOL CALLBACK AppendText(HWND child, LPARAM all) {
    wchar_t text[4096] = {};
    DWORD_PTR n = 0;
    if (IsWindowVisible(child) &&
        SendMessageTimeoutW(child, WM_GETTEXT, 4096, LPARAM(text), SMTO_ABORTIFHUNG, ovtest::Bound(2000), &n) && n > 0)
        reinterpret_cast<std::wstring*>(all)->append(text).append(L"\n");
    return TRUE;
}

struct BoxSearch {
    DWORD pid;
    HWND box;
};

BOOL CALLBACK FindPlayerBox(HWND w, LPARAM lp) {
    auto* search = reinterpret_cast<BoxSearch*>(lp);
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    wchar_t cls[16] = {};
    GetClassNameW(w, cls, 16);
    if (owner == search->pid && IsWindowVisible(w) && std::wstring(cls) == L"#32770") search->box = w;
    return !search->box;
}

// A message box the player (process `pid`) shows; null when none is up.
HWND PlayerBox(DWORD pid) {
    BoxSearch search{pid, nullptr};
    EnumWindows(FindPlayerBox, LPARAM(&search));
    return search.box;
}

// The texts the player's windows show now, one after the other (read from the author's process).
std::wstring PlayerTexts(HWND player) {
    std::wstring all;
    EnumChildWindows(player, AppendText, LPARAM(&all));
    return all;
}

// Run with some tasks when no player runs: the player that starts runs those tasks only, from the first of them,
// as a running player does. The student answers each task; the first task never shows. (After the script options
// test the task labels carry the prefix "grp": the player still finds the tasks by their numbers.)
TEST_F(ZelauthOptions, AFreshPlayerRunsOnlyTheTasksChosen) {
    ASSERT_EQ(FindWindowW(L"WinOrvan", nullptr), nullptr) << "a player of an earlier test still runs";

    // Three tasks in a lesson and a folder with dots in their names.
    NodePtr lesson = NewLesson();
    const char16_t* const kWords[] = {u"one", u"two", u"three"};
    for (const char16_t* word : kWords) {
        LessonNode& task = *NthTask(*lesson, CountTasks(*lesson) - 1);
        SetTaskType(task, kTaskFree);
        SetPaneText(task, kMainTextNode, u"Question " + std::u16string(word) + u": type the word " + word + u".");
        AddAnswer(task, 0, word, u"Right.");
        CompleteTask(*lesson, task);
    }
    std::filesystem::create_directory(g_data->File(L"unit.2"));
    const std::filesystem::path path = g_data->File(L"unit.2\\three.words.ova");
    ObjectFileError error;
    ASSERT_TRUE(WriteObjectFile(*lesson, path, &error)) << error.message;
    const std::filesystem::path before = ZelauthLesson().fileName;
    struct Reopen {   // the suite's lesson comes back for the tests after this one
        std::filesystem::path path;
        ~Reopen() {
            ovtest::BoxAnswerer boxes;
            OpenCommandLineLesson(("\"" + ovtest::AnsiPath(path.wstring()) + "\"").c_str());
            ovtest::PumpPending();
        }
    } reopen{before};
    {
        ovtest::BoxAnswerer boxes;
        OpenCommandLineLesson(("\"" + ovtest::AnsiPath(path.wstring()) + "\"").c_str());
        ovtest::PumpPending();
        ASSERT_EQ(CountTasks(Root()), 4u) << "the lesson opened";
        Command(IDM_SAVE_SCRIPT);
    }

    AtDialog(L"Run in the Player", IDM_RUN_LESSON, [&](HWND d) {
        Type(d, IDC_RUN_TASKS, L"2-3");
        Press(d, IDOK);
    });
    const StartedPlayer started;
    const HWND player = started.window;
    ASSERT_TRUE(player) << "the player did not start";

    // The student plays: each question is answered with its word, each continue prompt with a space, until the
    // lesson ends and the player hides.
    std::vector<std::wstring> questions;   // the questions in the order they showed
    bool firstShown = false;
    std::wstring summary;   // the lesson's closing box
    for (DWORD until = GetTickCount() + ovtest::Bound(25000); GetTickCount() < until && IsWindowVisible(player);
         Sleep(200)) {
        const std::wstring texts = PlayerTexts(player);
        if (texts.find(L"Question one") != std::wstring::npos) firstShown = true;
        for (const wchar_t* word : {L"two", L"three"}) {
            const std::wstring question = L"Question " + std::wstring(word);
            if (texts.find(question) == std::wstring::npos) continue;
            if (std::find(questions.begin(), questions.end(), question) == questions.end()) {
                questions.push_back(question);
                Sleep(300);
                ovtest::CaptureWindow(player, L"zelauth-run-fresh-" + std::wstring(word));
                for (const wchar_t* c = word; *c; ++c) PostMessageW(player, WM_CHAR, *c, 1);
                PostMessageW(player, WM_KEYDOWN, VK_RETURN, 1);
                PostMessageW(player, WM_KEYUP, VK_RETURN, 0xC0000001);
            }
        }
        if (texts.find(L"Press space bar") != std::wstring::npos) PostMessageW(player, WM_CHAR, L' ', 1);
        if (HWND box = PlayerBox(started.pid)) {
            summary = PlayerTexts(box);
            ovtest::CaptureWindow(box, L"zelauth-run-fresh-summary");
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
    }
    EXPECT_FALSE(firstShown) << "task 1 was played";
    EXPECT_EQ(questions, (std::vector<std::wstring>{L"Question two", L"Question three"}));
    EXPECT_NE(summary.find(L"You answered 2 out of 2"), std::wstring::npos) << base::NarrowAnsi(summary);
    EXPECT_FALSE(IsWindowVisible(player)) << "the lesson did not end after task 3";
}

// A lesson made from nothing as a teacher makes it: each task's answers in its dialog first, its question typed
// after the dialog's OK (which has moved on to the next task, so each question lands one task later). Saving
// names the last task, whose typing the script cannot hold; the script compiles, and Run Lesson plays it.
TEST_F(ZelauthOptions, ALessonWhoseQuestionsCameAfterTheDialogsIsSavedAndPlayed) {
    ASSERT_EQ(FindWindowW(L"WinOrvan", nullptr), nullptr) << "a player of an earlier test still runs";
    std::filesystem::create_directory(g_data->File(L"new one"));
    const std::filesystem::path path = g_data->File(L"new one\\capitals.ova");
    ObjectFileError error;
    ASSERT_TRUE(WriteObjectFile(*NewLesson(), path, &error)) << error.message;
    struct Reopen {   // the suite's lesson comes back for the tests after this one
        std::filesystem::path path;
        ~Reopen() {
            ovtest::BoxAnswerer boxes;
            OpenCommandLineLesson(("\"" + ovtest::AnsiPath(path.wstring()) + "\"").c_str());
            ovtest::PumpPending();
        }
    } reopen{ZelauthLesson().fileName};
    {
        ovtest::BoxAnswerer boxes;
        OpenCommandLineLesson(("\"" + ovtest::AnsiPath(path.wstring()) + "\"").c_str());
        ovtest::PumpPending();
    }
    ASSERT_EQ(CountTasks(Root()), 1u) << "the empty lesson opened";
    HWND question = GetPaneWnd(kPaneMainText);
    auto answers = [&](UINT command, const std::vector<std::pair<uint16_t, std::wstring>>& typed) {
        SendMessageW(Shell().mdiClient, WM_MDIACTIVATE, WPARAM(question), 0);
        ovtest::PumpPending();
        Command(command);
        HWND d = ModelessDialog();
        ASSERT_TRUE(d);
        for (size_t i = 0; i < typed.size(); ++i) {
            if (i) SendMessageW(d, WM_COMMAND, IDC_ANSWER_NEXT, 0);
            Click(d, IDC_ANSWER_KIND_FIRST + typed[i].first);
            mletest::Load(GetDlgItem(d, IDC_ANSWER_TEXT), typed[i].second);
        }
        SendMessageW(d, WM_COMMAND, IDOK, 0);
        ovtest::PumpPending();
        EXPECT_FALSE(IsWindow(d));
    };
    answers(IDM_TASK_FREE_ANSWER, {{0, L"Paris"}, {1, L"Lyon"}});
    mletest::Load(question, L"Which city is the capital of France?");
    answers(IDM_TASK_MULTIPLE_CHOICE, {{0, L"a cat"}, {1, L"a car"}});
    mletest::Load(question, L"Which one is an animal?");
    ASSERT_EQ(CountTasks(Root()), 3u);
    std::vector<std::wstring> told;
    {
        ovtest::BoxAnswerer boxes;
        Command(IDM_SAVE_SCRIPT);
        told = boxes.Texts();
    }
    ASSERT_FALSE(told.empty());
    EXPECT_NE(told.front().find(L"Task 3 has no task type"), std::wstring::npos) << base::NarrowAnsi(told.front());
    // Every typed text is in the object file, the question of the last task too.
    NodePtr saved = ReadObjectFile(WithLessonExtension(path, ".OVA"), &error);
    ASSERT_TRUE(saved) << error.message;
    EXPECT_EQ(*TaskPane(*NthTask(*saved, 2), kMainTextNode).Text(), u"Which one is an animal?");
    std::ifstream in(WithLessonExtension(path, ".ZEL"), std::ios::binary);
    const std::vector<uint8_t> script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const ovscript::CompileResult compiled = ovscript::CompileLesson(script);
    EXPECT_TRUE(compiled.output) << (compiled.errors.empty() ? "" : compiled.errors.front().message);

    AtDialog(L"Run in the Player", IDM_RUN_LESSON, [&](HWND d) { Press(d, IDOK); });
    const StartedPlayer started;
    const HWND player = started.window;
    ASSERT_TRUE(player) << "the player did not start";
    // The student answers the free question once its blank shows (it has no text of its own) and then picks the
    // first choice.
    bool choices = false;
    std::wstring summary;
    const DWORD begun = GetTickCount();
    bool typed = false;
    for (DWORD until = begun + ovtest::Bound(30000); GetTickCount() < until && IsWindowVisible(player); Sleep(200)) {
        const std::wstring texts = PlayerTexts(player);
        if (!typed && texts.find(L"_____") != std::wstring::npos) {
            typed = true;
            ovtest::CaptureWindow(player, L"zelauth-typed-later-free");
            for (const wchar_t* c = L"Paris"; *c; ++c) PostMessageW(player, WM_CHAR, *c, 1);
            PostMessageW(player, WM_KEYDOWN, VK_RETURN, 1);
            PostMessageW(player, WM_KEYUP, VK_RETURN, 0xC0000001);
        }
        if (!choices && texts.find(L"a cat") != std::wstring::npos) {
            choices = true;
            Sleep(300);
            ovtest::CaptureWindow(player, L"zelauth-typed-later-choice");
            PostMessageW(player, WM_CHAR, L'a', 1);
            PostMessageW(player, WM_KEYDOWN, VK_RETURN, 1);
            PostMessageW(player, WM_KEYUP, VK_RETURN, 0xC0000001);
        }
        if (texts.find(L"Press space bar") != std::wstring::npos) PostMessageW(player, WM_CHAR, L' ', 1);
        if (HWND box = PlayerBox(started.pid)) {
            summary = PlayerTexts(box);
            ovtest::CaptureWindow(box, L"zelauth-typed-later-summary");
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
    }
    EXPECT_TRUE(choices) << "the multiple-choice task did not show";
    EXPECT_NE(summary.find(L"You answered 2 out of 2"), std::wstring::npos) << base::NarrowAnsi(summary);
}

// A script the compiler refuses (here one edited by hand) is not handed to the player: Run Lesson shows the
// compiler's message and starts nothing.
TEST_F(ZelauthOptions, RunLessonShowsWhyTheScriptDoesNotCompile) {
    ASSERT_EQ(FindWindowW(L"WinOrvan", nullptr), nullptr) << "a player of an earlier test still runs";
    {
        ovtest::BoxAnswerer saved;
        Command(IDM_SAVE_SCRIPT);
    }
    const std::filesystem::path script = WithLessonExtension(ZelauthLesson().fileName, ".ZEL");
    std::ifstream in(script, std::ios::binary);
    const std::vector<uint8_t> good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::vector<uint8_t> broken = ScriptFileBytes(u"\r\n#1\r\n<BLANK>\r\n+yes;\r\n");
    std::ofstream(script, std::ios::binary).write(reinterpret_cast<const char*>(broken.data()), std::streamsize(broken.size()));
    std::wstring told;
    std::thread teacher([&] {
        HWND d = ovtest::WaitForShownDialog(L"Run in the Player", 8000);
        ASSERT_TRUE(d);
        ovtest::BoxAnswerer boxes(d);
        boxes.CaptureFirst(L"The lesson's script does not compile", L"zelauth-run-script-faulty");
        told = Refused(d, boxes);
    });
    Command(IDM_RUN_LESSON);
    teacher.join();
    EXPECT_NE(told.find(L"does not compile"), std::wstring::npos) << base::NarrowAnsi(told);
    EXPECT_NE(told.find(L"(3): error: a line begins with"), std::wstring::npos) << base::NarrowAnsi(told);
    Sleep(1000);
    EXPECT_EQ(FindWindowW(L"WinOrvan", nullptr), nullptr) << "the player was started on a faulty script";
    std::ofstream(script, std::ios::binary).write(reinterpret_cast<const char*>(good.data()), std::streamsize(good.size()));
}

// Run Lesson on a lesson with changes on screen asks before it runs: Cancel runs nothing and saves nothing; the
// first answer saves the changes, and the player is started on the script that holds them.
TEST_F(ZelauthOptions, RunLessonAsksToSaveTheChangesFirst) {
    ASSERT_EQ(FindWindowW(L"WinOrvan", nullptr), nullptr) << "a player of an earlier test still runs";
    {
        ovtest::BoxAnswerer saved;
        Command(IDM_SAVE_SCRIPT);
    }
    const std::filesystem::path script = WithLessonExtension(ZelauthLesson().fileName, ".ZEL");
    auto scriptHolds = [&](const std::u16string& text) {
        std::ifstream in(script, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::u16string wide(bytes.size() / 2, u'\0');
        std::memcpy(wide.data(), bytes.data(), wide.size() * 2);
        return wide.find(text) != std::u16string::npos;
    };
    // The teacher types into one of the lesson's panes and runs the lesson.
    HWND lessonText = GetPaneWnd(kPaneLessonText);
    ASSERT_TRUE(lessonText);
    mletest::Load(lessonText, L"Read the passage twice.");
    Mle_SetModified(lessonText, 1);
    // The dialog shown next other than `other`, within the bound.
    auto nextDialog = [](HWND other) {
        for (DWORD until = GetTickCount() + ovtest::Bound(8000); GetTickCount() < until; Sleep(20))
            if (HWND shown = ovtest::FindShownDialog(L""); shown && shown != other) return shown;
        return HWND(nullptr);
    };
    auto run = [&](int answer) {
        std::vector<std::wstring> texts;   // the question, then the box that says the lesson is saved
        std::thread teacher([&] {
            HWND d = ovtest::WaitForShownDialog(L"Run in the Player", 8000);
            ASSERT_TRUE(d);
            Press(d, IDOK);
            WaitGone(d);
            HWND question = nextDialog(d);
            ASSERT_TRUE(question && GetDlgItem(question, IDC_TRIWARN_TEXT)) << "no question before the run";
            texts.push_back(Text(GetDlgItem(question, IDC_TRIWARN_TEXT)));
            Press(question, answer);
            WaitGone(question);
            if (answer != IDC_TRIWARN_FIRST) return;
            HWND box = nextDialog(question);
            ASSERT_TRUE(box) << "no word that the lesson was saved";
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            WaitGone(box);
        });
        Command(IDM_RUN_LESSON);
        teacher.join();
        return texts;
    };
    const std::vector<std::wstring> cancelled = run(IDCANCEL);
    ASSERT_EQ(cancelled.size(), 1u);
    EXPECT_NE(cancelled[0].find(L"as it was last saved"), std::wstring::npos) << base::NarrowAnsi(cancelled[0]);
    Sleep(1000);
    EXPECT_EQ(FindWindowW(L"WinOrvan", nullptr), nullptr) << "the player was started on the old script";
    EXPECT_FALSE(scriptHolds(u"Read the passage twice.")) << "Cancel saved the lesson";
    EXPECT_EQ(Mle_GetModified(lessonText), 1);

    run(IDC_TRIWARN_FIRST);
    EXPECT_TRUE(scriptHolds(u"Read the passage twice.")) << "the changes were not saved before the run";
    EXPECT_EQ(Mle_GetModified(lessonText), 0);
    const StartedPlayer started;
    EXPECT_TRUE(started.window) << "the player did not start";
}

// A new lesson has nothing saved for the player to run, and its only task is the empty slot: the teacher is
// told so, and no player starts.
TEST_F(ZelauthOptions, ANewLessonIsNotRunUnsaved) {
    {
        ovtest::BoxAnswerer save;   // the question about the changed lesson: not saved
        Command(IDM_NEW_SCRIPT);
    }
    ASSERT_TRUE(ZelauthLesson().fileName.empty());
    auto run = [&](int choice) {
        std::vector<std::wstring> texts;
        std::thread teacher([&] {
            HWND d = ovtest::WaitForShownDialog(L"Run in the Player", 8000);
            ASSERT_TRUE(d);
            ovtest::BoxAnswerer boxes(d);
            Click(d, choice);
            texts.push_back(Refused(d, boxes));
        });
        Command(IDM_RUN_LESSON);
        teacher.join();
        return texts.empty() ? std::wstring() : texts.front();
    };
    EXPECT_NE(run(IDC_RUN_WHOLE).find(L"Save the lesson first"), std::wstring::npos);
    EXPECT_NE(run(IDC_RUN_CURRENT).find(L"nothing to run"), std::wstring::npos);

    // Characters a task list does not hold are named before the run is refused: a semicolon, and a full-width
    // digit, which is no task number even where the code page's best fit makes it one.
    for (const wchar_t* typed : {L"2;4", L"\xFF12"}) {
        std::vector<std::wstring> texts;
        std::thread teacher([&] {
            HWND d = ovtest::WaitForShownDialog(L"Run in the Player", 8000);
            ASSERT_TRUE(d);
            ovtest::BoxAnswerer boxes(d);
            Type(d, IDC_RUN_TASKS, typed);
            Press(d, IDOK);
            for (DWORD until = GetTickCount() + ovtest::Bound(8000);
                 boxes.Texts().size() < 2 && GetTickCount() < until;)
                Sleep(20);
            for (DWORD until = GetTickCount() + ovtest::Bound(2000); boxes.BoxShown() && GetTickCount() < until;)
                Sleep(20);
            texts = boxes.Texts();
        });
        Command(IDM_RUN_LESSON);
        teacher.join();
        ASSERT_EQ(texts.size(), 2u) << base::NarrowAnsi(typed);
        EXPECT_NE(texts[0].find(L"other than task numbers"), std::wstring::npos) << base::NarrowAnsi(texts[0]);
        EXPECT_NE(texts[1].find(L"nothing to run"), std::wstring::npos) << base::NarrowAnsi(texts[1]);
    }
    Sleep(500);
    EXPECT_EQ(FindWindowW(L"WinOrvan", nullptr), nullptr);
}

}  // namespace

// The authoring program's options, script options, tutorial references, lesson directions and the run in the
// player under Wine, driven as a teacher drives them: the dialogs are filled in and answered on a second thread
// while the program runs them, and the player is started on the saved lesson.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "AnsiText.h"
#include "EditorSetIds.h"
#include "LessonFixtures.h"
#include "MleEditor.h"
#include "MleEditorFixture.h"
#include "MleWindow.h"
#include "OvarcIds.h"
#include "MarkingOptionsRules.h"
#include "NodeTypes.h"
#include "OptionsDialogs.h"
#include "ObjectFile.h"
#include "OptionsDlgIds.h"
#include "Shell.h"
#include "ShellDialogs.h"
#include "TextServices.h"
#include "ZelauthShell.h"
#include "ZelauthStart.h"
#include "ovkey.h"
#include "wintest/WinTest.h"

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
    for (int i = 0; i < 800 && IsWindow(window) && IsWindowVisible(window); ++i) Sleep(10);
}
// OK pressed on a dialog that refuses it: the text of the box that says why (answered by `boxes`).
std::wstring Refused(HWND dialog, ovtest::BoxAnswerer& boxes) {
    const size_t before = boxes.Texts().size();
    Press(dialog, IDOK);
    for (DWORD until = GetTickCount() + 8000; boxes.Texts().size() == before && GetTickCount() < until;) Sleep(20);
    for (DWORD until = GetTickCount() + 2000; boxes.BoxShown() && GetTickCount() < until;) Sleep(20);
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
        OpenCommandLineLesson(("\"" + base::NarrowAnsi(lesson.wstring()) + "\"").c_str());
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
        for (wchar_t c : std::wstring(L"Non, pas ici."))
            PostMessageW(GetDlgItem(d, IDC_OPT_FEEDBACK_WRONG), WM_CHAR, c, 1);
        Sleep(300);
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
    HWND player = nullptr;
    for (DWORD until = GetTickCount() + 20000; GetTickCount() < until; Sleep(100)) {
        ovtest::PumpPending();
        player = FindWindowW(L"WinOrvan", nullptr);
        if (player && IsWindowVisible(player)) break;
    }
    ASSERT_TRUE(player) << "the player did not start";
    DWORD pid = 0;
    GetWindowThreadProcessId(player, &pid);
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
    EXPECT_TRUE(IsWindowVisible(player)) << "the player runs the lesson";
    Sleep(1500);
    ovtest::CaptureWindow(player, L"zelauth-run-player");

    // A second run, of the current task, signals the running player instead of starting another: it takes the
    // request, hides while it compiles the script and shows the lesson again.
    AtDialog(L"Run in the Player", IDM_RUN_LESSON, [&](HWND d) {
        Click(d, IDC_RUN_CURRENT);
        Press(d, IDOK);
    });
    for (DWORD until = GetTickCount() + 3000; IsWindowVisible(player) && GetTickCount() < until;) Sleep(50);
    for (DWORD until = GetTickCount() + 15000; !IsWindowVisible(player) && GetTickCount() < until;) Sleep(50);
    EXPECT_TRUE(IsWindowVisible(player)) << "the player runs the lesson again";
    Sleep(1500);
    LPSTR waitingPath = nullptr, waitingRanges = nullptr;
    EXPECT_FALSE(lzelGetRunScript(&waitingPath, &waitingRanges)) << "the player took the request";
    DWORD_PTR answer = 0;
    EXPECT_TRUE(SendMessageTimeoutW(player, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer)) << "the player answers";

    PostMessageW(player, WM_CLOSE, 0, 0);
    if (process) {
        if (WaitForSingleObject(process, 10000) != WAIT_OBJECT_0) TerminateProcess(process, 0);
        CloseHandle(process);
    }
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
    Sleep(500);
    EXPECT_EQ(FindWindowW(L"WinOrvan", nullptr), nullptr);
}

}  // namespace

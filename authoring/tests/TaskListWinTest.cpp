// The task list of the authoring program under Wine: the program started in this process on a copy of the
// sample data, an author typing into the panes and moving through the lesson with the Task menu's commands, the
// Task by Number, Change Task Type and Arrange Tasks dialogs answered from a second thread, and a lesson of
// three tasks built, arranged and saved. The tests run in order on the one program.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "resources/editorset/EditorSetIds.h"
#include "editor/mle/win/MleEditor.h"
#include "editor/mle/tests/MleEditorFixture.h"
#include "authoring/core/NodeTypes.h"
#include "editor/shell/win/Shell.h"
#include "suite/ovarc/TaskListIds.h"
#include "authoring/win/TaskPanes.h"
#include "editor/shell/win/ShellDialogs.h"
#include "authoring/win/ZelauthShell.h"
#include "authoring/tests/ZelauthStart.h"
#include "testing/wintest/WinTest.h"

using namespace ovauthor;

namespace {

CAuthorApp* g_app = nullptr;
ovtest::TempFolder* g_data = nullptr;

// The command as the frame runs it, with its result (the frame itself answers WM_COMMAND with 0).
int Command(UINT id) { return DoMenuCommand(Shell().frame, id, 0); }

HWND Pane(int n) { return GetPaneWnd(n); }

void Type(int pane, const std::wstring& text) {
    SendMessageW(Shell().mdiClient, WM_MDIACTIVATE, WPARAM(Pane(pane)), 0);
    mletest::Load(Pane(pane), text);
}

LessonNode& Root() { return *ZelauthLesson().root; }

std::wstring MainText(size_t task) {
    const LessonNode* main = FirstChildOfType(NthTask(Root(), task), kMainTextNode);
    return main && main->HasText() ? std::wstring(main->Text()->begin(), main->Text()->end()) : L"";
}

// One step of a dialog the program shows: the dialog (or box) found by the start of its caption, the texts typed
// into its fields, then the button pressed. The texts of every box or dialog met are kept, and the dialog is
// captured when a capture name is given.
const std::wstring kBox = L"Zelauth";  // the caption of the program's message boxes

struct Step {
    std::wstring caption;
    int button;
    std::vector<std::pair<int, std::wstring>> fields = {};
    std::wstring capture = {};
};

// Answers the dialogs and boxes of a command, step by step, on a second thread; the future holds the texts of
// every box or dialog met, in order. Start it before the command that shows the first one.
std::future<std::vector<std::wstring>> Answer(std::vector<Step> steps) {
    return std::async(std::launch::async, [steps = std::move(steps)] {
        std::vector<std::wstring> texts;
        for (const Step& step : steps) {
            HWND box = ovtest::WaitForShownDialog(step.caption, 8000);
            if (!box) break;
            texts.push_back(BoxText(box));
            for (const auto& [control, value] : step.fields) SetDlgItemTextW(box, control, value.c_str());
            if (!step.capture.empty()) ovtest::CaptureWindow(box, step.capture);
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(step.button, BN_CLICKED), LPARAM(GetDlgItem(box, step.button)));
            // A box goes before the dialog under it takes the next step.
            if (step.caption == kBox)
                for (DWORD i = 0; i < ovtest::Bound(800) && IsWindow(box); ++i) Sleep(10);
        }
        return texts;
    });
}

class TaskListWin : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        g_data = MakeZelauthData();
        g_app = StartZelauth(g_data->Path());
        started_ = g_app != nullptr;
    }
    static void TearDownTestSuite() {
        SetLessonModified(Shell().frame, 0);
        StopZelauth(g_app);
        delete g_data;
    }
    void SetUp() override { ASSERT_TRUE(started_); }
    static inline BOOL started_ = FALSE;
};

// The dialogs' texts fit their controls in every language of the program.
TEST_F(TaskListWin, TheDialogsTextsFitInEveryLanguage) {
    const DLGPROC quiet = [](HWND, UINT, WPARAM, LPARAM) CALLBACK -> INT_PTR { return FALSE; };
    for (LANGID language : {0x0409, 0x040A, 0x000A, 0x040C, 0x0410, 0x0413})
        for (int id : {IDD_GO_TO_TASK, IDD_ARRANGE_TASKS, IDD_CHANGE_TASK_TYPE}) {
            HMODULE module = Shell().resources;
            HRSRC found = FindResourceExW(module, MAKEINTRESOURCEW(5), MAKEINTRESOURCEW(id), language);
            ASSERT_TRUE(found) << language << " " << id;
            const auto* templ = static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(module, found)));
            HWND dialog = CreateDialogIndirectParamW(module, templ, Shell().frame, quiet, 0);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(ovtest::UnfittingTexts(dialog), L"") << language << " " << id;
            if (language == 0x040C && id == IDD_ARRANGE_TASKS) {
                ShowWindow(dialog, SW_SHOW);
                ovtest::PumpPending();
                ovtest::CaptureWindow(dialog, L"zelauth-arrange-fr");
            }
            DestroyWindow(dialog);
        }
}

// Typing, appending and moving: the panes show the current task's texts and their titles its number; what was
// typed reaches the lesson when the author moves on.
TEST_F(TaskListWin, TheAuthorMovesThroughTheLesson) {
    Type(kPaneDirections, L"Answer in French.");
    Type(kPaneMainText, L"Who is there?");
    EXPECT_EQ(Command(IDM_APPEND_TASK), 1);
    EXPECT_EQ(WindowTitle(Pane(kPaneMainText)), L"Document1 : 2");
    EXPECT_EQ(WindowTitle(Pane(kPaneDirections)), L"Document3 : 2");
    EXPECT_EQ(mletest::Text(Pane(kPaneMainText)), L"");
    EXPECT_EQ(MainText(0), L"Who is there?");
    Type(kPaneMainText, L"Where is it?");
    Command(IDM_APPEND_TASK);
    ASSERT_EQ(CountTasks(Root()), 3u);
    EXPECT_EQ(GetLessonModified(Shell().frame), 1);

    EXPECT_EQ(Command(IDM_PREVIOUS_TASK), 1);
    EXPECT_EQ(WindowTitle(Pane(kPaneMainText)), L"Document1 : 2");
    EXPECT_EQ(mletest::Text(Pane(kPaneMainText)), L"Where is it?");
    Command(IDM_PREVIOUS_TASK);
    EXPECT_EQ(mletest::Text(Pane(kPaneDirections)), L"Answer in French.");
    Command(IDM_NEXT_TASK);
    Command(IDM_NEXT_TASK);
    EXPECT_EQ(WindowTitle(Pane(kPaneCarriedText)), L"Document5 : 3");
    // The last task has no next one.
    EXPECT_EQ(Command(IDM_NEXT_TASK), 0);
    EXPECT_EQ(GetCurrentTaskIndex(Root()), 2u);
    // The first task began the lesson's group when the author left it.
    ASSERT_TRUE(TaskGroupOf(NthTask(Root(), 0)));
    EXPECT_FALSE(ovtest::CaptureWindow(Shell().frame, L"zelauth-task-3-of-3").empty());
}

// Task by Number refuses 0 and numbers beyond the lesson with a box and stays open; a good number is taken.
TEST_F(TaskListWin, TaskByNumber) {
    const std::wstring dialog = L"Task by Number";
    auto steps = Answer({{dialog, IDOK, {{IDC_GO_TO_TASK_NUMBER, L"0"}}},
                 {kBox, IDOK},
                 {dialog, IDOK, {{IDC_GO_TO_TASK_NUMBER, L"4"}}},
                 {kBox, IDOK},
                 {dialog, IDOK, {{IDC_GO_TO_TASK_NUMBER, L"1"}}, L"zelauth-task-by-number"}});
    EXPECT_EQ(Command(IDM_GO_TO_TASK), 1);
    const std::vector<std::wstring> texts = steps.get();
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_NE(texts[1].find(L"Task numbers begin at 1."), std::wstring::npos) << texts[1];
    EXPECT_NE(texts[3].find(L"The lesson has 3 tasks."), std::wstring::npos) << texts[3];
    EXPECT_EQ(GetCurrentTaskIndex(Root()), 0u);
    EXPECT_EQ(WindowTitle(Pane(kPaneMainText)), L"Document1 : 1");
    EXPECT_EQ(mletest::Text(Pane(kPaneMainText)), L"Who is there?");
}

// Change Task Type: the two-way and multiple-choice types need two answers, and the refusal says how many the
// task has; Cancel puts the old type back; a cloze task keeps its. The lesson counts as changed only when the
// task leaves the dialog with another type.
TEST_F(TaskListWin, ChangeTaskType) {
    const std::wstring dialog = L"Change Task Type";
    LessonNode& task = *NthTask(Root(), 0);
    SetTaskType(task, kTaskFree);
    AddAnswer(task, 0, u"Marie");
    SetLessonModified(Shell().frame, 0);
    {
        auto steps = Answer({{dialog, IDC_TYPE_TRUE_FALSE}, {kBox, IDOK}, {dialog, IDC_TYPE_CHOICE}, {kBox, IDOK},
                             {dialog, IDOK}});
        EXPECT_EQ(Command(IDM_CHANGE_TASK_TYPE), 1);
        const std::vector<std::wstring> texts = steps.get();
        ASSERT_EQ(texts.size(), 5u);
        for (size_t refused : {1u, 3u})
            EXPECT_NE(texts[refused].find(L"at least two answers, and the task has 1."), std::wstring::npos)
                << texts[refused];
    }
    EXPECT_EQ(task.Word(1), kTaskFree);
    EXPECT_EQ(GetLessonModified(Shell().frame), 0);
    AddAnswer(task, 1, u"Pierre");
    {
        auto steps = Answer({{dialog, IDC_TYPE_CHOICE, {}, L"zelauth-change-task-type"}, {dialog, IDOK}});
        EXPECT_EQ(Command(IDM_CHANGE_TASK_TYPE), 1);
    }
    EXPECT_EQ(task.Word(1), kTaskChoice);
    EXPECT_EQ(GetLessonModified(Shell().frame), 1);
    SetLessonModified(Shell().frame, 0);
    {
        auto steps = Answer({{dialog, IDC_TYPE_FREE}, {dialog, IDCANCEL}});
        EXPECT_EQ(Command(IDM_CHANGE_TASK_TYPE), 0);
    }
    EXPECT_EQ(task.Word(1), kTaskChoice);
    EXPECT_EQ(GetLessonModified(Shell().frame), 0);
    SetTaskType(task, kTaskCloze);
    {
        auto steps = Answer({{kBox, IDOK}});
        EXPECT_EQ(Command(IDM_CHANGE_TASK_TYPE), 0);
        const std::vector<std::wstring> texts = steps.get();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find(L"keeps its type"), std::wstring::npos) << texts[0];
    }
    SetTaskType(task, kTaskFree);
}

// Delete asks first: No keeps the task, Yes deletes it and the task after it takes its place.
TEST_F(TaskListWin, DeleteAsksFirst) {
    Command(IDM_NEXT_TASK);
    ASSERT_EQ(GetCurrentTaskIndex(Root()), 1u);
    {
        auto steps = Answer({{kBox, IDNO}});
        EXPECT_EQ(Command(IDM_DELETE_TASK), 1);
    }
    EXPECT_EQ(CountTasks(Root()), 3u);
    {
        auto steps = Answer({{kBox, IDYES}});
        EXPECT_EQ(Command(IDM_DELETE_TASK), 1);
        const std::vector<std::wstring> texts = steps.get();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find(L"Delete the current task"), std::wstring::npos);
    }
    EXPECT_EQ(CountTasks(Root()), 2u);
    EXPECT_EQ(GetCurrentTaskIndex(Root()), 1u);
    EXPECT_EQ(mletest::Text(Pane(kPaneMainText)), L"");
    EXPECT_EQ(WindowTitle(Pane(kPaneMainText)), L"Document1 : 2");
    // The last task is the empty one: Delete leaves it.
    EXPECT_EQ(Command(IDM_DELETE_TASK), 0);  // no box: nothing to delete
}

// The node behind the active pane, and an open task dialog: it holds the task list still and goes when the
// lesson is replaced.
TEST_F(TaskListWin, AnOpenTaskDialogHoldsTheTaskListAndGoesWithTheLesson) {
    SendMessageW(Shell().mdiClient, WM_MDIACTIVATE, WPARAM(Pane(kPaneCarriedText)), 0);
    EXPECT_EQ(GetActivePaneNode(), nullptr);
    SendMessageW(Shell().mdiClient, WM_MDIACTIVATE, WPARAM(Pane(kPaneMainText)), 0);
    EXPECT_EQ(GetActivePaneNode(), FirstChildOfType(GetCurrentTask(Root()), kMainTextNode));
    EXPECT_EQ(GetActivePaneNodeType(), kMainTextNode);

    HWND dialog = RunModelessDialog(Shell().resources, Shell().frame, IDD_GO_TO_TASK, OAGoToTaskDlgProc, 0);
    ASSERT_TRUE(dialog);
    SetModelessDialog(dialog);
    EXPECT_EQ(GetActivePaneNode(), nullptr);  // the dialog has no field bound to a node
    TaskContext ctx = TaskListContext();
    GoToTaskNumber(ctx, 1);
    EXPECT_EQ(Command(IDM_NEXT_TASK), 0);
    EXPECT_EQ(GetCurrentTaskIndex(Root()), 0u);

    SetLessonModified(Shell().frame, 0);
    for (int n = 0; n < kPaneCount; ++n) Mle_SetModified(Pane(n), 0);
    Command(IDM_NEW_SCRIPT);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(ModelessDialog(), nullptr);
}

// A teacher builds a lesson of three questions, moves the last to the front, refuses a number beyond the lesson,
// and saves it: the script holds the tasks in their new order.
TEST_F(TaskListWin, ATeacherBuildsArrangesAndSavesALesson) {
    SetLessonModified(Shell().frame, 0);
    for (int n = 0; n < kPaneCount; ++n) Mle_SetModified(Pane(n), 0);
    Command(IDM_NEW_SCRIPT);
    ovtest::PumpPending();
    ASSERT_EQ(CountTasks(Root()), 1u);
    const wchar_t* questions[] = {L"Comment t'appelles-tu ?", L"Où habites-tu ?", L"Quel âge as-tu ?"};
    const char16_t* answers[] = {u"Je m'appelle Marie.", u"J'habite à Lyon.", u"J'ai douze ans."};
    Type(kPaneLessonText, L"Parler de soi");
    for (int i = 0; i < 3; ++i) {
        Type(kPaneDirections, i == 0 ? L"Answer in a full sentence." : L"");
        Type(kPaneMainText, questions[i]);
        // What the answer dialog does when the author completes the empty task.
        LessonNode& task = *GetCurrentTask(Root());
        SetTaskType(task, kTaskFree);
        AddAnswer(task, 0, answers[i], u"Très bien !");
        UpdateTaskGroups();
        Command(IDM_APPEND_TASK);
    }
    ASSERT_EQ(CountTasks(Root()), 4u);
    const std::wstring dialog = L"Arrange Tasks";
    {
        auto steps = Answer({{dialog, IDOK, {{IDC_ARRANGE_MOVE_FROM, L"3"}, {IDC_ARRANGE_MOVE_TO, L"5"}}},
                     {kBox, IDOK},
                     {dialog, IDOK, {{IDC_ARRANGE_MOVE_FROM, L"3"}, {IDC_ARRANGE_MOVE_TO, L"1"}}, L"zelauth-arrange"}});
        EXPECT_EQ(Command(IDM_ARRANGE_TASKS), 1);
        const std::vector<std::wstring> texts = steps.get();
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_NE(texts[1].find(L"There is no task 5 to arrange: give numbers from 1 to 3"), std::wstring::npos)
            << texts[1];
    }
    EXPECT_EQ(MainText(0), L"Quel âge as-tu ?");
    EXPECT_EQ(MainText(1), L"Comment t'appelles-tu ?");
    EXPECT_EQ(MainText(2), L"Où habites-tu ?");
    EXPECT_EQ(GetCurrentTaskIndex(Root()), 0u);
    EXPECT_EQ(mletest::Text(Pane(kPaneMainText)), L"Quel âge as-tu ?");
    EXPECT_EQ(WindowTitle(Pane(kPaneMainText)), L"Document1 : 1");
    EXPECT_EQ(mletest::Text(Pane(kPaneLessonText)), L"Parler de soi");
    EXPECT_FALSE(ovtest::CaptureWindow(Shell().frame, L"zelauth-arranged").empty());

    const std::wstring lesson = g_data->File(L"parler.ova");
    {
        auto steps = Answer({{L"", IDOK, {{0x47c, lesson}, {0x480, lesson}}}, {kBox, IDOK}});
        Command(IDM_SAVE_SCRIPT_AS);
    }
    // The saved lesson beside the captures, for a person to compile and play.
    const std::filesystem::path shot = ovtest::CaptureWindow(Shell().frame, L"zelauth-saved");
    for (const wchar_t* name : {L"parler.OVA", L"parler.zel"})
        std::filesystem::copy_file(g_data->File(name), shot.parent_path() / name,
                                   std::filesystem::copy_options::overwrite_existing);
    std::ifstream in(std::filesystem::path(g_data->File(L"parler.zel")), std::ios::binary);
    ASSERT_TRUE(in) << "no script";
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::u16string script(bytes.size() / 2, u'\0');
    std::memcpy(script.data(), bytes.data(), script.size() * 2);
    const size_t age = script.find(u"Quel âge"), name = script.find(u"Comment t'appelles"),
                 where = script.find(u"Où habites");
    ASSERT_NE(age, std::u16string::npos);
    EXPECT_NE(script.find(u"Parler de soi"), std::u16string::npos);
    EXPECT_LT(age, name);
    EXPECT_LT(name, where);
    // Two groups: the moved task begins one, and the task with directions the other.
    size_t groups = 0;
    for (size_t i = 0; i < CountTasks(Root()); ++i)
        if (const LessonNode* g = TaskGroupOf(NthTask(Root(), i))) {
            ++groups;
            EXPECT_EQ(g->Word(0), groups);
            EXPECT_EQ(g->Word(2), i + 1);
        }
    EXPECT_EQ(groups, 2u);
}

}  // namespace

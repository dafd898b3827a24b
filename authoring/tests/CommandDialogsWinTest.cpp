// The authoring program's command dialogs and menu insertions under Wine, as an author uses them: commands put
// around a selection and at the caret of a pane and of an open task dialog's fields, numbered tags in sequence
// with the tag number set in between, a button and a text link made through their dialogs and recorded as
// answers, a drawing, a picture size and a caret command; the lesson saved, and its script compiled. The tests
// run in order on one program started in this process.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "editor/shell/win/AuthorApp.h"
#include "suite/ovarc/CommandDialogIds.h"
#include "authoring/win/CommandDialogs.h"
#include "resources/editorset/EditorSetIds.h"
#include "suite/ovtxt/compiler/core/LessonCompiler.h"
#include "authoring/core/LessonNode.h"
#include "editor/mle/win/MleEditor.h"
#include "editor/mle/tests/MleEditorFixture.h"
#include "authoring/core/NodeTypes.h"
#include "editor/shell/win/Shell.h"
#include "authoring/win/ZelauthShell.h"
#include "authoring/tests/ZelauthStart.h"
#include "testing/paths/TestPaths.h"
#include "testing/wintest/WinTest.h"

namespace {

using namespace ovauthor;
namespace ss = ovscript::ss;

CAuthorApp* g_app = nullptr;
ovtest::TempFolder* g_data = nullptr;

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }
std::wstring Wide(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }
std::wstring S(uint16_t id) { return Wide(Composer().S(id)); }

// Plays the author at the dialogs a command shows, one step per dialog, on a second thread while the program's
// thread runs the dialog. Each step sets what it needs (messages sent to the dialog) and names the button it
// ends with; the texts of the boxes are kept.
struct Step {
    std::function<void(HWND)> act;
    int button = IDOK;
    bool stays = false;  // the dialog refuses the button and stays open
};

class Author {
public:
    explicit Author(std::vector<Step> steps) : steps_(std::move(steps)) {
        thread_ = std::thread([this] {
            for (const Step& step : steps_) {
                HWND box = ovtest::WaitForShownDialog(L"", 8000);
                if (!box) return;
                texts_.push_back(BoxText(box));
                if (step.act) step.act(box);
                PostMessageW(box, WM_COMMAND, MAKEWPARAM(step.button, BN_CLICKED), LPARAM(GetDlgItem(box, step.button)));
                for (DWORD i = 0; !step.stays && i < ovtest::Bound(800) && IsWindow(box) && IsWindowVisible(box); ++i)
                    Sleep(10);
                // A dialog that stays shows its box over itself, disabled under it: the next step is that box.
                for (DWORD i = 0; step.stays && i < ovtest::Bound(800) &&
                                  (IsWindowEnabled(box) || ovtest::FindShownDialog(L"") == box); ++i)
                    Sleep(10);
            }
        });
    }
    ~Author() { Join(); }
    const std::vector<std::wstring>& Texts() {
        Join();
        return texts_;
    }

private:
    void Join() {
        if (thread_.joinable()) thread_.join();
    }
    std::vector<Step> steps_;
    std::vector<std::wstring> texts_;
    std::thread thread_;
};

// A click on a check box or radio button of a dialog, from the author's thread.
std::function<void(HWND)> Click(std::initializer_list<int> controls) {
    return [controls = std::vector<int>(controls)](HWND box) {
        for (int c : controls) SendMessageW(GetDlgItem(box, c), BM_CLICK, 0, 0);
    };
}

LessonNode& Root() { return *ZelauthLesson().root; }

// A window standing for an open task dialog with its command field (125) and its second field (194); not a
// dialog, so that the author's thread never takes it for one.
HWND OpenTaskDialog(HWND* command, HWND* field) {
    HWND dialog = CreateWindowExW(0, L"Static", L"Task", WS_POPUP | WS_CAPTION | WS_VISIBLE, 40, 40, 320, 160,
                                  Shell().frame, nullptr, nullptr, nullptr);
    *command = CreateWindowExW(0, L"OADLGChild", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 290, 40, dialog,
                               HMENU(IDC_CMD_EDIT), nullptr, nullptr);
    *field = CreateWindowExW(0, L"OADLGChild", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 60, 290, 40, dialog,
                             HMENU(194), nullptr, nullptr);
    SetModelessDialog(dialog);
    return dialog;
}

class CommandDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        g_data = MakeZelauthData();
        g_app = StartZelauth(g_data->Path());
        if (g_app) SendMessageW(Shell().frame, WM_COMMAND, IDM_TILE_HORIZONTAL, 0);
    }
    static void TearDownTestSuite() {
        DropLessonChanges();
        StopZelauth(g_app);
        delete g_data;
    }
    void SetUp() override { ASSERT_TRUE(g_app); }
};

TEST_F(CommandDialogs, MenuCommandsEncloseTheSelectionOrGoToTheCaret) {
    ActivatePane(kPaneScratch);
    HWND pane = GetPaneWnd(kPaneScratch);
    mletest::Load(pane, L"hello world");
    mletest::Select(pane, 6, 0, 11, 0);
    FrameCommand(IDM_ENCLOSE_BOLD);
    EXPECT_EQ(mletest::Text(pane), L"hello " + S(ss::StyleBold) + L"world" + S(ss::StyleBold));
    // Nothing selected: an empty pair at the caret; an insertion puts its command in once.
    mletest::Load(pane, L"ab");
    Mle_SetCaret(pane, 1, 0);
    FrameCommand(IDM_ENCLOSE_OLIVE);
    EXPECT_EQ(mletest::Text(pane), L"a" + S(ss::Colour8) + S(ss::Colour8) + L"b");
    mletest::Load(pane, L"ab");
    Mle_SetCaret(pane, 1, 0);
    FrameCommand(IDM_INSERT_TAG_FIRST + 1);
    EXPECT_EQ(mletest::Text(pane), L"a" + S(ss::MenuPrologueHeading) + L"b");
    // A selection over lines is enclosed as it stands.
    mletest::Load(pane, L"one two\nthree\nfour five");
    mletest::Select(pane, 4, 0, 4, 2);
    FrameCommand(IDM_ENCLOSE_RED);
    EXPECT_EQ(mletest::Text(pane), L"one " + S(ss::Colour1) + L"two\r\nthree\r\nfour" + S(ss::Colour1) + L" five");
}

TEST_F(CommandDialogs, NumberedTagsFollowOneAnotherAndTheTagNumberDialog) {
    ActivatePane(kPaneScratch);
    HWND pane = GetPaneWnd(kPaneScratch);
    mletest::Load(pane, L"a b");
    mletest::Select(pane, 0, 0, 1, 0);
    FrameCommand(IDM_NUMBERED_TAGS);
    EXPECT_EQ(mletest::Text(pane), L"<M:T1>a<M:T/1> b");
    mletest::CaretToEnd(pane);
    mletest::Select(pane, 15, 0, 16, 0);
    FrameCommand(IDM_NUMBERED_TAG_FIRST);  // underlined
    const std::wstring underline = S(ss::StyleUnderline);
    EXPECT_EQ(mletest::Text(pane), L"<M:T1>a<M:T/1> " + underline + L"<M:T2>b<M:T/2>" + underline);

    // The tag number refuses 0 and 65537 with its message and takes 65536 and 10.
    auto typed = [](const wchar_t* text) {
        return [text](HWND box) { SetDlgItemTextW(box, IDC_CMD_TAG_NUMBER, text); };
    };
    {
        Author author({{typed(L"0"), IDOK, true}, {nullptr}, {typed(L"65537"), IDOK, true}, {nullptr}, {typed(L"65536")}});
        FrameCommand(IDM_TAG_NUMBER);
        const auto& texts = author.Texts();
        ASSERT_EQ(texts.size(), 5u);
        EXPECT_NE(texts[1].find(L"65536"), std::wstring::npos) << texts[1];
    }
    mletest::Load(pane, L"");
    FrameCommand(IDM_NUMBERED_TAGS);
    EXPECT_EQ(mletest::Text(pane), L"<M:T65536><M:T/65536>");
    {
        Author author({{typed(L"10")}});
        FrameCommand(IDM_TAG_NUMBER);
    }
    mletest::Load(pane, L"");
    FrameCommand(IDM_NUMBERED_TAGS);
    EXPECT_EQ(mletest::Text(pane), L"<M:T10><M:T/10>");
    mletest::Load(pane, L"");
}

// With a task dialog open the menu commands work on its fields: a field with a selection is enclosed, one
// without gets the command at its caret; the command list, the drawing and the caret dialogs write there too.
TEST_F(CommandDialogs, ATaskDialogsFieldsTakeTheCommands) {
    HWND command = nullptr, field = nullptr;
    HWND dialog = OpenTaskDialog(&command, &field);
    ASSERT_TRUE(dialog && command && field);
    mletest::Load(command, L"abc");
    mletest::Select(command, 1, 0, 2, 0);
    mletest::Load(field, L"xyz");
    Mle_SetCaret(field, 3, 0);
    FrameCommand(IDM_INSERT_TAG_FIRST + 1);
    EXPECT_EQ(mletest::Text(command), L"abc");
    EXPECT_EQ(mletest::Text(field), L"xyz" + S(ss::MenuPrologueHeading));
    mletest::Select(command, 1, 0, 2, 0);
    FrameCommand(IDM_ENCLOSE_BOLD);
    EXPECT_EQ(mletest::Text(command), L"a" + S(ss::StyleBold) + L"b" + S(ss::StyleBold) + L"c");

    mletest::Load(field, L"");
    {
        Author author({{[](HWND box) {
            SetDlgItemTextW(box, IDC_CMD_PICTURE_LIST, L"<PAUSE 2>");
            ovtest::CaptureWindow(box, L"command-list-dialog");
        }}});
        FrameCommand(IDM_COMMAND_LIST_1);
    }
    EXPECT_EQ(mletest::Text(field), L"<PAUSE 2>");
    mletest::Load(field, L"");
    {
        Author author({{[](HWND box) { ovtest::CaptureWindow(box, L"command-draw-dialog"); }}});
        FrameCommand(IDM_DRAW_COMMAND);
    }
    EXPECT_EQ(mletest::Text(field), L"<DRAW line1 LINE 100,100,2,BLACK>\r\n");
    mletest::Load(field, L"");
    {
        // To a place: the line relative and back, the column absolute. The dialog opens on the mark's name,
        // the one field usable then.
        Author author({{[](HWND box) {
            GUITHREADINFO program{};
            program.cbSize = sizeof program;
            GetGUIThreadInfo(GetWindowThreadProcessId(box, nullptr), &program);
            EXPECT_EQ(program.hwndFocus, GetDlgItem(box, IDC_CMD_FIELD3));
            Click({IDC_CUR_COORDINATES, IDC_CMD_KIND_WRONG, IDC_CMD_KIND_AGAIN})(box);
            SetDlgItemTextW(box, IDC_CMD_FIELD1, L"3");
            SetDlgItemTextW(box, IDC_CMD_FIELD2, L"7");
            ovtest::CaptureWindow(box, L"command-cursor-dialog");
        }}});
        FrameCommand(IDM_CURSOR_COMMAND);
    }
    EXPECT_EQ(mletest::Text(field), L"<CUR: -3,7>");

    SetModelessDialog(nullptr);
    DestroyWindow(dialog);
}

// Each command list holds its own run of commands, cut to the list's width; Cancel puts nothing in.
TEST_F(CommandDialogs, EachCommandListHoldsItsCommands) {
    struct Case {
        UINT command;
        uint16_t first;
        LRESULT count;
        size_t width;
    };
    const Case cases[] = {{IDM_COMMAND_LIST_1, ss::CommandListStyleBold, 213, 47},
                          {IDM_COMMAND_LIST_2, 861, 32, 43},
                          {IDM_COMMAND_LIST_3, 5751, 54, 35}};
    ActivatePane(kPaneScratch);
    HWND pane = GetPaneWnd(kPaneScratch);
    mletest::Load(pane, L"");
    for (const Case& c : cases) {
        LRESULT count = 0;
        wchar_t first[128] = {};
        {
            Author author({{[&](HWND box) {
                                count = SendDlgItemMessageW(box, IDC_CMD_PICTURE_LIST, CB_GETCOUNT, 0, 0);
                                SendDlgItemMessageW(box, IDC_CMD_PICTURE_LIST, CB_GETLBTEXT, 0, LPARAM(first));
                            },
                            IDCANCEL}});
            FrameCommand(c.command);
        }
        EXPECT_EQ(count, c.count) << c.first;
        EXPECT_EQ(std::wstring(first), S(c.first).substr(0, c.width)) << c.first;
    }
    EXPECT_EQ(mletest::Text(pane), L"");
}

// The button dialog is modeless: the author fills it in while the panes stay usable; OK writes the button's
// commands at the caret and records the button as an answer of the last (empty) task, which becomes a task of
// its own with a new empty task after it.
TEST_F(CommandDialogs, AButtonMadeThroughItsDialogBecomesAnAnswer) {
    ActivatePane(kPaneMainText);
    HWND pane = GetPaneWnd(kPaneMainText);
    mletest::Load(pane, L"Press the button: ");
    mletest::CaretToEnd(pane);
    const size_t tasks = CountTasks(Root());
    const size_t current = GetCurrentTaskIndex(Root());
    ASSERT_EQ(current + 1, tasks);

    FrameCommand(IDM_BUTTON_COMMAND);
    HWND dialog = ovtest::FindShownDialog(L"Button");
    ASSERT_TRUE(dialog);
    EXPECT_NE(dialog, ModelessDialog());
    wchar_t label[64] = {};
    GetDlgItemTextW(dialog, IDC_CMD_NAME, label, 64);
    EXPECT_EQ(std::wstring(label), S(ss::ButtonLabelQuestion) + L"1");
    mletest::Load(GetDlgItem(dialog, IDC_CMD_TEXT), L"Press \"me\"");
    mletest::Load(GetDlgItem(dialog, IDC_CMD_EDIT), L"Well done!");
    CheckRadioButton(dialog, IDC_CMD_KIND_RIGHT, IDC_CMD_KIND_WAIT, IDC_CMD_KIND_RIGHT);
    ovtest::PumpPending();
    EXPECT_FALSE(ovtest::CaptureWindow(dialog, L"command-button-dialog").empty());
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    ovtest::PumpPending();
    EXPECT_FALSE(IsWindow(dialog));

    const std::wstring head = L"<BUTTON: Q1, ";
    const std::wstring commands = head + L"CREATE, \"Press \\\"me\\\"\", OWNERDRAW, 105, 25>" + head + L"BCOLOR, GRAY>" +
                                  head + L"FCOLOR, BLACK>";
    LessonNode* task = NthTask(Root(), current);
    ASSERT_TRUE(task);
    // The task was stored when the next one was appended and made current.
    EXPECT_EQ(CountTasks(Root()), tasks + 1);
    EXPECT_EQ(GetCurrentTaskIndex(Root()), current + 1);
    EXPECT_EQ(task->Word(1), kTaskFree);
    const LessonNode* text = FirstChildOfType(task, kMainTextNode);
    ASSERT_TRUE(text && text->Text());
    EXPECT_EQ(Wide(*text->Text()), L"Press the button: " + commands + L"\r\n");
    ASSERT_EQ(CountTaskAnswers(*task), 1u);
    const LessonNode* answer = NodeNthChildOfType(task, 0, kAnswerNode);
    EXPECT_EQ(Wide(*answer->Text()), L"<BUTTON: Q1 CLICKED>");
    EXPECT_EQ(answer->Word(0), 0);  // right
    EXPECT_EQ(Wide(*FirstChildOfType(answer, kTextItem)->Text()), L"Well done!");

    // Each opening takes the next label, a cancelled one too; "No Action" records nothing.
    FrameCommand(IDM_BUTTON_COMMAND);
    dialog = ovtest::FindShownDialog(L"Button");
    ASSERT_TRUE(dialog);
    GetDlgItemTextW(dialog, IDC_CMD_NAME, label, 64);
    EXPECT_EQ(std::wstring(label), S(ss::ButtonLabelQuestion) + L"2");
    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    FrameCommand(IDM_BUTTON_COMMAND);
    dialog = ovtest::FindShownDialog(L"Button");
    ASSERT_TRUE(dialog);
    GetDlgItemTextW(dialog, IDC_CMD_NAME, label, 64);
    EXPECT_EQ(std::wstring(label), S(ss::ButtonLabelQuestion) + L"3");
    SendDlgItemMessageW(dialog, IDC_CMD_BUTTON_EVENT, CB_SETCURSEL, kButtonEventNone, 0);
    SendDlgItemMessageW(dialog, IDC_CMD_BUTTON_KIND, CB_SETCURSEL, 6, 0);
    mletest::Load(pane, L"");
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(mletest::Text(pane), L"<BUTTON: Q3, CREATE, \"Button\", RADIO, 105, 25>\r\n");
    EXPECT_EQ(CountTasks(Root()), tasks + 1);
    mletest::Load(pane, L"");
}

// A text link replaces the selection with the numbered link and records its answer; a selection over lines is
// refused with the program's message.
TEST_F(CommandDialogs, ATextLinkMadeThroughItsDialogBecomesAnAnswer) {
    ActivatePane(kPaneMainText);
    HWND pane = GetPaneWnd(kPaneMainText);
    mletest::Load(pane, L"Click the word here.\r\nSecond line");
    mletest::Select(pane, 15, 0, 4, 1);
    {
        Author author({{nullptr}});
        FrameCommand(IDM_TEXT_LINK);
        ASSERT_EQ(author.Texts().size(), 1u);
        EXPECT_NE(author.Texts()[0].find(L"200"), std::wstring::npos) << author.Texts()[0];
    }
    mletest::Select(pane, 15, 0, 19, 0);
    const size_t current = GetCurrentTaskIndex(Root());
    {
        Author author({{[](HWND box) {
            Click({IDC_CMD_CHECK2, IDC_CMD_KIND_RIGHT})(box);
            SendDlgItemMessageW(box, IDC_CMD_LINK_COLOUR, CB_SETCURSEL, 22, 0);
            SendDlgItemMessageW(box, IDC_CMD_LINK_STYLE, CB_SETCURSEL, 4, 0);
            SendDlgItemMessageW(box, IDC_CMD_COMMAND_LIST, CB_SETCURSEL, 1, 0);
            SendMessageW(box, WM_COMMAND, MAKEWPARAM(IDC_CMD_COMMAND_LIST, CBN_SELCHANGE), 0);
            ovtest::CaptureWindow(box, L"command-text-link-dialog");
        }}});
        FrameCommand(IDM_TEXT_LINK);
    }
    // The numbers go on from the tag number set before (10). The task was stored when the next one came.
    LessonNode* task = NthTask(Root(), current);
    ASSERT_TRUE(task);
    const LessonNode* text = FirstChildOfType(task, kMainTextNode);
    ASSERT_TRUE(text && text->Text());
    const std::wstring gray = S(ss::Colour22TextLinksItem);
    EXPECT_EQ(Wide(*text->Text()), L"Click the word " + gray + L"<M:L11>here<M:L11/>" + gray + L".\r\nSecond line");
    ASSERT_EQ(CountTaskAnswers(*task), 1u);
    const LessonNode* answer = NodeNthChildOfType(task, 0, kAnswerNode);
    EXPECT_EQ(Wide(*answer->Text()), L"<SPAN L11, L11/>");
    EXPECT_EQ(answer->Word(0), 0);
    EXPECT_EQ(Wide(*FirstChildOfType(answer, kTextItem)->Text()), S(ss::CommandListStyleBold));
    EXPECT_EQ(CountTasks(Root()), current + 2);
}

// A drawing, a picture size and a caret command in the pane; then the lesson is saved and its script, with the
// button and the link of the tests before, compiles. The lesson stays in the build (OV_AUTHORED_COMMANDS) for the
// player's test that plays it.
TEST_F(CommandDialogs, DrawingsSizesAndTheSavedScriptCompiles) {
    ActivatePane(kPaneMainText);
    HWND pane = GetPaneWnd(kPaneMainText);
    FrameCommand(IDM_PREVIOUS_TASK);  // back to the link's task: the empty last task is never written
    ovtest::PumpPending();
    ActivatePane(kPaneMainText);
    mletest::CaretToEnd(pane);
    {
        Author author({{Click({IDC_CMD_KIND_WRONG})}});
        FrameCommand(IDM_DRAW_COMMAND);
    }
    {
        Author author({{[](HWND box) {
            Click({IDC_CMD_CHECK1})(box);
            ovtest::CaptureWindow(box, L"command-size-dialog");
        }}});
        FrameCommand(IDM_PICTURE_SIZE);
    }
    const std::wstring gray = S(ss::Colour22TextLinksItem);
    EXPECT_EQ(mletest::Text(pane), L"Click the word " + gray + L"<M:L11>here<M:L11/>" + gray +
                                       L".\r\nSecond line<DRAW box1 BOX 100,100,2,BLACK GRAY>\r\n<SIZE: AUTO>");
    ovtest::PumpPending();
    EXPECT_FALSE(ovtest::CaptureWindow(Shell().frame, L"command-dialogs-frame").empty());

    const std::filesystem::path folder = ovtest::EnvPath(L"OV_AUTHORED_COMMANDS");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::wstring lesson = (folder / L"commands.ova").wstring();
    {
        Author author({{[lesson](HWND box) {
                           HWND name = GetDlgItem(box, 0x47c);
                           if (!name) name = GetDlgItem(box, 0x480);
                           SetWindowTextW(name, lesson.c_str());
                       }},
                       {nullptr}});
        FrameCommand(IDM_SAVE_SCRIPT_AS);
    }
    std::ifstream in(folder / L"commands.zel", std::ios::binary);
    const std::vector<uint8_t> script{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(script.empty());
    const ovscript::CompileResult r = ovscript::CompileLesson(script);
    std::string errors;
    for (const ovscript::Diagnostic& d : r.errors) errors += std::to_string(d.line) + ": " + d.message + "\n";
    std::u16string text;
    for (size_t i = 2; i + 1 < script.size(); i += 2) text.push_back(char16_t(script[i] | script[i + 1] << 8));
    EXPECT_TRUE(r.output) << errors << Narrow(Wide(text));
    for (const char16_t* part : {u"<BUTTON: Q1 CLICKED>", u"<SPAN L11, L11/>", u"<DRAW box1 BOX"})
        EXPECT_NE(text.find(part), std::u16string::npos) << Narrow(Wide(part));
}

// With a task dialog open the button dialog starts at "No Action" and writes into the task dialog's command
// field, recording nothing.
TEST_F(CommandDialogs, AButtonForATaskDialogGoesToItsCommandField) {
    HWND command = nullptr, field = nullptr;
    HWND dialog = OpenTaskDialog(&command, &field);
    ASSERT_TRUE(dialog && command && field);
    const size_t answers = CountTaskAnswers(*GetCurrentTask(Root()));
    FrameCommand(IDM_BUTTON_COMMAND);
    HWND button = ovtest::FindShownDialog(L"Button");
    ASSERT_TRUE(button);
    EXPECT_EQ(SendDlgItemMessageW(button, IDC_CMD_BUTTON_EVENT, CB_GETCURSEL, 0, 0), kButtonEventNone);
    SendMessageW(button, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(mletest::Text(command).rfind(L"<BUTTON: Q", 0), 0u) << Narrow(mletest::Text(command));
    EXPECT_EQ(CountTaskAnswers(*GetCurrentTask(Root())), answers);
    SetModelessDialog(nullptr);
    DestroyWindow(dialog);
}

// The command dialogs open over the frame's panes, leaving its title bar and menu in sight. A button answered on
// an earlier task is recorded there, and the author stays on that task.
TEST_F(CommandDialogs, CommandDialogsOpenOverThePanesAndAnEarlierTaskKeepsTheAuthor) {
    if (GetCurrentTaskIndex(Root()) + 1 == CountTasks(Root())) FrameCommand(IDM_PREVIOUS_TASK);
    const size_t tasks = CountTasks(Root());
    const size_t current = GetCurrentTaskIndex(Root());
    ASSERT_LT(current + 1, tasks);
    LessonNode& task = *NthTask(Root(), current);
    const size_t answers = CountTaskAnswers(task);
    ActivatePane(kPaneMainText);
    POINT client{0, 0};
    ClientToScreen(Shell().frame, &client);

    FrameCommand(IDM_BUTTON_COMMAND);
    HWND button = ovtest::FindShownDialog(L"Button");
    ASSERT_TRUE(button);
    RECT placed{};
    GetWindowRect(button, &placed);
    EXPECT_GE(placed.top, client.y) << "over the frame's menu or title bar";
    EXPECT_GE(placed.left, client.x);
    SendMessageW(button, WM_COMMAND, IDOK, 0);
    ovtest::PumpPending();
    EXPECT_EQ(GetCurrentTaskIndex(Root()), current);
    EXPECT_EQ(CountTasks(Root()), tasks);
    EXPECT_EQ(CountTaskAnswers(task), answers + 1);

    RECT drawing{};
    {
        Author author({{[&drawing](HWND box) { GetWindowRect(box, &drawing); }, IDCANCEL}});
        FrameCommand(IDM_DRAW_COMMAND);
    }
    EXPECT_GE(drawing.top, client.y) << "over the frame's menu or title bar";
}


// The string `id` of one language's copy of its string block; nothing when that copy lacks the block.
std::optional<std::wstring> BlockString(HMODULE module, UINT id, LANGID language) {
    HRSRC found = FindResourceExW(module, MAKEINTRESOURCEW(6), MAKEINTRESOURCEW(id / 16 + 1), language);
    if (!found) return std::nullopt;
    const auto* p = static_cast<const WCHAR*>(LockResource(LoadResource(module, found)));
    const WCHAR* end = p + SizeofResource(module, found) / sizeof(WCHAR);
    for (UINT i = 0; i < id % 16 && p < end; ++i) p += 1 + *p;
    if (p >= end || p + 1 + *p > end) return std::wstring();
    return std::wstring(p + 1, p + 1 + *p);
}

BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param) {
    reinterpret_cast<std::vector<LANGID>*>(param)->push_back(language);
    return TRUE;
}

// Where a language of the module holds the block of string `id` but not the English text (a translated block
// would hide a script string that only English holds from an author who reads that language).
std::wstring LanguagesWithoutTheString(UINT id) {
    const HMODULE module = HMODULE(Shell().resources);
    const std::optional<std::wstring> english = BlockString(module, id, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    std::vector<LANGID> languages;
    EnumResourceLanguagesW(module, MAKEINTRESOURCEW(6), MAKEINTRESOURCEW(id / 16 + 1), CollectLanguage,
                           reinterpret_cast<LONG_PTR>(&languages));
    std::wstring missing;
    for (LANGID language : languages)
        if (BlockString(module, id, language) != english) missing += L" " + std::to_wstring(language);
    return missing;
}

// Every command of the Insert menu's groups, of the style and colour commands and of the numbered tags puts a
// command into an empty line that compiles as a Question line of a task.
TEST_F(CommandDialogs, EveryInsertionCommandGivesALineThatCompiles) {
    struct Range {
        UINT first, last;
    };
    const Range ranges[] = {{IDM_INSERT_TAG_FIRST, IDM_INSERT_TAG_FIRST + 2},
                            {IDM_NUMBERED_TAGS, IDM_NUMBERED_TAG_FIRST + 5},
                            {IDM_ENCLOSE_RED, IDM_INSERT_GROUP1_FIRST + 22},
                            {IDM_ENCLOSE_COMMAND, IDM_INSERT_GROUP2_FIRST + 12},
                            {IDM_ENCLOSE_OLIVE, IDM_ENCLOSE_LT_GRAY},
                            {IDM_INSERT_GROUP3_FIRST, IDM_INSERT_GROUP3_FIRST + 14},
                            {IDM_INSERT_GROUP4_FIRST, IDM_INSERT_GROUP4_FIRST + 4},
                            {IDM_INSERT_GROUP5_FIRST, IDM_INSERT_GROUP5_FIRST + 6}};
    ActivatePane(kPaneScratch);
    HWND pane = GetPaneWnd(kPaneScratch);
    std::string faults;
    for (const Range& range : ranges) {
        for (UINT id = range.first; id <= range.last; ++id) {
            mletest::Load(pane, L"");
            FrameCommand(id);
            const std::wstring text = mletest::Text(pane);
            // The first of them puts in the writer's empty response line type: nothing.
            if (text.empty() && id != IDM_INSERT_TAG_FIRST) faults += std::to_string(id) + " puts nothing in\n";
            if (text.find(L'\n') != std::wstring::npos) faults += std::to_string(id) + " puts in more than a line\n";
            const std::wstring script = std::wstring(1, L'\xFEFF') + L"OVCInsertions\r\n#1\r\n?" + text + L"\r\n+a;ok\r\n";
            std::vector<uint8_t> bytes;
            for (wchar_t c : script) {
                bytes.push_back(uint8_t(c));
                bytes.push_back(uint8_t(c >> 8));
            }
            const ovscript::CompileResult r = ovscript::CompileLesson(bytes);
            for (const ovscript::Diagnostic& d : r.errors)
                faults += std::to_string(id) + " " + Narrow(text) + ": " + d.message + "\n";
        }
    }
    EXPECT_EQ(faults, "");

    mletest::Load(pane, L"");
}

// The script strings, which the writer and the Insert menu put in, stand in every language the module holds their
// string blocks in.
TEST_F(CommandDialogs, ScriptStringsStandInEveryLanguage) {
    std::wstring missing;
    for (const ovscript::ScriptStringInfo& s : ovscript::AllScriptStrings())
        if (s.id != 910)  // the editor set's document format name, which the module keeps under that id
            if (const std::wstring m = LanguagesWithoutTheString(s.id); !m.empty())
                missing += std::to_wstring(s.id) + m + L"\n";
    EXPECT_EQ(missing, L"");
}

// The popup of the menu bar's Insert menu (the one holding the picture command) at `position`.
HMENU InsertSubmenu(int position) {
    HMENU bar = GetMenu(Shell().frame);
    for (int i = 0; bar && i < GetMenuItemCount(bar); ++i) {
        HMENU menu = GetSubMenu(bar, i);
        if (menu && GetMenuState(menu, IDM_GRAPHIC_COMMAND, MF_BYCOMMAND) != UINT(-1))
            return position < 0 ? menu : GetSubMenu(menu, position);
    }
    return nullptr;
}

// The author picks commands from the Insert menu's groups by their names: each puts its command at the caret, or
// around the selection.
TEST_F(CommandDialogs, InsertMenuItemsPutInTheCommandsTheyName) {
    struct Case {
        int popup;           // position in the Insert menu
        int item;            // position in that popup
        const wchar_t* name;
        const wchar_t* before;
        int selected;        // characters selected from the caret on
        const wchar_t* after;
    };
    const Case cases[] = {
        {10, 0, L"Task &Number", L"Task ", 0, L"Task <TASK NUMBER>"},
        {11, 3, L"Tutorial Window &2", L"", 0, L"<WINDOW TUTORIAL 2>"},
        {12, 14, L"Clear Text Window", L"x", 0, L"x<CLEAR WINDOW TEXT>"},
        {13, 1, L"&Wait One Second", L"Wait", 0, L"Wait<WAIT 1>"},
        {3, 4, L"&Highlight", L"a word", 4, L"a <HIGHLIGHT>word<HIGHLIGHT>"},
    };
    ActivatePane(kPaneScratch);
    HWND pane = GetPaneWnd(kPaneScratch);
    for (const Case& c : cases) {
        HMENU popup = InsertSubmenu(c.popup);
        ASSERT_TRUE(popup) << c.popup;
        wchar_t name[64] = {};
        GetMenuStringW(popup, UINT(c.item), name, 64, MF_BYPOSITION);
        EXPECT_EQ(std::wstring(name), c.name);
        mletest::Load(pane, c.before);
        const int caret = int(wcslen(c.before)) - c.selected;
        if (c.selected) mletest::Select(pane, caret, 0, caret + c.selected, 0);
        else Mle_SetCaret(pane, caret, 0);
        FrameCommand(GetMenuItemID(popup, c.item));
        EXPECT_EQ(mletest::Text(pane), c.after) << Narrow(name);
    }
    mletest::Load(pane, L"");
}

}  // namespace

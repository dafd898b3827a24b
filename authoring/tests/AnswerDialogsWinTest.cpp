// A teacher in the authoring program under Wine writes a lesson in Russian and Hebrew through the task
// dialogs: a free-answer question with a right and a wrong answer and their feedback, a question whose empty
// answer is refused, true/false defaults given up with Cancel, a jumble made from a sentence and a matching task
// made from rows of items. The lesson is saved and its script compiles; it stays in the build (OV_AUTHORED_ANSWERS)
// for the player's test that plays it. The tests run in order on one program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "suite/ovarc/AnswerDlgIds.h"
#include "resources/editorset/EditorSetIds.h"
#include "suite/ovtxt/compiler/core/LessonCompiler.h"
#include "editor/mle/win/MleEditor.h"
#include "editor/mle/tests/MleEditorFixture.h"
#include "editor/shell/win/Shell.h"
#include "authoring/tests/ZelauthStart.h"
#include "authoring/win/ZelauthShell.h"
#include "langinfo/ovkey.h"
#include "testing/paths/TestPaths.h"
#include "testing/wintest/WinTest.h"

namespace {

using namespace ovauthor;

std::wstring ItemText(HWND dialog, int id) { return WindowTitle(GetDlgItem(dialog, id)); }

void Command(UINT id) {
    FrameCommand(id);
    ovtest::PumpPending();
}

void Click(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
    ovtest::PumpPending();
}

void Type(HWND dialog, int id, const std::wstring& text) { mletest::Load(GetDlgItem(dialog, id), text); }

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// "number of count" as the dialog shows it.
std::wstring Position(HWND dialog) {
    return ItemText(dialog, IDC_ANSWER_NUMBER) + L"/" + ItemText(dialog, IDC_ANSWER_COUNT);
}

LessonNode& Root() { return *ZelauthLesson().root; }
LessonNode& Task(size_t i) { return *NthTask(Root(), i); }
std::u16string AnswerText(size_t task, size_t i) { return *NodeNthChildOfType(&Task(task), i, kAnswerNode)->Text(); }

void Capture(HWND window, const wchar_t* name) { EXPECT_FALSE(ovtest::CaptureWindow(window, name).empty()) << name; }

class AnswerDialogs : public ZelauthSuite {
protected:
    // The teacher's own words for "true" (22) and nothing for "false" (23): the program's string stands in.
    static void SetUpTestSuite() { StartSuite(u"\xFEFF[22. true]\r\nДа\r\n"); }
};

TEST_F(AnswerDialogs, AFreeAnswerQuestionGetsARightAndAWrongAnswerWithFeedback) {
    mletest::Load(GetPaneWnd(kPaneMainText), L"Какая столица России?");
    Command(IDM_TASK_FREE_ANSWER);
    HWND d = ModelessDialog();
    ASSERT_TRUE(d);
    EXPECT_TRUE(IsWindowVisible(d));
    EXPECT_EQ(WindowTitle(d), L"Free Answer Task");
    EXPECT_EQ(Position(d), L"1/1");
    EXPECT_EQ(Task(0).Word(1), kTaskFree);
    EXPECT_FALSE(Enabled(d, IDC_ANSWER_PREVIOUS));
    Type(d, IDC_ANSWER_TEXT, L"Москва");
    Type(d, IDC_ANSWER_FEEDBACK, L"Верно!");

    // Next at the last answer appends one of the checked kind; the teacher makes it a wrong one.
    Click(d, IDC_ANSWER_NEXT);
    EXPECT_EQ(Position(d), L"2/2");
    CheckRadioButton(d, IDC_ANSWER_KIND_FIRST, IDC_ANSWER_KIND_LAST, IDC_ANSWER_KIND_FIRST + 1);
    Click(d, IDC_ANSWER_KIND_FIRST + 1);
    Type(d, IDC_ANSWER_TEXT, L"Петербург");
    Type(d, IDC_ANSWER_FEEDBACK, L"Нет: столица России — Москва.");
    // A third answer left empty goes again on Previous; the second keeps what was typed.
    Click(d, IDC_ANSWER_NEXT);
    EXPECT_EQ(Position(d), L"3/3");
    Click(d, IDC_ANSWER_PREVIOUS);
    EXPECT_EQ(Position(d), L"2/2");
    EXPECT_EQ(mletest::Text(GetDlgItem(d, IDC_ANSWER_TEXT)), L"Петербург");
    EXPECT_EQ(IsDlgButtonChecked(d, IDC_ANSWER_KIND_FIRST + 1), BST_CHECKED);
    Capture(d, L"answers-free-cyrillic");

    Click(d, IDOK);
    EXPECT_FALSE(ModelessDialog());
    EXPECT_FALSE(IsWindow(d));
    // The task is complete: the next empty slot follows and the panes show it.
    EXPECT_EQ(CountTasks(Root()), 2u);
    EXPECT_EQ(GetCurrentTaskIndex(Root()), 1u);
    EXPECT_EQ(mletest::Text(GetPaneWnd(kPaneMainText)), L"");
    EXPECT_EQ(*TaskPane(Task(0), kMainTextNode).Text(), u"Какая столица России?");
    ASSERT_EQ(CountTaskAnswers(Task(0)), 2u);
    EXPECT_EQ(AnswerText(0, 0), u"Москва");
    EXPECT_EQ(AnswerText(0, 1), u"Петербург");
    const LessonNode* wrong = NodeNthChildOfType(&Task(0), 1, kAnswerNode);
    EXPECT_EQ(wrong->Word(0), 1);
    EXPECT_EQ(*FirstChildOfType(wrong, kTextItem)->Text(), u"Нет: столица России — Москва.");
}

// Tasks > Answers on the free-answer task just made: its two answers are shown and gone through; the frame takes
// no clicks while the dialog is up, and Esc in the answer's text cancels it with the answers as they were.
TEST_F(AnswerDialogs, TheAnswersDialogShowsTheTasksAnswersAndEscCancelsIt) {
    Command(IDM_PREVIOUS_TASK);
    ASSERT_EQ(GetCurrentTaskIndex(Root()), 0u);
    ActivatePane(kPaneMainText);
    Command(IDM_TASK_ANSWERS);
    HWND d = ModelessDialog();
    ASSERT_TRUE(d);
    // It opens at the task's current answer, the one the teacher left it at.
    EXPECT_EQ(Position(d), L"2/2");
    EXPECT_EQ(mletest::Text(GetDlgItem(d, IDC_ANSWER_TEXT)), L"Петербург");
    EXPECT_EQ(IsDlgButtonChecked(d, IDC_ANSWER_KIND_FIRST + 1), BST_CHECKED);
    EXPECT_FALSE(IsWindowEnabled(Shell().frame)) << "the frame takes clicks under the dialog";
    EXPECT_FALSE(Enabled(d, IDC_ANSWER_DELETE));
    Click(d, IDC_ANSWER_PREVIOUS);
    EXPECT_EQ(Position(d), L"1/2");
    EXPECT_EQ(mletest::Text(GetDlgItem(d, IDC_ANSWER_TEXT)), L"Москва");
    EXPECT_EQ(mletest::Text(GetDlgItem(d, IDC_ANSWER_FEEDBACK)), L"Верно!");
    Capture(d, L"answers-browse");

    HWND field = GetDlgItem(d, IDC_ANSWER_TEXT);
    SetFocus(field);
    MSG esc{field, WM_KEYDOWN, VK_ESCAPE, 0x00010001, 0, {}};
    EXPECT_TRUE(app_->PreTranslateMessage(&esc));
    ovtest::PumpPending();
    EXPECT_FALSE(IsWindow(d)) << "Esc left the dialog open";
    EXPECT_FALSE(ModelessDialog());
    EXPECT_TRUE(IsWindowEnabled(Shell().frame));
    ASSERT_EQ(CountTaskAnswers(Task(0)), 2u);
    EXPECT_EQ(AnswerText(0, 0), u"Москва");
    EXPECT_EQ(AnswerText(0, 1), u"Петербург");
    EXPECT_EQ(CountTasks(Root()), 2u) << "browsing adds no task";
    Command(IDM_NEXT_TASK);
    EXPECT_EQ(GetCurrentTaskIndex(Root()), 1u);
}

TEST_F(AnswerDialogs, AnEmptyAnswerKeepsTheDialogOpenAndNamesTheAnswer) {
    mletest::Load(GetPaneWnd(kPaneMainText), L"איך אומרים hello?");
    Command(IDM_TASK_FREE_ANSWER);
    HWND d = ModelessDialog();
    ASSERT_TRUE(d);
    Type(d, IDC_ANSWER_TEXT, L"שלום");
    Click(d, IDC_ANSWER_NEXT);
    EXPECT_FALSE(Enabled(d, IDC_ANSWER_NEXT));
    // Typing enables Next again; the teacher takes the text out and goes on, leaving the second answer empty.
    HWND field = GetDlgItem(d, IDC_ANSWER_TEXT);
    mletest::EditFixture::Type(field, L"x");
    InvalidateRect(field, nullptr, FALSE);
    UpdateWindow(field);
    EXPECT_TRUE(ovtest::PumpUntil([&] { return Enabled(d, IDC_ANSWER_NEXT); }));
    Type(d, IDC_ANSWER_TEXT, L"");
    Click(d, IDC_ANSWER_NEXT);
    Type(d, IDC_ANSWER_TEXT, L"הי");
    {
        ovtest::BoxAnswerer boxes(d);
        boxes.CaptureFirst(L"Answer", L"answers-empty-refused");
        Click(d, IDOK);
        ASSERT_EQ(boxes.Texts().size(), 1u);
        EXPECT_EQ(boxes.Texts()[0], L"Answer 2 has no text. Type the answer, or delete it.");
    }
    ASSERT_TRUE(IsWindow(d));
    EXPECT_EQ(CountTasks(Root()), 2u);
    Click(d, IDC_ANSWER_PREVIOUS);
    EXPECT_EQ(Position(d), L"2/3");
    Type(d, IDC_ANSWER_TEXT, L"שלום לך");
    Capture(d, L"answers-free-hebrew");
    Click(d, IDOK);
    EXPECT_FALSE(IsWindow(d));
    EXPECT_EQ(CountTasks(Root()), 3u);
    EXPECT_EQ(AnswerText(1, 1), u"שלום לך");
}

TEST_F(AnswerDialogs, TrueFalseDefaultsComeFromTheTeachersTextsAndCancelGivesThemUp) {
    Command(IDM_TASK_TRUE);
    HWND d = ModelessDialog();
    ASSERT_TRUE(d);
    EXPECT_EQ(WindowTitle(d), L"True or False Task");
    EXPECT_EQ(Position(d), L"1/2");
    EXPECT_EQ(mletest::Text(GetDlgItem(d, IDC_ANSWER_TEXT)), L"Да");
    EXPECT_EQ(AnswerText(2, 1), u"False");
    EXPECT_EQ(IsDlgButtonChecked(d, IDC_ANSWER_KIND_FIRST), BST_CHECKED);
    EXPECT_FALSE(Enabled(d, IDC_ANSWER_DELETE));
    Click(d, IDC_ANSWER_NEXT);
    EXPECT_EQ(Position(d), L"2/2");
    EXPECT_EQ(IsDlgButtonChecked(d, IDC_ANSWER_KIND_FIRST + 1), BST_CHECKED);
    EXPECT_FALSE(Enabled(d, IDC_ANSWER_DELETE));
    EXPECT_FALSE(Enabled(d, IDC_ANSWER_NEXT));
    Click(d, IDCANCEL);
    EXPECT_FALSE(IsWindow(d));
    EXPECT_EQ(Task(2).Word(1), kTaskUnset);
    EXPECT_EQ(CountTaskAnswers(Task(2)), 0u);

    // The other order starts on the second answer, the right one.
    Command(IDM_TASK_FALSE);
    d = ModelessDialog();
    ASSERT_TRUE(d);
    EXPECT_EQ(Position(d), L"2/2");
    EXPECT_EQ(IsDlgButtonChecked(d, IDC_ANSWER_KIND_FIRST), BST_CHECKED);
    EXPECT_EQ(NodeNthChildOfType(&Task(2), 0, kAnswerNode)->Word(0), 1);
    Click(d, IDCANCEL);
    EXPECT_EQ(CountTaskAnswers(Task(2)), 0u);
}

TEST_F(AnswerDialogs, AJumbleIsGeneratedFromASentence) {
    Command(IDM_JUMBLE);
    HWND d = ModelessDialog();
    ASSERT_TRUE(d);
    EXPECT_EQ(ItemText(d, IDC_GEN_FIRST_LINE), L"4");
    EXPECT_EQ(ItemText(d, IDC_GEN_SECOND_LINE), L"12");
    {
        ovtest::BoxAnswerer boxes(d);
        Type(d, IDC_JUMBLE_SENTENCE, L"   ");
        Click(d, IDOK);
        ASSERT_EQ(boxes.Texts().size(), 1u);
        EXPECT_EQ(boxes.Texts()[0], L"Type something in the Jumble window!");
    }
    ASSERT_TRUE(IsWindow(d));
    EXPECT_EQ(Task(2).Word(1), kTaskUnset);
    Type(d, IDC_JUMBLE_SENTENCE, L"Я читаю книгу.");
    SendDlgItemMessageW(d, IDC_GEN_BACK_COLOUR, CB_SETCURSEL, 19, 0);  // LTYELLOW
    Capture(d, L"jumble-generator");
    Click(d, IDOK);
    EXPECT_FALSE(IsWindow(d));

    // The answer dialog follows on the sixteen generated answers.
    HWND answers = ModelessDialog();
    ASSERT_TRUE(answers);
    EXPECT_EQ(WindowTitle(answers), L"Jumble Task: Answers");
    EXPECT_EQ(Position(answers), L"1/16");
    EXPECT_EQ(mletest::Text(GetDlgItem(answers, IDC_ANSWER_TEXT)), L"<BUTTON: 1a DRAGDROP 1b>");
    const std::wstring main = mletest::Text(GetPaneWnd(kPaneMainText));
    EXPECT_EQ(main.find(L"Drag each word onto the number of its place in the sentence.\r\n"), 0u) << main;
    for (const wchar_t* word : {L"CREATE \"Я\"", L"CREATE \"читаю\"", L"CREATE \"книгу\"", L"CREATE \".\"",
                                L"<BUTTON: 4b, BCOLOR, LTYELLOW>"})
        EXPECT_NE(main.find(word), std::wstring::npos) << word;
    EXPECT_EQ(mletest::Text(GetPaneWnd(kPaneDirections)), L"<BLA Q>\r\n");
    Capture(Shell().frame, L"jumble-generated");
    Click(answers, IDOK);
    EXPECT_FALSE(ModelessDialog());
    EXPECT_EQ(Task(2).Word(1), kTaskJumble);
    EXPECT_EQ(CountTaskAnswers(Task(2)), 16u);
    EXPECT_EQ(CountTasks(Root()), 4u);
}

TEST_F(AnswerDialogs, AMatchingTaskIsGeneratedFromRowsWithADistractor) {
    Command(IDM_MATCHING);
    HWND d = ModelessDialog();
    ASSERT_TRUE(d);
    Type(d, IDC_MATCHING_LEFT_FIRST, L"כלב");
    Type(d, IDC_MATCHING_RIGHT_FIRST, L"собака");
    Type(d, IDC_MATCHING_LEFT_FIRST + 1, L"חתול");
    Type(d, IDC_MATCHING_RIGHT_FIRST + 1, L"кошка");
    Type(d, IDC_MATCHING_RIGHT_FIRST + 2, L"птица");
    Type(d, IDC_MATCHING_LEFT_FIRST + 3, L"סוס");  // no partner: left out
    Capture(d, L"matching-generator");
    Click(d, IDOK);
    HWND answers = ModelessDialog();
    ASSERT_TRUE(answers);
    EXPECT_EQ(WindowTitle(answers), L"Matching Task: Answers");
    EXPECT_EQ(Position(answers), L"1/6");
    // The pane marks where its lines change direction; the commands are read past the marks.
    std::wstring main = mletest::Text(GetPaneWnd(kPaneMainText));
    std::erase_if(main, [](wchar_t c) { return c >= 0x202A && c <= 0x202E; });
    EXPECT_NE(main.find(L"<CUR: 05,30><BUTTON; 1a, CREATE \"כלב\""), std::wstring::npos) << main;
    EXPECT_EQ(main.find(L"סוס"), std::wstring::npos);
    Capture(Shell().frame, L"matching-generated");
    Click(answers, IDOK);
    EXPECT_EQ(Task(3).Word(1), kTaskMatching);
    EXPECT_EQ(CountTaskAnswers(Task(3)), 6u);
    EXPECT_EQ(NodeNthChildOfType(&Task(3), 4, kAnswerNode)->Word(0), 0);
}

TEST_F(AnswerDialogs, TheSavedLessonCompiles) {
    const std::filesystem::path folder = ovtest::EnvPath(L"OV_AUTHORED_ANSWERS");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ZelauthLesson().fileName = folder / L"answers.ova";
    {
        ovtest::BoxAnswerer boxes;
        Command(IDM_SAVE_SCRIPT);
    }
    std::ifstream in(folder / L"answers.zel", std::ios::binary);
    const std::vector<uint8_t> script{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(script.size(), 100u);
    const ovscript::CompileResult compiled = ovscript::CompileLesson(script);
    std::string errors;
    for (const ovscript::Diagnostic& d : compiled.errors) errors += std::to_string(d.line) + ": " + d.message + "\n";
    EXPECT_TRUE(compiled.output.has_value()) << errors;
    std::u16string text;
    for (size_t i = 2; i + 1 < script.size(); i += 2) text += char16_t(script[i] | script[i + 1] << 8);
    for (const char16_t* piece : {u"Москва", u"שלום לך", u"+<BUTTON: 1a DRAGDROP 1b>", u"<BUTTON; 3b, CREATE \"птица\""})
        EXPECT_NE(text.find(piece), std::u16string::npos);
}

// Arabic typed through the Arabic keyboard into the main text pane and the answer dialog is shown joined, but the
// lesson and the script keep the letters typed, with no embedding of the windows': the player's judge compares
// letters, which presentation forms would never match. Written apart, so the lesson above plays as it was.
TEST_F(AnswerDialogs, ArabicTypedInThePaneAndTheDialogIsScriptedAsLetters) {
    const std::u16string qalam = u"\u0642\u0644\u0645", question = u"\u0645\u0627 \u0647\u0630\u0627";
    ASSERT_TRUE(LoadKeyBindings(LangByName, reinterpret_cast<LONG_PTR>("Arabic"), nullptr, nullptr, 0, 0));
    auto typeInto = [](HWND field, const wchar_t* keys) {
        for (const wchar_t* k = keys; *k; ++k) SendMessageW(field, WM_CHAR, *k, 1);
    };
    const size_t task = GetCurrentTaskIndex(Root());
    typeInto(GetPaneWnd(kPaneMainText), L"lh i`h");  // ma hadha
    Command(IDM_TASK_FREE_ANSWER);
    HWND d = ModelessDialog();
    ASSERT_TRUE(d);
    typeInto(GetDlgItem(d, IDC_ANSWER_TEXT), L"rgl");  // qalam
    EXPECT_NE(mletest::Text(GetDlgItem(d, IDC_ANSWER_TEXT)).find(L"\uFED7\uFEE0\uFEE2"), std::wstring::npos)
        << "the field shows the word joined";
    Capture(d, L"answers-free-arabic");
    Click(d, IDOK);
    LoadKeyBindings(LangByIndex, 0, nullptr, nullptr, 0, 0);
    EXPECT_EQ(*TaskPane(Task(task), kMainTextNode).Text(), question);
    EXPECT_EQ(AnswerText(task, 0), qalam);

    ovtest::TempFolder folder;
    ZelauthLesson().fileName = std::filesystem::path(folder.File(L"arabic.ova"));
    {
        ovtest::BoxAnswerer boxes;
        Command(IDM_SAVE_SCRIPT);
    }
    std::ifstream in(std::filesystem::path(folder.File(L"arabic.zel")), std::ios::binary);
    const std::vector<uint8_t> script{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::u16string text;
    for (size_t i = 2; i + 1 < script.size(); i += 2) text += char16_t(script[i] | script[i + 1] << 8);
    EXPECT_NE(text.find(question), std::u16string::npos);
    EXPECT_NE(text.find(qalam), std::u16string::npos);
    const auto form = std::find_if(text.begin(), text.end(), [](char16_t c) { return c >= 0xFB50 && c <= 0xFEFC; });
    EXPECT_EQ(form, text.end()) << "a presentation form at " << (form - text.begin());
    EXPECT_EQ(text.find(u'\u202B'), std::u16string::npos);
    // The answer was typed on the Arabic keyboard: the task's Question names the language of the suite whose
    // letters they are, so the student answers on that keyboard, and the compiler takes the line.
    EXPECT_NE(text.find(u"?<LANGUAGE Arabic>" + question), std::u16string::npos);
    const ovscript::CompileResult compiled = ovscript::CompileLesson(script);
    std::string errors;
    for (const ovscript::Diagnostic& e : compiled.errors) errors += std::to_string(e.line) + ": " + e.message + "\n";
    EXPECT_TRUE(compiled.output.has_value()) << errors;
}
}  // namespace

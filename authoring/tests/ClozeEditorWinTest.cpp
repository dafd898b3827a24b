// A teacher builds a cloze task in the authoring program under Wine: a passage in Greek and Latin letters in
// pane 0, blanks marked in the cloze editor, one with answers of its own, a feedback text, a sub-mark; the
// lesson saved. Its script stays in the build (OV_AUTHORED_CLOZE) for the player's test, where a student plays it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "base/core/AnsiText.h"
#include "editor/shell/win/AuthorApp.h"
#include "authoring/win/ClozeDialogs.h"
#include "authoring/core/ClozeSession.h"
#include "resources/editorset/EditorSetIds.h"
#include "editor/mle/win/MleEditor.h"
#include "editor/mle/tests/MleEditorFixture.h"
#include "editor/mle/win/MleSelectWin.h"
#include "editor/mle/win/MleWindow.h"
#include "authoring/core/NodeTypes.h"
#include "suite/ovarc/OvarcIds.h"
#include "editor/shell/win/Shell.h"
#include "authoring/win/ZelauthShell.h"
#include "authoring/tests/ZelauthStart.h"
#include "langinfo/ovkey.h"
#include "testing/paths/TestPaths.h"
#include "testing/wintest/WinTest.h"

namespace {

using namespace ovauthor;

std::string ReadFile(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool ScriptHolds(const std::string& script, const std::u16string& text) {
    const std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    return script.find(bytes) != std::string::npos;
}

const wchar_t kPassage[] = L"\u03A4\u03BF \u03B2\u03B9\u03B2\u03BB\u03AF\u03BF is the Greek for the book.\r\n"
                           L"The cat sat on the mat.";

LRESULT Command(UINT id) { return SendMessageW(Shell().frame, WM_COMMAND, id, 0); }

// The display line `line` of an edit window, without its line end.
std::wstring LineOf(HWND w, int line) {
    std::wstring all = mletest::Text(w);
    size_t at = 0;
    for (int n = 0; n < line; ++n) at = all.find(L"\r\n", at) + 2;
    return all.substr(at, all.find(L"\r\n", at) - at);
}

// Selects a word of the passage as the teacher's drag over it would.
void SelectWord(HWND passage, int line, const std::wstring& word, size_t from = 0) {
    const size_t col = LineOf(passage, line).find(word, from);
    ASSERT_NE(col, std::wstring::npos) << "no " << base::NarrowAnsi(word);
    Mle_SelectRange(passage, int32_t(col), line, int32_t(col + word.size()), line);
}

void Type(HWND w, const std::wstring& text) {
    for (wchar_t ch : text) SendMessageW(w, WM_CHAR, ch, 0);
}

// What a second thread does in the dialog the program shows next (one whose caption starts with `caption`);
// the program's thread runs the dialog's messages meanwhile.
class InDialog {
public:
    InDialog(std::wstring caption, std::function<void(HWND)> steps)
        : thread_([caption = std::move(caption), steps = std::move(steps)] {
              if (HWND d = ovtest::WaitForShownDialog(caption, 8000)) steps(d);
          }) {}
    ~InDialog() { thread_.join(); }

private:
    std::thread thread_;
};

std::wstring ItemText(HWND dialog, int id) {
    wchar_t text[64] = {};
    GetDlgItemTextW(dialog, id, text, 64);
    return text;
}

LessonNode& CurrentTask() { return *GetCurrentTask(*ZelauthLesson().root); }

class ClozeAuthoring : public ZelauthSuite {
protected:
    static void SetUpTestSuite() { StartSuite(); }
};

TEST_F(ClozeAuthoring, TheTeacherMarksBlanksGivesAnswersAndSaves) {
    // No script of an earlier run is left for the player's test to play.
    const std::filesystem::path folder = ovtest::EnvPath(L"OV_AUTHORED_CLOZE");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    HWND main = GetPaneWnd(kPaneMainText);
    mletest::Load(main, kPassage);
    Command(IDM_TASK_CLOZE);
    HWND dialog = ModelessDialog();
    ASSERT_TRUE(dialog);
    HWND passage = GetDlgItem(dialog, IDC_CLOZE_PASSAGE);
    EXPECT_EQ(mletest::Text(passage), kPassage);
    EXPECT_EQ(CurrentTask().Word(1), kTaskCloze);

    auto boxes = std::make_unique<ovtest::BoxAnswerer>(dialog);
    boxes->AnswerYes(true);
    // The Greek word, then "book": the first blank asks whether the passage may be fixed.
    SelectWord(passage, 0, L"\u03B2\u03B9\u03B2\u03BB\u03AF\u03BF");
    SendMessageW(dialog, WM_COMMAND, IDC_CLOZE_ADD_MARK, 0);
    ASSERT_EQ(boxes->Texts().size(), 1u);
    SelectWord(passage, 0, L"book");
    SendMessageW(dialog, WM_COMMAND, IDC_CLOZE_ADD_MARK, 0);
    // "sat" with a feedback text of its own; a sub-mark on "cat" shows while "sat" is current.
    mletest::Load(GetDlgItem(dialog, IDC_CLOZE_FEEDBACK), L"Yes, the cat sat.");
    SelectWord(passage, 1, L"sat ");
    SendMessageW(dialog, WM_COMMAND, IDC_CLOZE_ADD_MARK, 0);
    SelectWord(passage, 1, L"cat");
    SendMessageW(dialog, WM_COMMAND, IDC_CLOZE_ADD_SUBMARK, 0);
    EXPECT_EQ(LineOf(passage, 0), L"\u03A4\u03BF <<\u03B2\u03B9\u03B2\u03BB\u03AF\u03BF>> is the Greek for the <<book>>.");
    EXPECT_EQ(LineOf(passage, 1), L"The [[cat]] <<sat>> on the mat.");
    EXPECT_EQ(boxes->Texts().size(), 1u);
    boxes.reset();
    EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_CLOZE_BLANKS, LB_GETCOUNT, 0, 0), 3);
    // Each blank's item is high enough for the text drawn in it.
    EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_CLOZE_BLANKS, LB_GETITEMHEIGHT, 0, 0), 27);

    // The marked passage takes no typing; a click into a blank makes it the current one.
    const std::wstring before = mletest::Text(passage);
    Type(passage, L"xy");
    SendMessageW(passage, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(mletest::Text(passage), before);
    SelectWord(passage, 0, L"oo");
    SendMessageW(passage, WM_USER + 55, 0, 0);
    LessonNode *mark = nullptr, *sub = nullptr;
    ASSERT_EQ(GetCurrentMark(&mark, &sub), 1);
    EXPECT_EQ(*mark->Text(), u"book");
    EXPECT_EQ(LineOf(passage, 1), L"The cat <<sat>> on the mat.");  // "sat"'s sub-mark is hidden again

    // The answers of "book": the marked text, a right "volume" and a wrong "books" with its feedback.
    std::wstring numbers;
    {
        InDialog alternatives(L"Answers of the Blank", [&numbers](HWND d) {
            numbers = ItemText(d, IDC_ALT_NUMBER) + L"/" + ItemText(d, IDC_ALT_COUNT);
            HWND text = GetDlgItem(d, IDC_ALT_TEXT);
            SendMessageW(d, WM_COMMAND, IDC_ALT_NEXT, 0);
            Type(text, L"volume");
            SendMessageW(d, WM_COMMAND, IDC_ALT_NEXT, 0);
            SendMessageW(GetDlgItem(d, 112), BM_CLICK, 0, 0);
            Type(text, L"books");
            Type(GetDlgItem(d, IDC_ALT_FEEDBACK), L"Only one book.");
            numbers += L" " + ItemText(d, IDC_ALT_NUMBER) + L"/" + ItemText(d, IDC_ALT_COUNT);
            ovtest::CaptureWindow(d, L"cloze-alternatives");
            SendMessageW(d, WM_COMMAND, IDOK, 0);
        });
        SendMessageW(dialog, WM_COMMAND, IDC_CLOZE_ALTERNATIVES, 0);
    }
    EXPECT_EQ(numbers, L"1/1 3/3");
    ASSERT_EQ(CountMarkAnswers(*mark), 3u);
    EXPECT_EQ(*NodeNthChildOfType(mark, 1, kAnswerNode)->Text(), u"volume");
    const LessonNode& books = *NodeNthChildOfType(mark, 2, kAnswerNode);
    EXPECT_EQ(books.Word(0), 1);
    EXPECT_EQ(*FirstChildOfType(&books, kTextItem)->Text(), u"Only one book.");
    EXPECT_EQ(mark->Word(4), 9);  // "volume" + 3

    ovtest::CaptureWindow(dialog, L"cloze-editor");
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_FALSE(ModelessDialog());
    // The next empty task follows; the cloze task keeps the marked passage in its main text.
    LessonNode& root = *ZelauthLesson().root;
    ASSERT_EQ(CountTasks(root), 2u);
    EXPECT_EQ(GetCurrentTaskIndex(root), 1u);
    LessonNode& cloze = *NthTask(root, 0);
    EXPECT_EQ(*FirstChildOfType(&cloze, kMainTextNode)->Text(),
              u"\u03A4\u03BF <<\u03B2\u03B9\u03B2\u03BB\u03AF\u03BF>> is the Greek for the <<book>>.\r\n"
              u"The cat <<sat>> on the mat.");
    EXPECT_EQ(mletest::Text(main), L"");
    EXPECT_EQ(Mle_GetReadOnly(main), 0);

    ZelauthLesson().fileName = data_->File(L"clozebook.OVA");
    {
        ovtest::BoxAnswerer saved;  // the box that says so
        Command(IDM_SAVE_SCRIPT);
    }
    const std::string script = ReadFile(data_->File(L"clozebook.ZEL"));
    ASSERT_FALSE(script.empty());
    for (const char16_t* text : {u"+volume;", u"-books;", u"Only one book.", u"Yes, the cat sat.",
                                 u"/\u03A4\u03BF <M:B1>"})
        EXPECT_TRUE(ScriptHolds(script, text)) << base::NarrowAnsi(std::u16string(text));
    std::filesystem::copy_file(data_->File(L"clozebook.ZEL"), folder / L"clozebook.zel");
}

// A blank changed to another text goes, and the passage takes the text; Cancel on the empty task after marking
// gives the task back as it was, once the teacher agrees.
TEST_F(ClozeAuthoring, ChangeAndCancelOnANewTask) {
    HWND main = GetPaneWnd(kPaneMainText);
    mletest::Load(main, L"One two three.");
    Command(IDM_CLOZE_EDITOR);
    HWND dialog = ModelessDialog();
    ASSERT_TRUE(dialog);
    HWND passage = GetDlgItem(dialog, IDC_CLOZE_PASSAGE);
    ASSERT_EQ(mletest::Text(passage), L"One two three.");
    std::vector<std::wstring> texts;
    {
        ovtest::BoxAnswerer boxes(dialog);
        boxes.AnswerYes(true);
        SelectWord(passage, 0, L"two");
        SendMessageW(dialog, WM_COMMAND, IDC_CLOZE_ADD_MARK, 0);
        // A selection over a blank is refused with its message, and nothing changes.
        SelectWord(passage, 0, L"<two>");
        SendMessageW(dialog, WM_COMMAND, IDC_CLOZE_ADD_MARK, 0);
        texts = boxes.Texts();
    }
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[1].find(L"touches a mark"), std::wstring::npos) << base::NarrowAnsi(texts[1]);
    EXPECT_EQ(mletest::Text(passage), L"One <<two>> three.");

    SelectWord(passage, 0, L"tw");
    {
        InDialog change(L"Change Blank", [](HWND d) {
            Type(GetDlgItem(d, IDC_CHANGE_MARK_TEXT), L"deux");
            SendMessageW(d, WM_COMMAND, IDOK, 0);
        });
        SendMessageW(dialog, WM_COMMAND, IDC_CLOZE_CHANGE, 0);
    }
    EXPECT_EQ(mletest::Text(passage), L"One deux three.");
    EXPECT_EQ(CountBlankMarks(CurrentTask()), 0u);
    {
        ovtest::BoxAnswerer boxes(dialog);
        boxes.AnswerYes(true);
        SelectWord(passage, 0, L"three");
        SendMessageW(dialog, WM_COMMAND, IDC_CLOZE_ADD_MARK, 0);
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        texts = boxes.Texts();
    }
    EXPECT_FALSE(IsWindow(dialog));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[1].find(L"will be removed"), std::wstring::npos) << base::NarrowAnsi(texts[1]);
    LessonNode& task = CurrentTask();
    EXPECT_EQ(CountTaskAnswers(task), 0u);
    EXPECT_EQ(task.Word(1), kTaskUnset);
    EXPECT_EQ(mletest::Text(main), L"One deux three.");
    EXPECT_EQ(Mle_GetReadOnly(main), 0);
}

// Arabic typed through its keyboard is shown in its joined forms; the cloze editor keeps its letters in the
// passage and the blank, and its list of blanks draws the blank whole, down to the line where the letters join.
TEST_F(ClozeAuthoring, AnArabicBlankKeepsItsJoinedLetters) {
    HWND main = GetPaneWnd(kPaneMainText);
    mletest::Load(main, L"");
    SetFocus(main);
    ASSERT_TRUE(LoadKeyBindings(LangByName, reinterpret_cast<LONG_PTR>("Arabic"), nullptr, nullptr, 0, 0));
    Type(main, L";jf hg,g] hg]vs");  // "the boy wrote the lesson"
    LoadKeyBindings(LangByName, reinterpret_cast<LONG_PTR>("Western European"), nullptr, nullptr, 0, 0);
    Command(IDM_TASK_CLOZE);
    HWND dialog = ModelessDialog();
    ASSERT_TRUE(dialog);
    HWND passage = GetDlgItem(dialog, IDC_CLOZE_PASSAGE);
    const std::wstring line = LineOf(passage, 0);
    const size_t from = line.find(L' ') + 1, to = line.find(L' ', from);
    ASSERT_NE(to, std::wstring::npos) << base::NarrowAnsi(line);
    Mle_SelectRange(passage, int32_t(from), 0, int32_t(to), 0);
    {
        ovtest::BoxAnswerer boxes(dialog);
        boxes.AnswerYes(true);
        SendMessageW(dialog, WM_COMMAND, IDC_CLOZE_ADD_MARK, 0);
    }
    LessonNode *mark = nullptr, *sub = nullptr;
    ASSERT_EQ(GetCurrentMark(&mark, &sub), 1);
    EXPECT_EQ(*mark->Text(), u"\u0627\u0644\u0648\u0644\u062F");  // the letters: alef, lam, waw, lam, dal

    HWND list = GetDlgItem(dialog, IDC_CLOZE_BLANKS);
    RECT item{};
    ASSERT_NE(SendMessageW(list, LB_GETITEMRECT, 0, LPARAM(&item)), LB_ERR);
    UpdateWindow(dialog);
    const ovtest::WindowPixels px = ovtest::WindowContents(list);
    const uint32_t paper = px.At(item.right - 2, item.bottom - 2);
    int lowest = -1;
    for (int y = std::max<int>(item.top, 0); y < std::min<int>(item.bottom, px.height); ++y)
        for (int x = std::max<int>(item.left, 0); x < std::min<int>(item.right, px.width); ++x)
            if (px.At(x, y) != paper) lowest = y - item.top;
    // The letters hang from the item's top; a list of too low items cut them off above where they join.
    EXPECT_GT(lowest, 16) << "of " << item.bottom - item.top;
    ovtest::CaptureWindow(dialog, L"cloze-arabic");
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(IsWindow(dialog));
}

}  // namespace

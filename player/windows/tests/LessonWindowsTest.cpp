// Lesson windows under Wine: a compiled lesson (made with the lesson writer) runs through the task table and
// the command walk into real "OrvanWindow" windows; text, formats, caret and marks are read back through the
// rich-text window's dump, placement through the window rectangles, and a multi-window lesson is captured.
#include "lessonfile/tests/LessonFixtures.h"
#include "lessonfile/core/LessonReader.h"
#include "player/windows/win/WindowsState.h"
#include "lessonfile/core/LessonWriter.h"
#include "suite/ovrtw/ovrtw.h"
#include "testing/lesson/LessonTest.h"
#include "testing/wintest/WinTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using lessonfile::AppendCommand;
using lessonfile::Bytes;
using lessonfile::CommandSection;
using lessonfile::LeWriter;
using lessonfile::ReadError;
using lessonfile::Task;
using lessonfile::fixtures::Utf16;
using ovtest::Cmd;
using ovtest::Dump;
using ovtest::Group;

constexpr int kClientW = 800, kClientH = 600;

Bytes Words(std::initializer_list<uint16_t> words) {
    Bytes b;
    LeWriter w(b);
    for (uint16_t v : words) w.U16(v);
    return b;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Cmd Text(std::u16string_view s) { return Cmd(0x616, Utf16(s)); }

// Line k of the dump (0: the caret line).
std::wstring DumpLine(HWND w, size_t k) {
    std::wstring d = Dump(w);
    size_t start = 0;
    for (size_t i = 0; i < k; ++i) {
        start = d.find(L'\n', start);
        if (start == std::wstring::npos) return L"";
        ++start;
    }
    return d.substr(start, d.find(L'\n', start) - start);
}

RECT InParent(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(w), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::string MenuText(UINT id) {
    char buf[128] = {};
    HMENU tutorials = GetSubMenu(GetMenu(Wnd_Main()), 2);
    return GetMenuStringA(tutorials, id, buf, int(sizeof buf), MF_BYCOMMAND) > 0 ? buf : "";
}

// A stand-in for the player's main window: a frame with the three menus and an 800 x 600 client area.
class LessonWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
        wc.lpszClassName = L"LessonTestMain";
        RegisterClassW(&wc);
        HMENU bar = CreateMenu();
        for (const wchar_t* name : {L"&File", L"&Language", L"&Tutorials"}) {
            HMENU sub = CreatePopupMenu();
            AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), name);
        }
        RECT r{0, 0, kClientW, kClientH};
        AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, TRUE, 0);
        main_ = CreateWindowExW(0, L"LessonTestMain", L"Lesson", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                                r.right - r.left, r.bottom - r.top, nullptr, bar, wc.hInstance, nullptr);
        ASSERT_TRUE(main_);
        ShowWindow(main_, SW_SHOW);
        ovtest::PumpPending();
        RECT c{};
        GetClientRect(main_, &c);
        ASSERT_EQ(c.right, kClientW);
        ASSERT_EQ(c.bottom, kClientH);
        ASSERT_TRUE(LessonWindows_Init(wc.hInstance, main_));
        LessonWindowsState& s = WindowsState();
        s.styles.kinds[size_t(player::StyleKind::Question)] = player::ParseWindowKindStyle("Arial LARGE 0 BLUE LTYELLOW");
        s.styles.kinds[size_t(player::StyleKind::Text)] = player::ParseWindowKindStyle("Times New Roman MEDIUM 2 DKGREEN WHITE");
        s.styles.kinds[size_t(player::StyleKind::Tutorial)] = player::ParseWindowKindStyle("Courier New SMALL 0 BLACK LTGRAY");
        s.styles.kinds[size_t(player::StyleKind::Diagnostic)] = player::ParseWindowKindStyle("Arial SMALL 1 DKRED WHITE");
        LessonWindows_StartLesson(session_);
        question_ = Wnd_Create(kQuestionWindow, -1, main_);
        ASSERT_TRUE(question_);
        Lsn_SetCurrentWindow(question_);
    }
    void TearDown() override {
        ovtest::DestroyLessonMain(main_, session_);
    }

    // Writes a one-task lesson whose sections are the given groups, reads it back, puts it into the task
    // table and runs its sections (text first, then question) as the sequencer does.
    void RunLesson(const std::vector<Bytes>& question, const std::vector<Bytes>& text = {}) {
        lessonfile::Lesson lesson;
        Task task;
        task.label = "1";
        task.body.question = CommandSection{question};
        if (!text.empty()) task.body.text = CommandSection{text};
        lesson.tasks.push_back(task);
        std::string error;
        auto file = lessonfile::WriteLesson(lesson, &error);
        ASSERT_TRUE(file) << error;
        ReadError readError;
        auto image = lessonfile::ReadLesson(*file, &readError);
        ASSERT_TRUE(image) << readError.message;
        ASSERT_EQ(session_.tasks.Create(1), 1);
        ASSERT_EQ(session_.tasks.AddTask(1, "1", "", "", image->tasks[0].BodyBytes(*file)), 1);
        ASSERT_EQ(session_.tasks.BuildLists(), 1);
        session_.tasks.SetCurrent(1);
        for (auto get : {&player::TaskList::GetText, &player::TaskList::GetQuestion}) {
            player::ByteSpan section = (session_.tasks.*get)(1);
            if (section.data()) {
                // the Text section runs in the Text window, made for it when the task has one
                if (get == &player::TaskList::GetText) Lsn_SetCurrentWindow(Wnd_Create(kTextWindow, 5, main_));
                Lsn_RunTaskBody(section);
                session_.tasks.ReleaseSection(1);
            }
            Lsn_SetCurrentWindow(Wnd_FromNumber(kQuestionWindow));
        }
        EXPECT_EQ(session_.tasks.BodyLocks(1), 0);
        ovtest::PumpPending();
    }

    HWND main_ = nullptr;
    HWND question_ = nullptr;
    player::LessonSession session_{std::filesystem::path()};
};

TEST_F(LessonWindowsTest, WindowsOfEachKindAndTheirSlots) {
    // The Question window fills the client area; its control carries the kind's style.
    EXPECT_TRUE(IsWindowVisible(question_));
    EXPECT_EQ(GetDlgCtrlID(question_), int(kQuestionWindow));
    EXPECT_EQ(Wnd_FromNumber(kQuestionWindow), question_);
    RECT q = InParent(question_);
    EXPECT_EQ(q.left, 0);
    EXPECT_EQ(q.right, kClientW);
    EXPECT_EQ(q.bottom, kClientH);
    EXPECT_NE(DumpLine(question_, 0).find(L"c=FF0000 z=4 f=Arial"), std::wstring::npos) << DumpLine(question_, 0);

    // A one-line Diagnostic window starts hidden at the bottom.
    HWND diag = Wnd_Create(kDiagnosticWindow, 1, main_);
    ASSERT_TRUE(diag);
    EXPECT_FALSE(IsWindowVisible(diag));
    EXPECT_EQ(InParent(diag).bottom, kClientH);

    // Tutorial 3: its default title and a menu entry; the entry goes with the window.
    HWND t3 = Wnd_Create(kTutorialBase + 3, 5, main_);
    ASSERT_TRUE(t3);
    wchar_t title[64] = {};
    GetWindowTextW(t3, title, 64);
    EXPECT_STREQ(title, L"Tutorial 3");
    EXPECT_EQ(MenuText(0x603), "Tutorial 3\tShift+F3");
    EXPECT_EQ(Wnd_FromNumber(0x13), t3);
    // Tutorial 11's entry keeps clear of the popup edit window's commands 0x60B and 0x60C.
    HWND t11 = Wnd_Create(kTutorialBase + 11, 5, main_);
    ASSERT_TRUE(t11);
    EXPECT_EQ(MenuText(TutorialMenuId(11)), "Tutorial 11\tShift+F11");
    EXPECT_NE(TutorialMenuId(11), 0x60Bu);
    EXPECT_EQ(MenuText(0x60B), "");
    EXPECT_EQ(Wnd_Destroy(t3), 1);
    EXPECT_EQ(MenuText(0x603), "");
    EXPECT_EQ(Wnd_FromNumber(0x13), nullptr);

    // Numbers without a slot have no window, and none can be made for them.
    for (UINT n : {0u, 5u, 6u, 7u, 0x10u, 0x1Du, 0x1Fu, 0x400u}) {
        EXPECT_EQ(Wnd_FromNumber(n), nullptr) << n;
        EXPECT_EQ(Wnd_Create(n, 3, main_), nullptr) << n;
    }
}

TEST_F(LessonWindowsTest, CompiledLessonWritesTextInItsStyles) {
    const Bytes markName = Utf16(u"Here");
    RunLesson({
        Group({Text(u"Hello "), 0x401, Text(u"bold"), 0x401, Text(u" plain")}),
        Group({0x410, Text(u"red"), 0x410, Text(u"back"), 0x424, Text(u"same")}),   // LTYELLOW = the back colour
        Group({Cmd(0x509, 6), Text(u"huge"), Cmd(0x609, markName), Text(u"!")}),
        Group({Cmd(0x60B, Words({0, 3, 2})), 0x40E, Text(u"italic"), Cmd(0x61F, Utf16(u"Courier New")), Text(u"c")}),
        // caret placement: line 1 column 3 (both counted from 0 in the block), then overtyped
        Group({Cmd(0x603, Words({0, 2, 0, 2, 2})), Text(u"Y")}),
        // caret to the mark "HERE" (letter case does not count), then a relative move one column on
        Group({Cmd(0x603, Cat({Words({0, 1}), Utf16(u"HERE")})), Cmd(0x603, Words({0, 0, 0, 4, 1})), Text(u"#")}),
    });
    HWND q = Wnd_FromNumber(kQuestionWindow);
    const std::wstring line1 = DumpLine(q, 1);
    EXPECT_EQ(line1,
              L"1 {s=0 c=FF0000 z=4 f=Arial g=0}He{s=2 c=FF0000 z=4 f=Arial g=0}Y{s=0 c=FF0000 z=4 f=Arial g=0}lo "
              L"{s=1 c=FF0000 z=4 f=Arial g=0}bold{s=0 c=FF0000 z=4 f=Arial g=0} plain");
    // the second red asks for the colour in force: back to the window's blue; the background's own colour
    // would vanish, so it is black
    EXPECT_EQ(DumpLine(q, 2),
              L"2 {s=0 c=0000FF z=4 f=Arial g=0}red{s=0 c=FF0000 z=4 f=Arial g=0}back"
              L"{s=0 c=000000 z=4 f=Arial g=0}same");
    // the window's own attributes hold italic from group 4 on: every later group starts in italic
    EXPECT_EQ(DumpLine(q, 3), L"3 {s=0 c=FF0000 z=6 f=Arial g=0}huge!{s=2 c=FF0000 z=4 f=Arial g=0}#");
    EXPECT_EQ(DumpLine(q, 4), L"4 {s=2 c=FF0000 z=4 f=Arial g=0}italic{s=2 c=FF0000 z=4 f=Courier New g=0}c");
    // the mark was set at line 3, column 5 (before "!")
    const uint32_t id = kQuestionWindow;
    EXPECT_EQ(Lsn_Marks().Find(&id, "here", {}), (player::CaretPos{3, 5}));
    const uint32_t textId = kTextWindow;
    EXPECT_EQ(Lsn_Marks().Find(&textId, "here", {9, 9}), (player::CaretPos{9, 9}));
}

TEST_F(LessonWindowsTest, TextWrittenAtABlankReplacesExactlyTheBlank) {
    auto mark = [](const char16_t* name) { return Cmd(0x609, Utf16(name)); };
    auto toMark = [](const char16_t* name) { return Cmd(0x603, Cat({Words({0, 1}), Utf16(name)})); };
    RunLesson({
        Group({Text(u"essen "), mark(u"B3"), Text(u"______"), mark(u"B3/"), Text(u" und "), mark(u"B4"), Text(u"____"),
               mark(u"B4/"), Text(u" (Kuchen, plural: Kuchen).")}),
        Group({Text(u"Morgen fahre "), mark(u"B5"), Text(u"____"), mark(u"B5/")}),  // a blank at the line's end
        Group({Text(u"ich "), mark(u"B6"), Text(u"_____"), mark(u"B6/"), Text(u" Berlin.")}),
        Group({toMark(u"B3"), Text(u"ein St\u00FCck Kuchen")}),           // longer than the blank
        Group({toMark(u"b4"), Text(u"mit "), 0x401, Text(u"Tee"), 0x401}),  // written in parts, one in bold
        Group({toMark(u"B5"), Text(u"ab")}),                                 // shorter
        Group({toMark(u"B6"), Cmd(0x60D, Bytes{'n', 'a', 'c', 'h', 0, 0})}),   // 8-bit text
        Group({toMark(u"B3"), Text(u"Obst")}),                               // again: the blank's end moved
        Group({Cmd(0x603, Words({0, 2, 2, 2, 0})), Text(u"I")}),            // elsewhere the caret overtypes
    });
    HWND q = Wnd_FromNumber(kQuestionWindow);
    EXPECT_EQ(DumpLine(q, 1), L"1 {s=0 c=FF0000 z=4 f=Arial g=0}essen Obst und mit {s=1 c=FF0000 z=4 f=Arial g=0}Tee"
                              L"{s=0 c=FF0000 z=4 f=Arial g=0} (Kuchen, plural: Kuchen).");
    EXPECT_EQ(DumpLine(q, 2), L"2 {s=0 c=FF0000 z=4 f=Arial g=0}Morgen fahre ab");
    EXPECT_EQ(DumpLine(q, 3), L"3 {s=0 c=FF0000 z=4 f=Arial g=0}Ich nach Berlin.");
    const uint32_t id = kQuestionWindow;
    EXPECT_EQ(Lsn_Marks().Find(&id, "b4/", {}), (player::CaretPos{1, 23}));
    EXPECT_EQ(Lsn_Marks().Find(&id, "b6/", {}), (player::CaretPos{3, 9}));
}

TEST_F(LessonWindowsTest, LineCommandsAndClearing) {
    RunLesson({
        Group({Text(u"one two three")}),
        Group({Text(u"second")}),
        Group({Text(u"third")}),
        // back to line 1, end of the line, more text; then clear the rest of line 2 from column 4
        Group({Cmd(0x603, Words({0, 2, 0, 2, 0})), 0x402, Text(u"!"), Cmd(0x603, Words({0, 2, 1, 2, 3})),
               Cmd(0x602, Words({0, 1}))}),
        // the caret's whole line 3 is emptied
        Group({Cmd(0x603, Words({0, 2, 2, 2, 0})), Cmd(0x602, Words({0, 3}))}),
    });
    HWND q = Wnd_FromNumber(kQuestionWindow);
    EXPECT_EQ(DumpLine(q, 1), L"1 {s=0 c=FF0000 z=4 f=Arial g=0}one two three!");
    EXPECT_EQ(DumpLine(q, 2), L"2 {s=0 c=FF0000 z=4 f=Arial g=0}sec");
    EXPECT_EQ(DumpLine(q, 3).find(L"third"), std::wstring::npos) << DumpLine(q, 3);

    // Scrolling: 40 lines, then the top line set to line 30, and back to a mark.
    std::vector<Bytes> many;
    for (int i = 0; i < 40; ++i) many.push_back(Group({Text(u"line")}));
    many.push_back(Group({Cmd(0x60E, Words({2, 0, 30}))}));
    session_.tasks.Free();
    RunLesson(many);
    EXPECT_EQ(Wnd_GetTopLine(Wnd_FromNumber(kQuestionWindow)), 30) << DumpLine(Wnd_FromNumber(kQuestionWindow), 0);
}

TEST_F(LessonWindowsTest, FailingCommandsChangeNothingAndTheGroupGoesOn) {
    RunLesson({
        Group({Cmd(0x506, 5), Text(u"a")}),   // the popup edit window: not here
        Group({Cmd(0x506, 7), Text(u"b")}),   // a number without a slot
        Group({Cmd(0x508, 5), Cmd(0x511, 5), Cmd(0x512, 0), Text(u"c")}),  // show, hide, print
        Group({Cmd(0x602, Words({0x1D, 0})), Text(u"d")}),
        Group({Cmd(0x615, Cat({Words({0}), Utf16(u"no tutorial")})), Text(u"e")}),
        Group({0x427, Text(u"f")}),
    });
    HWND q = Wnd_FromNumber(kQuestionWindow);
    for (size_t i = 0; i < 6; ++i) {
        const std::wstring line = DumpLine(q, i + 1);
        EXPECT_EQ(line.back(), L"abcdef"[i]) << line;
    }
    for (UINT n : {5u, 7u, 0x1Du}) EXPECT_EQ(Wnd_FromNumber(n), nullptr);
    EXPECT_EQ(Lsn_GetCurrentWindow(), q);

    // A command message from outside a walk is ignored: nothing is read from its parameter.
    const Bytes block = Cat({Words({6}), Utf16(u"xyz")});
    EXPECT_EQ(SendMessageW(q, 0x616, 0, reinterpret_cast<LPARAM>(block.data())), 0);
    EXPECT_EQ(SendMessageW(q, 0x60D, 0, 1), 0);
    EXPECT_EQ(Dump(q).find(L"xyz"), std::wstring::npos);
}

// A file a lesson names reaches the 8-bit file functions in the code page: each letter of the code page as its
// own byte; a letter it has not got is refused with a box naming it, never taken as a look-alike.
TEST_F(LessonWindowsTest, FileNamesInTheCodePage) {
    struct Case {
        std::u16string name;
        unsigned codePage;
        const char* file;  // null: refused
    };
    const Case kCases[] = {
        {u"\u0443\u0440\u043e\u043a.txt", 1251, "\xf3\xf0\xee\xea.txt"},                         // Cyrillic
        {u"\u03bc\u03ac\u03b8\u03b7\u03bc\u03b1/\u03b1.bmp", 1253, "\xec\xdc\xe8\xe7\xec\xe1/\xe1.bmp"},  // Greek
        {u"\u0152uvre.txt", 1252, "\x8cuvre.txt"},        // in the code page, beyond Latin-1
        {u"\u0443\u0440\u043e\u043a.txt", 1253, nullptr},  // no Greek byte for a Cyrillic letter
        {u"\uff43at.txt", 1252, nullptr},                  // a full-width c is not a c
        {u"\uff0e\uff0e\\x.txt", 1252, nullptr},          // nor full-width dots a way up
        {u"\u8868/a.wav", 932, "\x95\\/a.wav"},          // a second byte that reads as '\' is part of its letter
        {u"\u8868/..\\x.wav", 932, nullptr},             // and the way up is still refused
    };
    std::vector<std::wstring> refused;
    {
        ovtest::BoxAnswerer boxes;
        for (const Case& c : kCases) {
            EXPECT_EQ(Lsn_ConfinedName(c.name, c.codePage), c.file ? c.file : "") << int(&c - kCases);
            if (!c.file) refused.emplace_back(c.name.begin(), c.name.end());
        }
        const std::vector<std::wstring> texts = boxes.Texts();
        ASSERT_EQ(texts.size(), refused.size());
        for (size_t i = 0; i < texts.size(); ++i) EXPECT_NE(texts[i].find(refused[i]), std::wstring::npos) << i;
    }
    player::LessonSession* before = WindowsState().session;
    player::LessonSession greek{std::filesystem::path("lessons\\greek.ovl")};
    LessonWindows_StartLesson(greek);
    EXPECT_EQ(Lsn_BesideLesson("\xe1.bmp"), "lessons\\\xe1.bmp");
    WindowsState().session = before;
}

TEST_F(LessonWindowsTest, SettingsFileAndCaptureFolder) {
    ovtest::TempFolder folder;
    ASSERT_TRUE(folder.Write(L"winorvan.ini",
                             "[WinOrvan]\r\nQuestion=Times New Roman LARGE 1 blue ltyellow\r\nLessonWindow=svga\r\n"
                             "[Tools]\r\nNotes=notepad.exe\r\nNone=\r\nCalc=calc.exe\r\n"));
    char path[MAX_PATH] = {};
    WideCharToMultiByte(CP_ACP, 0, folder.File(L"winorvan.ini").c_str(), -1, path, MAX_PATH, nullptr, nullptr);
    ProfileIni ini(path);
    player::WindowKindStyles styles;
    player::LoadWindowKindStyles(ini, &styles);
    EXPECT_STREQ(styles.Of(player::StyleKind::Question).name, "Times New Roman");
    EXPECT_EQ(styles.Of(player::StyleKind::Question).sizeClass, 4);
    EXPECT_EQ(styles.Of(player::StyleKind::Question).textColour, 0xFF0000u);
    EXPECT_STREQ(styles.Of(player::StyleKind::Text).name, "English");
    EXPECT_EQ(player::LessonWindowMode(ini), 1);
    const auto tools = player::ReadTools(ini);
    ASSERT_EQ(tools.size(), 2u);
    EXPECT_EQ(tools[1].name, "Calc");

    // No capture folder: the box says so, and the caller is told to use the lesson folder.
    char capture[260] = "x";
    ovtest::DialogWatcher box(IDOK, 10000, L"Error");
    EXPECT_EQ(GetCaptureFolder(ini, capture), 0);
    ASSERT_TRUE(box.WaitHandled());
    EXPECT_NE(box.Text().find(L"Capture Folder not set in WINORVAN.INI file"), std::wstring::npos);
    EXPECT_STREQ(capture, "");
}

TEST_F(LessonWindowsTest, MultiWindowLessonLayout) {
    RunLesson(
        {
            Group({Text(u"Question: where is the station?")}),
            // Tutorial 2 made current by number, titled, shown, written into
            Group({Cmd(0x506, 0x12), Cmd(0x615, Cat({Words({0}), Utf16(u"Vocabulary")})), Cmd(0x508, 0),
                   Text(u"la gare = the station")}),
            Group({Cmd(0x60C, Words({0, 2, 55, 2, 50, 2, 95, 2, 95})), Text(u"le train = the train")}),
            Group({0x40B, Text(u"Type your answer:")}),
            Group({Cmd(0x504, 0), Text(u"Remember the accent.")}),
        },
        {
            Group({Text(u"Au guichet"), Cmd(0x60B, Words({0, 5, 0x00FF, 0x0000}))}),
            Group({Text(u"Pierre cherche la gare.")}),
            // the Text window takes the top half; the Question window the band left below it
            Group({Cmd(0x60C, Words({0, 2, 0, 2, 0, 2, 50, 2, 100}))}),
        });
    LessonWindowsState& s = WindowsState();
    ASSERT_TRUE(s.text);
    ASSERT_TRUE(s.tutorials[1]);
    ASSERT_TRUE(s.diagnostic);
    Wnd_Arrange();
    ShowWindow(s.text, SW_SHOWNA);

    const RECT text = InParent(s.text), q = InParent(s.question), t2 = InParent(s.tutorials[1]);
    EXPECT_EQ(text.left, 0);
    EXPECT_EQ(text.top, 0);
    EXPECT_EQ(text.right, kClientW);
    EXPECT_EQ(text.bottom, kClientH / 2);
    EXPECT_EQ(q.top, kClientH / 2);
    EXPECT_EQ(q.bottom, kClientH);
    EXPECT_EQ(s.arrangement, unsigned(kTextPlaced));
    EXPECT_EQ(t2.left, kClientW / 2);
    EXPECT_EQ(t2.top, kClientH * 55 / 100);
    EXPECT_EQ(t2.right, kClientW * 95 / 100);
    EXPECT_EQ(t2.bottom, kClientH * 95 / 100);
    wchar_t title[64] = {};
    GetWindowTextW(s.tutorials[1], title, 64);
    EXPECT_STREQ(title, L"Vocabulary");
    EXPECT_EQ(MenuText(0x602), "Vocabulary\tShift+F2");
    EXPECT_TRUE(IsWindowVisible(s.tutorials[1]));

    // Each window keeps its kind's style; the Text window's colour was changed for the window.
    EXPECT_EQ(DumpLine(s.text, 1), L"1 {s=2 c=007F00 z=3 f=Times New Roman g=0}Au guichet");
    EXPECT_EQ(DumpLine(s.text, 2), L"2 {s=2 c=0000FF z=3 f=Times New Roman g=0}Pierre cherche la gare.");
    EXPECT_NE(DumpLine(s.tutorials[1], 1).find(L"f=Courier New g=0}la gare = the station"), std::wstring::npos);
    EXPECT_NE(DumpLine(s.diagnostic, 1).find(L"{s=1 c=00007F z=2 f=Arial g=0}Remember the accent."),
              std::wstring::npos)
        << DumpLine(s.diagnostic, 1);
    EXPECT_NE(Dump(s.question).find(L"Type your answer:"), std::wstring::npos);

    // The Diagnostic window sized to its text, centred, under the Question window's text.
    Wnd_PlaceDiagnostic();
    SetWindowPos(s.diagnostic, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    const RECT d = InParent(s.diagnostic);
    EXPECT_GT(d.top, q.top);
    EXPECT_LE(d.bottom, kClientH);
    EXPECT_LT(d.right - d.left, kClientW);
    EXPECT_LE(std::abs((d.left + d.right) / 2 - kClientW / 2), 1);
    ovtest::PumpPending();
    RedrawWindow(main_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ovtest::PumpPending();
    EXPECT_FALSE(ovtest::CaptureWindow(main_, L"player_multiwindow_lesson").empty());

    // More feedback lines: the window grows to them and its frame is painted at the new edges, as the frame
    // drawn from scratch would be.
    Wnd_MoveCaret(s.diagnostic, Wnd_GetLineCount(s.diagnostic) + 1, 1, true);
    Wnd_InsertText(s.diagnostic, L"\rAnd the second line of feedback, a longer one than the first.");
    Wnd_PlaceDiagnostic();
    const RECT grown = InParent(s.diagnostic);
    ASSERT_GT(grown.bottom - grown.top, d.bottom - d.top);
    const ovtest::WindowPixels shown = ovtest::WindowContents(main_);
    RedrawWindow(s.diagnostic, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const ovtest::WindowPixels drawn = ovtest::WindowContents(main_);
    ASSERT_FALSE(shown.rgb.empty());
    ASSERT_EQ(shown.rgb.size(), drawn.rgb.size());
    POINT origin{0, 0};
    ClientToScreen(main_, &origin);
    RECT outer{};
    GetWindowRect(main_, &outer);
    const int ox = origin.x - outer.left + grown.left, oy = origin.y - outer.top + grown.top;
    const int w = grown.right - grown.left, h = grown.bottom - grown.top;
    const int band = GetSystemMetrics(SM_CXDLGFRAME);
    int differing = 0;
    for (int i = 0; i < band; ++i) {
        for (int x = 0; x < w; ++x)
            for (int y : {i, h - 1 - i}) differing += shown.At(ox + x, oy + y) != drawn.At(ox + x, oy + y);
        for (int y = 0; y < h; ++y)
            for (int x : {i, w - 1 - i}) differing += shown.At(ox + x, oy + y) != drawn.At(ox + x, oy + y);
    }
    EXPECT_EQ(differing, 0) << "frame pixels not painted after the Diagnostic window grew";
    EXPECT_FALSE(ovtest::CaptureWindow(main_, L"player_feedback_frame").empty());
}

}  // namespace

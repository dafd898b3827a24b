// Lessons answered with the mouse: the sample lessons whose answers are buttons (dragged onto one another,
// clicked, checked) played by a student who drags and clicks, right and wrong, to their score; pictures,
// fields, objects and include files in a lesson's text.
#include "player/app/tests/PlayerFixture.h"

#include "compat/image/core/ImageFiles.h"
#include "lessonfile/tests/LessonFixtures.h"
#include "lessonfile/core/LessonWriter.h"
#include "lessonfile/core/TaskFlags.h"
#include "testing/wintest/AnsiPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct MouseSample {
    const char* lesson;
    std::vector<StudentAction> actions;
    std::wstring summary;
    std::vector<std::string> feedback;
    const wchar_t* capture;
};

StudentAction Click(const char* name) { return StudentAction{{}, name, {}, {}}; }
StudentAction Drag(const char* name, const char* onto) { return StudentAction{{}, {}, name, onto}; }

TEST_F(PlayerAppTest, ButtonLessonsPlayedWithTheMouseReachTheirScore) {
    const std::vector<MouseSample> kSamples = {
        // Right at once; then a wrong drop and the right one.
        {"lessons\\dragmatch.ovl",
         {Drag("perro", "dog"), Drag("gato", "dog"), Drag("gato", "cat")},
         Summary(2, 2, 1, 1, 0, L"1.5"),
         {"Yes: el perro, the dog.", "No: the dog is el perro.", "Yes: el gato, the cat."},
         L"player_buttons_drag"},
        // One try each: right, then the other button, wrong, which ends the task.
        {"lessons\\buttonchoice.ovl",
         {Click("soy"), Click("soy")},
         Summary(1, 2, 2, 0, 0, L"2.0"),
         {"Right: a profession takes ser.", "No: a passing state takes estar, yo estoy.",
          "Correct answer:  |   Click on \"estoy\" Button"},
         L"player_buttons_click"},
        // A wrong radio button, then the right one; right at once.
        {"lessons\\radiochoice.ovl",
         {Click("quito"), Click("lima"), Click("bogota")},
         Summary(2, 2, 1, 1, 0, L"1.5"),
         {"No: Quito is the capital of Ecuador.", "Yes: Lima.", "Yes: Bogot?."},
         L"player_buttons_radio"},
    };
    ASSERT_TRUE(Start(""));
    for (const MouseSample& s : kSamples) {
        const PlayResult r = PlayLessonActing(s.lesson, s.actions, 30000, s.capture);
        EXPECT_TRUE(r.ended) << s.lesson << " acted " << r.typed << "\n" << r.shown;
        EXPECT_EQ(r.typed, s.actions.size()) << s.lesson;
        EXPECT_EQ(r.LastBox(), s.summary) << s.lesson << "\nshown: " << r.shown << "\nfeedback: " << Joined(r.diagnostics);
        EXPECT_EQ(Joined(Feedback(r.diagnostics)), Joined(s.feedback)) << s.lesson;
    }
}

// "done" marks a button the player completed: the rich-text window draws it grey and takes no press on it.
bool Greyed(const char* name) {
    const std::string dump = base::NarrowAnsi(Dump(Wnd_FromNumber(kQuestionWindow)));
    const size_t at = dump.find(std::string("[field ") + name + " ");
    if (at == std::string::npos) return false;
    return dump.substr(at, dump.find(']', at) - at).find(" done") != std::string::npos;
}

// A task that asks for every right drag: a button answered right is greyed while its feedback is read and
// stays so when the task's question runs again for the next answer; dragging it again is no answer at all.
TEST_F(PlayerAppTest, AButtonAnsweredRightIsGreyedAndTakesNoMoreDrags) {
    CompileScript(folder_.File(L"lessons\\twodrags.zel"),
                  u"OVCTwo drags\r\n#1 <ALL ANSWERS>\r\n?Drag each word onto its English word.\r\n"
                  u"?<BUTTON; perro, CREATE \"perro\"> <BUTTON; gato, CREATE \"gato\">\r\n"
                  u"?<BUTTON; dog, CREATE \"dog\" STATIC> <BUTTON; cat, CREATE \"cat\" STATIC>\r\n"
                  u"+<BUTTON: perro DRAGDROP dog>;Yes: the dog.\r\n+<BUTTON: gato DRAGDROP cat>;Yes: the cat.\r\n");
    ASSERT_TRUE(Start(""));
    bool greyedAfter = false, gatoFree = false;
    const std::vector<StudentAction> actions = {Drag("perro", "dog"),
                                                StudentAction{{}, {}, {}, {}, [&] {
                                                    greyedAfter = Greyed("perro");
                                                    gatoFree = !Greyed("gato");
                                                    ovtest::CaptureWindow(Player().main, L"player_button_greyed");
                                                }},
                                                Drag("perro", "dog"), Drag("gato", "cat")};
    // Whether the button is greyed while its feedback is read (the first feedback read is the dog's).
    bool greyedWhileRead = false, looked = false;
    LookAtFeedbackInNextPlay([&] {
        if (looked) return;
        looked = true;
        greyedWhileRead = IsWindowVisible(Wnd_FromNumber(kDiagnosticWindow)) && Greyed("perro");
    });
    const PlayResult r = PlayLessonActing("lessons\\twodrags.ovl", actions, 30000);
    EXPECT_TRUE(r.ended) << r.shown;
    EXPECT_TRUE(looked);
    EXPECT_TRUE(greyedWhileRead);
    EXPECT_TRUE(greyedAfter);
    EXPECT_TRUE(gatoFree);
    // The second drag of the greyed button is no answer: no "already used" box, no feedback, no try.
    for (const std::wstring& b : r.boxes) EXPECT_EQ(b.find(L"already used"), std::wstring::npos) << base::NarrowAnsi(b);
    EXPECT_EQ(Joined(Feedback(r.diagnostics)), Joined({"Yes: the dog.", "Yes: the cat."}));
    EXPECT_EQ(r.LastBox(), Summary(1, 1, 1, 0, 0, L"1.0"));
}

}  // namespace

namespace {

using lessonfile::AppendCommand;
using lessonfile::Bytes;
using lessonfile::fixtures::Block;
using lessonfile::fixtures::Utf16;
namespace op = lessonfile::op;

Bytes Group(std::initializer_list<std::pair<uint16_t, Bytes>> commands) {
    Bytes g;
    for (const auto& [opcode, block] : commands) AppendCommand(g, opcode, block);
    return g;
}

void WriteBytes(const std::wstring& path, const Bytes& bytes) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE) << base::NarrowAnsi(path);
    DWORD wrote = 0;
    WriteFile(f, bytes.data(), DWORD(bytes.size()), &wrote, nullptr);
    CloseHandle(f);
}

Bytes ReadAll(const std::wstring& path) {
    Bytes b;
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return b;
    b.resize(GetFileSize(f, nullptr));
    DWORD got = 0;
    ReadFile(f, b.data(), DWORD(b.size()), &got, nullptr);
    CloseHandle(f);
    b.resize(got);
    return b;
}

// A metafile that fills its 200 x 200 picture with one colour.
Bytes YellowMetafile() {
    HDC dc = CreateMetaFileW(nullptr);
    SetWindowExtEx(dc, 100, 100, nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(255, 255, 0));
    SelectObject(dc, brush);
    SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 0, 0, 101, 101);
    HMETAFILE mf = CloseMetaFile(dc);
    DeleteObject(brush);
    Bytes b(GetMetaFileBitsEx(mf, 0, nullptr));
    GetMetaFileBitsEx(mf, UINT(b.size()), b.data());
    DeleteMetaFile(mf);
    return b;
}

size_t TemporaryBitmaps() {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    WIN32_FIND_DATAW fd{};
    HANDLE h = FindFirstFileW((std::wstring(folder) + L"ovp*.tmp").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return 0;
    size_t n = 0;
    do ++n;
    while (FindNextFileW(h, &fd));
    FindClose(h);
    return n;
}

std::u16string Clipboard() {
    std::u16string text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* p = static_cast<const char16_t*>(GlobalLock(h))) {
            text = p;
            GlobalUnlock(h);
        }
    }
    CloseClipboard();
    return text;
}

COLORREF PixelAt(HWND rtw, POINT p) {
    HDC dc = GetDC(rtw);
    const COLORREF c = GetPixel(dc, p.x, p.y);
    ReleaseDC(rtw, dc);
    return c;
}

// A lesson in a folder with a dot in its name shows a picture of each kind and a scaled bitmap, defines a field
// of each kind and an object, runs an include file in the Text window, glues another lesson, saves windows'
// text, and names hostile files of each kind; the student clicks the object, which is the task's answer.
TEST_F(PlayerAppTest, PicturesFieldsObjectsAndFilesOfALesson) {
    const std::wstring dir = folder_.File(L"my.lessons");
    ASSERT_TRUE(CreateDirectoryW(dir.c_str(), nullptr));
    const std::wstring at = dir + L"\\";
    // the pictures: a red bitmap made here, the sample PNG (green) and JPEG (blue), a yellow metafile
    Bytes rgb;
    for (int i = 0; i < 40 * 30; ++i) rgb.insert(rgb.end(), {255, 0, 0});
    WriteBytes(at + L"pic.bmp", ovimage::BitmapFile(rgb, 40, 30));
    ASSERT_TRUE(CopyFileW(ovtest::DataPath(L"lessons\\green.png").c_str(), (at + L"green.png").c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(ovtest::DataPath(L"lessons\\blue.jpg").c_str(), (at + L"blue.jpg").c_str(), FALSE));
    WriteBytes(at + L"yellow.wmf", YellowMetafile());
    WriteBytes(at + L"broken.png", Bytes{0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13});
    // an include file that writes in its window, one that includes itself, a glue file of one task
    lessonfile::IncludeFile extra;
    extra.records.push_back(Group({{op::kText, Utf16(u"from the include")}}));
    WriteBytes(at + L"extra.ovi", *lessonfile::WriteInclude(extra, nullptr));
    lessonfile::IncludeFile loop;
    loop.records.push_back(Group({{op::kText, Utf16(u"x")}, {op::kInclude, Block().W(0).T(u"loop.ovi").b}}));
    WriteBytes(at + L"loop.ovi", *lessonfile::WriteInclude(loop, nullptr));
    lessonfile::Lesson more;
    more.tasks.push_back(lessonfile::fixtures::FullTask(0));
    more.tasks.back().label = "g1";
    WriteBytes(at + L"more.glu", *lessonfile::WriteLesson(more, nullptr));
    const Bytes signature = {0xFF, 0xFE, 'O', 0, 'V', 0};
    Bytes log = signature;
    log.insert(log.end(), {'o', 0, 'l', 0, 'd', 0});
    WriteBytes(at + L"log.txt", log);

    lessonfile::Task task;
    task.label = "1";
    task.body.fields.flags = lessonfile::flags::kTaskScored | lessonfile::flags::kTaskDefaultVerdict;
    task.body.fields.maxTries = 3;
    lessonfile::CommandSection q;
    q.groups.push_back(Group({{op::kPicture, Block().T(u"pic").T(u"bmp").b},
                              {op::kPicture, Block().T(u"green.PNG").T(u"png").b},
                              {op::kPicture, Block().T(u"blue.jpg").T(u"jpg").b},
                              {op::kPicture, Block().T(u"yellow.wmf").T(u"wmf").b},
                              {op::kPicture, Block().T(u"broken.png").T(u"broken").b},
                              {op::kPicture, Block().T(u"pic.gif").T(u"gif").b}}));
    q.groups.push_back(Group({{op::kScaledPicture, Block().W(10).W(25).T(u"pic.bmp").b}}));
    q.groups.push_back(Group({
        {op::kField, Block().W(0).T(u"f0").W(0).T(u"Go on").W(2).W(0).W(0).b},
        {op::kField, Block().W(0).T(u"f1").W(8).T(u"one").b},
        {op::kField, Block().W(0).T(u"f1").W(1).W(65535).b},
        {op::kField, Block().W(0).T(u"f2").W(8).T(u"two").b},
        {op::kField, Block().W(0).T(u"f2").W(2).D(0xFFFFFFFE).b},
        {op::kField, Block().W(0).T(u"f3").W(0).T(u"box").W(4).W(0).W(0).b},
        {op::kField, Block().W(0).T(u"f3").W(3).D(1).b},
        {op::kField, Block().W(0).T(u"f4").W(8).T(u"four").b},
        {op::kField, Block().W(0).T(u"f4").W(4).T(u"changed").b},
        {op::kField, Block().W(0).T(u"f4").W(5).b},
        {op::kField, Block().W(0).T(u"f6").W(0).T(u"flag").W(4).W(0).W(0).b},
        {op::kField, Block().W(0).T(u"f6").W(6).W(1).b},
        {op::kField, Block().W(0).T(u"f7").W(7).W(10).W(2).b},
        {op::kField, Block().W(0).T(u"f9").W(9).W(1).b},
        {op::kObject, Block().W(0).T(u"obj").W(0).W(0).W(0).W(0).D(0xFFFFFFFF).D(0xFFFFFFFF).W(0).b},
    }));
    q.groups.push_back(Group({{op::kInclude, Block().W(3).T(u"extra.ovi").b},
                              {op::kSave, Block().W(3).W(1).T(u"saved.txt").b},
                              {op::kSave, Block().W(3).W(0).T(u"log.txt").b},
                              {op::kSave, Block().W(3).W(0).T(u"new.txt").b},
                              {op::kGlue, Block().T(u"more.glu").b}}));
    q.groups.push_back(Group({{op::kInclude, Block().W(4).T(u"loop.ovi").b}}));
    // hostile names: each refused with a message, nothing outside the folder touched
    q.groups.push_back(Group({{op::kPicture, Block().T(u"..\\pic.bmp").b},
                              {op::kSave, Block().W(0).W(1).T(u"..\\evil.txt").b},
                              {op::kSave, Block().W(0).W(1).T(u"C:\\evil.txt").b},
                              {op::kSave, Block().W(0).W(1).T(u"NUL").b},
                              {op::kInclude, Block().W(0).T(u"\\\\server\\share\\x.ovi").b},
                              {op::kGlue, Block().T(u"sub/../../x").b},
                              {op::kHelpFile, Block().T(u"c:x.hlp").b},
                              {op::kHelp, Block().T(u"a?b").W(0).b},
                              {op::kOpen, Block().T(u"evil.txt:stream").b}}));
    task.body.question = q;
    lessonfile::fixtures::AddResponse(task.body.responses, lessonfile::flags::kResponseObject, 0, Bytes{'o', 'b', 'j', 0},
                                      Group({{op::kText, Utf16(u"Clicked the object.")}}));
    lessonfile::Lesson lesson;
    lesson.tasks.push_back(task);
    WriteBytes(at + L"objects.ovl", *lessonfile::WriteLesson(lesson, nullptr));

    const size_t temporaryBefore = TemporaryBitmaps();
    UINT menuSaveAs = MF_GRAYED, menuCopy = MF_GRAYED;
    std::u16string questionText, textText, clipboardAfterCopy;
    int savedAs = 0, copied = 0;
    std::wstring question, text, directions;
    int tasksAfterGlue = 0;
    std::vector<std::pair<std::string, COLORREF>> pixels;
    HWND rtw = nullptr;
    RECT client{};
    auto look = [&] {
        GetClientRect(Wnd_FromNumber(kQuestionWindow), &client);
        question = Dump(Wnd_FromNumber(kQuestionWindow));
        text = Dump(Wnd_FromNumber(kTextWindow));
        directions = Dump(Wnd_FromNumber(kDirectionsWindow));
        tasksAfterGlue = Player_Session()->tasks.Count();
        rtw = Wnd_GetRichText(Wnd_FromNumber(kQuestionWindow));
        for (const char* name : {"bmp", "png", "jpg", "wmf"}) pixels.push_back({name, PixelAt(rtw, ItemCentre(rtw, name))});
        ovtest::CaptureWindow(Player().main, L"player_pictures_fields");
        // Save As and Copy Window of a named window; then Copy Window from the menu, whose Select Window dialog
        // the box answerer ends with OK on the window it starts on.
        Menu_Update(GetMenu(Player().main));
        menuSaveAs = GetMenuState(GetMenu(Player().main), IDM_SAVE_AS, MF_BYCOMMAND);
        menuCopy = GetMenuState(GetMenu(Player().main), IDM_COPY_WINDOW, MF_BYCOMMAND);
        Wnd_GetText(Wnd_FromNumber(kQuestionWindow), &questionText);
        Wnd_GetText(Wnd_FromNumber(kTextWindow), &textText);
        savedAs = SaveWindowText(Wnd_FromNumber(kQuestionWindow), ovtest::AnsiPath(at + L"question.txt").c_str());
        copied = CopyWindowText(Wnd_FromNumber(kQuestionWindow));
        clipboardAfterCopy = Clipboard();
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            CloseClipboard();
        }
        PostMessageW(Player().main, WM_COMMAND, IDM_COPY_WINDOW, 0);
    };
    ASSERT_TRUE(Start(""));
    const PlayResult r = PlayLessonActing("my.lessons\\objects.ovl", {StudentAction{{}, {}, {}, {}, look}, Click("obj")});
    EXPECT_TRUE(r.ended) << r.shown;

    // Pictures at their own sizes (the metafile without a frame of its own at 200 x 200), the scaled bitmap at
    // its shares of the window; the broken PNG and the GIF inserted nothing; the pixels are the pictures'.
    for (const wchar_t* item : {L"[picture bmp 40x30]", L"[picture png 32x24]", L"[picture jpg 30x20]",
                                L"[picture wmf 200x200]"})
        EXPECT_NE(question.find(item), std::wstring::npos) << base::NarrowAnsi(item) << "\n" << base::NarrowAnsi(question);
    EXPECT_EQ(question.find(L"broken"), std::wstring::npos);
    EXPECT_EQ(question.find(L"gif"), std::wstring::npos);
    // (the window's height changes when the include makes the Text window beside it; its width does not)
    const std::wstring scaled = L"[picture  " + std::to_wstring(client.right / 4) + L"x";
    EXPECT_NE(question.find(scaled), std::wstring::npos) << base::NarrowAnsi(scaled) << "\n" << base::NarrowAnsi(question);
    ASSERT_EQ(pixels.size(), 4u);
    EXPECT_EQ(pixels[0].second, RGB(255, 0, 0));
    EXPECT_EQ(pixels[1].second, RGB(0, 0xC0, 0));
    EXPECT_GT(GetBValue(pixels[2].second), 200);
    EXPECT_LT(GetRValue(pixels[2].second) + GetGValue(pixels[2].second), 80);
    EXPECT_EQ(pixels[3].second, RGB(255, 255, 0));
    EXPECT_EQ(TemporaryBitmaps(), temporaryBefore) << "a converted picture's bitmap was left in the temporary folder";

    // Fields of each kind, read back through the dump.
    for (const wchar_t* item : {L"[field f0 a=2 state=0 'Go on']", L"[field f1 a=0 state=0 '65535']",
                                L"[field f2 a=0 state=0 '-2']", L"[field f3 a=4 state=1 'box']",
                                L"[field f4 a=0 state=0 'changed']", L"[field f6 a=4 state=1 'flag']",
                                L"[field f7 a=7 state=0 '']", L"[object obj a=0 state=0 'obj']"})
        EXPECT_NE(question.find(item), std::wstring::npos) << base::NarrowAnsi(item) << "\n" << base::NarrowAnsi(question);
    EXPECT_EQ(question.find(L"f9"), std::wstring::npos);

    // The include wrote in the Text window; the self-including file stopped; the glue file added its task.
    EXPECT_NE(text.find(L"from the include"), std::wstring::npos) << base::NarrowAnsi(text);
    const size_t loops = std::count(directions.begin(), directions.end(), L'x');
    EXPECT_GE(loops, 2u);
    EXPECT_LE(loops, 20u);
    EXPECT_EQ(tasksAfterGlue, 2);

    // SAVE made a file anew with the signature, appended to one without a second signature (on a line of its
    // own), and created the missing one of an append.
    Bytes saved = signature;
    for (char16_t ch : std::u16string(u"from the include")) saved.insert(saved.end(), {uint8_t(ch), 0});
    EXPECT_EQ(ReadAll(at + L"saved.txt"), saved);
    Bytes appended = log;
    appended.insert(appended.end(), {'\r', 0, '\n', 0});
    appended.insert(appended.end(), saved.begin() + 6, saved.end());
    EXPECT_EQ(ReadAll(at + L"log.txt"), appended);
    EXPECT_EQ(ReadAll(at + L"new.txt"), saved);

    // Each hostile name was refused with a message that names it, and nothing outside the folder was made.
    for (const char* name : {"..\\pic.bmp", "..\\evil.txt", "C:\\evil.txt", "NUL", "\\\\server\\share\\x.ovi",
                             "sub/../../x", "c:x.hlp", "a?b.hlp", "evil.txt:stream"}) {
        const bool told = std::any_of(r.boxes.begin(), r.boxes.end(), [&](const std::wstring& b) {
            return base::NarrowAnsi(b).find(std::string("\"") + name + "\"") != std::string::npos;
        });
        EXPECT_TRUE(told) << name;
    }
    EXPECT_EQ(GetFileAttributesW(folder_.File(L"evil.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW(L"C:\\evil.txt"), INVALID_FILE_ATTRIBUTES);
    // Save As and Copy Window: offered while the lesson runs; the file is the signature and the window's text;
    // the clipboard holds the text, from the named window and from the one the dialog started on (Text).
    EXPECT_FALSE(menuSaveAs & MF_GRAYED);
    EXPECT_FALSE(menuCopy & MF_GRAYED);
    EXPECT_EQ(savedAs, 1);
    Bytes asSaved = signature;
    for (char16_t ch : questionText) asSaved.insert(asSaved.end(), {uint8_t(ch), uint8_t(ch >> 8)});
    EXPECT_EQ(ReadAll(at + L"question.txt"), asSaved);
    EXPECT_GT(questionText.size(), 10u);
    EXPECT_EQ(copied, 1);
    EXPECT_EQ(clipboardAfterCopy, questionText);
    EXPECT_EQ(textText, u"from the include");
    EXPECT_EQ(Clipboard(), textText);
    // The object's click was the answer.
    EXPECT_EQ(r.LastBox(), Summary(1, 1, 1, 0, 0, L"1.0")) << base::NarrowAnsi(r.LastBox());
}

// The extent of a named item of a rich-text window around its centre, in client pixels; empty when not shown.
RECT ItemRect(HWND rtw, const char* name) {
    const POINT c = ItemCentre(rtw, name);
    if (c.x < 0) return RECT{};
    auto hit = [&](int x, int y) { return RTW_HitHotspot(rtw, name, x, y, 0, 0) != 0; };
    RECT r{c.x, c.y, c.x + 1, c.y + 1};
    while (r.left > 0 && hit(r.left - 1, c.y)) --r.left;
    while (hit(r.right, c.y)) ++r.right;
    while (r.top > 0 && hit(c.x, r.top - 1)) --r.top;
    while (hit(c.x, r.bottom)) ++r.bottom;
    return r;
}

// Lines, boxes and ellipses drawn in a lesson's text as shapes of their size, line width and colours: a box
// without a fill colour shows the window through it, FILLED fills with the line colour. A shape is clicked as an
// answer like any object.
TEST_F(PlayerAppTest, DrawnShapesShowAsShapes) {
    ASSERT_TRUE(Start(""));
    CompileScript(folder_.File(L"shapes.zel"),
                  u"OVCShapes\r\n"
                  u"#1\r\n"
                  u"?Shapes: <DRAW across LINE 60,0,3 RED> <DRAW frame BOX 50,30,2 BLUE> "
                  u"<DRAW full BOX 40,30,1 GREEN FILLED> <DRAW ring ELLIPSE 60,40,2 BLACK YELLOW>\r\n"
                  u"?Click the blue box.\r\n"
                  u"+<BUTTON: frame CLICKED>;Yes, the box.\r\n");
    std::wstring dump;
    COLORREF window = 0;
    std::vector<std::pair<std::string, RECT>> boxes;
    std::vector<std::pair<std::string, COLORREF>> pixels;
    auto look = [&] {
        HWND rtw = Wnd_GetRichText(Wnd_FromNumber(kQuestionWindow));
        dump = Dump(Wnd_FromNumber(kQuestionWindow));
        window = Wnd_GetBackColour(Wnd_FromNumber(kQuestionWindow));
        for (const char* name : {"across", "frame", "full", "ring"}) boxes.push_back({name, ItemRect(rtw, name)});
        const RECT frame = boxes[1].second, ring = boxes[3].second;
        const POINT centre[] = {ItemCentre(rtw, "across"), ItemCentre(rtw, "frame"), ItemCentre(rtw, "full"),
                                ItemCentre(rtw, "ring")};
        pixels = {{"line", PixelAt(rtw, centre[0])},
                  {"box inside", PixelAt(rtw, centre[1])},
                  {"box edge", PixelAt(rtw, POINT{frame.left, centre[1].y})},
                  {"filled box", PixelAt(rtw, centre[2])},
                  {"ellipse inside", PixelAt(rtw, centre[3])},
                  {"ellipse edge", PixelAt(rtw, POINT{ring.left, centre[3].y})},
                  {"ellipse corner", PixelAt(rtw, POINT{ring.left + 1, ring.top + 1})}};
        ovtest::CaptureWindow(Player().main, L"player_drawn_shapes");
    };
    const PlayResult r = PlayLessonActing("shapes.ovl", {StudentAction{{}, {}, {}, {}, look}, Click("frame")});
    EXPECT_TRUE(r.ended) << r.shown;
    // Each shape stands in the text at its own size (a line as wide as its pen).
    const std::pair<int, int> sizes[] = {{60, 3}, {50, 30}, {40, 30}, {60, 40}};
    ASSERT_EQ(boxes.size(), 4u) << base::NarrowAnsi(dump);
    for (size_t i = 0; i < 4; ++i) {
        const RECT& b = boxes[i].second;
        EXPECT_EQ(std::make_pair(int(b.right - b.left), int(b.bottom - b.top)), sizes[i]) << boxes[i].first;
    }
    const std::pair<const char*, COLORREF> expected[] = {
        {"line", RGB(255, 0, 0)},          {"box inside", window},      {"box edge", RGB(0, 0, 255)},
        {"filled box", RGB(0, 255, 0)},    {"ellipse inside", RGB(255, 255, 0)},
        {"ellipse edge", RGB(0, 0, 0)},    {"ellipse corner", window},
    };
    ASSERT_EQ(pixels.size(), std::size(expected));
    for (size_t i = 0; i < pixels.size(); ++i) EXPECT_EQ(pixels[i].second, expected[i].second) << expected[i].first;
    EXPECT_EQ(r.LastBox(), Summary(1, 1, 1, 0, 0, L"1.0")) << base::NarrowAnsi(r.LastBox());
}

// Dictionary Mode: offered only with the composition editor beside the player; it puts the text of the window
// the student chooses on the clipboard and starts the editor.
TEST_F(PlayerAppTest, DictionaryModeHandsAWindowsTextToTheComposer) {
    ASSERT_TRUE(Start(""));
    CompileScript(folder_.File(L"words.zel"), u"OVCWords\r\n#1\r\n?Take these words along.\r\n+a\r\n");
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    const std::wstring bin = std::wstring(exe).substr(0, std::wstring(exe).find_last_of(L'\\') + 1);
    const std::wstring composer = bin + L"draftpad.exe";
    // The editor built beside the player stands aside for the test and comes back after it.
    const std::wstring aside = composer + L".aside";
    const bool built = MoveFileExW(composer.c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
    struct Restore {
        const std::wstring &from, &to;
        bool on;
        ~Restore() {
            if (on) MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING);
        }
    } restore{aside, composer, built};
    UINT before = 0, after = 0;
    int started = 0;
    std::u16string clipboard, question;
    auto look = [&] {
        HMENU menu = GetMenu(Player().main);
        Menu_Update(menu);
        before = GetMenuState(menu, IDM_DICTIONARY_MODE, MF_BYCOMMAND);
        // any program stands in for the editor: it is started and not waited for
        ASSERT_TRUE(CopyFileW((bin + L"ovtxt_request_helper.exe").c_str(), composer.c_str(), FALSE));
        Menu_Update(menu);
        after = GetMenuState(menu, IDM_DICTIONARY_MODE, MF_BYCOMMAND);
        Wnd_GetText(Wnd_FromNumber(kQuestionWindow), &question);
        started = Player_DictionaryMode();  // the Select Window dialog is ended with OK on the Question window
        clipboard = Clipboard();
    };
    const PlayResult r = PlayLessonActing("words.ovl", {StudentAction{{}, {}, {}, {}, look}, StudentAction{u"a"}});
    EXPECT_TRUE(r.ended) << r.shown;
    // the stand-in ends soon after it started; then it can go
    EXPECT_TRUE(ovtest::PumpUntil([&] { return DeleteFileW(composer.c_str()) != 0; }, 10000));
    EXPECT_TRUE(before & MF_GRAYED);
    EXPECT_FALSE(after & MF_GRAYED);
    EXPECT_EQ(started, 1);
    EXPECT_NE(question.find(u"Take these words along."), std::u16string::npos);
    EXPECT_EQ(clipboard, question);
}

}  // namespace

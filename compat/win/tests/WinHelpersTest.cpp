// The helpers for the Win32 chores every module has: window classes registered from a description, the file
// chooser driven as a user drives it, subclassing that keeps each window's previous procedure, INI files read
// and written through one class, a library's calls bound by the ordinals the build reads from its .def, and
// lists placed beside the caret, and failures written where nothing may unwind.
#include "compat/win/CaretPlacement.h"
#include "compat/win/FailureLog.h"
#include "compat/win/FileChooser.h"
#include "compat/win/OrdinalImport.h"
#include "compat/win/ProfileFile.h"
#include "compat/win/Subclass.h"
#include "compat/win/WindowClass.h"
#include "testing/wintest/WinTest.h"

#include "ovordinaltestImports.h"

#include <cderr.h>
#include <gtest/gtest.h>

#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// ---- Window classes ----------------------------------------------------------------------------------------

int g_served = 0;   // served objects alive

// Counts its living objects, so that a test can see one made with the window and deleted with it.
struct Served {
    explicit Served(HWND hwnd) : hwnd_(hwnd) { ++g_served; }
    ~Served() { --g_served; }
    LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == WM_APP) return LRESULT(wp) * 3;
        // WM_NCCREATE comes this way too: DefWindowProcW answers TRUE to it, and a FALSE would
        // refuse the window.
        return DefWindowProcW(hwnd_, msg, wp, lp);
    }
    HWND hwnd_;
};

// Registers a served class whose object sits at a nonzero offset, reads the class back from the
// system, and follows one window from creation to destruction.
TEST(WindowClass, DescriptionReachesTheSystemAndServedClassesHaveRoomForTheirObject) {
    const HCURSOR beam = ovw::SystemCursor(IDC_IBEAM);
    ovw::WindowClass c;
    c.name = L"OvHelpersServed";
    c.style = CS_DBLCLKS | CS_HREDRAW;
    c.cursor = beam;
    c.background = ovw::SystemColourBackground(COLOR_WINDOW);
    c.extraBytes = 2;   // less than the object needs at offset 8: the template widens it
    // The inner parentheses keep the comma between the template arguments from splitting the
    // macro's arguments. The description is passed by value, so `c` itself still says 2 extra
    // bytes afterwards.
    ASSERT_NE((ovw::RegisterServedClass<Served, sizeof(LONG_PTR)>(c)), 0);

    WNDCLASSEXW got{};
    got.cbSize = sizeof got;
    ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), c.name, &got));
    EXPECT_EQ(got.style, UINT(CS_DBLCLKS | CS_HREDRAW));
    EXPECT_EQ(got.hCursor, beam);
    EXPECT_EQ(got.hbrBackground, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    // The larger of 2 and offset plus pointer size: 8 + 8 = 16 in a 64-bit build, 4 + 4 = 8 in a
    // 32-bit one.
    EXPECT_EQ(got.cbWndExtra, 2 * int(sizeof(LONG_PTR)));

    HWND w = CreateWindowExW(0, c.name, L"", WS_OVERLAPPED, 0, 0, 40, 40, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    // WM_NCCREATE is sent inside CreateWindowExW, so the object exists by the time the call
    // returns, without a message loop.
    EXPECT_EQ(g_served, 1);
    // 14 * 3 = 42 shows that the message reached Dispatch of the object kept in the window.
    EXPECT_EQ(SendMessageW(w, WM_APP, 14, 0), 42);
    DestroyWindow(w);
    // DestroyWindow sends WM_NCDESTROY before it returns, and the object is deleted there.
    EXPECT_EQ(g_served, 0);
}

TEST(WindowClass, ASecondRegistrationIsRefusedUnlessTheClassIsOnlyEnsured) {
    ovw::WindowClass c;
    c.name = L"OvHelpersTwice";
    c.procedure = DefWindowProcW;
    const ATOM first = ovw::RegisterWindowClass(c);
    ASSERT_NE(first, 0);
    EXPECT_EQ(ovw::RegisterWindowClass(c), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_ALREADY_EXISTS));
    // EnsureWindowClass runs into the same refusal, recognises it by the last error and answers
    // the atom of the class that is there.
    EXPECT_EQ(ovw::EnsureWindowClass(c), first);
    // a description without a procedure or a name is refused before the system sees it
    ovw::WindowClass nameless;
    // This description lacks only the name and the one below only the procedure, so each half of
    // the check is tried alone.
    nameless.procedure = DefWindowProcW;
    EXPECT_EQ(ovw::RegisterWindowClass(nameless), 0);
    EXPECT_EQ(ovw::RegisterWindowClass(ovw::WindowClass{.name = L"OvHelpersNoProc"}), 0);
}

// Takes the description of the system's button, changes what must differ and registers the result
// under a new name, the way a class over a system class is made.
TEST(WindowClass, ARegisteredClassIsDescribedForAClassOverIt) {
    WNDCLASSEXW button{};
    button.cbSize = sizeof button;
    ASSERT_TRUE(GetClassInfoExW(nullptr, L"BUTTON", &button));
    ovw::WindowClass c;
    ASSERT_TRUE(ovw::DescribeRegisteredClass(nullptr, L"BUTTON", &c));
    EXPECT_EQ(c.procedure, button.lpfnWndProc);
    EXPECT_EQ(c.style, button.style);
    EXPECT_EQ(c.extraBytes, button.cbWndExtra);
    EXPECT_EQ(c.cursor, button.hCursor);
    // a class of our own over it: the button's behaviour, with room of its own after the button's bytes
    c.name = L"OvHelpersOverButton";
    // The description carries the module of the class it was read from; with nullptr the new class
    // is registered for the program instead.
    c.instance = nullptr;
    c.style &= ~UINT(CS_GLOBALCLASS);
    // The button's procedure goes on using its own extra bytes, so they stay in front and the
    // added room begins at the offset button.cbWndExtra.
    c.extraBytes += int(sizeof(LONG_PTR));
    ASSERT_NE(ovw::RegisterWindowClass(c), 0);
    HWND w = CreateWindowExW(0, c.name, L"Key", WS_POPUP | BS_PUSHBUTTON, 0, 0, 40, 40, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(w, nullptr);
    SetWindowLongPtrW(w, button.cbWndExtra, 77);
    EXPECT_EQ(GetWindowLongPtrW(w, button.cbWndExtra), 77);
    // Only the button's own procedure knows BM_GETCHECK, so the call must come through without
    // disturbing the value stored after its bytes.
    EXPECT_EQ(SendMessageW(w, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    DestroyWindow(w);
    // no such class: nothing is described
    EXPECT_FALSE(ovw::DescribeRegisteredClass(nullptr, L"OvHelpersNoSuchClass", &c));
}

// ---- Subclassing -------------------------------------------------------------------------------------------

constexpr UINT kBoom = WM_APP + 7;   // the filter throws
// Filters are plain functions without a place for state, so the record is a global; a test clears
// it before it counts.
std::vector<UINT> g_filtered;        // messages the counting filter saw

// Typed letters become capitals, digits are refused, and the rest passes on.
LRESULT Capitals(const ovw::CallOn& next, HWND, UINT msg, WPARAM wp, LPARAM lp) {
    // The exception leaves the filter but not Subclass::Procedure, which turns it into
    // FailedAnswer(msg), 0 for this message.
    if (msg == kBoom) throw std::runtime_error("filter failed");
    // Answering without calling `next` keeps the digit from the edit control altogether.
    if (msg == WM_CHAR && wp >= L'0' && wp <= L'9') return 0;
    if (msg == WM_CHAR) return next(msg, WPARAM(towupper(wchar_t(wp))), lp);
    return next();
}

// Notes two kinds of message and passes everything on unchanged, so what it records shows what
// reached it before any filter behind it.
LRESULT Counting(const ovw::CallOn& next, HWND, UINT msg, WPARAM, LPARAM) {
    if (msg == WM_CHAR || msg == WM_NCDESTROY) g_filtered.push_back(msg);
    return next();
}

// Reads at most 63 characters; a longer text would come back cut.
std::wstring Text(HWND w) {
    wchar_t text[64] = {};
    GetWindowTextW(w, text, 64);
    return text;
}

// The characters are sent straight to the window's procedure, so neither the focus nor a message
// loop is needed. The last argument is a repeat count of 1.
void Type(HWND w, const wchar_t* text) {
    for (; *text; ++text) SendMessageW(w, WM_CHAR, *text, 1);
}

// Follows one filter on one edit control through installing, a failure inside the filter, and
// removal.
TEST(Subclass, FilterSeesMessagesFirstAndCallsOnToThePreviousProcedure) {
    HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    const auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(edit, GWLP_WNDPROC));
    using Caps = ovw::Subclass<Capitals>;
    ASSERT_TRUE(Caps::Install(edit));
    // A second installation would store the filter's own procedure as the previous one, and every
    // call on would come back to itself without end.
    EXPECT_FALSE(Caps::Install(edit));   // once per window
    EXPECT_EQ(Caps::Previous(edit), original);
    // The letters arrive as capitals and the 1 is swallowed, which leaves ABC.
    Type(edit, L"ab1c");
    EXPECT_EQ(Text(edit), L"ABC");
    // a failing filter answers as the window templates do, and the window goes on
    EXPECT_EQ(SendMessageW(edit, kBoom, 0, 0), 0);
    Type(edit, L"d");
    EXPECT_EQ(Text(edit), L"ABCD");
    ASSERT_TRUE(Caps::Remove(edit));
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(edit, GWLP_WNDPROC)), original);
    EXPECT_EQ(Caps::Previous(edit), nullptr);
    // The letter stays small, so the filter is really out of the path and not merely forgotten by
    // its property.
    Type(edit, L"e");
    EXPECT_EQ(Text(edit), L"ABCDe");
    // Without the property there is no previous procedure to put back, so a second removal answers
    // false and changes nothing.
    EXPECT_FALSE(Caps::Remove(edit));
    DestroyWindow(edit);
}

// Puts two filters on one window, which works only because each names its property after itself,
// and lets destruction take both off.
TEST(Subclass, TwoFiltersKeepTheirOwnPreviousProceduresAndLeaveOnDestruction) {
    g_filtered.clear();
    HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    using Caps = ovw::Subclass<Capitals>;
    using Count = ovw::Subclass<Counting>;
    ASSERT_TRUE(Caps::Install(edit));
    ASSERT_TRUE(Count::Install(edit));
    // Installed second, the counting filter found the first filter's procedure on the window;
    // messages therefore run from Counting to Capitals to the edit control.
    EXPECT_EQ(Count::Previous(edit), &Caps::Procedure);
    // the later filter stands in front: the earlier cannot be taken out from under it
    EXPECT_FALSE(Caps::Remove(edit));
    Type(edit, L"x7");
    EXPECT_EQ(Text(edit), L"X");
    // Counting stands in front and sees both characters, the 7 included, which Capitals then
    // refuses.
    EXPECT_EQ(g_filtered, (std::vector<UINT>{WM_CHAR, WM_CHAR}));
    // On WM_NCDESTROY each filter puts its previous procedure back, drops its property and then
    // calls on, so the message passes through both and reaches the control.
    DestroyWindow(edit);
    EXPECT_EQ(g_filtered.back(), UINT(WM_NCDESTROY));
    EXPECT_EQ(Count::Previous(edit), nullptr);
    EXPECT_EQ(Caps::Previous(edit), nullptr);
}

// ---- The file chooser --------------------------------------------------------------------------------------

constexpr int kFileNameEdit = 0x480, kFileNameCombo = 0x47c;

// Types `name` into the chooser titled `title` and presses its OK button, from another thread.
std::thread Answer(const std::wstring& title, const std::wstring& name) {
    // The strings are captured by value, since the thread runs on after this function has
    // returned. The caller has to join it.
    return std::thread([title, name] {
        HWND dialog = ovtest::WaitForShownDialog(title);
        if (!dialog) return;
        // The name field is looked for as an edit control first and then as a combo box, as the
        // dialog may have either.
        HWND field = GetDlgItem(dialog, kFileNameEdit);
        if (!field) field = GetDlgItem(dialog, kFileNameCombo);
        // Sent, not posted: the call returns once the dialog has taken the text, so the name is in
        // place before OK arrives. OK itself is posted, so that this thread does not wait while
        // the chooser closes.
        SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    });
}

// File names on Windows are compared without regard to case, and the chooser's spelling may differ
// from the test's.
std::wstring Lower(std::wstring s) {
    for (wchar_t& c : s) c = towlower(c);
    return s;
}

TEST(FileChooser, SaveTakesTheInitialFolderAndDefaultExtensionAndOpenTheFilterChosen) {
    ovtest::TempFolder folder;
    ovw::FileChoice save;
    save.title = L"Helpers save";
    // The length is given because the string holds zeros, at the first of which a plain
    // construction would stop: 15 + 1 + 5 + 1 + 9 + 1 + 3 + 1 = 36.
    save.filter = std::wstring(L"Lessons (*.ova)\0*.ova\0All files\0*.*\0", 36);
    save.filterIndex = 1;
    save.initialFolder = folder.Path();
    save.defaultExtension = L"ova";
    save.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    // The answering thread starts first, since the chooser is modal and blocks this one until
    // somebody closes it.
    std::thread user = Answer(save.title, L"first lesson");
    const bool saved = ovw::ChooseSaveFile(save);
    // Joined before the assertion: a failed ASSERT returns from the test, and destroying a thread
    // not yet joined ends the program.
    user.join();
    ASSERT_TRUE(saved) << save.error;
    // The typed name had no extension, so the .ova comes from the default extension.
    EXPECT_EQ(Lower(save.file), Lower(folder.File(L"first lesson.ova")));
    // Both offsets are positions in the whole path: one of the name's first character, the other
    // of the first character after the dot.
    EXPECT_EQ(save.file.substr(save.fileOffset), L"first lesson.ova");
    EXPECT_EQ(save.file.substr(save.extensionOffset), L"ova");
    EXPECT_EQ(save.filterIndex, 1u);

    ASSERT_TRUE(folder.Write(L"notes.txt", "n"));
    ovw::FileChoice open;
    open.title = L"Helpers open";
    open.filter = save.filter;
    // Filters count from 1, so this is "All files"; the lesson filter would not list notes.txt.
    open.filterIndex = 2;
    open.initialFolder = folder.Path();
    open.flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    user = Answer(open.title, L"notes.txt");
    const bool opened = ovw::ChooseOpenFile(open);
    user.join();
    ASSERT_TRUE(opened) << open.error;
    EXPECT_EQ(Lower(open.file), Lower(folder.File(L"notes.txt")));
    EXPECT_EQ(open.fileTitle, L"notes.txt");
    EXPECT_EQ(open.filterIndex, 2u);
}

TEST(FileChooser, MultipleChoiceListsTheFolderAndEachName) {
    ovtest::TempFolder folder;
    ASSERT_TRUE(folder.Write(L"a.txt", "a"));
    ASSERT_TRUE(folder.Write(L"b c.txt", "b"));
    ovw::FileChoice c;
    c.title = L"Helpers many";
    c.initialFolder = folder.Path();
    c.flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR;
    // The quotes set the names apart, so the space inside the second does not split it.
    std::thread user = Answer(c.title, L"\"a.txt\" \"b c.txt\"");
    const bool chosen = ovw::ChooseOpenFile(c);
    user.join();
    ASSERT_TRUE(chosen) << c.error;
    const ovw::ChosenFiles files = ovw::ReadChosenFiles(c);
    EXPECT_FALSE(files.single);
    EXPECT_EQ(Lower(files.folder), Lower(folder.Path()));
    EXPECT_EQ(files.names, (std::vector<std::wstring>{L"a.txt", L"b c.txt"}));

    // one name chosen: the path whole, read as its folder and name
    c.file.clear();
    user = Answer(c.title, L"a.txt");
    ASSERT_TRUE(ovw::ChooseOpenFile(c));
    user.join();
    const ovw::ChosenFiles one = ovw::ReadChosenFiles(c);
    EXPECT_TRUE(one.single);
    EXPECT_EQ(one.names, std::vector<std::wstring>{L"a.txt"});
    // The two are joined with nothing between them, so the folder has to end in its backslash.
    EXPECT_EQ(Lower(one.folder + one.names[0]), Lower(folder.File(L"a.txt")));
}

TEST(FileChooser, TooSmallARoomEndsWithTheSystemsReason) {
    ovtest::TempFolder folder;
    ASSERT_TRUE(folder.Write(L"a long name of a file.txt", "x"));
    ovw::FileChoice c;
    c.title = L"Helpers small";
    c.initialFolder = folder.Path();
    // Eight characters cannot hold the path of the file, so the choice itself succeeds on the
    // screen but has nowhere to go.
    c.capacity = 8;
    c.flags = OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR | OFN_EXPLORER;
    std::thread user = Answer(c.title, L"a long name of a file.txt");
    // EXPECT goes on after a failure, so the thread is joined either way.
    EXPECT_FALSE(ovw::ChooseOpenFile(c));
    user.join();
    EXPECT_EQ(c.error, DWORD(FNERR_BUFFERTOOSMALL));
}

// ---- INI files ---------------------------------------------------------------------------------------------

std::string ReadBytes(const std::wstring& path) {
    // Binary mode keeps the line ends as they are in the file.
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One file is read and changed through two objects, with 8-bit strings on one and wide strings on
// the other, so each form has to see what the other wrote.
TEST(ProfileFile, ValuesKeysAndSectionsRoundTripInBothForms) {
    ovtest::TempFolder folder;
    const std::wstring path = folder.File(L"settings.ini");
    ASSERT_TRUE(folder.Write(L"settings.ini", "[WinOrvan]\r\nDictionaries=C:\\dict\r\nCount=12 apples\r\n"
                                              "Minus=-5\r\n[Tools]\r\nEdit=notepad.exe\r\n"));
    const ovw::ProfileFile wide(path);
    const ovw::ProfileFile narrow(wide.Path());
    EXPECT_EQ(narrow.WidePath(), path);

    EXPECT_EQ(narrow.String("WinOrvan", "Dictionaries"), "C:\\dict");
    EXPECT_EQ(wide.String(L"WinOrvan", L"Dictionaries"), L"C:\\dict");
    EXPECT_EQ(narrow.String("WinOrvan", "Missing", "Enabled"), "Enabled");
    EXPECT_EQ(wide.String(L"Nowhere", L"Dictionaries", L"\x7F"), L"\x7F");
    // Reading stops at the first character that is no digit, so "12 apples" gives 12.
    EXPECT_EQ(narrow.Int("WinOrvan", "Count", 0), 12);
    EXPECT_EQ(wide.Int(L"WinOrvan", L"Minus", 0), -5);
    EXPECT_EQ(narrow.Int("WinOrvan", "Dictionaries", 7), 0);   // no digits: the system reads 0
    // The fallback is for a missing key only; the line above has its key, and its text reads as 0,
    // not 7.
    EXPECT_EQ(narrow.Int("WinOrvan", "Missing", 7), 7);
    EXPECT_EQ(narrow.Sections(), (std::vector<std::string>{"WinOrvan", "Tools"}));
    EXPECT_EQ(narrow.Keys("WinOrvan"), (std::vector<std::string>{"Dictionaries", "Count", "Minus"}));
    EXPECT_EQ(wide.Keys(L"Tools"), std::vector<std::wstring>{L"Edit"});
    EXPECT_EQ(narrow.SectionLines("Tools"), std::vector<std::string>{"Edit=notepad.exe"});

    // values longer than any buffer the callers kept come back whole
    const std::string longValue(3000, 'v');
    ASSERT_TRUE(narrow.Write("Recent", "File1", longValue));
    EXPECT_EQ(narrow.String("Recent", "File1"), longValue);
    EXPECT_EQ(wide.String(L"Recent", L"File1").size(), longValue.size());
    ASSERT_TRUE(wide.WriteInt(L"Settings", L"PreviewPages", 3));
    EXPECT_EQ(narrow.Int("Settings", "PreviewPages", 0), 3);

    ASSERT_TRUE(narrow.DeleteKey("WinOrvan", "Count"));
    ASSERT_TRUE(wide.DeleteSection(L"Recent"));
    // The keys are given out of alphabetical order, so that the check below notices if they come
    // back sorted.
    ASSERT_TRUE(narrow.WriteSection("Tools", {"Zed=z.exe", "Ant=a.exe"}));
    // Changes may wait in the system's cache for INI files; ReadBytes below opens the file itself
    // and needs them written out.
    narrow.Flush();
    EXPECT_EQ(narrow.Keys("WinOrvan"), (std::vector<std::string>{"Dictionaries", "Minus"}));
    // a section written whole is written anew, at the end
    EXPECT_EQ(narrow.Sections(), (std::vector<std::string>{"WinOrvan", "Settings", "Tools"}));
    EXPECT_EQ(narrow.Keys("Tools"), (std::vector<std::string>{"Zed", "Ant"}));
    const std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes.find("Recent"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("Zed=z.exe"), std::string::npos) << bytes;
    EXPECT_TRUE(narrow.WriteSection("Tools", {}));
    EXPECT_EQ(narrow.Keys("Tools"), std::vector<std::string>{});
}

// The folder's name cannot be spelled in the 8-bit code page, so only the wide calls can open the
// file in it.
TEST(ProfileFile, AFileBeyondTheCodePageIsReachedByWideCallsAlone) {
    ovtest::TempFolder folder(ovtest::TempFolder::Name::kBeyondCodePage);
    const ovw::ProfileFile file(folder.File(L"settings.ini"));
    ASSERT_TRUE(file.Write(L"Sec", L"Key", L"value"));
    EXPECT_EQ(file.String(L"Sec", L"Key"), L"value");
    // no 8-bit name spells the folder: the fallback is read and nothing is written anywhere else
    EXPECT_EQ(file.String("Sec", "Key", "none"), "none");
    EXPECT_EQ(file.Int("Sec", "Key", 4), 4);
    EXPECT_FALSE(file.Write("Sec", "Other", "x"));
    // The refused 8-bit write left no trace: the one key is that of the wide call.
    EXPECT_EQ(file.Keys(L"Sec"), std::vector<std::wstring>{L"Key"});
}

// ---- Ordinal binding ---------------------------------------------------------------------------------------

TEST(OrdinalImport, TheBuildsHeaderBindsEachExportAtItsOrdinal) {
    namespace lib = ovimport::ovordinaltest;
    // Checked while compiling, so a header that disagrees with these numbers fails the build
    // before any test runs.
    static_assert(lib::AddOne.number == 3 && lib::Twice.number == 7 && lib::NamedAnswer.number == 12);
    const HMODULE module = LoadLibraryW(lib::kFile);
    ASSERT_NE(module, nullptr);
    // Looking each export up by name gives an answer that does not depend on the ordinals under
    // test.
    for (const ovw::Ordinal& o : {lib::AddOne, lib::Twice, lib::NamedAnswer})
        EXPECT_EQ(ovw::BindOrdinal<FARPROC>(module, o), GetProcAddress(module, o.name)) << o.name;

    // The slots start empty, so a binding that did nothing shows as a null pointer before anything
    // is called through it.
    struct {
        int(WINAPI* addOne)(int) = nullptr;
        int(WINAPI* twice)(int, int) = nullptr;
        const wchar_t*(WINAPI* named)() = nullptr;
    } calls;
    ovw::Bind(module, lib::AddOne, &calls.addOne);
    ovw::Bind(module, lib::Twice, &calls.twice);
    ovw::Bind(module, lib::NamedAnswer, &calls.named);
    ASSERT_TRUE(calls.addOne && calls.twice && calls.named);
    EXPECT_EQ(calls.addOne(41), 42);
    // 2 * 20 + 2 = 42; with its arguments swapped the call would give 24, so their order is
    // checked too.
    EXPECT_EQ(calls.twice(20, 2), 42);
    EXPECT_STREQ(calls.named(), L"twelve");
    // a missing library or ordinal binds nothing
    EXPECT_EQ(ovw::BindOrdinal<FARPROC>(nullptr, lib::AddOne), nullptr);
    EXPECT_EQ(ovw::BindOrdinal<FARPROC>(module, ovw::Ordinal{1, "none"}), nullptr);
    // checked by name: another export at the number binds nothing
    EXPECT_EQ(ovw::BindNamedOrdinal<FARPROC>(module, lib::Twice), GetProcAddress(module, "Twice"));
    // Ordinal 7 exists but belongs to Twice, and a number whose export has another name is
    // refused.
    EXPECT_EQ(ovw::BindNamedOrdinal<FARPROC>(module, ovw::Ordinal{7, "AddOne"}), nullptr);
    // The name exists but not at this number, so the name alone is not enough either.
    EXPECT_EQ(ovw::BindNamedOrdinal<FARPROC>(module, ovw::Ordinal{1, "AddOne"}), nullptr);
    // by name: the slot holds the export, or nothing and false when the module or the name is missing
    int(WINAPI* byName)(int, int) = nullptr;
    EXPECT_TRUE(ovw::Bind(module, "Twice", &byName));
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName(20, 2), 42);
    // The slot still holds Twice from the call above, so this also shows that a failed binding
    // clears it.
    EXPECT_FALSE(ovw::Bind(module, "Thrice", &byName));
    EXPECT_EQ(byName, nullptr);
    EXPECT_FALSE(ovw::Bind(HMODULE(nullptr), "Twice", &byName));
    FreeLibrary(module);
}

// ---- Lists placed beside the caret --------------------------------------------------------------------------

TEST(CaretPlacement, BelowTheCaretElseAboveAndAlwaysOnTheWorkArea) {
    // For a caret from 60 to 80 a list starts at 80. From 600 to 620 a list of 200 would end at
    // 820, past 700, so it goes to 600 - 200 = 400. A list of 500 fits on neither side of a caret
    // at 300 and is pushed up to 700 - 500 = 200. At the right edge, 1000 - 300 = 700 is the
    // furthest left edge that still fits.
    const RECT work{0, 0, 1000, 700};
    struct Case {
        const char* what;
        RECT caret;
        SIZE size;
        POINT at;
    } cases[] = {
        {"below, left edges aligned", {40, 60, 42, 80}, {300, 200}, {40, 80}},
        {"no room below: above", {40, 600, 42, 620}, {300, 200}, {40, 400}},
        {"room neither way, more below: pushed up", {40, 300, 42, 320}, {300, 500}, {40, 200}},
        {"at the right edge: moved left", {900, 60, 902, 80}, {300, 200}, {700, 80}},
        {"larger than the work area: its top left inside", {40, 60, 42, 80}, {1200, 900}, {0, 0}},
        {"caret left of the work area", {-50, 60, -48, 80}, {300, 200}, {0, 80}},
    };
    for (const Case& c : cases) {
        const POINT at = ovw::PlaceBesideCaret(c.caret, c.size, work);
        EXPECT_EQ(at.x, c.at.x) << c.what;
        EXPECT_EQ(at.y, c.at.y) << c.what;
    }
}

// A dialog is moved next to the caret the thread had, or centred over its owner when there was none.
TEST(CaretPlacement, DialogsMoveNextToTheThreadsCaret) {
    // A popup without a border has its client area at the window's own corner, so client positions
    // below turn into screen ones by adding 100.
    const HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr,
                                       nullptr, nullptr, nullptr);
    const HWND dialog = CreateWindowExW(0, L"STATIC", L"list", WS_POPUP, 0, 0, 120, 80, owner, nullptr, nullptr,
                                        nullptr);
    ASSERT_TRUE(owner && dialog);
    EXPECT_FALSE(ovw::ThreadCaret().known);
    ovw::MoveNearCaret(dialog, ovw::ThreadCaret());
    RECT r{};
    GetWindowRect(dialog, &r);
    // Centred over the owner: 100 + 140 = 240 across and 100 + 110 = 210 down.
    EXPECT_EQ(r.left, 100 + (400 - 120) / 2);
    EXPECT_EQ(r.top, 100 + (300 - 80) / 2);

    ASSERT_TRUE(CreateCaret(owner, nullptr, 2, 18));
    SetCaretPos(30, 40);
    // The position is taken while the caret exists; the move below works from this record after
    // the caret is destroyed.
    const ovw::CaretSpot caret = ovw::ThreadCaret();
    DestroyCaret();
    ASSERT_TRUE(caret.known);
    EXPECT_EQ(caret.screen.left, 130);
    // The caret's top is 100 + 40 = 140, and its height of 18 puts the bottom at 158, where the
    // dialog's top edge goes.
    EXPECT_EQ(caret.screen.bottom, 158);
    ovw::MoveNearCaret(dialog, caret);
    GetWindowRect(dialog, &r);
    EXPECT_EQ(r.left, 130);
    EXPECT_EQ(r.top, 158);
    // The owned window goes first, since destroying the owner would destroy it as well and leave a
    // dead handle.
    DestroyWindow(dialog);
    DestroyWindow(owner);
}

// A failure caught at a boundary is written with its place and its own words; one that is no std::exception, or
// none, still gets a line, and a line longer than the room is cut, never written past it.
TEST(FailureLog, NamesThePlaceAndWhatTheFailureSays) {
    struct Case {
        std::exception_ptr failure;
        size_t room;
        const char* line;
    };
    // The room counts the closing zero: with 10, nine characters of the line remain, "Tick: the",
    // and the line end is lost with the rest. The words for std::bad_alloc are those of the C++
    // library in use.
    const Case cases[] = {
        {std::make_exception_ptr(std::runtime_error("the table is full")), 64, "Tick: the table is full\n"},
        {std::make_exception_ptr(std::bad_alloc()), 64, "Tick: std::bad_alloc\n"},
        {std::make_exception_ptr(42), 64, "Tick: unknown failure\n"},
        {nullptr, 64, "Tick: unknown failure\n"},
        {std::make_exception_ptr(std::runtime_error("the table is full")), 10, "Tick: the"},
    };
    for (const Case& c : cases) {
        char out[80];
        // The buffer is larger than any room in the table and filled with a known letter, so the
        // byte just past the room shows whether it was overwritten.
        std::memset(out, 'x', sizeof out);
        ovw::FormatFailure(out, c.room, "Tick", c.failure);
        EXPECT_STREQ(out, c.line);
        EXPECT_EQ(out[c.room], 'x') << "written past the room given";
    }
    try {
        throw std::runtime_error("caught at a boundary");
    } catch (...) {
        ovw::LogFailure("FailureLog test");  // must neither throw nor crash inside a handler
    }
}

}  // namespace

// The File Management dialog under Wine, from an editor module, as a teacher fills it in: files copied, moved
// and appended and compared byte for byte; the refused names and failed operations with their boxes and the
// files they must leave as they were; an existing destination replaced only when the teacher says so; its
// title and controls per command; and the dialog in every language of the module, with a picture.
#include "resources/editorset/EditorSetIds.h"
#include "editor/package/win/FileMgmtDialog.h"
#include "testing/wintest/WinTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string rather than a failure, so comparing the
// result with known, non-empty content also shows that the file is there.
std::string ReadAll(const std::wstring& path) {
    std::ifstream in(fs::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
// Folders count as existing too, since attributes can be read for them as well as for files.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The unsigned seed wraps at 32 bits, so the same seed gives the same bytes on each run. The top
// byte is taken because the low bits of such a generator repeat after short cycles. With seed 1
// the first step gives 1103527590, whose top byte is 65, the letter "A".
std::string Noise(size_t n, uint32_t seed) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += char((seed = seed * 1103515245 + 12345) >> 24);
    return s;
}

// The two lists are read in step: captions[0] and texts[0] are compared as the title and text of
// the same box.
struct Boxes {
    std::vector<std::wstring> captions, texts;
};

// Each test gets its own fixture object, and so its own temporary folder, module handle and
// dialog. A test calls Open to choose the command, then Ok to fill the names in and run it, and
// afterwards looks at the returned boxes, at StillOpen and at the files. Ok and StillOpen work on
// the window that Open stored last, so Open has to come first.
class FileMgmtDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // The dialog template and the program name both come from this module, so it has to be
        // loaded before Open is called. A failed assertion here keeps the test's body from
        // running.
        module = LoadLibraryW(L"ovcrc.dll");
        ASSERT_NE(module, nullptr);
        wchar_t name[64] = {};
        LoadStringW(module, IDS_PROGRAM_NAME, name, 64);
        // Kept for comparison with the captions of the message boxes, which are expected to carry
        // the program's name.
        program = name;
    }
    void TearDown() override {
        // The window goes before the module that holds its resources is released. The handle is
        // not cleared when OK closes the dialog, so it may name a window that is already gone, and
        // the call then merely fails.
        if (dialog) DestroyWindow(dialog);
        FreeLibrary(module);
    }
    HWND Open(UINT mode) {
        if (dialog) DestroyWindow(dialog);
        // A modeless dialog returns control to the test at once, where a modal one would hold it
        // until closed. The command travels as the creation parameter, which the dialog procedure
        // receives with WM_INITDIALOG.
        dialog = CreateDialogParamW(module, MAKEINTRESOURCEW(IDD_FILE_MANAGEMENT), nullptr, package::FileMgmtDlgProc, mode);
        if (dialog) ShowWindow(dialog, SW_SHOW);
        ovtest::PumpPending();
        return dialog;
    }
    // Fills the names in and presses OK; the boxes shown, each answered OK (or Yes when `yes`).
    Boxes Ok(const std::wstring& first, const std::wstring& second, const std::wstring& destination, bool yes = false) {
        // All three fields are set whatever the command, because text can also be put into a
        // disabled control. A command with one source can thus be given a second name too.
        SetDlgItemTextW(dialog, IDC_FILE_SOURCE1, first.c_str());
        SetDlgItemTextW(dialog, IDC_FILE_SOURCE2, second.c_str());
        SetDlgItemTextW(dialog, IDC_FILE_DESTINATION, destination.c_str());
        // The answerer has to exist before OK is sent: SendMessageW returns only when the dialog
        // has finished handling the click, and a message box shown meanwhile would wait for an
        // answer with nobody to give it.
        ovtest::BoxAnswerer answerer(dialog);
        answerer.AnswerYes(yes);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return {answerer.Captions(), answerer.Texts()};
    }
    // False for a hidden window and for a destroyed one alike, so it does not matter which way the
    // dialog closes.
    bool StillOpen() const { return IsWindowVisible(dialog) != 0; }

    HINSTANCE module = nullptr;
    HWND dialog = nullptr;
    std::wstring program;
    ovtest::TempFolder folder;
};

TEST_F(FileMgmtDialog, CopiesMovesAndAppendsFilesWhole) {
    // Larger than the append's copy block, with every byte value.
    const std::string one = Noise(200000, 1), two = Noise(70001, 2);
    // Different seeds make the two contents differ, so an append in the wrong order would show up
    // in the comparison.
    ASSERT_TRUE(folder.Write(L"one.zel", one) && folder.Write(L"two.mmd", two));

    ASSERT_NE(Open(IDM_COPY_FILE), nullptr);
    Boxes b = Ok(folder.File(L"one.zel"), L"", folder.File(L"copy.zel"));
    // An assertion rather than an expectation, because the lines below index the first box and
    // must not run when there is none.
    ASSERT_EQ(b.texts.size(), 1u);
    EXPECT_EQ(b.captions[0], program);
    EXPECT_EQ(b.texts[0], folder.File(L"one.zel") + L"\n\nsuccessfully copied to\n\n" + folder.File(L"copy.zel"));
    EXPECT_FALSE(StillOpen());
    EXPECT_EQ(ReadAll(folder.File(L"copy.zel")), one);
    EXPECT_EQ(ReadAll(folder.File(L"one.zel")), one);

    ASSERT_NE(Open(IDM_MOVE_FILE), nullptr);
    // The copy is moved, not the original, so one.zel is still there as the first source of the
    // append.
    b = Ok(folder.File(L"copy.zel"), L"", folder.File(L"moved.zel"));
    ASSERT_EQ(b.texts.size(), 1u);
    EXPECT_EQ(b.texts[0], folder.File(L"copy.zel") + L"\n\nsuccessfully moved to\n\n" + folder.File(L"moved.zel"));
    EXPECT_FALSE(Exists(folder.File(L"copy.zel")));
    EXPECT_EQ(ReadAll(folder.File(L"moved.zel")), one);

    ASSERT_NE(Open(IDM_APPEND_FILE), nullptr);
    b = Ok(folder.File(L"one.zel"), folder.File(L"two.mmd"), folder.File(L"both.bin"));
    ASSERT_EQ(b.texts.size(), 1u);
    EXPECT_EQ(b.texts[0], folder.File(L"one.zel") + L"\nsuccessfully appended to\n" + folder.File(L"two.mmd") +
                              L"\nResult stored in\n" + folder.File(L"both.bin"));
    // The first source comes first: 200000 bytes, then 70001, which makes 270001 in the result.
    EXPECT_EQ(ReadAll(folder.File(L"both.bin")), one + two);
    EXPECT_EQ(ReadAll(folder.File(L"two.mmd")), two);
    EXPECT_FALSE(Exists(folder.File(L"both.bin.new")));

    // A script in the editors' Unicode text becomes its XML document.
    const std::string script("\xFF\xFEO\0V\0!\0\xB1\x03\r\0\n\0", 16);
    ASSERT_TRUE(folder.Write(L"lesson.zel", script));
    ASSERT_NE(Open(IDM_CONVERT_SCRIPT), nullptr);
    b = Ok(folder.File(L"lesson.zel"), L"", folder.File(L"lesson.xml"));
    ASSERT_EQ(b.texts.size(), 1u);
    EXPECT_EQ(b.texts[0], folder.File(L"lesson.zel") + L"\n\nsuccessfully converted to\n\n" + folder.File(L"lesson.xml"));
    const std::string xml = ReadAll(folder.File(L"lesson.xml"));
    // The "!" at the very start of the text opens the rubric directly after the body tag and is
    // itself dropped.
    EXPECT_NE(xml.find("<BODY><rubric view=\"Candidate\">"), std::string::npos) << xml;
    // The bytes B1 03 are U+03B1 in UTF-16LE, which is CE B1 in UTF-8. The line's CR writes the
    // break first and closes the rubric after it, as the next line does not begin with "!", so the
    // break stands inside the mattext element.
    EXPECT_NE(xml.find("\xCE\xB1<br/></mattext>"), std::string::npos) << xml;
}

TEST_F(FileMgmtDialog, AnExistingDestinationIsReplacedOnlyWhenTheTeacherSaysSo) {
    ASSERT_TRUE(folder.Write(L"new.txt", "new lesson") && folder.Write(L"old.txt", "the teacher's old work") &&
                folder.Write(L"b.txt", "B"));
    // A refused replacement changes nothing, so the same three files serve each command in turn.
    for (UINT mode : {IDM_COPY_FILE, IDM_MOVE_FILE, IDM_APPEND_FILE}) {
        SCOPED_TRACE(mode);
        ASSERT_NE(Open(mode), nullptr);
        Boxes b = Ok(folder.File(L"new.txt"), folder.File(L"b.txt"), folder.File(L"old.txt"));  // answered No
        // The question is the only box: after No there is neither a success message nor an error.
        ASSERT_EQ(b.texts.size(), 1u);
        EXPECT_EQ(b.texts[0], folder.File(L"old.txt") + L" already exists.\nDo you want to replace it?");
        EXPECT_TRUE(StillOpen());
        EXPECT_EQ(ReadAll(folder.File(L"old.txt")), "the teacher's old work");
        EXPECT_EQ(ReadAll(folder.File(L"new.txt")), "new lesson");
    }
    ASSERT_NE(Open(IDM_MOVE_FILE), nullptr);
    Boxes b = Ok(folder.File(L"new.txt"), L"", folder.File(L"old.txt"), true);
    // The question, answered Yes, is followed by one more box.
    EXPECT_EQ(b.texts.size(), 2u);
    EXPECT_FALSE(StillOpen());
    EXPECT_EQ(ReadAll(folder.File(L"old.txt")), "new lesson");
    EXPECT_FALSE(Exists(folder.File(L"new.txt")));
}

// Refused names and failed operations: the box, and the dialog still open with every file as it was.
TEST_F(FileMgmtDialog, RefusesAndFailuresKeepTheDialogAndTheFiles) {
    ASSERT_TRUE(folder.Write(L"a.txt", "AAA") && folder.Write(L"b.txt", "BBB") && folder.Write(L"dest.txt", "DDD"));
    const std::wstring a = folder.File(L"a.txt"), b = folder.File(L"b.txt"), none = folder.File(L"none.txt");
    const std::wstring head = L"The following error(s) occurred:";
    // The same file under another spelling: letter case, a detour through the parent folder.
    std::wstring upper = a;
    // Windows file names ignore case, so the upper-case path still names a.txt although the
    // strings differ.
    for (wchar_t& c : upper) c = wchar_t(towupper(c));
    // For a folder C:\t\x this gives C:\t\x\..\x\a.txt, which leads back to the same file.
    const std::wstring detour = folder.Path() + L"\\..\\" + fs::path(folder.Path()).filename().wstring() + L"\\a.txt";
    // The expected text is the whole box, so a missing, additional or reordered line fails the
    // case.
    struct Case {
        UINT mode;
        std::wstring first, second, destination, text;
    };
    // Problems found together are listed together, one line each. Blank names are reported as
    // blank, not as identical to each other, and an append may name the same file as both sources,
    // since only a match with the destination is refused.
    const Case cases[] = {
        {IDM_COPY_FILE, a, L"", L"", head + L"\n  -- Destination file was left blank"},
        {IDM_MOVE_FILE, L"", L"", L"", head + L"\n  -- Source file 1 was left blank\n  -- Destination file was left blank"},
        {IDM_COPY_FILE, a, L"", a, head + L"\n  -- Source and Destination files identical"},
        {IDM_MOVE_FILE, a, L"", upper, head + L"\n  -- Source and Destination files identical"},
        {IDM_COPY_FILE, detour, L"", a, head + L"\n  -- Source and Destination files identical"},
        {IDM_COPY_FILE, none, L"", folder.File(L"x.txt"), L"Error in Copy File Operation"},
        {IDM_MOVE_FILE, none, L"", folder.File(L"x.txt"), L"Error in Move File Operation"},
        {IDM_CONVERT_SCRIPT, none, L"", folder.File(L"x.txt"), L"Error in Convert Operation"},
        {IDM_APPEND_FILE, L"", L"", L"",
         head + L"\n  -- Source file 1 was left blank\n  -- Source file 2 was left blank\n  -- Destination file was left blank"},
        {IDM_APPEND_FILE, a, L"", folder.File(L"x.txt"), head + L"\n  -- Source file 2 was left blank"},
        {IDM_APPEND_FILE, a, a, upper,
         head + L"\n  -- Source file 1 identical to Destination file\n  -- Source file 2 identical to Destination file"},
        {IDM_APPEND_FILE, detour, b, a, head + L"\n  -- Source file 1 identical to Destination file"},
        {IDM_APPEND_FILE, b, a, upper, head + L"\n  -- Source file 2 identical to Destination file"},
        {IDM_APPEND_FILE, none, b, folder.File(L"x.txt"), L"Error in Copy Files Operation\n  -- Couldn't open Source File 1"},
        {IDM_APPEND_FILE, a, none, folder.File(L"x.txt"), L"Error in Copy Files Operation\n  -- Couldn't open Source File 2"},
        {IDM_APPEND_FILE, a, b, folder.File(L"no folder\\x.txt"),
         L"Error in Copy Files Operation\n  -- Couldn't open Destination File"},
    };
    for (const Case& c : cases) {
        // Narrowing the names character by character serves only the failure message; the
        // comparisons use the wide strings.
        SCOPED_TRACE(testing::Message() << c.mode << " [" << std::string(c.first.begin(), c.first.end()) << "] ["
                                        << std::string(c.destination.begin(), c.destination.end()) << "]");
        // A fresh dialog for each case, so no name typed for the one before is left in the fields.
        ASSERT_NE(Open(c.mode), nullptr);
        const Boxes boxes = Ok(c.first, c.second, c.destination);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], c.text);
        EXPECT_EQ(boxes.captions[0], program);
        EXPECT_TRUE(StillOpen());
        wchar_t kept[MAX_PATH] = {};
        GetDlgItemTextW(dialog, IDC_FILE_SOURCE1, kept, MAX_PATH);
        // The teacher's entry has to survive the refusal, so that it can be corrected instead of
        // typed again.
        EXPECT_EQ(kept, c.first);
        EXPECT_EQ(ReadAll(a), "AAA");
        EXPECT_EQ(ReadAll(b), "BBB");
        // This matters most when the second source is missing: the first one can be opened, yet no
        // partial result may stay behind, under the final name or with ".new" added.
        EXPECT_FALSE(Exists(folder.File(L"x.txt")));
        EXPECT_FALSE(Exists(folder.File(L"x.txt.new")));
    }
}

TEST_F(FileMgmtDialog, TitleAndControlsFollowTheCommand) {
    // The flag tells whether the controls of the second source are enabled, which is expected for
    // the append alone.
    struct Mode {
        UINT command;
        const wchar_t* title;
        bool second;
    };
    for (const Mode& m : {Mode{IDM_COPY_FILE, L"File Management - Copy File", false},
                          Mode{IDM_MOVE_FILE, L"File Management - Move File", false},
                          Mode{IDM_APPEND_FILE, L"File Management - Append One File to Another", true},
                          Mode{IDM_CONVERT_SCRIPT, L"File Management - Convert OrvanScript to XML", false}}) {
        ASSERT_NE(Open(m.command), nullptr);
        wchar_t title[128] = {};
        GetWindowTextW(dialog, title, 128);
        EXPECT_STREQ(title, m.title);
        for (int id : {IDC_FILE_SOURCE2, IDC_FILE_BROWSE_SOURCE2, IDC_FILE_APPEND_EXTRA})
            EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, id)) != 0, m.second) << m.command << " " << id;
        // Names are typed up to 259 characters.
        for (int id : {IDC_FILE_SOURCE1, IDC_FILE_SOURCE2, IDC_FILE_DESTINATION})
            EXPECT_EQ(SendDlgItemMessageW(dialog, id, EM_GETLIMITTEXT, 0, 0), 259);
    }
    // Help answers in a box and leaves the dialog open.
    ovtest::BoxAnswerer answerer(dialog);
    // This goes to the dialog opened last in the loop above, the one for converting a script.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_FILE_HELP, BN_CLICKED), 0);
    ASSERT_EQ(answerer.Texts().size(), 1u);
    EXPECT_EQ(answerer.Texts()[0], L"Help currently unavailable on this subject");
    EXPECT_TRUE(IsWindowVisible(dialog));
}

// The dialog and its refusals in every language of the module: every text shows whole, and a refusal speaks the
// teacher's language.
TEST_F(FileMgmtDialog, EveryLanguageShowsItsTextsWhole) {
    struct Language {
        LANGID id;
        const wchar_t* heading;   // of the list of what was wrong
    };
    for (const Language& l : {Language{MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), L"The following error(s) occurred:"},
                              Language{MAKELANGID(LANG_SPANISH, SUBLANG_SPANISH), L"Se han producido los siguientes errores:"},
                              Language{MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH), L"Les erreurs suivantes se sont produites :"},
                              Language{MAKELANGID(LANG_ITALIAN, SUBLANG_ITALIAN), L"Si sono verificati i seguenti errori:"},
                              Language{MAKELANGID(LANG_DUTCH, SUBLANG_DUTCH), L"De volgende fouten zijn opgetreden:"}}) {
        const LANGID language = l.id;
        HRSRC found = FindResourceExW(module, MAKEINTRESOURCEW(5) /* RT_DIALOG */, MAKEINTRESOURCEW(IDD_FILE_MANAGEMENT), language);
        ASSERT_NE(found, nullptr) << language;
        auto* dlg = static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(module, found)));
        // The locale and the language belong to the thread, not to the dialog, so they are saved
        // here and put back at the end of each round; otherwise they would carry over into later
        // tests.
        const LCID oldLocale = GetThreadLocale();
        const LANGID oldLanguage = GetThreadUILanguage();
        // The template was picked by language above, but strings loaded while the dialog runs
        // follow the thread's settings, so these are changed before the dialog is created.
        SetThreadLocale(MAKELCID(language, SORT_DEFAULT));
        SetThreadUILanguage(language);
        // The append command enables the second source's controls and can report three blank
        // names. The window is kept out of the fixture's handle, so the loop destroys it itself.
        HWND shown = CreateDialogIndirectParamW(module, dlg, nullptr, package::FileMgmtDlgProc, IDM_APPEND_FILE);
        ASSERT_NE(shown, nullptr);
        ShowWindow(shown, SW_SHOW);
        ovtest::PumpPending();
        EXPECT_EQ(ovtest::UnfittingTexts(shown), L"") << language;
        if (language == MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)) ovtest::CaptureWindow(shown, L"file_management_70_append");
        if (language == MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH)) ovtest::CaptureWindow(shown, L"file_management_70_fr");
        // Every name left blank: the longest list of what was wrong.
        {
            // Set up before OK is sent, because that call does not return while the box is open.
            ovtest::DialogWatcher box(IDOK, 10000, program);
            SendMessageW(shown, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            ASSERT_TRUE(box.WaitHandled()) << language;
            // Searching backwards from position 0 can match only at the very start, so this checks
            // that the text begins with the heading.
            EXPECT_EQ(box.Text().rfind(l.heading, 0), 0u) << language;
            EXPECT_EQ(box.Unfitting(), L"") << language;
        }
        DestroyWindow(shown);
        SetThreadLocale(oldLocale);
        SetThreadUILanguage(oldLanguage);
    }
}

}  // namespace

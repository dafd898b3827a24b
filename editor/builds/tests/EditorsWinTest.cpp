// The editor programs in this process under Wine, one edition per run (they share their window classes): started
// as the program starts (without the splash's wait) on a copy of the sample data, driven by WM_COMMAND as their
// menus and keys drive them, and closed at the end. The tests of an edition run in order on the one program.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <future>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "base/core/AnsiText.h"
#include "editor/shell/win/AuthorApp.h"
#include "editor/builds/win/EditorBuilds.h"
#include "resources/editorset/EditorSetIds.h"
#include "editor/shell/tests/KeyHelpCheck.h"
#include "suite/ovarc/OvarcIds.h"
#include "editor/shell/win/MainFrame.h"
#include "editor/mle/win/MleEditor.h"
#include "editor/mle/tests/MleEditorFixture.h"
#include "editor/mle/win/MleSelectWin.h"
#include "editor/mle/win/MleWindow.h"
#include "editor/shell/tests/ShellWinTestHelpers.h"
#include "editor/shell/win/Shell.h"
#include "editor/shell/win/StatusBar.h"
#include "langinfo/ovkey.h"
#include "testing/wintest/AnsiPath.h"
#include "testing/wintest/WinTest.h"

namespace {

using editors::Edition;

ShellBuild g_build;
CAuthorApp* g_app = nullptr;
ovtest::TempFolder* g_data = nullptr;
BOOL g_started = FALSE;

const std::wstring kTaken = L"\u03BB\u03CC\u03B3\u03BF\u03C2 \u05E9\u05DC\u05D5\u05DD";  // on the clipboard at start

using namespace shelltest;

// The pane's text without the embedding controls the edit engine keeps runs of either direction in.
std::wstring PlainText(HWND pane) {
    std::wstring text = mletest::Text(pane);
    std::erase_if(text, [](wchar_t c) { return c >= 0x202A && c <= 0x202E; });
    return text;
}

void Activate(int n) {
    SendMessageW(Shell().mdiClient, WM_MDIACTIVATE, WPARAM(GetPaneWnd(n)), 0);
    ovtest::PumpPending();
}

std::string FileBytes(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Utf8(const std::wstring& w) {
    std::string out(size_t(WideCharToMultiByte(CP_UTF8, 0, w.c_str(), int(w.size()), nullptr, 0, nullptr, nullptr)), 0);
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), int(w.size()), out.data(), int(out.size()), nullptr, nullptr);
    return out;
}

void PutOnClipboard(const std::wstring& text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

// Every pane shows whole in the frame: none is cut by the frame's right or lower edge.
void ExpectPanesShowWhole() {
    RECT client{};
    GetClientRect(Shell().mdiClient, &client);
    for (int n = 0; n < kPaneCount; ++n) {
        RECT r{};
        GetWindowRect(GetPaneWnd(n), &r);
        MapWindowPoints(nullptr, Shell().mdiClient, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_LE(r.right, client.right) << "pane " << n;
        EXPECT_LE(r.bottom, client.bottom) << "pane " << n;
    }
}

// Answers the save dialog with `path` from a second thread, as a user types the name and presses Save.
std::thread SaveAsNamed(const std::wstring& path) {
    return std::thread([path] {
        HWND dialog = ovtest::WaitForShownDialog(L"");
        if (!dialog) return;
        HWND name = GetDlgItem(dialog, 0x47c);
        if (!name) name = GetDlgItem(dialog, 0x480);
        SetWindowTextW(name, path.c_str());
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    });
}

// The state the menu would show: enabled 'E' or gray 'G' for each item, after the updaters ran.
std::string States(std::initializer_list<UINT> ids) {
    HMENU bar = GetMenu(Shell().frame);
    SendMessageW(Shell().frame, WM_INITMENU, WPARAM(bar), 0);
    std::string out;
    for (UINT id : ids) out += GetMenuState(bar, id, MF_BYCOMMAND) & MF_GRAYED ? 'G' : 'E';
    return out;
}

// Starts the edition with File2 and File4 in the recent list and text on the clipboard.
void StartEdition(Edition edition) {
    g_data = new ovtest::TempFolder;
    ovtest::CopyDataFiles(*g_data, {L"*.ini", L"*.OVK", L"*.inf", L"*.ovf", L"*.ogi"});
    const std::string ini = Narrow(g_data->File(L"winorvan.ini"));
    WritePrivateProfileStringA("ZelAuth", "File2", "C:\\texts\\second.txt (UTF-8)", ini.c_str());
    WritePrivateProfileStringA("ZelAuth", "File4", "C:\\texts\\fourth.txt (UTF-8)", ini.c_str());
    // The conversion tables are the build's, not copied.
    WritePrivateProfileStringA("WinOrvan", "Conversions", Narrow(ovtest::DataPath(L"conversions")).c_str(), ini.c_str());
    PutOnClipboard(kTaken);
    KeySetDataFolderPath(Narrow(g_data->Path()).c_str());
    SetCurrentDirectoryW(g_data->Path().c_str());
    g_build = editors::BuildOf(edition);
    g_app = StartShellProgram(g_build, &g_started);
}

void EndEdition() {
    EndShellProgram(g_app);
    delete g_data;
}

// The frame where the edition opens it; `normal.right` and `.bottom` are its least width and height, as the
// frame grows where the panes would not show whole.
void ExpectFrame(const wchar_t* title, RECT normal) {
    HWND frame = Shell().frame;
    ASSERT_TRUE(IsWindow(frame));
    EXPECT_EQ(ClassOf(frame), L"OAVerseditFrame");
    EXPECT_EQ(Title(frame), title);
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    GetWindowPlacement(frame, &wp);
    EXPECT_EQ(wp.rcNormalPosition.left, normal.left);
    EXPECT_EQ(wp.rcNormalPosition.top, normal.top);
    EXPECT_GE(wp.rcNormalPosition.right - wp.rcNormalPosition.left, normal.right);
    EXPECT_GE(wp.rcNormalPosition.bottom - wp.rcNormalPosition.top, normal.bottom);
    ExpectPanesShowWhole();
    for (int n = 0; n < kPaneCount; ++n) {
        ASSERT_TRUE(GetPaneWnd(n)) << n;
        EXPECT_EQ(ClassOf(GetPaneWnd(n)), L"OAVerseditMDIChild");
        // The pane the clipboard went into carries the modified marker after its name.
        EXPECT_EQ(Title(GetPaneWnd(n)).rfind(L"Document" + std::to_wstring(n + 1), 0), 0u);
    }
    // File, Edit, the language menu, Tools, Window, Help.
    HMENU bar = GetMenu(frame);
    ASSERT_EQ(GetMenuItemCount(bar), 6);
    EXPECT_EQ(GetSubMenu(bar, 2), Shell().languageMenu);
    EXPECT_EQ(MenuText(bar, 3, MF_BYPOSITION), L"&Tools");
    // The recent documents keep the numbers of their keys; there is no list of scripts.
    HMENU recent = RecentSubmenu(false);
    ASSERT_TRUE(recent);
    EXPECT_EQ(recent, GetSubMenu(GetSubMenu(bar, 0), 12));
    EXPECT_EQ(GetMenuItemCount(recent), 2);
    EXPECT_EQ(MenuText(recent, IDM_RECENT_FIRST + 1, MF_BYCOMMAND), L"&2 C:\\texts\\second.txt (UTF-8)");
    EXPECT_EQ(MenuText(recent, IDM_RECENT_FIRST + 3, MF_BYCOMMAND), L"&4 C:\\texts\\fourth.txt (UTF-8)");
    EXPECT_EQ(RecentSubmenu(true), nullptr);
}

// A document in two scripts opened into a pane from `folder` (a UTF-8 file named with its format, and a file of
// the suite's own format), written to and saved in its format: the file receives the text, without the embedding
// controls the window shows it with.
void OpenEditAndSave(const ovtest::TempFolder& folder, int pane, const std::wstring& name, const std::wstring& text,
                     bool utf8) {
    SCOPED_TRACE(folder.File(name));
    const std::u16string own = u"\xFEFFOV" + std::u16string(text.begin(), text.end());
    folder.Write(name, utf8 ? Utf8(text) : std::string(reinterpret_cast<const char*>(own.data()), own.size() * 2));
    Activate(pane);
    const std::wstring path = folder.File(name);
    const std::wstring named = utf8 ? path + L" (UTF-8)" : path;
    EXPECT_EQ(DoMenuCommand(Shell().frame, IDM_OPEN, LPARAM(named.c_str())), 1);
    EXPECT_EQ(PlainText(GetPaneWnd(pane)), text);
    EXPECT_NE(Title(GetPaneWnd(pane)).find(name), std::wstring::npos);
    SendMessageW(GetPaneWnd(pane), WM_KEYDOWN, VK_END, 0);
    SendMessageW(GetPaneWnd(pane), EM_REPLACESEL, 0, LPARAM(L" \u0416!"));
    EXPECT_EQ(DoMenuCommand(Shell().frame, IDM_SAVE, 0), 1);
    EXPECT_EQ(PlainText(GetPaneWnd(pane)), text + L" \u0416!");
    const std::wstring written = text + L" \u0416!";
    const std::u16string savedOwn = u"\xFEFFOV" + std::u16string(written.begin(), written.end());
    EXPECT_EQ(FileBytes(path), utf8 ? Utf8(written)
                                    : std::string(reinterpret_cast<const char*>(savedOwn.data()), savedOwn.size() * 2));
    EXPECT_FALSE(Mle_GetModified(GetPaneWnd(pane)));
    // Saved documents go to the top of the recent list with their format.
    EXPECT_EQ(GetRecentItemPath(IDM_RECENT_FIRST).rfind(path + L" (", 0), 0u);
}

// The shell's dialogs stand in the edition's resource module in each of its languages, so that Set Tools, Go to
// Line, the language dialogs, Set Fonts and Highlight Tags open in every editor.
void ShellDialogsStandInTheModule() {
    const WORD languages[] = {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), MAKELANGID(LANG_SPANISH, 0x01),
                              MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH), MAKELANGID(LANG_ITALIAN, SUBLANG_ITALIAN),
                              MAKELANGID(LANG_DUTCH, SUBLANG_DUTCH)};
    for (int id : {IDD_SET_TOOLS, IDD_GO_TO_LINE, IDD_DELETE_LANGUAGE, IDD_ADD_LANGUAGE, IDD_FACE_NAME, IDD_SET_FONTS,
                   IDD_HIGHLIGHT_COMMANDS})
        for (WORD language : languages)
            EXPECT_NE(FindResourceExW(Shell().resources, MAKEINTRESOURCEW(5) /* dialog */, MAKEINTRESOURCEW(id), language),
                      nullptr)
                << "dialog " << id << " in language " << std::hex << language;
    // Set Tools from the menu: the dialog opens and Cancel closes it.
    std::wstring title;
    std::thread user([&] {
        if (HWND dialog = ovtest::WaitForShownDialog(L"", 8000)) {
            title = Title(dialog);
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }
    });
    DoMenuCommand(Shell().frame, IDM_SET_TOOLS, 0);
    user.join();
    EXPECT_EQ(title, L"Set Tools");
}

// The close asks for each changed pane in order; a cancel keeps the program with the later panes unasked. The
// end of the session asks the same: work in any pane is not lost to it.
void CloseAsksEachChangedPane() {
    HWND frame = Shell().frame;
    for (int n = 0; n < kPaneCount; ++n) Mle_SetModified(GetPaneWnd(n), 0);
    Mle_SetModified(GetPaneWnd(1), 1);
    Mle_SetModified(GetPaneWnd(4), 1);
    {
        std::vector<std::wstring> asked;
        std::thread answer([&] {
            if (HWND box = ovtest::WaitForShownDialog(L"", 8000)) {
                asked.push_back(Title(box));
                PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
            }
        });
        SendMessageW(frame, WM_CLOSE, 0, 0);
        answer.join();
        EXPECT_EQ(asked.size(), 1u);
        EXPECT_TRUE(IsWindow(frame));
        EXPECT_EQ(ovtest::FindShownDialog(L""), nullptr);
    }
    // The end of the session asks for every changed pane too (the first alone here), and a cancel refuses it.
    Mle_SetModified(GetPaneWnd(1), 0);
    Mle_SetModified(GetPaneWnd(4), 0);
    Mle_SetModified(GetPaneWnd(0), 1);
    {
        std::thread answer([] {
            if (HWND box = ovtest::WaitForShownDialog(L"", 8000)) PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(SendMessageW(frame, WM_QUERYENDSESSION, 0, 0), FALSE);
        answer.join();
    }
    for (int n = 0; n < kPaneCount; ++n) Mle_SetModified(GetPaneWnd(n), 0);
    EXPECT_EQ(SendMessageW(frame, WM_QUERYENDSESSION, 0, 0), TRUE);
    // The settings file holds them in the 8-bit code page; one the code page cannot spell is left out, not
    // written as a look-alike.
    std::vector<std::string> recent;
    EXPECT_FALSE(GetRecentItemPath(IDM_RECENT_FIRST + 1).empty());
    for (UINT id = IDM_RECENT_FIRST; id < IDM_RECENT_FIRST + 4; ++id) {
        std::string held;
        base::NarrowAnsiPath(GetRecentItemPath(id), &held);
        recent.push_back(held);
    }
    SendMessageW(frame, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(frame));
    // The recent list went back to the settings.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(IniValue("ZelAuth", ("File" + std::to_string(k + 1)).c_str()), recent[size_t(k)]) << k;
}

template <Edition E>
class EditionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartEdition(E); }
    static void TearDownTestSuite() { EndEdition(); }
    void SetUp() override { ASSERT_TRUE(g_started); }
};

class Draftpad : public EditionTest<Edition::Draftpad> {};

TEST_F(Draftpad, StartsWithItsFrameAndTheTextTakenAlong) {
    ExpectFrame(L"Draftpad", RECT{40, 40, 560, 400});
    // The text the player's Dictionary Mode left on the clipboard stands in the current pane.
    EXPECT_EQ(PlainText(GetActivePane()), kTaken);
}

// From a folder named as users name theirs, and from one whose name only the wide calls reach.
TEST_F(Draftpad, OpensAndSavesDocumentsInTwoScripts) {
    ovtest::TempFolder beyond(ovtest::TempFolder::Name::kBeyondCodePage);
    for (const ovtest::TempFolder* folder : {g_data, &beyond}) {
        OpenEditAndSave(*folder, 1, L"greek.txt",
                        L"\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1 \u0414\u043E\u0431\u0440\u043E", true);
        OpenEditAndSave(*folder, 2, L"hebrew.ovt", L"\u05E9\u05DC\u05D5\u05DD \u4F60\u597D", false);
    }
    Command(IDM_TILE_HORIZONTAL);
    ovtest::PumpPending();
    EXPECT_FALSE(ovtest::CaptureWindow(Shell().frame, L"draftpad-two-scripts").empty());
}

TEST_F(Draftpad, MenuStatesLeaveTheFullEditorsItemsGray) {
    Activate(3);
    mletest::Load(GetPaneWnd(3), L"");
    // Convert, Create Keyboard, Create Global File, Save As, Save, Set Fonts, Add and Delete Language, Desktop
    // Save; then New, Find and Word Wrap.
    const auto items = {1409u, 1106u, 1107u, 1109u, 1114u, 1221u, 3001u, 3002u, 1603u, 1111u, 1208u, 1211u};
    EXPECT_EQ(States(items), "GGGGGGGGGEEE");
    mletest::Load(GetPaneWnd(3), L"x");
    EXPECT_EQ(States(items), "GGGEEGGGGEEE");
}

// New empties the active pane after asking about its changes, and leaves the frame's title whole.
TEST_F(Draftpad, NewEmptiesTheActivePaneOnly) {
    mletest::Load(GetPaneWnd(3), L"draft");
    mletest::Load(GetPaneWnd(4), L"kept");
    Activate(3);
    Mle_SetModified(GetPaneWnd(3), 0);
    EXPECT_EQ(DoMenuCommand(Shell().frame, IDM_NEW, 0), 1);
    EXPECT_EQ(mletest::Text(GetPaneWnd(3)), L"");
    EXPECT_EQ(mletest::Text(GetPaneWnd(4)), L"kept");
    EXPECT_EQ(Title(Shell().frame), L"Draftpad");
    // A cancelled question keeps the text.
    mletest::Load(GetPaneWnd(3), L"draft");
    Mle_SetModified(GetPaneWnd(3), 1);
    std::thread cancel([] {
        if (HWND box = ovtest::WaitForShownDialog(L"", 8000)) PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(DoMenuCommand(Shell().frame, IDM_NEW, 0), 0);
    cancel.join();
    EXPECT_EQ(mletest::Text(GetPaneWnd(3)), L"draft");
    Mle_SetModified(GetPaneWnd(3), 0);
}

// Save As names the pane after the file it wrote, and the pane's changes marker goes.
TEST_F(Draftpad, SaveAsShowsTheFileInThePaneTitle) {
    Activate(4);
    mletest::Load(GetPaneWnd(4), L"\u039A\u03B1\u03BB\u03B7");
    SetModifiedMarker(GetPaneWnd(4), 1);
    const std::wstring path = g_data->File(L"named.txt");
    std::thread answer = SaveAsNamed(path);
    EXPECT_EQ(Command(IDM_SAVE_AS), 0);
    answer.join();
    EXPECT_EQ(Title(GetPaneWnd(4)), L"Document5 : named.txt");
    EXPECT_FALSE(FileBytes(path).empty());
    UpdateWindow(Shell().frame);
    EXPECT_FALSE(ovtest::CaptureWindow(Shell().frame, L"draftpad-saved-as").empty());
    // A maximised pane's name stands in the frame's title: it shows the new file too, as after Open.
    SendMessageW(Shell().mdiClient, WM_MDIMAXIMIZE, WPARAM(GetPaneWnd(4)), 0);
    ovtest::PumpPending();
    const std::wstring other = g_data->File(L"renamed.txt");
    answer = SaveAsNamed(other);
    EXPECT_EQ(Command(IDM_SAVE_AS), 0);
    answer.join();
    ovtest::PumpPending();
    EXPECT_EQ(Title(Shell().frame), L"Draftpad - [Document5 : renamed.txt]");
    EXPECT_EQ(DoMenuCommand(Shell().frame, IDM_OPEN, LPARAM(path.c_str())), 1);
    ovtest::PumpPending();
    EXPECT_EQ(Title(Shell().frame), L"Draftpad - [Document5 : named.txt]");
    SendMessageW(Shell().mdiClient, WM_MDIRESTORE, WPARAM(GetPaneWnd(4)), 0);
    ovtest::PumpPending();
}

// Whether `upper` lies above `lower` in the order of the desktop's windows.
bool Above(HWND upper, HWND lower) {
    for (HWND w = GetWindow(upper, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT))
        if (w == lower) return true;
    return false;
}

// The Replace dialog is owned by the frame and stays above it when the frame is activated. Find and Replace stay
// usable while it is open: Replace again brings the same dialog forward, Find takes its place.
TEST_F(Draftpad, ReplaceDialogStaysAboveTheFrame) {
    Command(IDM_REPLACE);
    ovtest::PumpPending();
    HWND dialog = ModelessDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), Shell().frame);
    EXPECT_EQ(States({IDM_FIND, IDM_REPLACE}), "EE");
    SetForegroundWindow(Shell().frame);
    SetActiveWindow(Shell().frame);
    // The restacking that follows an activation comes a moment later, through the display server, and cannot be
    // told from the order before it: a settling time, longer on a busy machine. The dialog is above the frame after it.
    ovtest::PumpFor(ovtest::Bound(1500));
    ovtest::PumpPending();
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_TRUE(Above(dialog, Shell().frame));
    EXPECT_FALSE(ovtest::SaveCapture(ovtest::ScreenContents(Shell().frame), L"draftpad-replace-above").empty());
    Command(IDM_REPLACE);
    ovtest::PumpPending();
    EXPECT_EQ(ModelessDialog(), dialog);
    EXPECT_EQ(GetActiveWindow(), dialog);
    Command(IDM_FIND);
    ovtest::PumpPending();
    HWND find = ModelessDialog();
    ASSERT_TRUE(find);
    EXPECT_NE(find, dialog);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_TRUE(GetDlgItem(find, IDC_FIND_DOWN));
    SendMessageW(find, WM_COMMAND, IDCANCEL, 0);
    ovtest::PumpPending();
    EXPECT_EQ(ModelessDialog(), nullptr);
    EXPECT_EQ(States({IDM_FIND, IDM_REPLACE}), "EE");
}

// A file named on the command line is loaded into the active pane without the question Open asks about the
// text there (the text taken along at start), and is cleared of changes and remembered as an opened one.
TEST_F(Draftpad, LoadsTheCommandLinesFileOverTheTextTakenAlong) {
    const std::wstring text = L"\u05E9\u05DC\u05D5\u05DD given";
    const std::u16string own = u"\xFEFFOV" + std::u16string(text.begin(), text.end());
    g_data->Write(L"given.ovt", std::string(reinterpret_cast<const char*>(own.data()), own.size() * 2));
    const std::wstring path = g_data->File(L"given.ovt");
    Activate(3);
    mletest::Load(GetPaneWnd(3), L"taken along");
    Mle_SetModified(GetPaneWnd(3), 1);
    {
        ovtest::BoxAnswerer boxes;
        OpenCommandLineLesson(("\"" + ovtest::AnsiPath(path) + "\"").c_str());
        ovtest::PumpPending();
        EXPECT_TRUE(boxes.Texts().empty()) << base::NarrowAnsi(boxes.Texts().front());
    }
    EXPECT_EQ(PlainText(GetPaneWnd(3)), text);
    EXPECT_FALSE(Mle_GetModified(GetPaneWnd(3)));
    EXPECT_EQ(GetRecentItemPath(IDM_RECENT_FIRST).rfind(path + L" (", 0), 0u);
}

TEST_F(Draftpad, ShellDialogsStandInItsModule) { ShellDialogsStandInTheModule(); }

TEST_F(Draftpad, KeyHelpOpensAtTheWord) { KeyHelpOpensAtTheWord(GetPaneWnd(1)); }

TEST_F(Draftpad, CloseAsksEachChangedPane) { CloseAsksEachChangedPane(); }

class Versedit : public EditionTest<Edition::Versedit> {};

TEST_F(Versedit, StartsEmptyWithTheFullMenus) {
    ExpectFrame(L"Versedit", RECT{0, 0, 800, 600});
    EXPECT_EQ(mletest::Text(GetActivePane()), L"");
    const auto items = {1409u, 1106u, 1107u, 1109u, 1114u, 1221u, 3001u, 3002u, 1603u};
    EXPECT_EQ(States(items), "GGGGGEEEE");
    mletest::Load(GetActivePane(), L"x");
    EXPECT_EQ(States(items), "GEEEEEEEE");
    mletest::Load(GetActivePane(), L"");
}

TEST_F(Versedit, OpensAndSavesDocumentsInTwoScripts) {
    ovtest::TempFolder beyond(ovtest::TempFolder::Name::kBeyondCodePage);
    for (const ovtest::TempFolder* folder : {g_data, &beyond}) {
        OpenEditAndSave(*folder, 0, L"armenian.txt", L"\u0532\u0561\u0580\u0587 hello", true);
        OpenEditAndSave(*folder, 5, L"korean.ovt", L"\uC548\uB155 \u65E5\u672C", false);
    }
}

// Arabic, Hebrew and Latin in one line of a UTF-8 file: the pane shows the Arabic joined, and saving it again
// writes the file's own letters, with no joined forms or embeddings of the window's.
TEST_F(Versedit, ArabicSavedAsUtf8ComesBackAsItWasOpened) {
    const std::wstring text = L"Latin \u0645\u0631\u062D\u0628\u0627 \u05E9\u05DC\u05D5\u05DD end.\r\n"
                              L"\u0644\u0627 \u0633\u0644\u0627\u0645";
    g_data->Write(L"arabic.txt", Utf8(text));
    Activate(1);
    const std::wstring path = g_data->File(L"arabic.txt");
    ASSERT_EQ(DoMenuCommand(Shell().frame, IDM_OPEN, LPARAM((path + L" (UTF-8)").c_str())), 1);
    EXPECT_NE(mletest::Text(GetPaneWnd(1)).find(L"\u202B\uFEE3"), std::wstring::npos);
    UpdateWindow(GetPaneWnd(1));
    EXPECT_FALSE(ovtest::CaptureWindow(GetPaneWnd(1), L"versedit-arabic-utf8").empty());
    Mle_SetModified(GetPaneWnd(1), 1);
    ASSERT_EQ(DoMenuCommand(Shell().frame, IDM_SAVE, 0), 1);
    EXPECT_EQ(FileBytes(path), Utf8(text));
}

// Answers the conversion choice whose caption starts with `caption` with `choice`, from a second thread; `shown`
// tells whether it came.
std::thread AnswerConversionChoice(const wchar_t* caption, int choice, bool* shown) {
    return std::thread([caption, choice, shown] {
        HWND dialog = ovtest::WaitForShownDialog(caption, 10000);
        *shown = dialog != nullptr;
        if (!dialog) return;
        SendMessageW(GetDlgItem(dialog, IDC_CONVERSION_LIST), LB_SETCURSEL, WPARAM(choice), 0);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
}

// A Macintosh Symbol document opened through its table shows its Greek letters and signs, and Save, which keeps
// that table, gives the file back byte for byte.
TEST_F(Versedit, MacSymbolDocumentOpensAndSavesBackByteForByte) {
    constexpr int kMacSymbol = 78;
    const std::string bytes = "\xE5 a=1 \"x\xCER\r\np\xBB" "3.14 \xA0\xF0";
    g_data->Write(L"symbol.txt", bytes);
    Activate(3);
    HWND pane = GetPaneWnd(3);
    const std::wstring path = g_data->File(L"symbol.txt");
    bool asked = false;
    std::thread chooser = AnswerConversionChoice(L"Convert from", kMacSymbol, &asked);
    const LRESULT opened = DoMenuCommand(Shell().frame, IDM_OPEN, LPARAM((path + L" (Other)").c_str()));
    chooser.join();
    ASSERT_TRUE(asked);
    ASSERT_EQ(opened, 1);
    const std::wstring text = PlainText(pane);
    EXPECT_NE(text.find(L"\u2211 \u03B1=1 \u2200\u03BE\u2208\u03A1"), std::wstring::npos) << Utf8(text);
    EXPECT_NE(text.find(L"\u03C0\u22483.14 \u20AC\uF8FF"), std::wstring::npos) << Utf8(text);
    UpdateWindow(pane);
    EXPECT_FALSE(ovtest::CaptureWindow(pane, L"versedit-mac-symbol").empty());

    // Save keeps the table the document was opened with: no chooser comes (one that did would be cancelled, and
    // the save with it).
    Mle_SetModified(pane, 1);
    ovtest::DialogWatcher unasked(IDCANCEL, 1000);
    ASSERT_EQ(DoMenuCommand(Shell().frame, IDM_SAVE, 0), 1);
    EXPECT_FALSE(unasked.WaitHandled());
    EXPECT_EQ(FileBytes(path), bytes);
}

// Arabic pasted through a conversion, cut, put back by Undo, copied and pasted again: the pane shows it joined
// throughout, while the clipboard and the saved file get the letters themselves, never their joined forms.
TEST_F(Versedit, PastedArabicUndoneCopiedAndSavedAsItsLetters) {
    const std::wstring word1 = L"\u0645\u0631\u062D\u0628\u0627", word2 = L"\u0628\u0643\u0645";
    const std::wstring text = L"Latin " + word1 + L" " + word2;
    g_data->Write(L"pasted.txt", "Latin ");
    Activate(2);
    HWND pane = GetPaneWnd(2);
    Mle_SetModified(pane, 0);
    const std::wstring path = g_data->File(L"pasted.txt");
    ASSERT_EQ(DoMenuCommand(Shell().frame, IDM_OPEN, LPARAM((path + L" (UTF-8)").c_str())), 1);
    auto clipboard = [] {
        std::wstring out;
        if (!OpenClipboard(nullptr)) return out;
        if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
            out = static_cast<const wchar_t*>(GlobalLock(h));
            GlobalUnlock(h);
        }
        CloseClipboard();
        return out;
    };
    auto shown = [&] { return mletest::Text(pane); };

    // Paste As, Windows 1256 (Arabic): the bytes of the two words.
    Mle_MoveCaretTo(pane, 6, 0);
    const char bytes[] = "\xE3\xD1\xCD\xC8\xC7\x20\xC8\xDF\xE3";
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof bytes);
    memcpy(GlobalLock(block), bytes, sizeof bytes);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
    std::thread chooser([] {
        HWND dialog = ovtest::WaitForShownDialog(L"Convert", 10000);
        if (!dialog) return;
        SendMessageW(GetDlgItem(dialog, IDC_CONVERSION_LIST), LB_SETCURSEL, 34, 0);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    DoMenuCommand(Shell().frame, IDM_PASTE_AS, 0);
    chooser.join();
    const std::wstring joined = shown();
    ASSERT_NE(joined.find(L"\u202B\uFEE3"), std::wstring::npos) << "the pasted words are shown joined";

    // Cut the second word: the clipboard holds its letters; Undo puts it back as it was shown.
    const int32_t at = int32_t(joined.rfind(L' ')) + 1;
    Mle_SelectRange(pane, at, 0, int32_t(joined.size()), 0);
    DoMenuCommand(Shell().frame, IDM_CUT, 0);
    EXPECT_EQ(clipboard(), word2);
    EXPECT_EQ(shown(), joined.substr(0, size_t(at)));
    DoMenuCommand(Shell().frame, IDM_UNDO, 0);
    EXPECT_EQ(shown(), joined);
    // Backspace over the last letter, which the letter before now ends; undone as well.
    Mle_MoveCaretTo(pane, int32_t(joined.size()), 0);
    SendMessageW(pane, WM_KEYDOWN, VK_BACK, 0);
    SendMessageW(pane, WM_KEYUP, VK_BACK, 0);
    EXPECT_EQ(shown(), joined.substr(0, joined.size() - 2) + L"\uFEDA");  // kaf, now final
    DoMenuCommand(Shell().frame, IDM_UNDO, 0);
    EXPECT_EQ(shown(), joined);
    UpdateWindow(pane);
    EXPECT_FALSE(ovtest::CaptureWindow(pane, L"versedit-arabic-undone").empty());
    ASSERT_EQ(DoMenuCommand(Shell().frame, IDM_SAVE, 0), 1);
    EXPECT_EQ(FileBytes(path), Utf8(text));

    // Copy all: the letters; pasted at the end, shown joined and saved as the letters again.
    DoMenuCommand(Shell().frame, IDM_SELECT_ALL, 0);
    DoMenuCommand(Shell().frame, IDM_COPY, 0);
    EXPECT_EQ(clipboard(), text);
    Mle_ClearSelection(pane);
    Mle_MoveCaretTo(pane, int32_t(joined.size()), 0);
    SendMessageW(pane, EM_REPLACESEL, 0, LPARAM(L" "));
    DoMenuCommand(Shell().frame, IDM_PASTE, 0);
    EXPECT_NE(shown().find(L"\uFEE3", joined.size()), std::wstring::npos) << "pasted again, joined";
    ASSERT_EQ(DoMenuCommand(Shell().frame, IDM_SAVE, 0), 1);
    EXPECT_EQ(FileBytes(path), Utf8(text + L" " + text));
}

// An Arabic document in Windows 1256 whose lines end in LF alone, opened and saved without an edit through the
// File menu, comes back byte for byte. The table is chosen for the open only: Save keeps it, and Save As offers
// it again, selected.
TEST_F(Versedit, AnArabic8BitDocumentSavedUneditedComesBackByteForByte) {
    std::string bytes;
    const char* words[] = {"\xe3\xd1\xcd\xc8\xc7", "\xe1\xc7", "\xc7\xe1\xd3\xe1\xc7\xe3", "123", "\xa1", "caf\xe9"};
    for (int line = 0; line < 3000; ++line) {
        for (int w = 0; w <= line % 7; ++w) bytes += std::string(words[(line + w) % 6]) + (w < line % 7 ? " " : "");
        bytes += "\n";
    }
    constexpr int kWindows1256 = 34;
    const std::wstring path = g_data->File(L"arabic1256.txt");
    g_data->Write(L"arabic1256.txt", bytes);
    Activate(3);
    SetModifiedMarker(GetPaneWnd(3), 0);
    std::thread chooser([] {
        HWND box = ovtest::WaitForShownDialog(L"");
        if (!box) return;
        SendMessageW(GetDlgItem(box, IDC_CONVERSION_LIST), LB_SETCURSEL, kWindows1256, 0);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(DoMenuCommand(Shell().frame, IDM_OPEN, LPARAM((path + L" (Other)").c_str())), 1);
    chooser.join();
    EXPECT_EQ(Mle_GetNumLns(GetPaneWnd(3)), 3001);
    {
        // A chooser that came would be cancelled, and the save with it.
        ovtest::DialogWatcher unasked(IDCANCEL, 1000);
        EXPECT_EQ(DoMenuCommand(Shell().frame, IDM_SAVE, 0), 1);
        EXPECT_FALSE(unasked.WaitHandled()) << "Save asked for the conversion again";
    }
    EXPECT_TRUE(FileBytes(path) == bytes);

    // Save As to another name: the chooser comes with the document's table selected, and OK keeps it.
    const std::wstring copy = g_data->File(L"arabic1256 copy.txt");
    LRESULT offered = LB_ERR;
    std::thread saveAs([&] {
        HWND files = ovtest::WaitForShownDialog(L"");
        if (!files) return;
        HWND name = GetDlgItem(files, 0x47c);
        if (!name) name = GetDlgItem(files, 0x480);
        SetWindowTextW(name, copy.c_str());
        PostMessageW(files, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(files, IDOK)));
        HWND box = nullptr;
        ovtest::PumpUntil([&] { return (box = ovtest::FindShownDialog(L"")) && box != files && !IsWindow(files); },
                          ovtest::Bound(10000));
        if (!box || box == files) return;
        offered = SendDlgItemMessageW(box, IDC_CONVERSION_LIST, LB_GETCURSEL, 0, 0);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(DoMenuCommand(Shell().frame, IDM_SAVE_AS, 0), 1);
    saveAs.join();
    EXPECT_EQ(offered, kWindows1256);
    EXPECT_TRUE(FileBytes(copy) == bytes);
    UpdateWindow(GetPaneWnd(3));
    EXPECT_FALSE(ovtest::CaptureWindow(GetPaneWnd(3), L"versedit-arabic-1256").empty());
}

// Edit > Word Wrap lays the pane out again at once, not at the next keystroke; it changes no text, so Undo still
// takes back what was typed before it, and Redo puts it in again.
TEST_F(Versedit, WordWrapRewrapsThePaneAtOnce) {
    Activate(2);
    HWND pane = GetPaneWnd(2);
    std::wstring paragraph;
    for (int i = 0; i < 60; ++i) paragraph += L"word\u03b1 ";
    mletest::Load(pane, paragraph.c_str());
    ASSERT_EQ(Mle_GetNumLns(pane), 1);
    auto words = [pane] {  // the text without the soft ends wrapping puts between its lines
        std::wstring text = PlainText(pane);
        std::erase(text, L'\n');
        return text;
    };
    SendMessageW(pane, WM_KEYDOWN, VK_END, 0);
    for (const wchar_t ch : std::wstring(L"end\u03b2")) SendMessageW(pane, WM_CHAR, ch, 1);
    ASSERT_EQ(words(), paragraph + L"end\u03b2");
    Command(IDM_WORD_WRAP);
    EXPECT_GT(Mle_GetNumLns(pane), 2);
    EXPECT_EQ(PlainText(pane).find(L"word"), 0u);
    UpdateWindow(pane);
    EXPECT_FALSE(ovtest::CaptureWindow(pane, L"versedit-word-wrap").empty());
    for (int i = 0; i < 4; ++i) Command(IDM_UNDO);
    EXPECT_EQ(words(), paragraph);
    Command(IDM_REDO);
    EXPECT_EQ(words(), paragraph + L"e");
    Command(IDM_WORD_WRAP);
    EXPECT_EQ(Mle_GetNumLns(pane), 1);
    Command(IDM_REDO);
    EXPECT_EQ(words(), paragraph + L"en");
    Command(IDM_UNDO);
    Command(IDM_UNDO);
    EXPECT_EQ(words(), paragraph);
    SetModifiedMarker(pane, 0);
}

// Edit > Word Wrap with a 10 MB Windows 1256 document in another pane: the short pane the user is in is wrapped
// before the command returns, well within half a second, and the large one in slices between messages, during
// which typed keys are answered at once. The large one ends wrapped with its text unchanged, and turning word
// wrap off again joins its lines as they were.
TEST_F(Versedit, WordWrapWithALargeDocumentElsewhereAnswersAtOnce) {
    if (mle::Globals().wordWrap) Command(IDM_WORD_WRAP);
    std::string bytes;
    const char* words[] = {"\xe3\xd1\xcd\xc8\xc7", "\xe1\xc7", "\xc7\xe1\xd3\xe1\xc7\xe3", "123", "\xa1", "caf\xe9"};
    for (int line = 0; bytes.size() < 10'000'000; ++line) {
        for (int w = 0; w < 40 + line % 13; ++w) bytes += std::string(words[(line + w) % 6]) + " ";
        bytes += "\r\n";
    }
    g_data->Write(L"large1256.txt", bytes);
    Activate(4);
    HWND large = GetPaneWnd(4);
    std::thread chooser([] {
        HWND box = ovtest::WaitForShownDialog(L"", ovtest::Bound(60000));
        if (!box) return;
        SendMessageW(GetDlgItem(box, IDC_CONVERSION_LIST), LB_SETCURSEL, 34, 0);  // Windows 1256
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    const std::wstring path = g_data->File(L"large1256.txt") + L" (Other)";
    ASSERT_EQ(DoMenuCommand(Shell().frame, IDM_OPEN, LPARAM(path.c_str())), 1);
    chooser.join();
    const int lines = Mle_GetNumLns(large);
    ASSERT_GT(lines, 30000);
    const std::wstring text = mletest::StoredText(large);

    Activate(2);
    HWND pane = GetPaneWnd(2);
    std::wstring paragraph;
    for (int i = 0; i < 60; ++i) paragraph += L"word\u03b1 ";
    mletest::Load(pane, paragraph.c_str());
    Mle_MoveCaretTo(pane, 0, 0);
    const ULONGLONG before = GetTickCount64();
    Command(IDM_WORD_WRAP);
    const ULONGLONG answered = GetTickCount64() - before;
    EXPECT_GT(Mle_GetNumLns(pane), 2) << "the pane the user is in is wrapped at once";
    EXPECT_LT(answered, ovtest::Bound(500));
    ASSERT_TRUE(Mle_RewrapPending(large)) << "the large document is left to slices";

    // Keys typed into the short pane while the large one is laid out, taken one message at a time as the
    // program's message loop takes them: each is answered before the next slice.
    auto nextMessage = [] {
        MSG msg;
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            return;
        }
        if (!g_app->PreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    };
    ULONGLONG longest = 0, keys = 0;
    const ULONGLONG wrapping = GetTickCount64();
    while (Mle_RewrapPending(large) && GetTickCount64() - wrapping < ovtest::Bound(600000)) {
        const LRESULT length = SendMessageW(pane, WM_GETTEXTLENGTH, 0, 0);
        const ULONGLONG typed = GetTickCount64();
        PostMessageW(pane, WM_CHAR, L'x', 1);
        while (SendMessageW(pane, WM_GETTEXTLENGTH, 0, 0) == length && GetTickCount64() - typed < ovtest::Bound(5000))
            nextMessage();
        longest = std::max(longest, GetTickCount64() - typed);
        ++keys;
        for (const ULONGLONG now = GetTickCount64(); GetTickCount64() - now < 100;) nextMessage();
    }
    const ULONGLONG total = GetTickCount64() - wrapping;
    std::printf("Word Wrap answered in %llu ms; the %d-line document was wrapped in %llu ms, %llu keys typed "
                "meanwhile, the slowest answered in %llu ms\n",
                answered, lines, total, keys, longest);
    ASSERT_FALSE(Mle_RewrapPending(large)) << "not done in time";
    EXPECT_LT(longest, ovtest::Bound(250));
    EXPECT_GT(Mle_GetNumLns(large), lines);
    mle::MleEdit* e = Mle_GetEditor(large)->Edit();
    for (int32_t l = 0; l < e->d.numLines; ++l)
        if (mle::Mle_GetLnWth(e, l) >= e->d.rightMargin && e->d.lineTable[l].length > 1) {
            ADD_FAILURE() << "line " << l << " is wider than the margin";
            break;
        }
    std::wstring joined = mletest::StoredText(large);
    std::erase(joined, L'\n');
    std::wstring expected = text;
    std::erase(expected, L'\n');
    EXPECT_TRUE(joined == expected) << "the text is unchanged";

    // Off again: the lines as they were loaded.
    Command(IDM_WORD_WRAP);
    ovtest::PumpUntil([&] { return !Mle_RewrapPending(large); }, ovtest::Bound(600000));
    EXPECT_EQ(Mle_GetNumLns(large), lines);
    EXPECT_TRUE(mletest::StoredText(large) == text);
    mletest::Load(large, L"");
    mletest::Load(pane, L"");
    SetModifiedMarker(pane, 0);
    SetModifiedMarker(large, 0);
}

// Arabic typed into the Find and Replace dialogs' fields through the Arabic keyboard, searched for in a UTF-8
// file opened from disk and in text typed into a pane: a piece of a longer word and every occurrence are found,
// and the word put in by Replace is shown joined, found again and saved as the letters typed, with no embedding.
TEST_F(Versedit, ArabicFoundAndReplacedAsTheLettersTyped) {
    const std::wstring marhaba = L"\u0645\u0631\u062D\u0628\u0627", bikum = L"\u0628\u0643\u0645";
    const std::wstring qalam = L"\u0642\u0644\u0645";
    ASSERT_TRUE(LoadKeyBindings(LangByName, reinterpret_cast<LONG_PTR>("Arabic"), nullptr, nullptr, 0, 0));
    auto typeInto = [](HWND field, const wchar_t* keys) {
        mletest::Load(field, L"");
        for (const wchar_t* k = keys; *k; ++k) SendMessageW(field, WM_CHAR, *k, 1);
    };
    auto selected = [](HWND pane) {
        POINT start{}, end{};
        if (!Mle_GetSelection(pane, &start, &end)) return std::wstring();
        HGLOBAL block = Mle_ToUnicode(pane, start.x, start.y, end.x, end.y, 2);
        std::wstring out = block ? static_cast<const wchar_t*>(GlobalLock(block)) : L"";
        if (block) GlobalUnlock(block), GlobalFree(block);
        return out;
    };
    // The box that ends a search ("Reached end of the text"), answered; false when none came.
    auto answerEndBox = [] {
        return std::async(std::launch::async, [] {
            HWND box = ovtest::WaitForShownDialog(L"Find Message", 15000);
            if (box) PostMessageW(box, WM_COMMAND, IDOK, 0);
            return box != nullptr;
        });
    };
    auto replaceAll = [&](int index, const wchar_t* findKeys, const wchar_t* withKeys) {
        Activate(index);
        Mle_MoveCaretTo(GetPaneWnd(index), 0, 0);
        DoMenuCommand(Shell().frame, IDM_REPLACE, 0);
        HWND dialog = ModelessDialog();
        ASSERT_TRUE(dialog);
        typeInto(GetDlgItem(dialog, IDC_REPLACE_FIND_TEXT), findKeys);
        typeInto(GetDlgItem(dialog, IDC_FIND_TEXT), withKeys);
        auto ended = answerEndBox();
        SendMessageW(dialog, WM_COMMAND, IDC_REPLACE_ALL, 0);
        EXPECT_TRUE(ended.get());
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    };

    // A UTF-8 file from disk: Find with a piece of a longer word, then Find Next to its second occurrence.
    const std::wstring text = L"Latin " + marhaba + L" " + bikum + L"\r\n" + marhaba;
    g_data->Write(L"words.txt", Utf8(text));
    Activate(3);
    HWND pane = GetPaneWnd(3);
    const std::wstring path = g_data->File(L"words.txt");
    ASSERT_EQ(DoMenuCommand(Shell().frame, IDM_OPEN, LPARAM((path + L" (UTF-8)").c_str())), 1);
    Mle_MoveCaretTo(pane, 0, 0);
    DoMenuCommand(Shell().frame, IDM_FIND, 0);
    HWND find = ModelessDialog();
    ASSERT_TRUE(find);
    typeInto(GetDlgItem(find, IDC_FIND_TEXT), L"vpf");  // reh hah beh, inside marhaba
    SendMessageW(find, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(selected(pane), marhaba.substr(1, 3));
    POINT start{}, end{};
    Mle_GetSelection(pane, &start, &end);
    EXPECT_EQ(start.y, 0);
    SendMessageW(find, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(selected(pane), marhaba.substr(1, 3));
    Mle_GetSelection(pane, &start, &end);
    EXPECT_EQ(start.y, 1) << "the second occurrence, on the next line";
    SendMessageW(find, WM_COMMAND, IDCANCEL, 0);

    replaceAll(3, L"f;l", L"rgl");  // bikum by qalam
    EXPECT_NE(mletest::Text(pane).find(L"\uFED7\uFEE0\uFEE2"), std::wstring::npos) << "shown joined";
    ASSERT_EQ(DoMenuCommand(Shell().frame, IDM_SAVE, 0), 1);
    const std::wstring replaced = L"Latin " + marhaba + L" " + qalam + L"\r\n" + marhaba;
    EXPECT_EQ(FileBytes(path), Utf8(replaced));

    // Typed into a pane: every marhaba replaced by qalam; the word put in is found again.
    g_data->Write(L"typed.txt", "");
    Activate(4);
    pane = GetPaneWnd(4);
    const std::wstring typedPath = g_data->File(L"typed.txt");
    ASSERT_EQ(DoMenuCommand(Shell().frame, IDM_OPEN, LPARAM((typedPath + L" (UTF-8)").c_str())), 1);
    for (const wchar_t* k = L"lvpfh f;l lvpfh"; *k; ++k) SendMessageW(pane, WM_CHAR, *k, 1);
    replaceAll(4, L"lvpfh", L"rgl");
    Mle_MoveCaretTo(pane, 0, 0);
    DoMenuCommand(Shell().frame, IDM_FIND, 0);
    find = ModelessDialog();
    ASSERT_TRUE(find);
    typeInto(GetDlgItem(find, IDC_FIND_TEXT), L"rgl");
    SendMessageW(find, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(selected(pane), qalam);
    SendMessageW(find, WM_COMMAND, IDCANCEL, 0);
    UpdateWindow(pane);
    EXPECT_FALSE(ovtest::CaptureWindow(pane, L"versedit-arabic-replaced").empty());
    ASSERT_EQ(DoMenuCommand(Shell().frame, IDM_SAVE, 0), 1);
    EXPECT_EQ(FileBytes(typedPath), Utf8(qalam + L" " + bikum + L" " + qalam));
    LoadKeyBindings(LangByIndex, 0, nullptr, nullptr, 0, 0);
}

// Find and Replace offer the last search again, selected, close with Esc typed in their fields, and Replace All
// ends by saying how many it replaced.
TEST_F(Versedit, SearchDialogsKeepTheLastSearchCloseWithEscAndCountReplacements) {
    Activate(1);
    HWND pane = GetPaneWnd(1);
    mletest::Load(pane, L"one two one two\r\ntwo");
    auto typeInto = [](HWND field, const wchar_t* text) {
        mletest::Load(field, L"");
        for (const wchar_t* k = text; *k; ++k) SendMessageW(field, WM_CHAR, *k, 1);
    };
    // The field's text, and whether it stands selected whole.
    auto offered = [](HWND dialog, int id) {
        HWND field = GetDlgItem(dialog, id);
        const std::wstring text = PlainText(field);
        POINT start{}, end{};
        const bool whole = Mle_GetSelection(field, &start, &end) && start.x == 0 && end.x == LONG(text.size());
        return text + (whole ? L" (selected)" : L"");
    };
    // Esc pressed in a field, through the program's message loop.
    auto escape = [](HWND dialog, int id) {
        MSG key{GetDlgItem(dialog, id), WM_KEYDOWN, VK_ESCAPE, 1};
        if (!g_app->PreTranslateMessage(&key)) {
            TranslateMessage(&key);
            DispatchMessageW(&key);
        }
        ovtest::PumpPending();
    };

    Mle_MoveCaretTo(pane, 0, 0);
    Command(IDM_FIND);
    HWND find = ModelessDialog();
    ASSERT_TRUE(find);
    typeInto(GetDlgItem(find, IDC_FIND_TEXT), L"two");
    SendMessageW(find, WM_COMMAND, IDOK, 0);
    escape(find, IDC_FIND_TEXT);
    EXPECT_FALSE(IsWindow(find)) << "Esc closes Find";
    EXPECT_EQ(ModelessDialog(), nullptr);
    Command(IDM_FIND);
    find = ModelessDialog();
    ASSERT_TRUE(find);
    EXPECT_EQ(offered(find, IDC_FIND_TEXT), L"two (selected)");
    SendMessageW(find, WM_COMMAND, IDCANCEL, 0);

    Command(IDM_REPLACE);
    HWND replace = ModelessDialog();
    ASSERT_TRUE(replace);
    EXPECT_EQ(offered(replace, IDC_REPLACE_FIND_TEXT), L"two (selected)");
    typeInto(GetDlgItem(replace, IDC_FIND_TEXT), L"2");
    Mle_ClearSelection(pane);
    Mle_MoveCaretTo(pane, 0, 0);
    {
        ovtest::DialogWatcher box(IDOK, 15000, L"Find Message ...");
        SendMessageW(replace, WM_COMMAND, IDC_REPLACE_ALL, 0);
        ASSERT_TRUE(box.WaitHandled());
        EXPECT_EQ(box.Text(), L"3 occurrence(s) replaced");
    }
    EXPECT_EQ(PlainText(pane), L"one 2 one 2\r\n2");
    escape(replace, IDC_FIND_TEXT);
    EXPECT_FALSE(IsWindow(replace)) << "Esc closes Replace";
    Command(IDM_REPLACE);
    replace = ModelessDialog();
    ASSERT_TRUE(replace);
    EXPECT_EQ(offered(replace, IDC_REPLACE_FIND_TEXT), L"two (selected)");
    EXPECT_EQ(offered(replace, IDC_FIND_TEXT), L"2 (selected)");
    escape(replace, IDC_REPLACE_FIND_TEXT);
    EXPECT_FALSE(IsWindow(replace));
    mletest::Load(pane, L"");
    SetModifiedMarker(pane, 0);
}

TEST_F(Versedit, ShellDialogsStandInItsModule) { ShellDialogsStandInTheModule(); }

TEST_F(Versedit, KeyHelpOpensAtTheWord) { KeyHelpOpensAtTheWord(GetPaneWnd(1)); }

TEST_F(Versedit, CloseAsksEachChangedPane) { CloseAsksEachChangedPane(); }

class Glossmod : public EditionTest<Edition::Glossmod> {};

TEST_F(Glossmod, StartsWithItsFrameAndTheTextTakenAlong) {
    ExpectFrame(L"Glossmod", RECT{100, 100, 312, 212});
    EXPECT_EQ(PlainText(GetActivePane()), kTaken);
}

// The dictionary-module editor opens documents but never saves them, prints only what a pane holds, and
// converts scripts.
// Save and Save As are there for a pane that holds something, as in the other editors, and save it.
TEST_F(Glossmod, MenuStatesLetAChangedPaneBeSaved) {
    const auto items = {1409u, 1106u, 1107u, 1109u, 1114u, 1105u, 1115u, 1221u, 3001u, 1603u};
    EXPECT_EQ(States(items), "EGGEEEEGGG");
    const std::wstring path = g_data->File(L"gloss.txt");
    g_data->Write(L"gloss.txt", "old");
    SetModifiedMarker(GetActivePane(), 0);  // the text taken along at start goes without the save question
    EXPECT_EQ(DoMenuCommand(Shell().frame, IDM_OPEN, LPARAM((path + L" (UTF-8)").c_str())), 1);
    SendMessageW(GetActivePane(), WM_KEYDOWN, VK_END, 0);
    SendMessageW(GetActivePane(), EM_REPLACESEL, 0, LPARAM(L" new"));
    EXPECT_EQ(States({IDM_SAVE, IDM_SAVE_AS}), "EE");
    EXPECT_EQ(DoMenuCommand(Shell().frame, IDM_SAVE, 0), 1);
    EXPECT_EQ(FileBytes(path), "old new");
    EXPECT_FALSE(Mle_GetModified(GetActivePane()));
    mletest::Load(GetActivePane(), L"");
    EXPECT_EQ(States(items), "EGGGGGGGGG");
}

// Convert OrvanScript to HTML+XML in the File Management dialog: a sample lesson becomes a page, and the
// dialog says so; a file that is no script is refused with the reason, and the dialog stays.
TEST_F(Glossmod, ConvertsALessonScriptToAPage) {
    const std::wstring source = ovtest::DataPath(L"lessons\\scripts.zel");
    const std::wstring target = g_data->File(L"scripts.htm");
    std::wstring title;
    std::vector<std::wstring> boxes;
    std::thread dialog([&] {
        HWND d = ovtest::WaitForShownDialog(L"File Management - ", 8000);
        if (!d) return;
        title = Title(d);
        ovtest::BoxAnswerer answerer(d);
        SetDlgItemTextW(d, IDC_FILE_SOURCE1, g_data->File(L"winorvan.ini").c_str());
        SetDlgItemTextW(d, IDC_FILE_DESTINATION, target.c_str());
        SendMessageW(d, WM_COMMAND, IDOK, 0);
        const bool stayed = IsWindow(d) != 0;
        SetDlgItemTextW(d, IDC_FILE_SOURCE1, source.c_str());
        SendMessageW(d, WM_COMMAND, IDOK, 0);
        for (DWORD i = 0; i < ovtest::Bound(500) && IsWindow(d); ++i) Sleep(10);
        boxes = answerer.Texts();
        if (!stayed) boxes.insert(boxes.begin(), L"closed after the refusal");
    });
    Command(IDM_CONVERT_SCRIPT);
    dialog.join();
    EXPECT_EQ(title, L"File Management - Convert OrvanScript to HTML+XML");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find(L"not an OrvanScript"), std::wstring::npos) << Narrow(boxes[0]);
    EXPECT_EQ(boxes[1].find(source), 0u) << Narrow(boxes[1]);
    EXPECT_NE(boxes[1].find(L"successfully converted to"), std::wstring::npos);
    const std::string page = FileBytes(target);
    EXPECT_EQ(page.rfind("<HTML>\n<HEAD>\n", 0), 0u);
    EXPECT_NE(page.find("<br>"), std::string::npos);
    EXPECT_EQ(page.substr(page.size() - 15), "</BODY>\n</HTML>");
}

// Create Keyboard, whose item this edition keeps gray, compiles all the same when the command comes, and the
// keyboard file carries the older header's mark.
TEST_F(Glossmod, CompiledKeyboardsCarryTheOlderHeaderMark) {
    mletest::Load(GetActivePane(), L"[map] a {00E1}\r\n[alpha] a b\r\n[punctuation] . ,\r\n[space] {0020}\r\n"
                                   L"[digit] 0 1\r\n[vowel] a\r\n[upper/lower] A a\r\n[accent/noaccent] {00E1} a\r\n"
                                   L"[accents]\r\nacute '\r\n[acute]\r\na {00E1}\r\n[endv1]\r\n");
    const std::wstring keyboard = g_data->File(L"GLOSS.OVK");
    std::wstring done;
    std::thread user([&] {
        HWND files = ovtest::WaitForShownDialog(L"Save Keyboard File As", 8000);
        if (!files) return;
        HWND name = GetDlgItem(files, 0x47c);
        if (!name) name = GetDlgItem(files, 0x480);
        SetWindowTextW(name, keyboard.c_str());
        PostMessageW(files, WM_COMMAND, IDOK, 0);
        if (HWND box = ovtest::WaitForShownDialog(L"Keyboard", 8000)) {
            wchar_t text[128] = {};
            GetDlgItemTextW(box, 0xFFFF, text, 128);  // the message box's text
            done = text;
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
    });
    Command(IDM_CREATE_KEYBOARD);
    user.join();
    EXPECT_EQ(done, L"Language keyboard file successfully created");
    const std::string bytes = FileBytes(keyboard);
    ASSERT_GT(bytes.size(), 68u);
    EXPECT_EQ(bytes.substr(0, 12), "WinOrvan-K\r\n");
    EXPECT_EQ(bytes[62], '&');
    EXPECT_EQ(bytes[63], 'D');
}

// Generate Index from the Tools menu: the dialog offers the dictionaries of the data folder (the settings name
// no other), the index is built with its progress on the status bar, and the chosen language's settings name the
// dictionary and the index.
TEST_F(Glossmod, GeneratesTheIndexOfADictionary) {
    EXPECT_EQ(States({IDM_GENERATE_INDEX}), "E");
    const std::u16string text = u"\xFEFF" u"kimchi/\xAE40\xCE58\r\n";
    ASSERT_TRUE(g_data->Write(L"gloss.dic", std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2)));
    std::vector<std::wstring> offered;
    std::thread user([&] {
        HWND d = ovtest::WaitForShownDialog(L"Generate index", 8000);
        if (!d) return;
        for (LRESULT i = 0, n = SendDlgItemMessageW(d, IDC_GENIDX_DICTIONARY, CB_GETCOUNT, 0, 0); i < n; ++i) {
            wchar_t item[MAX_PATH] = {};
            SendDlgItemMessageW(d, IDC_GENIDX_DICTIONARY, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(item));
            offered.push_back(item);
        }
        SetDlgItemTextW(d, IDC_GENIDX_INDEX, L"gloss.idx");
        SetDlgItemTextW(d, IDC_GENIDX_LANGUAGE, L"Korean");
        ovtest::CaptureWindow(d, L"editor-glossmod-generate-index");
        PostMessageW(d, WM_COMMAND, IDOK, 0);
    });
    Command(IDM_GENERATE_INDEX);
    user.join();
    EXPECT_EQ(offered, std::vector<std::wstring>{L"gloss.dic"});
    EXPECT_EQ(StatusFieldText(StatusField::Message), L"Indexing on file " + g_data->File(L"gloss.dic") + L" completed.");
    EXPECT_EQ(FileBytes(g_data->File(L"gloss.idx")).size(), 4u * 8);
    const std::string korean = Narrow(g_data->File(L"korean.ini"));
    char value[32] = {};
    GetPrivateProfileStringA("Dictionary", "DictFile", "", value, sizeof value, korean.c_str());
    EXPECT_STREQ(value, "gloss.dic");
    GetPrivateProfileStringA("Dictionary", "IndexFile", "", value, sizeof value, korean.c_str());
    EXPECT_STREQ(value, "gloss.idx");
}

TEST_F(Glossmod, ShellDialogsStandInItsModule) { ShellDialogsStandInTheModule(); }

TEST_F(Glossmod, KeyHelpOpensAtTheWord) { KeyHelpOpensAtTheWord(GetPaneWnd(1)); }

TEST_F(Glossmod, CloseAsksEachChangedPane) { CloseAsksEachChangedPane(); }

}  // namespace

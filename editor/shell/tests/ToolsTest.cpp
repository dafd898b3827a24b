// The user tools under Wine: menu items for the tools with a command line (ids in order, names of any length),
// a tool started with its own folder as working folder while the program's current folder stays, the box for a
// tool that cannot start, and Set Tools driven to OK: the section rewritten in list order and the menu rebuilt.
#include "editor/shell/win/ToolsMenu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/core/AnsiText.h"
#include "resources/editorset/EditorSetIds.h"
#include "suite/ovarc/OvarcIds.h"
#include "base/core/PathNames.h"
#include "editor/shell/tests/ShellTestData.h"
#include "testing/paths/TestPaths.h"
#include "testing/wintest/AnsiPath.h"
#include "testing/wintest/WinTest.h"

namespace {

using shelltest::Module;

// Binary mode keeps each CR LF as written, so a settings file can be compared byte for byte. A
// file that does not exist reads as empty, which the wait for the tool's output depends on.
std::string ReadAll(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::wstring CurrentFolder() {
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    return folder;
}

// Puts a whole menu into one string, so a single comparison covers texts, ids and order. A
// separator has neither text nor id and appears as -[0].
std::wstring MenuItems(HMENU menu) {
    std::wstring out;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[64] = {};
        GetMenuStringW(menu, UINT(i), text, 64, MF_BYPOSITION);
        const UINT id = GetMenuItemID(menu, i);
        out += (i ? L" | " : L"") + (text[0] ? std::wstring(text) : L"-") + L"[" + std::to_wstring(id) + L"]";
    }
    return out;
}

// The tool and the settings file live in separate folders. The probe reports its working folder,
// so a tool started in the folder of the settings file would be noticed.
class ToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        tool = toolFolder.File(L"probe.exe");
        ASSERT_TRUE(CopyFileW(ovtest::EnvPath(L"OV_TOOL_PROBE").c_str(), tool.c_str(), FALSE));
        ini = ovtest::AnsiPath(iniFolder.File(L"tools.ini"));
        menu = CreatePopupMenu();
        AppendMenuW(menu, MF_STRING, IDM_SET_TOOLS, L"Set &Tools...");
    }
    void TearDown() override { DestroyMenu(menu); }
    void WriteTools(const std::string& lines) {
        // A failed assertion here leaves only this helper, not the test that called it.
        ASSERT_TRUE(iniFolder.Write(L"tools.ini", "[Tools]\r\n" + lines));
    }

    ovtest::TempFolder toolFolder, iniFolder;
    std::wstring tool;
    std::string ini;
    HMENU menu = nullptr;
};

TEST_F(ToolsTest, MenuItemsAndRunningFromTheToolsFolder) {
    // Both paths are quoted where needed, so a temporary folder with a blank in its name does not
    // split the command line in the wrong place.
    const std::string probe = base::QuoteArgument(ovtest::AnsiPath(tool));
    const std::wstring out = iniFolder.File(L"ran.txt");
    WriteTools("Nothing=\r\nA tool whose menu text is long=" + probe + " " + base::QuoteArgument(ovtest::AnsiPath(out)) +
               "\r\nMissing=C:\\no such folder\\missing.exe\r\n");
    // "Nothing" has no command and uses up no id: the next tool gets 4000 and the missing program
    // 4001. Whether a program exists matters only when it is run.
    ASSERT_EQ(BuildToolsMenu(menu, ini, true, nullptr), 1);
    EXPECT_EQ(MenuItems(menu), L"Set &Tools...[4051] | -[0] | A tool whose menu text is long[4000] | Missing[4001]");

    // Started from its folder, found by its id although its name is longer than 24 characters.
    const std::wstring before = CurrentFolder();
    ASSERT_EQ(RunTool(Module(), ini, 4000), 1);
    // RunTool answers once the tool is started, not when it has finished, so the output is polled
    // for up to ten seconds.
    ASSERT_TRUE(ovtest::PumpUntil([&] { return !ReadAll(out).empty(); }, 10000));
    EXPECT_EQ(ReadAll(out), ovtest::AnsiPath(toolFolder.Path()));
    EXPECT_EQ(CurrentFolder(), before);

    {
        // The box is modal inside RunTool, so the watcher that presses OK has to be in place
        // before the call.
        ovtest::DialogWatcher box(IDOK);
        EXPECT_EQ(RunTool(Module(), ini, 4001), 0);
        ASSERT_TRUE(box.WaitHandled());
        EXPECT_EQ(box.Caption(), L"Zelauth Message");
        EXPECT_NE(box.Text().find(L"Cannot run the specified tool"), std::wstring::npos) << box.Text();
    }
    EXPECT_EQ(CurrentFolder(), before);

    RemoveToolsItems(menu);
    // The separator stays; only the tool items go.
    EXPECT_EQ(MenuItems(menu), L"Set &Tools...[4051] | -[0]");
}

TEST_F(ToolsTest, FiftyToolsAtMost) {
    std::string lines;
    // One tool more than the limit is written. The fifty that fit use ids 4000 to 4049, and the
    // last stands at position 50 because Set Tools is at 0 and no separator was asked for.
    for (int i = 1; i <= 51; ++i) lines += "Tool" + std::to_string(i) + "=t" + std::to_string(i) + ".exe\r\n";
    WriteTools(lines);
    ASSERT_EQ(BuildToolsMenu(menu, ini, false, nullptr), 1);
    EXPECT_EQ(GetMenuItemCount(menu), 51);  // Set Tools and fifty tools
    EXPECT_EQ(GetMenuItemID(menu, 50), 4049u);
    WriteTools("Empty=\r\n");
    RemoveToolsItems(menu);
    // With no tool to show the answer is 0, and the separator asked for is not added either.
    EXPECT_EQ(BuildToolsMenu(menu, ini, true, nullptr), 0);
    EXPECT_EQ(GetMenuItemCount(menu), 1);
}

TEST_F(ToolsTest, SetToolsRewritesTheSectionInListOrder) {
    WriteTools("Editor=C:\\tools\\edit.exe -n\r\nEmpty=\r\nViewer=C:\\tools\\view.exe\r\nZip=C:\\zip.exe -r -q\r\n");
    ASSERT_EQ(BuildToolsMenu(menu, ini, true, nullptr), 1);

    std::vector<std::wstring> listed;
    std::wstring shownCommand, shownParameters, addedName;
    // The dialog runs modally on the test's thread while this second thread works it. The list
    // goes from Editor, Viewer, Zip to Editor, Zip, Viewer, then Zip is renamed Archive, Editor is
    // removed and probe is added at the end.
    std::thread user = shelltest::OnDialog(L"Set Tools", [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, IDC_TOOL_LIST);
        for (LRESULT i = 0, n = SendMessageW(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
            wchar_t text[64] = {};
            SendMessageW(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
            listed.push_back(text);
        }
        shelltest::PickListEntry(dialog, IDC_TOOL_LIST, 2);
        wchar_t text[300] = {};
        GetDlgItemTextW(dialog, IDC_TOOL_COMMAND, text, 300);
        shownCommand = text;
        GetDlgItemTextW(dialog, IDC_TOOL_PARAMETERS, text, 300);
        shownParameters = text;
        ovtest::CaptureWindow(dialog, L"shell_dialog13_set_tools");
        // Zip moves up above Viewer, gets a new name and parameters typed (OK pressed with Enter in the field).
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_TOOL_UP, BN_CLICKED), 0);
        SetDlgItemTextW(dialog, IDC_TOOL_NAME, L"Archive");
        // Setting the text from code does not move the focus, so the notification that the name
        // field was left is sent by hand.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_TOOL_NAME, EN_KILLFOCUS), 0);
        // Editor goes.
        shelltest::PickListEntry(dialog, IDC_TOOL_LIST, 0);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_TOOL_REMOVE, BN_CLICKED), 0);
        shelltest::PickListEntry(dialog, IDC_TOOL_LIST, 0);
        // No focus notification follows this time: OK itself has to take over the typed
        // parameters.
        SetDlgItemTextW(dialog, IDC_TOOL_PARAMETERS, L"-9");
        // A program picked in the file dialog comes last, named after its file.
        shelltest::Press(dialog, IDC_TOOL_ADD);
        if (HWND files = ovtest::WaitForShownDialog(L"Add Tool")) {
            // The name field is looked for under two control ids, the second when the first is
            // absent.
            HWND name = GetDlgItem(files, 0x47c);
            if (!name) name = GetDlgItem(files, 0x480);
            SetWindowTextW(name, tool.c_str());
            shelltest::Press(files, IDOK);
            shelltest::WaitGone(files);
        }
        // The file dialog can be gone before its choice is in the list, so the third entry is
        // waited for before the name is read.
        ovtest::PumpUntil([&] { return SendDlgItemMessageW(dialog, IDC_TOOL_LIST, LB_GETCOUNT, 0, 0) == 3; }, 5000);
        wchar_t added[64] = {};
        GetDlgItemTextW(dialog, IDC_TOOL_NAME, added, 64);
        addedName = added;
        shelltest::Press(dialog, IDOK);
    });
    EXPECT_EQ(ShowToolsDialog(Module(), nullptr, ini, menu), 1);
    // The values collected by the other thread may be compared only after it has ended.
    user.join();
    EXPECT_EQ(listed, (std::vector<std::wstring>{L"Editor", L"Viewer", L"Zip"}));
    EXPECT_EQ(shownCommand, L"C:\\zip.exe");
    EXPECT_EQ(shownParameters, L"-r -q");
    EXPECT_EQ(addedName, L"probe");
    // The entry without a command is dropped from the section, and a tool without parameters keeps
    // a blank after its command. The menu ids below are given out afresh in the new order,
    // starting at 4000.
    EXPECT_EQ(ReadAll(iniFolder.File(L"tools.ini")), "[Tools]\r\nArchive=C:\\zip.exe -9\r\nViewer=C:\\tools\\view.exe \r\nprobe=" +
                                                       base::QuoteArgument(ovtest::AnsiPath(tool)) + " \r\n");
    EXPECT_EQ(MenuItems(menu), L"Set &Tools...[4051] | -[0] | Archive[4000] | Viewer[4001] | probe[4002]");
}

}  // namespace

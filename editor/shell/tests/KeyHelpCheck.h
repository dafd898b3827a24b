// The key help of an edit pane, checked the same way in every program of the editor shell: Shift+F1 and a click
// in help mode open the help's keyword search at the word of the caret or of the click, in the program's help
// file; without the help file the user is told that it is not installed.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/host/win/AuthorHost.h"
#include "resources/editorset/EditorSetIds.h"
#include "editor/mle/tests/MleEditorFixture.h"
#include "editor/mle/win/MleWindow.h"
#include "editor/shell/win/Shell.h"
#include "editor/shell/win/ShellDialogs.h"
#include "testing/wintest/WinTest.h"

namespace shelltest {

struct KeyHelpCall {
    std::string file;
    UINT command = 0;
    std::string key;
};

inline std::vector<KeyHelpCall>& KeyHelpCalls() {
    static std::vector<KeyHelpCall> calls;
    return calls;
}

inline BOOL WINAPI RecordKeyHelp(HWND, LPCSTR file, UINT command, ULONG_PTR data) {
    KeyHelpCalls().push_back({file, command, command == HELP_PARTIALKEY ? reinterpret_cast<const char*>(data) : ""});
    return TRUE;
}

inline void PressShiftF1(HWND pane) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    SendMessageW(pane, WM_KEYUP, VK_F1, 0);
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
}

inline void KeyHelpOpensAtTheWord(HWND pane) {
    // A help file of this process's own name, so that programs tested side by side do not see each other's.
    ShellBuild& build = const_cast<ShellBuild&>(Build());
    const wchar_t* const kept = build.helpFile;
    const std::wstring name = L"keyhelp" + std::to_wstring(GetCurrentProcessId()) + L".hlp";
    build.helpFile = name.c_str();
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    const std::filesystem::path file = std::filesystem::path(program).parent_path() / name;
    std::filesystem::remove(file);
    char programA[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, programA, MAX_PATH);
    std::string expected = programA;
    expected.resize(expected.find_last_of('\\') + 1);
    expected += std::string(name.begin(), name.end());

    mletest::Load(pane, L"alpha beta<gamma>");
    Mle_MoveCaretTo(pane, 7, 0);
    SetHelpViewer(RecordKeyHelp);
    KeyHelpCalls().clear();
    {
        ovtest::DialogWatcher box(IDOK);
        PressShiftF1(pane);
        ASSERT_TRUE(box.WaitHandled());
        EXPECT_EQ(box.Text(), L"The help file is not installed.");
    }
    EXPECT_TRUE(KeyHelpCalls().empty());

    std::ofstream(file) << "help";
    PressShiftF1(pane);
    ASSERT_EQ(KeyHelpCalls().size(), 1u);
    EXPECT_EQ(KeyHelpCalls()[0].file, expected);
    EXPECT_EQ(KeyHelpCalls()[0].command, UINT(HELP_PARTIALKEY));
    EXPECT_EQ(KeyHelpCalls()[0].key, "beta");

    // Help mode, then a click on the first word: the mode ends and that word's help opens.
    SendMessageW(Shell().frame, WM_COMMAND, IDM_CONTEXT_HELP, 0);
    ASSERT_TRUE(InHelpMode());
    SendMessageW(pane, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(6, 4));
    SendMessageW(pane, WM_LBUTTONUP, 0, MAKELPARAM(6, 4));
    EXPECT_FALSE(InHelpMode());
    ASSERT_EQ(KeyHelpCalls().size(), 2u);
    EXPECT_EQ(KeyHelpCalls()[1].key, "alpha");
    // Out of help mode a click only moves the caret.
    SendMessageW(pane, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(6, 4));
    SendMessageW(pane, WM_LBUTTONUP, 0, MAKELPARAM(6, 4));
    EXPECT_EQ(KeyHelpCalls().size(), 2u);

    SetHelpViewer(nullptr);
    std::filesystem::remove(file);
    build.helpFile = kept;
}

}  // namespace shelltest

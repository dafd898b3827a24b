// Set Fonts under Wine over the data folder's ovfnt32.inf, as the font engine finds it: sixty fonts shown and
// all written back, a face moved up, a height changed (three digits at most) and a face deleted; Cancel writes
// nothing.
#include "editor/shell/win/FontsDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "suite/ovarc/OvarcIds.h"
#include "editor/shell/core/ShellLists.h"
#include "editor/shell/tests/ShellTestData.h"
#include "testing/wintest/WinTest.h"

namespace {

// Reads the [Fonts] section back from the data folder's ovfnt32.inf as ordered key and value
// pairs, so that the test can compare what the dialog stored. The API returns its count without
// the section's final null; n + 1 keeps that null in the view, and an empty section gives a view
// of one null.
std::vector<shell::IniEntry> FontSection() {
    std::string buffer(1 << 16, '\0');
    const DWORD n = GetPrivateProfileSectionA("Fonts", buffer.data(), DWORD(buffer.size()),
                                              shelltest::DataFile("ovfnt32.inf").c_str());
    return shell::SectionPairs(std::string_view(buffer.data(), n + 1));
}

TEST(FontsDialog, SixtyFontsEditedAndWrittenBack) {
    const std::string path = shelltest::DataFile("ovfnt32.inf");
    const std::string saved = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    std::string file = "; Unicode fonts\r\n[Fonts]\r\n";
    for (int i = 1; i <= 60; ++i) {
        char face[16];
        snprintf(face, sizeof face, "Face %02d", i);
        // The fourth height varies with the face, 20 + i % 3, so that a moved row can be told from
        // its neighbours: Face 01 has 21, Face 02 has 22.
        file += std::string(face) + "=10,12,14," + std::to_string(20 + i % 3) + ",24,28,36,12\r\n";
    }
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // dialog opens.
    std::ofstream(path, std::ios::binary) << file;

    int listed = 0;
    std::wstring medium, typed;
    std::thread user = shelltest::OnDialog(L"Set Fonts", [&](HWND dialog) {
        listed = int(SendDlgItemMessageW(dialog, IDC_FONT_LIST, LB_GETCOUNT, 0, 0));
        shelltest::PickListEntry(dialog, IDC_FONT_LIST, 1);
        wchar_t text[16] = {};
        GetDlgItemTextW(dialog, IDC_FONT_HEIGHT_FIRST + 3, text, 16);
        medium = text;
        ovtest::CaptureWindow(dialog, L"shell_dialog67_set_fonts");
        // Face 02 moves to the top; its Medium height is typed anew, one digit too many.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_TOOL_UP, BN_CLICKED), 0);
        HWND height = GetDlgItem(dialog, IDC_FONT_HEIGHT_FIRST + 3);
        SetWindowTextW(height, L"");
        // Typed as WM_CHAR because an edit control's text limit holds for typed characters but not
        // for SetWindowText; the fourth digit is dropped.
        for (wchar_t c : std::wstring(L"1234")) SendMessageW(height, WM_CHAR, c, 0);
        GetWindowTextW(height, text, 16);
        typed = text;
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_FONT_HEIGHT_FIRST + 3, EN_KILLFOCUS), 0);
        // The last face goes.
        shelltest::PickListEntry(dialog, IDC_FONT_LIST, 59);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_TOOL_REMOVE, BN_CLICKED), 0);
        shelltest::Press(dialog, IDOK);
    });
    EXPECT_EQ(ShowFontsDialog(shelltest::Module(), nullptr), 1);
    // The join comes before the checks because the user thread writes listed, medium and typed.
    user.join();
    EXPECT_EQ(listed, 60);
    EXPECT_EQ(medium, L"22");
    EXPECT_EQ(typed, L"123");

    const std::vector<shell::IniEntry> fonts = FontSection();
    ASSERT_EQ(fonts.size(), 59u);
    EXPECT_EQ(fonts[0], (shell::IniEntry{"Face 02", "10,12,14,123,24,28,36,12"}));
    EXPECT_EQ(fonts[1], (shell::IniEntry{"Face 01", "10,12,14,21,24,28,36,12"}));
    // Entry 59, counted from zero, was Face 60; without it Face 59 ends the list, its height 20 +
    // 59 % 3 = 22.
    EXPECT_EQ(fonts[58], (shell::IniEntry{"Face 59", "10,12,14,22,24,28,36,12"}));

    // Cancel writes nothing.
    std::thread cancel = shelltest::OnDialog(L"Set Fonts", [](HWND dialog) {
        // A removal is made first, so that a Cancel that saved would leave 58 fonts.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_TOOL_REMOVE, BN_CLICKED), 0);
        shelltest::Press(dialog, IDCANCEL);
    });
    EXPECT_EQ(ShowFontsDialog(shelltest::Module(), nullptr), 0);
    cancel.join();
    EXPECT_EQ(FontSection().size(), 59u);
    std::ofstream(path, std::ios::binary) << saved;
}

}  // namespace

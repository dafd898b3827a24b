// The authoring program's host set under Wine: the modified marker of a pane's title, the lesson's modified flag
// (never from the scratch pane), the editor-error box ending in the frame's Exit, Tab and Return in dialog
// fields, and a pane bound to a node of a program's tree, stored and reloaded through the program's access.
#include <windows.h>

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "editor/host/win/AuthorHost.h"
#include "editor/mle/win/MleEditor.h"
#include "editor/mle/tests/MleEditorFixture.h"
#include "testing/wintest/WinTest.h"

using namespace mletest;

namespace {

std::wstring Title(HWND w) {
    wchar_t title[128] = {};
    GetWindowTextW(w, title, 128);
    return title;
}

// A node of the program's tree: the host reaches its text only through the access below.
struct TreeNode {
    std::optional<std::u16string> text;
};

const authorhost::NodeTextAccess kTreeNodeTexts = {
    [](const void* node, std::u16string* text) {
        const auto* n = static_cast<const TreeNode*>(node);
        if (!n->text) return false;
        *text = *n->text;
        return true;
    },
    [](void* node, std::u16string text) { static_cast<TreeNode*>(node)->text = std::move(text); },
};

class AuthorHostTest : public ::testing::Test {
protected:
    void SetUp() override { InstallAuthorHost(); }
};

TEST_F(AuthorHostTest, MarkerLessonFlagAndTheScratchPane) {
    EditFixture f;
    SetMainFrame(f.frame, nullptr, nullptr);
    SetLessonModified(f.frame, 0);
    SetFrameWindow(f.frame, kScratchPane, f.pane);
    EXPECT_EQ(Title(f.pane), L"Text");
    EditFixture::Type(f.pane, L"ab");
    EXPECT_EQ(Title(f.pane), L"Text *");  // once, however many changes
    EXPECT_EQ(GetLessonModified(f.frame), 0);
    SetModifiedMarker(f.pane, 0);
    EXPECT_EQ(Title(f.pane), L"Text");
    EXPECT_EQ(Mle_GetModified(f.pane), 0);

    SetFrameWindow(f.frame, kScratchPane, nullptr);
    SetFrameWindow(f.frame, 3, f.pane);
    EditFixture::Type(f.pane, L"c");
    EXPECT_EQ(GetLessonModified(f.frame), 1);
    SetFrameWindow(f.frame, 12, f.pane);  // ignored
    SetMainFrame(nullptr, nullptr, nullptr);
}

TEST_F(AuthorHostTest, EditorErrorShowsItsTagThenExits) {
    EditFixture f;
    SetMainFrame(f.frame, nullptr, nullptr);
    SetProgramName("Orvan Author");
    {
        ovtest::DialogWatcher box(IDOK, 10000, L"Orvan Author Editor error");
        EXPECT_EQ(EditorError(f.pane, "Mle_Insert #2"), 0);
        ASSERT_TRUE(box.WaitHandled());
        EXPECT_EQ(box.Caption(), L"Orvan Author Editor error");
        EXPECT_NE(box.Text().find(L"Mle_Insert #2"), std::wstring::npos);
    }
    ASSERT_FALSE(EditFixture::FrameCommands().empty());
    EXPECT_EQ(EditFixture::FrameCommands().back(), kCmdExit);
    SetMainFrame(nullptr, nullptr, nullptr);
}

TEST_F(AuthorHostTest, TabWrapsAmongFieldsAndReturnActsInFields201And202) {
    EditFixture f;
    HWND third = CreateWindowExW(0, L"OADLGChild", L"", WS_CHILD | WS_VISIBLE, 10, 150, 280, 30, f.dialog, HMENU(202),
                                 GetModuleHandleW(nullptr), nullptr);
    f.Focus(f.field);
    // Tab in the last field goes to the first; Shift+Tab in the first to the last.
    EXPECT_EQ(DialogEditTabKey(1, third), 1);
    ovtest::PumpPending();
    EXPECT_EQ(GetFocus(), f.field);
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    EXPECT_EQ(DialogEditTabKey(1, f.field), 1);
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    ovtest::PumpPending();
    EXPECT_EQ(GetFocus(), third);
    EXPECT_EQ(DialogEditTabKey(0, f.pane), 0);  // panes keep their Tab

    // Return: 201 is OK of the modeless dialog, 202 a Tab character, others not handled.
    SetModelessDialog(f.frame);
    EditFixture::FrameCommands().clear();
    EXPECT_EQ(DialogEditReturnKey(f.field2), 1);
    ovtest::PumpPending();
    ASSERT_EQ(EditFixture::FrameCommands().size(), 1u);
    EXPECT_EQ(EditFixture::FrameCommands()[0], WPARAM(IDOK));
    // The Tab character posted to 202 moves on to the next field, as a typed Tab does.
    f.Focus(third);
    EXPECT_EQ(DialogEditReturnKey(third), 1);
    ovtest::PumpUntil([&] { return GetFocus() == f.field; });
    EXPECT_EQ(GetFocus(), f.field);
    EXPECT_EQ(Text(third), L"");
    EXPECT_EQ(DialogEditReturnKey(f.field), 0);
    SetModelessDialog(nullptr);
}

TEST_F(AuthorHostTest, PaneBoundToANodeStoresAndReloads) {
    EditFixture f;
    SetNodeTextAccess(kTreeNodeTexts);
    TreeNode node{u"First line\r\n\x05E9\x05DC\x05D5\x05DD"};
    SendMessageW(f.pane, kMleBindNode, WPARAM(&node), 0);
    EXPECT_EQ(GetBoundNode(f.pane), &node);
    SendMessageW(f.pane, kMleReloadNode, 0, 0);
    EXPECT_EQ(Mle_GetNumLns(f.pane), 2);
    Mle_MoveCaretTo(f.pane, 5, 0);
    SendMessageW(f.pane, EM_REPLACESEL, 0, LPARAM(L"!"));
    SendMessageW(f.pane, kMleStoreNode, 0, 0);
    ASSERT_TRUE(node.text.has_value());
    const std::u16string stored = *node.text;
    EXPECT_EQ(stored.substr(0, 13), u"First! line\r\n");
    // A second pane bound to the same node reads what was stored.
    Load(f.pane, L"");
    SendMessageW(f.pane, kMleReloadNode, 0, 0);
    EXPECT_EQ(Text(f.pane), std::wstring(stored.begin(), stored.end()));
    SendMessageW(f.pane, kMleBindNode, 0, 0);
    EXPECT_EQ(GetBoundNode(f.pane), nullptr);
    SetNodeTextAccess({});
}

TEST_F(AuthorHostTest, LessonFileNameFitsItsBuffer) {
    SetLessonFileName("C:\\lessons\\greek\\alphabet.ova");
    char buffer[12];
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    EXPECT_EQ(GetLessonFileName(buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "C:\\lessons\\");
}

}  // namespace

// Create Keyboard and Create Global File under Wine: a pane's keyboard source compiled into an .OVK that the
// language library loads and types with, a character-information source into an .OGI, and a source with an
// error that leaves the old file whole and says where the compiler stopped.
#include "editor/shell/win/KeyboardCompile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/core/AnsiText.h"
#include "editor/host/win/AuthorHost.h"
#include "editor/mle/tests/MleEditorFixture.h"
#include "editor/mle/core/MleCore.h"
#include "editor/mle/win/MleWindow.h"
#include "editor/shell/tests/ShellTestData.h"
#include "editor/conv/core/TextDocument.h"
#include "langinfo/ovkey.h"
#include "testing/wintest/AnsiPath.h"
#include "testing/wintest/WinTest.h"

namespace {

using shelltest::Module;

const wchar_t kKeyboardSource[] =
    L"; a test keyboard: a types a with an acute accent\r\n"
    L"[map] a {00E1}\r\n[alpha] a b\r\n[punctuation] . ,\r\n[space] {0020}\r\n[digit] 0 1\r\n[vowel] a\r\n"
    L"[upper/lower] A a\r\n[accent/noaccent] {00E1} a\r\n[accents]\r\nacute '\r\n[acute]\r\na {00E1}\r\n[endv1]\r\n";

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class KeyboardCompileTest : public ::testing::Test {
protected:
    void SetUp() override { InstallAuthorHost(); }
    mletest::EditFixture f;
};

TEST_F(KeyboardCompileTest, KeyboardTheLanguageLibraryLoads) {
    mletest::Load(f.pane, kKeyboardSource);
    const std::string ovk = shelltest::DataFile("TESTKEY.OVK");
    {
        ovtest::DialogWatcher box(IDOK, 10000, L"Keyboard");
        EXPECT_EQ(CompileKeyboardFile(Module(), f.pane, 26, base::WidenAnsi(ovk).c_str()), 1);
        ASSERT_TRUE(box.WaitHandled());
        EXPECT_EQ(box.Text(), L"Language keyboard file successfully created");
    }
    EXPECT_EQ(ReadAll(ovk).substr(0, 12), "WinOrvan-K\r\n");
    EXPECT_EQ(mletest::Text(f.pane) + L"\r\n", kKeyboardSource);

    // A language of that keyboard, added and made current, types with it.
    std::ofstream(shelltest::DataFile("testkeys.ini"))
        << "[Language]\nName=Test Keys\nKeyboard=TESTKEY\nSubMenuID=0\nRightLeft=0\nCharSet=0\n"
           "LanguageID=78\nScriptID=1\nPositionDependent=0\nDeadKey=113\n";
    {
        shelltest::LanguageMenu menu;
        ASSERT_TRUE(menu.Add("testkeys.ini"));
        ASSERT_EQ(LoadKeyBindings(LangByName, reinterpret_cast<LONG_PTR>("Test Keys"), nullptr, nullptr, 0, 0), 1);
        EXPECT_EQ(MapChar('a'), 0xE1u);
        EXPECT_EQ(ToAccent('a', '\''), 0xE1u);
        LoadKeyBindings(LangByIndex, 0, nullptr, nullptr, 0, 0);
        EXPECT_TRUE(menu.Delete("Test Keys"));
    }

    // A source with an error: the message names the word and line, and the old keyboard stays whole.
    const std::string before = ReadAll(ovk);
    mletest::Load(f.pane, L"[map] a {00E1}\r\n[alpha] a\r\n; a comment line\r\n[punctuation] .\r\n[spice] x\r\n");
    {
        ovtest::DialogWatcher box(IDOK, 10000, L"Keyboard");
        EXPECT_EQ(CompileKeyboardFile(Module(), f.pane, 26, base::WidenAnsi(ovk).c_str()), 0);
        ASSERT_TRUE(box.WaitHandled());
        EXPECT_EQ(box.Text(), L"ERROR - Can't parse at `spice]' near line 5");
    }
    EXPECT_EQ(ReadAll(ovk), before);
    DeleteFileA(shelltest::DataFile("testkeys.ini").c_str());
    DeleteFileA(ovk.c_str());
}

// Without a file named, the save dialog asks, starting from the document's name with the keyboard's extension;
// the document keeps its own name.
TEST_F(KeyboardCompileTest, TheSaveDialogAsksForTheKeyboardFile) {
    mletest::Load(f.pane, kKeyboardSource);
    ovtest::TempFolder folder;
    const int slot = Mle_GetData(f.pane)->paneIndex;
    const std::wstring source = folder.File(L"mykeys.map");
    conv::SetDocSlotFile(slot, std::u16string(source.begin(), source.end()), 1);
    std::wstring offered;
    std::thread user = shelltest::OnDialog(L"Save Keyboard File As", [&](HWND dialog) {
        HWND name = GetDlgItem(dialog, 0x47c);
        if (!name) name = GetDlgItem(dialog, 0x480);
        wchar_t text[MAX_PATH] = {};
        GetWindowTextW(name, text, MAX_PATH);
        offered = text;
        shelltest::Press(dialog, IDOK);
        if (HWND box = ovtest::WaitForShownDialog(L"Keyboard")) PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(CompileKeyboardFile(Module(), f.pane, 26), 1);
    user.join();
    EXPECT_NE(offered.find(L"mykeys.OVK"), std::wstring::npos) << offered;
    EXPECT_EQ(ReadAll(ovtest::AnsiPath(folder.File(L"mykeys.OVK"))).substr(0, 12), "WinOrvan-K\r\n");
    const std::u16string kept = conv::GetDocSlotPath(slot);
    EXPECT_EQ(std::wstring(kept.begin(), kept.end()), folder.File(L"mykeys.map"));
    conv::ClearDocSlot(slot);
}

// With Word Wrap on a long line shows as several rows; the compiler reads the document's own lines all the same:
// a long comment stays one comment, and an error is placed on the line the file has it on.
TEST_F(KeyboardCompileTest, AWrappedPaneCompilesTheDocumentsLines) {
    struct Wrapping {
        Wrapping() { mle::Globals().wordWrap = true; }
        ~Wrapping() { mle::Globals().wordWrap = false; }
    } wrapping;
    std::wstring comment = L";";
    for (int i = 0; i < 40; ++i) comment += L" a keyboard for the Greek class";
    auto load = [&](const std::wstring& text) {
        mletest::Load(f.pane, comment + L"\r\n" + text);
        mle::Mle_Rewrap(Mle_GetEditor(f.pane)->Edit());
        ASSERT_GT(Mle_GetNumLns(f.pane), 10) << "the comment is shown in rows";
    };
    const std::string ovk = shelltest::DataFile("WRAPPED.OVK");
    load(kKeyboardSource);
    {
        ovtest::DialogWatcher box(IDOK, 10000, L"Keyboard");
        EXPECT_EQ(CompileKeyboardFile(Module(), f.pane, 26, base::WidenAnsi(ovk).c_str()), 1);
        ASSERT_TRUE(box.WaitHandled());
        EXPECT_EQ(box.Text(), L"Language keyboard file successfully created");
    }
    load(L"[map] a {00E1}\r\nc {03G8}\r\n[alpha] a\r\n");
    {
        ovtest::DialogWatcher box(IDOK, 10000, L"Keyboard");
        EXPECT_EQ(CompileKeyboardFile(Module(), f.pane, 26, base::WidenAnsi(ovk).c_str()), 0);
        ASSERT_TRUE(box.WaitHandled());
        EXPECT_EQ(box.Text(), L"ERROR - Can't parse at `{03G8}' near line 3");
    }
    DeleteFileA(ovk.c_str());
}

TEST_F(KeyboardCompileTest, CharacterInformation) {
    mletest::Load(f.pane, L"[non-spacingmarks] {0301}\r\n[punctuation] . ,\r\n[upper/lower] A a\r\n"
                          L"[accent/noaccent] {00E1} a\r\n[endv1]\r\n");
    const std::string ogi = shelltest::DataFile("test.ogi");
    ovtest::DialogWatcher box(IDOK, 10000, L"Keyboard");
    EXPECT_EQ(CompileCharInfoFile(Module(), f.pane, 37, base::WidenAnsi(ogi).c_str()), 1);
    ASSERT_TRUE(box.WaitHandled());
    EXPECT_EQ(box.Text(), L"Global language information file successfully created");
    EXPECT_EQ(ReadAll(ogi).substr(0, 12), "WinOrvan-G\r\n");
}

}  // namespace

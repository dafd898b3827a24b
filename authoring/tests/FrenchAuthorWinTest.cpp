// The authoring program run by a French author under Wine: its messages and the lists of its command dialogs
// come in French from its resource module, while what the dialogs write into the lesson stays the script's own
// words. The program is started in this process with the thread's locale and user-interface language French.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "suite/ovarc/AnswerDlgIds.h"
#include "editor/shell/win/AuthorApp.h"
#include "suite/ovarc/CommandDialogIds.h"
#include "resources/editorset/EditorSetIds.h"
#include "editor/mle/win/MleEditor.h"
#include "editor/mle/tests/MleEditorFixture.h"
#include "editor/shell/win/Shell.h"
#include "editor/shell/win/ShellState.h"
#include "authoring/win/ZelauthShell.h"
#include "authoring/tests/ZelauthStart.h"
#include "testing/wintest/WinTest.h"

namespace {

constexpr LANGID kFrench = MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH);

std::vector<std::wstring> ListItems(HWND dialog, int control) {
    std::vector<std::wstring> items;
    const LRESULT count = SendDlgItemMessageW(dialog, control, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::wstring item(size_t(SendDlgItemMessageW(dialog, control, CB_GETLBTEXTLEN, WPARAM(i), 0)) + 1, L'\0');
        item.resize(size_t(SendDlgItemMessageW(dialog, control, CB_GETLBTEXT, WPARAM(i), LPARAM(item.data()))));
        items.push_back(item);
    }
    return items;
}

// The dialog or box whose caption begins with `caption` that `command` shows, handled on a second thread by
// `act` and then closed with `button`, while the program's thread runs it.
void WithShownDialog(const std::wstring& caption, const std::function<void()>& command,
                     const std::function<void(HWND)>& act, int button = IDCANCEL) {
    std::thread author([&] {
        HWND box = ovtest::WaitForShownDialog(caption, 8000);
        if (!box) return;
        act(box);
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), LPARAM(GetDlgItem(box, button)));
    });
    command();
    author.join();
}

// The dialog with one of its lists dropped down, as the author sees it on the screen.
void CaptureDropped(HWND dialog, int list, const std::wstring& name) {
    SendDlgItemMessageW(dialog, list, CB_SHOWDROPDOWN, TRUE, 0);
    ovtest::PumpPending();
    EXPECT_FALSE(ovtest::SaveCapture(ovtest::ScreenContents(dialog), name).empty());
    SendDlgItemMessageW(dialog, list, CB_SHOWDROPDOWN, FALSE, 0);
}

class FrenchAuthor : public ZelauthSuite {
protected:
    static void SetUpTestSuite() {
        SetThreadLocale(MAKELCID(kFrench, SORT_DEFAULT));
        SetThreadUILanguage(kFrench);
        StartSuite();
        // Panes wide enough that a command stays on one line.
        if (app_) SendMessageW(Shell().frame, WM_COMMAND, IDM_TILE_HORIZONTAL, 0);
    }
    static void TearDownTestSuite() {
        DropLessonChanges();
        ZelauthSuite::TearDownTestSuite();
    }
};

// A refusal of the frame and one of a generator dialog, each in French with its French caption.
TEST_F(FrenchAuthor, MessagesAreInTheAuthorsLanguage) {
    ActivatePane(kPaneMainText);
    HWND pane = GetPaneWnd(kPaneMainText);
    mletest::Load(pane, L"Cliquez ici.\r\nDeuxième ligne");
    mletest::Select(pane, 8, 0, 4, 1);
    std::wstring refusal;
    WithShownDialog(L"", [] { FrameCommand(IDM_TEXT_LINK); }, [&](HWND box) { refusal = BoxText(box); }, IDOK);
    EXPECT_NE(refusal.find(L"|Pour un lien de texte, s\u00e9lectionnez au plus 200 caract\u00e8res sur une seule "
                           L"ligne."),
              std::wstring::npos)
        << refusal;
    mletest::Load(pane, L"");

    // The matching generator (a modeless dialog) with no row filled: its refusal; its kinds in French.
    FrameCommand(IDM_MATCHING);
    HWND dialog = ModelessDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(ListItems(dialog, IDC_GEN_KIND),
              (std::vector<std::wstring>{L"Bouton Unicode 3D", L"Bouton Unicode 2D", L"Bouton texte Windows"}));
    CaptureDropped(dialog, IDC_GEN_KIND, L"zelauth-fr-matching-kinds");
    std::wstring generator;
    WithShownDialog(L"Erreur", [dialog] { SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); },
                    [&](HWND box) { generator = BoxText(box); }, IDOK);
    EXPECT_EQ(generator.rfind(L"Erreur|", 0), 0u) << generator;
    EXPECT_NE(generator.find(L"|Au moins une ligne doit avoir ses deux \u00e9l\u00e9ments !"), std::wstring::npos)
        << generator;
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ovtest::PumpPending();
    EXPECT_FALSE(IsWindow(dialog));
}

// The button dialog lists its kinds, events and the command list's first item in French; the button it writes
// carries the script's words, chosen by the list's index.
TEST_F(FrenchAuthor, CommandDialogListsAreInTheAuthorsLanguage) {
    ActivatePane(kPaneMainText);
    HWND pane = GetPaneWnd(kPaneMainText);
    mletest::Load(pane, L"Bouton : ");
    mletest::CaretToEnd(pane);
    FrameCommand(IDM_BUTTON_COMMAND);
    HWND dialog = ovtest::FindShownDialog(L"Bouton");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(ListItems(dialog, IDC_CMD_BUTTON_KIND),
              (std::vector<std::wstring>{L"Bouton Unicode 3D", L"Bouton Unicode 2D", L"Bouton texte Windows",
                                         L"Bouton avec image", L"Case \u00e0 cocher", L"Zone de groupe",
                                         L"Bouton d'option"}));
    EXPECT_EQ(ListItems(dialog, IDC_CMD_BUTTON_EVENT),
              (std::vector<std::wstring>{L"Cliqu\u00e9", L"Coch\u00e9", L"D\u00e9coch\u00e9", L"Glisser-d\u00e9poser",
                                         L"Aucune action"}));
    const std::vector<std::wstring> commands = ListItems(dialog, IDC_CMD_COMMAND_LIST);
    ASSERT_GT(commands.size(), 1u);
    EXPECT_EQ(commands[0], L"Aucune commande");
    SendDlgItemMessageW(dialog, IDC_CMD_BUTTON_KIND, CB_SETCURSEL, 6, 0);
    SendDlgItemMessageW(dialog, IDC_CMD_BUTTON_EVENT, CB_SETCURSEL, 4, 0);
    ovtest::CaptureWindow(dialog, L"zelauth-fr-button");
    CaptureDropped(dialog, IDC_CMD_BUTTON_EVENT, L"zelauth-fr-button-events");
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    ovtest::PumpPending();
    EXPECT_EQ(mletest::Text(pane), L"Bouton : <BUTTON: Q1, CREATE, \"Button\", RADIO, 105, 25>\r\n");
    mletest::Load(pane, L"");

    // The text link's styles.
    mletest::Load(pane, L"Cliquez ici.");
    mletest::Select(pane, 8, 0, 11, 0);
    std::vector<std::wstring> styles;
    WithShownDialog(L"Lien de texte", [] { FrameCommand(IDM_TEXT_LINK); }, [&](HWND box) {
        styles = ListItems(box, IDC_CMD_LINK_STYLE);
        SendMessageW(GetDlgItem(box, IDC_CMD_CHECK2), BM_CLICK, 0, 0);
        CaptureDropped(box, IDC_CMD_LINK_STYLE, L"zelauth-fr-text-link-styles");
    });
    EXPECT_EQ(styles, (std::vector<std::wstring>{L"Soulign\u00e9", L"Gras", L"Italique", L"Barr\u00e9", L"Normal"}));
    EXPECT_EQ(mletest::Text(pane), L"Cliquez ici.");
    mletest::Load(pane, L"");
}

}  // namespace

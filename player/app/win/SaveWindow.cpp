// Saving and copying a lesson window's text: the Select Window dialog that asks which window when none is
// named, the save to a UTF-16 file with the suite's signature, and the copy to the clipboard as Unicode text.
#include "resources/ovres/OvresIds.h"
#include "player/app/win/Player.h"

#include "base/core/FileIO.h"
#include "player/windows/win/LessonWindows.h"
#include "player/session/core/OutsideCommands.h"
#include "resources/common/win/ResourceModules.h"
#include "player/windows/win/WinHelpers.h"
#include "compat/win/FileChooser.h"
#include "compat/win/WindowProc.h"

#include <commdlg.h>

#include <cstring>
#include <filesystem>
#include <iterator>

namespace {

using player::WindowChoice;

// Records which lesson windows exist at this moment. OnInit takes the snapshot once, and both the
// enabled buttons and the check of a typed tutorial number work from it.
player::WindowsPresent Present() {
    player::WindowsPresent p;
    p.text = Wnd_FromNumber(kTextWindow) != nullptr;
    p.question = Wnd_FromNumber(kQuestionWindow) != nullptr;
    p.directions = Wnd_FromNumber(kDirectionsWindow) != nullptr;
    // Slot n stands for tutorial n + 1, so tutorials[0] answers for window kTutorialBase + 1 and
    // tutorials[2] for kTutorialBase + 3.
    for (UINT n = 0; n < kMaxTutorials; ++n) p.tutorials[n] = Wnd_FromNumber(kTutorialBase + 1 + n) != nullptr;
    return p;
}

// The dialog (OVRES 108): the window chosen is handed back through the creation parameter.
class SelectWindowDialog {
public:
    // The creation parameter is the address of a local variable in ChooseWindow, which stays alive
    // because that function waits for the dialog to end.
    SelectWindowDialog(HWND dlg, LPARAM lp) : dlg_(dlg), chosen_(reinterpret_cast<HWND*>(lp)) {}

    INT_PTR Dispatch(UINT msg, WPARAM wp, LPARAM) {
        switch (msg) {
        case WM_INITDIALOG: return OnInit();
        case WM_COMMAND: return OnCommand(LOWORD(wp));
        case WM_CLOSE: EndDialog(dlg_, 0); return TRUE;
        default: return FALSE;
        }
    }

private:
    // tutorialMode_ and the visibility of the number field change together here: OK reads the
    // field only while it is shown.
    void ShowTutorialNumber(bool shown) {
        tutorialMode_ = shown;
        ShowWindow(GetDlgItem(dlg_, IDC_SW_TUTORIAL_PROMPT), shown ? SW_SHOW : SW_HIDE);
        ShowWindow(GetDlgItem(dlg_, IDC_SW_TUTORIAL_NUMBER), shown ? SW_SHOW : SW_HIDE);
    }

    INT_PTR OnInit() {
        // Two characters at most, well within the eight-byte buffer that OK reads them into.
        SendDlgItemMessageW(dlg_, IDC_SW_TUTORIAL_NUMBER, EM_LIMITTEXT, 2, 0);
        ShowTutorialNumber(false);
        present_ = Present();
        const player::SelectionStart s = player::StartSelection(present_);
        EnableWindow(GetDlgItem(dlg_, IDC_SW_TEXT), s.text);
        EnableWindow(GetDlgItem(dlg_, IDC_SW_QUESTION), s.question);
        EnableWindow(GetDlgItem(dlg_, IDC_SW_DIRECTIONS), s.directions);
        EnableWindow(GetDlgItem(dlg_, IDC_SW_DESCRIPTION), FALSE);
        EnableWindow(GetDlgItem(dlg_, IDC_SW_TUTORIAL), s.tutorial);
        switch (s.checked) {
        case WindowChoice::Text: Check(IDC_SW_TEXT, Wnd_FromNumber(kTextWindow)); break;
        case WindowChoice::Question: Check(IDC_SW_QUESTION, Wnd_FromNumber(kQuestionWindow)); break;
        case WindowChoice::Directions: Check(IDC_SW_DIRECTIONS, Wnd_FromNumber(kDirectionsWindow)); break;
        case WindowChoice::Tutorial: Check(IDC_SW_TUTORIAL, Wnd_FromNumber(kTutorialBase + 1)); break;
        // With nothing to choose, the dialog ends during its own initialisation with result 0, and
        // the caller's window stays null.
        case WindowChoice::None:
            PlayerMessageBox(dlg_, MAKEINTRESOURCEA(IDS_NOTHING_TO_SAVE), MAKEINTRESOURCEA(IDS_PLAYER_TITLE), MB_OK);
            EndDialog(dlg_, 0);
            break;
        }
        return TRUE;
    }

    // Marks the button and stores its window in one step, so that OK pressed without a further
    // choice still has a result.
    void Check(int id, HWND window) {
        CheckRadioButton(dlg_, IDC_SW_TEXT, IDC_SW_TUTORIAL, id);
        *chosen_ = window;
    }

    // The buttons for single windows store their window as soon as they are clicked. A tutorial is
    // looked up only at OK, since its number has to be typed first.
    INT_PTR OnCommand(UINT id) {
        switch (id) {
        case IDC_SW_TEXT: *chosen_ = Wnd_FromNumber(kTextWindow); ShowTutorialNumber(false); return TRUE;
        case IDC_SW_QUESTION: *chosen_ = Wnd_FromNumber(kQuestionWindow); ShowTutorialNumber(false); return TRUE;
        case IDC_SW_DIRECTIONS: *chosen_ = Wnd_FromNumber(kDirectionsWindow); ShowTutorialNumber(false); return TRUE;
        case IDC_SW_DESCRIPTION: *chosen_ = nullptr; return TRUE;
        case IDC_SW_TUTORIAL: ShowTutorialNumber(true); return TRUE;
        case IDOK: {
            if (tutorialMode_) {
                char typed[8] = {};
                GetDlgItemTextA(dlg_, IDC_SW_TUTORIAL_NUMBER, typed, int(sizeof typed));
                // A number n that is accepted leads to window kTutorialBase + n: 3 gives
                // kTutorialBase + 3. Without one the dialog stays open.
                const std::optional<int> n = player::TutorialChoice(typed, present_);
                if (!n) {
                    PlayerMessageBox(dlg_, MAKEINTRESOURCEA(IDS_BAD_TUTORIAL), MAKEINTRESOURCEA(IDS_PLAYER_TITLE), MB_OK);
                    // The rejected entry is selected whole, so that the next typing replaces it.
                    SendDlgItemMessageW(dlg_, IDC_SW_TUTORIAL_NUMBER, EM_SETSEL, 0, -1);
                    SetFocus(GetDlgItem(dlg_, IDC_SW_TUTORIAL_NUMBER));
                    return TRUE;
                }
                *chosen_ = Wnd_FromNumber(kTutorialBase + UINT(*n));
            }
            EndDialog(dlg_, 1);
            return TRUE;
        }
        case IDCANCEL: ShowTutorialNumber(false); EndDialog(dlg_, 0); return TRUE;
        case IDC_SW_HELP: PlayerHelp(dlg_, nullptr, HELP_CONTEXT, 207); return TRUE;
        default: return FALSE;
        }
    }

    HWND dlg_;
    HWND* chosen_;
    bool tutorialMode_ = false;
    player::WindowsPresent present_;
};

// The window to use: the one given, or the one the student chooses; null when there is none.
HWND ChooseWindow(HWND window) {
    if (window) return window;
    HWND chosen = nullptr;
    const INT_PTR r = OVRES_DialogBoxParam(MAKEINTRESOURCEA(IDD_SELECT_WINDOW), Player().main,
                                           ovw::DialogProc<SelectWindowDialog>, reinterpret_cast<LPARAM>(&chosen));
    // Only OK ends the dialog with 1. After a cancel `chosen` may already hold a window, because
    // the clicks write to it directly, so the result decides and not the pointer.
    return r == 1 ? chosen : nullptr;
}

}  // namespace

// Gives 1 only when the file has been written; a cancelled dialog, a missing window or any
// exception gives 0.
int SaveWindowText(HWND window, LPCSTR path) {
    try {
        HWND chosen = ChooseWindow(window);
        if (!chosen) return 0;
        std::filesystem::path file;
        if (path && *path) {
            file = std::string(path, strnlen(path, MAX_PATH - 1));
        } else {
            static constexpr wchar_t kAllFiles[] = L"All Files(*.*)\0*.*\0";
            ovw::FileChoice choice;
            choice.owner = Player().main;
            // The filter is a list of strings with a null after each and one more at the end. The
            // explicit length keeps the embedded nulls, where a plain assignment would stop after
            // the first string; the 1 taken off is the literal's own terminator, which the string
            // supplies again.
            choice.filter.assign(kAllFiles, std::size(kAllFiles) - 1);
            choice.flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;
            if (!ovw::ChooseSaveFile(choice)) return 0;
            file = choice.file;
        }
        // The text is read after the file has been chosen, so a cancelled choice costs no reading.
        std::u16string text;
        if (!Wnd_GetText(chosen, &text)) return 0;
        // All of it reaches the disk before it takes the file's place, or the file keeps what it held.
        return base::WriteFileReplacing(file, player::SavedTextBytes(text, true)) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

// Gives 1 only when the clipboard has taken the text. Until then the block belongs to this
// function, which frees it on the failures after its allocation.
int CopyWindowText(HWND window) {
    try {
        HWND chosen = ChooseWindow(window);
        if (!chosen) return 0;
        std::u16string text;
        if (!Wnd_GetText(chosen, &text)) return 0;
        // The clipboard needs a movable block and a terminated text. The extra unit is zeroed here
        // and never copied over: five units of text take 12 bytes, of which 10 are copied.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (text.size() + 1) * sizeof(char16_t));
        if (!block) return 0;
        if (void* p = GlobalLock(block)) {
            std::memcpy(p, text.data(), text.size() * sizeof(char16_t));
            GlobalUnlock(block);
        }
        // The clipboard's owner: the window's parent when a window was given, none when it was chosen.
        if (!OpenClipboard(window ? GetParent(window) : nullptr)) {
            GlobalFree(block);
            return 0;
        }
        // Clears every format of the previous copy, which would otherwise stay on offer beside the
        // new text.
        EmptyClipboard();
        const bool handed = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
        CloseClipboard();
        if (!handed) GlobalFree(block);  // once handed over, the block is the clipboard's
        return handed ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

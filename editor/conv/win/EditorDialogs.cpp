/*
 * Runs two modal dialogs and turns their results into plain numbers. Each Show or Choose function
 * packs its input into the dialog's initial parameter, the dialog procedure hands messages to a
 * class whose constructor fills the controls, and Dispatch ends the dialog with the answer. The
 * functions then check that answer, so a dialog that could not be shown reads as a cancel. The
 * preselected conversion travels in a global instead, as the parameter is already taken by the
 * module and the loading bit.
 */
#include "editor/conv/win/EditorDialogs.h"

#include "editor/conv/core/ConvTable.h"
#include "resources/editorset/EditorSetIds.h"
#include "compat/win/ResourceText.h"
#include "compat/win/WindowProc.h"
#include "langinfo/ovkey.h"

namespace conv {
namespace {

constexpr int kConversionHelp = 6;  // the help topic type of the conversion choice

// Lives on ShowTriWarn's stack; the modal call does not return before the dialog ends, so the
// pointer is good while the constructor reads it.
struct TriWarnRequest {
    HINSTANCE module;
    int messageId;
};

class TriWarnDialog {
public:
    // The three strings must have consecutive ids: message 325 takes its text from 325 and its
    // buttons from 326 and 327.
    TriWarnDialog(HWND dialog, LPARAM lp) : dialog_(dialog) {
        const auto* request = reinterpret_cast<const TriWarnRequest*>(lp);
        const UINT id = UINT(request->messageId);
        SetDlgItemTextW(dialog, IDC_TRIWARN_TEXT, ovw::LoadResourceString(request->module, id).c_str());
        SetDlgItemTextW(dialog, IDC_TRIWARN_FIRST, ovw::LoadResourceString(request->module, id + 1).c_str());
        SetDlgItemTextW(dialog, IDC_TRIWARN_SECOND, ovw::LoadResourceString(request->module, id + 2).c_str());
    }
    INT_PTR Dispatch(UINT msg, WPARAM wp, LPARAM) {
        if (msg == WM_INITDIALOG) return TRUE;
        if (msg != WM_COMMAND) return FALSE;
        const int id = LOWORD(wp);
        // The control's id is itself the result, so the resource ids of the two buttons have to
        // match kTriWarnFirst and kTriWarnSecond. Escape arrives as IDCANCEL too.
        if (id == IDC_TRIWARN_FIRST || id == IDC_TRIWARN_SECOND || id == IDCANCEL) {
            EndDialog(dialog_, id);
            return TRUE;
        }
        return FALSE;
    }

private:
    HWND dialog_;
};

// The conversion that stands selected when the dialog opens (-1: none); set by ChooseConversion for its dialog.
int g_currentConversion = -1;

class ConversionsDialog {
public:
    // Module handles are aligned far beyond two bytes, which leaves bit 0 free for the loading
    // flag; it is masked off to get the handle back.
    ConversionsDialog(HWND dialog, LPARAM lp) : dialog_(dialog), module_(reinterpret_cast<HINSTANCE>(lp & ~LPARAM(1))) {
        const bool loading = (lp & 1) != 0;
        SetWindowTextW(dialog, ovw::LoadResourceString(module_, loading ? IDS_CONVERT_FROM : IDS_CONVERT_TO).c_str());
        HWND list = GetDlgItem(dialog, IDC_CONVERSION_LIST);
        // The position in the list is later returned as the conversion's index, so names go in by
        // number and the list box must not sort them.
        for (int i = 0; i < kConversionCount; ++i) {
            const std::wstring name = ovw::LoadResourceString(module_, UINT(IDS_CONVERSION_FIRST + i));
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        }
        if (g_currentConversion >= 0 && g_currentConversion < kConversionCount)
            SendMessageW(list, LB_SETCURSEL, WPARAM(g_currentConversion), 0);
        KeyIsHelpTopicOK(dialog, kConversionHelp, IDHELP);
    }
    INT_PTR Dispatch(UINT msg, WPARAM wp, LPARAM) {
        if (msg == WM_INITDIALOG) return TRUE;
        if (msg != WM_COMMAND) return FALSE;
        switch (LOWORD(wp)) {
        case IDC_CONVERSION_LIST:
            if (HIWORD(wp) == LBN_DBLCLK) Choose();
            return TRUE;
        case IDOK: Choose(); return TRUE;
        // Cancel gives -1, since 0 is the index of the first conversion.
        case IDCANCEL: EndDialog(dialog_, -1); return TRUE;
        case IDHELP: KeyShowHelpTopic(dialog_, kConversionHelp, IDHELP); return TRUE;
        }
        return FALSE;
    }

private:
    // The selected conversion ends the dialog; with none selected it stays.
    void Choose() {
        // LB_ERR is -1, the value of a cancel, so ending the dialog with it would close it as if
        // cancelled.
        const LRESULT selected = SendDlgItemMessageW(dialog_, IDC_CONVERSION_LIST, LB_GETCURSEL, 0, 0);
        if (selected != LB_ERR) EndDialog(dialog_, selected);
    }

    HWND dialog_;
    HINSTANCE module_;
};

}  // namespace

INT_PTR CALLBACK TriWarnDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<TriWarnDialog>(dialog, msg, wp, lp);
}

int ShowTriWarn(HINSTANCE module, HWND owner, int messageId) {
    TriWarnRequest request{module, messageId};
    const INT_PTR answer = DialogBoxParamW(module, MAKEINTRESOURCEW(IDD_TRIWARN), owner, TriWarnDlgProc,
                                           reinterpret_cast<LPARAM>(&request));
    return answer == kTriWarnFirst || answer == kTriWarnSecond ? int(answer) : kTriWarnCancel;
}

INT_PTR CALLBACK OAConversionsDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<ConversionsDialog>(dialog, msg, wp, lp);
}

int ChooseConversion(HINSTANCE module, HWND owner, bool loading, int current) {
    const LPARAM param = reinterpret_cast<LPARAM>(module) | (loading ? 1 : 0);
    // Must be set before the dialog is created, as the constructor reads it, and is put back to -1
    // afterwards so the next dialog does not inherit the selection.
    g_currentConversion = current;
    const INT_PTR chosen =
        DialogBoxParamW(module, MAKEINTRESOURCEW(IDD_CONVERSIONS), owner, OAConversionsDlgProc, param);
    g_currentConversion = -1;
    return chosen >= 0 && chosen < kConversionCount ? int(chosen) : -1;
}

}  // namespace conv

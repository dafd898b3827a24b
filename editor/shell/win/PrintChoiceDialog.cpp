/*
 * Turns the buttons of a choice box into the number the dialog ends with, its message procedure
 * handing every message to a dialog object.
 */
#include "editor/shell/win/PrintChoiceDialog.h"

#include "compat/win/WindowProc.h"
#include "editor/shell/win/ShellDialogs.h"
#include "resources/editorset/EditorSetIds.h"

namespace {

constexpr ULONG_PTR kPrintingHelpTopic = 230;

class SelectPrinterBox : public ovw::DialogObject<SelectPrinterBox> {
public:
    using DialogObject::DialogObject;

    INT_PTR OnCommand(int id, int) {
        switch (id) {
        case IDC_SELPRINTER_TRUETYPE: return End(1);
        case IDC_SELPRINTER_GRAPHICS: return End(2);
        case IDCANCEL: return End(0);
        // Help leaves the box open: it returns TRUE without calling End, so the user can still
        // choose afterwards.
        case IDC_SELPRINTER_HELP:
            ShowHelpTopic(GetParent(dialog_), HELP_CONTEXT, kPrintingHelpTopic);
            return TRUE;
        }
        return FALSE;
    }
};

}  // namespace

INT_PTR CALLBACK SelPrinterDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<SelectPrinterBox>(dialog, msg, wp, lp);
}

// The About box and the Settings dialog.
#include "printer/win/PrynterInternal.h"

#include "compat/win/BuildStamp.h"
#include "compat/win/ResourceText.h"
#include "compat/win/WindowProc.h"
#include "printer/PrynterIds.h"

#include <string>

namespace prynter {

namespace {

// Shows the About box with free memory and disk figures, and runs the print settings dialog.
// ShowAbout opens the box modally over the frame, and AboutProc passes its messages to the class,
// which fills the controls at the start and ends on OK or Cancel. OnPrintSettings works on the
// shared g.settings, writes them to the ini file and has the views laid out anew.
class AboutBox : public ovw::DialogObject<AboutBox> {
public:
    using DialogObject::DialogObject;
    INT_PTR OnInitDialog() {
        HICON icon = LoadIconW(g.instance, MAKEINTRESOURCEW(IDI_PRYNTER));
        // Without an icon of its own the box shows the system's application icon.
        SendDlgItemMessageW(dialog_, IDC_ABOUT_ICON, STM_SETICON,
                            WPARAM(icon ? icon : LoadIconW(nullptr, IDI_APPLICATION)), 0);
        SetDlgItemTextW(dialog_, IDC_ABOUT_MEMORY,
                        ovw::FillIn(Text(IDS_MEMORY), {std::to_wstring(ovw::FreeMemoryKB())}).c_str());
        SetDlgItemTextW(dialog_, IDC_ABOUT_DISK, ovw::FillIn(Text(IDS_DISK), {std::to_wstring(ovw::FreeDiskMB())}).c_str());
        return TRUE;
    }
    INT_PTR OnCommand(int id, int) { return id == IDOK || id == IDCANCEL ? End(id) : TRUE; }
};

INT_PTR CALLBACK AboutProc(HWND box, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::StatelessDialogProc<AboutBox>(box, msg, wp, lp);
}

}  // namespace

void ShowAbout() { DialogBoxParamW(g.instance, MAKEINTRESOURCEW(IDD_PRYNTER_ABOUT), g.frame, AboutProc, 0); }

void OnPrintSettings() {
    printjob::SettingsDialogIds ids{IDC_SET_HEADER, IDC_SET_TOP,      IDC_SET_BOTTOM,   IDC_SET_RIGHT,
                                    IDC_SET_LEFT,   IDC_SET_SPACING,  IDC_SET_KERNING,  IDC_SET_FONTSIZE,
                                    IDC_SET_TRUETYPE, IDC_SET_BITMAP, IDC_SET_HELP, false,
                                    HelpPath(), Text(IDS_RANGE),
                                    Text(IDS_APP_TITLE)};
    // A false result leaves before the ini file is written and the layout reset.
    if (!printjob::EditPrintSettings(g.instance, g.frame, IDD_PRYNTER_SETTINGS, ids, g.settings)) return;
    printjob::SettingsFile store(g.iniPath);
    printer::WritePrintSettings(store, g.settings);
    // Margins and font size shape the layout, so the old one goes before the views are updated.
    ResetLayout();
    UpdateAllViews();
}

}  // namespace prynter

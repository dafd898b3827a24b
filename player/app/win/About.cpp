// The About box of the player (resource dialog 104): build date and time, free memory and disk space, and the
// program file's version.
#include "player/app/win/Player.h"

#include "compat/win/BuildStamp.h"
#include "resources/common/win/ResourceModules.h"
#include "compat/win/ResourceText.h"
#include "player/windows/win/WinHelpers.h"
#include "compat/win/WindowProc.h"

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// A count with the digit groups of the thread's locale ("1,234,567", "1 234 567").
std::wstring Grouped(unsigned long long value) {
    const std::wstring digits = std::to_wstring(value);
    const LCID locale = GetThreadLocale();
    wchar_t decimal[8] = L".", thousand[8] = L",";
    if (!GetLocaleInfoW(locale, LOCALE_SDECIMAL, decimal, 8)) wcscpy(decimal, L".");
    if (!GetLocaleInfoW(locale, LOCALE_STHOUSAND, thousand, 8)) wcscpy(thousand, L",");
    NUMBERFMTW format{};
    format.NumDigits = 0;
    format.LeadingZero = 1;
    format.Grouping = 3;
    format.lpDecimalSep = decimal;
    format.lpThousandSep = thousand;
    format.NegativeOrder = 1;
    wchar_t buf[64] = {};
    if (GetNumberFormatW(locale, 0, digits.c_str(), &format, buf, 64) <= 0) return digits;
    return buf;
}

void FillAbout(HWND dlg) {
    const ovw::BuildStamp built = ovw::ModuleBuildStamp();
    SetDlgItemTextW(dlg, IDC_ABOUT_DATE,
                    ovw::FillIn(player::ResourceString(IDS_DATE_TIME), {built.date, built.time}).c_str());

    SetDlgItemTextW(dlg, IDC_ABOUT_MEMORY,
                    ovw::FillIn(player::ResourceString(IDS_KB_FREE), {Grouped(ovw::FreeMemoryKB())}).c_str());
    SetDlgItemTextW(dlg, IDC_ABOUT_DISK,
                    ovw::FillIn(player::ResourceString(IDS_MB_FREE), {Grouped(ovw::FreeDiskMB())}).c_str());

    const int n = GetWindowTextLengthW(GetDlgItem(dlg, IDC_ABOUT_VERSION));
    std::wstring text(size_t(n) + 1, L'\0');
    text.resize(size_t(GetDlgItemTextW(dlg, IDC_ABOUT_VERSION, text.data(), n + 1)));
    SetDlgItemTextW(dlg, IDC_ABOUT_VERSION, (text + ovw::ProgramVersion()).c_str());
}

// The box's messages: every way of closing it ends it with 0.
class AboutBox : public ovw::DialogObject<AboutBox> {
public:
    using DialogObject::DialogObject;
    INT_PTR OnInitDialog() {
        FillAbout(dialog_);
        return TRUE;
    }
    INT_PTR OnCommand(int id, int) { return id == IDOK || id == IDCANCEL ? End(0) : FALSE; }
    INT_PTR OnMessage(UINT msg, WPARAM, LPARAM) { return msg == WM_CLOSE ? End(0) : FALSE; }
};

INT_PTR CALLBACK PlayerAboutDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::StatelessDialogProc<AboutBox>(dlg, msg, wp, lp);
}

}  // namespace

// The About box (menu command 203, and the selection window's About): 0 when closed, -1 when it could not open.
int Player_About(HWND owner) {
    try {
        return int(OVRES_DialogBoxParam(MAKEINTRESOURCEA(IDD_ABOUT), owner, PlayerAboutDlgProc, 0));
    } catch (...) {
        return -1;
    }
}

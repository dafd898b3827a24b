// The About box of the player (resource dialog 104): build date and time, free memory and disk space, and the
// program file's version.
#include "Player.h"

#include "BuildStamp.h"
#include "ResourceModules.h"
#include "ResourceText.h"
#include "WinHelpers.h"
#include "WindowProc.h"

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

// " a.b.c.d" from the program file's version resource; empty when it has none.
std::wstring ProgramVersion() {
    wchar_t path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return {};
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &handle);
    if (size == 0) return {};
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(path, 0, size, block.data())) return {};
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&info), &length) || !info ||
        length < sizeof(VS_FIXEDFILEINFO))
        return {};
    wchar_t buf[64] = {};
    swprintf(buf, 64, L" %u.%u.%u.%u", unsigned(HIWORD(info->dwFileVersionMS)), unsigned(LOWORD(info->dwFileVersionMS)),
             unsigned(HIWORD(info->dwFileVersionLS)), unsigned(LOWORD(info->dwFileVersionLS)));
    return buf;
}

void OnInitDialog(HWND dlg) {
    const ovw::BuildStamp built = ovw::ModuleBuildStamp();
    SetDlgItemTextW(dlg, IDC_ABOUT_DATE,
                    ovw::FillIn(ovwin::ResourceString(IDS_DATE_TIME), {built.date, built.time}).c_str());

    MEMORYSTATUSEX memory{};
    memory.dwLength = sizeof memory;
    if (GlobalMemoryStatusEx(&memory))
        SetDlgItemTextW(dlg, IDC_ABOUT_MEMORY,
                        ovw::FillIn(ovwin::ResourceString(IDS_KB_FREE), {Grouped(memory.ullAvailPhys / 1024)}).c_str());

    // Counted in 64 bits: a large drive's free bytes do not fit in 32.
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    if (GetDiskFreeSpaceW(nullptr, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters)) {
        const uint64_t bytes = uint64_t(sectorsPerCluster) * bytesPerSector * freeClusters;
        SetDlgItemTextW(dlg, IDC_ABOUT_DISK, ovw::FillIn(ovwin::ResourceString(IDS_MB_FREE), {Grouped(bytes >> 20)}).c_str());
    }

    const int n = GetWindowTextLengthW(GetDlgItem(dlg, IDC_ABOUT_VERSION));
    std::wstring text(size_t(n) + 1, L'\0');
    text.resize(size_t(GetDlgItemTextW(dlg, IDC_ABOUT_VERSION, text.data(), n + 1)));
    SetDlgItemTextW(dlg, IDC_ABOUT_VERSION, (text + ProgramVersion()).c_str());
}

// The box's messages: every way of closing it ends it with 0.
class AboutBox {
public:
    explicit AboutBox(HWND dlg) : dlg_(dlg) {}
    INT_PTR Dispatch(UINT msg, WPARAM wp, LPARAM) {
        switch (msg) {
        case WM_INITDIALOG: OnInitDialog(dlg_); return TRUE;
        case WM_COMMAND:
            if (LOWORD(wp) != IDOK && LOWORD(wp) != IDCANCEL) return FALSE;
            EndDialog(dlg_, 0);
            return TRUE;
        case WM_CLOSE: EndDialog(dlg_, 0); return TRUE;
        default: return FALSE;
        }
    }

private:
    HWND dlg_;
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

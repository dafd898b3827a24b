#include "editor/mle/win/MleUniValue.h"

#include <string>

#include "editor/mle/win/MleFindWin.h"
#include "editor/mle/core/MleTyping.h"
#include "compat/win/ResourceText.h"
#include "compat/win/Subclass.h"
#include "compat/win/WindowProc.h"

namespace {

constexpr int kValueField = 200;
constexpr UINT kEnterFullValue = 725, kMessageCaption = 726, kOnlyHexDigits = 727;

void Warn(HWND owner, UINT id, const wchar_t* english) {
    MessageBoxW(owner, Mle_String(id, english).c_str(), Mle_String(kMessageCaption, L"Message").c_str(),
                MB_OK | MB_ICONEXCLAMATION);
}

bool IsHexDigit(WPARAM c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The value field's filter: a printable key other than a hexadecimal digit is refused with a warning.
LRESULT HexDigitsOnly(const ovw::CallOn& next, HWND window, UINT msg, WPARAM wp, LPARAM) {
    if (msg == WM_CHAR && wp >= 0x20 && wp <= 0x7E && !IsHexDigit(wp)) {
        Warn(GetParent(window), kOnlyHexDigits, L"Enter only hexadecimal digits");
        return 0;
    }
    return next();
}
using HexField = ovw::Subclass<HexDigitsOnly>;

void GiveBackField(HWND dialog) { HexField::Remove(GetDlgItem(dialog, kValueField)); }

// Four hexadecimal digits in field 200, whose own procedure refuses any other key; ends with their value, 0 when
// cancelled.
class ValueBox : public ovw::DialogObject<ValueBox> {
public:
    using DialogObject::DialogObject;
    INT_PTR OnInitDialog() {
        SendDlgItemMessageW(dialog_, kValueField, EM_LIMITTEXT, 4, 0);
        HexField::Install(GetDlgItem(dialog_, kValueField));
        return TRUE;
    }
    INT_PTR OnCommand(int id, int) {
        if (id == IDCANCEL) {
            GiveBackField(dialog_);
            return End(0);
        }
        if (id != IDOK) return FALSE;
        char digits[8]{};
        if (GetDlgItemTextA(dialog_, kValueField, digits, sizeof digits) != 4) {
            Warn(dialog_, kEnterFullValue, L"Enter full Unicode value");
            return TRUE;
        }
        GiveBackField(dialog_);
        return End(INT_PTR(mle::ParseHexValue(digits) & 0xFFFF));
    }
};

}  // namespace

extern "C" {

UINT ParseHexValue(const char* digits) { return mle::ParseHexValue(digits); }

// The value field's procedure while the dialog is up; a window without the filter gets the default answers.
LRESULT CALLBACK EditUniWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    return HexField::Procedure(window, msg, wp, lp);
}

INT_PTR CALLBACK OAUValInDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::StatelessDialogProc<ValueBox>(dialog, msg, wp, lp);
}

}  // extern "C"

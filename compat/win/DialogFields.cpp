// The edit fields of a dialog.
#include "DialogFields.h"

namespace ovw {

std::wstring FieldText(HWND dialog, int id, size_t max) {
    std::wstring text(max + 1, L'\0');
    const int n = GetDlgItemTextW(dialog, id, text.data(), int(text.size()));
    text.resize(size_t(n > 0 ? n : 0));
    return text;
}

void ReselectField(HWND dialog, int id) {
    HWND field = GetDlgItem(dialog, id);
    SetFocus(field);
    SendMessageW(field, EM_SETSEL, 0, -1);
}

}  // namespace ovw

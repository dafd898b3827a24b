// The edit fields of a dialog.
#include "compat/win/DialogFields.h"

namespace ovw {

std::wstring FieldText(HWND dialog, int id, size_t max) {
    // One place more than max, for the terminating zero: a max of 5 asks for 6, of which at most 5
    // are text.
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

std::u16string TakeBlockText(HGLOBAL block) {
    std::u16string text;
    if (!block) return text;
    if (const auto* p = static_cast<const char16_t*>(GlobalLock(block))) {
        // The block's size can be larger than was asked for, so it only bounds the search for the
        // terminator.
        const size_t room = GlobalSize(block) / sizeof(char16_t);
        size_t n = 0;
        while (n < room && p[n]) ++n;
        text.assign(p, n);
        GlobalUnlock(block);
    }
    // Freed even when locking failed; the caller must not use the handle afterwards.
    GlobalFree(block);
    return text;
}

}  // namespace ovw

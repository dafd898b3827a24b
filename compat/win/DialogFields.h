// The edit fields of a dialog: their text read up to a limit, and a field handed back to the user after its
// entry was refused.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace ovw {

// The text of control `id` of `dialog`, cut after `max` characters; empty when the dialog has no such control.
std::wstring FieldText(HWND dialog, int id, size_t max);

// The zero-terminated UTF-16 text of a global memory block (up to the block's end when it has no terminator);
// the block is freed. Empty for a null block.
std::u16string TakeBlockText(HGLOBAL block);

// Focuses control `id` of `dialog` with its whole text selected, so that what is typed next replaces it.
void ReselectField(HWND dialog, int id);

}  // namespace ovw

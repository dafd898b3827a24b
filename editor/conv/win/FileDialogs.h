// The editors' open and save dialogs for a document slot: the filters and titles of the editor module, the
// slot's format as the selected filter, and the chosen file and format taken into the slot.
#pragma once
#include <windows.h>

namespace conv {

// The commands whose dialogs RunFileDialog shows.
inline constexpr int kCmdOpenDocument = 24, kCmdSaveDocument = 25, kCmdKeyboardFile = 26, kCmdOpenActive = 27,
                     kCmdSaveActive = 28, kCmdCharInfoFile = 37;

// Sets the file-name buffer of the dialogs (`size` units, MAX_PATH at least); null gives back the dialogs' own.
void SetFileDlgBuffer(wchar_t* buffer, DWORD size = MAX_PATH);

// The open (commands 24, 27) or save (25, 26, 28, 37) dialog over `owner`, starting at `initialName` (may be
// null), for document slot `slot`. The file-type box lists the document formats for commands 27 and 28, with
// the slot's format selected; the others list their one kind of file. Overwriting asks first, the folder must
// exist (and, when opening, the file), and a Help button is shown. On success the slot takes the path, title and
// chosen format (the keyboard and character-information files leave the slot as it was) and the chosen path is
// returned, in the dialogs' buffer; null when cancelled or the command has no dialog.
const wchar_t* RunFileDialog(HINSTANCE module, HWND owner, int command, const wchar_t* initialName, int slot);

}  // namespace conv

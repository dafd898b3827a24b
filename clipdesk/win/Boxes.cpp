// The clip editor's message boxes, questions, help and the open and save dialogs its commands share.
#include "clipdesk/win/ClipDeskInternal.h"

#include "base/core/AnsiText.h"
#include "compat/win/FileChooser.h"
#include "compat/win/ResourceText.h"

namespace clipdesk {

std::wstring Str(UINT id) { return ovw::LoadResourceString(E().instance, id); }

void Help(UINT context) { WinHelpW(E().main, L"CLIPDESK.HLP", HELP_CONTEXT, context); }

int Message(UINT stringId, UINT flags, const std::wstring& text) {
    return MessageBoxW(E().main, text.empty() ? Str(stringId).c_str() : text.c_str(), Str(IDS_CD_CAPTION).c_str(), flags);
}

// A media path as the 8-bit text that clip files and media strings keep; false, after a box that names it,
// when the code page cannot spell it.
bool MediaPath8(const std::wstring& path, std::string* narrow) {
    if (base::NarrowAnsiPath(path, narrow)) return true;
    Message(0, MB_OK | MB_ICONEXCLAMATION, ovw::FillIn<wchar_t>(Str(IDS_CD_PATH_BEYOND_CODE_PAGE), {path}));
    return false;
}

int AskToSave(UINT stringId) { return Message(stringId, MB_YESNOCANCEL | MB_ICONEXCLAMATION); }

bool FileDialog(bool save, const std::wstring& filter, DWORD flags, std::wstring* path, const wchar_t* extension) {
    ovw::FileChoice choice;
    choice.owner = E().main;
    choice.filter = filter;
    choice.file = path->substr(0, MAX_PATH - 1);
    choice.defaultExtension = extension ? extension : L"";
    choice.flags = flags;
    if (!(save ? ovw::ChooseSaveFile(choice) : ovw::ChooseOpenFile(choice))) return false;
    *path = choice.file;
    return true;
}

}  // namespace clipdesk

// The File Management dialog of the editors: copy a file, move a file, append one file to another into a
// third, or convert a lesson script (to XML, or as the program converts it). It comes from an editor module
// (its template 70), whose strings it uses.
#pragma once

#include <windows.h>

#include <string>

namespace package {

// The conversion of a script file into another form (IDM_CONVERT_SCRIPT): false with `error` when it failed.
using ScriptConverter = bool (*)(const wchar_t* source, const wchar_t* target, std::wstring* error);

// Initial parameter: the command it was opened with (IDM_COPY_FILE, IDM_MOVE_FILE, IDM_APPEND_FILE or
// IDM_CONVERT_SCRIPT), its mode for its whole life. Ends with 0 after a done operation, 1 on Cancel.
INT_PTR CALLBACK FileMgmtDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

// The box of a refused or failed operation, owned by `dialog`. `kind`: 1 a blank name (a = length of source 1,
// b = of the destination), 2 source and destination the same file, 3 a failed copy, move or export (a = the command),
// 4 a blank name in an append (a, b, c = lengths of source 1, source 2, destination), 5 a source of an append
// that is its destination (a = 0 for source 1, b = 0 for source 2), 6 a failed append (a = what failed: 1
// source 1, 2 source 2, 3 the destination).
void ReportFileMgmtError(HWND dialog, int kind, int a, int b, int c);

// The command: runs the dialog of `module` over `owner` in the mode `command`; its end value, -1 when it
// could not be shown. IDM_CONVERT_SCRIPT converts the source into the destination with `convert`, when given,
// else exports it to XML.
INT_PTR ShowFileMgmtDialog(HINSTANCE module, HWND owner, UINT command, ScriptConverter convert = nullptr);

}  // namespace package

// The candidate list of a clause: a small dialog of the library that offers the candidates and answers the one
// chosen.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace ovjpn {

extern HINSTANCE g_module;

// Runs the list owned by `owner` with `selected` preselected; the index chosen with OK, a double click or
// Enter, or -1 when it was cancelled or could not be shown.
int RunCandidateList(HWND owner, const std::vector<std::u16string>& candidates, int selected);

// The list's procedure.
INT_PTR CALLBACK CandidateListDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

}  // namespace ovjpn

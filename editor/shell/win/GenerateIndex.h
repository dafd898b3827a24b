// Generate Index: a dictionary of the dictionaries' folder indexed through the dictionary library's index builder,
// and its names given to a language's settings.
#pragma once

#include <windows.h>

// Dialog 12 offers the dictionary (*.dic) and index (*.idx) files of the dictionaries' folder (section WinOrvan,
// key Dictionaries of `iniPath`; the data folder when it names none) and the installed languages. On OK the
// dictionary is indexed, its progress shown on `statusBar` (when given), a failure told in a box; when a
// language was chosen, the dictionary's and index's names go into section Dictionary (DictFile, IndexFile) of
// that language's settings file. 1 when the index was built.
extern "C" INT_PTR CALLBACK GenIdxDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
int GenerateDictionaryIndex(HINSTANCE module, HWND window, const char* iniPath, HWND statusBar);

// What the shell's Wine tests share: the authoring program's resource module, a copy of the run-time data
// folder that the language library uses for the whole run (so that tests may change its files), boxes answered
// from a second thread, and the texts of a box.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <thread>

namespace shelltest {

HINSTANCE Module();              // ovarc.dll
const std::wstring& DataFolder();  // the language library's data folder for this run
std::string DataFile(const char* name);  // a file of it, as an 8-bit path
std::string IniPath();           // its winorvan.ini

// Waits on a second thread for a shown dialog of this process whose title starts with `title`, then acts on it.
std::thread OnDialog(const std::wstring& title, std::function<void(HWND)> act);
// The texts of a dialog's static controls, joined by newlines.
std::wstring StaticTexts(HWND dialog);
// Waits until the window is gone or hidden.
void WaitGone(HWND window);
// Posts a button's click to its dialog.
void Press(HWND dialog, int id);
// A list or combo box selection made as a user makes it: the selection, then its notice to the dialog.
void PickListEntry(HWND dialog, int list, int index);

// The language menu of a hidden frame, through which a test adds and deletes languages as the program does.
class LanguageMenu {
public:
    LanguageMenu();
    ~LanguageMenu();
    LanguageMenu(const LanguageMenu&) = delete;
    LanguageMenu& operator=(const LanguageMenu&) = delete;
    bool Add(std::string file);
    bool Delete(const std::string& name);

private:
    HWND frame_ = nullptr;
    HMENU popup_ = nullptr;
};

// The value of Language<id> of section WinOrvan in winorvan.ini.
std::string ListedLanguage(int id);

}  // namespace shelltest

// Text documents in edit windows: a file loaded into a window's edit engine, and a window's text saved, in the
// format of the window's document slot.
#pragma once
#include "Surrogates.h"

#include <windows.h>

namespace conv {

// The document commands that load and save.
inline constexpr int kCmdOpenDocument = 24, kCmdSaveDocument = 25, kCmdOpenActive = 27, kCmdSaveActive = 28;

// Loads the file `name` (a path, with a format name after it when it carries one) into the edit window, whose
// pane index is its document slot: the slot takes the name, format 8 asks for the conversion, the start checks
// and open errors ask and tell through the module's dialogs. Hard and soft line ends are kept as the engine's
// end cells; the window's title gets " : " and the file's title, the caret stands at the start. Non-zero when
// loaded; without a name nothing is loaded.
int LoadTextFile(HINSTANCE module, HWND window, int command, SurrogateMap& map, const wchar_t* name);
// Saves the edit window's text to its slot's file in the slot's format (format 8 asks for the conversion): each
// line, and a line end where the line ends hard. The file is written beside and then replaced, so a failed save
// leaves the old file. Non-zero when saved; a slot without a path, or save-as, saves nothing.
int SaveTextFile(HINSTANCE module, HWND window, int command, bool saveAs, const SurrogateMap& map);

}  // namespace conv

// Text documents in edit windows: a file loaded into a window's edit engine, and a window's text saved, in the
// format of the window's document slot.
#pragma once
#include "editor/conv/win/FileDialogs.h"
#include "editor/conv/core/Surrogates.h"

#include <windows.h>

#include <functional>
#include <memory>

namespace conv {

// Loads the file `name` (a path, with a format name after it when it carries one) into the edit window, whose
// pane index is its document slot: the slot takes the name (without a name, the open dialog of `command` asks
// for file and format), format 8 asks for the conversion, the start checks and open errors ask and tell through
// the module's dialogs. Hard and soft line ends are kept as the engine's end cells; the window's title gets
// " : " and the file's title, the caret stands at the start. Non-zero when loaded.
int LoadTextFile(HINSTANCE module, HWND window, int command, SurrogateMap& map, const wchar_t* name);
// Saves the edit window's text to its slot's file in the slot's format (format 8 asks for the conversion): each
// line, and a line end where the line ends hard. A slot without a path, or save-as, asks for the file and format
// in the save dialog of `command` first. The file is written beside and then replaced, so a failed save leaves
// the old file. Non-zero when saved.
int SaveTextFile(HINSTANCE module, HWND window, int command, bool saveAs, const SurrogateMap& map);

// A document's table of supplementary characters, empty; none (after the box that says so) when memory is
// short.
std::unique_ptr<SurrogateMap> AllocConversionState();

// Answers of AskSaveChangesEx.
inline constexpr int kSaveCancelled = 0, kSaveDone = 1, kSaveDeclined = 2, kSaveNothingModified = 3;
// Whether the lesson has changes, from the program that keeps the lesson; without one, the lesson's panes
// (0..4) having changes stands for it.
void SetLessonModifiedQuery(std::function<bool()> query);
// The question before a close. For an edit window (`lesson` false): when it has changes, the three-button
// warning of `messageId` asks; its first button sends the frame the save-as command with the window, its second
// lets the changes go. For the lesson: when it has changes the question is the same and the first button sends
// the frame the lesson's save-as command; after that save the lesson's panes count as unchanged and the sixth
// pane is asked on its own. Cancelled also when the save fails, so that no change is lost by the close.
int AskSaveChangesEx(HINSTANCE module, HWND window, int messageId, bool lesson);
// The same question: 0 when the close is to stop, else non-zero.
int AskSaveChanges(HINSTANCE module, HWND window, int messageId, bool lesson);

}  // namespace conv

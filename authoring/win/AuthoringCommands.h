// The authoring commands of the frame's dispatch. They come in families (task types, task list, media and
// command dialogs, command insertion, options and run); each family answers the command ids it owns and leaves
// the others to the next.
#pragma once

#include <windows.h>

// True when `id` is one of the family's commands, with the command's result in `*result`.
using AuthoringCommandFamily = bool (*)(HWND frame, UINT id, int* result);

// ---- The families, asked in the order of kAuthoringFamilies (AuthoringCommands.cpp) ----
bool DoClipEditorCommand(HWND frame, UINT id, int* result);
bool DoTaskListCommand(HWND frame, UINT id, int* result);
bool DoMediaCommand(HWND frame, UINT id, int* result);  // audio, video and speech commands
bool DoCommandDialogCommand(HWND frame, UINT id, int* result);
bool DoPictureCommand(HWND frame, UINT id, int* result);  // picture and hot-area commands
bool DoOptionsCommand(HWND frame, UINT id, int* result);
bool DoAnswerDialogCommand(HWND frame, UINT id, int* result);
bool DoClozeCommand(HWND frame, UINT id, int* result);

// The authoring command `id`; false when no family owns it.
bool DoAuthoringCommand(HWND frame, UINT id, int* result);

// Marks the active pane as changed, as the commands that write into it do.
void MarkActivePane();

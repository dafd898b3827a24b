// The clip editor's program: its main window with the media and clip lists, the transport, the marks and the
// file commands, over one media device at a time. ClipDesk_Start makes the window; the program's message loop
// (or a test's) then serves it. The other functions are the steps the commands take after their file dialogs,
// for callers that already have the path.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// Registers the classes, makes and shows the main window and lists the media devices. Null when start-up
// failed (no usable device: the user was told).
HWND ClipDesk_Start(HINSTANCE instance, int show);
// The accelerator table of the main window (for the message loop).
HACCEL ClipDesk_Accelerators();

// The file commands after their dialogs.
bool ClipDesk_OpenClipFile(const std::wstring& path);
bool ClipDesk_SaveClipFile(const std::wstring& path);
// A media file or device name: added to the media list when new, selected and opened.
void ClipDesk_SelectMediaFile(const std::wstring& name);
// Saves the recording under `path` (its extension becomes ".wav").
bool ClipDesk_SaveRecordedWave(const std::wstring& path);

// What the window shows, for tests.
struct ClipDeskState {
    UINT device = 0;
    uint32_t type = 0, markIn = 0, markOut = 0, position = 0, start = 0, length = 0;
    bool playing = false, recording = false, recordingSaved = true, clean = true;
    HWND videoWindow = nullptr;
    size_t deviceCount = 0;
};
ClipDeskState ClipDesk_State();

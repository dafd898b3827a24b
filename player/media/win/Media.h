// Media in the player: the media player of the sound commands (one device, no video window), the clip player
// of the video commands (one device, a video window in the main window, an overlay device for videodiscs),
// the lesson's clip list they share and the Media Controls window that drives whichever was used last.
//
// Everything runs on the user-interface thread, over the platform's media control interface. Nothing
// unwinds out of these functions.
#pragma once

#include <windows.h>

#include "player/session/core/LessonSession.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

inline constexpr wchar_t kMediaBarClassName[] = L"MCI Control Bar";
inline constexpr UINT kMainMediaTimer = 2;   // the main window's clip end watch (mode 6), 1000 ms

// Children of the Media Controls window.
enum : UINT {
    IDC_MEDIA_PLAY = 200, IDC_MEDIA_PAUSE = 201, IDC_MEDIA_STOP = 202, IDC_MEDIA_TO_START = 203,
    IDC_MEDIA_TO_END = 204, IDC_MEDIA_BAR = 205,
};

// What media needs of the rest of the player.
struct MediaHooks {
    // The author's text of a section (7: the recording prompt); none when the lesson has none.
    std::function<std::optional<std::u16string>(int section)> authorText;
    // The longest recording the player makes, in milliseconds (0: an hour). A lesson that asks for more gets
    // this much, and the student is told the recording was cut.
    uint32_t longestRecording = 0;
};

// Sets the player's main window, its settings file and the hooks, and serves the sound, video and media
// controls commands. Registers the Media Controls window's class. True on success.
bool Media_Install(HINSTANCE instance, HWND main, const std::string& iniPath, MediaHooks hooks);
// Creates the (hidden) Media Controls window owned by `owner`; null when it or its images cannot be had.
HWND MediaBar_Create(HWND owner);
HWND MediaBar_Window();
// The owner was clicked or activated: once that is done, the window is put on top again, also where the display
// raises the clicked window alone (an X display without a window manager).
void MediaBar_RaiseAfterOwner();

// ---- What the rest of the player calls
// Stops the media player when a file is open (before a box, at task changes, after an answer).
void Media_PauseIfOpen();
// When the clip player was used last: hides the video window, stops the clip and the controls timer.
void Clip_Halt();
// The lesson start hands the media the lesson's session: its files are found in the lesson's folder and its
// clip list beside it, under the same base name.
void Media_StartLesson(const player::LessonSession& session);
// The lesson's end: closes the devices, frees the clip list and clears the state; the session is let go.
void Media_Reset();
void Clip_Reset();
// Plays the current segment again, from its start or, with `fromCurrent`, from where it stands. 1 when it
// plays.
int Media_PlaySegment(bool fromCurrent);
// Plays the current clip again in its play mode. 1 when it plays.
int Clip_Play(bool fromCurrent);
// The main window's timer 2: a clip played with its end watched is stopped and hidden once it has ended.
void Clip_CheckEnd();
// A message box of the player (`box` shows it): a playing sound or clip stops before it shows, and a video
// window that was shown comes back after it closes. The box's result.
int Media_AroundBox(const std::function<int()>& box);
// Brings the video window over the lesson windows (after the sequencer placed them).
void Clip_BringToTop();
// Shows the video window of an open video clip again (after a message box hid it); a clip played as sound
// only keeps it hidden.
void Clip_ShowVideo();
bool Clip_VideoShown();
// The main window was hidden (media stop, the video's state kept) or shown again.
void Media_MainShown(bool shown);
// The main window went inactive or became active: a video that was shown and playing when it went inactive
// is shown again, and the Media Controls window is put on top again.
void Media_MainActivated(bool active);
// The video window, for the palette messages; null when none.
HWND Clip_VideoWindow();
// Menu state: a segment has been played and can be played again; a video clip is open.
bool Media_AudioReady();
bool Media_VideoOpen();
// The Media Controls menu item: shows the window without activating it, or hides it.
void Media_ToggleControls();

// Position queries on the media player's open device, in its time format; 0 when none is open.
DWORD Media_GetPosition();
DWORD Media_GetLength();

// Spoken answers on Windows: the speech back end chosen from the settings (the speech-recognition library or
// the second, message-driven recognition library, each loaded by its file name and bound by name), and the
// speech command that drives it.
//
// Everything runs on the user-interface thread. Nothing unwinds out of these functions.
#pragma once

#include <windows.h>

#include "player/session/core/LessonSession.h"
#include "player/session/core/PlayerSettings.h"
#include "player/speech/core/SpeechRecognizer.h"

#include <functional>
#include <memory>
#include <string>

namespace ovfw { class CWinApp; }

// What the speech commands need of the program. Every member may stay empty.
struct SpeechHooks {
    // The author's text n (the speaking and calibration prompts), empty when the lesson has none.
    std::function<std::u16string(int n)> authorText;
    // A message box without owner; `title` empty for none.
    std::function<void(const std::string& text, const std::string& title, UINT flags)> box;
    // A spoken answer for the waiting task, to be judged (empty when nothing was heard): true when it was taken,
    // false when it was turned down and the task still waits for it (no pass allowed, an answer already used,
    // a neutral answer).
    std::function<bool(const std::u16string& answer)> answer;
    // Live speech is heard from before its prompt shows until the recognition ends: on, then off again.
    std::function<void(bool on)> listening;
};

// The second library's message pump is the application object's; start-up registers it before the back end
// is chosen.
void SetSmapiApplication(ovfw::CWinApp* app);

// The back end that Recog and SpeechDLL of [WinOrvan] name: "VXAPI" (any case) the speech-recognition library,
// "SMAPI" the second library, anything else none.
std::unique_ptr<player::speech::SpeechRecognizer> SelectSpeechBackEnd(player::IniSource& ini);
// The speech-recognition library `file`, loaded on the first call and kept; its 20 calls bound by name. None
// when it cannot be loaded or lacks a call (the module is freed; the next call tries again).
std::unique_ptr<player::speech::SpeechRecognizer> LoadSpeechLibrary(const std::string& file);
// The same for the second library: its 19 calls, and a hidden window of the engine's own.
std::unique_ptr<player::speech::SpeechRecognizer> CreateSmapiEngine(const std::string& file);

// Chooses the back end from the settings at `iniPath`, registers the speech command and hands the speech
// variables the engine's results.
void Speech_Install(const std::string& iniPath, SpeechHooks hooks);
// The lesson start hands the speech command the lesson's session (whose task says whether a wave file is
// heard at this asking); the lesson end takes it back.
void Speech_StartLesson(player::LessonSession& session);
void Speech_EndLesson();
// Program end: the engine is destroyed (its library stays loaded until the process ends).
void Speech_Shutdown();
// The current engine (none without a back end); tests and start-up read it.
player::speech::SpeechRecognizer* Speech_Engine();

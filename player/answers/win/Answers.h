// The player's answers on Windows: the answer field where the Question section leaves its caret, Enter
// judging the typed answer against the current task's answer lists, the author's feedback and its wait, the
// answer display command, and the actions a task expects (keys, clicks on text and hotspots, object clicks and
// drags, text marked with the right button).
//
// Everything runs on the user-interface thread. Nothing unwinds out of these functions.
#pragma once

#include <windows.h>

#include "player/flow/core/Sequencer.h"
#include "player/session/core/LessonSession.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// What the answers need of the program. Every member may stay empty.
struct AnswersHooks {
    // Shows the continue prompt in `window` and waits for the space bar or a click, ending when *waitSwitch
    // goes false: 0 when the wait ended because the application quits. Empty: a message loop of our own
    // that waits for the switch.
    std::function<int(bool* waitSwitch, HWND window)> waitPrompt;
    // The author's text n, none when the lesson has none.
    std::function<std::optional<std::u16string>(int n)> authorText;
    // Shows a message box text (default: a box with the program's title and an OK button).
    std::function<void(const std::u16string& text, HWND owner)> notice;
    // A random message of the author's list of verdicts for right (kind 1) or wrong (kind 0) answers, none
    // when the lesson has none.
    std::function<std::optional<std::u16string>(int kind)> randomVerdict;
    // Stops a playing clip or sound before an answer is judged.
    std::function<void()> stopMedia;
};

// Registers the answer display command (op::kAnswerDisplay) and the lesson windows' hooks for actions,
// marked text, the first correct answer and the answer length. Once, after LessonWindows_Init and Flow_Install.
void Answers_Install(AnswersHooks hooks = {});
// Lesson start: the answers are handed the lesson's session, whose progress and record of answers they keep
// until the lesson ends; its last answer, used answers and action counters start empty.
void Answers_StartLesson(player::LessonSession& session);
void Answers_EndLesson();

// The main window forwards WM_KEYDOWN (not repeats) while no wait prompt or feedback wait is on. Enter is
// taken here (VK_RETURN) and judges the answer; the '\r' character that follows is swallowed by
// Answers_OnChar. Esc is not taken (false): the program asks whether to quit. True when consumed.
bool Answers_OnKeyDown(HWND main, UINT vk);
// The main window forwards WM_CHAR likewise. True when consumed.
bool Answers_OnChar(HWND main, wchar_t ch);
// A system key released in a Chinese language (F10 with `alt` set when Alt is down): the search-mode keys
// toggle their bits, F10 chooses the default characters for the pinyin before the caret, or puts the last
// choice in again. False when the main window's own handling of the key is not to follow.
bool Answers_ChineseSysKey(UINT vk, bool alt);

// The lesson flow's hooks (FlowHooks findResponse, showFeedback, showAnswers, resetAnswer).
// `feedbackOffset` of a response found is the offset of its feedback section in the task's body, 0 for none.
std::optional<player::flow::Response> Answers_FindResponse(uint16_t task, uint16_t type);
void Answers_ShowFeedback(uint16_t task, const player::flow::Response& r);
void Answers_ShowCorrect(uint16_t task);
// After the task's Question section ran again (a task that collects several answers), the objects of the
// right answers already given are greyed once more: they take no more clicks or drags. Not for a repeatable
// task, whose answers may be given again.
void Answers_GreyAnswered(uint16_t task);
// The task's expected actions and then its correct typed answers, as the score transcript lists them.
std::vector<std::u16string> Answers_CorrectTexts(uint16_t task);
void Answers_Reset(bool erase);
// Sets the lesson flow's hooks findResponse, showFeedback, showAnswers and resetAnswer of `hooks` (a FlowHooks)
// to the answers' own.
template <class Hooks>
void Answers_HookFlow(Hooks& hooks) {
    hooks.findResponse = Answers_FindResponse;
    hooks.showFeedback = Answers_ShowFeedback;
    hooks.showAnswers = Answers_ShowCorrect;
    hooks.resetAnswer = Answers_Reset;
}
// The current language changed: an open Japanese composition is committed as it stands.
void Answers_LanguageChanged();

// A spoken answer: `text` becomes the answer of the waiting task, shown where the Question window's caret
// stands (the task's question may still be running), and is judged as if the student had typed it. False
// when the answer was turned down and the task still waits (EvaluateAnswer).
bool Answers_SpokenAnswer(const std::u16string& text);
// While a spoken answer is heard (its prompt included), keys typed are no answer: the answer field takes none.
void Answers_SetListening(bool on);

// Look Up Word: the text last marked in a lesson window (once), else the answer, in the on-line dictionary of
// the current language's dictionary files, found in the folder that [WinOrvan] Dictionaries of the settings at
// `iniPath` names. A look-up without a choice, or whose files cannot be opened, shows the text as marked text.
void Answers_LookUpWord(const std::string& iniPath);

// The answer being typed (tests and the Previous Answer command read it).
std::u16string Answers_Text();
// The text of the last action given (the transcript's student response for actions).
std::u16string Answers_ActionText();

// What the player's Wine tests share: a fresh copy of the run-time data for each test, the player started in
// this process, the rich-text dump of a lesson window, and a student who plays a lesson to its end: every
// continue prompt and feedback wait answered with the space bar, the given answers typed one by one with Enter,
// every message box read and answered.
#pragma once

#include "base/core/AnsiText.h"
#include "player/windows/win/LessonWindows.h"
#include "player/app/win/Player.h"
#include "player/flow/win/LessonFlow.h"
#include "suite/ovtxt/TextServices.h"
#include "langinfo/ovkey.h"
#include "suite/ovrtw/ovrtw.h"
#include "testing/lesson/LessonTest.h"
#include "testing/wintest/WinTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using ovtest::Dump;
std::wstring Title(HWND w);
bool HasText(HWND w, const wchar_t* text);
// The lines of a rich-text dump without their format records, joined by '|'; a character past ASCII is '?'.
std::string PlainLines(const std::wstring& dump);
// A Windows path as the Linux programs beside Wine (a test's servers) see it; empty when Wine does not say.
std::string UnixPath(const std::wstring& path);
// Starts the machine's python3 beside Wine on `script` with `folder` as its argument (a test's server); false
// when it could not be started.
bool StartPython(const std::wstring& script, const std::wstring& folder);
void WriteUtf16File(const std::wstring& path, const std::u16string& text);
// A script written with the suite's signature and compiled by the text-services library.
void CompileScript(const std::wstring& path, const std::u16string& script);

// A continue prompt or the Diagnostic wait is on.
bool PromptOn();
// The lesson waits for the student's answer to a task, with no prompt or wait on.
bool AnswerAwaited();
// Keys as the main window gets them: characters, and '\b' as the Backspace key; then the pending messages run.
void TypeKeys(std::u16string_view keys);
// The Question window shows `text`.
bool QuestionShows(const std::u16string& text);
// Pumps until `done` holds, also inside the player's nested waits, answering each prompt with the space bar.
bool Play(std::function<bool()> done, DWORD timeoutMs = 10000);

struct PlayResult {
    bool ended = false;
    std::vector<std::wstring> boxes;   // the message boxes, in order
    std::vector<std::wstring> captions;   // and their titles
    std::wstring question;             // the Question window's last dump
    std::string shown;                 // what the Question window showed, in order: lines by '|', texts by " / "
    std::vector<std::string> diagnostics;   // the Diagnostic window's texts while the student waited on them
    size_t typed = 0;                  // answers typed
    // The Text window's lines whenever it showed them from a later line than the first although it was tall
    // enough for all of them (a passage scrolled out of view).
    std::vector<std::string> scrolledTexts;
    std::vector<std::string> texts;    // the Text window's lines by '|', each time they changed
    std::wstring LastBox() const { return boxes.empty() ? std::wstring() : boxes.back(); }
};
// Runs a compiled lesson from the main window (command 207) and plays it to its end with `answers`, each typed
// as characters and ended with Enter when the player waits for an answer.
// With `capture`, the main window is captured to that PNG at the feedback the student reads as the
// `captureAt`-th (from 0).
PlayResult PlayLesson(const std::filesystem::path& lesson, const std::vector<std::u16string>& answers,
                      DWORD timeoutMs = 30000, const wchar_t* capture = nullptr, size_t captureAt = 0);

// The UTF-16 units of a text in hexadecimal ("4E2D 570B "), for messages about texts in any script.
std::string Hex(std::u16string_view s);
// The closing summary box of a lesson.
std::wstring Summary(int answered, int attempted, int first, int second, int third, const wchar_t* score);
// Texts as "[a] [b] ", for messages that show a list.
std::string Joined(const std::vector<std::string>& v);
// The feedback texts without the continue prompt and the format records.
std::vector<std::string> Feedback(const std::vector<std::string>& shown);

// What the student does when the player waits for an answer: types `typed` (with Enter), or clicks the item
// `click` of the Question window, or drags its item `drag` onto its item `onto`.
struct StudentAction {
    std::u16string typed{};
    std::string click{};
    std::string drag{}, onto{};
    std::function<void()> look{};  // instead of acting: the test looks at the player while it waits for an answer
};
// The next lesson played captures the first message box whose text starts with `prefix` as the PNG `name`.
void CaptureBoxInNextPlay(const std::wstring& prefix, const std::wstring& name);
// The next lesson played calls `look` each time the student reads a feedback, before passing it: on the
// player's thread, inside its wait for the feedback to be read.
void LookAtFeedbackInNextPlay(std::function<void()> look);
// PlayLesson with actions. With `capture`, the main window is captured to that PNG just before the first action.
PlayResult PlayLessonActing(const std::filesystem::path& lesson, const std::vector<StudentAction>& actions,
                            DWORD timeoutMs = 30000, const wchar_t* capture = nullptr);
// The centre of a named item of a rich-text window, in its client coordinates; (-1, -1) when it is not shown.
POINT ItemCentre(HWND rtw, const char* name);
// The answer's caret on the screen, as the Question window's hit testing places it: two pixels wide, as high as
// its line; all -1 when its line is not shown.
RECT AnswerCaretOnScreen();
// A list that opened for the answer lies next to its caret (`caret`, taken before the key that opened it): just
// below or just above the caret's line, without covering it, and across the caret's column. An empty text when
// it does; else what is wrong.
std::string BesideCaret(const RECT& list, const RECT& caret);

// A fresh copy of the run-time data (settings, languages, compiled and script lessons) in a temporary folder,
// which becomes the current folder and the language library's data folder.
class PlayerAppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void Set(const wchar_t* key, const wchar_t* value);
    // Starts the player with `commandLine` and pumps until its posted start-up commands ran.
    bool Start(const char* commandLine);
    // The lesson's first task: its directions are shown, their prompt answered.
    bool WaitForDirections(const wchar_t* text);

    ovtest::TempFolder folder_;
    std::wstring ini_;
    std::string cmd_;
    CPlayerApp app_;
};

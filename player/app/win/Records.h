// The student's login with the lesson and capture logs, and the score transcript of lessons played for a
// score. User-interface thread only; nothing unwinds out of these functions.
#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// ---- Login and logs
// Whether the settings keep records, so that the student logs in at start-up.
bool StudentLoginAsked();
// Start-up's login: 1 to go on (also when [WinOrvan] Records is not set), 0 when the program is to end (a
// class file is missing, the class is unknown, or the student cancelled). Shows dialog 102.
int StudentLogin();
// 1 when a student of the list has that login and password; otherwise says so and gives 0. The password is
// compared and forgotten.
int CheckLogin(const std::u16string& login, const std::wstring& password);
// Appends the lesson log's line of a lesson run (modes 1 and 3, lessons run from the class's lesson folder).
int WriteLessonRecord(uint16_t attempted, uint16_t correct);
// Appends a capture log line of the task's verdict (modes 2 and 3, same folder rule).
int WriteCaptureLine(uint16_t task, uint16_t verdict, const std::u16string& action);
// At the lesson end: the next run counts afresh and reads the capture log again.
void ResetCaptureCounters();
// The login of the student who logged in; empty without login.
std::u16string StudentLoginName();

// ---- Score transcript
// At the load of a lesson played for a score: asks for the name and ID (dialog 101) and starts the
// transcript of `lessonPath`. 1 when a transcript runs; 0 when the student cancelled or the file cannot be
// opened (`*cancelled` says which).
int StartTranscript(const std::filesystem::path& lessonPath, bool* cancelled = nullptr);
int EndTranscript();
int WriteTaskHeader(uint16_t task);
int WriteWindowSection(HWND window, const std::wstring& prefix, wchar_t fill, uint16_t count, bool onlyWithTranscript);
int WriteCorrectResponses(const std::vector<std::u16string>& answers);
int WriteStudentResponse(const std::u16string& response, uint32_t number);
int WriteScore(uint16_t total, uint16_t score);
// The full path of the running transcript; empty when none runs.
std::wstring TranscriptPath();

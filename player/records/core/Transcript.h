// The score transcript of a lesson played for a score: a UTF-16 text file that gathers, run after run, what a
// student saw and answered. These functions make its pieces as text; every line ends with CR LF.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace records {

// At most this much of a lesson window's text reaches the transcript.
inline constexpr size_t kMaxSectionText = 499;

// The transcript's file name: the first four characters of the name and of the ID, blanks made "_", then
// ".scr". Characters that cannot stand in a plain file name (folder separators, drive colons, wildcards,
// dots, control characters) become "_" too, and a name that would be a device's gets a "_" in front.
std::u16string TranscriptFileName(std::u16string_view name, std::u16string_view id);

// Two empty lines, the lesson (its path without extension, in capitals), 41 double quotes, name and ID.
std::u16string TranscriptLessonHeader(std::u16string_view lesson, std::u16string_view name, std::u16string_view id);
// 33 "#" and the task's number in its lesson (1 for the first).
std::u16string TranscriptTaskHeader(int taskNumber);
// The text of a lesson window (its first 499 characters) after an optional line of `count` fill characters
// and the prefix; nothing for an empty text.
std::u16string TranscriptWindowSection(std::u16string_view text, std::u16string_view prefix, char16_t fill,
                                       uint16_t count);
// An empty line, one numbered line per correct answer, an empty line.
std::u16string TranscriptCorrectResponses(const std::vector<std::u16string>& answers);
std::u16string TranscriptStudentResponse(std::u16string_view response, int number);
std::u16string TranscriptScore(unsigned total, unsigned score);

// The answers of a list of zero-terminated texts that an empty one ends.
std::vector<std::u16string> SplitAnswerList(std::u16string_view list);

}  // namespace records

// The author's feedback texts: the sections of the file "userint.mle" that replace the player's built-in
// messages. Two lists of verdict messages (sections 1 and 2) and single texts (3 to 21 and 32).
//
// The reader is platform-neutral: it takes the file's UTF-16 text and never reads past it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace player {

inline constexpr size_t kFeedbackMaxChars = 90000;   // characters of the file that are looked at
inline constexpr size_t kFeedbackLineChars = 255;    // characters of one text line
inline constexpr size_t kFeedbackListSlots = 256;    // messages of one list; further lines are dropped
inline constexpr int kFeedbackCorrect = 1, kFeedbackIncorrect = 2;
inline constexpr int kFeedbackContinue = 3;          // the wait prompt
inline constexpr int kFeedbackQuitLesson = 11, kFeedbackExit = 12, kFeedbackWelcome = 14;
inline constexpr int kFeedbackLastSection = 32;

struct AuthorTexts {
    bool loaded = false;
    std::vector<std::u16string> correct, incorrect;                 // sections 1 and 2
    std::optional<std::u16string> texts[kFeedbackLastSection + 1];  // sections 3 to 21 and 32; others stay none

    // The text of a single-text section; null when it has none (or is no such section).
    const std::u16string* Text(int section) const;
    // Empties both lists and every text.
    void Clear();
    // Releases every single text except the welcome text (the lesson end).
    void ReleaseForLessonEnd();
};

// Whether the player reads section `number` (1 to 21 and 32).
bool IsFeedbackSection(int number);

// Reads the sections of `file` (a byte-order mark is simply no section start; only the first
// kFeedbackMaxChars characters count) into `out`, adding to its lists and replacing its texts.
void ParseAuthorTexts(std::u16string_view file, AuthorTexts* out);

// The UTF-16 little-endian text of the file's bytes (an odd last byte is dropped).
std::u16string FeedbackFileText(const uint8_t* bytes, size_t size);

}  // namespace player

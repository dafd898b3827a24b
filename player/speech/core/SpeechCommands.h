// The speech command's operand and the texts it shows or writes, free of the platform.
//
// The command's operand is the rest of its group: the action (sub-command), a count K and K zero-terminated
// UTF-16 parameters. The action is read from there and nowhere else: the parameters never run as commands.
#pragma once

#include "player/session/core/Interpreter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace player::speech {

enum SpeechAction : uint16_t {
    kCalibrate = 0, kInit = 1, kExercise = 2, kSyntax = 3, kRecognise = 4, kAllScores = 5, kHighScore = 6,
    kLowScore = 7, kSave = 8, kAddOption = 9, kPitchTrack = 10, kPlay = 11, kEncoding = 12,
};
inline constexpr size_t kMaxSpeechParameters = 16;
inline constexpr size_t kMaxFileParameter = 260, kMaxNameParameter = 256, kMaxOptionText = 512;
inline constexpr size_t kResultBuffer = 256;

struct SpeechOperand {
    uint16_t action = 0;
    std::vector<std::u16string> parameters;
    // Parameter i (from 0) narrowed to 8 bits, at most `max` characters; none when it is not given.
    std::optional<std::string> Narrow(size_t i, size_t max) const;
};
// None when the operand is shorter than its action and count.
std::optional<SpeechOperand> ReadSpeechOperand(ByteSpan rest);

// The speech encoding: 1005 converts through the edit-window library's choice 1005, 17 widens each byte.
inline constexpr int kEncodingPlain = 17, kEncodingConverted = 1005;
int EncodingOf(std::u16string_view text);   // "U..." or "u...": 1005; anything else 17

// The words of the last recognition with their scores, one "name score" a line; a word without a name is
// given by its score alone.
std::string ScoresText(const std::vector<std::string>& words, const std::vector<float>& scores);
// "name score" of the highest or lowest word.
std::string WordScoreText(const std::string& name, float score);
// One line per pitch value: its index from 0, a blank, the value, a line feed.
std::string PitchTrackText(const std::vector<float>& values);

}  // namespace player::speech

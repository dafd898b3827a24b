// The player's own variables, which every lesson may name beside the ones it declares: the last answer, the
// marked text, a result, the speech engine's words and scores, and the time limit's clock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lessonfile {

struct SystemVariable {
    std::string name;
    uint16_t type = 0;  // kIntegerVariable, kStringVariable, kSpeechTextVariable or kSpeechScoreVariable
};

// The 40 variables in the order in which the player appends them after the lesson's own.
const std::vector<SystemVariable>& SystemVariables();

}  // namespace lessonfile

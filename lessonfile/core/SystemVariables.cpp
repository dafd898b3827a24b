// The player's own variables.
#include "lessonfile/core/SystemVariables.h"

#include "lessonfile/core/Lesson.h"

namespace lessonfile {

// Builds the list on the first call, inside a static's initialiser, and returns a reference to
// that same vector from then on. Row order matters: a row inserted or moved shifts the place of
// those behind it.
const std::vector<SystemVariable>& SystemVariables() {
    static const std::vector<SystemVariable> kVariables = [] {
        std::vector<SystemVariable> v = {{"response$", kStringVariable},
                                         {"mark$", kStringVariable},
                                         {"result", kIntegerVariable},
                                         {"v_lowwordname$", kSpeechTextVariable},
                                         {"v_highwordname$", kSpeechTextVariable}};
        // Numbering starts at 1, giving v_wordname1$ to v_wordname10$. Five rows above, three
        // loops of ten and five single rows make the 40 that the header promises.
        for (int i = 1; i <= 10; ++i) v.push_back({"v_wordname" + std::to_string(i) + "$", kSpeechTextVariable});
        for (int i = 1; i <= 10; ++i) v.push_back({"v_wordinfo" + std::to_string(i) + "$", kSpeechTextVariable});
        v.push_back({"v_lowscore", kSpeechScoreVariable});
        v.push_back({"v_highscore", kSpeechScoreVariable});
        for (int i = 1; i <= 10; ++i) v.push_back({"v_score" + std::to_string(i), kSpeechScoreVariable});
        v.push_back({"time_left", kIntegerVariable});
        v.push_back({"time_allowed", kIntegerVariable});
        v.push_back({"time_left$", kStringVariable});
        return v;
    }();
    return kVariables;
}

}  // namespace lessonfile

#include "player/session/core/LessonKeyboard.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using player::LessonKeyboard;

// Languages by a letter: W the first language (Western European), G Greek, R Russian.
LessonKeyboard::LangId Id(char c) { return c == 'W' ? 0 : c == 'G' ? 1 : 2; }
char Letter(LessonKeyboard::LangId id) { return id == 0 ? 'W' : id == 1 ? 'G' : 'R'; }

// Runs the steps, separated by blanks, on a player that starts in W with W as the previous language too:
//   start, start:X   a lesson starts (naming language X)     end:X   the lesson ends, X the student's own
//   ask, ask:X       a task is asked (naming its language X)  F3     F3
//   menu:X           X chosen from the language menu
// The language library is read in before each step as the player does, and a step that changes nothing
// leaves it as it was. Result: "current/previous lesson's", e.g. "G/W W"; "F3 did nothing" is appended when
// an F3 found no other language.
std::string Play(const std::string& steps, char startIn = 'W') {
    LessonKeyboard k;
    LessonKeyboard::LangId current = Id(startIn), previous = Id('W');
    std::string refused;
    std::istringstream in(steps);
    for (std::string step; in >> step;) {
        k.Sync(Id('W'), current, previous);
        const std::string verb = step.substr(0, step.find(':'));
        const char arg = step.find(':') == std::string::npos ? 0 : step.back();
        if (verb == "start") k.StartLesson(arg ? std::optional(Id(arg)) : std::nullopt);
        else if (verb == "end") k.EndLesson(Id(arg));
        else if (verb == "menu") k.SelectLanguage(Id(arg));
        else if (verb == "F3" && !k.SwitchLanguages()) refused = " F3 did nothing";
        else if (verb == "ask") {
            k.BeginTask();
            if (arg) k.TaskLanguage(Id(arg));
        }
        current = k.Current();
        previous = k.Previous();
    }
    return std::string{Letter(current), '/', Letter(previous), ' ', Letter(k.LessonLanguage())} + refused;
}

TEST(LessonKeyboard, KeyboardsAcrossTasksAndTheLanguageF3SwitchesTo) {
    struct Case { const char* steps; const char* expected; };
    const Case kCases[] = {
        // A task's own language is current while it is asked; F3 leads back to the lesson's.
        {"start:W ask:G", "G/W W"},
        // The next task names none: the lesson's language comes back.
        {"start:W ask:G ask", "W/G W"},
        {"start:R ask:G ask:G ask", "R/G R"},
        // F3, a wrong answer and its feedback, the task asked again with its keyboard: F3 still switches.
        {"start:W ask:G F3 ask:G", "G/W W"},
        {"start:W ask:G F3 ask:G F3", "W/G W"},
        {"start:W ask:G F3 F3", "G/W W"},
        {"start:W ask:G F3 ask:G F3 F3", "G/W W"},
        // The language menu, then F3 between the chosen language and the first one.
        {"start:W ask:R menu:G F3", "W/G W"},
        {"start:W ask:R menu:G F3 F3", "G/W W"},
        {"start:W ask:G menu:W F3", "G/W W"},
        // Choosing the current first language again keeps F3's other language.
        {"start:W ask:G menu:W menu:W F3", "G/W W"},
        // In a task that names no language, F3 and the menu choose the lesson's language for the tasks after.
        {"start:G ask F3 ask", "W/G W"},
        {"start:G ask menu:R ask", "R/W R"},
        // In a task with its own language they do not: the next task is the lesson's again.
        {"start:G ask:R F3 ask", "G/R G"},
        {"start:G ask:R menu:W ask", "G/W G"},
        // A task naming the lesson's language, and F3 from it.
        {"start:G ask:G F3 ask", "G/W G"},
        // A lesson that names no language is in the language current at its start.
        {"start ask:R ask", "W/R W"},
        // A lesson after one in which F3 was pressed: its language and F3 both work.
        {"start:G F3 end:W start:G", "G/W G"},
        {"start:G end:W", "W/G W"},
        // With no other language F3 has nothing to do.
        {"start:W ask F3", "W/W W F3 did nothing"},
    };
    for (size_t i = 0; i < std::size(kCases); ++i)
        EXPECT_EQ(Play(kCases[i].steps), kCases[i].expected) << "case " << i << ": " << kCases[i].steps;
}

TEST(LessonKeyboard, StartsFromWhatTheLanguageLibrarySays) {
    // The student was in Greek with Russian as the previous language: a lesson naming none keeps both.
    LessonKeyboard k;
    k.Sync(Id('W'), Id('G'), Id('R'));
    k.StartLesson(std::nullopt);
    EXPECT_EQ(k.Current(), Id('G'));
    EXPECT_EQ(k.Previous(), Id('R'));
    EXPECT_EQ(k.LessonLanguage(), Id('G'));
    EXPECT_EQ(Play("start ask:R ask", 'G'), "G/R G");
}

}  // namespace

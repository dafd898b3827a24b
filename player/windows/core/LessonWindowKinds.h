// The kinds of lesson window, which are also their child ids and the window numbers of the lesson commands,
// and the Tutorials menu's command of each tutorial.
#pragma once

#include "resources/ovres/OvresIds.h"

namespace player {

enum LessonWindowKind : unsigned {
    kDiagnosticWindow = 1,
    kQuestionWindow = 2,
    kTextWindow = 3,
    kDirectionsWindow = 4,
    kPopupEditWindow = 5,   // the edit-window library's popup: a window number, not a lesson window
    kTutorialBase = 0x10,   // Tutorial n is 0x10 + n
};
inline constexpr unsigned kMaxTutorials = 12;
inline constexpr bool IsTutorialKind(unsigned kind) {
    return kind > kTutorialBase && kind <= kTutorialBase + kMaxTutorials;
}

// Menu command of Tutorial n in the main window's Tutorials menu. Tutorials 1 to 10 keep 0x600 + n (the
// Shift+F1..F10 keys send these); 11 and 12 have commands of their own, since 0x60B and 0x60C are the popup
// edit window's hide and show commands.
inline constexpr unsigned TutorialMenuId(unsigned n) {
    return n <= 10 ? IDM_TUTORIAL_FIRST - 1 + n : IDM_TUTORIAL11 - 11 + n;
}

}  // namespace player

// Which of the main window's menu items are enabled and checked in which state of the player, and which of
// a task's commands the task refuses.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace player {

// What the menu states depend on, read from the player's windows and settings when a menu opens.
struct MenuInputs {
    bool lessonRunning = false;
    bool waiting = false;            // a continue prompt waits for the student
    bool locked = false;             // a wait prompt, a WAIT command or a walk of a task body runs
    bool videoOpen = false;          // a video clip is open
    bool audioReady = false;         // a sound is ready to be played again
    bool mediaBar = false;           // the Media Controls window exists ...
    bool mediaBarShown = false;      // ... and shows
    bool browserOpen = false;        // the Unicode browser is open
    bool saveAllowed = false;        // the settings allow saving and copying a window's text
    bool composer = false;           // the composition editor is beside the player
    bool directions = false;         // the lesson has a Directions window
    uint32_t taskFlags = 0;          // the current task's flags (0: no task)
    bool chinese = false;            // the current language is a Chinese one
    bool chineseStatusShown = false;
    unsigned scriptId = 0;           // the current language's script
    std::array<bool, 10> tutorialText{};   // Tutorials 1 to 10 exist and have text
    bool authorHelp = false;         // the lesson named a help file of its author
};

struct MenuItemState {
    unsigned id = 0;
    bool enabled = false;
    std::optional<bool> checked;     // none: the item's check mark is left as it is
    bool operator==(const MenuItemState&) const = default;
};

struct MenuStates {
    bool allEnabled = false;         // every item of every menu, by position, before `items`
    std::vector<MenuItemState> items;
    bool addAccent = false;          // the Add Accent item is offered (unlocked menus only)
    bool authorHelpText = false;     // the Author Help item is named anew (unlocked menus only)
};

// The states of the menu bar's items; `deadKeyIsF2`: the current language's dead key is F2.
MenuStates DecideMenuStates(const MenuInputs& in, bool deadKeyIsF2);

// Give Up and Pass sent by their key while the task does not allow them: the task refuses the command, and
// the student is told why instead of nothing happening.
bool TaskRefusesCommand(unsigned command, uint32_t taskFlags);

}  // namespace player

// Which commands of the authoring menu bar are enabled before a menu opens, from a record of the panes, the
// lesson and the current language. Each rule gives the items it sets in the order they are set; the window
// layer applies them to the menu, and items a rule does not name keep their state.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace shell {

inline constexpr int kScratchPane = 5;
inline constexpr int kCarriedPane = 4;

struct MenuState {
    int currentPane = -1;  // 0..5, -1 for none
    bool modelessOpen = false;
    bool searchDialogOpen = false;  // the modeless dialog is the Find or the Replace dialog
    bool modelessHasInsertControl = false;  // the modeless dialog is the cloze, directions or button one
    bool currentPaneEmpty = true;
    bool activePaneEmpty = true;
    bool activePaneWritable = false;
    // The current edit window.
    uint32_t undoPos = 0, undoCount = 0;
    bool readOnly = false;
    bool hasSelection = false;
    bool clipboardHasText = false;
    // The lesson: tasks of the root and the current one (the last task is the new, empty one).
    int taskCount = 0;
    int taskIndex = 0;
    int taskType = 0;
    // The current language.
    bool chinese = false;
    bool chineseStatusVisible = false;
    bool korean = false;
};

struct MenuItemState {
    uint16_t id;
    bool enabled;
    std::optional<bool> checked;
};
using MenuTable = std::vector<MenuItemState>;

MenuTable FileMenuRules(const MenuState& s);
MenuTable EditMenuRules(const MenuState& s);
MenuTable OptionsMenuRules(const MenuState& s);
MenuTable TaskMenuRules(const MenuState& s);
MenuTable InsertMenuRules(const MenuState& s);
// All five in the order the frame runs them.
MenuTable MenuRules(const MenuState& s);

// The state an item is left in by a table (the last setting wins); none when the table does not touch it.
std::optional<bool> FinalEnabled(const MenuTable& table, uint16_t id);

}  // namespace shell

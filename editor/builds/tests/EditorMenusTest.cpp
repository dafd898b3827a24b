#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/builds/core/EditorMenus.h"

namespace {

using editors::Edition;

// The final state of each item as letters: E enabled, G gray, - left alone.
std::string States(Edition e, const shell::MenuState& s, const std::vector<uint16_t>& ids) {
    const shell::MenuTable t = editors::EditorMenuRules(e, s);
    std::string out;
    for (uint16_t id : ids) {
        const std::optional<bool> on = shell::FinalEnabled(t, id);
        out += on ? (*on ? 'E' : 'G') : '-';
    }
    return out;
}

// Convert, Create Keyboard, Create Global File, Save As, Save, Print, Print Selection, Set Fonts, Add and
// Delete Language, Desktop Save, Generate Index, Sort Lines, Set Tools.
const std::vector<uint16_t> kItems = {1409, 1106, 1107, 1109, 1114, 1105, 1115, 1221,
                                      3001, 3002, 1603, 1217, 1216, 4051};

TEST(EditorMenus, EachEditionGraysItsOwnItems) {
    shell::MenuState text;
    text.currentPane = 0;
    text.activePaneEmpty = text.currentPaneEmpty = false;
    shell::MenuState empty = text;
    empty.activePaneEmpty = empty.currentPaneEmpty = true;
    struct Row {
        Edition edition;
        const char* withText;
        const char* withoutText;
    } rows[] = {
        {Edition::Versedit, "GEEEE---------", "GGGGG---------"},
        {Edition::Draftpad, "GGGEE--GGGG---", "GGGGG--GGGG---"},
        {Edition::Glossmod, "EGGEEEEGGGG---", "EGGGGGGGGGG---"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(States(r.edition, text, kItems), r.withText);
        EXPECT_EQ(States(r.edition, empty, kItems), r.withoutText);
    }
}

TEST(EditorMenus, FindFollowsTheToolWindowAndToolsTheLanguage) {
    shell::MenuState s;
    s.modelessOpen = true;
    s.korean = true;
    EXPECT_EQ(States(Edition::Draftpad, s, {1208, 1209, 1111, 1640, 1641, 1606, 1620, 1630, 1601}), "GGEEEGGGG");
    // Find and Replace stay usable while the tool window is one of their own dialogs.
    s.searchDialogOpen = true;
    EXPECT_EQ(States(Edition::Draftpad, s, {1208, 1209}), "EE");
    s.searchDialogOpen = false;
    s.modelessOpen = false;
    s.korean = false;
    s.chinese = true;
    s.chineseStatusVisible = true;
    EXPECT_EQ(States(Edition::Glossmod, s, {1208, 1209, 1640, 1641, 1606, 1620, 1630, 1601}), "EEGGEEEE");
    const shell::MenuTable t = editors::EditorMenuRules(Edition::Versedit, s);
    std::optional<bool> checked;
    for (const shell::MenuItemState& item : t)
        if (item.id == 1606) checked = item.checked;
    EXPECT_EQ(checked, std::optional<bool>(true));
    // Unchecked while the status window is hidden, also outside Chinese.
    s.chinese = false;
    s.chineseStatusVisible = false;
    for (const shell::MenuItemState& item : editors::EditorMenuRules(Edition::Versedit, s))
        if (item.id == 1606) checked = item.checked;
    EXPECT_EQ(checked, std::optional<bool>(false));
}

}  // namespace

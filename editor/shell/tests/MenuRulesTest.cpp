#include "editor/shell/core/MenuRules.h"

#include <gtest/gtest.h>

#include <initializer_list>

using namespace shell;

namespace {

constexpr std::initializer_list<uint16_t> kTaskTypes = {1310, 1311, 1312, 1301, 1320, 1340, 1341, 1343, 1342, 1309};

// Pane 0 current with text, a writable edit window and a lesson of `count` tasks with task `index` current.
MenuState Lesson(int count, int index, int type = 1) {
    MenuState s;
    s.currentPane = 0;
    s.currentPaneEmpty = false;
    s.activePaneEmpty = false;
    s.activePaneWritable = true;
    s.taskCount = count;
    s.taskIndex = index;
    s.taskType = type;
    return s;
}

// "E" enabled, "G" grayed, "-" untouched, per id.
std::string States(const MenuTable& t, std::initializer_list<uint16_t> ids) {
    std::string out;
    for (uint16_t id : ids) {
        const std::optional<bool> e = FinalEnabled(t, id);
        out += !e ? '-' : *e ? 'E' : 'G';
    }
    return out;
}

}  // namespace

TEST(MenuRules, FileOptionsAndEdit) {
    MenuState s = Lesson(1, 0);
    MenuTable t = MenuRules(s);
    EXPECT_EQ(States(t, {1409, 1101, 1104, 1112, 1111, 1208, 1106, 1114, 1607, 1608}), "EEEEEEEEEE");
    s.currentPane = kScratchPane;
    s.currentPaneEmpty = true;
    s.modelessOpen = true;
    t = MenuRules(s);
    EXPECT_EQ(States(t, {1409, 1101, 1104, 1112, 1111, 1208, 1209, 1106, 1114, 1607}), "EGGGEGGGGG");
    s.searchDialogOpen = true;  // the modeless dialog is the Find or Replace one
    EXPECT_EQ(States(MenuRules(s), {1208, 1209}), "EE");
    s.searchDialogOpen = false;

    const struct {
        uint32_t pos, count;
        bool readOnly, selection, clipboard, modeless;
        const char* expect;  // 1201 1202 1204 1205 1207 1222 1227 1206 1218 1212
    } edits[] = {
        {0, 0, false, false, false, false, "GGGGGGGGGE"},
        {2, 2, false, true, true, false, "EGEEEEEEEE"},
        {1, 3, false, false, true, true, "EEGGGGGEEG"},
        {1, 3, true, true, true, false, "GGGEGEEGGE"},
    };
    for (const auto& e : edits) {
        s = Lesson(1, 0);
        s.undoPos = e.pos;
        s.undoCount = e.count;
        s.readOnly = e.readOnly;
        s.hasSelection = e.selection;
        s.clipboardHasText = e.clipboard;
        s.modelessOpen = e.modeless;
        EXPECT_EQ(States(EditMenuRules(s), {1201, 1202, 1204, 1205, 1207, 1222, 1227, 1206, 1218, 1212}), e.expect)
            << e.expect;
    }
    s = Lesson(1, 0);
    s.activePaneEmpty = true;
    EXPECT_EQ(States(EditMenuRules(s), {1203}), "G");
}

TEST(MenuRules, TaskMenu) {
    // The last (empty) task current at index 0: Next and Previous grayed, the task types enabled; 1311 is left
    // as it stands.
    MenuTable t = TaskMenuRules(Lesson(1, 0));
    EXPECT_EQ(States(t, kTaskTypes), "E-EEEEEEEE");
    EXPECT_EQ(States(t, {1314, 1315, 1316, 1317, 1319}), "EEGGG");
    // The same with pane 1 current grays the task types too.
    MenuState s = Lesson(1, 0);
    s.currentPane = 1;
    EXPECT_EQ(States(TaskMenuRules(s), kTaskTypes), "GGGGGGGGGG");
    // The last task of three: Previous enabled.
    EXPECT_EQ(States(TaskMenuRules(Lesson(3, 2)), {1314, 1315, 1316, 1317, 1319}), "EEGEG");

    // An earlier task: only its own type's item, and the list moves.
    const struct {
        int type;
        const char* types;  // in kTaskTypes order
    } earlier[] = {
        {1, "E-GGGGGGGG"}, {16, "GEGGGGGGGG"}, {2, "G-EGGGGGGG"}, {4, "G-GEGGGGGG"}, {8, "G-GGEGGGGG"},
        {3, "G-GGGEGGGG"}, {32, "G-GGGGEGGE"}, {9, "G-GGGGGEGG"}, {7, "G-GGGGGGEG"}, {64, "G-GGGGGGGG"},
        {99, "E-EEEEEEEE"},
    };
    for (const auto& e : earlier) {
        t = TaskMenuRules(Lesson(4, 1, e.type));
        EXPECT_EQ(States(t, kTaskTypes), e.types) << e.type;
        EXPECT_EQ(States(t, {1314, 1315, 1316, 1317, 1319}), "EEEEE") << e.type;
    }
    // The first of several tasks: Previous grayed, Next enabled.
    EXPECT_EQ(States(TaskMenuRules(Lesson(3, 0)), {1316, 1317, 1319}), "EGE");

    // A modeless dialog or the scratch pane grays all but 1311 and stops there.
    s = Lesson(3, 0);
    s.modelessOpen = true;
    t = TaskMenuRules(s);
    EXPECT_EQ(States(t, kTaskTypes), "G-GGGGGGGG");
    EXPECT_EQ(States(t, {1314, 1315, 1316, 1317, 1319}), "GGGGG");
}

TEST(MenuRules, InsertMenuAndLanguages) {
    MenuState s = Lesson(1, 0);
    MenuTable t = InsertMenuRules(s);
    EXPECT_EQ(States(t, {1302, 1303, 1304, 1338, 1324, 1339, 1325, 1405}), "EEEEEEEE");
    EXPECT_EQ(States(t, {1606, 1620, 1630, 1601, 1640, 1641}), "GGGGGG");
    for (int pane : {4, 5}) {
        s.currentPane = pane;
        EXPECT_EQ(States(InsertMenuRules(s), {1302, 1303, 1304, 1338, 1324, 1339}), "GGEGGG") << pane;
    }
    s = Lesson(1, 0);
    s.modelessHasInsertControl = true;
    s.chinese = true;
    s.chineseStatusVisible = true;
    s.korean = true;
    t = InsertMenuRules(s);
    EXPECT_EQ(States(t, {1302, 1304, 1606, 1620, 1625, 1630, 1601, 1640, 1641}), "GEEEEEEEE");
    for (const MenuItemState& item : t)
        if (item.id == 1606) EXPECT_EQ(item.checked, std::optional<bool>(true));
}

#include "MenuRules.h"

#include <vector>

namespace shell {

namespace {

class Table {
public:
    void Set(const std::vector<uint16_t>& ids, bool enabled) {
        for (uint16_t id : ids) items.push_back({id, enabled, std::nullopt});
    }
    void Range(uint16_t first, uint16_t last, bool enabled) {
        for (uint16_t id = first; id <= last; ++id) items.push_back({id, enabled, std::nullopt});
    }
    MenuTable items;
};

// The task-type items and the task-list items of the Task menu.
const std::vector<uint16_t> kTaskTypesBut1311 = {1310, 1312, 1301, 1320, 1340, 1341, 1343, 1342, 1309};
const std::vector<uint16_t> kTaskLists = {1314, 1315, 1316, 1317, 1319};

}  // namespace

MenuTable FileMenuRules(const MenuState& s) {
    Table t;
    const bool scratch = s.currentPane == kScratchPane;
    t.Set({1101, 1102, 1103, 1104, 1112}, !scratch);
    t.Set({1111, 1409}, true);  // the export of a script to XML works on files: open in every state
    t.Set({1208, 1209}, !s.modelessOpen);
    t.Set({1106, 1107, 1109, 1114}, !s.currentPaneEmpty);
    return t.items;
}

MenuTable EditMenuRules(const MenuState& s) {
    Table t;
    t.Set({1201}, s.undoPos != 0 && !s.readOnly);
    t.Set({1202}, s.undoPos != s.undoCount && !s.readOnly);
    if (s.hasSelection) {
        t.Set({1204, 1207}, !s.readOnly);
        t.Set({1205}, true);
        t.Range(1222, 1227, true);
    } else {
        t.Set({1204, 1205, 1207}, false);
        t.Range(1222, 1227, false);
    }
    t.Set({1206, 1218}, s.clipboardHasText && !s.readOnly);
    t.Set({1203}, !s.activePaneEmpty);
    t.Set({1212}, s.activePaneWritable && !s.modelessOpen);
    return t.items;
}

MenuTable OptionsMenuRules(const MenuState& s) {
    Table t;
    t.Set({1608, 1609}, true);
    t.Set({1607}, s.currentPane != kScratchPane);
    return t.items;
}

MenuTable TaskMenuRules(const MenuState& s) {
    Table t;
    t.Set({1342}, false);
    if (s.modelessOpen || s.currentPane == kScratchPane) {
        t.Set(kTaskTypesBut1311, false);
        t.Set(kTaskLists, false);
        return t.items;
    }
    const int last = s.taskCount - 1;
    const int i = s.taskIndex;
    if (i >= last) {
        t.Set(kTaskTypesBut1311, true);
        t.Set({1314, 1315}, true);
        t.Set({1316}, false);
        t.Set({1317}, i != 0);
    } else {
        t.Set(kTaskTypesBut1311, false);
        t.Set(kTaskLists, false);
        switch (s.taskType) {
            case 1: t.Set({1310}, true); break;
            case 16: t.Set({1311}, true); break;
            case 2: t.Set({1312}, true); break;
            case 4: t.Set({1301}, true); break;
            case 8: t.Set({1320}, true); break;
            case 9: t.Set({1343}, true); break;
            case 7: t.Set({1342}, true); break;
            case 3: t.Set({1340}, true); break;
            case 32: t.Set({1309, 1341}, true); break;
            case 64: break;
            default:
                t.Set(kTaskTypesBut1311, true);
                t.Set(kTaskLists, true);
                break;
        }
    }
    t.Set({1319}, i < last);
    if (i <= last) t.Set({1314, 1315}, true);
    t.Set({1317}, i != 0);
    if (i < last) t.Set({1316}, true);
    if (s.currentPane != 0) {
        t.Set({1311}, false);
        t.Set(kTaskTypesBut1311, false);
    }
    return t.items;
}

MenuTable InsertMenuRules(const MenuState& s) {
    Table t;
    if (s.currentPane == kCarriedPane || s.currentPane == kScratchPane || s.modelessHasInsertControl) {
        t.Set({1302, 1303, 1338, 1324, 1339}, false);
        t.Set({1304}, true);
    } else {
        t.Set({1302, 1303, 1304, 1338, 1324, 1339}, true);
    }
    t.Set({1325, 1326, 1403, 1404, 1405}, true);
    if (s.chinese) {
        t.items.push_back({1606, true, s.chineseStatusVisible});
        t.Range(1620, 1630, true);
        t.Set({1601}, true);
    } else {
        t.Set({1606}, false);
        t.Range(1620, 1630, false);
        t.Set({1601}, false);
    }
    t.Set({1640, 1641}, s.korean);
    return t.items;
}

MenuTable MenuRules(const MenuState& s) {
    MenuTable all;
    for (MenuTable (*rule)(const MenuState&) :
         {FileMenuRules, EditMenuRules, OptionsMenuRules, TaskMenuRules, InsertMenuRules}) {
        MenuTable part = rule(s);
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

std::optional<bool> FinalEnabled(const MenuTable& table, uint16_t id) {
    std::optional<bool> out;
    for (const MenuItemState& item : table)
        if (item.id == id) out = item.enabled;
    return out;
}

}  // namespace shell

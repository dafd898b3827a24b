#include "EditorMenus.h"

#include <initializer_list>

namespace editors {

namespace {

void Set(shell::MenuTable& t, std::initializer_list<uint16_t> ids, bool enabled) {
    for (uint16_t id : ids) t.push_back({id, enabled, std::nullopt});
}

}  // namespace

shell::MenuTable EditorMenuRules(Edition edition, const shell::MenuState& s) {
    const bool full = edition == Edition::Versedit;
    const bool dictionary = edition == Edition::Glossmod;
    shell::MenuTable t;
    // File. Only the dictionary-module editor converts scripts (to HTML); it keeps its documents as they are,
    // and prints, like the others save, only a pane that holds something.
    Set(t, {1409}, dictionary);
    Set(t, {1111}, true);
    Set(t, {1208, 1209}, !s.modelessOpen);
    Set(t, {1106, 1107}, full && !s.activePaneEmpty);
    Set(t, {1109, 1114}, !dictionary && !s.activePaneEmpty);
    if (dictionary) Set(t, {1105, 1115}, !s.activePaneEmpty);
    // Edit.
    for (const shell::MenuItemState& item : shell::EditMenuRules(s)) t.push_back(item);
    if (!full) Set(t, {1221}, false);
    // Language menu: only the full editor adds and deletes languages.
    if (!full) Set(t, {3001, 3002}, false);
    // Tools: the Chinese items in Chinese, the Korean ones in Korean.
    t.push_back({1606, s.chinese, s.chineseStatusVisible});
    for (uint16_t id = 1620; id <= 1630; ++id) Set(t, {id}, s.chinese);
    Set(t, {1601}, s.chinese);
    Set(t, {1640, 1641}, s.korean);
    // Desktop Settings: only the full editor saves the layout.
    if (!full) Set(t, {1603}, false);
    return t;
}

}  // namespace editors

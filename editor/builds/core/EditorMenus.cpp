#include "editor/builds/core/EditorMenus.h"

#include <initializer_list>

#include "resources/editorset/EditorSetIds.h"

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
    // File. Only the dictionary-module editor converts scripts (to HTML); every editor saves and the
    // dictionary-module editor prints only a pane that holds something.
    Set(t, {IDM_CONVERT_SCRIPT}, dictionary);
    Set(t, {IDM_NEW}, true);
    Set(t, {IDM_FIND, IDM_REPLACE}, !s.modelessOpen || s.searchDialogOpen);
    Set(t, {IDM_CREATE_KEYBOARD, IDM_CREATE_CHAR_INFO}, full && !s.activePaneEmpty);
    Set(t, {IDM_SAVE_AS, IDM_SAVE}, !s.activePaneEmpty);
    if (dictionary) Set(t, {IDM_PRINT, IDM_PRINT_SELECTION}, !s.activePaneEmpty);
    // Edit.
    for (const shell::MenuItemState& item : shell::EditMenuRules(s)) t.push_back(item);
    if (!full) Set(t, {IDM_SET_FONTS}, false);
    // Language menu: only the full editor adds and deletes languages.
    if (!full) Set(t, {IDM_ADD_LANGUAGE, IDM_DELETE_LANGUAGE}, false);
    // Tools: the Chinese items in Chinese, the Korean ones in Korean.
    t.push_back({IDM_CHINESE_STATUS, s.chinese, s.chineseStatusVisible});
    for (uint16_t id = IDM_CHINESE_RESELECT; id <= IDM_CHINESE_DISK_MODE; ++id) Set(t, {id}, s.chinese);
    Set(t, {IDM_CHINESE_OPTIONS}, s.chinese);
    Set(t, {IDM_HANJA_TO_HANGUL, IDM_HANGUL_TO_HANJA}, s.korean);
    // Desktop Settings: only the full editor saves the layout.
    if (!full) Set(t, {IDM_DESKTOP_SAVE}, false);
    return t;
}

}  // namespace editors

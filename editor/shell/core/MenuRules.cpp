/*
 * Turns one MenuState record into an ordered list of enable and disable settings for menu
 * commands, without touching a menu itself. Each rule function fills a local Table and returns its
 * items, and MenuRules joins the five lists in a fixed order. One id may be set several times in a
 * list and its last setting counts, as FinalEnabled reads it, so the order of statements inside a
 * rule carries meaning. TaskMenuRules depends on this most: it sets broad groups first and
 * corrects single items afterwards.
 */
#include "editor/shell/core/MenuRules.h"

#include <iterator>
#include <vector>

#include "base/core/CodeTable.h"
#include "lessonfile/core/TaskTypes.h"
#include "resources/editorset/EditorSetIds.h"

namespace shell {

namespace {

// Collects settings in call order and keeps repeated ids, because a later entry is meant to
// override an earlier one.
class Table {
public:
    void Set(const std::vector<uint16_t>& ids, bool enabled) {
        for (uint16_t id : ids) items.push_back({id, enabled, std::nullopt});
    }
    // Both ends are included, so the ids between them must belong together. `last` must stay below
    // 65535, as the 16-bit counter would wrap round to 0 and never pass it.
    void Range(uint16_t first, uint16_t last, bool enabled) {
        for (uint16_t id = first; id <= last; ++id) items.push_back({id, enabled, std::nullopt});
    }
    MenuTable items;
};

// The task-type items and the task-list items of the Task menu.
const std::vector<uint16_t> kTaskTypesButAnswers = {IDM_TASK_FREE_ANSWER, IDM_TASK_MULTIPLE_CHOICE, IDM_TASK_TRUE,
                                                    IDM_TASK_FALSE,       IDM_TASK_TWO_CHOICE,      IDM_CLOZE_EDITOR,
                                                    IDM_MATCHING,         IDM_JUMBLE,               IDM_TASK_CLOZE};
const std::vector<uint16_t> kTaskLists = {IDM_GO_TO_TASK, IDM_ARRANGE_TASKS, IDM_NEXT_TASK, IDM_PREVIOUS_TASK,
                                          IDM_DELETE_TASK};

// The Task menu items that stand for a task type (0 ends a row's list). A type without a row (the unset
// type of the empty slot, or a number no type has) enables every task-type and task-list item.
struct TypeItems {
    uint16_t code;  // lessonfile::TaskType
    // Slots a row does not fill are zero, and TaskMenuRules skips them.
    uint16_t items[3];
};
// A row with an empty list differs from a missing row: kTaskNoMenuItem is found and turns no type
// item on, while a type that is not found turns them all on.
constexpr TypeItems kTypeItems[] = {
    {lessonfile::kTaskFree, {IDM_TASK_FREE_ANSWER}},
    {lessonfile::kTaskAnswers, {IDM_TASK_ANSWERS}},
    {lessonfile::kTaskChoice, {IDM_TASK_MULTIPLE_CHOICE}},
    {lessonfile::kTaskTrueFalse, {IDM_TASK_TRUE}},
    {lessonfile::kTaskTrueFalseAlt, {IDM_TASK_FALSE}},
    {lessonfile::kTaskMatching, {IDM_MATCHING}},
    {lessonfile::kTaskJumble, {IDM_JUMBLE}},
    {lessonfile::kTaskTwoChoice, {IDM_TASK_TWO_CHOICE}},
    {lessonfile::kTaskCloze, {IDM_TASK_CLOZE, IDM_CLOZE_EDITOR}},
    {lessonfile::kTaskNoMenuItem, {}},
};
// Checked at compile time: false as soon as a row's code is not in kTaskTypes or is the unset
// type.
constexpr bool EveryRowAType() {
    for (const TypeItems& row : kTypeItems) {
        bool known = false;
        for (lessonfile::TaskType t : lessonfile::kTaskTypes) known = known || row.code == t;
        if (!known || row.code == lessonfile::kTaskUnset) return false;
    }
    return true;
}
static_assert(base::CodesUnique(kTypeItems), "two rows for one task type");
// The rows are distinct, each is a known type other than the unset one, and there is one row fewer
// than there are types, so none can be missing. A new task type stops the build here until it gets
// a row.
static_assert(EveryRowAType() && std::size(kTypeItems) == std::size(lessonfile::kTaskTypes) - 1,
              "every task type but the unset one has its row");

}  // namespace

MenuTable FileMenuRules(const MenuState& s) {
    Table t;
    const bool scratch = s.currentPane == kScratchPane;
    t.Set({IDM_NEW_SCRIPT, IDM_OPEN_SCRIPT, IDM_SAVE_SCRIPT, IDM_SAVE_SCRIPT_AS, IDM_FILE_POPUP_HEADING}, !scratch);
    t.Set({IDM_NEW, IDM_CONVERT_SCRIPT}, true);  // the export of a script to XML works on files: open in every state
    // An open Find or Replace dialog leaves both usable: choosing one brings it forward or takes its place.
    t.Set({IDM_FIND, IDM_REPLACE}, !s.modelessOpen || s.searchDialogOpen);
    t.Set({IDM_CREATE_KEYBOARD, IDM_CREATE_CHAR_INFO, IDM_SAVE_AS, IDM_SAVE}, !s.currentPaneEmpty);
    return t.items;
}

MenuTable EditMenuRules(const MenuState& s) {
    Table t;
    // undoPos counts the steps that can be undone, out of undoCount. With 3 steps, position 3
    // allows only Undo, position 0 only Redo, and position 1 both.
    t.Set({IDM_UNDO}, s.undoPos != 0 && !s.readOnly);
    t.Set({IDM_REDO}, s.undoPos != s.undoCount && !s.readOnly);
    // Both branches set the same ids, so no state from an earlier opening of the menu survives.
    // Copying changes no text and therefore ignores readOnly.
    if (s.hasSelection) {
        t.Set({IDM_CUT, IDM_DELETE}, !s.readOnly);
        t.Set({IDM_COPY}, true);
        t.Range(IDM_COPY_UTF8, IDM_COPY_HEX_BASIC, true);
    } else {
        t.Set({IDM_CUT, IDM_COPY, IDM_DELETE}, false);
        t.Range(IDM_COPY_UTF8, IDM_COPY_HEX_BASIC, false);
    }
    t.Set({IDM_PASTE, IDM_PASTE_AS}, s.clipboardHasText && !s.readOnly);
    t.Set({IDM_SELECT_ALL}, !s.activePaneEmpty);
    t.Set({IDM_UNICODE_INPUT}, s.activePaneWritable && !s.modelessOpen);
    return t.items;
}

MenuTable OptionsMenuRules(const MenuState& s) {
    Table t;
    t.Set({IDM_MARKING_OPTIONS, IDM_GENERAL_OPTIONS}, true);
    t.Set({IDM_TUTORIAL_REFERENCES}, s.currentPane != kScratchPane);
    return t.items;
}

// Works in layers: groups by position and task type, then the list items by position, then the
// pane. With taskCount 4, taskIndex 1 and a matching task, only IDM_MATCHING is enabled among the
// type items, and the later lines enable all five list items.
MenuTable TaskMenuRules(const MenuState& s) {
    Table t;
    t.Set({IDM_JUMBLE}, false);
    if (s.modelessOpen || s.currentPane == kScratchPane) {
        t.Set(kTaskTypesButAnswers, false);
        t.Set(kTaskLists, false);
        return t.items;
    }
    // Index of the new, empty task at the end. A taskCount of 0 gives -1, so index 0 then counts
    // as past the end and takes the first branch.
    const int last = s.taskCount - 1;
    const int i = s.taskIndex;
    if (i >= last) {
        t.Set(kTaskTypesButAnswers, true);
        t.Set({IDM_GO_TO_TASK, IDM_ARRANGE_TASKS}, true);
        t.Set({IDM_NEXT_TASK}, false);
        t.Set({IDM_PREVIOUS_TASK}, i != 0);
    } else {
        t.Set(kTaskTypesButAnswers, false);
        t.Set(kTaskLists, false);
        if (const TypeItems* row = base::FindCode(kTypeItems, s.taskType)) {
            for (uint16_t item : row->items)
                if (item) t.Set({item}, true);
        } else {
            t.Set(kTaskTypesButAnswers, true);
            t.Set(kTaskLists, true);
        }
    }
    // From here on the position decides again, overriding what the type row left: the empty last
    // task cannot be deleted, the first has no previous one, and the last has no next one.
    t.Set({IDM_DELETE_TASK}, i < last);
    if (i <= last) t.Set({IDM_GO_TO_TASK, IDM_ARRANGE_TASKS}, true);
    t.Set({IDM_PREVIOUS_TASK}, i != 0);
    if (i < last) t.Set({IDM_NEXT_TASK}, true);
    // Type items need pane 0; -1 for no pane also ends up here. The list items keep the settings
    // made above.
    if (s.currentPane != 0) {
        t.Set({IDM_TASK_ANSWERS}, false);
        t.Set(kTaskTypesButAnswers, false);
    }
    return t.items;
}

MenuTable InsertMenuRules(const MenuState& s) {
    Table t;
    if (s.currentPane == kCarriedPane || s.currentPane == kScratchPane || s.modelessHasInsertControl) {
        t.Set({IDM_AUDIO_CLIP, IDM_VIDEO_CLIP, IDM_HOT_AREA, IDM_BUTTON_COMMAND, IDM_TEXT_LINK}, false);
        t.Set({IDM_GRAPHIC_COMMAND}, true);
    } else {
        t.Set({IDM_AUDIO_CLIP, IDM_VIDEO_CLIP, IDM_GRAPHIC_COMMAND, IDM_HOT_AREA, IDM_BUTTON_COMMAND, IDM_TEXT_LINK},
              true);
    }
    t.Set({IDM_DRAW_COMMAND, IDM_COMMAND_LIST_1, IDM_SPEECH_COMMAND, IDM_COMMAND_LIST_2, IDM_COMMAND_LIST_3}, true);
    if (s.chinese) {
        // Added directly because Table's methods leave `checked` empty, and this item also carries
        // a check mark.
        t.items.push_back({IDM_CHINESE_STATUS, true, s.chineseStatusVisible});
        t.Range(IDM_CHINESE_RESELECT, IDM_CHINESE_DISK_MODE, true);
        t.Set({IDM_CHINESE_OPTIONS}, true);
    } else {
        t.Set({IDM_CHINESE_STATUS}, false);
        t.Range(IDM_CHINESE_RESELECT, IDM_CHINESE_DISK_MODE, false);
        t.Set({IDM_CHINESE_OPTIONS}, false);
    }
    t.Set({IDM_HANJA_TO_HANGUL, IDM_HANGUL_TO_HANJA}, s.korean);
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
    // Runs through the whole table instead of stopping at the first match, so that a later setting
    // replaces an earlier one.
    for (const MenuItemState& item : table)
        if (item.id == id) out = item.enabled;
    return out;
}

}  // namespace shell

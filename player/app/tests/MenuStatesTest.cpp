// Which menu items the main window offers in which state of the player.
#include "player/app/core/MenuStates.h"

#include "lessonfile/core/TaskFlags.h"
#include "resources/ovres/OvresIds.h"

#include <gtest/gtest.h>

namespace {

using namespace player;
using lessonfile::flags::kTaskGiveUpAllowed;
using lessonfile::flags::kTaskPassAllowed;

// The state an item is given last (later entries win, as they do on the menu); none when it is not named.
std::optional<MenuItemState> StateOf(const MenuStates& s, unsigned id) {
    // The loop below has no early exit, so an item named twice, first enabled and then disabled,
    // comes back disabled. Stopping at the first match would test a state the menu does not end up
    // in.
    std::optional<MenuItemState> last;
    for (const MenuItemState& item : s.items)
        if (item.id == id) last = item;
    return last;
}

// An item the list does not name falls back to allEnabled, so the answer always combines the list
// with that default. With allEnabled false, an unnamed item counts as disabled; with allEnabled
// true, it counts as enabled.
bool Enabled(const MenuStates& s, unsigned id) {
    const auto item = StateOf(s, id);
    return item ? item->enabled : s.allEnabled;
}

// The shared starting point of the tests: only lessonRunning differs from the defaults of
// MenuInputs, so whatever a test sets on top is the sole cause of what changes.
MenuInputs Running() {
    MenuInputs in;
    in.lessonRunning = true;
    return in;
}

TEST(MenuStates, LockedMenusKeepOnlyQuitAndExit) {
    struct Case { const char* name; bool waiting; bool running; bool quit; bool exit; };
    // Quit needs a running lesson even when locked, while exit does not: the walk without a lesson
    // keeps exit alone. Waiting overrides both, so the third case loses quit and exit although its
    // lesson runs.
    const Case cases[] = {
        {"walk in a lesson", false, true, true, true},
        {"walk without a lesson", false, false, false, true},
        {"continue prompt", true, true, false, false},   // Space or a click ends it first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuInputs in = Running();
        in.lessonRunning = c.running;
        in.locked = true;
        in.waiting = c.waiting;
        // Both permissions are granted so that the disabled give-up item below can only come from
        // the lock and not from the task.
        in.taskFlags = kTaskGiveUpAllowed | kTaskPassAllowed;
        // For an unlocked running lesson, true here turns addAccent and authorHelpText on, as
        // CheckMarksAndAddAccent expects. Passing true therefore shows that the lock suppresses
        // both.
        const MenuStates s = DecideMenuStates(in, true);
        EXPECT_FALSE(s.allEnabled);
        EXPECT_FALSE(s.addAccent);            // the menu's items are left as they are
        EXPECT_FALSE(s.authorHelpText);
        EXPECT_EQ(Enabled(s, IDM_QUIT_LESSON), c.quit);
        EXPECT_EQ(Enabled(s, IDM_EXIT), c.exit);
        EXPECT_FALSE(Enabled(s, IDM_GIVE_UP));
        EXPECT_FALSE(Enabled(s, IDM_HELP));
    }
}

TEST(MenuStates, LessonCommandsFollowTheLessonAndTheTask) {
    struct Case { const char* name; bool running; uint32_t flags; bool giveUp; bool pass; };
    // The first case grants both permissions without a lesson and still expects neither command,
    // so a permission counts only while a lesson runs. The last two cases show that each flag
    // opens its own command and not the other's.
    const Case cases[] = {
        {"no lesson", false, kTaskGiveUpAllowed | kTaskPassAllowed, false, false},
        {"task allows nothing", true, 0, false, false},
        {"give up only", true, kTaskGiveUpAllowed, true, false},
        {"pass only", true, kTaskPassAllowed, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuInputs in;
        in.lessonRunning = c.running;
        in.taskFlags = c.flags;
        const MenuStates s = DecideMenuStates(in, false);
        // With this default true, Enabled returns false only for an item the list names as
        // disabled, so each negative check below also proves that an explicit entry exists.
        EXPECT_TRUE(s.allEnabled);
        EXPECT_EQ(Enabled(s, IDM_GIVE_UP), c.giveUp);
        EXPECT_EQ(Enabled(s, IDM_PASS_BACK), c.pass);
        EXPECT_EQ(Enabled(s, IDM_PASS_FORWARD), c.pass);
        // These items follow the running lesson alone: they stay enabled in the second case, whose
        // task flags are 0.
        for (unsigned id : {IDM_QUIT_LESSON, IDM_POPUP_EDIT, IDM_CLOSE_EDIT, IDM_PREVIOUS_ANSWER, IDM_LOOK_UP_WORD})
            EXPECT_EQ(Enabled(s, id), c.running) << id;
        EXPECT_TRUE(Enabled(s, IDM_HELP));
        EXPECT_FALSE(Enabled(s, IDM_JAPANESE_DICTIONARY));
    }
}

TEST(MenuStates, SavingMediaAndScriptItems) {
    // Each case turns one input on over a running lesson and names the items it enables.
    struct Case { const char* name; void (*set)(MenuInputs&); std::vector<unsigned> on; std::vector<unsigned> off; };
    // Only the ids a case lists are checked, so an empty list asserts nothing. Tutorial text is
    // indexed from 0 and the ids run in step with it: tutorialText[2] enables IDM_TUTORIAL_FIRST +
    // 2, the third item, while the first and the tenth stay disabled. Dictionary mode needs two
    // inputs, so saving and the composer each appear alone before they appear together.
    const Case cases[] = {
        {"nothing", [](MenuInputs&) {}, {IDM_UNICODE_BROWSER},
         {IDM_SAVE_AS, IDM_COPY_WINDOW, IDM_DICTIONARY_MODE, IDM_PLAY_VIDEO, IDM_PLAY_AUDIO, IDM_MEDIA_CONTROLS,
          IDM_DIRECTIONS, IDM_CHINESE_RESELECT, IDM_CHINESE_STATUS, IDM_HANJA_TO_HANGUL, IDM_AUTHOR_HELP}},
        {"saving allowed", [](MenuInputs& in) { in.saveAllowed = true; }, {IDM_SAVE_AS, IDM_COPY_WINDOW},
         {IDM_DICTIONARY_MODE}},
        {"composer without saving", [](MenuInputs& in) { in.composer = true; }, {}, {IDM_DICTIONARY_MODE}},
        {"saving and composer", [](MenuInputs& in) { in.saveAllowed = in.composer = true; }, {IDM_DICTIONARY_MODE}, {}},
        {"video without the bar", [](MenuInputs& in) { in.videoOpen = true; }, {IDM_PLAY_VIDEO},
         {IDM_PLAY_AUDIO, IDM_MEDIA_CONTROLS}},
        {"sound with the bar", [](MenuInputs& in) { in.audioReady = in.mediaBar = true; },
         {IDM_PLAY_AUDIO, IDM_MEDIA_CONTROLS}, {IDM_PLAY_VIDEO}},
        {"browser open", [](MenuInputs& in) { in.browserOpen = true; }, {}, {IDM_UNICODE_BROWSER}},
        {"directions", [](MenuInputs& in) { in.directions = true; }, {IDM_DIRECTIONS}, {}},
        {"chinese", [](MenuInputs& in) { in.chinese = true; },
         {IDM_CHINESE_RESELECT, IDM_CHINESE_OPTIONS, IDM_CHINESE_DISK_MODE, IDM_CHINESE_STATUS}, {IDM_HANJA_TO_HANGUL}},
        {"korean script 21", [](MenuInputs& in) { in.scriptId = 21; }, {IDM_HANJA_TO_HANGUL, IDM_HANGUL_TO_HANJA}, {}},
        {"korean script 30", [](MenuInputs& in) { in.scriptId = 30; }, {IDM_HANGUL_TO_HANJA}, {}},
        {"script 31", [](MenuInputs& in) { in.scriptId = 31; }, {}, {IDM_HANJA_TO_HANGUL, IDM_HANGUL_TO_HANJA}},
        {"tutorial 3 with text", [](MenuInputs& in) { in.tutorialText[2] = true; }, {IDM_TUTORIAL_FIRST + 2},
         {IDM_TUTORIAL_FIRST, IDM_TUTORIAL_FIRST + 9}},
        {"author help", [](MenuInputs& in) { in.authorHelp = true; }, {IDM_AUTHOR_HELP}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuInputs in = Running();
        // The setter changes a fresh copy of the running state, so nothing carries over from one
        // case to the next.
        c.set(in);
        const MenuStates s = DecideMenuStates(in, false);
        for (unsigned id : c.on) EXPECT_TRUE(Enabled(s, id)) << id;
        for (unsigned id : c.off) EXPECT_FALSE(Enabled(s, id)) << id;
    }
    // Without a lesson the lesson's windows and media stay gray; the Chinese items follow the language alone.
    MenuInputs idle;
    // All these inputs are on while lessonRunning keeps its default, so a disabled item below is
    // held back by the lesson and not by an input of its own.
    idle.saveAllowed = idle.composer = idle.videoOpen = idle.audioReady = idle.directions = idle.chinese = true;
    idle.tutorialText.fill(true);
    const MenuStates s = DecideMenuStates(idle, false);
    for (unsigned id : {IDM_SAVE_AS, IDM_DICTIONARY_MODE, IDM_PLAY_VIDEO, IDM_PLAY_AUDIO, IDM_DIRECTIONS,
                        IDM_TUTORIAL_FIRST})
        EXPECT_FALSE(Enabled(s, id)) << id;
    EXPECT_TRUE(Enabled(s, IDM_CHINESE_STATUS));
}

TEST(MenuStates, CheckMarksAndAddAccent) {
    MenuInputs in = Running();
    in.audioReady = in.mediaBar = in.mediaBarShown = true;
    in.chinese = true;
    MenuStates s = DecideMenuStates(in, true);
    // The checked field is optional, and an empty one equals neither true nor false. Comparing
    // with false thus demands an explicit unchecked mark, unlike the give-up item, which must
    // carry no mark at all. The arrow also requires that the list names the item.
    EXPECT_EQ(StateOf(s, IDM_MEDIA_CONTROLS)->checked, true);
    EXPECT_EQ(StateOf(s, IDM_CHINESE_STATUS)->checked, false);
    EXPECT_FALSE(StateOf(s, IDM_GIVE_UP)->checked.has_value());
    EXPECT_TRUE(s.addAccent);
    EXPECT_TRUE(s.authorHelpText);
    // A shown bar that no longer exists is not checked.
    in.mediaBar = false;
    // The Chinese language was already on in the first round with its status unchecked, so the
    // mark follows this input and not the language.
    in.chineseStatusShown = true;
    s = DecideMenuStates(in, false);
    EXPECT_EQ(StateOf(s, IDM_MEDIA_CONTROLS)->checked, false);
    EXPECT_EQ(StateOf(s, IDM_CHINESE_STATUS)->checked, true);
    EXPECT_FALSE(s.addAccent);
}

TEST(MenuStates, TaskRefusesGiveUpAndPassItDoesNotAllow) {
    struct Case { unsigned command; uint32_t flags; bool refused; };
    // Each permission is also tried against the other command: pass allowed still refuses giving
    // up, and give up allowed still refuses passing. Flags of 0 refuse only the commands that
    // depend on a permission.
    const Case cases[] = {
        {IDM_GIVE_UP, 0, true},
        {IDM_GIVE_UP, kTaskGiveUpAllowed, false},
        {IDM_GIVE_UP, kTaskPassAllowed, true},
        {IDM_PASS_BACK, 0, true},
        {IDM_PASS_FORWARD, kTaskPassAllowed, false},
        {IDM_PASS_FORWARD, kTaskGiveUpAllowed, true},
        {IDM_HELP, 0, false},           // other commands are never the task's to refuse
        {IDM_QUIT_LESSON, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TaskRefusesCommand(c.command, c.flags), c.refused) << c.command << "/" << c.flags;
}

}  // namespace

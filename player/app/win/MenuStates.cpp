// The main window's menu states, decided when a menu opens: the items that serve in the player's state are
// enabled, the Add Accent item offered for the dead key F2 and the Author Help item named after the file.
#include "player/app/win/Player.h"
#include "player/flow/win/LessonFlow.h"
#include "player/app/win/MainWindow.h"

#include "player/app/core/MenuStates.h"
#include "player/media/win/Media.h"
#include "player/windows/win/LessonWindows.h"
#include "player/windows/win/WinHelpers.h"
#include "scripts/chinese/ovchn.h"
#include "langinfo/ovkey.h"

namespace {

// MF_BYCOMMAND searches the submenus too, so the menu bar's handle is enough to reach an item at
// any depth.
void Enable(HMENU menu, UINT id, bool on) { EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); }

}  // namespace

// Gathers the player's state into `in`, lets DecideMenuStates choose, then applies the result from
// coarse to fine: every submenu item by position, then the inserted and renamed items, then single
// items by id. The last step must stay last, since it overrides what the blanket pass set.
void Menu_Update(HMENU menu) {
    if (!menu) return;
    PlayerState& p = Player();
    player::MenuInputs in;
    in.lessonRunning = Player_LessonRunning();
    in.waiting = mainwin::WaitOn();
    // While locked, the inputs below keep their defaults and none of their sources is asked.
    in.locked = Flow_Waiting() || in.waiting || Lsn_WalkBusy();
    if (!in.locked) {
        in.videoOpen = Media_VideoOpen();
        in.audioReady = Media_AudioReady();
        in.mediaBar = p.mediaBar != nullptr;
        in.mediaBarShown = p.mediaBar && IsWindowVisible(p.mediaBar);
        in.browserOpen = p.modeless && IsWindow(p.modeless);
        ProfileIni settings(p.iniPath);
        in.saveAllowed = player::SaveAsEnabled(settings);
        in.composer = Player_LessonRunning() && in.saveAllowed && !Player_ComposerPath().empty();
        in.directions = Wnd_FromNumber(kDirectionsWindow) != nullptr;
        player::TaskList* tasks = Player_RunningTasks();
        // Task number 0 means no current task; its flags are then 0, and `tasks` is not
        // dereferenced.
        const uint16_t task = tasks ? tasks->GetCurrent() : 0;
        in.taskFlags = task ? tasks->GetFlags(task) : 0;
        in.chinese = IsLangChinese() != 0;
        in.chineseStatusShown = p.chineseStatus && IsWindowVisible(p.chineseStatus);
        in.scriptId = GetScriptID(LangCurrent, 0);
        // Tutorials count from 1 and the array from 0: tutorial 1 is window kTutorialBase + 1 and
        // fills slot 0. A window without lines counts as having no text.
        for (UINT n = 1; n <= in.tutorialText.size(); ++n) {
            HWND t = Wnd_FromNumber(kTutorialBase + n);
            in.tutorialText[n - 1] = Player_LessonRunning() && t && Wnd_GetLineCount(t) > 0;
        }
        const std::string help = Player_Session() ? Player_Session()->authorHelp : std::string();
        in.authorHelp = !help.empty();
    }
    const player::MenuStates states = player::DecideMenuStates(in, !in.locked && mainwin::DeadKey() == VK_F2);
    const int tops = GetMenuItemCount(menu);
    for (int i = 0; i < tops; ++i) {
        HMENU sub = GetSubMenu(menu, i);
        // A top-level item that opens no submenu gives a null handle, so its count is 0 and the
        // inner loop is skipped.
        const int n = sub ? GetMenuItemCount(sub) : 0;
        for (int k = 0; k < n; ++k)
            EnableMenuItem(sub, UINT(k), MF_BYPOSITION | (states.allEnabled ? MF_ENABLED : MF_GRAYED));
    }
    // Deleting before inserting keeps repeated menu openings from adding a second item.
    if (!in.locked) {
        // Add Accent is offered only when F2 is the current language's dead key.
        DeleteMenu(menu, IDM_ADD_ACCENT, MF_BYCOMMAND);
        if (states.addAccent)
            InsertMenuW(menu, IDM_SWITCH_LANGUAGES, MF_BYCOMMAND | MF_STRING, IDM_ADD_ACCENT,
                        player::ResourceString(IDS_ADD_ACCENT_ITEM).c_str());
    }
    if (states.authorHelpText) {
        const std::string help = Player_Session() ? Player_Session()->authorHelp : std::string();
        const std::wstring text = help.empty() ? player::ResourceString(IDS_AUTHOR_HELP_NONE)
                                               : player::ResourceString(IDS_AUTHOR_HELP) + base::WidenAnsi(help);
        // Modifying replaces the item's state flags along with its text, so this has to precede
        // the loop that enables items.
        ModifyMenuW(menu, IDM_AUTHOR_HELP, MF_BYCOMMAND | MF_STRING, IDM_AUTHOR_HELP, text.c_str());
    }
    for (const player::MenuItemState& item : states.items) {
        Enable(menu, item.id, item.enabled);
        // `checked` has three cases: unset leaves the mark alone, true sets it, false clears it.
        if (item.checked)
            CheckMenuItem(menu, item.id, MF_BYCOMMAND | (*item.checked ? MF_CHECKED : MF_UNCHECKED));
    }
    if (p.main) DrawMenuBar(p.main);
}

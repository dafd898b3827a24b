// The Tools menu: the programs the settings name, appended to the menu and started by their item.
#include "player/app/win/Player.h"

#include "player/windows/win/LessonWindows.h"
#include "base/core/AnsiText.h"

namespace {

// The menu-bar position of the menu that holds `id` (-1 when none does).
HMENU SubMenuHolding(HMENU bar, UINT id) {
    const int n = bar ? GetMenuItemCount(bar) : 0;
    for (int i = 0; i < n; ++i) {
        HMENU sub = GetSubMenu(bar, i);
        if (sub && GetMenuState(sub, id, MF_BYCOMMAND) != UINT(-1)) return sub;
    }
    return nullptr;
}

}  // namespace

void Tools_Build() {
    PlayerState& p = Player();
    p.tools.clear();
    ProfileIni settings(p.iniPath);
    HMENU tools = SubMenuHolding(GetMenu(p.main), IDM_COPY_WINDOW);
    for (const player::ToolEntry& t : player::ReadTools(settings)) {
        if (p.tools.size() >= player::kMaxTools) break;
        const UINT id = IDM_TOOL_FIRST + UINT(p.tools.size());
        p.tools.push_back(t.name);
        if (tools) AppendMenuW(tools, MF_STRING, id, base::WidenAnsi(t.name).c_str());
    }
    if (p.main) DrawMenuBar(p.main);
}

int Tools_Run(UINT id) {
    PlayerState& p = Player();
    char text[25] = {};
    if (!GetMenuStringA(GetMenu(p.main), id, text, int(sizeof text), MF_BYCOMMAND)) text[0] = '\0';
    ProfileIni settings(p.iniPath);
    const std::string command = text[0] ? settings.Read("Tools", text, "", MAX_PATH - 1) : std::string();
    if (command.empty() || WinExec(command.c_str(), SW_SHOWNORMAL) < 32) {
        PlayerMessageBox(p.main, MAKEINTRESOURCEA(IDS_CANNOT_RUN_TOOL), MAKEINTRESOURCEA(IDS_PLAYER_TITLE), MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    return 1;
}

// The menu state before a menu of the frame opens, and the two recent lists of the File menu, kept as its
// items from start-up to the close.
#include <string>
#include <vector>

#include "base/core/AnsiText.h"
#include "suite/ovarc/CommandDialogIds.h"
#include "resources/editorset/EditorSetIds.h"
#include "editor/shell/win/MainFrame.h"
#include "editor/shell/core/MenuRules.h"
#include "editor/mle/win/MleWindow.h"
#include "suite/ovarc/OptionsDlgIds.h"
#include "suite/ovarc/OvarcIds.h"
#include "editor/shell/win/ShellDialogs.h"
#include "editor/shell/core/ShellLists.h"
#include "scripts/chinese/ovchn.h"
#include "scripts/korean/ovkrn.h"

namespace {

std::string Narrow(const std::wstring& w) { return base::NarrowAnsi(std::wstring_view(w)); }
std::wstring Widen(const std::string& s) { return base::WidenAnsi(s); }

// The recent lists go through their rules in UTF-8, which keeps every letter of a path that only the wide calls
// reach (a folder named in Greek on a Western system); the settings file holds them in the 8-bit code page.
std::string Utf8(const std::wstring& w) {
    std::string out;
    base::NarrowAnsiPath(w, &out, CP_UTF8);   // UTF-8 holds every letter
    return out;
}
std::wstring FromUtf8(std::string_view s) { return base::WidenAnsi(s, CP_UTF8); }

std::wstring ItemText(HMENU menu, UINT item, UINT flag) {
    wchar_t text[300] = {};
    GetMenuStringW(menu, item, text, 300, flag);
    return text;
}

shell::MenuState CurrentMenuState() {
    shell::MenuState st;
    HWND pane = GetActivePane();
    HWND edit = GetCurrentEditor() ? GetCurrentEditor() : pane;
    bool isPane = false;
    for (int n = 0; n < kPaneCount; ++n)
        if (pane && GetPaneWnd(n) == pane) {
            st.currentPane = n;
            isPane = true;
        }
    if (!isPane) st.currentPane = -1;
    HWND dialog = ModelessDialog();
    st.modelessOpen = dialog != nullptr;
    st.searchDialogOpen = dialog && IsSearchDialog(dialog);
    // The cloze feedback, the lesson directions and the button command (the generators' kind shares its number).
    st.modelessHasInsertControl = dialog && (GetDlgItem(dialog, IDC_CLOZE_FEEDBACK) ||
                                             GetDlgItem(dialog, IDC_DIRECTIONS_TEXT) ||
                                             GetDlgItem(dialog, IDC_CMD_BUTTON_KIND));
    st.currentPaneEmpty = !pane || Mle_IsWindowEmpty(pane);
    st.activePaneEmpty = st.currentPaneEmpty;
    st.activePaneWritable = pane && !Mle_GetReadOnly(pane);
    if (edit && Mle_GetData(edit)) {
        st.undoPos = uint32_t(Mle_GetUndoPos(edit));
        st.undoCount = uint32_t(Mle_GetUndoCount(edit));
        st.readOnly = Mle_GetReadOnly(edit) != 0;
        POINT a{}, b{};
        st.hasSelection = Mle_GetSelection(edit, &a, &b) != 0;
    }
    st.clipboardHasText = IsClipboardFormatAvailable(CF_UNICODETEXT) || IsClipboardFormatAvailable(CF_TEXT);
    if (const ShellLessonOps* lesson = Build().lesson) {
        st.taskCount = lesson->TaskCount();
        st.taskIndex = lesson->CurrentTaskIndex();
        st.taskType = lesson->CurrentTaskType();
    }
    st.chinese = IsLangChinese() != 0;
    HWND status = GetChineseStatusWindow();
    st.chineseStatusVisible = status && IsWindowVisible(status);
    st.korean = IsLangKorean() != 0;
    return st;
}

// A recent list as its submenu holds it.
shell::RecentMenu ReadRecent(bool script) {
    shell::RecentMenu list;
    list.script = script;
    HMENU sub = RecentSubmenu(script);
    if (!sub) return list;
    for (UINT k = 0; k < shell::kRecentCount; ++k) {
        const UINT id = list.Base() + k;
        if (GetMenuState(sub, id, MF_BYCOMMAND) == UINT(-1)) continue;
        list.items.push_back({uint16_t(id), Utf8(ItemText(sub, id, MF_BYCOMMAND))});
    }
    return list;
}

// The entries replace the list's items; the placeholder of the menu's language stays while there are none.
void WriteRecent(const shell::RecentMenu& list) {
    HMENU sub = RecentSubmenu(list.script);
    if (!sub) return;
    for (UINT k = 0; k < shell::kRecentCount; ++k) DeleteMenu(sub, list.Base() + k, MF_BYCOMMAND);
    if (!list.items.empty()) DeleteMenu(sub, list.Placeholder(), MF_BYCOMMAND);
    for (const shell::MenuItem& item : list.items) AppendMenuW(sub, MF_STRING, item.id, FromUtf8(item.text).c_str());
}

}  // namespace

int UpdateMenus(HMENU menu) {
    const shell::MenuState state = CurrentMenuState();
    for (const shell::MenuItemState& item : Build().MenuRules ? Build().MenuRules(state) : shell::MenuRules(state)) {
        EnableMenuItem(menu, item.id, MF_BYCOMMAND | (item.enabled ? MF_ENABLED : MF_GRAYED));
        if (item.checked) CheckMenuItem(menu, item.id, MF_BYCOMMAND | (*item.checked ? MF_CHECKED : MF_UNCHECKED));
    }
    return 1;
}

HMENU RecentSubmenu(bool script) {
    HMENU bar = Shell().frame ? GetMenu(Shell().frame) : nullptr;
    if (!bar) return nullptr;
    std::vector<std::string> texts;
    for (int i = 0; i < GetMenuItemCount(bar) && i <= 10; ++i) texts.push_back(Narrow(ItemText(bar, UINT(i), MF_BYPOSITION)));
    const size_t pos = shell::FileMenuPosition(texts, ResString8(IDS_FILE_MENU_TEXT).substr(0, 9));
    HMENU file = GetSubMenu(bar, int(pos));
    const int at = script ? Build().recentScriptsPos : Build().recentDocumentsPos;
    if (!file || at < 0) return nullptr;
    return GetSubMenu(file, at);
}

// A program without the recent scripts keeps only the documents.
static bool HasRecentScripts() { return Build().recentScriptsPos >= 0; }

void LoadRecentFiles() {
    for (bool script : {false, true}) {
        if (script && !HasRecentScripts()) continue;
        std::array<std::string, shell::kRecentCount> values;
        for (size_t i = 0; i < shell::kRecentCount; ++i)
            values[i] = Utf8(Widen(IniGet("ZelAuth", shell::RecentKey(script, i).c_str(), "", 260)));
        WriteRecent(shell::LoadRecentList(script, values));
    }
}

void AddRecentFile(bool script, const std::wstring& path, int format) {
    shell::RecentMenu list = ReadRecent(script);
    const std::string formatName = script ? std::string() : Utf8(ResString(UINT(IDS_FORMAT_NAME_FIRST + format)));
    shell::AddRecentFile(list, Utf8(path), formatName);
    WriteRecent(list);
}

std::wstring GetRecentItemPath(UINT id) {
    HMENU bar = Shell().frame ? GetMenu(Shell().frame) : nullptr;
    if (!bar || GetMenuState(bar, id, MF_BYCOMMAND) == UINT(-1)) return {};
    const std::string text = Utf8(ItemText(bar, id, MF_BYCOMMAND));
    return FromUtf8(shell::RecentItemPath(text));
}

int SaveRecentFiles() {
    for (bool script : {false, true}) {
        if (script && !HasRecentScripts()) continue;
        for (size_t i = 0; i < shell::kRecentCount; ++i) {
            const UINT id = UINT((script ? IDM_RECENT_SCRIPT_FIRST : IDM_RECENT_FIRST) + i);
            // The settings file is 8-bit: a path the code page cannot spell is left out rather than written as
            // a look-alike that would open another file or none.
            std::string value;
            if (!base::NarrowAnsiPath(GetRecentItemPath(id), &value)) value.clear();
            if (!WriteIniString("ZelAuth", shell::RecentKey(script, i).c_str(), value.c_str())) return 0;
        }
    }
    return 1;
}

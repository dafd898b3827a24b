// The shell's settings: INI access that takes resource string ids for texts, the desktop (pane placements and
// editor options) saved, restored and reset, the pane placements kept in the lesson and the user-interface
// texts of userint.mle.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "resources/editorset/EditorSetIds.h"
#include "editor/shell/win/MainFrame.h"
#include "editor/mle/win/MleWindow.h"
#include "suite/ovarc/OvarcIds.h"
#include "scripts/chinese/ovchn.h"
#include "scripts/dictionary/ovdct.h"
#include "langinfo/ovkey.h"
#include "compat/win/ProfileFile.h"

namespace {

// A section, key or default given as a resource id: its string (sections and keys at most 31 characters).
struct IniName {
    // A pointer that is really a small integer is looked up as a string resource; a real string is
    // neither copied nor shortened, so it must outlive this object. For a resource, ptr points
    // into this object's own text, so a copied IniName would still point into the original.
    IniName(LPCSTR p, bool key, size_t limit = 31) {
        if (!IS_INTRESOURCE(p)) {
            ptr = p;
            return;
        }
        const UINT id = LOWORD(reinterpret_cast<ULONG_PTR>(p));
        // ptr stays null here, which passes the request for the whole section on to the profile
        // call.
        if (key && id == 0) return;  // none: the whole section
        text = ResString8(id).substr(0, limit);
        ptr = text.c_str();
    }
    std::string text;
    LPCSTR ptr = nullptr;
};

// The caller owns the three strings and keeps them alive while it uses the words.
shell::PlacementWords Words(std::string& min, std::string& max, std::string& shown, UINT shownId) {
    min = ResString8(IDS_PANE_ICON);
    max = ResString8(IDS_PANE_MAX);
    shown = ResString8(shownId);
    // Only the first word counts: "SHOW a b" leaves "SHOW", and a text without a space stays
    // whole.
    shown = shown.substr(0, shown.find(' '));
    // A missing resource still leaves a usable word for each state.
    if (min.empty()) min = "ICON";
    if (max.empty()) max = "MAX";
    if (shown.empty()) shown = "SHOW";
    return shell::PlacementWords{min, max, shown};
}

}  // namespace

// The search runs once, trying the two kinds of place FindDataFile knows in turn and then the bare
// name. The path never changes afterwards, so the returned pointer stays valid.
const char* IniPath() {
    static std::string path;
    if (path.empty()) {
        char buffer[MAX_PATH] = {};
        if (FindDataFile("winorvan.ini", 1, buffer, MAX_PATH) || FindDataFile("winorvan.ini", 0, buffer, MAX_PATH))
            path = buffer;
        else
            path = "winorvan.ini";
    }
    return path.c_str();
}

namespace {

const ovw::ProfileFile& Ini() {
    static const ovw::ProfileFile file(IniPath());
    return file;
}

}  // namespace

DWORD GetIniString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    const std::string value = IniGet(section, key, def, size);
    // IniGet has cut the value to size - 1 characters, so the terminator fits too: a size of 20
    // copies at most 19 characters and the zero.
    std::memcpy(buffer, value.c_str(), value.size() + 1);
    return DWORD(value.size());
}

// As the system's profile read answers into `size` characters: at most size - 1 of the value.
std::string IniGet(LPCSTR section, LPCSTR key, LPCSTR def, DWORD size) {
    const IniName s(section, false), k(key, true), d(def, false, 255);
    std::string value = Ini().String(s.ptr, k.ptr, d.ptr ? d.ptr : "");
    // A size of 0 gives an empty string instead of wrapping round to a huge length.
    value.resize(std::min<size_t>(value.size(), size ? size - 1 : 0));
    return value;
}

// Section and key may be resource ids, but the value is passed on as it is.
BOOL WriteIniString(LPCSTR section, LPCSTR key, LPCSTR value) {
    const IniName s(section, false), k(key, true);
    return Ini().Write(s.ptr, k.ptr, value) ? TRUE : FALSE;
}

// ---- Pane placements -------------------------------------------------------------------------------------------

std::string PanePlacementText(HWND pane, UINT formatId) {
    std::string min, max, shown;
    const shell::PlacementWords words = Words(min, max, shown, formatId);
    shell::Placement p;
    if (IsIconic(pane)) {
        p.kind = shell::PlacementKind::Minimised;
    } else if (IsZoomed(pane)) {
        p.kind = shell::PlacementKind::Maximised;
    } else {
        RECT r{};
        GetWindowRect(pane, &r);
        POINT origin{0, 0};
        // GetWindowRect answers in screen coordinates, while MoveWindow places a child relative to
        // its parent's client area. With the client's origin at 100,150, a pane at 130,200 is
        // stored as 30,50.
        ClientToScreen(Shell().mdiClient, &origin);
        p.kind = shell::PlacementKind::Normal;
        p.x = r.left - origin.x;
        p.y = r.top - origin.y;
        p.width = r.right - r.left;
        p.height = r.bottom - r.top;
    }
    return shell::FormatPlacement(p, words);
}

int ApplyPanePlacement(HWND pane, std::string_view text) {
    HWND client = Shell().mdiClient;
    if (!pane) return 1;
    const shell::Placement p = shell::ParsePlacement(text);
    switch (p.kind) {
    case shell::PlacementKind::Minimised:
        ShowWindow(pane, SW_MINIMIZE);
        break;
    case shell::PlacementKind::Maximised:
        SendMessageW(client, WM_MDIMAXIMIZE, WPARAM(pane), 0);
        break;
    case shell::PlacementKind::Normal:
    case shell::PlacementKind::Unreadable:
        // The pane must leave the minimised or maximised state before it is moved. An unreadable
        // text gets this far too, but only shows the pane and leaves its position alone.
        if (IsIconic(pane) || IsZoomed(pane)) SendMessageW(client, WM_MDIRESTORE, WPARAM(pane), 0);
        ShowWindow(pane, SW_SHOWNORMAL);
        if (p.kind == shell::PlacementKind::Normal) MoveWindow(pane, p.x, p.y, p.width, p.height, TRUE);
        break;
    }
    return 1;
}

int RestorePanePlacements() {
    const ShellLessonOps* lesson = Build().lesson;
    if (!lesson) return 0;
    const std::vector<std::string> texts = lesson->GetPanePlacements();
    // A short list is still applied as far as it goes and surplus texts are ignored; the result
    // tells whether every pane had one.
    for (size_t i = 0; i < texts.size() && i < size_t(kPaneCount); ++i) ApplyPanePlacement(GetPaneWnd(int(i)), texts[i]);
    return texts.size() >= size_t(kPaneCount) ? 1 : 0;
}

int StorePanePlacements() {
    const ShellLessonOps* lesson = Build().lesson;
    if (!lesson) return 0;
    std::vector<std::string> texts;
    for (int n = 0; n < kPaneCount; ++n)
        if (HWND pane = GetPaneWnd(n)) texts.push_back(PanePlacementText(pane, IDS_PANE_PLACEMENT).substr(0, 79));
    lesson->SetPanePlacements(texts);
    return 1;
}

// ---- Desktop settings -----------------------------------------------------------------------------------------

namespace {

// A pane's key in the desktop section: the settings file's own name, whatever the language of the program's
// texts (the panes' titles are translated, and a key read under a translated title is never found, which left
// every pane minimised).
std::string PaneKey(int n) { return "Document" + std::to_string(n + 1); }
// The key a program in another language wrote before the keys were fixed: the pane's title.
std::string TitleKey(int n) { return ResString8(UINT(IDS_DOCUMENT1 + n)).substr(0, 25); }

}  // namespace

int SaveSettings() {
    const LPCSTR section = MAKEINTRESOURCEA(IDS_DESKTOP_INITIAL);
    for (int n = 0; n < kPaneCount; ++n) {
        HWND pane = GetPaneWnd(n);
        if (!pane) continue;
        const std::string key = PaneKey(n);
        // The active pane is recorded by its fixed key, "Document1" for pane 0, so LoadSettings
        // finds it again in any language.
        if (pane == GetActivePane()) WriteIniString(section, MAKEINTRESOURCEA(IDS_DESKTOP_ACTIVE), key.c_str());
        WriteIniString(section, key.c_str(), PanePlacementText(pane, IDS_DESKTOP_SHOW).c_str());
    }
    char language[80] = {};
    GetLangName(language, LangCurrent, 0);
    WriteIniString(section, "InitialLanguage", language);
    shell::DesktopOptions o;
    o.wordWrap = mle::Globals().wordWrap;
    o.statusBar = Shell().statusBarShown;
    o.chineseMode = ChnGetSearchMode();
    o.dictOptions = GetOnlineSearchOptions();
    for (const auto& [key, value] : shell::DesktopOptionEntries(o)) WriteIniString(section, key.c_str(), value.c_str());
    return 1;
}

int LoadSettings(LPCSTR section) {
    // The section may be a resource id. IniGet resolves it by itself, but the two option
    // initialisers are given the resolved text.
    const IniName name(section, false);
    InitChineseOptions(name.ptr);
    const std::string active = IniGet(section, MAKEINTRESOURCEA(IDS_DESKTOP_ACTIVE),
                                      MAKEINTRESOURCEA(IDS_DESKTOP_ACTIVE), 20);
    // The first pane is activated when the stored name matches none.
    int activate = 0;
    for (int n = 0; n < kPaneCount; ++n) {
        std::string placement = IniGet(section, PaneKey(n).c_str(), "", 80);
        // The title key is tried only when the fixed key has no value; with neither, the default
        // is the icon word.
        if (placement.empty()) placement = IniGet(section, TitleKey(n).c_str(), MAKEINTRESOURCEA(IDS_PANE_ICON), 80);
        ApplyPanePlacement(GetPaneWnd(n), placement);
        if (lstrcmpiA(PaneKey(n).c_str(), active.c_str()) == 0 || lstrcmpiA(TitleKey(n).c_str(), active.c_str()) == 0)
            activate = n;
    }
    // Activation waits until the loop is done, because placing the other panes can change which
    // one is active.
    if (HWND pane = GetPaneWnd(activate)) {
        ShowWindow(pane, SW_SHOW);
        SendMessageW(Shell().mdiClient, WM_MDIACTIVATE, WPARAM(pane), 0);
    }
    mle::Globals().wordWrap = shell::IsYes(IniGet(section, "Wordwrap", "No", 20));
    Shell().statusBarShown = shell::IsYes(IniGet(section, "Statusbar", "Yes", 20));
    InitOnlineSearchOptions(name.ptr);
    return 1;
}

// ---- User-interface texts --------------------------------------------------------------------------------------

void LoadUserIntFile() {
    // Done before the file is opened, so a missing file leaves no texts instead of the previous
    // ones.
    FreeUserIntTexts();
    std::ifstream in(std::filesystem::path(Build().userIntFile), std::ios::binary);
    if (!in) return;
    std::string bytes(shell::kUserIntMaxUnits * 2, '\0');
    in.read(bytes.data(), std::streamsize(bytes.size()));
    // A file shorter than the buffer ends the read early; only the bytes that arrived are kept, so
    // no padding zeros reach ReadUserInt.
    bytes.resize(size_t(in.gcount()));
    Shell().userInt = shell::ReadUserInt(bytes);
}

void FreeUserIntTexts() {
    // Swapping with a temporary releases the memory, which clear() need not do. Pointers handed
    // out by GetUserIntText are invalid from here on.
    for (std::u16string& text : Shell().userInt) std::u16string().swap(text);
}

// Null for an unknown section and for an empty text alike. The pointer lasts only until the texts
// are loaded again or freed.
const WCHAR* GetUserIntText(int section) {
    const int slot = shell::UserIntSlot(section);
    if (slot < 0 || Shell().userInt[size_t(slot)].empty()) return nullptr;
    return reinterpret_cast<const WCHAR*>(Shell().userInt[size_t(slot)].c_str());
}

// The frame's commands: the router in front (context-help mode, the answer of the save commands) and the
// dispatcher of every editor, file, window, help, language and tool command.
#include <cstdio>
#include <string>

#include "editor/docwindows/win/DocumentWindows.h"
#include "editor/conv/core/TextDocument.h"
#include "resources/editorset/EditorSetIds.h"
#include "editor/shell/win/MainFrame.h"
#include "editor/shell/win/JpnDictionary.h"
#include "editor/mle/win/JpnInput.h"
#include "editor/mle/win/MleEditor.h"
#include "editor/mle/win/MleFindWin.h"
#include "suite/ovarc/OvarcIds.h"
#include "base/core/AnsiText.h"
#include "editor/conv/win/FileDialogs.h"
#include "editor/package/win/FileMgmtDialog.h"
#include "editor/package/win/PackageDialogs.h"
#include "editor/shell/win/PrintView.h"
#include "scripts/chinese/ovchn.h"
#include "langinfo/ovkey.h"

namespace {

// The edit window commands act on: the one that last had the focus.
HWND EditWindow() { return GetCurrentEditor() ? GetCurrentEditor() : GetActivePane(); }

LRESULT ToEdit(UINT msg, WPARAM wp, LPARAM lp) {
    HWND w = EditWindow();
    return w ? SendMessageW(w, msg, wp, lp) : 0;
}

void InsertControlChar(wchar_t ch) {
    if (HWND pane = GetActivePane()) SendMessageW(pane, kMleInsertChar, WPARAM(ch), 0);
}

conv::SurrogateMap* SurrogateMapOnce() {
    if (!Shell().surrogateMap) Shell().surrogateMap = conv::AllocConversionState();
    return Shell().surrogateMap.get();
}

std::wstring DocTitle(int slot) {
    const std::u16string& t = conv::GetDocSlotTitle(slot);
    return std::wstring(t.begin(), t.end());
}

// A document opened or saved goes to the top of the recent documents with its format.
void RememberDocument(HWND pane) {
    const int slot = GetPaneIndex(pane);
    const std::u16string& path = conv::GetDocSlotPath(slot);
    if (!path.empty()) AddRecentFile(false, std::wstring(path.begin(), path.end()), int(conv::GetDocSlotFormat(slot)));
}

void Status(int stringId, const std::wstring& value) {
    if (Shell().statusBar) ShowStatusMessage(Shell().statusBar, value.c_str(), stringId, true);
}

void EmptyPane(HWND pane) {
    if (!pane) return;
    SetModifiedMarker(pane, 0);
    Mle_SetText(pane, nullptr);
    InvalidateRect(pane, nullptr, TRUE);
}

// The control characters of the Insert Unicode Control Character menu.
wchar_t ControlCharOf(UINT id) {
    switch (id) {
    case IDM_CHAR_ZWSP: return 0x200B;
    case IDM_CHAR_ZWJ: return 0x200D;
    case IDM_CHAR_ZWNJ: return 0x200C;
    case IDM_CHAR_RLO: return 0x202E;
    case IDM_CHAR_LRO: return 0x202D;
    case IDM_CHAR_LRM: return 0x200E;
    case IDM_CHAR_RLM: return 0x200F;
    case IDM_CHAR_LRE: return 0x202A;
    case IDM_CHAR_RLE: return 0x202B;
    case IDM_CHAR_PDF: return 0x202C;  // its menu item and help say so; the menu would be a lie otherwise
    case IDM_CHAR_RS: return 0x001E;
    case IDM_CHAR_US: return 0x001F;
    case IDM_CHAR_ZWNBSP: return 0xFEFF;
    case IDM_CHAR_SHY: return 0x00AD;
    case IDM_CHAR_PS: return 0x2029;
    case IDM_CHAR_NBSP: return 0x00A0;
    default: return 0;
    }
}

int LanguageCommand(HWND frame, UINT id) {
    ShellState& s = Shell();
    const UINT before = GetLangID(LangCurrent, 0);
    const UINT first = GetLangID(LangByIndex, 0);
    const int index = int(id - IDM_LANGUAGE_FIRST);
    if (!LoadKeyBindings(LangByIndex, index, s.languageMenu, frame, LanguageMenuPosition(), 1)) return 1;
    SetPrevLangID(index == 0 ? before : first);
    ShowChineseStatusWnd(IsLangChinese() ? 1 : 0);
    HWND pane = GetActivePane();
    if (HWND edit = GetCurrentEditor() ? GetCurrentEditor() : pane) J_SetMode(edit, J_IsInputActive() ? 2 : 1);
    if (pane) Mle_PositionCaret(pane, IsRightLeft(LangCurrent, 0) ? 1 : 0);
    if (pane) ChnResetCangjieState(pane, IsLangCangjie());
    char name[80] = {};
    GetLangName(name, LangCurrent, 0);
    std::wstring wide;
    for (const char* p = name; *p; ++p) wide += wchar_t(static_cast<unsigned char>(*p));
    Status(IDS_MSG_KEYBOARD_SWITCHED, wide);
    return 1;
}

// A new language menu replaces the old only when there is one: a failed add or delete keeps the menu the
// author has.
int LanguageListCommand(HWND frame, bool add) {
    ShellState& s = Shell();
    HMENU menu = nullptr;
    if (add) {
        std::string file = ChooseLanguageToAdd(frame);
        if (file.empty()) return 1;
        menu = AddLanguage(file.data(), s.languageMenu, frame, LanguageMenuPosition(), IDM_LANGUAGE_FIRST,
                           IDM_LANGUAGE_LAST);
    } else {
        const std::string name = ChooseLanguageToDelete(frame);
        if (name.empty()) return 1;
        menu = DeleteLanguage(name.c_str(), s.languageMenu, frame, LanguageMenuPosition(), IDM_LANGUAGE_FIRST,
                              IDM_LANGUAGE_LAST);
    }
    if (menu) {
        s.languageMenu = menu;
        SetMainFrame(s.frame, s.languageMenu, s.statusBar);
        return 1;
    }
    const std::wstring text = ResString(add ? IDS_CANNOT_ADD_KEYBOARD : IDS_CANNOT_DELETE_KEYBOARD).substr(0, 128);
    MessageBoxW(GetFocus(), text.c_str(), L"Author/Versedit", MB_OK | MB_ICONSTOP);
    return 1;
}

int NewScript(HWND frame) {
    const ShellLessonOps* lesson = Build().lesson;
    lesson->TakeCurrentMark();
    if (!conv::AskSaveChanges(Shell().resources, frame, IDS_NEW_SCRIPT_PROMPT, true)) return 0;
    if (GetActivePane() != GetPaneWnd(kPaneScratch) || !GetActivePane()) {
        lesson->ClearLessonPath();
        lesson->NewLesson();
        SetLessonModified(frame, 0);
        Mle_SetReadOnly(GetPaneWnd(kPaneMainText), 0);
        for (int n = kPaneCarriedText; n >= kPaneMainText; --n) EmptyPane(GetPaneWnd(n));
        conv::ClearDocSlot(6);
        for (int slot = 0; slot <= 4; ++slot) conv::ClearDocSlot(slot);
        Status(IDS_MSG_NEW_SCRIPT, L"");
    }
    RetitleFrame(false, nullptr);
    SetPaneTaskNumbers(unsigned(lesson->CurrentTaskIndex() + 1));
    HWND main = GetPaneWnd(kPaneMainText);
    PostMessageW(main, WM_SETFOCUS, 0, 0);
    PostMessageW(Shell().mdiClient, WM_MDIACTIVATE, WPARAM(main), 0);
    lesson->ClearTaskLabelPrefix();
    return 1;
}

int OpenScript(HWND frame, LPARAM lp) {
    const ShellLessonOps* lesson = Build().lesson;
    if (conv::AskSaveChangesEx(Shell().resources, frame, IDS_OPEN_SCRIPT_PROMPT, true) == conv::kSaveCancelled)
        return 0;
    if (lesson->OpenLesson(reinterpret_cast<const wchar_t*>(lp))) {
        RestorePanePlacements();
        SetLessonModified(frame, 0);
        Status(IDS_MSG_SCRIPT_OPENED, lesson->DocumentTitle());
        for (int slot = 0; slot <= 4; ++slot) conv::ClearDocSlot(slot);
        LoadUserIntFile();
    }
    const std::wstring title = lesson->DocumentTitle();
    RetitleFrame(true, &title);
    SetPaneTaskNumbers(unsigned(lesson->CurrentTaskIndex() + 1));
    lesson->ClearTaskLabelPrefix();
    return 1;
}

int SaveScript(HWND frame, bool saveAs) {
    const ShellLessonOps* lesson = Build().lesson;
    lesson->FlushPanesToLesson();
    lesson->RenumberTaskGroups();
    const bool saved = lesson->SaveLesson(saveAs);
    if (saved) {
        SetLessonModified(frame, 0);
        for (int n = 0; n <= kPaneCarriedText; ++n)
            if (HWND pane = GetPaneWnd(n)) SetModifiedMarker(pane, 0);
        MessageBoxFromString(IDS_LESSON_SAVED, MB_OK | MB_ICONINFORMATION);
        Status(IDS_MSG_SCRIPT_SAVED, lesson->DocumentTitle());
    } else if (saveAs) {
        return 0;
    }
    const std::wstring title = lesson->DocumentTitle();
    RetitleFrame(true, &title);
    if (saveAs) SetLessonModified(frame, 0);
    return saved ? 1 : 0;
}

}  // namespace

int LoadDocumentIntoActivePane(const wchar_t* path) {
    conv::SurrogateMap* map = SurrogateMapOnce();
    HWND pane = GetActivePane();
    if (!map || !pane) return 0;
    if (!conv::LoadTextFile(HINSTANCE(Shell().resources), pane, conv::kCmdOpenActive, *map, path)) return 0;
    Status(IDS_MSG_FILE_OPENED, DocTitle(GetPaneIndex(pane)));
    SetModifiedMarker(pane, 0);
    RememberDocument(pane);
    return 1;
}

LRESULT RouteFrameCommand(HWND frame, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_COMMAND) return 0;
    UINT id = LOWORD(wp);
    if (InHelpMode()) {
        LeaveHelpMode();
        if (id > IDM_LANGUAGE_FIRST && id < IDM_LANGUAGE_LAST) id = IDM_LANGUAGE_FIRST;
        PostMessageW(frame, kFrameHelpRequest, MAKEWPARAM(id, HIWORD(wp)), 0);
        return 0;
    }
    const int r = DoMenuCommand(frame, id, lp);
    if (id == IDM_SAVE_SCRIPT_AS || id == IDM_SAVE_AS) return r == 0 ? 1 : 0;
    return 0;
}

int DoMenuCommand(HWND frame, UINT id, LPARAM lp) {
    ShellState& s = Shell();
    const HINSTANCE module = s.resources;
    if (id >= IDM_LANGUAGE_FIRST && id <= IDM_LANGUAGE_LAST) return LanguageCommand(frame, id);
    if (id >= IDM_TOOL_FIRST && id <= IDM_TOOL_LAST + 1) RunTool(id);  // then on to the default procedure
    const ShellLessonOps* lesson = Build().lesson;
    if (const wchar_t ch = ControlCharOf(id)) {
        InsertControlChar(ch);
        return 1;
    }
    if (id >= IDM_COPY_UTF8 && id <= IDM_COPY_HEX_BASIC) {
        ToEdit(WM_COPY, 0, LPARAM(id - IDM_COPY_UTF8 + 1));
        return 1;
    }
    switch (id) {
    case IDM_NEW_SCRIPT:
        if (lesson) return NewScript(frame);
        break;
    case IDM_OPEN_SCRIPT:
        if (lesson) return OpenScript(frame, lp);
        break;
    case IDM_SAVE_SCRIPT:
        if (lesson) {
            SaveScript(frame, false);
            return 1;
        }
        break;
    case IDM_SAVE_SCRIPT_AS:
        if (lesson) return SaveScript(frame, true);
        break;
    case IDM_CREATE_KEYBOARD:
        CompileKeyboardFile(GetActivePane(), conv::kCmdKeyboardFile);
        return 1;
    case IDM_CREATE_CHAR_INFO:
        CompileCharInfoFile(GetActivePane(), conv::kCmdCharInfoFile);
        return 1;
    case IDM_OPEN:
        if (!conv::AskSaveChanges(module, GetActivePane(), IDS_OPEN_FILE_PROMPT, false)) return 0;
        LoadDocumentIntoActivePane(reinterpret_cast<const wchar_t*>(lp));
        return 1;
    case IDM_SAVE_AS:
    case IDM_SAVE: {
        HWND target = id == IDM_SAVE_AS && lp ? reinterpret_cast<HWND>(lp) : GetActivePane();
        conv::SurrogateMap* map = SurrogateMapOnce();
        if (!target || !map) return id == IDM_SAVE ? 1 : 0;
        if (!conv::SaveTextFile(module, target, conv::kCmdSaveActive, id == IDM_SAVE_AS, *map))
            return id == IDM_SAVE ? 1 : 0;
        Status(IDS_MSG_FILE_SAVED, DocTitle(GetPaneIndex(target)));
        SetModifiedMarker(target, 0);
        RememberDocument(target);
        return 1;
    }
    case IDM_EXIT:
        SendMessageW(frame, WM_CLOSE, 0, 0);
        return 1;
    case IDM_NEW:
        // Without lessons every pane is a document of its own; the frame keeps its title.
        if (!lesson) {
            HWND pane = GetActivePane();
            if (!pane) return 1;
            if (!conv::AskSaveChanges(module, pane, IDS_CLEAR_PROMPT, false)) return 0;
            conv::ClearDocSlot(GetPaneIndex(pane));
            EmptyPane(pane);
            Status(IDS_MSG_WINDOW_CLEARED, L"");
            return 1;
        }
        if (GetActivePane() && GetActivePane() == GetPaneWnd(kPaneScratch)) {
            if (!conv::AskSaveChanges(module, GetActivePane(), IDS_CLEAR_PROMPT, false)) return 0;
            conv::ClearDocSlot(kPaneScratch);
            EmptyPane(GetActivePane());
            Status(IDS_MSG_WINDOW_CLEARED, L"");
        }
        RetitleFrame(false, nullptr);
        return 1;
    case IDM_RECENT_FIRST:
    case IDM_RECENT_FIRST + 1:
    case IDM_RECENT_FIRST + 2:
    case IDM_RECENT_FIRST + 3:
    case IDM_RECENT_SCRIPT_FIRST:
    case IDM_RECENT_SCRIPT_FIRST + 1:
    case IDM_RECENT_SCRIPT_FIRST + 2:
    case IDM_RECENT_SCRIPT_FIRST + 3: {
        const std::wstring path = GetRecentItemPath(id);
        const UINT open = id >= IDM_RECENT_SCRIPT_FIRST ? IDM_OPEN_SCRIPT : IDM_OPEN;
        SendMessageW(frame, WM_COMMAND, open, reinterpret_cast<LPARAM>(path.c_str()));
        return 1;
    }
    case IDM_UNDO: ToEdit(EM_UNDO, 0, 0); return 1;
    case IDM_REDO: ToEdit(kMleRedo, 0, 0); return 1;
    case IDM_SELECT_ALL: ToEdit(kMleSelectAll, 0, LPARAM(0xE0000000)); return 1;
    case IDM_CUT: ToEdit(WM_CUT, 0, 0); return 1;
    case IDM_COPY: ToEdit(WM_COPY, 0, 0); return 1;
    case IDM_PASTE: ToEdit(WM_PASTE, 0, 0); return 1;
    case IDM_PASTE_AS: ToEdit(WM_PASTE, 0, 1); return 1;
    case IDM_DELETE: ToEdit(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(L"")); return 1;
    case IDM_FIND_NEXT: ToEdit(WM_KEYUP, VK_F12, 0); return 1;
    case IDM_FIND: OpenFindDialog(); return 1;
    case IDM_REPLACE: OpenReplaceDialog(); return 1;
    case IDM_WORD_WRAP: ToggleWordWrap(); return 1;
    case IDM_UNICODE_INPUT: SetModelessDialog(Mle_uniscroll(frame)); return 1;
    case IDM_GO_TO_LINE: GoToLineDialog(s.statusBar); return 1;
    case IDM_ADD_ACCENT: ToEdit(WM_KEYUP, VK_F2, 0); return 1;
    case IDM_SWITCH_LANGUAGES: ToEdit(WM_KEYUP, VK_F3, 0); return 1;
    case IDM_REFORMAT: ToEdit(WM_KEYUP, VK_F11, 0); return 1;
    case IDM_SET_FONTS:
        ShowFontsDialog();
        PostMessageW(frame, WM_FONTCHANGE, 0, 0);
        return 1;
    case IDM_LOOK_UP_WORD: LookUpSelection(EditWindow()); return 1;
    case IDM_GENERATE_INDEX: GenerateDictionaryIndex(GetActivePane() ? GetActivePane() : frame); return 1;
    case IDM_PRINT: PrintActivePane(); return 1;
    case IDM_PRINT_SELECTION: PrintSelection(EditWindow()); return 1;
    case IDM_PRINT_SETTINGS: ShowPrintSettings(frame); return 1;
    case IDM_SHOW_UNICODE: ToEdit(WM_COPY, 0, 9); return 1;
    case IDM_CHINESE_OPTIONS:
        ChnSetSearchMode(UpdateChineseMenu(ChnGetSearchMode()));
        if (HWND status = GetChineseStatusWindow()) PaintStatusButtons(status);
        return 1;
    case IDM_CHINESE_STATUS: {
        HWND status = GetChineseStatusWindow();
        ShowChineseStatusWnd(status && IsWindowVisible(status) ? 0 : 1);
        return 1;
    }
    case IDM_CHINESE_RESELECT: ToEdit(WM_KEYUP, VK_F9, 0); return 1;
    case IDM_CHINESE_CHARACTER_SEARCH:
    case IDM_HANJA_TO_HANGUL: ToEdit(WM_KEYUP, VK_F7, 0); return 1;
    case IDM_CHINESE_ALL_TONE_SEARCH:
    case IDM_HANGUL_TO_HANJA: ToEdit(WM_KEYUP, VK_F8, 0); return 1;
    case IDM_CHINESE_DEFAULT_SELECTION:
    case IDM_CHINESE_DEFAULT_MODE: ToEdit(WM_SYSKEYUP, VK_F10, 0); return 1;
    case IDM_CHINESE_CACHE_MODE: ToEdit(WM_SYSKEYUP, VK_F3, 0); return 1;
    case IDM_CHINESE_CONVERT_MODE: ToEdit(WM_SYSKEYUP, VK_F5, 0); return 1;
    case IDM_CHINESE_WORD_MODE: ToEdit(WM_SYSKEYUP, VK_F7, 0); return 1;
    case IDM_CHINESE_TONE_MODE: ToEdit(WM_SYSKEYUP, VK_F8, 0); return 1;
    case IDM_CHINESE_STYLE: ToEdit(WM_SYSKEYUP, VK_F9, 0); return 1;
    case IDM_CHINESE_DISK_MODE: ToEdit(WM_SYSKEYUP, VK_F12, 0); return 1;
    case IDM_DESKTOP_SAVE: SaveSettings(); return 1;
    case IDM_DESKTOP_RESTORE: LoadSettings(MAKEINTRESOURCEA(IDS_DESKTOP_INITIAL)); return 1;
    case IDM_DESKTOP_DEFAULT: LoadSettings("Default"); return 1;
    case IDM_STATUS_BAR: ToggleStatusBar(); return 1;
    case IDM_TILE_HORIZONTAL: SendMessageW(s.mdiClient, WM_MDITILE, MDITILE_HORIZONTAL, 0); return 1;
    case IDM_TILE_VERTICAL: SendMessageW(s.mdiClient, WM_MDITILE, MDITILE_VERTICAL, 0); return 1;
    case IDM_CASCADE: SendMessageW(s.mdiClient, WM_MDICASCADE, 0, 0); return 1;
    case IDM_ARRANGE_ICONS: SendMessageW(s.mdiClient, WM_MDIICONARRANGE, 0, 0); return 1;
    case IDM_DISPLAY_TAGS: return 1;
    case IDM_HIGHLIGHT_TAGS:
        ShowHighlightCommands(frame);
        if (HWND pane = GetActivePane()) SetModifiedMarker(pane, 1);
        return 1;
    case IDM_HELP_INDEX: ShowHelpTopic(HELP_CONTEXT, 52271); return 1;
    case IDM_KEYBOARD_HELP: PopupKeyboardHelp(0, frame); return 1;
    case IDM_ABOUT: ShowAboutBox(frame); return 1;
    case IDM_HELP_SEARCH: ShowHelpTopic(HELP_PARTIALKEY, reinterpret_cast<ULONG_PTR>("")); return 1;
    case IDM_CONTEXT_HELP:
        EnterHelpMode(VK_F1);
        SetCursor(s.helpCursor);
        return 1;
    case IDM_HELP_CONTENTS: ShowHelpTopic(HELP_CONTENTS, 0); return 1;
    case IDM_ADD_LANGUAGE: return LanguageListCommand(frame, true);
    case IDM_DELETE_LANGUAGE: return LanguageListCommand(frame, false);
    case IDM_SET_TOOLS: ShowToolsDialog(); return 1;
    case IDM_JAPANESE_DICTIONARY: J_EditDictionary(frame); return 1;
    case IDM_SORT_LINES:
        if (HWND pane = GetActivePane(); pane && !Mle_GetReadOnly(pane)) SortLines(pane);
        return 1;
    case IDM_COPY_FILE:
    case IDM_MOVE_FILE:
    case IDM_APPEND_FILE: package::ShowFileMgmtDialog(s.resources, frame, id); return 1;
    case IDM_CONVERT_SCRIPT: package::ShowFileMgmtDialog(s.resources, frame, id, Build().ConvertScript); return 1;
    case IDM_ZIP_FILES: package::ShowZipFilesDialog(s.resources, frame); return 1;
    case IDM_SEND_FILES: {
        const std::wstring settings = base::WidenAnsi(IniPath());
        package::ShowUploadDialog(s.resources, frame, settings.c_str());
        return 1;
    }
    default:
        break;
    }
    if (lesson && lesson->DoLessonCommand) {
        int result = 1;
        if (lesson->DoLessonCommand(frame, id, lp, &result)) return result;
    }
    DefFrameProcW(frame, s.mdiClient, WM_COMMAND, id, 0);
    return 1;
}

void SetPaneTaskNumbers(unsigned n) {
    for (int pane : {kPaneCarriedText, kPaneDirections, kPaneTaskText, kPaneMainText}) {
        HWND w = GetPaneWnd(pane);
        if (!w) continue;
        wchar_t title[256] = {};
        GetWindowTextW(w, title, 256);
        std::wstring t = title;
        t = t.substr(0, t.find_first_of(L" :"));
        t += L" : " + std::to_wstring(n);
        SetWindowTextW(w, t.c_str());
    }
}

extern "C" BOOL CALLBACK EnumPrintProc(HWND window, LPARAM classAtom) {
    if (GetClassLongPtrW(window, GCW_ATOM) == ULONG_PTR(classAtom)) {
        BringWindowToTop(window);
        return FALSE;
    }
    return TRUE;
}

void RetitleFrame(bool colonToo, const std::wstring* title) {
    HWND frame = Shell().frame;
    if (!frame) return;
    wchar_t text[512] = {};
    GetWindowTextW(frame, text, 512);
    std::wstring t = text;
    t = t.substr(0, t.find_first_of(colonToo ? L" :" : L" "));
    if (title) t += L" : " + *title;
    SetWindowTextW(frame, t.c_str());
}

// The frame's commands: the router in front (context-help mode, the answer of the save commands) and the
// dispatcher of every editor, file, window, help, language and tool command.
#include <cstdio>
#include <string>

#include "editor/docwindows/win/DocumentWindows.h"
#include "editor/conv/core/TextDocument.h"
#include "resources/editorset/EditorSetIds.h"
#include "editor/shell/win/MainFrame.h"
#include "editor/shell/win/JpnDictionaryDialogs.h"
#include "editor/mle/win/JpnInput.h"
#include "editor/mle/win/MleEditor.h"
#include "editor/mle/win/MleFindWin.h"
#include "suite/ovarc/OvarcIds.h"
#include "base/core/AnsiText.h"
#include "base/core/CodeTable.h"
#include "editor/conv/win/FileDialogs.h"
#include "editor/package/win/FileMgmtDialog.h"
#include "editor/package/win/PackageDialogs.h"
#include "editor/shell/win/PrintView.h"
#include "scripts/chinese/ovchn.h"
#include "langinfo/ovkey.h"

namespace {

// The edit window commands act on: the one that last had the focus.
HWND EditWindow() { return GetCurrentEditor() ? GetCurrentEditor() : GetActivePane(); }

// Answers 0 without an edit window, which a caller cannot tell from a message that was itself
// answered with 0.
LRESULT ToEdit(UINT msg, WPARAM wp, LPARAM lp) {
    HWND w = EditWindow();
    return w ? SendMessageW(w, msg, wp, lp) : 0;
}

// Goes to the active pane, not to the window EditWindow would pick, and does nothing when there is
// no pane.
void InsertControlChar(wchar_t ch) {
    if (HWND pane = GetActivePane()) SendMessageW(pane, kMleInsertChar, WPARAM(ch), 0);
}

// The map is allocated at the first open or save and then shared by all later ones. The shell
// state owns it, so callers must not free the pointer. It is null when the allocation gave
// nothing; callers test for that, and the next call tries again.
conv::SurrogateMap* SurrogateMapOnce() {
    if (!Shell().surrogateMap) Shell().surrogateMap = conv::AllocConversionState();
    return Shell().surrogateMap.get();
}

// Copies unit by unit, which keeps surrogate pairs whole because wchar_t has 16 bits on Windows.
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

// Without a status bar the message is dropped, so commands can report here without checking first.
void Status(int stringId, const std::wstring& value) {
    if (Shell().statusBar) ShowStatusMessage(Shell().statusBar, value.c_str(), stringId, true);
}

// Neither asks about unsaved text nor clears the pane's document slot: callers run AskSaveChanges
// before it and ClearDocSlot beside it. A null pane is allowed, so NewScript can walk over panes
// that are not open.
void EmptyPane(HWND pane) {
    if (!pane) return;
    SetModifiedMarker(pane, 0);
    Mle_SetText(pane, nullptr);
    InvalidateRect(pane, nullptr, TRUE);
}

// The control characters of the Insert Unicode Control Character menu.
struct ControlCharRow {
    UINT code;
    wchar_t ch;
};
constexpr ControlCharRow kControlChars[] = {
    {IDM_CHAR_ZWSP, 0x200B},
    {IDM_CHAR_ZWJ, 0x200D},
    {IDM_CHAR_ZWNJ, 0x200C},
    {IDM_CHAR_RLO, 0x202E},
    {IDM_CHAR_LRO, 0x202D},
    {IDM_CHAR_LRM, 0x200E},
    {IDM_CHAR_RLM, 0x200F},
    {IDM_CHAR_LRE, 0x202A},
    {IDM_CHAR_RLE, 0x202B},
    {IDM_CHAR_PDF, 0x202C},  // its menu item and help say so; the menu would be a lie otherwise
    {IDM_CHAR_RS, 0x001E},
    {IDM_CHAR_US, 0x001F},
    {IDM_CHAR_ZWNBSP, 0xFEFF},
    {IDM_CHAR_SHY, 0x00AD},
    {IDM_CHAR_PS, 0x2029},
    {IDM_CHAR_NBSP, 0x00A0},
};
// Checked while compiling: a look-up by id answers with one row, so a second row for the same item
// could not be served.
static_assert(base::CodesUnique(kControlChars), "two characters for one menu item");

// Switches the keyboard to the language whose place in the menu is the id's distance from
// IDM_LANGUAGE_FIRST: the id two above it picks index 2. The answer is 1 even when the bindings
// fail to load, but then the previous language, the input modes and the status bar stay as they
// were.
int LanguageCommand(HWND frame, UINT id) {
    ShellState& s = Shell();
    // Both ids are read before LoadKeyBindings, because LangCurrent means the new language once
    // the switch is made.
    const UINT before = GetLangID(LangCurrent, 0);
    const UINT first = GetLangID(LangByIndex, 0);
    const int index = int(id - IDM_LANGUAGE_FIRST);
    if (!LoadKeyBindings(LangByIndex, index, s.languageMenu, frame, LanguageMenuPosition(), 1)) return 1;
    // Choosing the first language remembers the one just left; choosing any other remembers the
    // first. Going from index 3 to 0 stores the id of 3, while going from 3 to 2 stores the id of
    // 0, not of 3.
    SetPrevLangID(index == 0 ? before : first);
    ShowChineseStatusWnd(IsLangChinese() ? 1 : 0);
    HWND pane = GetActivePane();
    // The input mode is set on the editor that had the focus, if there is one; the caret and the
    // Cangjie state below belong to the pane.
    if (HWND edit = GetCurrentEditor() ? GetCurrentEditor() : pane) J_SetMode(edit, J_IsInputActive() ? 2 : 1);
    if (pane) Mle_PositionCaret(pane, IsRightLeft(LangCurrent, 0) ? 1 : 0);
    if (pane) ChnResetCangjieState(pane, IsLangCangjie());
    char name[80] = {};
    GetLangName(name, LangCurrent, 0);
    std::wstring wide;
    // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended: 0xE9 becomes
    // U+00E9, not U+FFE9.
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
        // An empty answer means nothing was chosen. The command then ends quietly, without the
        // failure box at the bottom.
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
        // The new handle is stored first, as SetMainFrame is given the menu from the shell state.
        s.languageMenu = menu;
        SetMainFrame(s.frame, s.languageMenu, s.statusBar);
        return 1;
    }
    const std::wstring text = ResString(add ? IDS_CANNOT_ADD_KEYBOARD : IDS_CANNOT_DELETE_KEYBOARD).substr(0, 128);
    MessageBoxW(GetFocus(), text.c_str(), L"Author/Versedit", MB_OK | MB_ICONSTOP);
    return 1;
}

// Answers 0 only when the save question stops the command. The current mark is taken before that
// question is asked.
int NewScript(HWND frame) {
    const ShellLessonOps* lesson = Build().lesson;
    lesson->TakeCurrentMark();
    if (!conv::AskSaveChanges(Shell().resources, frame, IDS_NEW_SCRIPT_PROMPT, true)) return 0;
    // With the scratch pane in front the lesson is left as it is, and only titles, task numbers
    // and activation are renewed. The second test is for the case without any active pane: two
    // null handles would compare equal and pass for the scratch pane.
    if (GetActivePane() != GetPaneWnd(kPaneScratch) || !GetActivePane()) {
        lesson->ClearLessonPath();
        lesson->NewLesson();
        SetLessonModified(frame, 0);
        Mle_SetReadOnly(GetPaneWnd(kPaneMainText), 0);
        for (int n = kPaneCarriedText; n >= kPaneMainText; --n) EmptyPane(GetPaneWnd(n));
        // Slots 0 to 4 and 6 are cleared here; slot 5 is not touched.
        conv::ClearDocSlot(6);
        for (int slot = 0; slot <= 4; ++slot) conv::ClearDocSlot(slot);
        Status(IDS_MSG_NEW_SCRIPT, L"");
    }
    RetitleFrame(false, nullptr);
    // The task index counts from 0 and the titles from 1, so index 0 is shown as task 1.
    SetPaneTaskNumbers(unsigned(lesson->CurrentTaskIndex() + 1));
    HWND main = GetPaneWnd(kPaneMainText);
    // Both messages are posted, so they are handled after this command has returned, the focus
    // before the activation.
    PostMessageW(main, WM_SETFOCUS, 0, 0);
    PostMessageW(Shell().mdiClient, WM_MDIACTIVATE, WPARAM(main), 0);
    lesson->ClearTaskLabelPrefix();
    return 1;
}

// `lp` is handed on as the path of the script: OpenRecent supplies one, while a plain menu choice
// brings 0. Only a cancelled save question gives 0. When the lesson does not open, the slots and
// the modified state are kept, the title and task numbers are still refreshed, and the answer is
// 1.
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
    // The panes' text must reach the lesson before it is renumbered and written, or the file would
    // lack the latest typing.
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
        // A save-as that did not happen leaves the title alone. A plain save that failed goes on
        // to refresh it and answers 0 at the end.
        return 0;
    }
    const std::wstring title = lesson->DocumentTitle();
    RetitleFrame(true, &title);
    if (saveAs) SetLessonModified(frame, 0);
    return saved ? 1 : 0;
}

}  // namespace

// Answers 0 when there is no map, no pane or no loaded file, and changes neither the status bar,
// the modified marker nor the recent documents in those cases. It does not ask about unsaved text;
// IDM_OPEN does that before calling it.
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

// The answer is turned round for the two save-as commands: 1 when DoMenuCommand gave 0, so that
// whoever sent the command learns that nothing was saved. Every other command answers 0, whatever
// its handler returned.
LRESULT RouteFrameCommand(HWND frame, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_COMMAND) return 0;
    UINT id = LOWORD(wp);
    if (InHelpMode()) {
        // Help mode lasts for one command, which is explained instead of carried out. The mode is
        // left first, so the next command runs normally.
        LeaveHelpMode();
        // The languages after the first ask for help under the first one's id, as their own ids
        // depend only on their place in the list.
        if (id > IDM_LANGUAGE_FIRST && id < IDM_LANGUAGE_LAST) id = IDM_LANGUAGE_FIRST;
        PostMessageW(frame, kFrameHelpRequest, MAKEWPARAM(id, HIWORD(wp)), 0);
        return 0;
    }
    const int r = DoMenuCommand(frame, id, lp);
    if (id == IDM_SAVE_SCRIPT_AS || id == IDM_SAVE_AS) return r == 0 ? 1 : 0;
    return 0;
}

namespace {

// What a frame command acts on.
struct FrameCommand {
    HWND frame;
    UINT id;
    // Its meaning depends on the command: a path for the open commands, a pane's window handle for
    // IDM_SAVE_AS, and 0 from a plain menu choice.
    LPARAM lp;
    ShellState& s;
    const ShellLessonOps* lesson;  // null in the editors without lessons
};

// A command with a handler of its own; its answer is DoMenuCommand's. A lesson-only command in a program
// without lessons goes on, as an unknown one does, to the lesson's commands and the frame's default procedure.
enum Needs : bool { kAnyProgram = false, kLessonOnly = true };
// One row of the command table. The handler is a plain function pointer, so the lambdas in the
// table must not capture; whatever they need comes through FrameCommand.
struct FrameRow {
    UINT code;
    int (*run)(const FrameCommand&);
    Needs needs = kAnyProgram;
};

// The commands that call one function, of nothing or of the frame.
template <auto kFn>
int Run(const FrameCommand&) {
    // The function's own result, if it has one, is dropped: these commands count as done.
    kFn();
    return 1;
}
template <auto kFn>
int RunWithFrame(const FrameCommand& c) {
    kFn(c.frame);
    return 1;
}

// The commands that the edit window in front carries out as a message.
template <UINT kMsg, WPARAM kWp = 0, LPARAM kLp = 0>
int SendToEdit(const FrameCommand&) {
    // Many rows send a key release, so that a menu item takes the same path in the edit window as
    // its key: IDM_FIND_NEXT sends WM_KEYUP with VK_F12. The WM_SYSKEYUP rows stand for keys
    // pressed together with Alt.
    ToEdit(kMsg, kWp, kLp);
    return 1;
}

// Serves both save commands. A failure gives 0 for save-as, which RouteFrameCommand passes to the
// sender as 1; a plain save gives 1 either way. The status bar, the marker and the recent
// documents are touched only after the file was written.
int SaveDocument(const FrameCommand& c) {
    const bool saveAs = c.id == IDM_SAVE_AS;
    // Save-as may name the pane to save in `lp`, so a pane that is not in front can be saved too;
    // otherwise the active pane is taken.
    HWND target = saveAs && c.lp ? reinterpret_cast<HWND>(c.lp) : GetActivePane();
    conv::SurrogateMap* map = SurrogateMapOnce();
    if (!target || !map) return saveAs ? 0 : 1;
    if (!conv::SaveTextFile(c.s.resources, target, conv::kCmdSaveActive, saveAs, *map)) return saveAs ? 0 : 1;
    Status(IDS_MSG_FILE_SAVED, DocTitle(GetPaneIndex(target)));
    SetModifiedMarker(target, 0);
    RememberDocument(target);
    return 1;
}

// Clears the active pane in a program without lessons. With lessons only the scratch pane is
// cleared, and with another pane in front just the frame title is cut back. The answer is 0 when
// the save question stops it.
int NewDocument(const FrameCommand& c) {
    const HINSTANCE module = c.s.resources;
    // Without lessons every pane is a document of its own; the frame keeps its title.
    if (!c.lesson) {
        HWND pane = GetActivePane();
        if (!pane) return 1;
        if (!conv::AskSaveChanges(module, pane, IDS_CLEAR_PROMPT, false)) return 0;
        conv::ClearDocSlot(GetPaneIndex(pane));
        EmptyPane(pane);
        Status(IDS_MSG_WINDOW_CLEARED, L"");
        return 1;
    }
    // The first test keeps a missing active pane from matching a missing scratch pane.
    if (GetActivePane() && GetActivePane() == GetPaneWnd(kPaneScratch)) {
        if (!conv::AskSaveChanges(module, GetActivePane(), IDS_CLEAR_PROMPT, false)) return 0;
        conv::ClearDocSlot(kPaneScratch);
        EmptyPane(GetActivePane());
        Status(IDS_MSG_WINDOW_CLEARED, L"");
    }
    RetitleFrame(false, nullptr);
    return 1;
}

// Turns a recent item into the open command with its path in `lp`, so it gets the same save
// question as a file opened from the menu. The ids of recent scripts must lie above those of
// recent documents for the comparison to hold.
int OpenRecent(const FrameCommand& c) {
    const std::wstring path = GetRecentItemPath(c.id);
    const UINT open = c.id >= IDM_RECENT_SCRIPT_FIRST ? IDM_OPEN_SCRIPT : IDM_OPEN;
    // Sent, not posted: `path` lives only in this function, and a posted message would arrive with
    // a dangling pointer.
    SendMessageW(c.frame, WM_COMMAND, open, reinterpret_cast<LPARAM>(path.c_str()));
    return 1;
}

template <WPARAM kHow>
int TileWindows(const FrameCommand& c) {
    SendMessageW(c.s.mdiClient, WM_MDITILE, kHow, 0);
    return 1;
}

// Copy, move and append share this handler; the id passed on tells the dialog which one was asked
// for.
int FileManagement(const FrameCommand& c) {
    package::ShowFileMgmtDialog(c.s.resources, c.frame, c.id);
    return 1;
}

// The order of the rows is for the reader only: no id occurs twice, so the look-up finds the same
// row wherever it stands. Handlers return 0 when the command was stopped and 1 otherwise, and for
// the save-as commands that difference reaches the sender.
constexpr FrameRow kFrameRows[] = {
    // File
    {IDM_NEW_SCRIPT, [](const FrameCommand& c) { return NewScript(c.frame); }, kLessonOnly},
    {IDM_OPEN_SCRIPT, [](const FrameCommand& c) { return OpenScript(c.frame, c.lp); }, kLessonOnly},
    {IDM_SAVE_SCRIPT,
     [](const FrameCommand& c) {
         // The result is dropped, so a plain save answers 1 even when nothing was written.
         SaveScript(c.frame, false);
         return 1;
     },
     kLessonOnly},
    {IDM_SAVE_SCRIPT_AS, [](const FrameCommand& c) { return SaveScript(c.frame, true); }, kLessonOnly},
    {IDM_CREATE_KEYBOARD,
     [](const FrameCommand&) {
         CompileKeyboardFile(GetActivePane(), conv::kCmdKeyboardFile);
         return 1;
     }},
    {IDM_CREATE_CHAR_INFO,
     [](const FrameCommand&) {
         CompileCharInfoFile(GetActivePane(), conv::kCmdCharInfoFile);
         return 1;
     }},
    {IDM_OPEN,
     [](const FrameCommand& c) {
         // The question comes before the load, which replaces the pane's text. Declining gives 0;
         // a load that fails afterwards still gives 1.
         if (!conv::AskSaveChanges(c.s.resources, GetActivePane(), IDS_OPEN_FILE_PROMPT, false)) return 0;
         LoadDocumentIntoActivePane(reinterpret_cast<const wchar_t*>(c.lp));
         return 1;
     }},
    {IDM_SAVE_AS, SaveDocument},
    {IDM_SAVE, SaveDocument},
    {IDM_EXIT,
     [](const FrameCommand& c) {
         // Takes the same way out as the frame's close box, so whatever WM_CLOSE does there also
         // happens here.
         SendMessageW(c.frame, WM_CLOSE, 0, 0);
         return 1;
     }},
    {IDM_NEW, NewDocument},
    {IDM_RECENT_FIRST, OpenRecent},
    {IDM_RECENT_FIRST + 1, OpenRecent},
    {IDM_RECENT_FIRST + 2, OpenRecent},
    {IDM_RECENT_FIRST + 3, OpenRecent},
    {IDM_RECENT_SCRIPT_FIRST, OpenRecent},
    {IDM_RECENT_SCRIPT_FIRST + 1, OpenRecent},
    {IDM_RECENT_SCRIPT_FIRST + 2, OpenRecent},
    {IDM_RECENT_SCRIPT_FIRST + 3, OpenRecent},
    // Edit
    {IDM_UNDO, SendToEdit<EM_UNDO>},
    {IDM_REDO, SendToEdit<kMleRedo>},
    {IDM_SELECT_ALL, SendToEdit<kMleSelectAll, 0, LPARAM(0xE0000000)>},
    {IDM_CUT, SendToEdit<WM_CUT>},
    {IDM_COPY, SendToEdit<WM_COPY>},
    {IDM_PASTE, SendToEdit<WM_PASTE>},
    {IDM_PASTE_AS, SendToEdit<WM_PASTE, 0, 1>},
    {IDM_DELETE,
     [](const FrameCommand&) {
         // Replacing the selection with an empty text deletes it.
         ToEdit(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(L""));
         return 1;
     }},
    {IDM_FIND_NEXT, SendToEdit<WM_KEYUP, VK_F12>},
    {IDM_FIND, Run<OpenFindDialog>},
    {IDM_REPLACE, Run<OpenReplaceDialog>},
    {IDM_WORD_WRAP, Run<ToggleWordWrap>},
    {IDM_UNICODE_INPUT,
     [](const FrameCommand& c) {
         SetModelessDialog(Mle_uniscroll(c.frame));
         return 1;
     }},
    {IDM_GO_TO_LINE,
     [](const FrameCommand& c) {
         GoToLineDialog(c.s.statusBar);
         return 1;
     }},
    {IDM_ADD_ACCENT, SendToEdit<WM_KEYUP, VK_F2>},
    {IDM_SWITCH_LANGUAGES, SendToEdit<WM_KEYUP, VK_F3>},
    {IDM_REFORMAT, SendToEdit<WM_KEYUP, VK_F11>},
    {IDM_SET_FONTS,
     [](const FrameCommand& c) {
         ShowFontsDialog();
         // Posted to the frame alone, so it is handled after this command has returned.
         PostMessageW(c.frame, WM_FONTCHANGE, 0, 0);
         return 1;
     }},
    {IDM_LOOK_UP_WORD,
     [](const FrameCommand&) {
         LookUpSelection(EditWindow());
         return 1;
     }},
    {IDM_GENERATE_INDEX,
     [](const FrameCommand& c) {
         // The frame stands in as the window when no pane is active.
         GenerateDictionaryIndex(GetActivePane() ? GetActivePane() : c.frame);
         return 1;
     }},
    {IDM_PRINT, Run<PrintActivePane>},
    {IDM_PRINT_SELECTION,
     [](const FrameCommand&) {
         PrintSelection(EditWindow());
         return 1;
     }},
    {IDM_PRINT_SETTINGS, RunWithFrame<ShowPrintSettings>},
    {IDM_SHOW_UNICODE, SendToEdit<WM_COPY, 0, 9>},
    // Chinese and Korean
    {IDM_CHINESE_OPTIONS,
     [](const FrameCommand&) {
         // The current mode goes into the menu update, and what that returns becomes the new mode.
         // The status buttons are painted after it, so that they show the new state.
         ChnSetSearchMode(UpdateChineseMenu(ChnGetSearchMode()));
         if (HWND status = GetChineseStatusWindow()) PaintStatusButtons(status);
         return 1;
     }},
    {IDM_CHINESE_STATUS,
     [](const FrameCommand&) {
         HWND status = GetChineseStatusWindow();
         // A toggle: a visible window is hidden, while a hidden one, or none at all, leads to a
         // request to show it.
         ShowChineseStatusWnd(status && IsWindowVisible(status) ? 0 : 1);
         return 1;
     }},
    {IDM_CHINESE_RESELECT, SendToEdit<WM_KEYUP, VK_F9>},
    {IDM_CHINESE_CHARACTER_SEARCH, SendToEdit<WM_KEYUP, VK_F7>},
    {IDM_HANJA_TO_HANGUL, SendToEdit<WM_KEYUP, VK_F7>},
    {IDM_CHINESE_ALL_TONE_SEARCH, SendToEdit<WM_KEYUP, VK_F8>},
    {IDM_HANGUL_TO_HANJA, SendToEdit<WM_KEYUP, VK_F8>},
    {IDM_CHINESE_DEFAULT_SELECTION, SendToEdit<WM_SYSKEYUP, VK_F10>},
    {IDM_CHINESE_DEFAULT_MODE, SendToEdit<WM_SYSKEYUP, VK_F10>},
    {IDM_CHINESE_CACHE_MODE, SendToEdit<WM_SYSKEYUP, VK_F3>},
    {IDM_CHINESE_CONVERT_MODE, SendToEdit<WM_SYSKEYUP, VK_F5>},
    {IDM_CHINESE_WORD_MODE, SendToEdit<WM_SYSKEYUP, VK_F7>},
    {IDM_CHINESE_TONE_MODE, SendToEdit<WM_SYSKEYUP, VK_F8>},
    {IDM_CHINESE_STYLE, SendToEdit<WM_SYSKEYUP, VK_F9>},
    {IDM_CHINESE_DISK_MODE, SendToEdit<WM_SYSKEYUP, VK_F12>},
    // Desktop and windows
    {IDM_DESKTOP_SAVE, Run<SaveSettings>},
    {IDM_DESKTOP_RESTORE,
     [](const FrameCommand&) {
         // MAKEINTRESOURCEA packs a string id into a char pointer. LoadSettings therefore receives
         // either such an id or a real name, like "Default" below, and must not read the pointer
         // before telling them apart.
         LoadSettings(MAKEINTRESOURCEA(IDS_DESKTOP_INITIAL));
         return 1;
     }},
    {IDM_DESKTOP_DEFAULT,
     [](const FrameCommand&) {
         LoadSettings("Default");
         return 1;
     }},
    {IDM_STATUS_BAR, Run<ToggleStatusBar>},
    {IDM_TILE_HORIZONTAL, TileWindows<MDITILE_HORIZONTAL>},
    {IDM_TILE_VERTICAL, TileWindows<MDITILE_VERTICAL>},
    {IDM_CASCADE,
     [](const FrameCommand& c) {
         SendMessageW(c.s.mdiClient, WM_MDICASCADE, 0, 0);
         return 1;
     }},
    {IDM_ARRANGE_ICONS,
     [](const FrameCommand& c) {
         SendMessageW(c.s.mdiClient, WM_MDIICONARRANGE, 0, 0);
         return 1;
     }},
    {IDM_DISPLAY_TAGS, [](const FrameCommand&) { return 1; }},
    {IDM_HIGHLIGHT_TAGS,
     [](const FrameCommand& c) {
         ShowHighlightCommands(c.frame);
         if (HWND pane = GetActivePane()) SetModifiedMarker(pane, 1);
         return 1;
     }},
    // Help
    {IDM_HELP_INDEX,
     [](const FrameCommand&) {
         ShowHelpTopic(HELP_CONTEXT, 52271);
         return 1;
     }},
    {IDM_KEYBOARD_HELP,
     [](const FrameCommand& c) {
         PopupKeyboardHelp(0, c.frame);
         return 1;
     }},
    {IDM_ABOUT, RunWithFrame<ShowAboutBox>},
    {IDM_HELP_SEARCH,
     [](const FrameCommand&) {
         ShowHelpTopic(HELP_PARTIALKEY, reinterpret_cast<ULONG_PTR>(""));
         return 1;
     }},
    {IDM_CONTEXT_HELP,
     [](const FrameCommand& c) {
         // Starts the mode that RouteFrameCommand looks for: the next command is then explained
         // instead of run.
         EnterHelpMode(VK_F1);
         SetCursor(c.s.helpCursor);
         return 1;
     }},
    {IDM_HELP_CONTENTS,
     [](const FrameCommand&) {
         ShowHelpTopic(HELP_CONTENTS, 0);
         return 1;
     }},
    // Languages, tools and files
    {IDM_ADD_LANGUAGE, [](const FrameCommand& c) { return LanguageListCommand(c.frame, true); }},
    {IDM_DELETE_LANGUAGE, [](const FrameCommand& c) { return LanguageListCommand(c.frame, false); }},
    {IDM_SET_TOOLS, Run<ShowToolsDialog>},
    {IDM_JAPANESE_DICTIONARY, RunWithFrame<J_EditDictionary>},
    {IDM_SORT_LINES,
     [](const FrameCommand&) {
         // Sorting rewrites the pane's text, so a read-only pane is skipped.
         if (HWND pane = GetActivePane(); pane && !Mle_GetReadOnly(pane)) SortLines(pane);
         return 1;
     }},
    {IDM_COPY_FILE, FileManagement},
    {IDM_MOVE_FILE, FileManagement},
    {IDM_APPEND_FILE, FileManagement},
    {IDM_CONVERT_SCRIPT,
     [](const FrameCommand& c) {
         package::ShowFileMgmtDialog(c.s.resources, c.frame, c.id, Build().ConvertScript);
         return 1;
     }},
    {IDM_ZIP_FILES,
     [](const FrameCommand& c) {
         package::ShowZipFilesDialog(c.s.resources, c.frame);
         return 1;
     }},
    {IDM_SEND_FILES,
     [](const FrameCommand& c) {
         const std::wstring settings = base::WidenAnsi(IniPath());
         package::ShowUploadDialog(c.s.resources, c.frame, settings.c_str());
         return 1;
     }},
};
static_assert(base::CodesUnique(kFrameRows), "two rows for one frame command");

}  // namespace

// The ranges first (languages, tools, control characters, copy formats), then the table; what neither
// serves goes to the lesson's commands, then to the frame's default procedure.
int DoMenuCommand(HWND frame, UINT id, LPARAM lp) {
    ShellState& s = Shell();
    // Both ends of the range count, and the command ends here whether or not the language could be
    // switched.
    if (id >= IDM_LANGUAGE_FIRST && id <= IDM_LANGUAGE_LAST) return LanguageCommand(frame, id);
    if (id >= IDM_TOOL_FIRST && id <= IDM_TOOL_LAST + 1) RunTool(id);  // then on to the default procedure
    const ShellLessonOps* lesson = Build().lesson;
    if (const ControlCharRow* row = base::FindCode(kControlChars, id)) {
        InsertControlChar(row->ch);
        return 1;
    }
    if (id >= IDM_COPY_UTF8 && id <= IDM_COPY_HEX_BASIC) {
        // The copy ids must be consecutive, as the format is computed: IDM_COPY_UTF8 sends 1, the
        // id after it 2. IDM_COPY sends 0, so numbering from 1 keeps the plain copy apart.
        ToEdit(WM_COPY, 0, LPARAM(id - IDM_COPY_UTF8 + 1));
        return 1;
    }
    if (const FrameRow* row = base::FindCode(kFrameRows, id); row && (lesson || row->needs == kAnyProgram))
        return row->run(FrameCommand{frame, id, lp, s, lesson});
    // DoLessonCommand may be null even in a program with lessons. It says whether it took the
    // command; `result` starts at 1, so a handler that leaves it alone reports success.
    if (lesson && lesson->DoLessonCommand) {
        int result = 1;
        if (lesson->DoLessonCommand(frame, id, lp, &result)) return result;
    }
    // The default procedure must see ids not handled above: it activates the MDI child picked from
    // the window list. Tool ids arrive here as well, after RunTool.
    DefFrameProcW(frame, s.mdiClient, WM_COMMAND, id, 0);
    return 1;
}

// Gives each open task pane the number `n`. The title is cut at its first space or colon and the
// number added again, so repeated calls do not pile up: "Task : 3" with 4 becomes "Task" and then
// "Task : 4". Only the first word of a longer name survives, so "Main Text : 3" would become "Main
// : 4".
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

// A window enumeration callback: it raises the first window whose class atom equals `classAtom`
// and returns FALSE to end the search there; TRUE goes on to the next window.
extern "C" BOOL CALLBACK EnumPrintProc(HWND window, LPARAM classAtom) {
    if (GetClassLongPtrW(window, GCW_ATOM) == ULONG_PTR(classAtom)) {
        BringWindowToTop(window);
        return FALSE;
    }
    return TRUE;
}

// Keeps the first word of the frame's title and adds `title` when given: "Author : A" with B
// becomes "Author : B", and with null just "Author". `colonToo` matters when a colon directly
// follows the word: "Author: A" is cut to "Author" with it and to "Author:" without. Nothing
// happens before the frame exists.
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

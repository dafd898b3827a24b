// The authoring program's values of the editor shell and its lesson branches over the lesson model: the lesson
// being edited, the panes bound to its texts, Open and Save with their file dialogs, the pane placements kept in
// the lesson.
#include "authoring/win/ZelauthShell.h"

#include <commdlg.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/host/win/AuthorHost.h"
#include "compat/win/FileChooser.h"
#include "authoring/win/AuthoringCommands.h"
#include "authoring/win/ClozeDialogs.h"
#include "resources/editorset/EditorSetIds.h"
#include "authoring/core/LessonDocument.h"
#include "langinfo/ovkey.h"
#include "editor/mle/win/MleEditor.h"
#include "suite/ovarc/OptionsDlgIds.h"
#include "editor/shell/win/Shell.h"
#include "authoring/win/TaskPanes.h"

namespace {

using namespace ovauthor;

// The one lesson of the program, built on the first call and kept until exit. Every operation
// below works on this object, so replacing its root changes the lesson for all of them at once.
LessonDocument& Doc() {
    static LessonDocument doc;
    return doc;
}

// Shared run setting: callers change it through TaskLabelPrefix(), SaveLessonOp hands it to the
// script, and one entry of kLessonOps clears it.
std::string g_taskLabelPrefix;

// The order matters. An open task dialog is bound to nodes of the old tree, so it is closed before
// the root is replaced, and the panes are bound last, when the new tree and the cleared run state
// are in place.
void NewLessonOp() {
    CloseTaskDialog();
    Doc().root = NewLesson();
    Doc().fileName.clear();
    Doc().modified = false;
    ResetTaskSession();
    BindTaskToPanes();
}

// Turns the resource text into the zero-separated list the file dialogs expect. The text's own
// last character names its separator: "Lessons (*.ova)|*.ova|" ends in '|', so each '|' becomes a
// zero, and the one zero added at the end closes the list. A filter text must therefore end with
// its separator.
std::wstring LessonFilter() {
    std::wstring filter = ResString(IDS_FILTER_LESSON);
    if (filter.empty()) filter = L"Lessons (*.ova)|*.ova|";
    const wchar_t separator = filter.back();
    for (wchar_t& c : filter)
        if (c == separator) c = L'\0';
    return filter + L'\0';
}

// The lesson file chosen in the open or save dialog; empty when cancelled.
std::filesystem::path AskLessonFile(bool save) {
    ovw::FileChoice choice{.owner = Shell().frame,
                           .title = ResString(save ? IDS_TITLE_SAVE_LESSON : IDS_TITLE_OPEN_LESSON),
                           .filter = LessonFilter(),
                           .defaultExtension = L"ova",
                           .flags = save ? DWORD(OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY)
                                         : DWORD(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY)};
    const bool ok = save ? ovw::ChooseSaveFile(choice) : ovw::ChooseOpenFile(choice);
    return ok ? std::filesystem::path(choice.file) : std::filesystem::path();
}

// The result's message is a string resource number; 0 means there is nothing to tell. The first
// "%s" of that text gives way to the path, and a text without one is shown as it stands.
void ReportFailure(const DocumentResult& r, const std::filesystem::path& path) {
    if (!r.message) return;
    std::wstring text = ResString(UINT(r.message));
    const size_t at = text.find(L"%s");
    if (at != std::wstring::npos) text.replace(at, 2, path.wstring());
    MessageBoxW(Shell().frame, text.c_str(), ResString(IDS_PROGRAM_NAME).c_str(), MB_OK | MB_ICONSTOP);
}

// Null or empty `given` asks the user for a file. False covers a cancelled dialog, a name made up
// of blanks and a failed load, and only the last of these shows a message.
bool OpenLessonOp(const wchar_t* given) {
    const bool chosen = !given || !*given;
    // A recent script's entry ends with the blank of its empty format name; it is no part of the path.
    std::wstring named = chosen ? std::wstring() : std::wstring(given);
    while (!named.empty() && named.back() == L' ') named.pop_back();
    const std::filesystem::path path = chosen ? AskLessonFile(false) : std::filesystem::path(named);
    if (path.empty()) return false;
    // Done only once there is a path, so cancelling the file dialog leaves an open task dialog
    // alone.
    CloseTaskDialog();
    const DocumentResult r = OpenLesson(Doc(), path);
    // The lesson's folder becomes the current one, where its user-interface texts are read.
    if (path.has_parent_path()) SetCurrentDirectoryW(path.parent_path().c_str());
    if (!r.ok) {
        ReportFailure(r, path);
        return false;
    }
    // Only a file picked in the dialog is added to the recent list here; a path handed in by the
    // caller is not.
    if (chosen) AddRecentFile(true, path.wstring(), 1);
    ResetTaskSession();
    BindTaskToPanes();
    return true;
}

// False when the user cancels or the save fails. Placements are stored before anything is asked,
// so they are in place when the lesson is written.
bool SaveLessonOp(bool saveAs) {
    StorePanePlacements();
    std::filesystem::path target;
    // `target` stays empty for a plain save of a lesson that already has a name. That is why the
    // failure message below falls back to the document's own file name.
    if (saveAs || Doc().fileName.empty()) {
        target = AskLessonFile(true);
        if (target.empty()) return false;
    }
    ScriptContext context;
    context.labelPrefix = g_taskLabelPrefix;
    context.languageName = [](uint16_t index) -> std::optional<std::string> {
        char name[80] = {};
        if (!GetLangName(name, LangByIndex, index) || !name[0]) return std::nullopt;
        return std::string(name);
    };
    // Several languages can share a character set: the first in index order that also has a name
    // is taken, and nullopt is returned when none fits.
    context.languageOfCharSet = [](uint8_t charSet) -> std::optional<std::string> {
        for (WORD i = 0, n = LanguageCount(); i < n; ++i) {
            char name[80] = {};
            if (GetCharSet(LangByIndex, i) == charSet && GetLangName(name, LangByIndex, i) && name[0])
                return std::string(name);
        }
        return std::nullopt;
    };
    // A section without a text gets no entry in the map. The cast relies on wchar_t being 16 bits
    // wide, as it is on Windows.
    for (int section : {15, 24, 25, 27, 30, 31})
        if (const WCHAR* text = GetUserIntText(section))
            context.replacementTexts[section] = reinterpret_cast<const char16_t*>(text);
    const DocumentResult r = SaveLesson(Doc(), context, target);
    if (!r.ok) {
        ReportFailure(r, target.empty() ? Doc().fileName : target);
        return false;
    }
    // Reads the name from the document rather than from `target`, which is empty after a plain
    // save.
    AddRecentFile(true, Doc().fileName.wstring(), 1);
    // Typing in the empty last task is saved in the object file only: the author is told, not left to find
    // the lesson short in the player.
    if (const size_t task = TypedTaskLeftOutOfScript(*Doc().root)) {
        std::wstring text = ResString(IDS_TASK_NOT_IN_SCRIPT);
        if (const size_t at = text.find(L"%s"); at != std::wstring::npos) text.replace(at, 2, std::to_wstring(task));
        // A notice only: the lesson is already saved, so the function still returns true.
        MessageBoxW(Shell().frame, text.c_str(), ResString(IDS_PROGRAM_NAME).c_str(), MB_OK | MB_ICONEXCLAMATION);
    }
    return true;
}

std::wstring DocumentTitle() { return Doc().fileName.filename().wstring(); }

int TaskCountOp() { return int(CountTasks(*Doc().root)); }
int TaskIndexOp() { return int(GetCurrentTaskIndex(*Doc().root)); }
// 0 stands for no current task.
int TaskTypeOp() {
    const LessonNode* task = GetCurrentTask(*Doc().root);
    return task ? task->Word(1) : 0;
}

// Index `i` counts placement nodes alone, whatever other children lie between them, and the first
// null ends the list.
std::vector<std::string> GetPlacements() {
    std::vector<std::string> out;
    for (size_t i = 0;; ++i) {
        const LessonNode* node = NodeNthChildOfType(Doc().root.get(), i, kPanePlacement);
        if (!node) break;
        out.push_back(node->Text8At(0, kPanePlacementCapacity));
    }
    return out;
}

void SetPlacements(const std::vector<std::string>& texts) {
    LessonNode& root = *Doc().root;
    // Each detach moves the next placement down to index 0, so asking for index 0 until nothing is
    // left removes them all.
    while (NodeDetachNthOfType(root, 0, kPanePlacement)) {
    }
    for (const std::string& text : texts) {
        NodePtr node = NodeCreate(kPanePlacement);
        node->SetText8At(0, kPanePlacementCapacity, text);
        // Appending in list order lets GetPlacements return the texts in the order they were
        // given.
        NodeAppendChild(root, std::move(node));
    }
}

// The authoring commands, by family.
bool DoLessonCommandOp(HWND frame, UINT id, LPARAM, int* result) { return DoAuthoringCommand(frame, id, result); }

// The entries are matched by position with the fields of ShellLessonOps, so an entry added,
// dropped or moved there must be changed here in the same place.
const ShellLessonOps kLessonOps = {
    NewLessonOp,
    OpenLessonOp,
    SaveLessonOp,
    [] {
        // The lesson text of pane 3 is stored with the task's panes.
        PaneStoreText(GetPaneWnd(kPaneLessonText));
        FlushPanesToLesson();
    },
    [] { RenumberTaskGroups(); },
    DocumentTitle,
    [] { Doc().fileName.clear(); },
    TakeCurrentClozeMark,
    [] { g_taskLabelPrefix.clear(); },
    TaskCountOp,
    TaskIndexOp,
    TaskTypeOp,
    GetPlacements,
    SetPlacements,
    DoLessonCommandOp,
    LessonNodeTexts(),
};

// Filled by position like kLessonOps. It holds the address of that table, so both must live as
// long as the shell uses them; as namespace-scope objects they last for the whole run.
const ShellBuild kZelauthBuild = {
    L"ovarc.dll",
    L"OAFrame",
    L"OAMDIChild",
    L"OADLGChild",
    L"ZelAuth Tarn Copyright",
    shell::LessonWindowSize,
    L"userint.mle",
    L"zelauth.hlp",
    19,
    20,
    6,
    2,
    6,
    3000,
    &kLessonOps,
};

}  // namespace

const ShellBuild& ZelauthBuild() { return kZelauthBuild; }

ovauthor::LessonDocument& ZelauthLesson() { return Doc(); }

std::string& TaskLabelPrefix() { return g_taskLabelPrefix; }

// Trying the lesson in the player: the run dialog picks the tasks, the request goes to the text services, and a
// running player is signalled or the player is started on the lesson's script. The player runs the lesson as
// last saved, so a lesson with changes is saved first when the author agrees.
#include <windows.h>

#include <shellapi.h>

#include <cstring>
#include <fstream>
#include <string>

#include "base/core/AnsiText.h"
#include "editor/conv/win/EditorDialogs.h"
#include "editor/host/win/AuthorHost.h"
#include "editor/mle/win/MleWindow.h"
#include "compat/win/DialogFields.h"
#include "resources/editorset/EditorSetIds.h"
#include "authoring/core/LessonDocument.h"
#include "authoring/core/ObjectFile.h"
#include "authoring/win/OptionsDialogs.h"
#include "suite/ovarc/OptionsDlgIds.h"
#include "base/core/PathNames.h"
#include "authoring/core/RunRequest.h"
#include "editor/shell/win/Shell.h"
#include "editor/shell/win/ShellDialogs.h"
#include "editor/shell/win/ShellState.h"
#include "suite/ovtxt/TextServices.h"
#include "compat/win/WindowProc.h"
#include "authoring/win/ZelauthShell.h"
#include "langinfo/ovkey.h"

using namespace ovauthor;

namespace {

constexpr size_t kPathBlockBytes = 260;
constexpr size_t kSkipBlockBytes = kMaxSkipListLength + 1;

void Warn(UINT stringId, std::initializer_list<std::wstring_view> values = {}) {
    const std::wstring text = FillValues(ResString(stringId), values);
    MessageBoxW(Shell().frame, text.c_str(), ResString(IDS_PROGRAM_NAME).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// The lesson's path as the 8-bit text the request carries; the short form when a character of the long one
// has no 8-bit form. Empty when it does not fit the request; false when neither form is held.
bool RequestPath(const std::filesystem::path& path, std::string* narrow) {
    if (!base::NarrowAnsiPathOrShortForm(path.wstring(), narrow)) return false;
    if (narrow->size() >= kPathBlockBytes) narrow->clear();
    return true;
}

// Starts the player on the script, the path as one argument quoted by the command-line rules, in the data
// folder, where the player finds its settings and languages wherever the lesson lies (the current folder is the
// lesson's once one is opened). False with the system's reason when it could not be started.
bool StartPlayer(const std::wstring& player, const std::filesystem::path& script, std::wstring* reason) {
    const std::wstring parameters = base::QuoteArgument(script.wstring());
    char home[MAX_PATH + 1] = {};
    const std::wstring folder = GetWinorvanHome(home) ? base::WidenAnsi(home) : std::wstring();
    SHELLEXECUTEINFOW run{};
    run.cbSize = sizeof run;
    run.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    run.lpVerb = L"open";
    run.lpFile = player.c_str();
    run.lpParameters = parameters.c_str();
    run.lpDirectory = folder.empty() ? nullptr : folder.c_str();
    run.nShow = SW_SHOWNORMAL;
    if (ShellExecuteExW(&run)) {
        if (run.hProcess) CloseHandle(run.hProcess);
        return true;
    }
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   GetLastError(), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    *reason = text ? text : L"";
    if (text) LocalFree(text);
    return false;
}

// Compiles the script as the player would, beside it, so that a script the player cannot run is reported to
// the author with the compiler's own messages instead of leaving the player at its lesson selection. False
// when it does not compile (the messages have been shown).
bool ScriptCompiles(const std::filesystem::path& script) {
    std::string narrow;
    if (!RequestPath(script, &narrow) || narrow.empty()) return true;  // the player is told of it as before
    if (lzelCompileLesson(narrow.c_str())) return true;
    // The compiler leaves its messages in a log beside the script, one a line; the first few are shown.
    std::wstring messages;
    std::ifstream log(WithLessonExtension(script, ".log"), std::ios::binary);
    std::string line;
    for (int shown = 0; shown < 12 && std::getline(log, line); ++shown) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        messages += base::WidenAnsi(line) + L"\n";
    }
    if (messages.empty()) messages = script.wstring();
    Warn(IDS_RUN_SCRIPT_FAULTY, {messages});
    return false;
}

// Whether the lesson on screen differs from the one last saved: a change the frame knows of, or typing in one
// of the lesson's panes.
bool LessonHasChanges() {
    if (GetLessonModified(Shell().frame) || ZelauthLesson().modified) return true;
    for (int n = kPaneMainText; n <= kPaneCarriedText; ++n)
        if (HWND pane = GetPaneWnd(n); pane && Mle_GetModified(pane)) return true;
    return false;
}

// The player runs the lesson as last saved. With changes on screen the author chooses: save them and run, run
// the saved lesson without them, or cancel. False when nothing is to run (cancelled, or the save did not
// happen).
bool SavedForRun() {
    if (!LessonHasChanges()) return true;
    switch (conv::ShowTriWarn(HINSTANCE(Shell().resources), Shell().frame, IDS_RUN_SAVE_PROMPT)) {
    case conv::kTriWarnFirst:
        SendMessageW(Shell().frame, WM_COMMAND, IDM_SAVE_SCRIPT, 0);
        return !LessonHasChanges();
    case conv::kTriWarnSecond:
        return true;
    default:
        return false;
    }
}

// The tasks typed (or the current task) as a skip list, then the run. Nothing runs when the list names no task
// of the lesson or leaves more gaps than the request holds.
void RunTasks(const std::string& typed) {
    const SkipList list = BuildSkipList(*ZelauthLesson().root, typed);
    // The teacher hears of what was left out of the list first, also when what is left runs nothing.
    if (list.strayCharacters) Warn(IDS_RUN_STRAY_CHARACTERS);
    if (list.nothingToRun) {
        Warn(IDS_RUN_NOTHING_TO_RUN);
        return;
    }
    if (list.tooLong) {
        Warn(IDS_RUN_TOO_MANY_RANGES);
        return;
    }
    char block[kSkipBlockBytes] = {};
    std::memcpy(block, list.ranges.data(), list.ranges.size());
    RunInPlayer(list.ranges.empty() ? nullptr : block);
}

class RunDialog : public ovw::DialogObject<RunDialog> {
public:
    using DialogObject::DialogObject;

    INT_PTR OnInitDialog() {
        CheckRadioButton(dialog_, IDC_RUN_WHOLE, IDC_RUN_TYPED, IDC_RUN_WHOLE);
        SendDlgItemMessageW(dialog_, IDC_RUN_TASKS, EM_LIMITTEXT, kMaxTypedTasksLength, 0);
        return TRUE;
    }

    INT_PTR OnCommand(int id, int) {
        switch (id) {
        case IDC_RUN_WHOLE:
        case IDC_RUN_CURRENT:
            SetDlgItemTextW(dialog_, IDC_RUN_TASKS, L"");
            CheckRadioButton(dialog_, IDC_RUN_WHOLE, IDC_RUN_TYPED, id);
            return TRUE;
        case IDC_RUN_TASKS:
        case IDC_RUN_TYPED:
            CheckRadioButton(dialog_, IDC_RUN_WHOLE, IDC_RUN_TYPED, IDC_RUN_TYPED);
            return TRUE;
        case IDOK: {
            const bool current = IsDlgButtonChecked(dialog_, IDC_RUN_CURRENT) == BST_CHECKED;
            const bool typed = IsDlgButtonChecked(dialog_, IDC_RUN_TYPED) == BST_CHECKED;
            // Only ASCII digits, blanks, "-" and "," mean something in the list. Any other character stays a
            // stray one: the code page's best fit would turn a full-width or superscript digit into a task number.
            std::string tasks;
            for (const wchar_t c : ovw::FieldText(dialog_, IDC_RUN_TASKS, kMaxTypedTasksLength))
                tasks += c < 0x80 ? char(c) : '?';
            EndDialog(dialog_, 1);
            if (current) RunTasks(std::to_string(GetCurrentTaskIndex(*ZelauthLesson().root) + 1));
            else if (typed) RunTasks(tasks);
            else RunInPlayer(nullptr);
            return TRUE;
        }
        case IDCANCEL: EndDialog(dialog_, 1); return TRUE;
        case IDC_OPT_HELP: ShowHelpTopic(HELP_CONTEXT, 1612); return TRUE;
        default: return FALSE;
        }
    }
};

}  // namespace

INT_PTR CALLBACK RunDlgProc(HWND d, UINT m, WPARAM w, LPARAM l) { return ovw::DialogProc<RunDialog>(d, m, w, l); }

void RunLessonCmd() {
    if (RunModalDialog(HINSTANCE(Shell().resources), Shell().frame, IDD_RUN_LESSON, RunDlgProc, 0) < 1)
        RunInPlayer(nullptr);
}

int RunInPlayer(const char* skipList) {
    const std::filesystem::path& lesson = ZelauthLesson().fileName;
    std::string path;
    if (!lesson.empty() && !RequestPath(lesson, &path)) {
        Warn(IDS_PATH_BEYOND_CODE_PAGE, {lesson.wstring()});
        return 1;
    }
    if (path.empty()) {
        Warn(IDS_RUN_NOT_SAVED);
        return 1;
    }
    if (!SavedForRun()) return 1;
    if (!ScriptCompiles(WithLessonExtension(lesson, ".ZEL"))) return 1;
    HWND player = FindWindowW(L"WinOrvan", nullptr);
    char block[kPathBlockBytes] = {};
    std::memcpy(block, path.data(), path.size());
    lzelSetRunScript(block, const_cast<char*>(skipList));
    if (player) {
        if (!IsWindowVisible(player)) ShowWindow(player, SW_RESTORE);
        SetForegroundWindow(player);
        BringWindowToTop(player);
        PostMessageW(player, Shell().runScriptMsg ? Shell().runScriptMsg : RegisterWindowMessageW(L"WinOrvan Run Script"), 0, 0);
        return 1;
    }
    char found[MAX_PATH] = {};
    if (!FindDataFile("winorvan.exe", 1, found, sizeof found)) return 1;
    const std::wstring program = base::WidenAnsi(found);
    std::wstring reason;
    if (!StartPlayer(program, WithLessonExtension(lesson, ".ZEL"), &reason)) Warn(IDS_RUN_PLAYER_FAILED, {program, reason});
    return 1;
}

// The lesson commands that reach files beside the lesson: glue and include files, the author's help file and
// topic, a help file opened at once, documents opened in their own program, saving a window's text, printing
// it, mailing it, capturing the popup edit window's text. Every name is checked to stay in the lesson's folder
// before anything is opened; a name that does not is told to the student and the command does nothing.
#include "resources/ovres/OvresIds.h"
#include "player/app/win/Player.h"

#include "base/core/AnsiText.h"
#include "base/core/FileIO.h"
#include "player/lesson/win/LessonFiles.h"
#include "lessonfile/core/LessonNames.h"
#include "player/session/core/LessonTasks.h"
#include "player/windows/win/LessonWindows.h"
#include "base/core/PathNames.h"
#include "player/session/core/OutsideCommands.h"
#include "player/windows/win/WinHelpers.h"
#include "langinfo/ovkey.h"

#include <shellapi.h>

#include <memory>

namespace {

namespace op = player::op;
using player::CommandOperand;

// The file PRINT hands to the printer program.
constexpr wchar_t kPrintFile[] = L"~winorv.tmp";

// A file that SAVE appends to is read whole and written again: larger ones are left alone, and an append that
// would make one larger is refused.
constexpr size_t kMaxAppendedFile = 16u << 20;

intptr_t Glue(HWND, const CommandOperand& o) {
    player::OperandReader r(o.block);
    std::string name = Lsn_ConfinedName(r.Text16(lessonfile::kMaxPath + 1));
    player::LessonSession* session = Player_Session();
    player::TaskList* tasks = session ? &session->tasks : nullptr;
    if (name.empty() || !tasks || !tasks->Exists()) return 0;
    // Whatever extension the lesson wrote, the glue file is the base name's ".glu" (the loader falls back to
    // its ".ovl" and ".zel"), as the compiler looks for it when it reads the glued lesson's labels.
    const size_t file = name.find_last_of("\\/") + 1;
    if (const size_t dot = name.find('.', file); dot != std::string::npos) name.resize(dot);
    name += ".glu";
    lessonfile::LoadedGlue glue;
    if (!Lsn_LoadGlue(name.c_str(), tasks->Count(), Lsn_LessonHost(), &glue)) return 0;
    static std::unique_ptr<player::FolderGlueReader> reader;
    reader = std::make_unique<player::FolderGlueReader>(session->Folder());
    return player::AddGlueTasks(glue, tasks, reader.get()) ? 1 : 0;
}

// The include's commands run in window `number` (the receiving window for 0), made hidden when it does not
// exist yet, which is the current window for the time of the include.
intptr_t Include(HWND w, const CommandOperand& o) {
    const auto i = player::ReadInclude(o.block);
    if (!i) return 0;
    const std::string name = Lsn_ConfinedName(i->file);
    if (name.empty()) return 0;
    HWND target = i->window == 0 ? w : Wnd_FromNumber(i->window);
    if (!target) {
        const UINT n = i->window;
        if (!((n >= kDiagnosticWindow && n <= kDirectionsWindow) || IsTutorialKind(n))) return 0;
        target = Wnd_Create(n, 10, Player().main);
        if (!target) return 0;
        ShowWindow(target, SW_HIDE);
    }
    HWND previous = Lsn_GetCurrentWindow();
    Lsn_SetCurrentWindow(target);
    const int done = Lsn_LoadInclude(name.c_str(), lessonfile::NameSource::Lesson, Lsn_LessonHost());
    if (previous && IsWindow(previous)) Lsn_SetCurrentWindow(previous);
    return done;
}

intptr_t HelpFile(HWND, const CommandOperand& o) {
    const auto name = player::ReadHelpFile(o.block);
    if (!name) return 0;
    const std::string file = Lsn_ConfinedName(*name);
    if (file.empty()) return 0;
    if (player::LessonSession* session = Player_Session()) session->authorHelp = file;
    return 1;
}

intptr_t Help(HWND, const CommandOperand& o) {
    const auto h = player::ReadHelp(o.block);
    if (!h) return 0;
    PlayerState& p = Player();
    if (h->own) {
        SendMessageW(p.main, WM_COMMAND, IDM_AUTHOR_HELP, 0);
        return 1;
    }
    const std::string path = Lsn_LessonFilePath(h->file);
    if (path.empty()) return 0;
    return h->topic == 0 ? PlayerHelp(p.main, path.c_str(), HELP_INDEX, 0)
                         : PlayerHelp(p.main, path.c_str(), HELP_CONTEXT, h->topic);
}

intptr_t OpenDocument(HWND, const CommandOperand& o) {
    player::OperandReader r(o.block);
    const std::string name = Lsn_ConfinedName(r.Text16(lessonfile::kMaxPath + 1));
    if (name.empty()) return 0;
    // The launcher takes 8-bit names: a folder the code page cannot spell goes by its short form.
    std::string folder;
    if (const player::LessonSession* session = Player_Session())
        base::NarrowAnsiPathOrShortForm(session->Folder().wstring(), &folder);
    return Launcher_Open(name.c_str(), folder.c_str());
}

// The text of window `number` for SAVE: the popup edit window's (5) or a lesson window's, at most 9,999 units.
bool WindowText(HWND receiving, uint16_t number, std::u16string* text) {
    if (number == kPopupEditWindow) return Popup_GetText(player::kMaxSavedText - 1, text);
    HWND window = number == 0 ? receiving : Wnd_FromNumber(number);
    return Wnd_GetText(window, text);
}

// The most that CAPTURE takes of the popup edit window's text.
constexpr size_t kMaxCapturedText = 255;

// A new file of `text` at `path`, else (the lesson's folder may be read-only) in the capture folder under
// `name`'s own file name. The path written; empty when neither was.
std::filesystem::path WriteNewTextFile(const std::filesystem::path& path, const std::string& name,
                                       const std::u16string& text) {
    const base::Bytes bytes = player::SavedTextBytes(text, true);
    if (base::WriteFileReplacing(path, bytes)) return path;
    ProfileIni ini(Player().iniPath);
    const std::string capture = player::CaptureFolder(ini);
    if (capture.empty()) return {};
    const std::filesystem::path there = base::PathFromAnsi(base::JoinPath(capture, base::FileNameOf(name)));
    return base::WriteFileReplacing(there, bytes) ? there : std::filesystem::path();
}

intptr_t Save(HWND w, const CommandOperand& o) {
    const auto s = player::ReadSave(o.block);
    if (!s) return 0;
    const std::string name = Lsn_ConfinedName(s->file);
    std::u16string text;
    if (name.empty() || !WindowText(w, s->window, &text)) return 0;
    const std::filesystem::path path = LessonFolderPath(name.c_str());
    // Appending adds the text to the file's bytes, written beside it and put in its place: a failed write
    // leaves the file as it was.
    if (s->append) {
        base::Bytes old;
        if (base::ReadFileBytes(path, kMaxAppendedFile, &old)) {
            const base::Bytes more = player::AppendedTextBytes(old, text);
            if (more.size() > kMaxAppendedFile - old.size()) return 0;  // the next append could not read it
            old.insert(old.end(), more.begin(), more.end());
            return base::WriteFileReplacing(path, old) ? 1 : 0;
        }
        // A file that is there but is not read (too large, or locked) is not written over by the text alone.
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) return 0;
    }
    return WriteNewTextFile(path, name, text).empty() ? 0 : 1;
}

// CAPTURE: the popup edit window's text, at most 255 units, in a new file of the lesson's folder, without a
// line end that closes the text. Nothing is written without the window; a name that leaves the folder is
// refused.
intptr_t Capture(HWND, const CommandOperand& o) {
    if (!Popup_Window()) return 0;
    player::OperandReader r(o.block);
    const std::string name = Lsn_ConfinedName(r.Text16(lessonfile::kMaxPath + 1));
    std::u16string text;
    if (name.empty() || !Popup_GetText(kMaxCapturedText, &text)) return 0;
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, u"\r\n") == 0) text.resize(text.size() - 2);
    return base::WriteFileReplacing(LessonFolderPath(name.c_str()), player::SavedTextBytes(text, true)) ? 1 : 0;
}

intptr_t Mail(HWND w, const CommandOperand& o) {
    const auto m = player::ReadMail(o.block);
    if (!m) return 0;
    return SendCaptureMail(w, m->window, m->address);
}

// HTML: a web page, or a page file of the lesson's folder judged by the name the view will open (its escapes
// read); any other address is refused with the student told, and the lesson goes on.
intptr_t Html(HWND, const CommandOperand& o) {
    const auto address = player::ReadHtmlAddress(o.block);
    if (!address) return 0;
    std::string why;
    const auto page = player::HtmlPageOf(*address, &why);
    if (!page) {
        Lsn_RefuseFileName(std::u16string(address->begin(), address->end()), why);
        return 1;
    }
    return ShowHtmlView(*page);
}

// PRINT: the text of window n, or of the receiving Diagnostic, Directions or tutorial window, goes to the
// printer program, started hidden on a temporary file in the current folder; it prints the file, deletes it
// and ends. The player does not wait for it.
intptr_t Print(HWND w, const CommandOperand& o) {
    const UINT number = UINT(o.value);
    std::u16string text;
    if (number == kPopupEditWindow) {
        if (!Popup_GetText(player::kMaxSavedText - 1, &text)) return 0;
    } else {
        HWND target = Wnd_Target(w, number);
        const UINT kind = Wnd_Kind(target);
        if (!target ||
            (number == 0 && kind != kDiagnosticWindow && kind != kDirectionsWindow && !IsTutorialKind(kind)))
            return 0;
        if (!Wnd_GetText(target, &text)) return 0;
    }
    wchar_t file[MAX_PATH] = {};
    if (!GetFullPathNameW(kPrintFile, MAX_PATH, file, nullptr)) return 0;
    if (!base::WriteFileReplacing(file, player::SavedTextBytes(text, true))) return 0;
    // The printer lies beside the player and runs in the player's data folder, where the language library
    // finds its font tables; the file goes by its whole path, since the lesson's folder may be another.
    wchar_t program[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, program, MAX_PATH);
    const std::wstring printer = base::JoinPath(base::FolderOf(std::wstring_view(program, n)), L"prynter.exe");
    char home[MAX_PATH] = {};
    GetWinorvanHome(home);
    const std::wstring folder = base::WidenAnsi(home);
    const std::wstring argument = base::QuoteArgument(file);
    if (reinterpret_cast<INT_PTR>(ShellExecuteW(Player().main, L"open", printer.c_str(), argument.c_str(),
                                                folder.empty() ? nullptr : folder.c_str(), SW_HIDE)) > 32)
        return 1;
    DeleteFileW(file);
    return 0;
}

}  // namespace

std::filesystem::path LessonFolderPath(const char* name) {
    const player::LessonSession* session = Player_Session();
    return session ? session->InFolder(name) : std::filesystem::path(name);
}

std::filesystem::path SaveNewWindowFile(HWND receiving, uint16_t window, const char* name) {
    std::u16string text;
    if (!WindowText(receiving, window, &text)) return {};
    return WriteNewTextFile(LessonFolderPath(name), name, text);
}

void InstallFileCommands() {
    Lsn_SetWindowHandler(op::kGlue, Glue);
    Lsn_SetWindowHandler(op::kInclude, Include);
    Lsn_SetWindowHandler(op::kHelpFile, HelpFile);
    Lsn_SetWindowHandler(op::kHelp, Help);
    Lsn_SetWindowHandler(op::kOpen, OpenDocument);
    Lsn_SetWindowHandler(op::kSave, Save);
    Lsn_SetWindowHandler(op::kPrintWindow, Print);
    Lsn_SetWindowHandler(op::kCapture, Capture);
    Lsn_SetWindowHandler(op::kMail, Mail);
    Lsn_SetWindowHandler(op::kHtml, Html);
    Lsn_SetCommandHandler(op::kHelpTopic, [](player::WindowId, uint16_t, const CommandOperand& o) -> intptr_t {
        if (player::LessonSession* session = Player_Session()) session->authorHelpTopic = int(o.value);
        return 1;
    });
}

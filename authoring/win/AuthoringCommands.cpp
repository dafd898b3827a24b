// The families of authoring commands and the one command that stands on its own: the clip editor.
#include "authoring/win/AuthoringCommands.h"

#include <string>

#include "editor/host/win/AuthorHost.h"
#include "resources/editorset/EditorSetIds.h"
#include "compat/win/TextFit.h"

namespace {

constexpr AuthoringCommandFamily kAuthoringFamilies[] = {
    DoClipEditorCommand,
    DoTaskListCommand,
    DoMediaCommand,
    DoCommandDialogCommand,
    DoPictureCommand,
    DoOptionsCommand,
    DoAnswerDialogCommand,
    DoClozeCommand,
};

// The clip editor: its window brought to the top when it runs, otherwise the program started by its plain
// name, which the system looks for beside this program first.
void ShowClipEditor(HWND frame) {
    if (HWND running = FindWindowW(L"WinOrvan Multimedia Editor", nullptr)) {
        if (IsIconic(running)) ShowWindow(running, SW_RESTORE);
        SetForegroundWindow(running);
        BringWindowToTop(running);
        return;
    }
    STARTUPINFOW start{};
    start.cb = sizeof(start);
    start.dwFlags = STARTF_USESHOWWINDOW;
    start.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION started{};
    wchar_t commandLine[] = L"clipdesk.exe";
    if (CreateProcessW(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &started)) {
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
        return;
    }
    const DWORD error = GetLastError();
    wchar_t* reason = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   error, 0, reinterpret_cast<wchar_t*>(&reason), 0, nullptr);
    const std::wstring text = std::wstring(L"clipdesk.exe: ") + (reason ? reason : L"");
    if (reason) LocalFree(reason);
    wchar_t caption[128] = {};
    GetWindowTextW(frame, caption, 128);
    ovw::FittedMessageBox(frame, text.c_str(), caption, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

bool DoClipEditorCommand(HWND frame, UINT id, int* result) {
    if (id != IDM_CLIP_EDITOR) return false;
    ShowClipEditor(frame);
    *result = 1;
    return true;
}

bool DoAuthoringCommand(HWND frame, UINT id, int* result) {
    for (AuthoringCommandFamily family : kAuthoringFamilies)
        if (family(frame, id, result)) return true;
    return false;
}

void MarkActivePane() {
    if (HWND pane = GetActivePane()) SetModifiedMarker(pane, 1);
}

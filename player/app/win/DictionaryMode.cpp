// Dictionary Mode: a lesson window's text handed to the composition editor beside the player.
#include "player/app/win/Player.h"

#include "base/core/AnsiText.h"
#include "base/core/PathNames.h"

std::wstring Player_ComposerPath() {
    wchar_t path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return {};
    const std::wstring composer = base::JoinPath(base::FolderOf(std::wstring_view(path, n)), L"draftpad.exe");
    const DWORD attributes = GetFileAttributesW(composer.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
    return composer;
}

int Player_DictionaryMode() {
    if (!CopyWindowText(nullptr)) return 0;
    // The editor of the player's own folder, never one that the current folder or the search path offers.
    const std::wstring composer = Player_ComposerPath();
    std::wstring command = base::QuoteArgument(composer);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION pi{};
    // The editor starts in the player's data folder, where it finds the settings and languages the player uses
    // (the player's own current folder is the lesson's).
    const std::wstring data(base::FolderOf(base::WidenAnsi(Player().iniPath)));
    if (composer.empty() || !CreateProcessW(composer.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                            data.empty() ? nullptr : data.c_str(), &si, &pi)) {
        PlayerMessageBox(Player().main, MAKEINTRESOURCEA(IDS_CANNOT_RUN_TOOL), MAKEINTRESOURCEA(IDS_PLAYER_TITLE),
                         MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    // The player does not wait for the editor.
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 1;
}

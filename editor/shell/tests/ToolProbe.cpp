// A user tool for the tests: writes the folder it was started in to the file its command line names (in quotes
// when its path has a blank).
#include <windows.h>

#include <shellapi.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 2) return 2;
    wchar_t folder[MAX_PATH] = {};
    const DWORD n = GetCurrentDirectoryW(MAX_PATH, folder);
    char narrow[MAX_PATH * 2] = {};
    const int bytes = WideCharToMultiByte(CP_ACP, 0, folder, int(n), narrow, sizeof narrow, nullptr, nullptr);
    HANDLE file = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    LocalFree(argv);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    WriteFile(file, narrow, DWORD(bytes), &written, nullptr);
    CloseHandle(file);
    return 0;
}

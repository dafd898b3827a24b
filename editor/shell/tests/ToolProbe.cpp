// A user tool for the tests: writes the folder it was started in to the file its command line names.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    char folder[MAX_PATH] = {};
    const DWORD n = GetCurrentDirectoryA(MAX_PATH, folder);
    HANDLE file = CreateFileA(commandLine, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    WriteFile(file, folder, n, &written, nullptr);
    CloseHandle(file);
    return 0;
}

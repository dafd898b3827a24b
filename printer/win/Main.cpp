// prynter.exe
#include "printer/win/Prynter.h"

// Passes its arguments to prynter::Run, whose result becomes the exit code.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int show) {
    return prynter::Run(instance, commandLine, show);
}

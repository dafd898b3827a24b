// The printer program: a single-document viewer of 16-bit text files in every script, with page printing,
// print preview and its print settings. Started hidden with a file, it prints the file, deletes it and ends.
#pragma once

#include <windows.h>

namespace prynter {

// Runs the program: the whole command line is the path of the file to open; `show` SW_HIDE is the hidden
// start. Returns the exit code.
int Run(HINSTANCE instance, LPWSTR commandLine, int show);

}  // namespace prynter

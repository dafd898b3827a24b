// The application object of a framework program: the program's start (InitInstance), its message loop with a
// pre-translation step for dialogs and accelerators and idle processing, and its end (ExitInstance).
//
// One application object per program, made by the program before AppMain runs it. Everything runs on the
// thread that calls AppMain.
#pragma once

#include <windows.h>

namespace ovfw {

class CWinApp {
public:
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // The program's start: TRUE to run the message loop, FALSE to end at once (ExitInstance still runs).
    virtual BOOL InitInstance() { return TRUE; }
    // The program's end, after the loop; the result is the program's exit code.
    virtual int ExitInstance() { return exitCode_; }
    // A message about to be dispatched: TRUE when it was handled here (a dialog's or accelerator's message).
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Called while the queue is empty with the number of calls since the last message; TRUE for more calls.
    virtual BOOL OnIdle(LONG count);
    // The message loop: runs until WM_QUIT, whose code becomes the exit code; gives ExitInstance's result.
    virtual int Run();

    // Takes and dispatches one message (waiting for it): false when it was WM_QUIT, which is posted again so
    // that an enclosing loop ends too. Nested loops of the program use this.
    bool PumpMessage();

    // The running application object; null before one was made.
    static CWinApp* Current();

    HINSTANCE m_hInstance = nullptr;
    LPSTR m_lpCmdLine = nullptr;   // the command line after the program name; never null once AppMain runs
    int m_nCmdShow = SW_SHOWNORMAL;
    HWND m_hMainWnd = nullptr;     // the framework's main window: closing it ends the program

protected:
    int exitCode_ = 0;
};

// Runs the application: InitInstance, then the loop when it succeeded, then ExitInstance. Nothing unwinds:
// an exception ends the program with exit code 1.
int AppMain(CWinApp& app, HINSTANCE instance, LPSTR cmdLine, int cmdShow);

}  // namespace ovfw

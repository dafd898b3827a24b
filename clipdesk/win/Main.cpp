// clipdesk.exe: the clip editor's start-up and message loop.
#include "clipdesk/win/ClipDesk.h"

// Starts the editor, gives up with exit code 1 without a main window, and otherwise offers each
// message to the accelerators before dispatching it.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    HWND main = ClipDesk_Start(instance, show);
    if (!main) return 1;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (TranslateAcceleratorW(main, ClipDesk_Accelerators(), &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return int(msg.wParam);
}

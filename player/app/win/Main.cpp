// WINORVAN.EXE: the lesson player's entry point.
#include "player/app/win/Player.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int cmdShow) {
    CPlayerApp app;
    return ovfw::AppMain(app, instance, cmdLine, cmdShow);
}

// WINORVAN.EXE: the lesson player's entry point.
#include "player/app/win/Player.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int cmdShow) {
    CPlayerApp app;
    // The arguments as typed: after the program's own name, quoted or not, and the blanks after it.
    const wchar_t* line = GetCommandLineW();
    if (line) {
        const bool quoted = *line == L'"';
        for (line += quoted ? 1 : 0; *line && (quoted ? *line != L'"' : *line != L' ' && *line != L'\t'); ++line) {
        }
        if (quoted && *line == L'"') ++line;
        while (*line == L' ' || *line == L'\t') ++line;
        app.m_wideCmdLine = line;
    }
    return ovfw::AppMain(app, instance, cmdLine, cmdShow);
}

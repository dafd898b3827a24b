// zelauth.exe, the authoring program.
#include "editor/shell/win/AuthorApp.h"
#include "authoring/win/ZelauthShell.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show) {
    SetShellBuild(ZelauthBuild());
    // A static local is constructed when control first reaches it, so after SetShellBuild has run.
    static CAuthorApp app;
    return ovfw::AppMain(app, instance, commandLine, show);
}

// An editor program: the edition is chosen when the program is built (OV_EDITION).
#include "editor/shell/win/AuthorApp.h"
#include "editor/builds/win/EditorBuilds.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show) {
    SetShellBuild(editors::BuildOf(editors::Edition::OV_EDITION));
    static CAuthorApp app;
    return ovfw::AppMain(app, instance, commandLine, show);
}

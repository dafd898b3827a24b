// The application object of a program built on the editor shell: start-up from InitInstance to the first shown
// window, the run loop's pre-translation, the end.
#pragma once

#include <string>

#include "compat/framework/Application.h"
#include "printer/core/PrintSettings.h"

class CAuthorApp : public ovfw::CWinApp {
public:
    BOOL InitInstance() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    int ExitInstance() override;

    // The print settings: prynter.ini in the program's folder, its section SETTINGS, as read at start.
    std::wstring printIniPath;
    printer::PrintSettings print;
};

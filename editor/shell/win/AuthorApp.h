// The application object of a program built on the editor shell: start-up from InitInstance to the first shown
// window, the run loop's pre-translation, the end.
#pragma once

#include <string>

#include "Application.h"

class CAuthorApp : public ovfw::CWinApp {
public:
    BOOL InitInstance() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    int ExitInstance() override;

    // The print settings: prynter.ini in the program's folder, its section SETTINGS.
    std::wstring printIniPath;
    int marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
    int lineSpacing = 0, kerning = 0;
    bool header = false, bitmapPrinting = false;
    std::wstring sizeClass;
};

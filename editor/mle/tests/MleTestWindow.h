// A test window class that holds an edit engine, so that tests can paint, scroll, click and type before the
// real edit windows exist: "MleTestWindow", with the engine's block at window long 0.
#pragma once

#include <windows.h>

#include "editor/mle/win/MleWindow.h"

namespace mletest {

// Registers the class once; a top-level window with both scroll bars, its client area width x height.
HWND CreateTestEditWindow(int x, int y, int width, int height, const wchar_t* title);

}  // namespace mletest

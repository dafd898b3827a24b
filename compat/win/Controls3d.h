// The system's three-dimensional controls library, where the system has one: a program registers with it at
// start, lets it give dialogs their look, tells it when the system colours change and leaves it at the end.
// Where the library is missing, every call does nothing and the controls keep the system's own look.
#pragma once

#include <windows.h>

namespace ovw {

// Registers `instance` and has the library subclass its dialogs as they are made; false without the library.
bool Register3dControls(HINSTANCE instance);
// Passes a change of the system colours on (WM_SYSCOLORCHANGE).
void Colors3dChanged();
void Unregister3dControls(HINSTANCE instance);

}  // namespace ovw

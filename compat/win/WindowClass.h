// Window-class registration from a small description: what differs between the suite's classes is named, the
// rest stays zero as the system expects.
#pragma once

#include <windows.h>

#include <algorithm>

#include "compat/win/WindowProc.h"

namespace ovw {

struct WindowClass {
    const wchar_t* name = nullptr;
    WNDPROC procedure = nullptr;
    HINSTANCE instance = nullptr;      // the module that owns the class (nullptr: the program)
    UINT style = 0;
    int extraBytes = 0;                // the window extra bytes
    int classExtraBytes = 0;
    HCURSOR cursor = nullptr;          // nullptr: the window sets its cursor on every move
    HBRUSH background = nullptr;       // nullptr: the window paints all of its background
    HICON icon = nullptr;
    HICON smallIcon = nullptr;         // nullptr: the system takes it from `icon`
    const wchar_t* menu = nullptr;
};

// The class background of a system colour (COLOR_WINDOW ...), as a class names it.
inline HBRUSH SystemColourBackground(int colour) { return reinterpret_cast<HBRUSH>(INT_PTR(colour) + 1); }

// One of the system's cursors (IDC_ARROW ...).
inline HCURSOR SystemCursor(const wchar_t* id) { return LoadCursorW(nullptr, id); }

// Registers the class: its atom, or 0 when the system refuses it (GetLastError says why; a class of that name
// registered already by the same module is refused with ERROR_CLASS_ALREADY_EXISTS).
ATOM RegisterWindowClass(const WindowClass& c);

// As RegisterWindowClass, but a class of that name the module has registered already is taken as it is: its
// atom is answered and nothing is changed.
ATOM EnsureWindowClass(const WindowClass& c);

// The description of a class registered already (of `instance`; nullptr for the system's classes such as
// L"BUTTON"), to register a class of one's own over it with what differs changed. False when there is none.
bool DescribeRegisteredClass(HINSTANCE instance, const wchar_t* name, WindowClass* out);

// A class whose windows each own a T served through WindowProc<T, Offset>: the procedure is the template's, and
// the extra bytes reach at least past the object's place (unless it is kept in GWLP_USERDATA).
template <class T, int Offset = 0>
ATOM RegisterServedClass(WindowClass c) {
    c.procedure = WindowProc<T, Offset>;
    if constexpr (Offset >= 0) c.extraBytes = std::max(c.extraBytes, Offset + int(sizeof(LONG_PTR)));
    return RegisterWindowClass(c);
}

}  // namespace ovw

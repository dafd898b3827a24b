/*
 * Translates between the suite's WindowClass and the system's WNDCLASSEXW, in both directions.
 * Both registering calls go through Describe, and EnsureWindowClass falls back to a lookup when
 * the name is taken.
 */
#include "compat/win/WindowClass.h"

namespace ovw {

namespace {

WNDCLASSEXW Describe(const WindowClass& c) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = c.style;
    wc.lpfnWndProc = c.procedure;
    wc.cbClsExtra = c.classExtraBytes;
    wc.cbWndExtra = c.extraBytes;
    wc.hInstance = c.instance ? c.instance : GetModuleHandleW(nullptr);
    wc.hIcon = c.icon;
    wc.hCursor = c.cursor;
    wc.hbrBackground = c.background;
    wc.lpszMenuName = c.menu;
    wc.lpszClassName = c.name;
    wc.hIconSm = c.smallIcon;
    return wc;
}

}  // namespace

ATOM RegisterWindowClass(const WindowClass& c) {
    if (!c.name || !c.procedure) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const WNDCLASSEXW wc = Describe(c);
    return RegisterClassExW(&wc);
}

ATOM EnsureWindowClass(const WindowClass& c) {
    const ATOM atom = RegisterWindowClass(c);
    if (atom || GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return atom;
    WNDCLASSEXW known{};
    known.cbSize = sizeof known;
    // The lookup needs the same default module as Describe, or it would miss the class that caused
    // the refusal. The nonzero result stands for the atom.
    return ATOM(GetClassInfoExW(c.instance ? c.instance : GetModuleHandleW(nullptr), c.name, &known));
}

bool DescribeRegisteredClass(HINSTANCE instance, const wchar_t* name, WindowClass* out) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    if (!out || !GetClassInfoExW(instance, name, &wc)) return false;
    // The name is the caller's pointer, not a copy, so it must live as long as the description is
    // used. On failure `out` is left untouched.
    out->name = name;
    out->procedure = wc.lpfnWndProc;
    out->instance = wc.hInstance;
    out->style = wc.style;
    out->extraBytes = wc.cbWndExtra;
    out->classExtraBytes = wc.cbClsExtra;
    out->cursor = wc.hCursor;
    out->background = wc.hbrBackground;
    out->icon = wc.hIcon;
    out->smallIcon = wc.hIconSm;
    out->menu = wc.lpszMenuName;
    return true;
}

}  // namespace ovw

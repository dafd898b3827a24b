// The shape of the dialogs with owner-drawn colour lists (the button, text-link and drawing dialogs): one object
// per open dialog whose colour lists are answered here. A dialog with messages of its own passes on to this
// OnMessage what it does not handle.
#pragma once

#include <windows.h>

#include "ShellDialogs.h"
#include "WindowProc.h"

template <class T>
class ColourListDialog : public ovw::DialogObject<T> {
public:
    using ovw::DialogObject<T>::DialogObject;
    INT_PTR OnMessage(UINT msg, WPARAM, LPARAM lp) {
        return msg == WM_MEASUREITEM || msg == WM_DRAWITEM ? AnswerColourListItem(msg, lp) : FALSE;
    }
};

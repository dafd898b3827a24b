// The shape of the command dialogs with owner-drawn colour lists (the button, text-link and drawing dialogs): one
// object per open dialog (ovw::DialogObject), placed over its frame's panes as it opens, whose colour lists are
// answered here. A dialog with messages of its own passes on to this OnMessage what it does not handle.
#pragma once

#include <windows.h>

#include "editor/shell/win/ColourSwatches.h"
#include "editor/shell/win/ShellDialogs.h"
#include "compat/win/WindowProc.h"

// Moves a dialog that is opening over the client area of its owner, centred there but never above it, so that
// it hides neither the owner's title bar nor its menu; the screen's work area keeps the whole dialog.
void PlaceOverOwnerClient(HWND dialog);

template <class T>
class CommandDialogObject : public ovw::DialogObject<T> {
public:
    using ovw::DialogObject<T>::DialogObject;
    INT_PTR Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == WM_INITDIALOG) PlaceOverOwnerClient(this->dialog_);
        return ovw::DialogObject<T>::Dispatch(msg, wp, lp);
    }
    INT_PTR OnMessage(UINT msg, WPARAM, LPARAM lp) {
        return msg == WM_MEASUREITEM || msg == WM_DRAWITEM ? AnswerColourListItem(msg, lp) : FALSE;
    }
    // The colour lists are measured as the dialog manager makes them, before the object is made.
    static INT_PTR Early(HWND, UINT msg, WPARAM, LPARAM lp) {
        return msg == WM_MEASUREITEM ? AnswerColourListItem(msg, lp) : FALSE;
    }
};

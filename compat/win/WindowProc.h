// Window and dialog procedures for classes whose windows are served by an object: the object is made when the
// window is created, kept in the window (its extra bytes, or the dialog's user long), handed every message
// through one Dispatch switch, and deleted when the window is gone. Nothing unwinds out of these procedures.
//
// A served class T provides
//   T(HWND) or T(HWND, const CREATESTRUCTW&)      (windows; the second form sees the creation parameters)
//   T(HWND) or T(HWND, LPARAM)                     (dialogs; the LPARAM is the dialog's creation parameter)
//   LRESULT Dispatch(UINT, WPARAM, LPARAM)         (windows: the answer; unhandled messages go to DefWindowProcW)
//   INT_PTR Dispatch(UINT, WPARAM, LPARAM)         (dialogs: TRUE when handled, as a dialog procedure answers)
// and a destructor that does not throw.
#pragma once

#include <windows.h>

#include <new>
#include <type_traits>

namespace ovw {

// The answer of a window procedure whose handler failed: creation fails at WM_NCCREATE and WM_CREATE, and any
// other message reads as handled with nothing to say.
constexpr LRESULT FailedAnswer(UINT msg) {
    return msg == WM_NCCREATE ? FALSE : msg == WM_CREATE ? -1 : 0;
}

// For a window procedure written by hand: the answer of `body`, or FailedAnswer(msg) when it throws, so that
// nothing unwinds into the system as with the templates below.
template <class Body>
LRESULT GuardedAnswer(UINT msg, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return FailedAnswer(msg);
    }
}

namespace detail {

// What differs between a window and a dialog procedure; Serve below is the life of the object they share.
struct WindowKind {
    using Result = LRESULT;
    static constexpr UINT kCreate = WM_NCCREATE;
    template <class T>
    static T* Make(HWND hwnd, LPARAM lp) {
        if constexpr (std::is_constructible_v<T, HWND, const CREATESTRUCTW&>) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lp);
            return create ? new (std::nothrow) T(hwnd, *create) : nullptr;
        } else {
            return new (std::nothrow) T(hwnd);
        }
    }
    static LRESULT NotMade(HWND) { return FALSE; }
    template <class T>
    static LRESULT Unserved(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(hwnd, msg, wp, lp); }
    static LRESULT Failed(UINT msg) { return FailedAnswer(msg); }
    // A window whose WM_NCCREATE answers FALSE is not created, and no WM_NCDESTROY is promised for it.
    static bool Refused(UINT msg, LRESULT result) { return msg == WM_NCCREATE && !result; }
};

struct DialogKind {
    using Result = INT_PTR;
    static constexpr UINT kCreate = WM_INITDIALOG;
    template <class T>
    static T* Make(HWND dialog, LPARAM lp) {
        if constexpr (std::is_constructible_v<T, HWND, LPARAM>)
            return new (std::nothrow) T(dialog, lp);
        else
            return new (std::nothrow) T(dialog);
    }
    static INT_PTR NotMade(HWND dialog) {
        EndDialog(dialog, -1);
        return FALSE;
    }
    // Owner-drawn controls are measured while the dialog manager makes them, before WM_INITDIALOG: a T that
    // declares a static Early(HWND, UINT, WPARAM, LPARAM) answers those; the rest are left to the dialog manager.
    template <class T>
    static INT_PTR Unserved(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
        if constexpr (requires { T::Early(dialog, msg, wp, lp); }) {
            try {
                return T::Early(dialog, msg, wp, lp);
            } catch (...) {
                return FALSE;
            }
        } else {
            return FALSE;
        }
    }
    static INT_PTR Failed(UINT) { return FALSE; }
    static bool Refused(UINT, INT_PTR) { return false; }
};

template <class Kind, class T, int Offset>
typename Kind::Result Serve(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    auto* self = reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, Offset));
    if (msg == Kind::kCreate && !self) {
        try {
            self = Kind::template Make<T>(hwnd, lp);
        } catch (...) {
            self = nullptr;
        }
        if (!self) return Kind::NotMade(hwnd);
        SetWindowLongPtrW(hwnd, Offset, reinterpret_cast<LONG_PTR>(self));
    }
    if (!self) return Kind::template Unserved<T>(hwnd, msg, wp, lp);
    typename Kind::Result result;
    try {
        result = self->Dispatch(msg, wp, lp);
    } catch (...) {
        result = Kind::Failed(msg);
    }
    if (msg == WM_NCDESTROY || Kind::Refused(msg, result)) {
        SetWindowLongPtrW(hwnd, Offset, 0);
        delete self;
    }
    return result;
}

template <class Kind, class T>
typename Kind::Result ServeOnce(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    try {
        T self(hwnd);
        return self.Dispatch(msg, wp, lp);
    } catch (...) {
        return Kind::Failed(msg);
    }
}

}  // namespace detail

// The window procedure of a class whose windows each own a T, kept in the window long at `Offset`: a byte offset
// into the window extra bytes (the class reserves sizeof(LONG_PTR) there) or GWLP_USERDATA.
//  - WM_NCCREATE makes the T; when it cannot be made, or its Dispatch refuses or fails the message, the T is
//    deleted at once and the window is not created.
//  - Every message from WM_NCCREATE to WM_NCDESTROY goes to T::Dispatch; messages before WM_NCCREATE (a
//    top-level window's WM_GETMINMAXINFO) and after go to DefWindowProcW.
//  - WM_NCDESTROY deletes the T after its Dispatch, even when that failed, and clears the window long.
// An exception from T becomes FailedAnswer(msg).
template <class T, int Offset = 0>
LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    return detail::Serve<detail::WindowKind, T, Offset>(hwnd, msg, wp, lp);
}

// The window procedure of a class without window extra bytes, whose state is process-wide: a T is made for each
// message, asked T::Dispatch and dropped. An exception from T becomes FailedAnswer(msg).
template <class T>
LRESULT CALLBACK StatelessWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    return detail::ServeOnce<detail::WindowKind, T>(hwnd, msg, wp, lp);
}

// The dialog procedure of a dialog that owns a T, kept in the window long at `Offset` (the dialog's user long
// unless its owner fixes another place).
//  - WM_INITDIALOG makes the T (with the creation parameter when T takes it) and then passes the message on;
//    when the T cannot be made the dialog ends with -1 at once.
//  - Messages before WM_INITDIALOG go to T::Early (static) when T declares it, else to the dialog manager
//    (FALSE).
//  - WM_NCDESTROY deletes the T after its Dispatch and clears the window long.
// An exception from T answers FALSE.
template <class T, int Offset = DWLP_USER>
INT_PTR CALLBACK DialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    return detail::Serve<detail::DialogKind, T, Offset>(dialog, msg, wp, lp);
}

// The dialog procedure of a dialog whose state is process-wide or in its controls: a T is made for each message,
// asked T::Dispatch and dropped. An exception from T answers FALSE.
template <class T>
INT_PTR CALLBACK StatelessDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    return detail::ServeOnce<detail::DialogKind, T>(dialog, msg, wp, lp);
}

// The shape most dialogs' objects share: T derives from DialogObject<T> and takes its constructor; WM_INITDIALOG
// goes to T::OnInitDialog(), WM_COMMAND to T::OnCommand(id, notification code), every other message to
// T::OnMessage(msg, wp, lp). What T does not declare answers as the dialog manager expects: the focus it chose
// at the start (TRUE), and FALSE for commands and messages left to it.
template <class T>
class DialogObject {
public:
    explicit DialogObject(HWND dialog) : dialog_(dialog) {}
    INT_PTR Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
        T& self = static_cast<T&>(*this);
        switch (msg) {
        case WM_INITDIALOG: return self.OnInitDialog();
        case WM_COMMAND: return self.OnCommand(LOWORD(wp), HIWORD(wp));
        default: return self.OnMessage(msg, wp, lp);
        }
    }
    INT_PTR OnInitDialog() { return TRUE; }
    INT_PTR OnCommand(int, int) { return FALSE; }
    INT_PTR OnMessage(UINT, WPARAM, LPARAM) { return FALSE; }

protected:
    // Ends the dialog with `result`; the command is handled.
    INT_PTR End(INT_PTR result) {
        EndDialog(dialog_, result);
        return TRUE;
    }

    HWND dialog_;
};

}  // namespace ovw

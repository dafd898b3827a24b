// Subclassing: a procedure of ours sees a window's messages before the procedure it had (a control of the
// system's, or of another module), and calls on to that one for what it leaves. The previous procedure is kept
// per window, in a window property named for the filter, so that one filter serves any number of windows; it is
// put back when the window is destroyed or the subclass removed.
//
// A filter is a function
//   LRESULT Filter(const ovw::CallOn& next, HWND window, UINT msg, WPARAM wp, LPARAM lp)
// that answers the message itself or returns next(msg, wp, lp) (or next() for the message as it came).
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

#include "compat/win/WindowProc.h"

namespace ovw {

// The procedure a subclassed window had, ready to be called on for that window.
class CallOn {
public:
    CallOn(HWND window, WNDPROC previous, UINT msg, WPARAM wp, LPARAM lp)
        : window_(window), previous_(previous), msg_(msg), wp_(wp), lp_(lp) {}
    // The message as it came.
    LRESULT operator()() const { return CallWindowProcW(previous_, window_, msg_, wp_, lp_); }
    // Another message, or the same one changed.
    LRESULT operator()(UINT msg, WPARAM wp, LPARAM lp) const { return CallWindowProcW(previous_, window_, msg, wp, lp); }
    WNDPROC Previous() const { return previous_; }

private:
    HWND window_;
    WNDPROC previous_;
    UINT msg_;
    WPARAM wp_;
    LPARAM lp_;
};

using SubclassFilter = LRESULT (*)(const CallOn&, HWND, UINT, WPARAM, LPARAM);

// Gives the window another procedure outright and answers the one it had (nullptr when there is no window).
// For the few places that keep the previous procedure themselves (or never call on to it); a filter that calls
// on takes Subclass below.
inline WNDPROC ReplaceWindowProcedure(HWND window, WNDPROC procedure) {
    if (!window || !procedure) return nullptr;
    return reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

template <SubclassFilter Filter>
class Subclass {
public:
    // Puts the filter in front of the window's procedure. False when there is no window, or the filter is in
    // front of it already.
    static bool Install(HWND window) {
        if (!window || !IsWindow(window) || GetPropW(window, Property())) return false;
        const LONG_PTR previous = GetWindowLongPtrW(window, GWLP_WNDPROC);
        if (!previous || !SetPropW(window, Property(), reinterpret_cast<HANDLE>(previous))) return false;
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure));
        return true;
    }

    // Gives the window its previous procedure back. False when the filter is not on the window; where a later
    // subclass stands in front of the filter the window keeps the filter (taking it out would cut the later one
    // off) and false is answered.
    static bool Remove(HWND window) {
        const WNDPROC previous = Previous(window);
        if (!previous) return false;
        if (GetWindowLongPtrW(window, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&Procedure)) return false;
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        RemovePropW(window, Property());
        return true;
    }

    // The procedure the filter calls on for this window; nullptr when the filter is not on it.
    static WNDPROC Previous(HWND window) {
        return window ? reinterpret_cast<WNDPROC>(GetPropW(window, Property())) : nullptr;
    }

    // The filter's window procedure. WM_NCDESTROY goes to the filter after the window has its own procedure
    // back, and the filter's own exceptions end here as FailedAnswer(msg) does for WindowProc.
    static LRESULT CALLBACK Procedure(HWND window, UINT msg, WPARAM wp, LPARAM lp) noexcept {
        const WNDPROC previous = Previous(window);
        if (!previous) return DefWindowProcW(window, msg, wp, lp);
        if (msg == WM_NCDESTROY) {
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
            RemovePropW(window, Property());
        }
        try {
            return Filter(CallOn(window, previous, msg, wp, lp), window, msg, wp, lp);
        } catch (...) {
            return FailedAnswer(msg);
        }
    }

private:
    // The property that keeps the previous procedure: named for the filter, so that two filters on one window
    // keep theirs apart.
    static const wchar_t* Property() {
        static const std::wstring name = [] {
            wchar_t text[48];
            std::swprintf(text, 48, L"OvSubclass.%p", reinterpret_cast<void*>(Filter));
            return std::wstring(text);
        }();
        return name.c_str();
    }
};

}  // namespace ovw

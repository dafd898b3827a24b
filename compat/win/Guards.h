// Scope guards for handles that must be given back: GDI objects, selections into a device context, device
// contexts, saved DC states, kernel handles and the wait cursor. Each guard keeps everything its destructor
// needs and can be neither copied nor moved.
#pragma once

#include <windows.h>

namespace ovw {

// Selects an object into a DC and selects the previous one back at the end of the scope. A null object, or one
// the DC refuses, selects nothing and leaves nothing to restore.
class SelectGuard {
public:
    SelectGuard(HDC dc, HGDIOBJ object) : dc_(dc), old_(object ? SelectObject(dc, object) : nullptr) {}
    ~SelectGuard() {
        if (old_ && old_ != HGDI_ERROR) SelectObject(dc_, old_);
    }
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

// Owns a handle that `Free` gives back (a functor called with it) at the end of the scope, or when another takes
// its place; null means none.
template <class H, class Free>
class Owned {
public:
    Owned() = default;
    explicit Owned(H object) : object_(object) {}
    ~Owned() { Reset(); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    H Get() const { return object_; }
    operator H() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // Gives back the handle held and takes `object` in its place.
    void Reset(H object = nullptr) {
        if (object_) Free{}(object_);
        object_ = object;
    }

private:
    H object_ = nullptr;
};

struct DeleteGdiObject {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
// Owns a pen, brush, font, bitmap or region and deletes it at the end of the scope (null is allowed). Deselect
// it first: a selection guard declared after this one ends before it.
template <class H>
using GdiObject = Owned<H, DeleteGdiObject>;

using Pen = GdiObject<HPEN>;
using Brush = GdiObject<HBRUSH>;
using Font = GdiObject<HFONT>;
using Bitmap = GdiObject<HBITMAP>;

// A window's DC, released at the end of the scope; null when the system gave none. Client is GetDC's (the
// client area; the screen's for a null window), Whole is GetWindowDC's (frame and caption included).
class WindowDC {
public:
    enum Area { Client, Whole };
    explicit WindowDC(HWND window, Area area = Client)
        : window_(window), dc_(area == Whole ? GetWindowDC(window) : GetDC(window)) {}
    ~WindowDC() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    operator HDC() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// BeginPaint and EndPaint for one WM_PAINT.
class PaintDC {
public:
    explicit PaintDC(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
    ~PaintDC() { EndPaint(window_, &paint_); }
    PaintDC(const PaintDC&) = delete;
    PaintDC& operator=(const PaintDC&) = delete;
    operator HDC() const { return dc_; }
    const PAINTSTRUCT& Paint() const { return paint_; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};

// A memory DC compatible with another, deleted at the end of the scope; null when it could not be made.
class MemoryDC {
public:
    explicit MemoryDC(HDC like) : dc_(CreateCompatibleDC(like)) {}
    ~MemoryDC() {
        if (dc_) DeleteDC(dc_);
    }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    operator HDC() const { return dc_; }

private:
    HDC dc_;
};

// Saves a DC's state (objects, colours, clipping, alignment) and restores it at the end of the scope.
class SavedDC {
public:
    explicit SavedDC(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {}
    ~SavedDC() {
        if (saved_) RestoreDC(dc_, saved_);
    }
    SavedDC(const SavedDC&) = delete;
    SavedDC& operator=(const SavedDC&) = delete;

private:
    HDC dc_;
    int saved_;
};

// Owns a kernel handle (a file, process, thread, mapping or event) and closes it at the end of the scope. Both
// null and INVALID_HANDLE_VALUE mean none, so the answers of CreateFile and of the other creators fit alike.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HANDLE Get() const { return h_; }
    bool Ok() const { return h_ && h_ != INVALID_HANDLE_VALUE; }
    void Close() {
        if (Ok()) CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE h_ = INVALID_HANDLE_VALUE;
};

// Shows the wait cursor for the scope and puts the previous cursor back.
class WaitCursor {
public:
    WaitCursor() : old_(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(old_); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR old_;
};

}  // namespace ovw

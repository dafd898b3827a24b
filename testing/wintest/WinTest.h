// Helpers for tests that drive real windows under Wine: pumping messages until a condition holds, answering
// dialog and message boxes from a watcher thread, fresh data folders and window captures.
#pragma once

#include <windows.h>

#include "testing/time/TimeBounds.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ovtest {

// Dispatches this thread's messages until `done()` is true or `timeoutMs` has passed; returns done()'s last
// answer. Never sleeps a fixed time: it waits for the next message or a short tick. The bound is scaled by the
// run's OV_TIME_SCALE (testing/time/TimeBounds.h): it is what the wait needs on an idle machine.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);

// Dispatches this thread's messages for `ms` milliseconds, not scaled: for a wait whose length is the point
// (a timer of the code under test that must not have fired yet, time for a sound to play).
void PumpFor(DWORD ms);

// Dispatches the messages waiting now (after a window was created or changed).
void PumpPending();

// Types `text` into a field as keys typed one by one reach it (a WM_CHAR each, through any subclass in front of
// the field), from any thread; answers the field's text afterwards.
std::wstring TypeInto(HWND field, const std::wstring& text);

// The export at `ordinal` of `dll` as a function of type F, when the export called `name` is that same one;
// null when the ordinal is not there or names another export.
template <class F>
F* ExportAt(HMODULE dll, int ordinal, const char* name) {
    const FARPROC p = GetProcAddress(dll, MAKEINTRESOURCEA(ordinal));
    if (!p || p != GetProcAddress(dll, name)) return nullptr;
    return reinterpret_cast<F*>(reinterpret_cast<void*>(p));
}

// A DLL loaded for a test, freed when this goes.
class Library {
public:
    explicit Library(const wchar_t* name) : module_(LoadLibraryW(name)) {}
    ~Library() {
        if (module_) FreeLibrary(module_);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    HMODULE Module() const { return module_; }
    // Its export at `ordinal` as a function of type F; with `name`, only when that is the export's name (see
    // ExportAt).
    template <class F>
    F* At(int ordinal) const {
        return reinterpret_cast<F*>(reinterpret_cast<void*>(GetProcAddress(module_, MAKEINTRESOURCEA(ordinal))));
    }
    template <class F>
    F* At(int ordinal, const char* name) const {
        return ExportAt<F>(module_, ordinal, name);
    }

private:
    HMODULE module_;
};

// Waits on a second thread for a dialog window of this process (a message box or any dialog box), records its
// caption and text, and answers it with `command` (a WM_COMMAND id such as IDOK, or a dialog's own id).
// Create it before the call that shows the box; the destructor waits for the watcher to end.
class DialogWatcher {
public:
    explicit DialogWatcher(int command = IDOK, DWORD timeoutMs = 10000, std::wstring caption = {});
    ~DialogWatcher();
    DialogWatcher(const DialogWatcher&) = delete;
    DialogWatcher& operator=(const DialogWatcher&) = delete;

    bool WaitHandled();               // blocks until the box was answered (true) or the watch timed out
    std::wstring Caption();
    std::wstring Text();              // the texts of the box's static controls, joined by newlines
    std::wstring Unfitting();         // UnfittingTexts of the box, measured before it was answered
    HWND Window();                    // the box that was answered

private:
    void Watch();

    const int command_;
    const DWORD timeoutMs_;
    const std::wstring wantedCaption_;
    const DWORD pid_;
    std::mutex mutex_;
    std::wstring caption_, text_, unfitting_;
    HWND window_ = nullptr;
    std::atomic<bool> handled_{false};
    std::thread thread_;
};

// A visible dialog of this process whose title starts with `prefix`, or null.
HWND FindShownDialog(const std::wstring& prefix);
// A visible top-level window of this process of that class (any class when null) whose text starts with `prefix`,
// or null. It reads the texts without sending to the windows' threads, so a busy thread does not hold it.
HWND FindShownWindow(const std::wstring& prefix, const wchar_t* className = nullptr);
// Waits (from a thread other than the dialog's) until such a dialog is shown; null after `timeoutMs`.
HWND WaitForShownDialog(const std::wstring& prefix, DWORD timeoutMs = 30000);

// Makes a file chooser (an open or save dialog of the system, shown by another thread) show `folder`, as a user
// does by typing the folder into the name field and pressing OK, and waits until the chooser shows it: names
// typed after that are taken in that folder. Call it from a thread other than the chooser's. False when the
// chooser did not show the folder within the bound.
bool ShowFolderInChooser(HWND chooser, const std::wstring& folder, DWORD timeoutMs = 10000);

// The texts of a box's static controls that do not fit their control, measured with the control's own font as
// the control lays them out (words wrapped at its width, tabs expanded), each with its measure; empty when every
// text fits. Callable from another thread than the box's.
std::wstring UnfittingTexts(HWND box);

// The buttons, check boxes, radio buttons and group boxes of a dialog whose text, with the room the control keeps
// beside it, is wider than the control (the system cuts it at the edge), each with its measure; empty when none.
std::wstring CutButtonTexts(HWND dialog);

// The controls of a dialog that reach outside its client area, where no one could reach them; empty when none.
std::wstring ControlsOutside(HWND dialog);

// The access keys (the letters after "&") that more than one control of a dialog has, with the controls' texts;
// empty when each key leads to one control.
std::wstring RepeatedAccessKeys(HWND dialog);

// The access keys that more than one item of a menu has, in the menu and in every menu it opens at any depth:
// one line per clash, with the path of the menu it is in and the items' texts; empty when each key of each menu
// leads to one item. (Of two items that share a key, the key reaches one at most.)
std::wstring RepeatedMenuAccessKeys(HMENU menu);

// `text` in UTF-8, for a test's message.
std::string Utf8(const std::wstring& text);

// Answers every dialog or message box of this process (but `except`, the dialog under test) with IDOK, on a second
// thread, from its construction to its destruction, and keeps their texts and captions in the order they came.
class BoxAnswerer {
public:
    explicit BoxAnswerer(HWND except = nullptr);
    ~BoxAnswerer();
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    std::vector<std::wstring> Texts();   // the texts of the static controls of each box, joined by newlines
    std::vector<std::wstring> Captions();
    bool BoxShown();                     // a box is up now
    // From now on a box with a Yes button is answered Yes (else with IDOK, which such a box takes as No).
    void AnswerYes(bool yes) { yes_ = yes; }
    // The first box whose text starts with `prefix` is captured (CaptureWindow) as `name` before it is answered.
    void CaptureFirst(const std::wstring& prefix, const std::wstring& name);
    // From now on every answerer types these texts into the controls of a dialog with this caption before it
    // answers it (a form the program asks for, such as a name), and captures it filled in as `capture` when
    // that is given; an empty list forgets the caption.
    static void FillBeforeAnswering(const std::wstring& caption, std::vector<std::pair<int, std::wstring>> fields,
                                    const std::wstring& capture = {});

private:
    void Watch();

    const DWORD pid_;
    const HWND except_;
    std::mutex mutex_;
    std::vector<std::wstring> texts_, captions_;
    std::atomic<bool> stop_{false}, shown_{false}, yes_{false};
    std::wstring capturePrefix_, captureName_;   // guarded by mutex_
    std::thread thread_;
};

// A fresh empty folder for one test, with everything in it removed at the end.
// A fresh folder of the system's temporary folder, removed with what it holds. Its name is a user's kind of name:
// a blank, a dot and an accented letter, which the system's 8-bit code page holds, unless `kind` asks for one
// in Greek and Japanese, which only the wide calls reach.
class TempFolder {
public:
    enum class Name { kWestern, kBeyondCodePage };
    explicit TempFolder(Name kind = Name::kWestern);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::wstring& Path() const { return path_; }
    std::wstring File(const std::wstring& name) const { return path_ + L"\\" + name; }
    // Writes bytes into a file of the folder; true on success.
    bool Write(const std::wstring& name, const std::string& bytes) const;

private:
    std::wstring path_;
};

// A hidden window that keeps, in order, every message of one kind that reaches it: a client that the code under
// test posts or sends its notices to.
class MessageRecorder {
public:
    struct Received {
        WPARAM wp;
        LPARAM lp;
    };
    explicit MessageRecorder(UINT message);
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    HWND Window() const { return window_; }
    UINT Message() const { return message_; }
    const std::vector<Received>& Got() const { return got_; }
    void Clear() { got_.clear(); }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT msg, WPARAM wp, LPARAM lp);

    const UINT message_;
    std::vector<Received> got_;
    HWND window_ = nullptr;
};

// Copies the files of the run-time data folder that match the patterns ("*.ini", ...) into `to`.
void CopyDataFiles(const TempFolder& to, std::initializer_list<const wchar_t*> patterns);

// A top-level window's own pixels, frame and child windows included, after it has painted itself; whatever
// other window lies over it on the display is not in them. Empty when the window cannot be read.
struct WindowPixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;   // top row first, three bytes a pixel
    uint32_t At(int x, int y) const {
        const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
        return uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2];
    }
};
WindowPixels WindowContents(HWND window);

// Whether a pixel (0xRRGGBB) is darker than mid grey: text or a line drawn on a light ground.
inline bool IsDark(uint32_t c) { return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 96; }

// The client area of `child` as it shows in the pixels of `window`, the top-level window it lies in (or the same
// window), read by the child's client coordinates: what a test looks at to see what a view drew.
struct ClientPixels {
    explicit ClientPixels(HWND window, HWND child = nullptr);
    WindowPixels px;
    RECT client{};
    int ox = 0, oy = 0;   // where the client area's origin lies in `px`
    int Width() const { return std::min<int>(client.right, px.width - ox); }
    int Height() const { return std::min<int>(client.bottom, px.height - oy); }
    uint32_t At(int x, int y) const { return px.At(ox + x, oy + y); }
    bool Dark(int x, int y) const { return IsDark(At(x, y)); }
};

// What the display shows over the window's rectangle: windows of other programs that lie over it (a page
// owned by a helper program, say) included.
WindowPixels ScreenContents(HWND window);

// Writes the pixels into <build tree>/captures/<name>.png; the file's path, empty when nothing was written.
std::wstring SaveCapture(const WindowPixels& pixels, const std::wstring& name);

// Writes the window's own pixels (WindowContents) into <build tree>/captures/<name>.png for a person to look
// at. Returns the file's path, empty when the capture failed.
std::wstring CaptureWindow(HWND window, const std::wstring& name);

// The suite's source tree as a Windows path (for data files the tests read).
std::wstring SourcePath(const std::wstring& relative);

// The build's run-time data folder (the files of data/ and what the build generates from their sources).
std::wstring DataPath(const std::wstring& relative);

}  // namespace ovtest

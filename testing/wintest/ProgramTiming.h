// Programs timed from outside, as a user meets them: a program started in a process of its own, its first shown
// window, keys posted to the window that has its focus, and the display watched until the key's pixels change.
// The benchmarks time the suite's programs and their references through these alike, so that a ratio compares
// the same path (process start, message queue, painting, the window's pixels reaching the display) on both sides.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace ovtest {

// Milliseconds of the performance counter.
double NowMs();

// The middle value of the samples (the upper middle of an even count); 0 for none.
double MedianOf(std::vector<double> samples);

// The share of the samples longer than `ms`, in per cent.
double PercentOver(const std::vector<double>& samples, double ms);

// A program started in a process of its own; it is ended (terminated) when this goes.
class StartedProgram {
public:
    StartedProgram() = default;
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    // Starts `commandLine` in `folder`; false when the process could not be made.
    bool Start(const std::wstring& commandLine, const std::wstring& folder);
    // A visible top-level window of the program whose class is `className` (any class when null); null when it
    // has none yet.
    HWND ShownWindow(const wchar_t* className) const;
    // Waits until the program shows such a window, up to `boundMs` (not scaled); the window, null when none came
    // or the program ended.
    HWND WaitForShownWindow(const wchar_t* className, DWORD boundMs) const;
    bool Running() const;
    void End();

private:
    PROCESS_INFORMATION process_{};
};

// Runs this thread's messages, key presses translated into characters, until a quit message comes (the
// reference programs the benchmarks start run so until they are ended); its code.
int RunMessages();

// The window of `window`'s thread that has the keyboard focus (else its active window, else `window` itself):
// where a typed key would go.
HWND KeyTarget(HWND window);

// Posts a key as the keyboard gives it: a key press, which the program's message loop translates into its
// character, and the release.
void PostKey(HWND target, UINT virtualKey);

// A rectangle of the display read again and again, to see when what it shows changes.
class ScreenWatch {
public:
    explicit ScreenWatch(const RECT& area);
    ~ScreenWatch();
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;

    bool Ok() const { return bits_ != nullptr; }
    // Takes what the display shows now as the picture later ones are compared with.
    void Mark();
    // Reads the display again and answers the columns of the area whose pixels differ from the marked picture,
    // and the bounding rectangle of the differing pixels (in display coordinates; empty when none differ).
    int ChangedColumns(RECT* changed = nullptr);

private:
    void Read(std::vector<uint32_t>* into);

    RECT area_{};
    int width_ = 0, height_ = 0;
    HDC screen_ = nullptr, memory_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    uint32_t* bits_ = nullptr;
    std::vector<uint32_t> marked_, now_;
};

// Waits until at least `columns` columns of the watched area differ from its marked picture, up to `boundMs`;
// the milliseconds from `since` to the first reading that showed them, or -1 when the bound passed. A
// caret's blink changes one or two columns: a letter changes more.
double WaitForChange(ScreenWatch& watch, int columns, double since, double boundMs);

// Waits until the watched area has not changed for `quietMs`, up to `boundMs`; true when it settled.
bool WaitForQuiet(ScreenWatch& watch, double quietMs, double boundMs);

}  // namespace ovtest

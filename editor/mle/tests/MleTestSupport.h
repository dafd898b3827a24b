// Fakes of the edit engine's surroundings for host tests and the fuzz target: a fixed-width measurer (8 px a
// character, 0 for the harakat), a language, a view and an undo recorder that keep what they were told, and an
// edit record that owns its text.
#pragma once

#include "editor/mle/core/MleCore.h"

#include <string>
#include <vector>

namespace mletest {

class FixedMeasurer : public mle::MleMeasurer {
public:
    int Advance(char16_t ch) override;
    void Metrics(char16_t ch, int* height, int* descent) override;
    int PixelsPerInchX() override { return 96; }
    int ScreenWidth() override { return 1024; }
    int ScrollBarWidth() override { return 16; }
    int wide = 8;  // the advance of every character but the harakat and U+E000 (which is 1000 wide)
};

class RecordingView : public mle::MleView {
public:
    int ClientWidth() override { return width; }
    int ClientHeight() override { return height; }
    void Invalidate(int top, int bottom, bool) override { invalidated.push_back({top, bottom}); }
    void InvalidateAll() override { invalidated.push_back({0, -1}); }
    void ScrollBy(int dx, int dy, int) override { scrolled.push_back({dx, dy}); }
    void SetScrollRange(int bar, int max) override { range[bar] = max; }
    void SetScrollPos(int bar, int pos) override { position[bar] = pos; }
    void PlaceCaret(int x, int y, int h, bool odd) override { caret = {x, y, h, odd ? 1 : 0}; }
    void Beep() override { ++beeps; }
    struct Pair {
        int a, b;
    };
    struct Caret {
        int x, y, height, odd;
    };
    int width = 640, height = 480;
    std::vector<Pair> invalidated, scrolled;
    int range[2] = {0, 0}, position[2] = {0, 0};
    Caret caret{};
    int beeps = 0;
};

struct UndoRecord {
    int kind;
    int32_t col, line, endCol, endLine;
    std::u16string text;
    uint32_t flags;
};

class RecordingUndo : public mle::MleUndoRecorder {
public:
    void SaveUndo(int kind, int32_t col, int32_t line, int32_t endCol, int32_t endLine, const char16_t* text,
                  uint32_t n, uint32_t flags, const uint8_t* /*sources*/) override {
        records.push_back({kind, col, line, endCol, endLine, text ? std::u16string(text, n) : std::u16string(), flags});
    }
    std::vector<UndoRecord> records;
};

// A window's text with fakes around it; the engine-wide values start afresh with each.
struct Engine {
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    mle::MleEdit e;
    FixedMeasurer measure;
    mle::MleLanguage plainLanguage;
    RecordingView view;
    RecordingUndo undo;
    std::vector<std::string> errors;
    int outOfResources = 0;

    // The whole text, hard ends as CR LF and soft ends as LF.
    std::u16string Text(int mode = 1);
    // Each line's characters followed by '|' and its end cell's number: "xab|13".
    std::vector<std::string> Lines();
    void Load(const std::u16string& text);
    void SetCaret(int32_t col, int32_t line);
    // Types one character as the window's character handler does: the typing rule, then an insertion at the
    // caret with the flags of typed text.
    void Type(char16_t ch);
};

// A printable form of a line's cells: ASCII as itself, other units as <XXXX>.
std::string Show(const std::u16string& s);

// The engine's invariants; empty when they hold, else what broke.
std::string CheckInvariants(mle::MleEdit* e);

}  // namespace mletest

// Named caret positions of the running lesson. Each mark belongs to one lesson window (by its window id) and
// has a name compared without regard to letter case; the geometry command looks marks up without a window.
#pragma once

#include "player/session/core/Interpreter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace player {

struct CaretPos {
    uint32_t line = 1;
    uint32_t column = 1;
    bool operator==(const CaretPos&) const = default;
    auto operator<=>(const CaretPos&) const = default;
};

// A blank of a passage: the text from a mark up to its end mark (the mark's name followed by '/').
struct MarkedBlank {
    CaretPos from, to;
};

struct CaretMark {
    uint32_t windowId = 0;    // the lesson window's control id (its window number)
    WindowId window = 0;
    std::string name;         // lower-cased, at most 79 bytes
    CaretPos pos;
};

class CaretMarks {
public:
    static constexpr size_t kMaxName = 79;

    // Lower-cases a name for comparison (ASCII letters; the Win32 side maps the rest with the system's
    // 8-bit mapping before it calls) and cuts it to kMaxName bytes.
    static std::string Key(std::string_view name);

    // Sets the mark `name` of the window to `pos`: the first record of that window and name is updated,
    // else a record is appended. False for an empty name.
    bool Set(uint32_t windowId, WindowId window, std::string_view name, CaretPos pos);

    // The first mark of that name (and of that window when `windowId` is given). Not found: `fallback` when
    // a window is given, else (1, 1); with no mark at all, (1, 1) in both cases.
    CaretPos Find(const uint32_t* windowId, std::string_view name, CaretPos fallback) const;
    bool Has(const uint32_t* windowId, std::string_view name) const;

    // The blank that the mark `name` of a window opens: both the mark and its end mark are the window's, and the
    // end mark does not come before the mark.
    std::optional<MarkedBlank> BlankOf(uint32_t windowId, std::string_view name) const;
    // After the window's text from `from` up to `to` was replaced by text that now ends at `end`: its marks at or
    // past `to` move with the text behind them, except the mark named `keep`, which stays at the start of the
    // text written into its blank; marks inside the replaced text go to `from`.
    void Replaced(uint32_t windowId, CaretPos from, CaretPos to, CaretPos end, std::string_view keep);

    void FreeAll() { marks_.clear(); }
    const std::vector<CaretMark>& All() const { return marks_; }

private:
    std::vector<CaretMark> marks_;
};

// Percent placement of a window in the main window's client area (width w, height h): left = w * l / 100,
// top = h * t / 100, width = (r - l) * w / 100, height = (b - t) * h / 100, negative l and t taken as 0,
// each result kept to 16 bits as the window records them.
struct PixelRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};
PixelRect PercentPlacement(int w, int h, int l, int t, int r, int b);

// The Text/Question split of the arrangement (layout modes 0x10 and 0x20): the heights the Text window
// would need (`text`) and the Question window would need (`question`) in a client of height `h`. Gives the
// Question window's height; the Text window gets min(text, h - question).
int ArrangeQuestionHeight(int text, int question, int h);

}  // namespace player

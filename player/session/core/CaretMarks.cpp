// Caret marks and the layout arithmetic of the lesson windows.
#include "player/session/core/CaretMarks.h"

namespace player {

// The cut comes first, so two names that differ only after byte 79 give the same key and share one
// mark.
std::string CaretMarks::Key(std::string_view name) {
    std::string out(name.substr(0, kMaxName));
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

bool CaretMarks::Set(uint32_t windowId, WindowId window, std::string_view name, CaretPos pos) {
    const std::string key = Key(name);
    if (key.empty()) return false;
    for (CaretMark& m : marks_) {
        if (m.windowId == windowId && m.name == key) {
            m.window = window;
            m.pos = pos;
            return true;
        }
    }
    marks_.push_back({windowId, window, key, pos});
    return true;
}

CaretPos CaretMarks::Find(const uint32_t* windowId, std::string_view name, CaretPos fallback) const {
    // With no marks at all the caller's fallback is ignored, even for a given window; it counts
    // only once some mark exists.
    if (marks_.empty()) return {};
    const std::string key = Key(name);
    for (const CaretMark& m : marks_)
        if (m.name == key && (!windowId || m.windowId == *windowId)) return m.pos;
    return windowId ? fallback : CaretPos{};
}

bool CaretMarks::Has(const uint32_t* windowId, std::string_view name) const {
    const std::string key = Key(name);
    for (const CaretMark& m : marks_)
        if (m.name == key && (!windowId || m.windowId == *windowId)) return true;
    return false;
}

std::optional<MarkedBlank> CaretMarks::BlankOf(uint32_t windowId, std::string_view name) const {
    const std::string start = Key(name), end = Key(std::string(name) + "/");
    // A name of 79 bytes or more loses the added '/' to the cut, so both keys come out equal and
    // no end mark can be told apart.
    if (start.empty() || start == end || !Has(&windowId, start) || !Has(&windowId, end)) return std::nullopt;
    const MarkedBlank blank{Find(&windowId, start, {}), Find(&windowId, end, {})};
    if (blank.to < blank.from) return std::nullopt;
    return blank;
}

void CaretMarks::Replaced(uint32_t windowId, CaretPos from, CaretPos to, CaretPos end, std::string_view keep) {
    const std::string kept = Key(keep);
    for (CaretMark& m : marks_) {
        // Set stores no empty name, so an empty `keep` holds back no mark.
        if (m.windowId != windowId || m.pos < from || m.name == kept) continue;
        if (m.pos < to) {
            m.pos = from;
        } else if (m.pos.line == to.line) {
            // A mark on the line of `to` keeps its distance from it: with `to` at column 7 and
            // `end` at column 10, column 9 becomes 12. A mark exactly at `to` lands on `end`.
            m.pos = CaretPos{end.line, end.column + (m.pos.column - to.column)};
        } else {
            m.pos.line = m.pos.line - to.line + end.line;
        }
    }
}

PixelRect PercentPlacement(int w, int h, int l, int t, int r, int b) {
    if (l < 0) l = 0;
    if (t < 0) t = 0;
    // Products are formed in 64 bits and then cut to a signed 16-bit value, so 40000 comes out as
    // -25536.
    auto keep16 = [](long long v) { return int(int16_t(uint16_t(v & 0xFFFF))); };
    PixelRect out;
    out.left = keep16(static_cast<long long>(w) * l / 100);
    out.top = keep16(static_cast<long long>(h) * t / 100);
    out.width = keep16(static_cast<long long>(r - l) * w / 100);
    out.height = keep16(static_cast<long long>(b - t) * h / 100);
    return out;
}

int ArrangeQuestionHeight(int text, int question, int h) {
    if (h <= 0) return 0;
    if (text + question > h) {
        if (text < h / 3) return h - text;
        if (text > 2 * h / 3) return h / 3;
        const long long sum = static_cast<long long>(text) + question;
        // The question's share is cut to a whole percent before it scales h: h 300, text 200 and
        // question 200 give 50 percent, so 150.
        return int(static_cast<long long>(h) * (100LL * question / sum) / 100);
    }
    return text <= 2 * h / 3 ? h - text : h / 3;
}

}  // namespace player

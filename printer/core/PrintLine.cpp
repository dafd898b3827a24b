#include "printer/core/PrintLine.h"

#include "scripts/rtl/core/ArabicShaping.h"
#include "scripts/rtl/core/BidiLevels.h"
#include "scripts/rtl/core/BidiOrder.h"

#include <algorithm>

namespace printer {

namespace {

bool IsLineEnd(char16_t ch) { return ch == u'\r' || ch == u'\n'; }

// Arabic vowel marks and Hebrew points: drawn over their letter, taking no room of their own.
bool IsMark(char16_t ch) { return ovr2l::ClassOf(ch) == ovr2l::BidiClass::NSM; }

bool IsEmbeddingControl(char16_t ch) { return ch >= ovr2l::kLre && ch <= ovr2l::kRlo; }

// Where a row may break: after a blank, a typographic space, a zero-width space or an embedding control.
bool IsBreakChar(char16_t ch) {
    return ch == u' ' || (ch >= 0x2002 && ch <= 0x200B) || ch == 0x3000 || (ch >= 0x202A && ch <= 0x202E);
}

constexpr int kBackWalk = 100;  // how far back from the overflow a row looks for a blank

uint16_t Direction(const std::u16string& text, uint16_t current) {
    for (char16_t ch : text) {
        if (ch == ovr2l::kLre || ch == ovr2l::kLro) return 0;
        if (ch == ovr2l::kRle || ch == ovr2l::kRlo) return 1;
        switch (ovr2l::ClassOf(ch)) {
        case ovr2l::BidiClass::L: return 0;
        case ovr2l::BidiClass::R:
        case ovr2l::BidiClass::AL: return 1;
        default: break;
        }
    }
    return current;  // a line of neutrals keeps what it had
}

int Width(const PrintLine& line, size_t i) {
    return i < line.widths.size() && !IsLineEnd(line.text[i]) ? line.widths[i] : 0;
}

// Breaks rows from the last break on, as far as the widths measured (the first `measured` characters) settle
// them: a row whose overflow lies beyond them waits for more. With every character measured the breaks are
// complete.
void BreakLines(PrintLine& line, int printableWidth, size_t measured) {
    const size_t n = line.text.size();
    size_t start = line.breaks.empty() ? 0 : line.breaks.back();
    for (;;) {
        int sum = 0;
        size_t i = start;
        for (; i < n && i < measured; ++i) {
            const int w = Width(line, i);
            if (sum + w > printableWidth) break;
            sum += w;
        }
        if (i >= n || i >= measured) return;
        // The last character that fitted; a row always takes at least one character.
        const size_t k = i > start ? i - 1 : start;
        size_t at = k;
        int passed = 0;
        for (size_t j = k; j >= 1 && j > start; --j) {
            if (IsBreakChar(line.text[j])) {
                at = j + 1;
                break;
            }
            passed += Width(line, j);
            if (passed > kBackWalk) break;
        }
        at = std::max(at, start + 1);
        if (at >= n) return;
        line.breaks.push_back(uint32_t(at));
        start = at;
    }
}

// The visual order of one row, from the left: characters at higher levels reversed, highest level first.
std::vector<size_t> RowOrder(const std::vector<uint8_t>& levels, const std::u16string& text, size_t begin,
                             size_t end) {
    std::vector<size_t> order;
    for (size_t i = begin; i < end; ++i)
        if (!IsLineEnd(text[i])) order.push_back(i);
    uint8_t highest = 0, lowestOdd = 0xFF;
    for (size_t i : order) {
        highest = std::max(highest, levels[i]);
        if (levels[i] & 1) lowestOdd = std::min(lowestOdd, levels[i]);
    }
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (size_t a = 0; a < order.size();) {
            if (levels[order[a]] < level) {
                ++a;
                continue;
            }
            size_t b = a;
            while (b < order.size() && levels[order[b]] >= level) ++b;
            std::reverse(order.begin() + long(a), order.begin() + long(b));
            a = b;
        }
    }
    return order;
}

// The vowel marks' placement codes, one per character; all 0 (on the baseline) without a table.
std::vector<uint16_t> MarkPlacements(const std::u16string& text, GlyphDevice& device) {
    std::vector<uint16_t> out(text.size(), 0);
    if (text.size() >= 2 && std::any_of(text.begin(), text.end(), IsMark)) {
        const std::u16string copy = text;  // zero-terminated for the table's reader
        const uint16_t n = uint16_t(std::min<size_t>(text.size(), 0xFFFF));
        if (!device.MarkPlacements(copy.c_str(), n, out.data())) std::fill(out.begin(), out.end(), 0);
    }
    return out;
}

// A mark's baseline: the percentage of the line height below or above the row's baseline.
int MarkY(int baseline, int height, uint16_t placement) {
    const int shift = int(int64_t(height) * (placement & 0xFF) / 100);
    return (placement >> 8) ? baseline + shift : baseline - shift;
}

}  // namespace

std::vector<PrintLine> LinesOfText(std::u16string_view text) {
    std::vector<PrintLine> lines;
    for (;;) {
        const size_t lf = text.find(u'\n');
        lines.push_back({std::u16string(text.substr(0, lf)), {}, {}, kDirectionUnknown});
        if (lf == std::u16string_view::npos) break;
        text.remove_prefix(lf + 1);
    }
    lines.push_back({});
    return lines;
}

void JoinArabicLetters(std::u16string& text) {
    if (!ovr2l::HasArabicLetters(text)) return;
    ovr2l::JoinArabic(text, [](char16_t previous, char16_t ch, char16_t following) {
        const bool before = previous != 0, after = following != 0 && ovr2l::ArabicJoiningType(ch) == 2;
        const ovr2l::ArabicPosition position = before && after ? ovr2l::ArabicPosition::Medial
                                               : before        ? ovr2l::ArabicPosition::Final
                                               : after         ? ovr2l::ArabicPosition::Initial
                                                               : ovr2l::ArabicPosition::Isolated;
        return ovr2l::GetArabicForm(ch, position);
    });
}

int TextWidth(const PrintLine& line) {
    int x = 0;
    for (size_t i = 0; i < line.text.size(); ++i)
        x = line.text[i] == u'\t' ? x + kTabStop - x % kTabStop : x + Width(line, i);
    return x;
}

bool MeasureLineSlice(PrintLine& line, LineBox& box, GlyphDevice& device, float kerning, int printableWidth,
                      size_t budget) {
    const size_t n = line.text.size();
    if (box.laidOut == 0 || box.laidOut > n || line.widths.size() != n) {
        line.direction = Direction(line.text, line.direction);
        box.height = kFirstHeight;
        box.descent = 0;
        box.laidOut = 0;
        line.widths.assign(n, 0);
        line.breaks.clear();
    }
    const size_t end = n - box.laidOut > budget ? box.laidOut + budget : n;
    for (size_t i = box.laidOut; i < end; ++i) {
        const char16_t ch = line.text[i];
        if (IsLineEnd(ch)) continue;
        const GlyphDevice::Glyph g = device.Measure(ch);
        if (!IsMark(ch) && !ovr2l::IsZeroWidthChar(ch))
            line.widths[i] = uint16_t(std::clamp(int(kerning * 100 + g.width), 0, 0xFFFF));
        box.height = std::max(box.height, g.height);
        box.descent = std::max(box.descent, g.descent);
    }
    box.laidOut = end;
    BreakLines(line, printableWidth, end);
    box.breaks = int(line.breaks.size());
    return end == n;
}

void MeasureLine(PrintLine& line, LineBox& box, GlyphDevice& device, float kerning, int printableWidth) {
    box.laidOut = 0;
    MeasureLineSlice(line, box, device, kerning, printableWidth, SIZE_MAX);
}

int DrawPrintLine(const PrintLine& line, const LineBox& box, GlyphDevice& device, int left, int right,
                  int baseline, float lineSpacing, int clipTop, int clipBottom, size_t rows) {
    const std::u16string& text = line.text;
    const int rowStep = int(lineSpacing * 100 + box.height);
    const size_t rowCount = std::min(rows, line.breaks.size() + 1);
    if (rowCount == 0) return baseline;
    // The rows in the clip: the first whose band ends below its top, up to the last that starts above its bottom.
    const int64_t rowAbove = int64_t(box.height) - box.descent;
    size_t first = 0, last = rowCount - 1;
    if (rowStep > 0) {
        const int64_t top = int64_t(clipTop) - box.descent - baseline;
        if (top > 0) first = size_t(std::min<int64_t>(int64_t(rowCount), (top + rowStep - 1) / rowStep));
        const int64_t bottom = int64_t(clipBottom) + rowAbove - baseline;
        last = bottom < 0 ? 0 : size_t(std::min<int64_t>(int64_t(rowCount) - 1, bottom / rowStep));
    }
    const int lastBaseline = int(baseline + int64_t(rowStep) * int64_t(rowCount - 1));
    if (first > last || first >= rowCount) return lastBaseline;
    const ovr2l::LineOrder order = ovr2l::OrderLine(text, line.direction == 1 ? 1 : 0);
    const std::vector<uint16_t> placements = MarkPlacements(text, device);
    for (size_t row = first; row <= last; ++row) {
        const size_t begin = row == 0 ? 0 : std::min<size_t>(line.breaks[row - 1], text.size());
        const size_t end = row < line.breaks.size() ? std::min<size_t>(line.breaks[row], text.size()) : text.size();
        const int y = int(baseline + int64_t(rowStep) * int64_t(row));
        const std::vector<size_t> visual = RowOrder(order.levels, text, begin, std::max(begin, end));
        // Positions from the row's start; marks take their letter's place.
        std::vector<int> xs(std::max(begin, end) - begin, 0);
        const auto at = [&](size_t i) -> int& { return xs[i - begin]; };
        int x = 0;
        for (size_t i : visual) {
            at(i) = x;
            if (text[i] == u'\t') {
                x += kTabStop - x % kTabStop;
            } else if (IsEmbeddingControl(text[i])) {
                x += box.height / 8;  // a direction change leaves a little room
            } else {
                x += Width(line, i);
            }
        }
        const int origin = line.direction == 1 ? right - x : left;
        for (size_t i : visual) {
            char16_t ch = text[i];
            if (ch == u'\t' || ovr2l::IsZeroWidthChar(ch)) continue;
            int drawAt = origin + at(i);
            if (IsMark(ch)) {
                size_t base = i;
                while (base > begin && IsMark(text[base])) --base;
                if (!IsMark(text[base])) drawAt = origin + at(base) + Width(line, base) / 2;
            }
            if (order.levels[i] & 1) ch = ovr2l::Mirrored(ch);
            if (!device.Draw(ch, drawAt, IsMark(ch) ? MarkY(y, box.height, placements[i]) : y)) return y;
        }
    }
    return lastBaseline;
}

}  // namespace printer

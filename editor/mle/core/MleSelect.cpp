/*
 * Turns a text range into screen boxes, finds word limits in a line, and converts text for the
 * clipboard in both directions. Pasted bytes go through a table loaded for the length of one call:
 * each line is decoded, its end is written as CR LF, and Arabic text is then shaped. Unicode text
 * takes the same path but is remapped instead of decoded. The shaping steps keep a source byte
 * beside each character, so padding the source list must stay in step with appending text. The
 * loaded table is shared state, which is why a scope object holds it.
 */
#include "editor/mle/core/MleSelect.h"

#include <algorithm>
#include <cstdio>

#include "scripts/rtl/core/ArabicShaping.h"
#include "editor/conv/core/ConvTable.h"
#include "editor/conv/core/LineCodecs.h"
#include "editor/conv/core/Surrogates.h"

namespace mle {

std::vector<MleRect> Mle_RangeBoxes(MleEdit* e, int32_t col, int32_t line, int32_t endCol, int32_t endLine) {
    std::vector<MleRect> out;
    MleData& d = e->d;
    if (!d.lineTable || d.numLines <= 0) return out;
    Mle_OrderPositions(&col, &line, &endCol, &endLine);
    const int32_t height = detail::View(e).ClientHeight();
    line = std::max(line, 0);
    endLine = std::min(endLine, d.numLines - 1);
    int32_t top = 0;
    // Starts at the top visible line even when the range begins lower, because the heights of the
    // lines before it give the range its vertical position.
    for (int32_t l = d.topLine; l <= endLine && top < height; ++l) {
        const MleLine& ln = d.lineTable[l];
        const int32_t bottom = top + ln.height;
        if (l >= line) {
            const int32_t from = l == line ? std::clamp<int32_t>(col, 0, ln.length) : 0;
            const int32_t to = l == endLine ? std::clamp<int32_t>(endCol, 0, ln.length) : ln.length;
            if (from < to) {
                // With commands hidden the line stands on screen without them: the boxes are those of the shorter
                // line, and the columns inside a command have none.
                std::vector<int32_t> visible;
                std::vector<MleCell> shown;
                // The stripped cells and length go into a copy, so the line in the table keeps its
                // own. The copy points into `shown`, which must outlive the box calculation.
                MleLine painted = ln;
                if (Globals().hideCommands) {
                    uint32_t n = ln.length;
                    shown = Mle_StripCommands(ln.cells, &n, &visible);
                    painted.cells = shown.data();
                    painted.length = uint16_t(n);
                }
                const std::vector<MleCharBox> boxes = Mle_CellBoxes(e, &painted);
                for (int32_t i = from; i < to; ++i) {
                    // `i` counts stored columns while `boxes` follows the painted line, so
                    // `visible` translates between them; a negative entry has no box.
                    const int32_t k = visible.empty() ? i : visible[size_t(i)];
                    if (k < 0 || size_t(k) >= boxes.size()) continue;
                    const MleCharBox& b = boxes[size_t(k)];
                    if (b.width > 0)
                        out.push_back(MleRect{b.left, top, b.left + b.width, bottom, bottom - ln.maxDescent, ln.cells[i].ch});
                }
            }
        }
        top = bottom;
    }
    return out;
}

void Mle_WordAround(MleEdit* e, int32_t line, int32_t col, int32_t* start, int32_t* end) {
    const MleLine* ln = Mle_GetLnRec(e, line);
    *start = *end = 0;
    if (!ln || !ln->cells) return;
    // A column equal to the length is allowed: the left scan reads only s - 1 and the right scan
    // stops at once. With a space as boundary, "ab cd" gives 3 to 5 for column 4, and 0 to 2 for
    // column 2.
    col = std::clamp<int32_t>(col, 0, ln->length);
    int32_t s = col, f = col;
    while (s > 0 && !Mle_IsWordBoundary(ln->cells[s - 1].ch)) --s;
    while (f < ln->length && !Mle_IsWordBoundary(ln->cells[f].ch)) ++f;
    *start = s, *end = f;
}

std::string Mle_CopyAsText(const std::u16string& units, int mode) {
    std::string out;
    if (mode == 1) {
        conv::EncodeUtf8(units, false, out);
        return out;
    }
    // The longest result is "&#65535;", eight characters and the terminator.
    char buf[16];
    for (size_t i = 0; i < units.size(); ++i) {
        const unsigned u = units[i];
        // Only modes 5 and 6 use this: 0x41 and 0x42 give "0x0041,0x0042", whereas mode 2 keeps
        // its space after the last unit.
        const bool last = i + 1 == units.size();
        switch (mode) {
        case 2: std::snprintf(buf, sizeof buf, "U+%.4X ", u); break;
        case 3: std::snprintf(buf, sizeof buf, "\\u%.4X", u); break;
        case 4: std::snprintf(buf, sizeof buf, "&#%u;", u); break;
        case 5: std::snprintf(buf, sizeof buf, last ? "0x%.4X" : "0x%.4X,", u); break;
        case 6: std::snprintf(buf, sizeof buf, last ? "&H%.4X" : "&H%.4X,", u); break;
        default: return {};
        }
        out += buf;
    }
    return out;
}

std::u16string Mle_UnfoldForExport(const char16_t* text, size_t n, const conv::SurrogateMap* map) {
    std::u16string s(text, n);
    if (map) conv::UnfoldSurrogates(s, *map);
    return s;
}

bool Mle_IsUnicodeConversion(int choice) {
    // The range test comes first, so KindOfChoice is never asked about a choice outside the table
    // list.
    return choice >= 0 && choice < conv::kConversionCount && conv::KindOfChoice(choice) == conv::ConvKind::Remap;
}

namespace {

// Calls `each` with every line of a text, without its line end.
template <class Char, class F>
void ForEachLine(const std::basic_string<Char>& text, F each, std::basic_string<char16_t>& out) {
    size_t i = 0;
    // The test includes the size itself, so an empty text still gets one call with an empty line.
    while (i <= text.size()) {
        size_t j = i;
        while (j < text.size() && text[j] != Char(13) && text[j] != Char(10)) ++j;
        if (j == text.size() && i == j && i != 0) break;  // no empty line after a final line end
        each(std::basic_string_view<Char>(text.data() + i, j - i));
        if (j == text.size()) break;
        // The line end goes straight into `out`, so `each` must append its result to that same
        // string for the order to hold.
        out += u"\r\n";
        // CR LF is consumed as one end, but LF CR counts as two with an empty line between.
        j += text[j] == Char(13) && j + 1 < text.size() && text[j + 1] == Char(10) ? 2 : 1;
        i = j;
    }
}

// Keeps the shared conversion table loaded for one scope. The release names no table, so two of
// these must not overlap.
struct TableLoad {
    bool ok;
    explicit TableLoad(int choice, std::string* box)
        : ok(choice >= 0 && choice < conv::kConversionCount &&
             (conv::IsPairedChoice(choice) ? conv::LoadPairedConvTable(choice, box)
                                           : conv::LoadByteConvTable(choice, box))) {}
    // Runs after a failed load as well, and ends the use of any reference to the loaded table.
    ~TableLoad() { conv::ReleaseConvTable(); }
};

}  // namespace

std::u16string Mle_ShapePasted(std::u16string_view text, std::vector<uint8_t>* sources) {
    sources->clear();
    if (!ovr2l::HasArabic(text)) return std::u16string(text);
    std::u16string out;
    std::vector<uint8_t> lineSources;
    size_t i = 0;
    while (i < text.size()) {
        size_t j = i;
        while (j < text.size() && !detail::IsBreak(text[j])) ++j;
        const std::u16string_view line = text.substr(i, j - i);
        if (ovr2l::HasArabic(line)) {
            out += ovr2l::ShapeArabicLine(line, &lineSources);
            // Zeros fill the places of unshaped lines and breaks added since the last shaped line.
            // With 5 such characters and 4 shaped ones, `out` has 9, so the list grows to 5 before
            // the 4 are inserted.
            sources->resize(out.size() - lineSources.size(), 0);
            sources->insert(sources->end(), lineSources.begin(), lineSources.end());
        } else {
            out += line;
        }
        if (j < text.size()) out.push_back(text[j++]);
        i = j;
    }
    sources->resize(out.size(), 0);
    return out;
}

bool Mle_DecodePasteAs(int choice, const std::string& bytes, std::u16string* out, std::string* box,
                       std::vector<uint8_t>* sources) {
    // Both results are emptied before any check, so the caller's old text is gone even when false
    // is returned.
    out->clear();
    if (sources) sources->clear();
    if (Mle_IsUnicodeConversion(choice)) return false;
    const TableLoad load(choice, box);
    if (!load.ok) return false;
    const conv::ConvTable& table = conv::LoadedConvTable();
    std::u16string decoded;
    bool arabic = false;
    ForEachLine(
        bytes,
        [&](std::string_view line) {
            const conv::Line in(reinterpret_cast<const uint8_t*>(line.data()), line.size());
            std::u16string units;
            switch (table.Kind()) {
            case conv::ConvKind::DoubleByte:
            case conv::ConvKind::ModalDouble: conv::DecodeDoubleByteLine(table, in, units); break;
            case conv::ConvKind::ThreeByte: conv::Decode24BitLine(table, in, units); break;
            default: conv::DecodeByteLine(table, in, units); break;
            }
            // Tests for U+0600 to U+06FF: 0x0627 >> 8 is 6. Presentation forms from U+FB50 up do
            // not trigger shaping.
            for (char16_t u : units) arabic |= (u >> 8) == 0x06;
            decoded += units;
        },
        decoded);
    if (!arabic) {
        *out = std::move(decoded);
        return true;
    }
    // Shaped line by line into a text of its own size: shaping may add characters. The letters shown in their
    // forms are remembered, so that the window's text stands for what was pasted.
    std::vector<uint8_t> lineSources;
    ForEachLine(
        decoded,
        [&](std::u16string_view line) {
            const std::u16string shaped = ovr2l::ShapeArabicLine(line, &lineSources);
            if (sources) {
                // Must precede the append of `shaped`: `out` already holds the previous CR LF,
                // which needs zeros. After a first line of 3 characters the list grows from 3 to
                // 5.
                sources->resize(out->size(), 0);
                sources->insert(sources->end(), lineSources.begin(), lineSources.end());
            }
            *out += shaped;
        },
        *out);
    // Covers a CR LF after the last line, which no further call would pad.
    if (sources) sources->resize(out->size(), 0);
    return true;
}

bool Mle_RemapPasteAs(int choice, const std::u16string& text, std::u16string* out, std::string* box,
                      std::vector<uint8_t>* sources) {
    out->clear();
    if (sources) sources->clear();
    if (!Mle_IsUnicodeConversion(choice)) return false;
    const TableLoad load(choice, box);
    if (!load.ok) return false;
    ForEachLine(
        text,
        [&](std::u16string_view line) {
            std::u16string units(line);
            conv::Decode16BitLine(conv::LoadedConvTable(), units);
            *out += units;
        },
        *out);
    // Mle_ShapePasted always writes its source list, while the caller's may be null, so a local
    // one receives it. It stays empty when nothing is shaped.
    std::vector<uint8_t> shapedSources;
    if (ovr2l::HasArabic(*out)) *out = Mle_ShapePasted(*out, &shapedSources);
    if (sources) *sources = std::move(shapedSources);
    return true;
}

}  // namespace mle

// Drives the document and its layout with calls of any values, as a lesson may send them: nothing may crash,
// and the caret and line count stay within the grid.
#include "suite/ovrtw/core/View.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Sizes come from the size class and the character code alone, so layout needs no device or font
// and the same input always gives the same layout. Widths run from 4 to 10: 'a' (97) gives 4 + 6 =
// 10.
struct Measurer : ovrtw::TextMeasurer {
    ovrtw::FontMetrics Metrics(const ovrtw::CellFormat& f) override { return {10 + f.sizeClass, 8}; }
    int Width(char16_t ch, const ovrtw::CellFormat&) override { return 4 + ch % 7; }
};

// Hands out the input front to back without owning it. Past the end each byte reads as 0, so a
// step cut short still gets all its arguments.
class Reader {
public:
    Reader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
    bool More() const { return pos_ < n_; }
    uint8_t Byte() { return pos_ < n_ ? p_[pos_++] : 0; }
    // The first byte picks the range: a multiple of 8 builds a value up to 0xFF00FF00, past the
    // signed 32-bit range; 0x81 gives INT64_MAX and 0x01 INT64_MIN; the rest give -128..127.
    int64_t Value() {
        // Small values most of the time, the far ends sometimes.
        const uint8_t kind = Byte();
        int64_t v = int64_t(int8_t(Byte()));
        if (kind % 8 == 0) v = int64_t(Byte()) << 24 | int64_t(Byte()) << 8;
        if (kind % 16 == 1) v = kind & 0x80 ? INT64_MAX : INT64_MIN;
        return v;
    }

private:
    const uint8_t* p_;
    size_t n_;
    size_t pos_ = 0;
};

}  // namespace

// The document and view are built afresh on each call, so a failure can be replayed from its input
// alone. A broken rule ends in abort; the return value says nothing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ovrtw;
    Document doc;
    Measurer measurer;
    View view(doc, measurer);
    view.SetClientSize(300, 200);
    Reader in(data, size);
    // The cap bounds the time a long input can take.
    for (int steps = 0; in.More() && steps < 2000; ++steps) {
        // The divisor must equal the number of cases: a new case is not reached until it grows
        // too.
        switch (in.Byte() % 21) {
        case 0: doc.SetCaret(in.Value() % 3000, in.Value()); break;
        case 1: {
            std::u16string text;
            // About one unit in four is a code from 0 to 15, which takes in tab, LF and CR; the
            // rest are letters.
            for (int n = in.Byte() % 16; n > 0; --n) text.push_back(char16_t(in.Byte() % 4 == 0 ? in.Byte() % 16 : 'a' + in.Byte() % 26));
            doc.Write(text);
            break;
        }
        case 2: doc.WriteChar(char16_t(in.Byte() | in.Byte() << 8)); break;
        case 3: doc.SetStyle(uint32_t(in.Value())); doc.SetTextColor(uint32_t(in.Value())); break;
        case 4: doc.SetSizeClass(uint32_t(in.Value())); doc.SetFace(std::string(in.Byte() % 40, 'f')); break;
        case 5: doc.ClearFromCaret(); break;
        case 6: doc.ClearRestOfLine(); break;
        case 7: doc.ClearLine(); break;
        // Needs a second byte divisible by 8, so that documents mostly get to grow.
        case 8: if (in.Byte() % 8 == 0) doc.Clear(); break;
        case 9: {
            InlineItem item;
            item.kind = ItemKind(1 + in.Byte() % 3);
            // Only nine names are possible, so repeated names come up often.
            item.name = std::string(1 + in.Byte() % 3, char('a' + in.Byte() % 3));
            item.width = int32_t(in.Value());
            item.height = int32_t(in.Value());
            item.style = int32_t(in.Value());
            item.value1 = int32_t(in.Value());
            item.value2 = int32_t(in.Value());
            item.text = std::u16string(in.Byte() % 8, u'x');
            doc.InsertItem(item);
            break;
        }
        case 10: if (InlineItem* item = doc.FindItem(std::string(1, char('a' + in.Byte() % 3)))) { item->done = !item->done; doc.Touch(); } break;
        case 11: doc.SetCaretInLine(in.Value(), int(in.Value())); break;
        case 12: view.SetTopLine(in.Value()); break;
        case 13: view.ScrollToCaret(); break;
        case 14: {
            // Narrowing to int turns INT64_MAX into -1 and INT64_MIN into 0.
            const int x = int(in.Value()), y = int(in.Value());
            Position cell;
            view.PositionFromPoint(x, y);
            view.CellAt(x, y, &cell);
            view.ItemAt(x, y);
            // Bytes give lines and columns from 0, one below the grid's first, and the ends may
            // come in either order.
            view.SpanHit(Position{uint32_t(in.Byte()), uint32_t(in.Byte())}, Position{uint32_t(in.Byte()), uint32_t(in.Byte())}, x, y);
            break;
        }
        case 15: view.LinesHeight(in.Value(), in.Value() % 5000); view.LineMetric(in.Value()); break;
        case 16: view.TextWidth(in.Value()); view.ShownLineCount(); view.CaretBox(); break;
        case 17: doc.Text(Position{uint32_t(in.Byte()), uint32_t(in.Byte())}, Position{uint32_t(in.Byte()), uint32_t(in.Byte())}); break;
        case 18: doc.MakeFormatBase(); break;
        case 19: view.SetClientSize(int(in.Value()), int(in.Value())); break;
        case 20: {
            const Position from{uint32_t(in.Value()), uint32_t(in.Value())}, to{uint32_t(in.Value()), uint32_t(in.Value())};
            std::u16string text;
            for (int n = in.Byte() % 16; n > 0; --n) text.push_back(char16_t(in.Byte() % 4 == 0 ? in.Byte() % 16 : 'a' + in.Byte() % 26));
            doc.Replace(from, to, text);
            // The size test must come before the cell is indexed.
            for (const auto& [at, item] : doc.Items())  // every item stands in a cell of its own
                if (at != PackPosition(item.at) || item.at.column > doc.Cells(item.at.line).size() ||
                    doc.Cells(item.at.line)[item.at.column - 1].ch != kItemChar)
                    std::abort();
            break;
        }
        }
        const Position caret = doc.Caret();
        // One past the last column is valid: the caret stands there after a full line.
        if (caret.line < 1 || caret.line > kMaxLines || caret.column < 1 || caret.column > kMaxColumns + 1) std::abort();
        if (doc.LineCount() > 0 && doc.Cells(doc.LineCount()).empty()) std::abort();  // no trailing empty line
    }
    doc.Dump();
    return 0;
}

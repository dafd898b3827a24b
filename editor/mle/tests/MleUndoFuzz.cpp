// Random edits of plain text recorded in a real history: undoing every step gives back the text it started
// with, redoing every step the text it ended with, and the engine's invariants hold throughout.
#include "base/core/ByteCursor.h"
#include "editor/mle/tests/MleTestSupport.h"
#include "editor/mle/core/MleUndo.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace mle;

namespace {

// The input, read a byte at a time; 0 once it runs out.
using Reader = base::LeCursor;

// Gives 1 to 12 characters: a length byte of 14 gives 1 + 14 % 12 = 3. Bytes past the end of the
// input read as 0, so the text is then filled up with "a".
std::u16string Text(Reader& r) {
    const char16_t letters[] = {u'a', u'b', u' ', u'\t', 0x4E2D, u'\r'};
    std::u16string s;
    for (size_t i = 0, len = 1 + r.U8() % 12; i < len; ++i) s += letters[r.U8() % 6];
    return s;
}

struct Refusals : MleUndoNotices {
    void Refused() override { ++count; }
    int count = 0;
};

void Check(mletest::Engine& t, const char* when) {
    const std::string broken = mletest::CheckInvariants(&t.e);
    if (!broken.empty() || !t.errors.empty()) {
        std::fprintf(stderr, "%s: %s\n", when, broken.empty() ? t.errors.front().c_str() : broken.c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mletest::Engine t;
    MleEdit* e = &t.e;
    Refusals refusals;
    MleUndoHistory history(e, &refusals);
    Reader r(base::ByteSpan(data, size));
    t.Load(u"one two\rthree");
    // The history is attached after the load, so the loaded text is the state that undoing has to
    // come back to.
    e->undo = &history;
    Mle_AllocUndo(e);
    const std::u16string start = t.Text();
    int steps = 0;
    while (!r.AtEnd() && steps++ < 40) {
        // A line of length 7 allows columns 0 to 7, the last one just before its end cell. The
        // modulo by numLines needs at least one line, which Check confirms after each edit.
        const int32_t line = r.U8() % e->d.numLines;
        const int32_t col = r.U8() % (Mle_GetLnLen(e, line) + 1);
        switch (r.U8() % 7) {
        case 0: t.SetCaret(col, line); break;
        case 1: {
            const std::u16string s = Text(r);
            Mle_Replace(e, e->d.caretCol, e->d.caretLine, 0, 0, s.data(), uint32_t(s.size()), 0, nullptr, 0x110);
            break;
        }
        case 2: {
            const char16_t c = u'x';
            // With a replace count of 1 the new character takes the place of the one before the
            // caret, recorded as a deletion and a chained insertion that undo together.
            Mle_Replace(e, e->d.caretCol, e->d.caretLine, 0, 0, &c, 1, r.U8() % 2, nullptr, 0x212);
            break;
        }
        case 3: Mle_Replace(e, e->d.caretCol, e->d.caretLine, 0, 0, nullptr, 0, 1, nullptr, 0x2); break;
        case 4: Mle_Replace(e, e->d.caretCol, e->d.caretLine, 0, 0, nullptr, 0, 1, nullptr, 0x4); break;
        // The drawn position may lie before, at or after the caret, so the range reaches the
        // engine in either order or empty.
        case 5: Mle_Replace(e, col, line, e->d.caretCol, e->d.caretLine, nullptr, 0, 0, nullptr, 0x4); break;
        case 6: Mle_NewLnCreate(e, 13, 0); break;
        }
        Check(t, "edit");
    }
    const std::u16string end = t.Text();
    // A refused record empties the history, so undo could no longer reach the start; such a run
    // has its edits checked but is not replayed.
    if (refusals.count == 0) {
        while (Mle_Undo(e)) Check(t, "undo");
        if (t.Text() != start) {
            std::fprintf(stderr, "undo gave back %s, not %s\n", mletest::Show(t.Text()).c_str(),
                         mletest::Show(start).c_str());
            std::abort();
        }
        while (Mle_Redo(e)) Check(t, "redo");
        if (t.Text() != end) {
            std::fprintf(stderr, "redo gave %s, not %s\n", mletest::Show(t.Text()).c_str(), mletest::Show(end).c_str());
            std::abort();
        }
    }
    Mle_FreeUndo(e);
    return 0;
}

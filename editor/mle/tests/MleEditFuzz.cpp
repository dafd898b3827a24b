// Random edit sequences over Latin, Hebrew, Arabic with harakat, ideographs, tabs, line breaks and embedding
// controls, loading included. After every step the text must keep its invariants: end cells, lengths, the
// line count, the caret inside the text; an insertion into plain text must come back out as it went in, and
// normalising a line twice must give what normalising it once gave.
#include "base/core/ByteCursor.h"
#include "editor/mle/tests/MleTestSupport.h"

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

using namespace mle;

namespace {

const char16_t kAlphabet[] = {u'a', u'b', u' ', u'\t', u'<', u'>', 0x05D0, 0x05D1, 0x0628, 0x0644, 0x0627, 0x064E,
                              0x4E2D, 0x202A, 0x202B, 0x202C, 0x202D, 0x202E, 13, 10, 0x2028, 0x2029, 0, 0xE000};
constexpr size_t kLetters = sizeof(kAlphabet) / sizeof(kAlphabet[0]);

// The input, read a byte at a time; 0 once it runs out.
using Reader = base::LeCursor;

std::u16string Text(Reader& r, bool plain) {
    const size_t len = r.U8() % 24;
    std::u16string s;
    for (size_t i = 0; i < len; ++i) {
        const uint8_t b = r.U8();
        if (plain) {
            const char16_t simple[] = {u'a', u'b', u' ', u'\t', 0x4E2D, u'\n', u'\r'};
            char16_t ch = simple[b % 7];
            if (ch == u'\r') s += u"\r\n";
            else s += ch;
        } else {
            s += kAlphabet[b % kLetters];
        }
    }
    return s;
}

bool HasDirectionalText(const std::u16string& s) {
    for (char16_t ch : s)
        if (Mle_IsBidiControl(ch) || ovr2l::IsRtlChar(ch)) return true;
    return false;
}

void Fail(const std::string& what) {
    std::fprintf(stderr, "invariant broken: %s\n", what.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mletest::Engine t;
    MleEdit* e = &t.e;
    Reader r(base::ByteSpan(data, size));
    int steps = 0;
    while (!r.AtEnd() && steps++ < 64) {
        const uint8_t op = r.U8() % 12;
        const int32_t line = r.U8() % (e->d.numLines + 1);
        const int32_t col = r.U8() % (Mle_GetLnLen(e, line) + 2);
        const bool inside = line < e->d.numLines && col <= int32_t(Mle_GetLnLen(e, line));
        switch (op) {
        case 0: {  // load
            const std::u16string s = Text(r, false);
            t.Load(s);
            break;
        }
        case 1:  // place the caret
            if (inside) t.SetCaret(col, line);
            break;
        case 2: {  // paste at the caret
            const std::u16string s = Text(r, false);
            Mle_Replace(e, e->d.caretCol, e->d.caretLine, 0, 0, s.data(), uint32_t(s.size()), 0, nullptr, 0x110);
            break;
        }
        case 3: {  // plain text must come back out as it went in
            const std::u16string before = t.Text();
            const std::u16string s = Text(r, true);
            if (HasDirectionalText(before) || Globals().wordWrap || s.empty()) break;
            size_t pos = 0;
            if (e->d.caretCol || e->d.caretLine) {
                const std::vector<char16_t> head = Mle_ToUnicode(e, 0, 0, e->d.caretCol, e->d.caretLine, 1);
                pos = head.size() - 1;
            }
            Mle_Replace(e, e->d.caretCol, e->d.caretLine, 0, 0, s.data(), uint32_t(s.size()), 0, nullptr, 0x90);
            // A break that ends the inserted text adds no line: the rest of the line follows directly.
            std::u16string kept = s;
            if (kept.size() >= 2 && kept.substr(kept.size() - 2) == u"\r\n") kept.resize(kept.size() - 2);
            else if (!kept.empty() && kept.back() == u'\n') kept.pop_back();
            const std::u16string want = before.substr(0, pos) + kept + before.substr(pos);
            if (t.Text() != want) Fail("insertion not given back");
            break;
        }
        case 4:  // Backspace
            Mle_Replace(e, e->d.caretCol, e->d.caretLine, 0, 0, nullptr, 0, 1 + r.U8() % 2, nullptr, 0x2);
            break;
        case 5:  // Delete
            Mle_Replace(e, e->d.caretCol, e->d.caretLine, 0, 0, nullptr, 0, 1, nullptr, 0x4);
            break;
        case 6: {  // delete a range
            const int32_t endLine = r.U8() % e->d.numLines;
            const int32_t endCol = r.U8() % (Mle_GetLnLen(e, endLine) + 1);
            if (inside) Mle_Replace(e, col, line, endCol, endLine, nullptr, 0, 0, nullptr, 0x4);
            break;
        }
        case 7:
            Mle_NewLnCreate(e, 13, 0);
            break;
        case 8: {
            const char16_t ch = kAlphabet[r.U8() % kLetters];
            t.Type(ch ? ch : u'x');
            break;
        }
        case 9:
            Globals().wordWrap = !Globals().wordWrap;
            e->d.rightMargin = 20 + r.U8();
            break;
        case 10:
            if (line < e->d.numLines) {  // normalising twice gives what normalising once gave
                ProcessBiDiLine(e, line, 13);
                const std::vector<std::string> once = t.Lines();
                ProcessBiDiLine(e, line, 13);
                if (t.Lines() != once) Fail("normal form not stable: " + once[size_t(line)] + " then " + t.Lines()[size_t(line)]);
            }
            break;
        case 11:
            if (line < e->d.numLines) Mle_WrapLine(e, line);
            break;
        }
        const std::string broken = mletest::CheckInvariants(e);
        if (!broken.empty()) Fail(broken);
        if (!t.errors.empty()) Fail("editor error " + t.errors.front());
    }
    return 0;
}

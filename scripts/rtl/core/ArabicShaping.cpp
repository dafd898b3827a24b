#include "scripts/rtl/core/ArabicShaping.h"

#include <cstdint>

namespace ovr2l {
namespace {

struct Forms {
    uint16_t isolated, final, initial, medial;
};

// Unicode's presentation forms of U+0600..U+06FF, generated from UnicodeData.txt at build time.
constexpr Forms kUnicodeForms[256] = {
#include "ArabicForms.inc"
};

bool In(char16_t c, char16_t lo, char16_t hi) { return c >= lo && c <= hi; }

bool IsArabic(char16_t c) { return In(c, 0x0600, 0x06FF); }

bool IsSeparator(char16_t c) {
    return c == ' ' || In(c, 0x2002, 0x200B) || c == 0x3000 || In(c, 0x21, 0x2F) || c == ':' || c == ';' ||
           c == '=' || c == '?' || c == 0x40 || c == 0x200C || c == '_' || c == '[' || c == ']' || c == '\t' ||
           c == 0xA7 || c == 0xB6 || c == '\r' || c == '\n';
}

// The vowel marks and other combining marks of the block: they sit on the letter before them, which joins
// across them.
bool IsMark(char16_t c) {
    return In(c, 0x0610, 0x061A) || In(c, 0x064B, 0x065F) || c == 0x0670 || In(c, 0x06D6, 0x06DC) ||
           In(c, 0x06DF, 0x06E4) || In(c, 0x06E7, 0x06E8) || In(c, 0x06EA, 0x06ED);
}

// Right-to-left scripts other than the Arabic block's letters: Hebrew, Syriac, Thaana, N'Ko and the Hebrew and
// Arabic presentation forms.
bool IsRightToLeft(char16_t c) {
    return In(c, 0x0590, 0x05FF) || In(c, 0x0700, 0x07FF) || In(c, 0xFB1D, 0xFDFF) || In(c, 0xFE70, 0xFEFC);
}

}  // namespace

char16_t GetArabicForm(char16_t ch, ArabicPosition position) {
    if (!IsArabic(ch)) return ch;
    const int type = ArabicJoiningType(ch);
    if (type == 0) {
        switch (ch) {
        case 0x0621: return 0xFE80;
        case 0x0670: return 0xF8DC;
        case 0x0674: return 0xF8DD;
        case 0x06D4: return 0xF8D8;
        case 0x06D5: return 0xF8D9;
        // Characters without forms of their own (U+0620, the marks U+0653-U+065F and the block's later
        // additions among them) are shown as themselves.
        default: return ch;
        }
    }
    const Forms& f = kUnicodeForms[ch - 0x0600];
    uint16_t form = 0;
    switch (position) {
    case ArabicPosition::Isolated: form = f.isolated; break;
    case ArabicPosition::Final: form = f.final; break;
    // A letter that joins only backwards has no forms of its own for the initial and medial positions.
    case ArabicPosition::Initial: form = type == 1 ? f.isolated : f.initial; break;
    case ArabicPosition::Medial: form = type == 1 ? f.final : f.medial; break;
    }
    return form ? char16_t(form) : ch;
}

bool HasArabic(std::u16string_view text) {
    for (char16_t c : text)
        if (IsArabic(c)) return true;
    return false;
}

namespace {

// What shaping asks of each character, worked out once for every one: whether a letter before it joins it
// (it joins the character before it), whether a letter after it joins it (it joins the character after it);
// whether a letter's neighbours are looked for across it (U+0000 and the marks); whether it is a character of
// the block; whether a run of Arabic ends at it (neither a separator nor right to left).
// (The two joining bits sit where a letter's context key wants them.)
enum : uint8_t {
    kJoinsNext = 1,
    kJoinsPrevious = 2,
    kSkipped = 8,
    kLetter = 16,
    kEndsRun = 32,
};

// A letter's context: the character before it joins it (1), the character after it joins it (2).
unsigned ContextKey(uint8_t before, uint8_t after) {
    return (before & kJoinsNext ? 1u : 0u) | (after & kJoinsPrevious ? 2u : 0u);
}

uint8_t ClassOfChar(char16_t c) {
    const bool separator = IsSeparator(c);
    return uint8_t((ovr2l::JoinsPrevious(c) ? kJoinsPrevious : 0) | (ovr2l::JoinsNext(c) ? kJoinsNext : 0) |
                   (c == 0 || IsMark(c) ? kSkipped : 0) | (IsArabic(c) ? kLetter : 0) |
                   (!separator && !IsRightToLeft(c) && !IsArabic(c) ? kEndsRun : 0));
}

// The tables cover every UTF-16 unit, so that a character's form is looked up alike whatever it is: outside
// the block each "form" is the character itself, standing for itself.
struct Block {
    uint8_t classes[0x10000];
    char16_t forms[0x10000][4];   // by context key
    uint8_t sources[0x10000][4];  // what the form stands for: 0 when the character stays itself
    Block() {
        constexpr ArabicPosition positions[4] = {ArabicPosition::Isolated, ArabicPosition::Final,
                                                 ArabicPosition::Initial, ArabicPosition::Medial};
        for (uint32_t c = 0; c < 0x10000; ++c) {
            classes[c] = ClassOfChar(char16_t(c));
            for (int k = 0; k < 4; ++k) {
                const char16_t form = IsArabic(char16_t(c)) ? GetArabicForm(char16_t(c), positions[k]) : char16_t(c);
                forms[c][k] = form;
                sources[c][k] = form == c ? 0 : uint8_t(c - 0x0600);
            }
        }
    }
    uint8_t ClassOf(char16_t c) const { return classes[c]; }
};

const Block& TheBlock() {
    static const auto* const block = new Block;  // built on first use, kept for the program's life
    return *block;
}

// A line's characters as units, and as bytes read through the 256 units they stand for.
struct UnitSource {
    const char16_t* units;
    char16_t operator[](size_t i) const { return units[i]; }
};
struct ByteSource {
    const uint8_t* bytes;
    const char16_t* units;
    char16_t operator[](size_t i) const { return units[bytes[i]]; }
};

// The class of the first character from `j` on that is not passed over (nothing at the line's end).
template <class Source>
uint8_t ClassAfterMarks(const Block& block, const Source& in, size_t n, size_t j) {
    for (; j < n; ++j)
        if (const uint8_t k = block.ClassOf(in[j]); !(k & kSkipped)) return k;
    return 0;
}

// The shaping of a line of `n` characters into room for twice its length; how many units it wrote.
template <class Source>
size_t ShapeInto(const Block& block, const Source& in, size_t n, char16_t* __restrict out, uint8_t* __restrict sources) {
    // Written with few branches on what each character is, since letters and blanks take turns in a line; each
    // character's class is looked up once, as the neighbour after the one before it. Characters passed over
    // (U+0000 and the marks), those just before them and the last take a slower way.
    if (n == 0) return 0;
    const char16_t* const forms = &block.forms[0][0];
    const uint8_t* const formSources = &block.sources[0][0];
    size_t w = 0;
    // A run opens at a letter and ends at the next character that is neither a separator nor right to left
    // (Hebrew after Arabic goes on in the same direction): what ends the present state, by whether a run is open.
    const uint8_t toggles[2] = {kLetter, kEndsRun};
    unsigned run = 0;
    // The class of the character before a letter: the last one not passed over (nothing at the start).
    uint8_t before = 0;
    uint8_t next = block.ClassOf(in[0]);
    auto put = [&](char16_t c, uint8_t own, uint8_t after) {
        if (own & toggles[run]) {
            out[w] = run ? char16_t(0x202A) : char16_t(0x202B);
            sources[w++] = kShownOnly;
            run ^= 1;
        }
        const size_t at = size_t(c) * 4 + ContextKey(before, after);
        out[w] = forms[at];
        sources[w++] = formSources[at];
    };
    for (size_t i = 0; i < n; ++i) {
        // The common way: neither this character nor the next is passed over.
        for (; i + 1 < n; ++i) {
            const uint8_t own = next, after = block.ClassOf(in[i + 1]);
            if ((own | after) & kSkipped) break;
            put(in[i], own, after);
            before = own;
            next = after;
        }
        const char16_t c = in[i];
        const uint8_t own = next;
        next = i + 1 < n ? block.ClassOf(in[i + 1]) : 0;  // nothing at the end
        if (c == 0) continue;
        // The neighbour after: vowel marks between are passed over.
        put(c, own, next & kSkipped ? ClassAfterMarks(block, in, n, i + 2) : next);
        before = own & kSkipped ? before : own;
    }
    return w;
}

}  // namespace

namespace {

template <class Source>
void AppendShaped(const Source& in, size_t n, std::u16string& out, std::vector<uint8_t>* sources) {
    // Each character gives at most itself and one embedding before it.
    const size_t most = 2 * n;
    const size_t outAt = out.size();
    out.resize(outAt + most);
    size_t written;
    if (sources) {
        const size_t sourcesAt = sources->size();
        sources->resize(sourcesAt + most);
        written = ShapeInto(TheBlock(), in, n, out.data() + outAt, sources->data() + sourcesAt);
        sources->resize(sourcesAt + written);
    } else {
        std::vector<uint8_t> scratch(most);
        written = ShapeInto(TheBlock(), in, n, out.data() + outAt, scratch.data());
    }
    out.resize(outAt + written);
}

}  // namespace

void AppendShapedArabicLine(std::u16string_view line, std::u16string& out, std::vector<uint8_t>* sources) {
    AppendShaped(UnitSource{line.data()}, line.size(), out, sources);
}

void AppendShapedArabicBytes(const uint8_t* bytes, size_t n, const char16_t* units, std::u16string& out,
                             std::vector<uint8_t>* sources) {
    AppendShaped(ByteSource{bytes, units}, n, out, sources);
}

std::u16string ShapeArabicLine(std::u16string_view line, std::vector<uint8_t>* sources) {
    std::u16string out;
    if (sources) sources->clear();
    AppendShapedArabicLine(line, out, sources);
    return out;
}

}  // namespace ovr2l

#include "ArabicShaping.h"

#include <cstdint>

namespace conv {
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

int ArabicJoiningType(char16_t c) {
    if (c == 0x0626 || c == 0x0628 || In(c, 0x062A, 0x062E) || In(c, 0x0633, 0x063A) || In(c, 0x0641, 0x0647) ||
        c == 0x064A || In(c, 0x0678, 0x0687) || In(c, 0x069A, 0x06B7) || In(c, 0x06BB, 0x06BE) || c == 0x06C1 ||
        c == 0x06CC || c == 0x06CE || c == 0x06D0 || c == 0x06D1)
        return 2;
    if (In(c, 0x0622, 0x0625) || c == 0x0627 || c == 0x0629 || In(c, 0x062F, 0x0632) || c == 0x0648 ||
        c == 0x0649 || In(c, 0x0671, 0x0673) || In(c, 0x0675, 0x0677) || In(c, 0x0688, 0x0699) || c == 0x06BA ||
        c == 0x06C0 || c == 0x06C2 || In(c, 0x06C4, 0x06CB) || c == 0x06D2 || c == 0x06D3)
        return 1;
    return 0;
}

ArabicPosition ClassifyArabicContext(char16_t p, char16_t n) {
    const bool ps = IsSeparator(p), ns = IsSeparator(n);
    ArabicPosition pos = ps && ns ? ArabicPosition::Isolated
                         : ns     ? ArabicPosition::Final
                         : ps     ? ArabicPosition::Initial
                                  : ArabicPosition::Medial;
    if (ArabicJoiningType(p) != 2) {
        if (pos == ArabicPosition::Final) pos = ArabicPosition::Isolated;
        if (pos == ArabicPosition::Medial) pos = ArabicPosition::Initial;
    }
    return pos;
}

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

std::u16string ShapeArabicLine(std::u16string_view line, std::vector<uint8_t>* sources) {
    std::u16string out;
    out.reserve(line.size() + 8);
    if (sources) sources->clear();
    auto put = [&](char16_t c, uint8_t source) {
        out.push_back(c);
        if (sources) sources->push_back(source);
    };
    bool run = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char16_t c = line[i];
        if (c == 0) continue;
        if (IsArabic(c)) {
            // The neighbours a letter joins: vowel marks between are passed over.
            size_t b = i;
            while (b > 0 && (line[b - 1] == 0 || IsMark(line[b - 1]))) --b;
            const char16_t p = b == 0 ? u'\r' : line[b - 1];
            size_t j = i + 1;
            while (j < line.size() && (line[j] == 0 || IsMark(line[j]))) ++j;
            const char16_t n = j < line.size() ? line[j] : u'\r';
            if (!run) put(0x202B, kShownOnly);
            run = true;
            const char16_t form = GetArabicForm(c, ClassifyArabicContext(p, n));
            put(form, form == c ? 0 : uint8_t(c & 0xFF));
            continue;
        }
        // A run ends at the next character that is neither a separator nor right to left: Hebrew after Arabic
        // goes on in the same direction.
        if (run && !IsSeparator(c) && !IsRightToLeft(c)) {
            put(0x202A, kShownOnly);
            run = false;
        }
        put(c, 0);
    }
    return out;
}

}  // namespace conv

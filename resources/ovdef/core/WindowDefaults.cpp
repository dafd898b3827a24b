// Reading and writing the window-kind values of winorvan.ini.
#include "WindowDefaults.h"

#include <vector>

namespace ovdef {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Changes ASCII letters only, so the result does not depend on the C locale.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
    // Equal sizes keep b[i] in range and stop a prefix from matching.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// The fields are views into `value`, so its text must outlive them. Runs of blanks and tabs count
// as one separator, and blanks at either end give no empty field.
std::vector<std::string_view> Fields(std::string_view value) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < value.size()) {
        while (i < value.size() && IsBlank(value[i])) ++i;
        const size_t start = i;
        while (i < value.size() && !IsBlank(value[i])) ++i;
        if (i > start) out.push_back(value.substr(start, i - start));
    }
    return out;
}

// The fields joined by single blanks.
std::string Join(const std::vector<std::string_view>& fields, size_t begin, size_t end) {
    std::string out;
    for (size_t i = begin; i < end; ++i) {
        if (!out.empty()) out += ' ';
        out.append(fields[i]);
    }
    return out;
}

uint16_t ParseStyle(std::string_view text) {
    // At most five digits keep v at 99999 or less, well inside 32 bits. Signs, other characters
    // and values above 65535 give 0: "65535" is kept, "65536" becomes 0.
    if (text.empty() || text.size() > 5) return 0;
    uint32_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        v = v * 10 + uint32_t(c - '0');
    }
    return v > 0xFFFF ? 0 : uint16_t(v);
}

// A fixed field's text up to its terminator (or its end, when it has none).
template <size_t N>
std::string_view Bounded(const char (&field)[N]) {
    // Stops at N, so a field filled to its last byte without a terminator is not read past its
    // end.
    size_t n = 0;
    while (n < N && field[n] != '\0') ++n;
    return std::string_view(field, n);
}

// A stored word that needs no blank of its own; the default's word when it is empty or would split.
std::string_view Word(std::string_view w, std::string_view fallback) {
    // ParseValue counts fields by blanks, so a blank inside a size or colour would shift the ones
    // around it.
    if (w.empty()) return fallback;
    for (char c : w)
        if (IsBlank(c)) return fallback;
    return w;
}

// The English names the dialog showed and stored before it stored keywords.
constexpr const char* kSizeNames[kSizes] = {"Tiny", "Fine", "Small", "Medium", "Large", "ExtraLarge", "Huge"};

}  // namespace

int SizeIndex(std::string_view word) {
    // Both lists share one index, so they must keep the same order: "ExtraLarge" is 5 and has to
    // match the keyword at 5.
    for (size_t i = 0; i < kSizes; ++i)
        if (EqualNoCase(word, kSizeKeywords[i]) || EqualNoCase(word, kSizeNames[i])) return int(i);
    return -1;
}

int ColourIndex(std::string_view word) {
    for (size_t i = 0; i < kColours; ++i)
        if (EqualNoCase(word, kColourKeywords[i])) return int(i);
    return -1;
}

WindowDefaultRecord ParseValue(std::string_view value) {
    const std::vector<std::string_view> f = Fields(value);
    const std::vector<std::string_view> d = Fields(kDefaultValue);
    std::string face;
    std::string_view size, style, text, back;
    if (f.size() >= 5) {
        // A face name may contain blanks, so the fields are counted from the end: "Times New Roman
        // LARGE 1 BLACK WHITE" has seven, n is 3, and the first three form the face.
        const size_t n = f.size() - 4;
        face = Join(f, 0, n);
        size = f[n];
        style = f[n + 1];
        text = f[n + 2];
        back = f[n + 3];
    } else {
        // With fewer than five fields the face is taken as one word, and missing places come from
        // the default, which must itself have five fields.
        auto pick = [&](size_t i) { return i < f.size() ? f[i] : d[i]; };
        face = std::string(pick(0));
        size = pick(1);
        style = pick(2);
        text = pick(3);
        back = pick(4);
    }
    WindowDefaultRecord r{};
    SetField(r.face, face);
    const int si = SizeIndex(size);
    // A known word in any case, or an old English name, is stored as its keyword; an unknown word
    // is kept as it stands.
    SetField(r.size, si >= 0 ? std::string_view(kSizeKeywords[si]) : size);
    const int ti = ColourIndex(text);
    SetField(r.textColour, ti >= 0 ? std::string_view(kColourKeywords[ti]) : text);
    const int bi = ColourIndex(back);
    SetField(r.backColour, bi >= 0 ? std::string_view(kColourKeywords[bi]) : back);
    r.style = ParseStyle(style);
    return r;
}

std::string FormatValue(const WindowDefaultRecord& record) {
    // Splitting and joining turns tabs and repeated blanks into single ones, the same form
    // ParseValue gives the face.
    const std::vector<std::string_view> faceWords = Fields(Bounded(record.face));
    std::string face = Join(faceWords, 0, faceWords.size());
    // Without a face only four fields would be written, and ParseValue would then take the size
    // for the face.
    if (face.empty()) face = kDefaultFace;
    std::string out = face;
    out += ' ';
    out.append(Word(Bounded(record.size), "SMALL"));
    out += ' ';
    // Written in decimal, the only form ParseStyle accepts; a 16-bit value fits its five digits.
    out += std::to_string(record.style);
    out += ' ';
    out.append(Word(Bounded(record.textColour), "BLACK"));
    out += ' ';
    out.append(Word(Bounded(record.backColour), "WHITE"));
    return out;
}

}  // namespace ovdef

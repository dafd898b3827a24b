// Reading and writing the window-kind values of winorvan.ini.
#include "windefaults/core/WindowDefaults.h"

#include "base/core/IniValue.h"
#include "base/core/TextHelpers.h"

namespace ovdef {
namespace {

// A stored word that needs no blank of its own; the default's word when it is empty or would split.
std::string_view Word(std::string_view w, std::string_view fallback) {
    return w.empty() || w.find_first_of(base::kBlanks) != w.npos ? fallback : w;
}

// The English names the dialog showed and stored before it stored keywords.
constexpr const char* kSizeNames[kSizes] = {"Tiny", "Fine", "Small", "Medium", "Large", "ExtraLarge", "Huge"};

}  // namespace

int SizeIndex(std::string_view word) {
    for (size_t i = 0; i < kSizes; ++i)
        if (base::EqualNoCase(word, kSizeKeywords[i]) || base::EqualNoCase(word, kSizeNames[i])) return int(i);
    return -1;
}

int ColourIndex(std::string_view word) {
    for (size_t i = 0; i < kColours; ++i)
        if (base::EqualNoCase(word, kColourKeywords[i])) return int(i);
    return -1;
}

WindowDefaultRecord ParseValue(std::string_view value) {
    const base::HeadAndWords f = base::SplitHeadAndWords(value, 4, kDefaultValue);
    const std::string face = base::JoinFields(base::SplitFields(f.head));
    const std::string_view size = f.words[0], style = f.words[1], text = f.words[2], back = f.words[3];
    WindowDefaultRecord r{};
    SetField(r.face, face);
    const int si = SizeIndex(size);
    SetField(r.size, si >= 0 ? std::string_view(kSizeKeywords[si]) : size);
    const int ti = ColourIndex(text);
    SetField(r.textColour, ti >= 0 ? std::string_view(kColourKeywords[ti]) : text);
    const int bi = ColourIndex(back);
    SetField(r.backColour, bi >= 0 ? std::string_view(kColourKeywords[bi]) : back);
    r.style = uint16_t(base::ParseIntOr(style, 0, 0xFFFF, 0));  // as the player reads it
    return r;
}

std::string FormatValue(const WindowDefaultRecord& record) {
    std::string face = base::JoinFields(base::SplitFields(base::FieldText(record.face)));
    if (face.empty()) face = kDefaultFace;
    std::string out = face;
    out += ' ';
    out.append(Word(base::FieldText(record.size), "SMALL"));
    out += ' ';
    out += std::to_string(record.style);
    out += ' ';
    out.append(Word(base::FieldText(record.textColour), "BLACK"));
    out += ' ';
    out.append(Word(base::FieldText(record.backColour), "WHITE"));
    return out;
}

}  // namespace ovdef

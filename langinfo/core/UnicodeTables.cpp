// The Unicode browser's tables, in the order they are searched. Names are OVRES strings.
#include "UnicodeTables.h"

namespace ovkey {

// The blocks of the Basic Multilingual Plane, in order, the gaps between them named "Undefined".
const UnicodeRange kUnicodeBlocks[kUnicodeBlockCount] = {
    {0x0000, 0x007F, 13121},  // Basic Latin
    {0x0080, 0x00FF, 13122},  // Latin-1 Supplement
    {0x0100, 0x017F, 13123},  // Latin Extended-A
    {0x0180, 0x024F, 13124},  // Latin Extended-B
    {0x0250, 0x02AF, 13125},  // IPA Extensions
    {0x02B0, 0x02FF, 13126},  // Spacing Modifier Letters
    {0x0300, 0x036F, 13127},  // Combining Diacritical Marks
    {0x0370, 0x03FF, 13128},  // Greek
    {0x0400, 0x04FF, 13129},  // Cyrillic
    {0x0500, 0x052F, 13012},  // Undefined
    {0x0530, 0x058F, 13130},  // Armenian
    {0x0590, 0x05FF, 13131},  // Hebrew
    {0x0600, 0x06FF, 13132},  // Arabic
    {0x0700, 0x074F, 13133},  // Syriac
    {0x0750, 0x077F, 13012},  // Undefined
    {0x0780, 0x07BF, 13134},  // Thaana
    {0x07C0, 0x08FF, 13012},  // Undefined
    {0x0900, 0x097F, 13135},  // Devanagari
    {0x0980, 0x09FF, 13136},  // Bengali
    {0x0A00, 0x0A7F, 13137},  // Gurmukhi
    {0x0A80, 0x0AFF, 13138},  // Gujarati
    {0x0B00, 0x0B7F, 13139},  // Oriya
    {0x0B80, 0x0BFF, 13140},  // Tamil
    {0x0C00, 0x0C7F, 13141},  // Telugu
    {0x0C80, 0x0CFF, 13142},  // Kannada
    {0x0D00, 0x0D7F, 13143},  // Malayalam
    {0x0D80, 0x0DFF, 13144},  // Sinhala
    {0x0E00, 0x0E7F, 13145},  // Thai
    {0x0E80, 0x0EFF, 13146},  // Lao
    {0x0F00, 0x0FFF, 13147},  // Tibetan
    {0x1000, 0x109F, 13148},  // Myanmar
    {0x10A0, 0x10FF, 13149},  // Georgian
    {0x1100, 0x11FF, 13150},  // Hangul Jamo
    {0x1200, 0x137F, 13151},  // Ethiopic
    {0x1380, 0x139F, 13012},  // Undefined
    {0x13A0, 0x13FF, 13152},  // Cherokee
    {0x1400, 0x167F, 13153},  // Unified Canadian Aboriginal Syllabics
    {0x1680, 0x169F, 13154},  // Ogham
    {0x16A0, 0x16FF, 13155},  // Runic
    {0x1700, 0x177F, 13012},  // Undefined
    {0x1780, 0x17FF, 13156},  // Khmer
    {0x1800, 0x18AF, 13157},  // Mongolian
    {0x18B0, 0x1DFF, 13012},  // Undefined
    {0x1E00, 0x1EFF, 13158},  // Latin Extended Additional
    {0x1F00, 0x1FFF, 13159},  // Greek Extended
    {0x2000, 0x206F, 13160},  // General Punctuation
    {0x2070, 0x209F, 13161},  // Superscripts and Subscripts
    {0x20A0, 0x20CF, 13162},  // Currency Symbols
    {0x20D0, 0x20FF, 13163},  // Combining Marks for Symbols
    {0x2100, 0x214F, 13164},  // Letterlike Symbols
    {0x2150, 0x218F, 13165},  // Number Forms
    {0x2190, 0x21FF, 13166},  // Arrows
    {0x2200, 0x22FF, 13167},  // Mathematical Operators
    {0x2300, 0x23FF, 13168},  // Miscellaneous Technical
    {0x2400, 0x243F, 13169},  // Control Pictures
    {0x2440, 0x245F, 13170},  // Optical Character Recognition
    {0x2460, 0x24FF, 13171},  // Enclosed Alphanumerics
    {0x2500, 0x257F, 13172},  // Box Drawing
    {0x2580, 0x259F, 13173},  // Block Elements
    {0x25A0, 0x25FF, 13174},  // Geometric Shapes
    {0x2600, 0x26FF, 13175},  // Miscellaneous Symbols
    {0x2700, 0x27BF, 13176},  // Dingbats
    {0x27C0, 0x27FF, 13012},  // Undefined
    {0x2800, 0x28FF, 13177},  // Braille Patterns
    {0x2900, 0x2E7F, 13012},  // Undefined
    {0x2E80, 0x2EFF, 13178},  // CJK Radicals Supplement
    {0x2F00, 0x2FDF, 13179},  // Kangxi Radicals
    {0x2FE0, 0x2FEF, 13012},  // Undefined
    {0x2FF0, 0x2FFF, 13180},  // Ideographic Description Characters
    {0x3000, 0x303F, 13181},  // CJK Symbols and Punctuation
    {0x3040, 0x309F, 13182},  // Hiragana
    {0x30A0, 0x30FF, 13183},  // Katakana
    {0x3100, 0x312F, 13184},  // Bopomofo
    {0x3130, 0x318F, 13185},  // Hangul Compatibility Jamo
    {0x3190, 0x319F, 13186},  // Kanbun
    {0x31A0, 0x31BF, 13187},  // Bopomofo Extended
    {0x31C0, 0x31FF, 13012},  // Undefined
    {0x3200, 0x32FF, 13188},  // Enclosed CJK Letters and Months
    {0x3300, 0x33FF, 13189},  // CJK Compatibility
    {0x3400, 0x4DB5, 13190},  // CJK Unified Ideographs Extension A
    {0x4DB6, 0x4DFF, 13012},  // Undefined
    {0x4E00, 0x9FA5, 13191},  // CJK Unified Ideographs
    {0x9FA6, 0x9FFF, 13012},  // Undefined
    {0xA000, 0xA48F, 13192},  // Yi Syllables
    {0xA490, 0xA4CF, 13193},  // Yi Radicals
    {0xA4D0, 0xABFF, 13012},  // Undefined
    {0xAC00, 0xD7A3, 13194},  // Hangul Syllables
    {0xD7A4, 0xD7FF, 13012},  // Undefined
    {0xD800, 0xDB7F, 13195},  // High Surrogates
    {0xDB80, 0xDBFF, 13250},  // High Private-Use Surrogates
    {0xDC00, 0xDFFF, 13251},  // Low Surrogates
    {0xE000, 0xF8FF, 13252},  // Private Use
    {0xF900, 0xFAFF, 13253},  // CJK Compatibility Ideographs
    {0xFB00, 0xFB4F, 13254},  // Alphabetic Presentation Forms
    {0xFB50, 0xFDFF, 13255},  // Arabic Presentation Forms-A
    {0xFE00, 0xFE1F, 13012},  // Undefined
    {0xFE20, 0xFE2F, 13256},  // Combining Half Marks
    {0xFE30, 0xFE4F, 13257},  // CJK Compatibility Forms
    {0xFE50, 0xFE6F, 13258},  // Small Form Variants
    {0xFE70, 0xFEFE, 13259},  // Arabic Presentation Forms-B
    {0xFEFF, 0xFEFF, 13260},  // Specials
    {0xFF00, 0xFFEF, 13261},  // Halfwidth and Fullwidth Forms
    {0xFFF0, 0xFFFD, 13260},  // Specials
    {0xFFFE, 0xFFFF, 13012},  // Undefined
};

// The name of each 128-character page: first and last page start. Two entries start at U+1800; the first one
// found wins, so the second one names only the page U+1880.
const UnicodeRange kUnicodePages[kUnicodePageCount] = {
    {0x0000, 0x0000, 13058},  // Basic Latin
    {0x0080, 0x0080, 13059},  // Latin-1 Supplement
    {0x0100, 0x0100, 13060},  // Latin Extended-A
    {0x0180, 0x0180, 13061},  // Latin Extended-B
    {0x0200, 0x0200, 13062},  // Latin Extended-B; IPA Extensions
    {0x0280, 0x0280, 13063},  // IPA Extensions; Spacing Modifier Letters
    {0x0300, 0x0300, 13064},  // Combining Diacritical Marks; Greek
    {0x0380, 0x0380, 13065},  // Greek
    {0x0400, 0x0480, 13066},  // Cyrillic
    {0x0500, 0x0500, 13067},  // Undefined; Armenian
    {0x0580, 0x0580, 13068},  // Armenian; Hebrew
    {0x0600, 0x0680, 13069},  // Arabic
    {0x0700, 0x0700, 13070},  // Syriac; Undefined
    {0x0780, 0x0780, 13071},  // Thaana; Undefined
    {0x0800, 0x0880, 13012},  // Undefined
    {0x0900, 0x0900, 13072},  // Devanagari
    {0x0980, 0x0980, 13073},  // Bengali
    {0x0A00, 0x0A00, 13074},  // Gurmukhi
    {0x0A80, 0x0A80, 13075},  // Gujarati
    {0x0B00, 0x0B00, 13076},  // Oriya
    {0x0B80, 0x0B80, 13077},  // Tamil
    {0x0C00, 0x0C00, 13078},  // Telugu
    {0x0C80, 0x0C80, 13079},  // Kannada
    {0x0D00, 0x0D00, 13080},  // Malayalam
    {0x0D80, 0x0D80, 13081},  // Sinhala
    {0x0E00, 0x0E00, 13082},  // Thai
    {0x0E80, 0x0E80, 13083},  // Lao
    {0x0F00, 0x0F80, 13084},  // Tibetan
    {0x1000, 0x1000, 13085},  // Myanmar
    {0x1080, 0x1080, 13086},  // Myanmar; Georgian
    {0x1100, 0x1180, 13087},  // Hangul Jamo
    {0x1200, 0x1300, 13088},  // Ethiopic
    {0x1380, 0x1380, 13089},  // Undefined; Cherokee
    {0x1400, 0x1600, 13090},  // Unified Canadian Aboriginal Syllabics
    {0x1680, 0x1680, 13091},  // Ogham; Runic
    {0x1700, 0x1700, 13012},  // Undefined
    {0x1780, 0x1780, 13092},  // Khmer
    {0x1800, 0x1800, 13093},  // Mongolian
    {0x1800, 0x1880, 13094},  // Mongolian; Undefined
    {0x1900, 0x1D80, 13012},  // Undefined
    {0x1E00, 0x1E80, 13095},  // Latin Extended Additional
    {0x1F00, 0x1F80, 13096},  // Greek Extended
    {0x2000, 0x2000, 13097},  // General Punctuation; Superscripts and Subscripts
    {0x2080, 0x2080, 13098},  // Superscripts and Subscripts; Currency Symbols; Combining Marks for Symbols
    {0x2100, 0x2100, 13099},  // Letterlike Symbols; Number Forms
    {0x2180, 0x2180, 13100},  // Number Forms; Arrows
    {0x2200, 0x2280, 13101},  // Mathematical Operators
    {0x2300, 0x2380, 13102},  // Miscellaneous Technical
    {0x2400, 0x2400, 13103},  // Control Pictures; Optical Character Recognition; Enclosed Alphanumerics
    {0x2480, 0x2480, 13104},  // Enclosed Alphanumerics
    {0x2500, 0x2500, 13105},  // Box Drawing
    {0x2580, 0x2580, 13106},  // Block Elements; Geometric Shapes
    {0x2600, 0x2680, 13107},  // Miscellaneous Symbols
    {0x2700, 0x2700, 13108},  // Dingbats
    {0x2780, 0x2780, 13109},  // Dingbats; Undefined
    {0x2800, 0x2880, 13110},  // Braille Patterns
    {0x2900, 0x2E00, 13012},  // Undefined
    {0x2E80, 0x2E80, 13111},  // CJK Radicals Supplement
    {0x2F00, 0x2F00, 13112},  // Kangxi Radicals
    {0x2F80, 0x2F80, 13113},  // Kangxi Radicals; Undefined; Ideographic Description Characters
    {0x3000, 0x3000, 13114},  // CJK Symbols and Punctuation; Hiragana
    {0x3080, 0x3080, 13115},  // Hiragana; Katakana
    {0x3100, 0x3100, 13116},  // Bopomofo; Hangul Compatibility Jamo
    {0x3180, 0x3180, 13117},  // Hangul Compatibility Jamo; Kanbun; Bopomofo Extended; Undefined
    {0x3200, 0x3280, 13118},  // Enclosed CJK Letters and Months
    {0x3300, 0x3380, 13119},  // CJK Compatibility
    {0x3400, 0x4D00, 13120},  // CJK Unified Ideographs Extension A
    {0x4D80, 0x4D80, 13281},  // CJK Unified Ideographs Extension A; Undefined
    {0x4E00, 0x9F00, 13282},  // CJK Unified Ideographs
    {0x9F80, 0x9F80, 13283},  // CJK Unified Ideographs; Undefined
    {0xA000, 0xA400, 13284},  // Yi Syllables
    {0xA480, 0xA480, 13285},  // Yi Syllables; Yi Radicals; Undefined
    {0xA500, 0xAB80, 13012},  // Undefined
    {0xAC00, 0xD700, 13286},  // Hangul Syllables
    {0xD780, 0xD780, 13287},  // Hangul Syllables; Undefined
    {0xD800, 0xDB00, 13288},  // High Surrogates
    {0xDB80, 0xDB80, 13289},  // High Private-Use Surrogates
    {0xDC00, 0xDF80, 13290},  // Low Surrogates
    {0xE000, 0xF880, 13291},  // Private Use
    {0xF900, 0xFA80, 13292},  // CJK Compatibility Ideographs
    {0xFB00, 0xFB00, 13293},  // Alphabetic Presentation Forms; Arabic Presentation Forms-A
    {0xFB80, 0xFD80, 13294},  // Arabic Presentation Forms-A
    {0xFE00, 0xFE00, 13295},  // Undefined; Combining Half Marks; CJK Compat.Forms; Small Form Vars.; Arabic Pres. Forms-B
    {0xFE80, 0xFE80, 13296},  // Arabic Presentation Forms-B; Undefined
    {0xFF00, 0xFF00, 13297},  // Halfwidth and Fullwidth Forms
    {0xFF80, 0xFF80, 13298},  // Halfwidth And Fullwidth Forms; Specials; Undefined
};

}  // namespace ovkey

namespace ovkey {

namespace {

size_t FindRange(const UnicodeRange* table, size_t count, uint16_t value) {
    for (size_t i = 0; i < count; ++i)
        if (value >= table[i].first && value <= table[i].last) return i;
    return count - 1;  // not reached: both tables cover every value
}

}  // namespace

size_t BlockIndexOf(uint16_t codePoint) { return FindRange(kUnicodeBlocks, kUnicodeBlockCount, codePoint); }

uint32_t BlockNameId(uint16_t codePoint) { return kUnicodeBlocks[BlockIndexOf(codePoint)].nameId; }

uint32_t PageNameId(uint16_t pageStart) {
    return kUnicodePages[FindRange(kUnicodePages, kUnicodePageCount, PageStartOf(pageStart))].nameId;
}

int GridColumnLeft(int column, int width) {
    return (column * (width - kGridLabelWidth) + 8) / kGridColumns + kGridLabelWidth;
}

int GridRowTop(int row, int height) { return (row * (height + 1) + 4) / kGridRows - 1; }

bool GridHitTest(int x, int y, int width, int height, int* column, int* row) {
    // An area no wider than the label column has no cells (and would divide by zero).
    if (width <= kGridLabelWidth || height <= 0 || x < kGridLabelWidth || y < 0) return false;
    const int c = ((x - kGridLabelWidth) * kGridColumns) / (width - kGridLabelWidth);
    const int r = (y * kGridRows + 8) / (height + 1);
    if (c < 0 || c >= kGridColumns || r < 0 || r >= kGridRows) return false;
    *column = c;
    *row = r;
    return true;
}

uint16_t MoveSelection(uint16_t selected, GridKey key, bool ctrl) {
    long target = selected;
    switch (key) {
    case GridKey::Left: target -= 1; break;
    case GridKey::Right: target += 1; break;
    case GridKey::Up: target -= kGridColumns; break;
    case GridKey::Down: target += kGridColumns; break;
    case GridKey::PageUp: target -= kGridPageSize; break;
    case GridKey::PageDown: target += kGridPageSize; break;
    case GridKey::Home: target = ctrl ? 0 : (selected & ~0xFu); break;
    case GridKey::End: target = ctrl ? 0xFFFF : (selected | 0xFu); break;
    }
    return target < 0 || target > 0xFFFF ? selected : uint16_t(target);
}

int ScrollTargetPage(int page, GridScroll request, int thumbPage) {
    switch (request) {
    case GridScroll::LineUp: return ClampPage(page - 1);
    case GridScroll::LineDown: return ClampPage(page + 1);
    case GridScroll::PageUp: return ClampPage(page - 2);
    case GridScroll::PageDown: return ClampPage(page + 2);
    case GridScroll::Thumb: return ClampPage(thumbPage);
    case GridScroll::Top: return 0;
    case GridScroll::Bottom: return kGridPageCount - 1;
    case GridScroll::None: break;
    }
    return ClampPage(page);
}

HexEntryAction HexEntryChanged(std::u16string_view text) {
    HexEntryAction action;
    if (text.size() < 2 || text.size() > 4) return action;
    uint32_t v = 0;
    for (char16_t c : text) {
        if (!IsHexDigit(c)) return action;
        v = v * 16 + uint32_t(c <= u'9' ? c - u'0' : (c | 0x20) - u'a' + 10);
    }
    switch (text.size()) {
    case 2: action = {HexEntryAction::ScrollTo, uint16_t(v * 256)}; break;
    case 3: action = {HexEntryAction::ScrollTo, uint16_t(v * 16)}; break;
    default: action = {HexEntryAction::Select, uint16_t(v)}; break;
    }
    return action;
}

}  // namespace ovkey

// The Unicode browser's tables, in the order they are searched. Names are OVRES strings.
#include "langinfo/core/UnicodeTables.h"

#include "resources/ovres/OvresIds.h"

namespace ovkey {

// The blocks of the Basic Multilingual Plane, in order, the gaps between them named "Undefined".
const UnicodeRange kUnicodeBlocks[kUnicodeBlockCount] = {
    {0x0000, 0x007F, IDS_BLOCK_BASIC_LATIN},
    {0x0080, 0x00FF, IDS_BLOCK_LATIN_1_SUPPLEMENT},
    {0x0100, 0x017F, IDS_BLOCK_LATIN_EXTENDED_A},
    {0x0180, 0x024F, IDS_BLOCK_LATIN_EXTENDED_B},
    {0x0250, 0x02AF, IDS_BLOCK_IPA_EXTENSIONS},
    {0x02B0, 0x02FF, IDS_BLOCK_SPACING_MODIFIER_LETTERS},
    {0x0300, 0x036F, IDS_BLOCK_COMBINING_DIACRITICAL_MARKS},
    {0x0370, 0x03FF, IDS_BLOCK_GREEK},
    {0x0400, 0x04FF, IDS_BLOCK_CYRILLIC},
    {0x0500, 0x052F, IDS_UNDEFINED},
    {0x0530, 0x058F, IDS_BLOCK_ARMENIAN},
    {0x0590, 0x05FF, IDS_BLOCK_HEBREW},
    {0x0600, 0x06FF, IDS_BLOCK_ARABIC},
    {0x0700, 0x074F, IDS_BLOCK_SYRIAC},
    {0x0750, 0x077F, IDS_UNDEFINED},
    {0x0780, 0x07BF, IDS_BLOCK_THAANA},
    {0x07C0, 0x08FF, IDS_UNDEFINED},
    {0x0900, 0x097F, IDS_BLOCK_DEVANAGARI},
    {0x0980, 0x09FF, IDS_BLOCK_BENGALI},
    {0x0A00, 0x0A7F, IDS_BLOCK_GURMUKHI},
    {0x0A80, 0x0AFF, IDS_BLOCK_GUJARATI},
    {0x0B00, 0x0B7F, IDS_BLOCK_ORIYA},
    {0x0B80, 0x0BFF, IDS_BLOCK_TAMIL},
    {0x0C00, 0x0C7F, IDS_BLOCK_TELUGU},
    {0x0C80, 0x0CFF, IDS_BLOCK_KANNADA},
    {0x0D00, 0x0D7F, IDS_BLOCK_MALAYALAM},
    {0x0D80, 0x0DFF, IDS_BLOCK_SINHALA},
    {0x0E00, 0x0E7F, IDS_BLOCK_THAI},
    {0x0E80, 0x0EFF, IDS_BLOCK_LAO},
    {0x0F00, 0x0FFF, IDS_BLOCK_TIBETAN},
    {0x1000, 0x109F, IDS_BLOCK_MYANMAR},
    {0x10A0, 0x10FF, IDS_BLOCK_GEORGIAN},
    {0x1100, 0x11FF, IDS_BLOCK_HANGUL_JAMO},
    {0x1200, 0x137F, IDS_BLOCK_ETHIOPIC},
    {0x1380, 0x139F, IDS_UNDEFINED},
    {0x13A0, 0x13FF, IDS_BLOCK_CHEROKEE},
    {0x1400, 0x167F, IDS_BLOCK_UNIFIED_CANADIAN_ABORIGINAL_SYLLABICS},
    {0x1680, 0x169F, IDS_BLOCK_OGHAM},
    {0x16A0, 0x16FF, IDS_BLOCK_RUNIC},
    {0x1700, 0x177F, IDS_UNDEFINED},
    {0x1780, 0x17FF, IDS_BLOCK_KHMER},
    {0x1800, 0x18AF, IDS_BLOCK_MONGOLIAN},
    {0x18B0, 0x1DFF, IDS_UNDEFINED},
    {0x1E00, 0x1EFF, IDS_BLOCK_LATIN_EXTENDED_ADDITIONAL},
    {0x1F00, 0x1FFF, IDS_BLOCK_GREEK_EXTENDED},
    {0x2000, 0x206F, IDS_BLOCK_GENERAL_PUNCTUATION},
    {0x2070, 0x209F, IDS_BLOCK_SUPERSCRIPTS_AND_SUBSCRIPTS},
    {0x20A0, 0x20CF, IDS_BLOCK_CURRENCY_SYMBOLS},
    {0x20D0, 0x20FF, IDS_BLOCK_COMBINING_MARKS_FOR_SYMBOLS},
    {0x2100, 0x214F, IDS_BLOCK_LETTERLIKE_SYMBOLS},
    {0x2150, 0x218F, IDS_BLOCK_NUMBER_FORMS},
    {0x2190, 0x21FF, IDS_BLOCK_ARROWS},
    {0x2200, 0x22FF, IDS_BLOCK_MATHEMATICAL_OPERATORS},
    {0x2300, 0x23FF, IDS_BLOCK_MISCELLANEOUS_TECHNICAL},
    {0x2400, 0x243F, IDS_BLOCK_CONTROL_PICTURES},
    {0x2440, 0x245F, IDS_BLOCK_OPTICAL_CHARACTER_RECOGNITION},
    {0x2460, 0x24FF, IDS_BLOCK_ENCLOSED_ALPHANUMERICS},
    {0x2500, 0x257F, IDS_BLOCK_BOX_DRAWING},
    {0x2580, 0x259F, IDS_BLOCK_BLOCK_ELEMENTS},
    {0x25A0, 0x25FF, IDS_BLOCK_GEOMETRIC_SHAPES},
    {0x2600, 0x26FF, IDS_BLOCK_MISCELLANEOUS_SYMBOLS},
    {0x2700, 0x27BF, IDS_BLOCK_DINGBATS},
    {0x27C0, 0x27FF, IDS_UNDEFINED},
    {0x2800, 0x28FF, IDS_BLOCK_BRAILLE_PATTERNS},
    {0x2900, 0x2E7F, IDS_UNDEFINED},
    {0x2E80, 0x2EFF, IDS_BLOCK_CJK_RADICALS_SUPPLEMENT},
    {0x2F00, 0x2FDF, IDS_BLOCK_KANGXI_RADICALS},
    {0x2FE0, 0x2FEF, IDS_UNDEFINED},
    {0x2FF0, 0x2FFF, IDS_BLOCK_IDEOGRAPHIC_DESCRIPTION_CHARACTERS},
    {0x3000, 0x303F, IDS_BLOCK_CJK_SYMBOLS_AND_PUNCTUATION},
    {0x3040, 0x309F, IDS_BLOCK_HIRAGANA},
    {0x30A0, 0x30FF, IDS_BLOCK_KATAKANA},
    {0x3100, 0x312F, IDS_BLOCK_BOPOMOFO},
    {0x3130, 0x318F, IDS_BLOCK_HANGUL_COMPATIBILITY_JAMO},
    {0x3190, 0x319F, IDS_BLOCK_KANBUN},
    {0x31A0, 0x31BF, IDS_BLOCK_BOPOMOFO_EXTENDED},
    {0x31C0, 0x31FF, IDS_UNDEFINED},
    {0x3200, 0x32FF, IDS_BLOCK_ENCLOSED_CJK_LETTERS_AND_MONTHS},
    {0x3300, 0x33FF, IDS_BLOCK_CJK_COMPATIBILITY},
    {0x3400, 0x4DB5, IDS_BLOCK_CJK_UNIFIED_IDEOGRAPHS_EXTENSION_A},
    {0x4DB6, 0x4DFF, IDS_UNDEFINED},
    {0x4E00, 0x9FA5, IDS_BLOCK_CJK_UNIFIED_IDEOGRAPHS},
    {0x9FA6, 0x9FFF, IDS_UNDEFINED},
    {0xA000, 0xA48F, IDS_BLOCK_YI_SYLLABLES},
    {0xA490, 0xA4CF, IDS_BLOCK_YI_RADICALS},
    {0xA4D0, 0xABFF, IDS_UNDEFINED},
    {0xAC00, 0xD7A3, IDS_BLOCK_HANGUL_SYLLABLES},
    {0xD7A4, 0xD7FF, IDS_UNDEFINED},
    {0xD800, 0xDB7F, IDS_BLOCK_HIGH_SURROGATES},
    {0xDB80, 0xDBFF, IDS_BLOCK_HIGH_PRIVATE_USE_SURROGATES},
    {0xDC00, 0xDFFF, IDS_BLOCK_LOW_SURROGATES},
    {0xE000, 0xF8FF, IDS_BLOCK_PRIVATE_USE},
    {0xF900, 0xFAFF, IDS_BLOCK_CJK_COMPATIBILITY_IDEOGRAPHS},
    {0xFB00, 0xFB4F, IDS_BLOCK_ALPHABETIC_PRESENTATION_FORMS},
    {0xFB50, 0xFDFF, IDS_BLOCK_ARABIC_PRESENTATION_FORMS_A},
    {0xFE00, 0xFE1F, IDS_UNDEFINED},
    {0xFE20, 0xFE2F, IDS_BLOCK_COMBINING_HALF_MARKS},
    {0xFE30, 0xFE4F, IDS_BLOCK_CJK_COMPATIBILITY_FORMS},
    {0xFE50, 0xFE6F, IDS_BLOCK_SMALL_FORM_VARIANTS},
    {0xFE70, 0xFEFE, IDS_BLOCK_ARABIC_PRESENTATION_FORMS_B},
    {0xFEFF, 0xFEFF, IDS_BLOCK_SPECIALS},
    {0xFF00, 0xFFEF, IDS_BLOCK_HALFWIDTH_AND_FULLWIDTH_FORMS},
    {0xFFF0, 0xFFFD, IDS_BLOCK_SPECIALS},
    {0xFFFE, 0xFFFF, IDS_UNDEFINED},
};

// The name of each 128-character page: first and last page start. Two entries start at U+1800; the first one
// found wins, so the second one names only the page U+1880.
const UnicodeRange kUnicodePages[kUnicodePageCount] = {
    {0x0000, 0x0000, IDS_PAGE_BASIC_LATIN},
    {0x0080, 0x0080, IDS_PAGE_LATIN_1_SUPPLEMENT},
    {0x0100, 0x0100, IDS_PAGE_LATIN_EXTENDED_A},
    {0x0180, 0x0180, IDS_PAGE_LATIN_EXTENDED_B},
    {0x0200, 0x0200, IDS_PAGE_LATIN_EXTENDED_B_IPA_EXTENSIONS},
    {0x0280, 0x0280, IDS_PAGE_IPA_EXTENSIONS_SPACING_MODIFIER_LETTERS},
    {0x0300, 0x0300, IDS_PAGE_COMBINING_DIACRITICAL_MARKS_GREEK},
    {0x0380, 0x0380, IDS_PAGE_GREEK},
    {0x0400, 0x0480, IDS_PAGE_CYRILLIC},
    {0x0500, 0x0500, IDS_PAGE_UNDEFINED_ARMENIAN},
    {0x0580, 0x0580, IDS_PAGE_ARMENIAN_HEBREW},
    {0x0600, 0x0680, IDS_PAGE_ARABIC},
    {0x0700, 0x0700, IDS_PAGE_SYRIAC_UNDEFINED},
    {0x0780, 0x0780, IDS_PAGE_THAANA_UNDEFINED},
    {0x0800, 0x0880, IDS_UNDEFINED},
    {0x0900, 0x0900, IDS_PAGE_DEVANAGARI},
    {0x0980, 0x0980, IDS_PAGE_BENGALI},
    {0x0A00, 0x0A00, IDS_PAGE_GURMUKHI},
    {0x0A80, 0x0A80, IDS_PAGE_GUJARATI},
    {0x0B00, 0x0B00, IDS_PAGE_ORIYA},
    {0x0B80, 0x0B80, IDS_PAGE_TAMIL},
    {0x0C00, 0x0C00, IDS_PAGE_TELUGU},
    {0x0C80, 0x0C80, IDS_PAGE_KANNADA},
    {0x0D00, 0x0D00, IDS_PAGE_MALAYALAM},
    {0x0D80, 0x0D80, IDS_PAGE_SINHALA},
    {0x0E00, 0x0E00, IDS_PAGE_THAI},
    {0x0E80, 0x0E80, IDS_PAGE_LAO},
    {0x0F00, 0x0F80, IDS_PAGE_TIBETAN},
    {0x1000, 0x1000, IDS_PAGE_MYANMAR},
    {0x1080, 0x1080, IDS_PAGE_MYANMAR_GEORGIAN},
    {0x1100, 0x1180, IDS_PAGE_HANGUL_JAMO},
    {0x1200, 0x1300, IDS_PAGE_ETHIOPIC},
    {0x1380, 0x1380, IDS_PAGE_UNDEFINED_CHEROKEE},
    {0x1400, 0x1600, IDS_PAGE_UNIFIED_CANADIAN_ABORIGINAL_SYLLABICS},
    {0x1680, 0x1680, IDS_PAGE_OGHAM_RUNIC},
    {0x1700, 0x1700, IDS_UNDEFINED},
    {0x1780, 0x1780, IDS_PAGE_KHMER},
    {0x1800, 0x1800, IDS_PAGE_MONGOLIAN},
    {0x1800, 0x1880, IDS_PAGE_MONGOLIAN_UNDEFINED},
    {0x1900, 0x1D80, IDS_UNDEFINED},
    {0x1E00, 0x1E80, IDS_PAGE_LATIN_EXTENDED_ADDITIONAL},
    {0x1F00, 0x1F80, IDS_PAGE_GREEK_EXTENDED},
    {0x2000, 0x2000, IDS_PAGE_GENERAL_PUNCTUATION_SUPERSCRIPTS_AND_SUBSCRIPTS},
    {0x2080, 0x2080, IDS_PAGE_SUPERSCRIPTS_AND_SUBSCRIPTS_CURRENCY_SYMBOLS},
    {0x2100, 0x2100, IDS_PAGE_LETTERLIKE_SYMBOLS_NUMBER_FORMS},
    {0x2180, 0x2180, IDS_PAGE_NUMBER_FORMS_ARROWS},
    {0x2200, 0x2280, IDS_PAGE_MATHEMATICAL_OPERATORS},
    {0x2300, 0x2380, IDS_PAGE_MISCELLANEOUS_TECHNICAL},
    {0x2400, 0x2400, IDS_PAGE_CONTROL_PICTURES_OPTICAL_CHARACTER_RECOGNITION},
    {0x2480, 0x2480, IDS_PAGE_ENCLOSED_ALPHANUMERICS},
    {0x2500, 0x2500, IDS_PAGE_BOX_DRAWING},
    {0x2580, 0x2580, IDS_PAGE_BLOCK_ELEMENTS_GEOMETRIC_SHAPES},
    {0x2600, 0x2680, IDS_PAGE_MISCELLANEOUS_SYMBOLS},
    {0x2700, 0x2700, IDS_PAGE_DINGBATS},
    {0x2780, 0x2780, IDS_PAGE_DINGBATS_UNDEFINED},
    {0x2800, 0x2880, IDS_PAGE_BRAILLE_PATTERNS},
    {0x2900, 0x2E00, IDS_UNDEFINED},
    {0x2E80, 0x2E80, IDS_PAGE_CJK_RADICALS_SUPPLEMENT},
    {0x2F00, 0x2F00, IDS_PAGE_KANGXI_RADICALS},
    {0x2F80, 0x2F80, IDS_PAGE_KANGXI_RADICALS_UNDEFINED},
    {0x3000, 0x3000, IDS_PAGE_CJK_SYMBOLS_AND_PUNCTUATION_HIRAGANA},
    {0x3080, 0x3080, IDS_PAGE_HIRAGANA_KATAKANA},
    {0x3100, 0x3100, IDS_PAGE_BOPOMOFO_HANGUL_COMPATIBILITY_JAMO},
    {0x3180, 0x3180, IDS_PAGE_HANGUL_COMPATIBILITY_JAMO_KANBUN},
    {0x3200, 0x3280, IDS_PAGE_ENCLOSED_CJK_LETTERS_AND_MONTHS},
    {0x3300, 0x3380, IDS_PAGE_CJK_COMPATIBILITY},
    {0x3400, 0x4D00, IDS_PAGE_CJK_UNIFIED_IDEOGRAPHS_EXTENSION_A},
    {0x4D80, 0x4D80, IDS_PAGE_CJK_UNIFIED_IDEOGRAPHS_EXTENSION_A_UNDEFINED},
    {0x4E00, 0x9F00, IDS_PAGE_CJK_UNIFIED_IDEOGRAPHS},
    {0x9F80, 0x9F80, IDS_PAGE_CJK_UNIFIED_IDEOGRAPHS_UNDEFINED},
    {0xA000, 0xA400, IDS_PAGE_YI_SYLLABLES},
    {0xA480, 0xA480, IDS_PAGE_YI_SYLLABLES_YI_RADICALS_UNDEFINED},
    {0xA500, 0xAB80, IDS_UNDEFINED},
    {0xAC00, 0xD700, IDS_PAGE_HANGUL_SYLLABLES},
    {0xD780, 0xD780, IDS_PAGE_HANGUL_SYLLABLES_UNDEFINED},
    {0xD800, 0xDB00, IDS_PAGE_HIGH_SURROGATES},
    {0xDB80, 0xDB80, IDS_PAGE_HIGH_PRIVATE_USE_SURROGATES},
    {0xDC00, 0xDF80, IDS_PAGE_LOW_SURROGATES},
    {0xE000, 0xF880, IDS_PAGE_PRIVATE_USE},
    {0xF900, 0xFA80, IDS_PAGE_CJK_COMPATIBILITY_IDEOGRAPHS},
    {0xFB00, 0xFB00, IDS_PAGE_ALPHABETIC_PRESENTATION_FORMS},
    {0xFB80, 0xFD80, IDS_PAGE_ARABIC_PRESENTATION_FORMS_A},
    {0xFE00, 0xFE00, IDS_PAGE_UNDEFINED_COMBINING_HALF_MARKS_CJK_COMPAT_FORMS},
    {0xFE80, 0xFE80, IDS_PAGE_ARABIC_PRESENTATION_FORMS_B_UNDEFINED},
    {0xFF00, 0xFF00, IDS_PAGE_HALFWIDTH_AND_FULLWIDTH_FORMS},
    {0xFF80, 0xFF80, IDS_PAGE_HALFWIDTH_AND_FULLWIDTH_FORMS_SPECIALS_UNDEFINED},
};

}  // namespace ovkey

namespace ovkey {

namespace {

// Scans linearly from the first entry and returns the index of the first range that contains
// `value`, both ends included. Table order therefore decides which entry wins when ranges overlap,
// so entries can't be reordered freely.
size_t FindRange(const UnicodeRange* table, size_t count, uint16_t value) {
    for (size_t i = 0; i < count; ++i)
        if (value >= table[i].first && value <= table[i].last) return i;
    // The last index rather than `count` keeps the result a valid subscript, since the callers
    // index the table with it unchecked. In the page table a match depends on the value being a
    // page start: 0x0010 lies in no entry there, while 0x0000 does.
    return count - 1;  // not reached: both tables cover every value
}

}  // namespace

// The index also counts the "Undefined" gaps, as they are entries of their own. U+0520, for
// example, falls in the gap 0x0500-0x052F and gives index 9.
size_t BlockIndexOf(uint16_t codePoint) { return FindRange(kUnicodeBlocks, kUnicodeBlockCount, codePoint); }

// Needs no range check, because every 16-bit code point falls in some block; a code point in a gap
// gets IDS_UNDEFINED.
uint32_t BlockNameId(uint16_t codePoint) { return kUnicodeBlocks[BlockIndexOf(codePoint)].nameId; }

// Rounds its argument down to a page start before the search, so any code point of the page will
// do. U+04A5 becomes 0x0480, which matches the entry 0x0400-0x0480. Without the rounding, code
// points inside a page would miss the entries that hold a single page start.
uint32_t PageNameId(uint16_t pageStart) {
    return kUnicodePages[FindRange(kUnicodePages, kUnicodePageCount, PageStartOf(pageStart))].nameId;
}

// Spreads the pixels right of the label column over the 16 columns, so that widths which don't
// divide evenly give columns differing by a pixel instead of a leftover strip at the right. Column
// 0 starts at 40, and column 16 gives exactly `width`, the right edge of the last cell.
int GridColumnLeft(int column, int width) {
    // Multiplying before dividing keeps the fraction, and the 8 is half of 16, which rounds to the
    // nearest pixel. With width 345, column 8 is (8 * 305 + 8) / 16 + 40 = 153 + 40 = 193, where
    // the exact value is 192.5.
    return (column * (width - kGridLabelWidth) + 8) / kGridColumns + kGridLabelWidth;
}

// Divides height + 1 pixels by 8, rounding to nearest with the 4, and shifts the result up by one.
// Row 0 thus starts at -1, just above the client area, and row 8 gives exactly `height`. With
// height 199, row 3 starts at (3 * 200 + 4) / 8 - 1 = 74.
int GridRowTop(int row, int height) { return (row * (height + 1) + 4) / kGridRows - 1; }

// Turns a point back into a cell by scaling the other way round from GridColumnLeft and
// GridRowTop. With a 360 x 199 area, the point (100, 74) gives column 60 * 16 / 320 = 3 and row
// (74 * 8 + 8) / 200 = 3. On false, `*column` and `*row` are left untouched.
bool GridHitTest(int x, int y, int width, int height, int* column, int* row) {
    // An area no wider than the label column has no cells (and would divide by zero).
    if (width <= kGridLabelWidth || height <= 0 || x < kGridLabelWidth || y < 0) return false;
    // Integer division truncates toward zero, so a point slightly left of the cells would come out
    // as column 0 here; the earlier test of x against the label width is what rejects it.
    const int c = ((x - kGridLabelWidth) * kGridColumns) / (width - kGridLabelWidth);
    // The added 8 is one row step, making this (y + 1) * 8 / (height + 1) and matching the -1 in
    // GridRowTop. With height 199, y = 73 gives 592 / 200 = 2 and y = 74 gives 600 / 200 = 3.
    const int r = (y * kGridRows + 8) / (height + 1);
    // Catches points at or past the right and bottom edges: x equal to `width` gives column 16,
    // and y equal to `height` gives row 8.
    if (c < 0 || c >= kGridColumns || r < 0 || r >= kGridRows) return false;
    *column = c;
    *row = r;
    return true;
}

// Works on the code point alone, not on the cell, so Left and Right run on across rows and pages:
// Right from U+007F goes to U+0080. `ctrl` matters only for Home and End.
uint16_t MoveSelection(uint16_t selected, GridKey key, bool ctrl) {
    // A signed type wider than 16 bits lets the target go below 0 or above 0xFFFF, so that the
    // final test can see it; in uint16_t it would wrap around.
    long target = selected;
    switch (key) {
    case GridKey::Left: target -= 1; break;
    case GridKey::Right: target += 1; break;
    case GridKey::Up: target -= kGridColumns; break;
    case GridKey::Down: target += kGridColumns; break;
    // A page is 128 code points, so the selection keeps its row and column on the new page.
    case GridKey::PageUp: target -= kGridPageSize; break;
    case GridKey::PageDown: target += kGridPageSize; break;
    // A row holds 16 code points and starts at a multiple of 16, so clearing the low four bits
    // gives its first cell and setting them gives its last: U+0123 goes to U+0120 with Home and
    // U+012F with End.
    case GridKey::Home: target = ctrl ? 0 : (selected & ~0xFu); break;
    case GridKey::End: target = ctrl ? 0xFFFF : (selected | 0xFu); break;
    }
    // An overshooting move is dropped, not clamped: PageUp from U+0041 gives -63, so U+0041 stays
    // selected instead of U+0000.
    return target < 0 || target > 0xFFFF ? selected : uint16_t(target);
}

// Computes the page to show without changing any state; the caller has to store the result.
// `thumbPage` is read only for Thumb.
int ScrollTargetPage(int page, GridScroll request, int thumbPage) {
    switch (request) {
    case GridScroll::LineUp: return ClampPage(page - 1);
    case GridScroll::LineDown: return ClampPage(page + 1);
    case GridScroll::PageUp: return ClampPage(page - 2);
    // Near the ends a step is shortened rather than refused, unlike in MoveSelection: from page
    // 510 this asks for 512 and gets 511.
    case GridScroll::PageDown: return ClampPage(page + 2);
    case GridScroll::Thumb: return ClampPage(thumbPage);
    case GridScroll::Top: return 0;
    case GridScroll::Bottom: return kGridPageCount - 1;
    case GridScroll::None: break;
    }
    // Even without a request the page is clamped, so an out-of-range `page` comes back as a valid
    // one.
    return ClampPage(page);
}

// Each rejected text returns the default action, whose kind is None, so a half-typed or mistyped
// entry moves nothing.
HexEntryAction HexEntryChanged(std::u16string_view text) {
    HexEntryAction action;
    // The limit of four digits also keeps the value within 0xFFFF, so the narrowing casts below
    // lose nothing.
    if (text.size() < 2 || text.size() > 4) return action;
    uint32_t v = 0;
    for (char16_t c : text) {
        if (!IsHexDigit(c)) return action;
        // Relies on the IsHexDigit test just before: anything above '9' must then be a letter.
        // Setting bit 0x20 turns upper case into lower case, so 'A' and 'a' both give 10.
        v = v * 16 + uint32_t(c <= u'9' ? c - u'0' : (c | 0x20) - u'a' + 10);
    }
    switch (text.size()) {
    // Two digits are taken as the high byte: "1E" gives U+1E00.
    case 2: action = {HexEntryAction::ScrollTo, uint16_t(v * 256)}; break;
    // Three digits leave the last one open: "20A" gives U+20A0. This need not be a page start;
    // that code point lies on the page starting at U+2080.
    case 3: action = {HexEntryAction::ScrollTo, uint16_t(v * 16)}; break;
    // Only length 4 can get here, because of the length test above: "20AC" selects U+20AC.
    default: action = {HexEntryAction::Select, uint16_t(v)}; break;
    }
    return action;
}

}  // namespace ovkey

// Parsing and producing the font engine's text data.
#include "langinfo/font/core/FontInf.h"

#include "base/core/TextHelpers.h"

#include <cstdio>

namespace ovkey::font {
namespace {

// Blanks around a value, and the carriage return of a line ended by CR LF.
std::string_view Trim(std::string_view s) { return base::Trim(s, " \t\r"); }

// A whole decimal number within 1..kMaxHeight, or nullopt.
std::optional<int32_t> ParseHeight(std::string_view s) {
    s = Trim(s);
    // Four characters are enough for kMaxHeight and keep the sum at 9999 or less, so it can't
    // overflow. A minus sign or decimal point fails the digit test below.
    if (s.empty() || s.size() > 4) return std::nullopt;
    int32_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v < 1 || v > kMaxHeight) return std::nullopt;
    return v;
}

// Gives the value of one hexadecimal digit, or -1 for another character; 'B' is lowered to 'b' and
// gives 11.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = base::LowerAscii(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The pieces of text between separators; a separator at the very end starts no piece.
std::vector<std::string_view> Pieces(std::string_view text, char separator) {
    // The pieces are views into the text, so its storage must outlive them. Empty pieces between
    // two separators are kept: SectionEntries finds the end of its list by one, and Lines keeps
    // blank lines.
    std::vector<std::string_view> pieces;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find(separator, pos);
        if (end == std::string_view::npos) end = text.size();
        pieces.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return pieces;
}

// Splits text into lines, without their line ends.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines = Pieces(text, '\n');
    for (std::string_view& line : lines)
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return lines;
}

// Text after the closing bracket is ignored, so "[ Fonts ] x" gives the name "Fonts". The name is
// written only when the result is true.
bool IsSectionHeader(std::string_view line, std::string_view* name) {
    line = Trim(line);
    if (line.size() < 2 || line.front() != '[') return false;
    const size_t close = line.find(']');
    if (close == std::string_view::npos) return false;
    *name = Trim(line.substr(1, close - 1));
    return true;
}

// Blank lines and comments don't count, so a section holding only those is still treated as empty
// by WithDefaultFontList.
bool IsEntry(std::string_view line) {
    line = Trim(line);
    return !line.empty() && line.front() != ';' && line.find('=') != std::string_view::npos;
}

}  // namespace

// The view points into the caller's field and is valid only as long as that is. The size is tested
// before the character, so a field filled to its end without a terminator is not overrun.
std::string_view FaceField(const char* field, size_t size) {
    size_t n = 0;
    while (n < size && field[n]) ++n;
    return {field, n};
}

std::vector<std::string_view> SectionEntries(std::string_view section) {
    std::vector<std::string_view> entries;
    for (std::string_view entry : Pieces(section, '\0')) {
        // An empty entry is the double 0 that closes the list; whatever follows it in the buffer
        // is not read.
        if (entry.empty()) break;
        if (Trim(entry).substr(0, 1) != ";") entries.push_back(entry);
    }
    return entries;
}

// Starts from the defaults and overwrites only the slots with a usable number. "10,,abc,2000"
// gives 10, 16, 19, 21 and then the defaults 32, 48, 66, 21. Values after the eighth are ignored.
Heights ParseHeights(std::string_view value) {
    Heights heights = kDefaultHeights;
    for (int i = 0; i < kSizeClassCount && !value.empty(); ++i) {
        const size_t comma = value.find(',');
        // Without a comma the count is npos, which takes the whole rest as the last item.
        const std::string_view item = value.substr(0, comma);
        if (const auto h = ParseHeight(item)) heights[size_t(i)] = *h;
        value = comma == std::string_view::npos ? std::string_view{} : value.substr(comma + 1);
    }
    return heights;
}

std::vector<FontListLine> ParseFontList(std::string_view section) {
    std::vector<FontListLine> list;
    for (std::string_view entry : SectionEntries(section)) {
        const size_t eq = entry.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view face = Trim(entry.substr(0, eq));
        // A face of kFaceSize characters would leave no room for the terminator in a face field.
        if (face.empty() || face.size() >= kFaceSize) continue;
        list.push_back({std::string(face), ParseHeights(entry.substr(eq + 1))});
    }
    return list;
}

// Works in two passes: the first looks for a section Fonts with entries and remembers where its
// header is, the second copies the lines and puts the defaults in.
std::optional<std::string> WithDefaultFontList(std::string_view fileText) {
    std::string defaults;
    for (const char* face : kDefaultUnicodeFaces) {
        defaults += face;
        defaults += '=';
        for (int i = 0; i < kSizeClassCount; ++i) {
            if (i) defaults += ',';
            defaults += std::to_string(kDefaultHeights[size_t(i)]);
        }
        defaults += "\r\n";
    }

    const std::vector<std::string_view> lines = Lines(fileText);
    // The number of lines stands for "no header found", as no line has that index.
    size_t header = lines.size();
    bool inFonts = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view name;
        if (IsSectionHeader(lines[i], &name)) {
            inFonts = base::EqualNoCase(name, "Fonts");
            // Only the first header is remembered as the place to insert, but entries under a
            // later section of the same name still make the function return nullopt.
            if (inFonts && header == lines.size()) header = i;
            continue;
        }
        if (inFonts && IsEntry(lines[i])) return std::nullopt;
    }

    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        out.append(lines[i]);
        // Lines took the line ends off, so each line gets CR LF here, including a last line that
        // had none.
        out += "\r\n";
        if (i == header) out += defaults;
    }
    // With no section Fonts, one is added at the end, after a blank line unless the file was
    // empty.
    if (header == lines.size()) {
        if (!out.empty()) out += "\r\n";
        out += "[Fonts]\r\n" + defaults;
    }
    return out;
}

// The first row whose range holds the index decides. Rows with an empty face are needed: without
// them those indexes would fall through to the face at the end.
std::string DefaultLegacyFace(int index) {
    struct Row {
        int first, last;
        const char* face;  // "%02X" in a face is replaced by the index
    };
    static constexpr Row kRows[] = {
        {0x00, 0x02, "Times New Roman"}, {0x1E, 0x1E, "Times New Roman"}, {0xF1, 0xF1, "Times New Roman"},
        {0x03, 0x03, "Sans"},            {0x1F, 0x1F, "Sans"},
        {0x04, 0x04, "Arial"},           {0xF7, 0xF7, "Arial"},
        {0x05, 0x05, "Tel Aviv"},
        {0x06, 0x06, "Sahara"},          {0xFB, 0xFE, "Sahara"},
        {0x07, 0x08, "OVMirra"},
        {0x09, 0x09, "OVKalpa1"},        {0x0A, 0x0A, "OVKalpa2"},        {0x0B, 0x0B, "OVKalpa3"},
        {0x0C, 0x0C, "OVKalpa4"},        {0x0D, 0x0D, "OVKalpa5"},        {0x17, 0x17, "OVKalpa6"},
        {0x0E, 0x0E, "Bangkok"},
        {0x0F, 0x0F, "OVNorsa"},
        {0x10, 0x10, "Georgian"},
        {0x12, 0x13, "OVTessa"},
        {0x14, 0x16, "OVQuill"},
        {0x18, 0x1D, "OVHarsa"},
        {0x20, 0x23, "OVMapa%02X"},      {0x25, 0x27, "OVMapa%02X"},      {0x28, 0x28, "OVMapa24"},
        {0x29, 0x29, "OVDotto"},
        {0xF3, 0xF6, "OVMapa%02X"},      {0xF8, 0xF8, "OVMapa%02X"},
        {0xEE, 0xEF, "Ethiopic"},
        {0x2A, 0x2E, ""},                {0xEB, 0xEB, ""},
    };
    for (const Row& row : kRows) {
        if (index < row.first || index > row.last) continue;
        std::string face = row.face;
        const size_t at = face.find("%02X");
        // The suffix without its underscore gives the two digits: index 0x21 has "_21", so
        // "OVMapa%02X" becomes "OVMapa21".
        if (at != std::string::npos) face.replace(at, 4, LegacySuffix(index).substr(1));
        return face;
    }
    // Reached by indexes that no row covers, such as 0x11 and 0x24.
    return "Songti";
}

// An index without a usable entry stays nullopt, while "2A=" stores an empty face, so callers can
// tell the two apart. When a key occurs twice, the later entry wins.
std::array<std::optional<std::string>, 256> ParseLegacyFaceNames(std::string_view section) {
    std::array<std::optional<std::string>, 256> faces;
    for (std::string_view entry : SectionEntries(section)) {
        const size_t eq = entry.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = Trim(entry.substr(0, eq));
        const std::string_view face = Trim(entry.substr(eq + 1));
        if (key.size() != 2 || face.size() >= kFaceSize) continue;
        const int hi = HexDigit(key[0]), lo = HexDigit(key[1]);
        if (hi < 0 || lo < 0) continue;
        // Two hexadecimal digits give at most 15 * 16 + 15 = 255, the last slot; the key "1e" goes
        // to slot 30.
        faces[size_t(hi * 16 + lo)] = std::string(face);
    }
    return faces;
}

std::string LegacySuffix(int index) {
    char text[8];
    // The mask keeps the number at two digits, so the text is three characters long: 10 gives
    // "_0A".
    std::snprintf(text, sizeof text, "_%02X", unsigned(index) & 0xFF);
    return text;
}

std::string WithoutLegacySuffix(std::string_view face, int index) {
    if (index > 0) {
        const std::string suffix = LegacySuffix(index);
        // The length is tested first because the subtraction would wrap around for a face shorter
        // than the suffix. With index 0x20, "OVMapa20_20" becomes "OVMapa20"; another index's
        // ending stays.
        if (face.size() >= suffix.size() && base::EqualNoCase(face.substr(face.size() - suffix.size()), suffix)) {
            face.remove_suffix(suffix.size());
        }
    }
    return std::string(face);
}

}  // namespace ovkey::font

/*
 * Reads and writes the shell's short texts: a path from a command line, window placements, yes and
 * no values, colour numbers, user interface lines and desktop options. The functions keep no state
 * between calls, and the parsers work by shrinking a view or moving an index forward. Bad input
 * raises no error: it yields a default, an empty slot or, for placements, the kind Unreadable.
 */
#include "editor/shell/core/ShellText.h"

#include "base/core/IniValue.h"
#include "base/core/TextHelpers.h"

#include <algorithm>
#include <climits>

namespace shell {

// Drops up to two opening quotation marks and cuts at the next one. A line without any is returned
// whole, blanks and further arguments included.
std::string_view CommandLinePath(std::string_view line) {
    for (int i = 0; i < 2 && !line.empty() && line.front() == '"'; ++i) line.remove_prefix(1);
    return line.substr(0, line.find('"'));
}

namespace {

bool IsSpace(char c) { return base::kWhiteSpace.find(c) != std::string_view::npos; }

void SkipSpace(std::string_view& s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
}

// A signed decimal number after optional white space, as a scanner's "%d" takes it; false when there is none
// or it does not fit.
bool TakeInt(std::string_view& s, int32_t* out) {
    SkipSpace(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || s.front() < '0' || s.front() > '9') return false;
    int64_t v = 0;
    while (!s.empty() && s.front() >= '0' && s.front() <= '9') {
        v = v * 10 + (s.front() - '0');
        // Tested after every digit, so the 64-bit value cannot overflow however long the number
        // is. One more than INT32_MAX is let through because -2147483648 needs it.
        if (v > int64_t(INT32_MAX) + 1) return false;
        s.remove_prefix(1);
    }
    if (negative) v = -v;
    // Rejects 2147483648 without a minus sign. `out` is written only on success, while `s` has
    // moved on in either case.
    if (v > INT32_MAX || v < INT32_MIN) return false;
    *out = int32_t(v);
    return true;
}

}  // namespace

// "Normal 10 20 640 480" gives x 10, y 20, width 640 and height 480; the leading word is skipped
// without being compared.
Placement ParsePlacement(std::string_view text) {
    Placement p;
    // Taken before white space is skipped, so " M" is not read as maximised: it passes for a word
    // without numbers and ends as Unreadable.
    const char first = text.empty() ? '\0' : text.front();
    if (first == 'I' || first == 'i') return p;
    if (first == 'M' || first == 'm') {
        p.kind = PlacementKind::Maximised;
        return p;
    }
    SkipSpace(text);
    size_t word = 0;
    while (word < text.size() && word < 15 && !IsSpace(text[word])) ++word;
    if (word == 0) {
        p.kind = PlacementKind::Unreadable;
        return p;
    }
    text.remove_prefix(word);
    // Stops at the first number that fails, so an Unreadable placement may have some fields
    // filled. Text after the fourth number is ignored.
    p.kind = TakeInt(text, &p.x) && TakeInt(text, &p.y) && TakeInt(text, &p.width) && TakeInt(text, &p.height)
                 ? PlacementKind::Normal
                 : PlacementKind::Unreadable;
    return p;
}

// For ParsePlacement to read the result back, the minimised word must begin with I, the maximised
// one with M, and the shown word with neither; the shown word must also be free of blanks and at
// most 15 characters long.
std::string FormatPlacement(const Placement& p, const PlacementWords& words) {
    switch (p.kind) {
        case PlacementKind::Minimised: return std::string(words.minimised);
        case PlacementKind::Maximised: return std::string(words.maximised);
        default: break;
    }
    std::string out(words.shown);
    for (int32_t v : {p.x, p.y, p.width, p.height}) out += ' ' + std::to_string(v);
    return out;
}

FrameSize LessonWindowSize(std::string_view value) {
    if (!value.empty() && (value.front() == 'V' || value.front() == 'v')) return {640, 480};
    return {800, 600};
}

// The two differ for an empty or unknown value: IsYes gives false, ShowCommands gives true.
bool IsYes(std::string_view value) { return base::EqualNoCase(value, "Yes"); }
bool ShowCommands(std::string_view value) { return !base::EqualNoCase(value, "No"); }

const std::array<uint32_t, kCommandColorCount> kCommandColors = {
    0xFF0000, 0x0000FF, 0x000000, 0xFFFFFF, 0x00FF00, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x007F7F, 0x7F00FF, 0x3F7FFF, 0x007FFF, 0x003F7F, 0x00007F, 0x7F0000, 0x7F7F7F,
    0x007F00, 0x7F7F00, 0x7F007F, 0x7FFFFF, 0x7FFF00, 0xBFBFBF, 0xC0C0C0, 0,
};

int CommandColorIndex(std::string_view value) {
    return int(base::ParseIntOr(value, 0, kCommandColorCount - 1, kDefaultCommandColor));
}

// Sections 22 to 31 take slots 0 to 9 and section 15 takes slot 10. The -1 for other sections must
// not be used as an index.
int UserIntSlot(int section) {
    if (section >= 22 && section <= 31) return section - 22;
    if (section == 15) return 10;
    return -1;
}

namespace {

bool IsLineEnd(char16_t c) { return c == u'\r' || c == u'\n'; }

// The section a header names, from the characters after its "["; 0 for none. `used` receives the characters
// of the number looked at.
int HeaderSection(std::u16string_view s, size_t at, size_t* used) {
    *used = 2;
    // Reads past the end as zero, so a header cut off by the end of the text simply does not
    // match.
    auto c = [&](size_t i) { return at + i < s.size() ? s[at + i] : u'\0'; };
    // Sections 20 and 21 are not accepted, and the character after the two digits is not checked;
    // only 15 must be followed by a dot.
    if (c(0) == u'2' && c(1) >= u'2' && c(1) <= u'9') return 20 + (c(1) - u'0');
    if (c(0) == u'3' && (c(1) == u'0' || c(1) == u'1')) return 30 + (c(1) - u'0');
    if (c(0) == u'1' && c(1) == u'5' && c(2) == u'.') {
        *used = 3;
        return 15;
    }
    return 0;
}

}  // namespace

// Reads the bytes as little-endian 16-bit units. "[22]", a line end and "Open" put "Open" into
// slot 0.
UserIntTexts ReadUserInt(std::string_view bytes) {
    std::u16string text;
    // An odd last byte is dropped, and text beyond kUserIntMaxUnits is not read.
    const size_t units = std::min(bytes.size() / 2, kUserIntMaxUnits);
    text.reserve(units);
    for (size_t i = 0; i < units; ++i)
        text.push_back(char16_t(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8));

    UserIntTexts out;
    const std::u16string_view s(text);
    size_t at = 0;
    while ((at = s.find(u'[', at)) != std::u16string_view::npos) {
        ++at;
        size_t used = 0;
        const int section = HeaderSection(s, at, &used);
        // Kept within the text, since the test for a header without text below compares with the
        // exact end.
        at = std::min(s.size(), at + used);
        if (section == 0) continue;
        while (at < s.size() && !IsLineEnd(s[at])) ++at;  // the rest of the header line
        while (at < s.size() && IsLineEnd(s[at])) ++at;   // blank lines before the text
        if (at == s.size() || s[at] == u'[') continue;    // a header without text: the slot stays as it was
        const size_t start = at;
        while (at < s.size() && !IsLineEnd(s[at])) ++at;
        // HeaderSection returns only sections that have a slot, so the index is valid here. Just
        // the first line is kept, cut to kUserIntLineChars, and a later header for the same
        // section replaces it.
        out[size_t(UserIntSlot(section))] = std::u16string(s.substr(start, std::min(at - start, kUserIntLineChars)));
    }
    return out;
}

}  // namespace shell

namespace shell {

std::vector<std::pair<std::string, std::string>> DesktopOptionEntries(const DesktopOptions& o) {
    auto yesNo = [](bool b) { return std::string(b ? "Yes" : "No"); };
    std::vector<std::pair<std::string, std::string>> out = {{"Wordwrap", yesNo(o.wordWrap)},
                                                            {"Statusbar", yesNo(o.statusBar)}};
    const std::pair<const char*, uint32_t> chinese[] = {{"Word", 0x4},     {"Tone", 0x1},       {"Def", 0x2},
                                                        {"NoDisk", 0x10},  {"Simple", 0x8},     {"NoConvt", 0x1000},
                                                        {"NoCache", 0x200}, {"Net", 0x20}};
    for (const auto& [key, bit] : chinese) out.emplace_back(key, yesNo(o.chineseMode & bit));
    const uint32_t d = o.dictOptions;
    // Without a match bit the value names no match rule, so that reading it back adds none.
    const char* match = d & 0x8000 ? "Anything" : d & 0x100 ? "Start of Field" : d & 0x200 ? "Word"
                      : d & 0x4000 ? "Field" : "None";
    out.emplace_back("DictMatch", match);
    out.emplace_back("DictSearchIn", d & 0x400 ? "Main Entry Field" : "All Fields");
    out.emplace_back("DictSource", d & 0x80000 ? "Clipboard" : "Highlighted Text");
    out.emplace_back("DictMatchCase", yesNo(d & (1u << 21)));
    out.emplace_back("DictMode", d & (1u << 23) ? "Browse" : "Search");
    return out;
}

// Compares only the first nine characters of each text, so a longer fileText never matches.
// Positions 0 to 10 are searched, and 10 is also the answer when nothing matches.
size_t FileMenuPosition(const std::vector<std::string>& topLevelTexts, std::string_view fileText) {
    for (size_t i = 0; i <= 10 && i < topLevelTexts.size(); ++i)
        if (std::string_view(topLevelTexts[i]).substr(0, 9) == fileText) return i;
    return 10;
}

}  // namespace shell

/*
 * Pins down the text rules behind the shell with plain strings, so no window is needed: the path
 * on a command line, pane placements, settings values, the sections of userint.mle and the place
 * of the File menu. Table rows run through one loop that prints the input on a mismatch, which
 * tells a broken row from its neighbours. Placements are first parsed from fixed text and then
 * formatted and parsed again. The userint tests turn their text into bytes with File() and read
 * the result by slot.
 */
#include "editor/shell/core/ShellText.h"

#include <gtest/gtest.h>

#include <string>

using namespace shell;

// A quoted path ends at its closing quote, so "a" extra gives a. Doubled quotes count as one pair,
// a missing closing quote takes the rest of the line, and a lone quote gives an empty path.
TEST(CommandLine, PathWithoutQuotes) {
    const struct {
        const char* line;
        const char* path;
    } cases[] = {
        {R"(C:\lessons\one.ova)", R"(C:\lessons\one.ova)"},
        {R"("C:\My Lessons\one.ova")", R"(C:\My Lessons\one.ova)"},
        {R"(""C:\My Lessons\one.ova"")", R"(C:\My Lessons\one.ova)"},
        {R"("C:\My Lessons\no closing)", R"(C:\My Lessons\no closing)"},
        {R"("a" extra)", "a"},
        {"", ""},
        {"\"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CommandLinePath(c.line), c.path) << c.line;
}

// The word in front of the numbers is not checked against SHOW: fifteen other letters followed by
// four numbers are a normal placement too. ICON and MAX are matched in either case, and iconic
// shows that more letters may follow. 4294967286 would be -10 if it wrapped to 32 bits; it has to
// be refused instead.
TEST(Placement, ReadsTheThreeShapes) {
    const struct {
        const char* text;
        PlacementKind kind;
        int x, y, w, h;
    } cases[] = {
        {"ICON", PlacementKind::Minimised, 0, 0, 0, 0},
        {"iconic", PlacementKind::Minimised, 0, 0, 0, 0},
        {"max", PlacementKind::Maximised, 0, 0, 0, 0},
        {"SHOW 10 20 300 200", PlacementKind::Normal, 10, 20, 300, 200},
        {"  SHOW\t-15 -4 300 200 trailing", PlacementKind::Normal, -15, -4, 300, 200},
        {"ABCDEFGHIJKLMNO 1 2 3 4", PlacementKind::Normal, 1, 2, 3, 4},
        // A sixteenth character of the word is read where the first number stands.
        {"ABCDEFGHIJKLMNOP 1 2 3 4", PlacementKind::Unreadable, 0, 0, 0, 0},
        {"SHOW 10 20 300", PlacementKind::Unreadable, 0, 0, 0, 0},
        {"SHOW 10 20 300 x", PlacementKind::Unreadable, 0, 0, 0, 0},
        {"SHOW 4294967286 20 300 200", PlacementKind::Unreadable, 0, 0, 0, 0},
        {"", PlacementKind::Unreadable, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const Placement p = ParsePlacement(c.text);
        EXPECT_EQ(p.kind, c.kind) << c.text;
        // Numbers are compared for normal placements alone. The zeros in the other rows are
        // fillers, so nothing is promised about the fields of a minimised or unreadable placement.
        if (c.kind == PlacementKind::Normal) {
            EXPECT_EQ(p.x, c.x) << c.text;
            EXPECT_EQ(p.y, c.y) << c.text;
            EXPECT_EQ(p.width, c.w) << c.text;
            EXPECT_EQ(p.height, c.h) << c.text;
        }
    }
}

TEST(Placement, RoundTripsIncludingPanesLeftOfAndAboveTheClient) {
    // The last row takes both ends of the range. INT32_MIN is the delicate one, since its digits
    // without the sign do not fit an int.
    const Placement shown[] = {
        {PlacementKind::Normal, 10, 20, 300, 200},
        {PlacementKind::Normal, -40, -7, 320, 240},
        {PlacementKind::Normal, INT32_MIN, INT32_MAX, 0, 1},
    };
    for (const Placement& p : shown) {
        const std::string text = FormatPlacement(p);
        const Placement back = ParsePlacement(text);
        EXPECT_EQ(back.kind, PlacementKind::Normal) << text;
        EXPECT_EQ(back.x, p.x) << text;
        EXPECT_EQ(back.y, p.y) << text;
        EXPECT_EQ(back.width, p.width) << text;
        EXPECT_EQ(back.height, p.height) << text;
    }
    // The exact text is checked as well, because a round trip alone would still pass if the writer
    // and the reader changed together, and placements already saved would then no longer read.
    EXPECT_EQ(FormatPlacement({PlacementKind::Normal, -40, -7, 320, 240}), "SHOW -40 -7 320 240");
    EXPECT_EQ(FormatPlacement({PlacementKind::Minimised}), "ICON");
    EXPECT_EQ(FormatPlacement({PlacementKind::Maximised}), "MAX");
    EXPECT_EQ(ParsePlacement(FormatPlacement({PlacementKind::Maximised})).kind, PlacementKind::Maximised);
}

TEST(SettingsValues, StartUpKeys) {
    // A value starting with v in either case means 640 by 480; other text and an empty value mean
    // 800 by 600.
    EXPECT_EQ(LessonWindowSize("v").width, 640);
    EXPECT_EQ(LessonWindowSize("VGA").height, 480);
    EXPECT_EQ(LessonWindowSize("Small").width, 800);
    EXPECT_EQ(LessonWindowSize("").height, 600);

    EXPECT_TRUE(IsYes("yes"));
    EXPECT_TRUE(IsYes("YES"));
    EXPECT_FALSE(IsYes("Y"));
    EXPECT_FALSE(IsYes(""));

    // The default is the opposite of IsYes: an empty value hides nothing here, while it is not a
    // yes there. Only the word no switches the commands off, so False still shows them.
    EXPECT_FALSE(ShowCommands("NO"));
    EXPECT_FALSE(ShowCommands("no"));
    EXPECT_TRUE(ShowCommands("False"));
    EXPECT_TRUE(ShowCommands("Yes"));
    EXPECT_TRUE(ShowCommands(""));

    const struct {
        // Indexes run from 0 to 23 and whatever cannot be used falls back to 5. The row with 0
        // keeps a real zero apart from text that is no number, such as x, which must give 5.
        const char* value;
        int index;
    } colors[] = {{"23", 23}, {"0", 0}, {" 7", 7}, {"5", 5}, {"", 5}, {"24", 5}, {"-1", 5}, {"99", 5}, {"x", 5}};
    for (const auto& c : colors) EXPECT_EQ(CommandColorIndex(c.value), c.index) << c.value;
    EXPECT_EQ(kCommandColors[5], 0xFFFF00u);
    EXPECT_EQ(kCommandColors[23], 0u);
}

namespace {

// A userint.mle file: UTF-16 little-endian bytes of the text.
std::string File(std::u16string_view text) {
    // No byte order mark is added; a test that wants one puts U+FEFF into its text.
    std::string bytes;
    for (char16_t c : text) {
        // The low byte goes first: U+4E2D becomes 2D 4E.
        bytes.push_back(char(c & 0xFF));
        bytes.push_back(char(c >> 8));
    }
    return bytes;
}

}  // namespace

TEST(UserInt, EverySlotFromItsSection) {
    std::u16string text = u"\xFEFFLeading words [1] not a section\r\n";
    // Each section gets its own letter, so a text in the wrong slot shows up: 27 is spelt from the
    // digits 2 and 7 and holds "Text F". The blank lines after the header, with both kinds of line
    // end, must be skipped.
    for (int section : {22, 23, 24, 25, 26, 27, 28, 29, 30, 31})
        text += u"[" + std::u16string(1, char16_t(u'0' + section / 10)) + char16_t(u'0' + section % 10) +
                u"] header words\r\n\r\n\nText " + char16_t(u'A' + section - 22) + u"\r\n";
    text += u"[15.] options\nKurzer Text \u00E4\u4E2D\n";
    text += u"[32] not read\r\nignored\r\n";
    const UserIntTexts t = ReadUserInt(File(text));
    for (int section = 22; section <= 31; ++section)
        EXPECT_EQ(t[UserIntSlot(section)], u"Text " + std::u16string(1, char16_t(u'A' + section - 22))) << section;
    EXPECT_EQ(t[UserIntSlot(15)], u"Kurzer Text \u00E4\u4E2D");
    EXPECT_EQ(UserIntSlot(32), -1);
    EXPECT_EQ(UserIntSlot(21), -1);
}

TEST(UserInt, LinesAndLimits) {
    // A header without text leaves its slot empty; the next header is still read.
    UserIntTexts t = ReadUserInt(File(u"[22]\r\n\r\n[23]\r\nSecond\r\n[24]"));
    // Slots are written as plain numbers from here on: section 22 is slot 0, 23 is slot 1, and so
    // on up to section 30 in slot 8.
    EXPECT_EQ(t[0], u"");
    EXPECT_EQ(t[1], u"Second");
    EXPECT_EQ(t[2], u"");

    // A 300-character line gives its first 255; what follows the line is read on.
    const std::u16string longLine(300, u'x');
    // The 45 characters over the limit must be dropped with their line; they may not hide the
    // header that follows.
    t = ReadUserInt(File(u"[25]\r\n" + longLine + u"\r\n[26]\r\nafter"));
    EXPECT_EQ(t[3], longLine.substr(0, 255));
    EXPECT_EQ(t[4], u"after");

    // Only the first 90,000 characters are looked at.
    std::u16string big = u"[27]\r\nearly\r\n";
    // Six is the length of "[28]" with its line end, so "late" begins exactly at the limit.
    big.resize(kUserIntMaxUnits - 6, u' ');
    big += u"[28]\r\nlate\r\n";  // the header fits, its text does not
    big += u"[29]\r\nbeyond\r\n";
    t = ReadUserInt(File(big));
    EXPECT_EQ(t[5], u"early");
    EXPECT_EQ(t[6], u"");
    EXPECT_EQ(t[7], u"");

    // A missing file, an odd last byte and a header at the very end.
    EXPECT_EQ(ReadUserInt("")[0], u"");
    // Eight characters make 16 bytes; the seventeenth is half a character and must not disturb
    // "ab".
    std::string odd = File(u"[30]\r\nab");
    odd.push_back('c');
    EXPECT_EQ(ReadUserInt(odd)[8], u"ab");
    EXPECT_EQ(ReadUserInt(File(u"[3"))[8], u"");
}

TEST(SettingsValues, DesktopOptionKeys) {
    DesktopOptions o;
    o.wordWrap = true;
    o.chineseMode = 0x200 | 0x4;
    o.dictOptions = 0x8000 | 0x100 | 0x400 | (1u << 23);
    const auto entries = DesktopOptionEntries(o);
    // An absent key gives a text that no expectation uses, so it cannot pass for an empty value.
    auto value = [&](const char* key) {
        for (const auto& [k, v] : entries)
            if (k == key) return v;
        return std::string("(missing)");
    };
    EXPECT_EQ(value("Wordwrap"), "Yes");
    EXPECT_EQ(value("Statusbar"), "Yes");
    EXPECT_EQ(value("NoCache"), "Yes");
    EXPECT_EQ(value("Word"), "Yes");
    EXPECT_EQ(value("Tone"), "No");
    EXPECT_EQ(value("DictMatch"), "Anything");  // the first of the match bits in this order wins
    EXPECT_EQ(value("DictSearchIn"), "Main Entry Field");
    EXPECT_EQ(value("DictSource"), "Highlighted Text");
    EXPECT_EQ(value("DictMatchCase"), "No");
    EXPECT_EQ(value("DictMode"), "Browse");
    EXPECT_EQ(entries.size(), 15u);

    o.dictOptions = 0x4000 | 0x80000;
    // Reading by position makes the order of the entries part of what is checked.
    EXPECT_EQ(DesktopOptionEntries(o)[10].second, "Field");
    EXPECT_EQ(DesktopOptionEntries(o)[12].second, "Clipboard");
    o.dictOptions = 0;  // no match bit: a value that reads back as no match rule
    EXPECT_EQ(DesktopOptionEntries(o)[10].second, "None");
}

TEST(SettingsValues, FileMenuFoundByItsText) {
    // With a pane maximised its system menu stands first.
    EXPECT_EQ(FileMenuPosition({"", "&File", "&Edit"}, "&File"), 1u);
    EXPECT_EQ(FileMenuPosition({"&Fichier", "&Edit"}, "&Fichier"), 0u);
    EXPECT_EQ(FileMenuPosition({"&Datei und mehr"}, "&Datei un"), 0u);  // compared as 9 characters
    // No match gives 10, a position past the end of this two-item bar.
    EXPECT_EQ(FileMenuPosition({"&Edit", "&View"}, "&File"), 10u);
}

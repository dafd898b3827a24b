// Documents: slot names, the checks of a file's start, and files through the eight formats.
#include "editor/conv/core/ConvTable.h"
#include "editor/conv/core/LineCodecs.h"
#include "editor/conv/core/TextDocument.h"
#include "base/core/FileIO.h"
#include "testing/paths/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace conv;

namespace {

// Takes a view so that a std::string built with an explicit length keeps its zero bytes; a bare
// literal would end at the first one.
base::Bytes B(std::string_view s) { return base::Bytes(s.begin(), s.end()); }

// Runs the start check and the decoder as a real load does. Any question gets the second button,
// which keeps the format asked for in most rows of the start-check table below. The conversion
// table is an empty one, so format 8 cannot be tested through this helper.
std::vector<DocLine> Load(std::string_view file, uint32_t format, SurrogateMap& map) {
    const base::Bytes bytes = B(file);
    const DocStart start = CheckDocumentStart(format, bytes, [](int) { return kAnswerSecond; });
    return DecodeDocument(bytes, start, ConvTable(), map).Lines();
}

// Needs the map that Load filled, since placeholders in the lines turn back into their characters
// through it.
std::string Save(const std::vector<DocLine>& lines, uint32_t format, const SurrogateMap& map) {
    return EncodeDocument(format, lines, ConvTable(), map);
}

}  // namespace

TEST(DocSlots, NamesWithFormatSuffixes) {
    struct Case {
        std::u16string_view name;
        std::u16string_view path, title;
        // The format read from the suffix; a name without a recognised suffix gives 1, and its
        // parentheses stay part of the path.
        uint32_t format;
    } cases[] = {
        {u"texts\\a.txt(UTF-8)", u"texts\\a.txt", u"a.txt", 5},
        {u"a.txt(utf-8)", u"a.txt(utf-8)", u"a.txt(utf-8)", 1},  // the comparison is exact
        {u"c:\\x\\a b.txt (Byte Rev'd)", u"c:\\x\\a b.txt", u"a b.txt", 4},  // a recent-list entry
        {u"c:\\x\\notes (draft).txt", u"c:\\x\\notes (draft).txt", u"notes (draft).txt", 1},
        {u"c:\\dir(Other)\\b.txt", u"c:\\dir(Other)\\b.txt", u"b.txt", 1},  // a '(' before the last backslash
        {u"d.txt(Other)", u"d.txt", u"d.txt", 8},
    };
    for (const Case& c : cases) {
        // Starts each row from an empty slot, so a value left by the row before cannot make a
        // check pass.
        ClearDocSlot(2);
        SetDocSlotName(c.name, 2);
        EXPECT_EQ(GetDocSlotPath(2), c.path);
        EXPECT_EQ(GetDocSlotTitle(2), c.title);
        EXPECT_EQ(GetDocSlotFormat(2), c.format);
    }
    // The lesson slot puts its own extension in place of the one given: one.txt is kept as one.OVA
    // in path, title and extension alike.
    SetDocSlotName(u"c:\\les\\one.txt", kLessonSlot);
    EXPECT_EQ(GetDocSlotPath(kLessonSlot), u"c:\\les\\one.OVA");
    EXPECT_EQ(GetDocSlotTitle(kLessonSlot), u"one.OVA");
    EXPECT_EQ(GetDocSlot(kLessonSlot).extension, u".OVA");
    ClearDocSlot(kLessonSlot);
    EXPECT_EQ(GetDocSlotFormat(kLessonSlot), 0u);
    EXPECT_TRUE(GetDocSlotPath(kLessonSlot).empty());
}

TEST(DocSlots, PathHelpers) {
    // Only what follows the last dot of the file name is replaced, so the dot in folder b.c stays;
    // in the next check the name has no dot and the extension is appended.
    EXPECT_EQ(ReplaceExtension(u"a\\b.c\\kbd.map", u".OVK"), u"a\\b.c\\kbd.OVK");
    EXPECT_EQ(ReplaceExtension(u"a.b\\kbd", u".OVK"), u"a.b\\kbd.OVK");
    EXPECT_EQ(GetPathFolder(u"c:\\x\\y.txt"), u"c:\\x");
    EXPECT_EQ(GetPathFileName(u"c:\\x\\y.txt"), u"y.txt");
    // A dot in a folder's name is no extension, and '/' separates as '\\' does.
    EXPECT_EQ(ReplaceExtension(u"C:\\Users\\j.smith\\kbd", u".OVK"), u"C:\\Users\\j.smith\\kbd.OVK");
    EXPECT_EQ(ReplaceExtension(u"Z:/home/x/.cache/unit.1.map", u".OGI"), u"Z:/home/x/.cache/unit.1.OGI");
    // A file directly under a drive keeps the backslash in its folder, as "c:" alone would mean
    // the drive's current folder; deeper folders come back without a separator at the end.
    EXPECT_EQ(GetPathFolder(u"c:\\y.txt"), u"c:\\");
    EXPECT_EQ(GetPathFolder(u"Z:/Lab Jos\u00E9.v2/y.txt"), u"Z:/Lab Jos\u00E9.v2");
    EXPECT_EQ(GetPathFileName(u"Z:/Lab Jos\u00E9.v2/y.txt"), u"y.txt");
    // The only dot stands in the folder j.smith, so the slot's extension must be empty rather than
    // ".smith\notes".
    SetDocSlotFile(3, u"C:\\Users\\j.smith\\notes", 1);
    EXPECT_EQ(GetDocSlot(3).extension, u"");
    SetDocSlotFile(3, u"Z:/Lab Jos\u00E9.v2/unit 1.v2.txt", 1);
    EXPECT_EQ(GetDocSlotTitle(3), u"unit 1.v2.txt");
    EXPECT_EQ(GetDocSlot(3).extension, u".txt");
    // Only the suffix at the end names a format, and the space before it goes too. "(old)" in the
    // folder is left alone, and so is a real format name there, as the next case shows.
    SetDocSlotName(u"Z:/Lab (old)/a.txt (UTF-8)", 3);
    EXPECT_EQ(GetDocSlotPath(3), u"Z:/Lab (old)/a.txt");
    EXPECT_EQ(GetDocSlotFormat(3), 5u);
    SetDocSlotName(u"Z:/Lab (UTF-8)/a.txt", 3);
    EXPECT_EQ(GetDocSlotPath(3), u"Z:/Lab (UTF-8)/a.txt");
    ClearDocSlot(3);
    // An earlier file title and the "*" marks are dropped before the new title is added, so
    // loading again and again does not make the window title grow.
    for (const char16_t* before : {u"Document 1 : old.txt", u"Document 1 *", u"Document 1 * : old.txt *", u"Document 1"})
        EXPECT_EQ(ComposeDocumentTitle(before, u"new.txt"), u"Document 1 : new.txt");
    std::u16string s = u"ab\n";
    TrimTrailingLF(s);
    EXPECT_EQ(s, u"ab");
    // A string that is nothing but a line feed is left as it is, unlike "ab\n", which loses its
    // last character.
    s = u"\n";
    TrimTrailingLF(s);
    EXPECT_EQ(s, u"\n");
}

TEST(DocStartChecks, WarningsAndWhereTheTextStarts) {
    // Lengths are given because the strings hold zero bytes. The literal of `bom` is split after
    // \xfe since the letter a is a hex digit and would be taken into the escape. In `native` the
    // text starts at byte 6, after the two mark bytes and "OV" in UTF-16; `tiny`, with 4 bytes, is
    // shorter than that.
    const std::string native("\xff\xfeO\0V\0a\0", 8), bom("\xff\xfe" "a\0", 4), rev("\xfe\xff\0a", 4),
        plain = "abcdefgh", tiny = "abcd";
    struct Case {
        const char* what;
        std::string file;
        uint32_t format;
        int answer;
        int asked;  // 0: no question
        bool cancelled;
        // The format after the check, which an answer may have changed: a native file opened as
        // format 3 becomes 1 with the first button, while the second button on a file opened as 2
        // keeps 2 and starts the text at byte 2.
        uint32_t format2;
        size_t offset;
        // True when each unit has its high byte first. A reversed file opened as format 2 keeps
        // that number and is told apart only by this flag.
        bool swapped;
    } cases[] = {
        {"native as native", native, 1, 0, 0, false, 1, 6, false},
        {"native as no-header, first button", native, 3, kAnswerFirst, 325, false, 1, 6, false},
        {"native as BOM, second button", native, 2, kAnswerSecond, 325, false, 2, 2, false},
        {"native as ANSI, cancel", native, 7, kAnswerCancel, 325, true, 7, 0, false},
        {"BOM as BOM", bom, 2, 0, 0, false, 2, 2, false},
        {"BOM as native, first button", bom, 1, kAnswerFirst, 330, false, 2, 2, false},
        {"BOM as native, second button", bom, 1, kAnswerSecond, 330, false, 1, 0, false},
        {"reversed as BOM", rev, 2, 0, 0, false, 2, 2, true},
        {"reversed as its own format", rev, 4, 0, 0, false, 4, 2, true},
        {"reversed as ANSI, first button", rev, 7, kAnswerFirst, 330, false, 2, 2, true},
        {"plain as ANSI", plain, 7, 0, 0, false, 7, 0, false},
        {"plain as native, first button", plain, 1, kAnswerFirst, 320, false, 7, 0, false},
        {"plain as native, second button", plain, 1, kAnswerSecond, 320, false, 1, 6, false},
        {"plain as BOM, second button", plain, 2, kAnswerSecond, 320, false, 2, 0, false},
        {"4 bytes as native, second button", tiny, 1, kAnswerSecond, 320, false, 7, 0, false},
        {"plain as UTF-8", plain, 5, 0, 0, false, 5, 0, false},
    };
    for (const Case& c : cases) {
        // Stays 0 unless the check calls back, so a row that expects 0 also proves that no
        // question was put.
        int asked = 0;
        const base::Bytes file = B(c.file);
        const DocStart s = CheckDocumentStart(c.format, file, [&](int id) {
            asked = id;
            return c.answer;
        });
        EXPECT_EQ(asked, c.asked) << c.what;
        EXPECT_EQ(s.cancelled, c.cancelled) << c.what;
        EXPECT_EQ(s.format, c.format2) << c.what;
        // After a cancel the caller stops without decoding, so where the text starts is not
        // compared.
        if (!s.cancelled) {
            EXPECT_EQ(s.offset, c.offset) << c.what;
            EXPECT_EQ(s.swapped, c.swapped) << c.what;
        }
    }
}

TEST(Documents, EveryFormatLoadsAndSavesBackByteForByte) {
    struct Case {
        // Format 8 is absent because Load has no table for it. The rows mix missing final line
        // ends, an empty line and a surrogate pair. In the format 6 row, +AOk is U+00E9 with its
        // shift ended by the line end alone, while +Jjo- is U+263A closed by a hyphen and followed
        // by a literal one; saving has to make the same choices.
        uint32_t format;
        std::string file;
    } cases[] = {
        {1, std::string("\xff\xfeO\0V\0a\0\r\0\n\0\xe9\0", 14)},
        {2, std::string("\xff\xfe" "a\0\r\0\n\0\x34\xd8\x1e\xdd\r\0\n\0", 16)},
        {3, std::string("a\0\x2d\x4e\r\0\n\0", 8)},
        {4, std::string("\xfe\xff\0a\0\r\0\n\x4e\x2d", 10)},
        {5, "caf\xc3\xa9\r\n\xf0\x9d\x84\x9e\r\n\r\nend"},
        {6, "+AOk\r\nHi Mom -+Jjo--!\r\n"},
        {7, "caf\xe9\r\nx"},
    };
    for (const Case& c : cases) {
        SurrogateMap map;
        // Placeholders are handed out through the map, so each format starts with an empty one.
        ClearSurrogateMap(map);
        const auto lines = Load(c.file, c.format, map);
        EXPECT_EQ(Save(lines, c.format, map), c.file) << "format " << c.format;
    }
}

TEST(Documents, SupplementaryCharactersThroughUtf16AndUtf8) {
    SurrogateMap map;
    ClearSurrogateMap(map);
    // The bytes 34 D8 1E DD are the units D834 DD1E, that is U+1D11E. Read from UTF-16, the pair
    // becomes a single placeholder unit, U+EA01 for the first one in a cleared map.
    auto lines = Load(std::string("\xff\xfe\x34\xd8\x1e\xdd", 6), kFormatBom, map);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, u"\uea01");
    // Saved as UTF-8 too, the placeholder becomes its character again.
    EXPECT_EQ(Save(lines, kFormatUtf8, map), "\xf0\x9d\x84\x9e");
    lines = Load("\xf0\x9d\x84\x9e", kFormatUtf8, map);
    // Read from UTF-8, the same character stays a surrogate pair in the line, and no placeholder
    // stands for it.
    EXPECT_EQ(lines[0].text, u"\xd834\xdd1e");
    EXPECT_EQ(Save(lines, kFormatUtf8, map), "\xf0\x9d\x84\x9e");
    // A private-use character of the placeholder range in a UTF-8 file is written back unchanged.
    lines = Load("\xee\xa8\x81", kFormatUtf8, map);
    // EE A8 81 is U+EA01, the very unit the first load used as a placeholder. It must come out as
    // the unit 01 EA and not as the pair D834 DD1E.
    EXPECT_EQ(Save(lines, kFormatBom, map), std::string("\xff\xfe\x01\xea", 4));
}

TEST(Documents, LineEnds) {
    SurrogateMap map;
    ClearSurrogateMap(map);
    // A long line stays one line; LF alone and U+2029 end lines too; a soft end writes nothing.
    const std::string longLine(5000, 'x');
    // E2 80 A9 is U+2029. The literal is split before "b", which would otherwise be read as part
    // of the hex escape.
    auto lines = Load(longLine + "\na\xe2\x80\xa9" "b", kFormatUtf8, map);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text.size(), 5000u);
    EXPECT_TRUE(lines[0].hardEnd);
    EXPECT_EQ(lines[1].text, u"a");
    EXPECT_TRUE(lines[1].hardEnd);
    // Nothing ends the text after "b", so the last line has no hard end and saving adds none.
    EXPECT_FALSE(lines[2].hardEnd);
    const std::vector<DocLine> wrapped = {{u"soft ", false}, {u"wrap", true}, {u"", false}};
    EXPECT_EQ(Save(wrapped, kFormatAnsi, map), "soft wrap\r\n");
    // Arabic lines are shaped as they are read.
    lines = Load("\xd8\xa8\xd9\x8a\xd8\xaa ", kFormatUtf8, map);
    // Beh, yeh and teh come back as their initial, medial and final forms, with U+202B put in
    // front of the line; the space at the end is kept.
    EXPECT_EQ(lines[0].text, u"\u202b\ufe91\ufef4\ufe96 ");
}

// A single-byte encoding's document is read by its bytes; it must give what the same text read from UTF-8
// gives: the text with its Arabic shaped, U+0000 kept where no line is shaped, the sources, the line ends.
TEST(Documents, WindowsArabicReadsAsUtf8Does) {
    ConvTable table;
    base::Bytes tableBytes;
    ConvLoadError error;
    // The table comes from the data folder named by OV_DATA_DIR. Without it nothing below has a
    // meaning, so the test stops here.
    ASSERT_TRUE(base::ReadFileBytes(std::filesystem::path(ovtest::EnvPath("OV_DATA_DIR")) / "conversions" /
                                        ConvTableFileName(34),
                                    1 << 20, &tableBytes));
    ASSERT_TRUE(table.Parse(34, tableBytes, &error));
    // The explicit lengths keep the embedded U+0000, where a view made from the literal alone
    // would stop.
    const std::u16string_view lines[] = {
        std::u16string_view(u"Lesson\0 1, caf\u00E9", 16),
        std::u16string_view(u"\u0628\u064E\u0628\0\u0628 x", 7),    // a mark, and U+0000 between letters
        u"Lesson 1, page 23: \u0628\u064A\u062A.",                    // Arabic after a long Latin start
        u"\u0627\u0644\u0639\u0631\u0628\u064A\u0629\u060C text",
        u"",
        u"\u0645\u0631\u062D\u0628\u0627\u064B",                       // the last line, no end
    };
    std::string cp1256, utf8;
    for (size_t i = 0; i < std::size(lines); ++i) {
        const bool last = i + 1 == std::size(lines);
        // One byte a character; the table writes no U+0000, which is put in by hand.
        std::string line;
        EncodeByteLine(table, lines[i], false, line);
        // Position k means the same character in both strings only because this encoding gives one
        // byte for each.
        for (size_t k = 0; k < line.size(); ++k)
            if (lines[i][k] == 0) line[k] = '\0';
        cp1256 += line;
        EncodeUtf8(lines[i], false, utf8);
        const char* end = last ? "" : i % 2 ? "\n" : "\r\n";
        cp1256 += end;
        utf8 += end;
    }
    SurrogateMap map;
    ClearSurrogateMap(map);
    // The starts are written by hand with the text at byte 0, so no start check can ask or change
    // the format. Only the byte reading needs the table.
    const DocText bytes = DecodeDocument(B(cp1256), DocStart{false, kFormatOther, 0, false}, table, map);
    const DocText units = DecodeDocument(B(utf8), DocStart{false, kFormatUtf8, 0, false}, ConvTable(), map);
    EXPECT_EQ(bytes.text, units.text);
    EXPECT_EQ(bytes.sources, units.sources);
    // Stops on a wrong count, because the loop below indexes both line lists by the expected
    // number.
    ASSERT_EQ(bytes.lines.size(), std::size(lines));
    ASSERT_EQ(units.lines.size(), std::size(lines));
    for (size_t i = 0; i < std::size(lines); ++i) {
        SCOPED_TRACE(i);
        const DocLineSpan &a = bytes.lines[i], &b = units.lines[i];
        EXPECT_EQ(a.from, b.from);
        EXPECT_EQ(a.length, b.length);
        EXPECT_EQ(a.hardEnd, b.hardEnd);
        EXPECT_EQ(a.lfOnly, b.lfOnly);
        EXPECT_EQ(a.shaped, b.shaped);
    }
    EXPECT_EQ(bytes.LineText(0), lines[0]) << "a line without Arabic keeps its U+0000";
    EXPECT_TRUE(bytes.lines[1].shaped);
    EXPECT_EQ(bytes.LineText(1).find(u'\0'), std::u16string_view::npos) << "shaping drops U+0000";
}

// The font engine's text data: the Unicode font list, the default list written into an empty file, the legacy
// face names and their built-in defaults.
#include "langinfo/font/core/FontInf.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace ovkey::font {
namespace {

// Each entry is ended by a zero and the list by an empty one, so "After The End" is not reached.
// Comments, lines without an equals sign, empty names and the 32-character name are dropped whole,
// while a bad height costs only its own place.
TEST(FontList, EntriesInFileOrderWithDefaultsForBadHeights) {
    // The s suffix keeps the whole literal; a plain const char* conversion would stop at the first
    // zero.
    const std::string section =
        "Liberation Serif=11,15,18,20,30,44,60,20\0"
        "; a comment\0"
        "no equals sign\0"
        "=1,2,3\0"
        "Junk Heights=10,x,12,,5000,-3,66\0"
        "A Face Name Of Thirty-Two Chars!=1,2,3,4,5,6,7,8\0"
        "Short=9,9\0"
        "\0"
        "After The End=1,1,1,1,1,1,1,1\0"s;
    const std::vector<FontListLine> list = ParseFontList(section);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].face, "Liberation Serif");
    EXPECT_EQ(list[0].heights, (Heights{11, 15, 18, 20, 30, 44, 60, 20}));
    EXPECT_EQ(list[1].face, "Junk Heights");
    // Bad heights take the default of their position: x gives 16, the empty field 21, 5000 gives
    // 32, -3 gives 48, and the missing eighth 21. The good values 10, 12 and 66 stay where they
    // were.
    EXPECT_EQ(list[1].heights, (Heights{10, 16, 12, 21, 32, 48, 66, 21}));
    EXPECT_EQ(list[2].face, "Short");
    EXPECT_EQ(list[2].heights, (Heights{9, 9, 19, 21, 32, 48, 66, 21}));
}

// Defaults go directly under an existing [Fonts] header, ahead of its comment, since a comment is
// no entry. Without that section it is appended after a blank line, and bare line feeds come back
// as CR LF.
TEST(FontList, DefaultsAreWrittenOnlyWhereTheSectionHasNoEntries) {
    const std::string defaults =
        "Times New Roman=12,16,19,21,32,48,66,21\r\nArial=12,16,19,21,32,48,66,21\r\n"
        "Courier New=12,16,19,21,32,48,66,21\r\nMS Gothic=12,16,19,21,32,48,66,21\r\n"
        "MS Song=12,16,19,21,32,48,66,21\r\nMingLiU=12,16,19,21,32,48,66,21\r\n"
        "BatangChe=12,16,19,21,32,48,66,21\r\nSimSun=12,16,19,21,32,48,66,21\r\n"
        "Bitstream Cyberbit=12,16,19,21,32,48,66,21\r\n";
    struct {
        const char* name;
        std::string file;
        // No value means the file needs no change; EnsureFontListFile writes only when it gets
        // one. The last case also shows that "[ fonts ]" matches despite its case and spaces.
        std::optional<std::string> expected;
    } const kCases[] = {
        {"new file", "", "[Fonts]\r\n" + defaults},
        {"other sections only", "[Other]\nk=v\n", "[Other]\r\nk=v\r\n\r\n[Fonts]\r\n" + defaults},
        {"empty section", "[Fonts]\r\n; nothing yet\r\n[Other]\r\nk=v\r\n",
         "[Fonts]\r\n" + defaults + "; nothing yet\r\n[Other]\r\nk=v\r\n"},
        {"section with an entry", "[Other]\r\n[ fonts ]\r\nFoo=1,2,3,4,5,6,7,8\r\n", std::nullopt},
    };
    for (const auto& c : kCases) EXPECT_EQ(WithDefaultFontList(c.file), c.expected) << c.name;
}

// The index is the high byte of a render code. A number inside a face name need not be its index:
// 0x28 gives OVMapa24, while 0x24 gives Songti. An empty face, as for 0x2A, differs from the
// Songti that other indexes fall back to.
TEST(LegacyFaces, BuiltInDefaults) {
    struct {
        int index;
        const char* face;
    } const kCases[] = {
        {0x00, "Times New Roman"}, {0x02, "Times New Roman"}, {0x1E, "Times New Roman"}, {0xF1, "Times New Roman"},
        {0x03, "Sans"},            {0x1F, "Sans"},            {0x04, "Arial"},           {0xF7, "Arial"},
        {0x05, "Tel Aviv"},        {0x06, "Sahara"},          {0xFB, "Sahara"},          {0xFE, "Sahara"},
        {0x08, "OVMirra"},         {0x09, "OVKalpa1"},        {0x0D, "OVKalpa5"},        {0x17, "OVKalpa6"},
        {0x0E, "Bangkok"},         {0x0F, "OVNorsa"},         {0x10, "Georgian"},        {0x13, "OVTessa"},
        {0x16, "OVQuill"},         {0x18, "OVHarsa"},         {0x1D, "OVHarsa"},         {0x20, "OVMapa20"},
        {0x23, "OVMapa23"},        {0x25, "OVMapa25"},        {0x27, "OVMapa27"},        {0x28, "OVMapa24"},
        {0x29, "OVDotto"},         {0xF3, "OVMapaF3"},        {0xF8, "OVMapaF8"},        {0xEE, "Ethiopic"},
        {0x2A, ""},                {0x2E, ""},                {0xEB, ""},                {0x11, "Songti"},
        {0x24, "Songti"},          {0x2F, "Songti"},          {0xEA, "Songti"},          {0xF9, "Songti"},
        {0xFF, "Songti"},
    };
    for (const auto& c : kCases) EXPECT_EQ(DefaultLegacyFace(c.index), c.face) << std::hex << c.index;
}

// Keys are hexadecimal in either case, and spaces around key and value are dropped, so " 1a = Foo
// Bar " fills 0x1A.
TEST(LegacyFaces, FaceNamesSection) {
    const std::string section =
        "00=Liberation Serif\0 1a = Foo Bar \0ZZ=bad key\0123=bad key\0FF=\0"
        "05=A Face Name Of Thirty-Two Chars!\0; 06=comment\0"s;
    const auto faces = ParseLegacyFaceNames(section);
    EXPECT_EQ(faces[0x00], "Liberation Serif");
    EXPECT_EQ(faces[0x1A], "Foo Bar");
    // Empty is not the same as absent: LoadFaceTable puts the built-in face only where there is no
    // value, so "FF=" replaces Songti with nothing.
    EXPECT_EQ(faces[0xFF], "") << "an empty value names no face";
    EXPECT_EQ(faces[0x05], std::nullopt) << "too long for a face";
    EXPECT_EQ(faces[0x06], std::nullopt);
    EXPECT_EQ(faces[0x12], std::nullopt);
}

// An ending is removed only if it matches the given index, in either case: "_fc" goes for 0xFC,
// but "_05" stays for 6. Index 0 keeps "_00", because CreateWinOrvFont adds no ending for that
// index.
TEST(LegacyFaces, SuffixOfTheIndexIsTakenOffReportedFaces) {
    struct {
        const char* reported;
        int index;
        const char* face;
    } const kCases[] = {
        {"Tel Aviv_05", 5, "Tel Aviv"}, {"Sahara_fc", 0xFC, "Sahara"}, {"Tel Aviv_05", 6, "Tel Aviv_05"},
        {"Liberation_00", 0, "Liberation_00"}, {"_1A", 0x1A, ""},  {"Arial", 4, "Arial"},
    };
    for (const auto& c : kCases) EXPECT_EQ(WithoutLegacySuffix(c.reported, c.index), c.face) << c.reported;
    // Two upper-case digits; ScalePercent also uses them, without the underscore, as a section
    // name.
    EXPECT_EQ(LegacySuffix(0x1A), "_1A");
}

}  // namespace
}  // namespace ovkey::font

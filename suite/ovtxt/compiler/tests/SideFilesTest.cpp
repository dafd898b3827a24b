// Folder descriptions into include files, clip files into clip lists.
#include "suite/ovtxt/compiler/tests/ScriptBuilder.h"

#include "lessonfile/core/LessonReader.h"

#include <gtest/gtest.h>

namespace ovscript::test {
namespace {

Bytes Ascii(std::string_view s) { return Bytes(s.begin(), s.end()); }

TEST(SideFilesTest, FolderDescriptionBecomesOneRecordPerLine) {
    // 8-bit, UTF-8 and UTF-16 descriptions give the same records.
    const std::string text = "<BO>French<BO> lessons\r\n; a comment\r\n\r\nLevel 1 <M:lv>";
    Bytes utf16 = {0xFF, 0xFE};
    for (char c : text) {
        utf16.push_back(uint8_t(c));
        utf16.push_back(0);
    }
    for (const Bytes& source : {Ascii(text), utf16}) {
        CompileResult r = CompileInclude(source);
        ASSERT_TRUE(r.output.has_value());
        const Bytes& f = *r.output;
        ASSERT_GE(f.size(), 94u);
        EXPECT_EQ(std::string(f.begin(), f.begin() + 12), "WinOrvan-I\r\n");
        lessonfile::ReadError e;
        std::optional<lessonfile::IncludeFile> inc = lessonfile::DecodeInclude(f, &e);
        ASSERT_TRUE(inc.has_value()) << e.message;
        ASSERT_EQ(inc->records.size(), 3u);
        EXPECT_EQ(Hex(inc->records[0]), Hex(Words("40E 401 616 E \"French\" 0 401 616 12 \" lessons\" 0 40F")));
        EXPECT_EQ(Hex(inc->records[1]), Hex(Words("40E 40F")));
        EXPECT_EQ(Hex(inc->records[2]), Hex(Words("40E 616 12 \"Level 1 \" 0 609 6 \"lv\" 0 40F")));
    }
}

TEST(SideFilesTest, LongDescriptionLineIsSplitBetweenCommands) {
    std::string line;
    for (int i = 0; i < 40; ++i) line += "<BO>word <BO>";  // 40 x (2 + 16 + 2) bytes
    CompileResult r = CompileInclude(Ascii(line));
    ASSERT_TRUE(r.output.has_value());
    lessonfile::ReadError e;
    std::optional<lessonfile::IncludeFile> inc = lessonfile::DecodeInclude(*r.output, &e);
    ASSERT_TRUE(inc.has_value());
    ASSERT_EQ(inc->records.size(), 2u);
    EXPECT_LE(inc->records[0].size(), 512u);
    EXPECT_EQ(inc->records[0].size() + inc->records[1].size(), 2u + 40u * 20u + 2u);
    EXPECT_EQ(Hex(Bytes(inc->records[1].end() - 2, inc->records[1].end())), "0F 04");  // the line's own end
}

TEST(SideFilesTest, ClipFileBecomesTheClipList) {
    CompileResult r = CompileClipList(Ascii("[hello.wav]\r\nhello=120, 1840\r\nbye = 2000,3000\r\n"
                                            "; not a clip\r\n[empty.wav]\r\n[cdaudio]\r\ntrack2=0, 65000\r\n"));
    ASSERT_TRUE(r.output.has_value());
    Bytes expected = Ascii("WinOrvan-M\r\n");
    Bytes rest = Words("0 0 0 3 2 d:0000003F 0 0 'hello.wav' b:00 2 'hello' b:00 d:00000078 d:00000730 "
                       "'bye' b:00 d:000007D0 d:00000BB8 'cdaudio' b:00 1 'track2' b:00 d:00000000 d:0000FDE8");
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(Hex(*r.output), Hex(expected));
}

TEST(SideFilesTest, BadClipLinesAreRefusedWithTheirLine) {
    // Line 0: a fault of a clip or medium as a whole, named in the message.
    struct Case { const char* text; int line; const char* says; };
    const Case cases[] = {
        {"hello=1,2\n", 1, "outside"},                            // before any section
        {"[a.wav]\nhello\n", 2, "no key"},                        // no value
        {"[a.wav]\nx=1\n", 2, "two whole numbers"},                     // one number
        {"[a.wav]\n\nx=5,2\n", 0, "x of a.wav ends before"},
        {"[a.wav]\nx=1,99999999999\n", 2, "two whole numbers"},         // beyond 32 bits
        {"[a.wav]\nx=1,                         2\n", 2, "24"},            // longer than the clip editor reads
        {"[a.wav]\nabcdefghijklmnopqrstuvwxyz01=1,2\n", 2, "27"},
        {"[a.wav\n", 1, "unclosed"},
        {"[..\\a.wav]\nx=1,2\n", 0, "lesson's folder"},
        {"[C:\\media\\a.wav]\nx=1,2\n", 0, "lesson's folder"},
    };
    for (const Case& c : cases) {
        CompileResult r = CompileClipList(Ascii(c.text));
        EXPECT_FALSE(r.output.has_value()) << c.text;
        ASSERT_FALSE(r.errors.empty()) << c.text;
        EXPECT_EQ(r.errors[0].line, c.line) << c.text;
        EXPECT_NE(r.errors[0].message.find(c.says), std::string::npos) << r.errors[0].message;
    }
    // A text editor's byte-order mark is no part of the first section's name.
    EXPECT_TRUE(CompileClipList(Ascii("\xEF\xBB\xBF[a.wav]\nx=1,2\n")).output.has_value());
}

TEST(SideFilesTest, MediaNamedInUtf8IsWarnedAbout) {
    // A Greek name saved in UTF-8 by a text editor: the player reads the names as 8-bit text of the code page
    // and would not find the file, so the author is told, naming it. An 8-bit name past ASCII is the clip
    // editor's own form and passes.
    struct Case { const char* text; bool warned; };
    const Case cases[] = {
        {"[\xCF\x86\xCF\x89\xCE\xBD\xCE\xAE.wav]\nhello=0,1000\n", true},  // φωνή.wav in UTF-8
        {"[\xE9t\xE9.wav]\nhello=0,1000\n", false},                              // été.wav in Latin-1
        {"[plain.wav]\nhello=0,1000\n", false},
    };
    for (const Case& c : cases) {
        CompileResult r = CompileClipList(Ascii(c.text));
        EXPECT_TRUE(r.output.has_value()) << c.text;
        ASSERT_EQ(r.warnings.size(), c.warned ? 1u : 0u) << c.text;
        if (c.warned)
            EXPECT_NE(r.warnings[0].message.find("\xCF\x86\xCF\x89\xCE\xBD\xCE\xAE.wav\" is written in UTF-8"),
                      std::string::npos)
                << r.warnings[0].message;
    }
}

}  // namespace
}  // namespace ovscript::test

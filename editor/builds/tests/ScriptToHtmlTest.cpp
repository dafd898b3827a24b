/*
 * Checks script conversion at two levels. The table cases pass strings straight to
 * ScriptToHtmlBody and compare the returned HTML exactly. The fixture cases write bytes into a
 * scratch directory, run ConvertScriptToHtml on the paths, and then inspect the page on disk or
 * the error text. Expected strings are byte for byte, so a change in tag spelling, escaping or
 * line breaks shows up here.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "editor/builds/core/ScriptToHtml.h"

namespace {

using namespace std::string_literals;
using scripthtml::ScriptToHtmlBody;

// The script is a C string, so a case cannot contain a NUL character: the text would end there.
struct Case {
    const char* what;
    const char* script;
    const char* html;
};

TEST(ScriptToHtml, StyleCommandsBecomeElementsAndLinesBreaks) {
    // A command toggles its style, and a line end also switches styles off. In
    // "<BO>one\r\ntwo<BO>" the break has already ended bold, so the second <BO> opens it again and
    // the end of the text closes it, giving the empty "<B></B>".
    const Case cases[] = {
        {"centred", "<CE>Title<CE>", "<CENTER>Title</CENTER>"},
        {"colour", "a <RED>red<RED> word", "a <FONT COLOR=\"#FF0000\">red</FONT> word"},
        {"size", "<FS HUGE>big<FS HUGE>", "<FONT SIZE=7>big</FONT>"},
        {"short and long name are one switch", "<BO>x<BOLD>y", "<B>x</B>y"},
        {"B is blue, BO bold", "<B>x<B><BO>y<BO>", "<FONT COLOR=\"#0000A0\">x</FONT><B>y</B>"},
        {"bold still on at a line end is closed before the break", "<BO>one\r\ntwo<BO>",
         "<B>one</B><br>\r\ntwo<B></B>"},
        {"all styles on at a line end close, innermost first", "<IT><RED><UL>a\r\n",
         "<I><FONT COLOR=\"#FF0000\"><U>a</U></FONT></I><br>\r\n"},
        {"a style switched off under another keeps them nested", "<BO>a<IT>b<BO>c<IT>",
         "<B>a<I>b</I></B><I>c</I>"},
        {"what is open at the end of the text is closed", "<UL>tail", "<U>tail</U>"},
        {"a command that is no style is written as text", "<CUR:B1>ein <SOUND FILE a.wav>",
         "&lt;CUR:B1&gt;ein &lt;SOUND FILE a.wav&gt;"},
        {"commands are matched exactly", "<bo>x<Red>", "&lt;bo&gt;x&lt;Red&gt;"},
        {"a '<' without its '>' on the line is text", "1 < 2\r\n3 > 2 & \"q\"",
         "1 &lt; 2<br>\r\n3 &gt; 2 &amp; &quot;q&quot;"},
        {"lesson text cannot write markup", "<script>alert(1)</script><img src=x onerror=y>",
         "&lt;script&gt;alert(1)&lt;/script&gt;&lt;img src=x onerror=y&gt;"},
        {"text of other scripts passes through", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D <IT>\xE4\xBD\xA0<IT>",
         "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D <I>\xE4\xBD\xA0</I>"},
        {"empty", "", ""},
    };
    // EXPECT lets the remaining cases run after a mismatch, and the label tells which one failed.
    for (const Case& c : cases) EXPECT_EQ(ScriptToHtmlBody(c.script), c.html) << c.what;
}

// Each conversion starts with every style off: a style left on by one script does not turn the next inside out.
TEST(ScriptToHtml, EachConversionStartsAfresh) {
    EXPECT_EQ(ScriptToHtmlBody("<BO>left on"), "<B>left on</B>");
    // Must follow the call above, which ends with bold on. Were that state kept, the first <BO>
    // here would switch bold off and the result would be "x<B></B>".
    EXPECT_EQ(ScriptToHtmlBody("<BO>x<BO>"), "<B>x</B>");
}

class ScriptFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so different tests do not share files.
        dir_ = std::filesystem::temp_directory_path() /
               ("scripthtml-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // An interrupted run may have left files behind, since TearDown did not get to remove
        // them.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path Write(const char* name, const std::string& bytes) {
        // The temporary stream is closed at the end of this statement, so the bytes are on file
        // before the path is returned. Binary mode keeps "\r\n" unchanged.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return dir_ / name;
    }
    // A script as the editors save it: the signature, then the text in 16-bit units.
    static std::string Script(const std::u16string& text) {
        // The s suffix keeps the embedded zeros, giving six bytes; as a plain C string it would
        // stop after the 'O'.
        std::string bytes = "\xFF\xFEO\0V\0"s;
        for (char16_t u : text) {
            // Low byte first: U+00C9 becomes C9 00. A character beyond 16 bits arrives as two
            // units, so U+1F600 becomes 3D D8 00 DE.
            bytes += char(u & 0xFF);
            bytes += char(u >> 8);
        }
        return bytes;
    }
    std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path dir_;
};

TEST_F(ScriptFile, AScriptBecomesAPageWithTheHeadAndTail) {
    const auto source = Write("lesson.zel", Script(u"CWords\r\n?<BO>\u00C9t\u00E9<BO> \U0001F600\r\n"));
    const auto target = dir_ / "lesson.htm";
    std::string error;
    // ASSERT stops here on failure, as there would be no page to read.
    ASSERT_TRUE(scripthtml::ConvertScriptToHtml(source, target, &error)) << error;
    const std::string page = Read(target);
    // Searching backwards from position 0 can match only at the very start of the page.
    EXPECT_EQ(page.rfind("<HTML>\n<HEAD>\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n", 0),
              0u);
    EXPECT_NE(page.find("<TITLE>WinOrvan script</TITLE>\n</HEAD>\n<BODY>CWords<br>\r\n?<B>\xC3\x89t\xC3\xA9</B> "
                        "\xF0\x9F\x98\x80<br>\r\n</BODY>\n</HTML>"),
              std::string::npos)
        << page;
    // 7 + 1 + 7 characters: nothing, not even a newline, follows the closing tag.
    EXPECT_EQ(page.substr(page.size() - 15), "</BODY>\n</HTML>");
}

// A failed conversion says so and leaves an older page as it was.
TEST_F(ScriptFile, FailuresAreReportedAndLeaveTheTarget) {
    const auto target = Write("old.htm", "old page");
    std::string error;
    EXPECT_FALSE(scripthtml::ConvertScriptToHtml(dir_ / "missing.zel", target, &error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
    const auto plain = Write("plain.txt", "just text, no signature");
    EXPECT_FALSE(scripthtml::ConvertScriptToHtml(plain, target, &error));
    EXPECT_NE(error.find("not an OrvanScript"), std::string::npos);
    const auto source = Write("ok.zel", Script(u"x"));
    // The source is valid and the folder is never created, so this failure comes from the target
    // side.
    EXPECT_FALSE(scripthtml::ConvertScriptToHtml(source, dir_ / "no such folder" / "x.htm", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Read(target), "old page");
}

}  // namespace

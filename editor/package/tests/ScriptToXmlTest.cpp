#include "ScriptToXml.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "FileIO.h"

namespace {

using package::ConvertScriptBodyToXml;

constexpr char kBold[] = "<B>", kBoldEnd[] = "</B>", kItalic[] = "<I>", kItalicEnd[] = "</I>";
constexpr char kRed[] = "<FONT COLOR=#''FF0000''>";

TEST(ScriptToXml, FormattingTagsBecomeTheirHtmlForms) {
    struct Case {
        const char* script;
        std::string xml;
    };
    const Case kCases[] = {
        {"<BO>word<BO>", std::string(kBold) + "word" + kBoldEnd},
        {"<RED>word<RED>", std::string(kRed) + "word</FONT>"},
        {"<FS LARGE>x", "<FONT SIZE=5>x"},
        {"<B>blue<B>", "<FONT COLOR=#''0000A0''>blue</FONT>"},  // "B" is blue, not bold
        // Unknown names, lower case and closing forms pass as they stand; so does a doubled bracket.
        {"<bo>x</BO><NOPE>", "<bo>x</BO><NOPE>"},
        {"<<BO>>", "<<BO>>"},
        // Nothing is escaped, and other scripts pass as UTF-8.
        {"a & b > c \xce\xb1\xd7\x90", "a & b > c \xce\xb1\xd7\x90"},
        // A tag cut by the end of the text is converted and ends the conversion, with no bracket of its own.
        {"x<BO", "x<B"},
    };
    for (const Case& c : kCases) EXPECT_EQ(ConvertScriptBodyToXml(c.script), c.xml) << c.script;
}

TEST(ScriptToXml, LineEndsCloseTheLastAndFirstTags) {
    // The last tag closes first, then the line's first plain tag.
    EXPECT_EQ(ConvertScriptBodyToXml("<BO>a<IT>b\r\nc"),
              std::string(kBold) + "a" + kItalic + "b" + kItalicEnd + kBoldEnd + "<br/>\r\nc");
    // A tag closed on the line leaves no last tag: bold runs on into the next line.
    EXPECT_EQ(ConvertScriptBodyToXml("<BO>a<IT>b<IT>c\r\nd"),
              std::string(kBold) + "a" + kItalic + "b" + kItalicEnd + "c<br/>\r\nd");
    EXPECT_EQ(ConvertScriptBodyToXml("<RED>a\r\n"), std::string(kRed) + "a</FONT><br/>\r\n");
    // A lone LF starts a line but ends none.
    EXPECT_EQ(ConvertScriptBodyToXml("a\nb"), "a\nb");
}

TEST(ScriptToXml, MarkedLinesBecomeOneElementPerRun) {
    const std::string rubricOpen = "<rubric view=\"Candidate\">\r\n<material>\r\n<mattext texttype = \"text/html\">";
    const std::string rubricClose = "</mattext>\r\n</material>\r\n</rubric>";
    EXPECT_EQ(ConvertScriptBodyToXml("x\r\n!one\r\n!two\r\nplain\r\n"),
              "x<br/>\r\n" + rubricOpen + "one<br/>\r\ntwo<br/>" + rubricClose + "\r\nplain<br/>\r\n");
    // A marker on the first line counts; a right answer followed by a wrong one closes and opens.
    const std::string right = ConvertScriptBodyToXml("+yes\r\n-no\r\n");
    EXPECT_EQ(right.rfind("<resprocessing>", 0), 0u) << right;
    EXPECT_LT(right.find("<setvar>1</setvar>"), right.find("title=\"wrong\"")) << right;
    EXPECT_NE(right.find("no<br/></varequal>"), std::string::npos) << right;
}

TEST(ScriptToXml, AScriptFileBecomesADocumentWrittenWhole) {
    const auto folder = std::filesystem::temp_directory_path() / "ov_script_xml";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto script = folder / "lesson.zel", xml = folder / "lesson.xml";
    // The editors' signature, then UTF-16LE up to the first U+0000 (what follows it is not text).
    base::Bytes bytes = {0xFF, 0xFE, 'O', 0, 'V', 0};
    for (char16_t c : std::u16string(u"!\u03b1<BO>b<BO>\r\n")) {
        bytes.push_back(uint8_t(c & 0xFF));
        bytes.push_back(uint8_t(c >> 8));
    }
    bytes.insert(bytes.end(), {0, 0, 'z', 0});
    ASSERT_TRUE(base::WriteFileBytes(script, bytes));

    ASSERT_TRUE(package::ConvertScriptToXml(script, xml));
    base::Bytes out;
    ASSERT_TRUE(base::ReadFileBytes(xml, SIZE_MAX, &out));
    const std::string doc(out.begin(), out.end());
    EXPECT_EQ(doc.rfind("<?xml version=\"1.0\" standalone=\"no\"?>\r\n<HEAD>", 0), 0u);
    EXPECT_NE(doc.find("<BODY><rubric view=\"Candidate\">"), std::string::npos) << doc;
    EXPECT_NE(doc.find("\xce\xb1<B>b</B><br/></mattext>"), std::string::npos) << doc;
    EXPECT_EQ(doc.substr(doc.size() - 7), "</BODY>");
    EXPECT_EQ(doc.find('z', doc.find("<BODY>")), std::string::npos);

    // Twice gives the same document; a script that cannot be read leaves the old document as it was.
    ASSERT_TRUE(package::ConvertScriptToXml(script, xml));
    base::Bytes again;
    ASSERT_TRUE(base::ReadFileBytes(xml, SIZE_MAX, &again));
    EXPECT_EQ(again, out);
    std::string error;
    EXPECT_FALSE(package::ConvertScriptToXml(folder / "missing.zel", xml, &error));
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(base::ReadFileBytes(xml, SIZE_MAX, &again));
    EXPECT_EQ(again, out);
    std::filesystem::remove_all(folder);
}

}  // namespace

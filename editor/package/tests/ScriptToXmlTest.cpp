#include "editor/package/core/ScriptToXml.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "base/core/FileIO.h"
#include "base/core/PathNames.h"
#include "testing/paths/TestPaths.h"

namespace {

using package::ConvertScriptBodyToXml;

constexpr char kBold[] = "<B>", kBoldEnd[] = "</B>", kItalic[] = "<I>", kItalicEnd[] = "</I>";
constexpr char kRed[] = "<FONT COLOR=\"#FF0000\">";

TEST(ScriptToXml, FormattingTagsBecomeTheirHtmlForms) {
    struct Case {
        const char* script;
        std::string xml;
    };
    const Case kCases[] = {
        {"<BO>word<BO>", std::string(kBold) + "word" + kBoldEnd},
        {"<RED>word<RED>", std::string(kRed) + "word</FONT>"},
        {"<FS LARGE>x", "<FONT SIZE=\"5\">x</FONT>"},
        {"<B>blue<B>", "<FONT COLOR=\"#0000A0\">blue</FONT>"},  // "B" is blue, not bold
        // Unknown names, lower case and closing forms are the lesson's text; so is a doubled bracket.
        {"<bo>x</BO><NOPE>", "&lt;bo&gt;x&lt;/BO&gt;&lt;NOPE&gt;"},
        {"<<BO>>", "&lt;&lt;BO&gt;&gt;"},
        // The lesson's markup characters are escaped, other scripts pass as UTF-8, quotes as they are.
        {"a & b > c \"q\" 'a' \xce\xb1\xd7\x90", "a &amp; b &gt; c \"q\" 'a' \xce\xb1\xd7\x90"},
        // Characters XML does not allow (controls, broken UTF-8, an encoded surrogate) become U+FFFD.
        {"a\x01" "b\xff" "c\xed\xa0\x80", "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\xEF\xBF\xBD"},
        // A tag cut by the end of the text is converted and ends the conversion; its element is closed.
        {"x<BO", "x<B></B>"},
        // Tags the script crosses are closed and opened again, so that elements nest.
        {"<BO>a<IT>b<BO>c<IT>", "<B>a<I>b</I></B><I>c</I>"},
    };
    for (const Case& c : kCases) EXPECT_EQ(ConvertScriptBodyToXml(c.script), c.xml) << c.script;
}

TEST(ScriptToXml, LineEndsCloseTheLastAndFirstTags) {
    // The last tag closes first, then the line's first plain tag.
    EXPECT_EQ(ConvertScriptBodyToXml("<BO>a<IT>b\r\nc"),
              std::string(kBold) + "a" + kItalic + "b" + kItalicEnd + kBoldEnd + "<br/>\r\nc");
    // A tag closed on the line leaves no last tag: bold runs on into the next line (and is closed at the end).
    EXPECT_EQ(ConvertScriptBodyToXml("<BO>a<IT>b<IT>c\r\nd"),
              std::string(kBold) + "a" + kItalic + "b" + kItalicEnd + "c<br/>\r\nd" + kBoldEnd);
    // Bold that runs on into a marked line is closed before the element and opened again inside it.
    EXPECT_EQ(ConvertScriptBodyToXml("<BO>a<IT>b<IT>\r\n!c<BO>\r\n"),
              std::string(kBold) + "a" + kItalic + "b" + kItalicEnd +
                  "<br/>\r\n</B><rubric view=\"Candidate\">\r\n<material>\r\n<mattext texttype = \"text/html\"><B>c</B>"
                  "<br/></mattext>\r\n</material>\r\n</rubric>\r\n");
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
    // The response processing ends with its run of answers; a marked run left open at the end is closed.
    EXPECT_NE(right.find("</respcondition></resprocessing>\r\n"), std::string::npos) << right;
    const std::string open = ConvertScriptBodyToXml("#task");
    EXPECT_TRUE(open.ends_with("<qmd_toolvendor>Varnholt</qmd_toolvendor>\r\n</itemmetadata>\r\n</item>"
                               "(needs to go at *end* of entire item text)")) << open;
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
    EXPECT_EQ(doc.rfind("<?xml version=\"1.0\" standalone=\"no\"?>\r\n<HTML>\r\n<HEAD>", 0), 0u);
    EXPECT_NE(doc.find("<BODY><rubric view=\"Candidate\">"), std::string::npos) << doc;
    EXPECT_NE(doc.find("\xce\xb1<B>b</B><br/></mattext>"), std::string::npos) << doc;
    EXPECT_EQ(doc.substr(doc.size() - 14), "</BODY></HTML>");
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

// The editors' Unicode text of `script`: the signature, then UTF-16LE.
base::Bytes ScriptFile(std::u16string_view script) {
    base::Bytes bytes = {0xFF, 0xFE, 'O', 0, 'V', 0};
    for (char16_t c : script) {
        bytes.push_back(uint8_t(c & 0xFF));
        bytes.push_back(uint8_t(c >> 8));
    }
    return bytes;
}

// What an XML reader says of the document `xml`: empty when it accepts it.
std::string XmlReaderComplaint(const std::filesystem::path& xml) {
    const std::string command = "xmllint --noout " + base::ShellQuote(xml.string()) + " 2>&1";
    std::string said;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, p)) said.append(buffer, n);
        const int status = pclose(p);
        if (status != 0 && said.empty()) said = "xmllint failed (is libxml2-utils installed?)";
    } else {
        said = "xmllint cannot be started";
    }
    return said;
}

TEST(ScriptToXml, AnXmlReaderAcceptsEveryExport) {
    const auto folder = std::filesystem::temp_directory_path() / "ov_script_xml_lint";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::vector<std::filesystem::path> scripts;
    const auto lessons = std::filesystem::path(ovtest::EnvPath("OV_SOURCE_DIR")) / "data" / "lessons";
    for (const auto& entry : std::filesystem::directory_iterator(lessons))
        if (entry.path().extension() == ".zel") scripts.push_back(entry.path());
    ASSERT_GE(scripts.size(), 10u) << lessons;

    // Lessons whose texts hold what XML reserves, and scripts whose tags and marked lines a reader would
    // refuse if written as they stand: crossed and unclosed tags, every marker, runs left open at the end.
    const std::u16string_view kHard[] = {
        u"!Is 2 < 3 & \"x\" = 'y'? <maybe> </BO> <<B>>\r\n+yes & no\r\n-a<b\r\n",
        u"C<BO>a<IT>b<BO>c\r\n@meta\r\n#task <RED>red\r\n/<FS LARGE>big\r\n?ask<UL>\r\n+r\r\n-w\r\n+r2\r\n",
        u"<CE><BO>x\r\n!<IT>y<IT>\r\n!z\r\nplain\n-lf only\r\n#open at the end <B>",
        u"\u0001\uFFFE\xD800 <x<y>>&amp;\r\n?q\r\n?<FS",
    };
    for (size_t k = 0; k < std::size(kHard); ++k) {
        const auto path = folder / ("hard" + std::to_string(k) + ".zel");
        ASSERT_TRUE(base::WriteFileBytes(path, ScriptFile(kHard[k])));
        scripts.push_back(path);
    }
    for (const auto& script : scripts) {
        const auto xml = folder / (script.stem().string() + ".xml");
        ASSERT_TRUE(package::ConvertScriptToXml(script, xml)) << script;
        EXPECT_EQ(XmlReaderComplaint(xml), "") << script;
    }
    // The lesson's text reaches the reader as written.
    base::Bytes out;
    ASSERT_TRUE(base::ReadFileBytes(folder / "hard0.xml", SIZE_MAX, &out));
    EXPECT_NE(std::string(out.begin(), out.end()).find("Is 2 &lt; 3 &amp; \"x\" = 'y'? &lt;maybe&gt;"),
              std::string::npos);
    std::filesystem::remove_all(folder);
}

}  // namespace

// Address splitting, page links and local names as tables.
#include "player/download/core/DownloadRules.h"

#include <gtest/gtest.h>

namespace {

using namespace download;

// The port stays in the server part, since SplitFtpAddress looks only for folder separators.
// "lessons/" ends in "ns/", which is no lesson ending, so the whole rest becomes the folder with
// its slash kept.
TEST(DownloadRules, FtpAddresses) {
    struct Case { const char* text; const char* server; const char* folder; const char* file; };
    for (const Case& c : {Case{"ftp.example.org", "ftp.example.org", "", ""},
                          Case{"host/a/b/Unit1.ZIP", "host", "a/b", "Unit1.ZIP"},
                          Case{"host/lessons", "host", "lessons", ""},
                          Case{"host/lessons/", "host", "lessons/", ""},
                          Case{"host/x.ovl", "host", "", "x.ovl"},
                          Case{"host\\dir\\x.zel", "host", "dir", "x.zel"},
                          Case{"host:2121/pub", "host:2121", "pub", ""},
                          Case{"host/zip", "host", "", "zip"}}) {   // a name ending in those letters is a file
        const FtpTarget t = SplitFtpAddress(c.text);
        EXPECT_EQ(t.server, c.server) << c.text;
        EXPECT_EQ(t.folder, c.folder) << c.text;
        EXPECT_EQ(t.file, c.file) << c.text;
    }
    std::string host;
    uint16_t port = 0;
    EXPECT_TRUE(SplitHostPort("127.0.0.1:2121", &host, &port));
    EXPECT_EQ(host, "127.0.0.1");
    EXPECT_EQ(port, 2121);
    // In order: no text, no host, no port digits, port zero, one more than 16 bits can hold, and a
    // character after the digits.
    for (const char* bad : {"", ":21", "h:", "h:0", "h:65536", "h:2x"}) EXPECT_FALSE(SplitHostPort(bad, &host, &port)) << bad;
}

// A port of 0 in the table means that none was typed. Rows that must fail leave the other columns
// blank.
TEST(DownloadRules, HttpAddresses) {
    struct Case { const char* text; bool ok; const char* host; uint16_t port; const char* object; const char* file; };
    for (const Case& c : {Case{"example.org", true, "example.org", 0, "/", ""},
                          Case{"example.org/lessons", true, "example.org", 0, "/lessons/", ""},
                          Case{"example.org/lessons/", true, "example.org", 0, "/lessons/", ""},
                          Case{"127.0.0.1:8080/a/Unit.OVL", true, "127.0.0.1", 8080, "/a/Unit.OVL", "Unit.OVL"},
                          Case{"example.org/page.html", true, "example.org", 0, "/page.html/", ""},
                          Case{"", false, "", 0, "", ""}, Case{"/x.zip", false, "", 0, "", ""},
                          Case{"h:99999/x", false, "", 0, "", ""}, Case{"a b/x.zip", false, "", 0, "", ""},
                          Case{"user@host/x.zip", false, "", 0, "", ""}}) {
        HttpTarget t;
        EXPECT_EQ(SplitHttpAddress(c.text, &t), c.ok) << c.text;
        // After a refusal only the return value is checked, not what the target holds.
        if (!c.ok) continue;
        EXPECT_EQ(t.host, c.host) << c.text;
        EXPECT_EQ(t.port, c.port) << c.text;
        EXPECT_EQ(t.object, c.object) << c.text;
        // "/page.html/" ends in "ml/", so it names no file, while "/a/Unit.OVL" gives the part
        // after its last slash with its case kept.
        EXPECT_EQ(t.File(), c.file) << c.text;
    }
}

// Each row is a whole page with the names expected in page order. In the last row the link "/" is
// not a lesson name and ends the scan, so "a/..zip" is never reached. In the row with "ip" the
// value is shorter than three characters, which ends the scan in the same way. An anchor at the
// very end of the text leaves an empty line with no closing quote, and so no name.
TEST(DownloadRules, PageLinks) {
    struct Case { const char* page; std::vector<std::string> names; };
    for (const Case& c : {
             Case{"<A HREF=\"one.zip\">1</a> and <a href=\"sub/Two.OVL\">2</a>", {"one.zip", "Two.OVL"}},
             // a link to another kind of file ends its line's scan
             Case{"<a href=\"p.html\">x</a><a href=\"late.zip\">y</a>\n<a href=\"next.zel\">z</a>", {"next.zel"}},
             Case{"<a href=\"http://h/a/b/c.zip\">", {"c.zip"}},
             // short values, no closing quote, no anchor
             Case{"<a href=\"ip\"> <a href=\"", {}}, Case{"<a href=\"x.zip", {}}, Case{"plain text", {}},
             Case{"<a href=", {}},
             // names a server may choose that are not plain local names are left out; the scan goes on
             Case{"<a href=\"..\\..\\evil.zip\"><a href=\"C:x.zip\"><a href=\"con.zip\"><a href=\"ok.zip\">", {"ok.zip"}},
             Case{"<a href=\"/\"><a href=\"a/..zip\">", {}}}) {
        EXPECT_EQ(LessonLinks(c.page), c.names) << c.page;
    }
    // A line is read in pieces of 1023 characters: a link across the cut is not seen whole.
    const std::string longLine = std::string(1015, 'x') + "<a href=\"cut.zip\">";
    // 1015 characters and the 8 of the anchor fill the first piece exactly. The second piece
    // starts at the opening quote and holds no anchor, so neither piece gives a name.
    EXPECT_TRUE(LessonLinks(longLine).empty());
    // Here the link ends at character 1017, inside the first piece.
    EXPECT_EQ(LessonLinks(std::string(1000, 'x') + "<a href=\"in.zip\">"), std::vector<std::string>{"in.zip"});
}

// The two answers are independent: "a.txt" may be a local file but is no lesson, and "a/b.zip" is
// a lesson name that may not become a local file. This is why LessonLinks needs both tests.
// "x.zip." fails as a lesson because its last three characters are "ip.".
TEST(DownloadRules, LocalNames) {
    struct Case { const char* name; bool lesson, plain; };
    for (const Case& c : {Case{"unit1.ovl", true, true}, Case{"U.ZiP", true, true}, Case{"a.zel", true, true},
                          Case{"zip", true, true}, Case{"ip", false, true}, Case{"a.txt", false, true},
                          Case{"..", false, false}, Case{"a\\b.zip", true, false}, Case{"a/b.zip", true, false},
                          Case{"c:b.zip", true, false}, Case{"LPT1.zip", true, false}, Case{"a*.zip", true, false},
                          Case{"", false, false}, Case{"x.zip.", false, false}}) {
        // The name is streamed into the message so that a failing row can be told from the others.
        EXPECT_EQ(IsLessonName(c.name), c.lesson) << c.name;
        EXPECT_EQ(IsPlainFileName(c.name), c.plain) << c.name;
    }
}

}  // namespace

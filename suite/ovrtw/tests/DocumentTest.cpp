// The cell grid: overtyping, padding, clears, text ranges, formats and items, and arguments far outside it.
#include "suite/ovrtw/core/Document.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace ovrtw {
namespace {

std::string Utf8(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) {
        if (c < 0x80) {
            out.push_back(char(c));
        } else {
            char buf[12];
            std::snprintf(buf, sizeof buf, "<%04X>", unsigned(c));
            out += buf;
        }
    }
    return out;
}

// Runs a script of steps separated by ';' on a document: "@l,c" places the caret, "&l,m" puts it in line l with
// mode m, "#A" clears from the caret, "#R" the rest of the line, "#L" the line, "#C" everything,
// "^l1,c1,l2,c2,text" replaces the cells from (l1, c1) up to (l2, c2) by the text (in which '/' is a line
// break); any other step is written at the caret.
void Run(Document& doc, const std::string& script) {
    size_t start = 0;
    while (start <= script.size()) {
        size_t end = script.find(';', start);
        if (end == std::string::npos) end = script.size();
        const std::string step = script.substr(start, end - start);
        if (step.size() > 1 && (step[0] == '@' || step[0] == '&')) {
            const long long a = std::stoll(step.substr(1)), b = std::stoll(step.substr(step.find(',') + 1));
            step[0] == '@' ? doc.SetCaret(a, b) : doc.SetCaretInLine(a, int(b));
        } else if (step.size() > 1 && step[0] == '^') {
            uint32_t n[4] = {};
            size_t at = 1;
            for (uint32_t& v : n) {
                v = uint32_t(std::stoul(step.substr(at)));
                at = step.find(',', at) + 1;
            }
            std::u16string text(step.begin() + long(at), step.end());
            for (char16_t& c : text)
                if (c == u'/') c = u'\n';
            doc.Replace(Position{n[0], n[1]}, Position{n[2], n[3]}, text);
        } else if (step == "#A") {
            doc.ClearFromCaret();
        } else if (step == "#R") {
            doc.ClearRestOfLine();
        } else if (step == "#L") {
            doc.ClearLine();
        } else if (step == "#C") {
            doc.Clear();
        } else {
            doc.Write(std::u16string(step.begin(), step.end()));
        }
        start = end + 1;
    }
}

struct ScriptCase {
    const char* script;
    const char* text;  // whole text, lines joined by '|'
    uint32_t lines;
    uint32_t caretLine, caretColumn;
};

std::string Joined(const Document& doc) {
    std::string text = Utf8(doc.AllText());
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, "|");
    return text;
}

void Check(const ScriptCase* cases, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const ScriptCase& c = cases[i];
        Document doc;
        Run(doc, c.script);
        EXPECT_EQ(Joined(doc), c.text) << "case " << i << ": " << c.script;
        EXPECT_EQ(doc.LineCount(), c.lines) << "case " << i << ": " << c.script;
        EXPECT_EQ(doc.Caret(), (Position{c.caretLine, c.caretColumn})) << "case " << i << ": " << c.script;
    }
}

TEST(Document, WritingOvertypesAndPadsWithBlanks) {
    const ScriptCase cases[] = {
        {"hello", "hello", 1, 1, 6},
        {"hello;@1,1;J", "Jello", 1, 1, 2},
        {"hello;@1,4;p me", "help me", 1, 1, 8},
        {"@1,4;x", "   x", 1, 1, 5},                        // padding before the caret's column
        {"@3,2;x", "|| x", 3, 3, 3},                        // empty lines, then padding
        {"ab\ncd", "ab|cd", 2, 2, 3},                       // a line break goes to column 1 of the next line
        {"ab\r\ncd\ref", "ab|cd|ef", 3, 3, 3},              // CR LF is one break, CR alone one too
        {"a\x01\x7f" "b", "ab", 1, 1, 3},                   // control characters are dropped
        {"a\tb", "a\tb", 1, 1, 4},                          // a tab is a column step of its own
        {"one\ntwo;@1,2;XX\nY", "oXX|Ywo", 2, 2, 2},        // overtyping across lines keeps the rest
        {"\n\n", "", 0, 3, 1},                              // breaks alone make no line
        {"abc;@1,2;&1,4", "abc", 1, 1, 4},                  // mode 4: after the last cell
        {"abc;@1,2;&5,4", "abc", 1, 5, 1},                  // ... of a line without cells
        {"abc;@1,3;&1,1", "abc", 1, 1, 1},
        {"abc;@1,3;&2,9", "abc", 1, 2, 3},                  // other modes keep the column
    };
    Check(cases, std::size(cases));
}

// What a reader that has drawn the text up to some revision learns of the cells written over in place after
// it: the lines and the first column that changed. A cell written again as it was is no change, so an answer
// echoed whole after each key names only the cell the key changed.
TEST(Document, WritesInPlaceNameTheLinesAndColumnsTheyChanged) {
    const struct {
        const char* before;  // run, then the revision is taken
        const char* after;   // run after it
        bool inPlace;
        uint32_t first, last, column;  // first > last: nothing changed
    } cases[] = {
        {"Answer:\nle chat", "@2,1;le chatW", true, 2, 2, 8},
        {"Answer:\nle chatW", "@2,1;le chat ", true, 2, 2, 8},
        {"Answer:\nle chat", "@2,1;la chat", true, 2, 2, 2},
        {"Answer:\nle chat", "@2,1;le chat", true, 1, 0, 0},
        {"one\ntwo\nthree", "@1,2;N;@3,4;E", true, 1, 3, 2},
        {"one", "@1,3;x\ny", false, 0, 0, 0},  // a line added moves the lines under it
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        Document doc;
        ovrtw::Run(doc, c.before);
        const uint64_t seen = doc.Revision();
        ovrtw::Run(doc, c.after);
        uint32_t first = 0, last = 0, column = 0;
        ASSERT_EQ(doc.LinesChangedSince(seen, &first, &last, &column), c.inPlace) << "case " << i;
        if (!c.inPlace) continue;
        if (c.first > c.last) {
            EXPECT_GT(first, last) << "case " << i;
            continue;
        }
        EXPECT_EQ(first, c.first) << "case " << i;
        EXPECT_EQ(last, c.last) << "case " << i;
        EXPECT_EQ(column, c.column) << "case " << i;
    }
    // Older writes than a reader's revision are not named again, however many came before; a reader further
    // back than the writes kept learns of all the lines written since the last wider change.
    Document doc;
    ovrtw::Run(doc, "a\nb\nc");
    const uint64_t start = doc.Revision();
    for (int i = 0; i < 2000; ++i) {
        doc.SetCaret(1 + i % 3, 1 + i % 7);
        doc.WriteChar(char16_t(u'A' + i % 26));
    }
    uint32_t first = 0, last = 0, column = 0;
    ASSERT_TRUE(doc.LinesChangedSince(start, &first, &last, &column));
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(last, 3u);
    EXPECT_EQ(column, 1u);
    const uint64_t late = doc.Revision();
    doc.SetCaret(2, 5);
    doc.WriteChar(u'#');
    ASSERT_TRUE(doc.LinesChangedSince(late, &first, &last, &column));
    EXPECT_EQ(first, 2u);
    EXPECT_EQ(last, 2u);
    EXPECT_EQ(column, 5u);
}

TEST(Document, ClearsEraseWhatTheyName) {
    const ScriptCase cases[] = {
        {"abc\ndef\nghi;@2,2;#A", "abc|d", 2, 2, 2},
        {"abc\ndef\nghi;@1,1;#A", "", 0, 1, 1},
        {"abc\ndef\nghi;@2,1;#A", "abc", 1, 2, 1},          // trailing empty lines go with it
        {"abc\ndef;@5,1;#A", "abc|def", 2, 5, 1},           // from below the text: nothing to erase
        {"abc\ndef\nghi;@2,2;#R", "abc|d|ghi", 3, 2, 2},
        {"abc\ndef;@2,9;#R", "abc|def", 2, 2, 9},
        {"abc\ndef\nghi;@2,2;#L", "abc||ghi", 3, 2, 1},
        {"abc\ndef;@2,3;#L", "abc", 1, 2, 1},               // the last line emptied is no line any more
        {"abc\ndef;@2,2;#C", "", 0, 1, 1},
        {"abc\ndef;@2,2;#C;x", "x", 1, 1, 2},
    };
    Check(cases, std::size(cases));
}

InlineItem Item(ItemKind kind, const char* name) {
    InlineItem item;
    item.kind = kind;
    item.name = name;
    item.width = 20;
    item.height = 10;
    item.text = u"caption";
    return item;
}

TEST(Document, ReplacingARangeMovesTheCellsBehindIt) {
    const ScriptCase cases[] = {
        {"essen ______ (Kuchen).;^1,7,1,13,ein Stueck Kuchen", "essen ein Stueck Kuchen (Kuchen).", 1, 1, 24},
        {"fahre ____ ich;^1,7,1,11,_", "fahre _ ich", 1, 1, 8},                     // shorter
        {"fahre ____ ich;^1,7,1,11,", "fahre  ich", 1, 1, 7},                       // nothing: the range goes
        {"ab;^1,2,1,2,XY", "aXYb", 1, 1, 4},                                         // an empty range inserts
        {"abcdef;^1,5,1,2,X", "aXef", 1, 1, 3},                                      // ends in either order
        {"ab\ncd;^1,2,1,2,1/2", "a1|2b|cd", 3, 2, 2},                               // breaks split the line
        {"one\ntwo\nthree\nfour;^1,3,3,3,X", "onXree|four", 2, 1, 4},              // a range over lines joins them
        {"one\ntwo;^1,3,9,1,X", "onX", 1, 1, 4},                                     // ... to below the text
        {"ab\ncd;^1,5,1,9,X", "ab  X|cd", 2, 1, 6},                                  // past the line's end: padded
        {"ab\ncd;^4,2,4,3,X", "ab|cd|| X", 4, 4, 3},                                 // below the text
        {"abc\nd;^2,1,2,9,", "abc", 1, 2, 1},                                        // an emptied last line goes
        {"a\tb;^1,1,1,2,\x01x\x7f", "x\tb", 1, 1, 2},                             // as writing: controls dropped
    };
    Check(cases, std::size(cases));
}

TEST(Document, ReplacingKeepsFormatsItemsAndTheGridsLimits) {
    Document doc;
    doc.Write(u"The ");
    doc.InsertItem(Item(ItemKind::Picture, "cat"));
    doc.Write(u" ____ on ");
    doc.InsertItem(Item(ItemKind::Field, "mat"));
    doc.Write(u"\n");
    doc.InsertItem(Item(ItemKind::Object, "next"));
    doc.SetStyle(kBold);
    EXPECT_EQ(doc.Replace({1, 7}, {1, 11}, u"sat"), (Position{1, 10}));
    EXPECT_EQ(doc.Caret(), (Position{1, 10}));
    EXPECT_EQ(Utf8(doc.Dump()).substr(Utf8(doc.Dump()).find('\n') + 1),
              "1 {s=0 c=000000 z=3 f= g=0}The [picture cat 20x10] {s=1 c=000000 z=3 f= g=0}sat"
              "{s=0 c=000000 z=3 f= g=0} on [field mat a=0 state=0 'caption']\n"
              "2 {s=0 c=000000 z=3 f= g=0}[object next a=0 state=0 'caption']\n");
    // Items behind the range move with their cells, on the same line and on later lines.
    doc.Replace({1, 1}, {1, 4}, u"A\nfat");
    ASSERT_NE(doc.FindItem("cat"), nullptr);
    EXPECT_EQ(doc.FindItem("cat")->at, (Position{2, 5}));
    EXPECT_EQ(doc.ItemAt({2, 14}), doc.FindItem("mat"));
    EXPECT_EQ(doc.ItemAt({3, 1}), doc.FindItem("next"));
    // Items in the replaced cells go; the line count follows the lines joined.
    doc.Replace({2, 1}, {3, 1}, u"");
    EXPECT_EQ(doc.FindItem("cat"), nullptr);
    EXPECT_EQ(doc.FindItem("mat"), nullptr);
    EXPECT_EQ(doc.ItemAt({2, 1}), doc.FindItem("next"));
    EXPECT_EQ(Utf8(doc.AllText()), "A\r\n ");

    // A line never passes the last column: new cells give way to the cells that follow them.
    Document full;
    full.Write(std::u16string(kMaxColumns - 2, u'x') + u"ab");
    EXPECT_EQ(full.Replace({1, 2}, {1, 2}, u"12345"), (Position{1, 2}));
    EXPECT_EQ(full.Cells(1).size(), kMaxColumns);
    EXPECT_EQ(Utf8(full.Text({1, kMaxColumns - 1}, {1, kMaxColumns + 1})), "ab");
    full.Replace({1, 1}, {1, 3}, u"123");
    EXPECT_EQ(Utf8(full.Text({1, 1}, {1, 4})), "12x");
    // Breaks past the last line are dropped.
    Document tall;
    tall.SetCaret(kMaxLines, 1);
    tall.Write(u"z");
    EXPECT_EQ(tall.Replace({kMaxLines, 1}, {kMaxLines, 1}, u"a\nb"), (Position{kMaxLines, 3}));
    EXPECT_EQ(Utf8(tall.Text({kMaxLines, 1}, {kMaxLines, 9})), "abz");
}

TEST(Document, TextBetweenTwoPositions) {
    Document doc;
    doc.Write(u"first\nsecond\n\nfourth");
    struct Case {
        Position from, to;
        const char16_t* text;
    };
    const Case cases[] = {
        {{1, 1}, {1, 6}, u"first"},
        {{1, 2}, {1, 4}, u"ir"},
        {{1, 4}, {1, 2}, u"ir"},                          // either order
        {{1, 3}, {2, 4}, u"rst\r\nsec"},
        {{2, 1}, {4, 3}, u"second\r\n\r\nfo"},
        {{4, 5}, {9, 1}, u"th"},                          // past the text: to its end
        {{1, 1}, {kMaxLines + 1, 1}, u"first\r\nsecond\r\n\r\nfourth"},
        {{1, 9}, {1, 20}, u""},                           // past the end of a line
        {{7, 1}, {9, 1}, u""},                            // below the text
        {{2, 4}, {2, 4}, u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8(doc.Text(c.from, c.to)), Utf8(c.text))
            << c.from.line << ":" << c.from.column << " - " << c.to.line << ":" << c.to.column;
    }
}

TEST(Document, EveryCellKeepsTheFormatItWasWrittenIn) {
    Document doc;
    doc.SetFace("Arial");
    doc.MakeFormatBase();
    doc.Write(u"ab");
    doc.SetStyle(kBold | kUnderline | 0x100);  // bits past the style mask are not kept
    doc.SetTextColor(0x12345678);
    doc.Write(u"cd");
    doc.SetSizeClass(9);                       // past the table: medium
    doc.SetLanguage(0x10005);
    doc.SetFace(std::string(40, 'F'));
    doc.SetCaret(2, 3);
    doc.Write(u"e");
    doc.SetFormat(doc.BaseFormat());
    doc.SetCaret(1, 2);
    doc.Write(u"B");
    const std::string f31(31, 'F');
    EXPECT_EQ(Utf8(doc.Dump()),
              "caret 1:3 {s=0 c=000000 z=3 f=Arial g=0}\n"
              "1 {s=0 c=000000 z=3 f=Arial g=0}aB{s=5 c=345678 z=3 f=Arial g=0}cd\n"
              "2 {s=0 c=000000 z=3 f=Arial g=0}  {s=5 c=345678 z=3 f=" + f31 + " g=5}e\n");
    EXPECT_EQ(doc.FormatOf(doc.Cells(1)[2]).style, kBold | kUnderline);
}

TEST(Document, ManyDistinctFormatsNeverRunOutOfNumbers) {
    // Each colour written over one cell needs a new number; the ones no cell uses any more are given back.
    Document doc;
    doc.Write(u"ab");
    for (uint32_t colour = 1; colour <= 70000; ++colour) {
        doc.SetTextColor(colour);
        doc.SetCaret(1, 2);
        doc.Write(u"x");
    }
    EXPECT_EQ(doc.FormatOf(doc.Cells(1)[1]).textColor, 70000u);
    EXPECT_EQ(doc.FormatOf(doc.Cells(1)[0]).textColor, 0u);
}

TEST(Document, ItemsTakeOneCellAndGoWithIt) {
    Document doc;
    doc.Write(u"ab");
    ASSERT_NE(doc.InsertItem(Item(ItemKind::Picture, "Logo")), nullptr);
    doc.Write(u"cd\n");
    doc.InsertItem(Item(ItemKind::Field, "box"));
    doc.InsertItem(Item(ItemKind::Object, std::string(40, 'o').c_str()));

    EXPECT_EQ(doc.Caret(), (Position{2, 3}));
    EXPECT_EQ(Utf8(doc.AllText()), "ab cd\r\n  ");
    ASSERT_NE(doc.FindItem("LOGO"), nullptr);  // names match without regard to case
    EXPECT_EQ(doc.FindItem("logo")->at, (Position{1, 3}));
    EXPECT_EQ(doc.FindItem(std::string(31, 'o'))->at, (Position{2, 2}));  // names are cut to 31 bytes
    EXPECT_EQ(doc.FindItem(""), nullptr);
    EXPECT_TRUE(doc.HasText());
    EXPECT_EQ(Utf8(doc.Dump()).substr(Utf8(doc.Dump()).find('\n') + 1),
              "1 {s=0 c=000000 z=3 f= g=0}ab[picture Logo 20x10]cd\n"
              "2 {s=0 c=000000 z=3 f= g=0}[field box a=0 state=0 'caption'][object " + std::string(31, 'o') +
                  " a=0 state=0 'caption']\n");

    doc.SetCaret(1, 3);
    doc.Write(u"X");  // writing over an item's cell removes the item
    EXPECT_EQ(doc.FindItem("logo"), nullptr);
    doc.SetCaret(2, 2);
    doc.ClearRestOfLine();
    EXPECT_EQ(doc.FindItem(std::string(31, 'o')), nullptr);
    ASSERT_NE(doc.FindItem("box"), nullptr);
    doc.SetCaret(1, 1);
    doc.ClearFromCaret();
    EXPECT_TRUE(doc.Items().empty());
    EXPECT_FALSE(doc.HasText());
}

TEST(Document, ArgumentsOutsideTheGridAreKeptInside) {
    Document doc;
    const struct {
        int64_t line, column;
        Position caret;
    } cases[] = {
        {0, 0, {1, 1}},
        {-5, -9, {1, 1}},
        {INT64_MIN, INT64_MAX, {1, kMaxColumns + 1}},
        {int64_t(kMaxLines) + 7, 3, {kMaxLines, 3}},
        {0xFFFFFFFFll, 0x100000001ll, {kMaxLines, kMaxColumns + 1}},
    };
    for (const auto& c : cases) {
        doc.SetCaret(c.line, c.column);
        EXPECT_EQ(doc.Caret(), c.caret) << c.line << "," << c.column;
    }
    // No cell past the last column: the write is dropped and the caret stays.
    doc.SetCaret(1, kMaxColumns);
    EXPECT_EQ(doc.Write(u"xyz"), 1u);
    EXPECT_EQ(doc.Caret(), (Position{1, kMaxColumns + 1}));
    EXPECT_EQ(doc.InsertItem(Item(ItemKind::Picture, "p")), nullptr);
    EXPECT_EQ(doc.Cells(1).size(), kMaxColumns);
    // A break on the last line stays on it.
    doc.SetCaret(kMaxLines, 1);
    doc.Write(u"a\nb");
    EXPECT_EQ(doc.LineCount(), kMaxLines);
    EXPECT_EQ(Utf8(doc.Text({kMaxLines, 1}, {kMaxLines, 9})), "b");
    EXPECT_TRUE(doc.Cells(0).empty());
    EXPECT_TRUE(doc.Cells(kMaxLines + 1).empty());
}

}  // namespace
}  // namespace ovrtw

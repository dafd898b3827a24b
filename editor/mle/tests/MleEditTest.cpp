// The line table and the editing operations over a fixed-width measurer.
#include "editor/mle/tests/MleTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace mle;
using mletest::Engine;

using Lines = std::vector<std::string>;

TEST(MleModel, NewWindowOffsetsAndMargin) {
    Engine t;
    EXPECT_EQ(t.Lines(), Lines{"|0"});
    EXPECT_EQ(Mle_GetLnHt(&t.e, 0), 16);
    EXPECT_EQ(Mle_IsWindowEmpty(&t.e), 1);
    EXPECT_EQ(Mle_SumLnHts(&t.e, 1, 0), 0);
    EXPECT_EQ(Mle_GetLnLen(&t.e, 5), 0u);

    t.Load(u"abc\r\ndefg\r\nhi");
    EXPECT_EQ(Mle_PosToOffset(&t.e, 0, 2), 7u);
    int32_t col = -1, line = -1;
    Mle_OffsetToPos(&t.e, 3, &col, &line);
    EXPECT_EQ(col, 3);
    EXPECT_EQ(line, 0);
    Mle_OffsetToPos(&t.e, 99, &col, &line);
    EXPECT_EQ(col, 2);
    EXPECT_EQ(line, 2);
    EXPECT_EQ(Mle_CountLineChars(&t.e, 0, 1), 7);
    EXPECT_EQ(Mle_CountLineChars(&t.e, 2, 1), 0);

    Mle_SetRightMargin(&t.e, 600);
    EXPECT_EQ(Mle_GetRightMargin(&t.e), 597);
}

TEST(MleEdit, SplittingAtEveryBreak) {
    struct Case {
        std::u16string text;
        Lines lines;  // of "x" + text + "y" typed into an empty window at its caret
    };
    const Case cases[] = {
        {u"a\rb", {"xa|13", "by|0"}},
        {u"a\nb", {"xa|10", "by|0"}},
        {u"a\r\nb", {"xa|13", "by|0"}},
        {u"a\u2028b", {"xa|13", "by|0"}},
        {u"a\u2029b", {"xa|13", "by|0"}},
        {std::u16string(u"a\0b\rc", 5), {"xa|13", "b|13", "cy|0"}},  // NUL breaks where the text is split
        {u"a\r\rb", {"xa|13", "|13", "by|0"}},
    };
    for (const Case& c : cases) {
        Engine t;
        const std::u16string xy = u"xy";
        Mle_Replace(&t.e, 0, 0, 0, 0, xy.data(), 2, 0, nullptr, 0x110);
        t.SetCaret(1, 0);
        ASSERT_EQ(Mle_Replace(&t.e, 1, 0, 0, 0, c.text.data(), uint32_t(c.text.size()), 0, nullptr, 0x10), 1);
        EXPECT_EQ(t.Lines(), c.lines) << mletest::Show(c.text);
        EXPECT_EQ(mletest::CheckInvariants(&t.e), "");
    }
}

TEST(MleEdit, MultiLineInsertionJoinsTheRestOfTheLine) {
    struct Case {
        std::u16string paste;
        Lines lines;
        int32_t undoEndCol, undoEndLine;
    };
    const Case cases[] = {
        {u"ab\r\ncd", {"xab|13", "cdy|0"}, 2, 1},
        {u"ab\r\n", {"xaby|0"}, 3, 0},              // the final break is dropped
        {u"ab\r\n\r\n", {"xab|13", "y|0"}, 0, 1},   // two breaks add one line
    };
    for (const Case& c : cases) {
        Engine t;
        t.Load(u"xy");
        t.SetCaret(1, 0);
        const std::vector<char16_t> exact(c.paste.begin(), c.paste.end());  // exactly n units: no room past it
        Mle_Replace(&t.e, 1, 0, 0, 0, exact.data(), uint32_t(exact.size()), 0, nullptr, 0x10);
        Lines want = c.lines;
        want.back().replace(want.back().size() - 1, 1, "13");  // a loaded line ends hard
        EXPECT_EQ(t.Lines(), want) << mletest::Show(c.paste);
        EXPECT_EQ(t.e.d.caretLine, c.undoEndLine) << "the caret stands behind the inserted text";
        EXPECT_EQ(t.e.d.caretCol, c.undoEndCol);
        ASSERT_EQ(t.undo.records.size(), 1u);
        EXPECT_EQ(t.undo.records[0].kind, 2);
        EXPECT_EQ(t.undo.records[0].endCol, c.undoEndCol);
        EXPECT_EQ(t.undo.records[0].endLine, c.undoEndLine);
        EXPECT_EQ(t.undo.records[0].text, c.paste);
    }
}

TEST(MleEdit, CallersTextIsNeverWritten) {
    Engine t;
    t.Load(u"xy");
    t.SetCaret(1, 0);
    const std::vector<char16_t> text = {u'a', 0x2028, u'b', 0x2029, u'c'};
    const std::vector<char16_t> before = text;
    Mle_Replace(&t.e, 1, 0, 0, 0, text.data(), uint32_t(text.size()), 0, nullptr, 0x10);
    EXPECT_EQ(text, before);
    const std::vector<char16_t> one = {u'z'};  // typed text of exactly one unit
    Mle_Replace(&t.e, t.e.d.caretCol, t.e.d.caretLine, 0, 0, one.data(), 1, 0, nullptr, 0x110);
    EXPECT_EQ(t.undo.records.back().text, u"z");
}

TEST(MleEdit, TextOutInEveryMode) {
    Engine t;
    t.Load(u"ab\r\ncd");
    t.e.d.lineTable[0].cells[2].ch = 10;  // the first line now ends softly: one paragraph
    EXPECT_EQ(t.Text(0), u"ab\ncd");
    EXPECT_EQ(t.Text(2), u"abcd");
    t.Load(u"ab\r\ncd\r\nef");
    t.e.d.lineTable[0].cells[2].ch = 10;
    EXPECT_EQ(t.Text(1), u"ab\ncd\r\nef");
    std::vector<char16_t> part = Mle_ToUnicode(&t.e, 1, 1, 1, 0, 0);  // given end first: ordered
    EXPECT_EQ(std::u16string(part.data()), u"b\nc");

    t.Load(u"a\u0416b\r\nc");
    const std::vector<char> ascii = Mle_ToASCII(&t.e, 0, 0, 0, 0);
    EXPECT_EQ(std::string(ascii.data()), "a b\r\nc");
}

TEST(MleEdit, BackspaceAndDeleteTakeTheControlWithTheirCharacter) {
    const char16_t rle = 0x202B, alef = 0x05D0, bet = 0x05D1;
    struct Case {
        std::u16string text;
        int32_t caret;
        uint32_t flags;
        std::u16string left;
    };
    const Case cases[] = {
        {{u'a', rle, alef}, 3, 0x2, u"a"},            // Backspace after "RLE x": both go
        {{u'a', rle, alef}, 2, 0x2, {u'a', alef}},    // right after the control: only the control
        {{u'a', u'b'}, 2, 0x2, u"a"},
        {{u'a', rle, alef, bet}, 1, 0x4, {u'a', bet}},  // Delete at the control: the control and its letter
    };
    for (const Case& c : cases) {
        Engine t;
        Mle_Replace(&t.e, 0, 0, 0, 0, c.text.data(), uint32_t(c.text.size()), 0, nullptr, 0x80);
        t.e.d.lineTable[0].flags = 0;  // plain text: no normalisation after the deletion
        t.SetCaret(c.caret, 0);
        Mle_Replace(&t.e, c.caret, 0, 0, 0, nullptr, 0, 1, nullptr, c.flags);
        EXPECT_EQ(t.Text(0), c.left) << mletest::Show(c.text) << " at " << c.caret;
    }
}

TEST(MleEdit, FlagCombinations) {
    Engine t;
    t.Load(u"abcdef\r\nghi");
    t.view.invalidated.clear();

    // 0x80 checks the positions and refuses what lies outside the text.
    EXPECT_EQ(Mle_Delete(&t.e, 9, 0, 0, 0, 0, 0x84), 0);
    EXPECT_EQ(Mle_Delete(&t.e, 0, 7, 0, 0, 0, 0x84), 0);
    EXPECT_EQ(t.Text(), u"abcdef\r\nghi");

    // 4: a range with an undo record; the caret goes to its start.
    Mle_Replace(&t.e, 1, 0, 3, 0, nullptr, 0, 0, nullptr, 4);
    EXPECT_EQ(t.Text(), u"adef\r\nghi");
    EXPECT_EQ(t.undo.records.back().kind, 1);
    EXPECT_EQ(t.undo.records.back().text, u"bc");
    EXPECT_EQ(t.e.d.caretCol, 1);
    EXPECT_FALSE(t.view.invalidated.empty());

    // 0x20: no repaint.
    t.view.invalidated.clear();
    t.SetCaret(4, 0);
    Mle_Replace(&t.e, 4, 0, 0, 0, u"Z", 1, 0, nullptr, 0x20 | 0x80);
    EXPECT_TRUE(t.view.invalidated.empty());
    EXPECT_EQ(t.Text(), u"adefZ\r\nghi");

    // 274 = 0x112: characters before the caret replaced by a conversion result, one undo step.
    t.undo.records.clear();
    t.SetCaret(5, 0);
    Mle_Replace(&t.e, 5, 0, 0, 0, u"XY", 2, 2, nullptr, 274);
    EXPECT_EQ(t.Text(), u"adeXY\r\nghi");
    ASSERT_EQ(t.undo.records.size(), 2u);
    EXPECT_EQ(t.undo.records[1].flags & 0x1000, 0x1000u);

    // 0x40 leaves the caret.
    t.SetCaret(0, 1);
    Mle_Delete(&t.e, 0, 0, 2, 0, 0, 0x44 | 0x80);
    EXPECT_EQ(t.e.d.caretLine, 1);
    EXPECT_EQ(t.Text(), u"eXY\r\nghi");

    // 0x2000: one composition byte per inserted character.
    const uint8_t states[] = {7, 9};
    t.SetCaret(0, 1);
    Mle_Replace(&t.e, 0, 1, 0, 0, u"\uAC00\uAC01", 2, 0, states, 0x2000 | 0x80);
    EXPECT_EQ(t.e.d.lineTable[1].cells[0].state, 7);
    EXPECT_EQ(t.e.d.lineTable[1].cells[1].state, 9);
    EXPECT_EQ(Mle_GetLnHt(&t.e, 1), 20) << "the taller font of the syllables sets the line's height";

    // A read-only window refuses every change.
    t.e.d.readOnly = 1;
    EXPECT_EQ(Mle_Replace(&t.e, 0, 0, 0, 0, u"q", 1, 0, nullptr, 0x110), 0);
}

TEST(MleEdit, DeletingInAWrappedParagraphPullsTheNextLineUp) {
    Engine t;
    t.Load(u"aaaa bbbb");
    t.e.d.rightMargin = 1000;
    Globals().wordWrap = true;
    // Two lines of one paragraph: "aaaa " ends softly.
    t.SetCaret(5, 0);
    Mle_NewLnCreate(&t.e, 10, 0x80);
    ASSERT_EQ(t.Lines(), (Lines{"aaaa |10", "bbbb|13"}));
    t.SetCaret(4, 0);
    Mle_Replace(&t.e, 4, 0, 0, 0, nullptr, 0, 1, nullptr, 0x2);
    EXPECT_EQ(t.Lines(), (Lines{"aaa bbbb|13"}));
    EXPECT_EQ(t.e.d.caretCol, 3);
    // With 0x200 the continuation stays where it is.
    t.Load(u"aaaa bbbb");
    t.SetCaret(5, 0);
    Mle_NewLnCreate(&t.e, 10, 0x80);
    t.SetCaret(4, 0);
    Mle_Replace(&t.e, 4, 0, 0, 0, nullptr, 0, 1, nullptr, 0x202);
    EXPECT_EQ(t.Lines(), (Lines{"aaa |10", "bbbb|13"}));
}

TEST(MleEdit, LinesNeverPassTheirLengthLimit) {
    Engine t;
    std::u16string big(70000, u'a');
    Mle_Replace(&t.e, 0, 0, 0, 0, big.data(), uint32_t(big.size()), 0, nullptr, 0x110);
    ASSERT_EQ(t.e.d.numLines, 2);
    EXPECT_EQ(t.e.d.lineTable[0].length, 65535);
    EXPECT_EQ(Mle_GetLnEnd(&t.e, 0), 10) << "cut at a soft end, which saves without a break";
    EXPECT_EQ(t.Text(2), big);
    EXPECT_EQ(mletest::CheckInvariants(&t.e), "");

    Engine full;
    std::u16string line(65535, u'b');
    full.Load(line);
    full.SetCaret(10, 0);
    EXPECT_EQ(Mle_Insert(&full.e, 10, 0, u"c", 1, nullptr, 0x110), 0u);
    EXPECT_EQ(full.view.beeps, 1) << "typing into a full line beeps";
    EXPECT_EQ(full.e.d.lineTable[0].length, 65535);
}

// Lines split, joined, pasted and deleted at places far apart, the table growing in between: every line stays
// in its place, as a list of lines edited alike has it.
TEST(MleEdit, LinesAddedAndRemovedFarApartKeepTheirOrder) {
    Engine t;
    std::u16string text;
    Lines model;
    for (int i = 0; i < 60; ++i) {
        const std::string s = "L" + std::to_string(i);
        text += std::u16string(s.begin(), s.end()) + (i < 59 ? u"\r\n" : u"");
        model.push_back(s);
    }
    t.Load(text);
    struct Step {
        char op;  // 's' split, 'j' join with the next line, 'p' paste `breaks` line breaks, 'd' delete a range
        int32_t col, line, endCol, endLine;
        int breaks;
    };
    const Step steps[] = {
        {'s', 1, 50, 0, 0, 0}, {'s', 1, 3, 0, 0, 0}, {'j', 0, 51, 0, 0, 0}, {'j', 0, 3, 0, 0, 0},
        {'p', 1, 30, 0, 0, 40},  // past the 75 records the loaded text had
        {'s', 1, 95, 0, 0, 0},   {'s', 0, 0, 0, 0, 0},  {'d', 1, 10, 0, 90, 0}, {'j', 0, 0, 0, 0, 0},
        {'p', 2, 5, 0, 0, 3},    {'d', 0, 2, 1, 8, 0},  {'s', 1, 11, 0, 0, 0}, {'j', 0, 1, 0, 0, 0},
    };
    for (const Step& s : steps) {
        const std::string where = std::string(1, s.op) + " at line " + std::to_string(s.line);
        if (s.op == 's') {
            t.SetCaret(s.col, s.line);
            Mle_NewLnCreate(&t.e, kEndHard, kNoUndo);
            const std::string& ln = model[size_t(s.line)];
            model.insert(model.begin() + s.line + 1, ln.substr(size_t(s.col)));
            model[size_t(s.line)].resize(size_t(s.col));
        } else if (s.op == 'j') {
            Mle_Delete(&t.e, int32_t(model[size_t(s.line)].size()), s.line, 0, s.line + 1, 0, kDelForward | kNoUndo);
            model[size_t(s.line)] += model[size_t(s.line) + 1];
            model.erase(model.begin() + s.line + 1);
        } else if (s.op == 'p') {
            std::u16string pasted = u"a";
            for (int i = 0; i < s.breaks; ++i) pasted += u"\r\nb";
            t.SetCaret(s.col, s.line);
            Mle_Replace(&t.e, s.col, s.line, 0, 0, pasted.data(), uint32_t(pasted.size()), 0, nullptr,
                        kInsSplit | kNoUndo);
            const std::string rest = model[size_t(s.line)].substr(size_t(s.col));
            model[size_t(s.line)].resize(size_t(s.col));
            model[size_t(s.line)] += "a";
            model.insert(model.begin() + s.line + 1, size_t(s.breaks), "b");
            model[size_t(s.line + s.breaks)] += rest;
        } else {
            Mle_Delete(&t.e, s.col, s.line, s.endCol, s.endLine, 0, kDelForward | kNoUndo);
            model[size_t(s.line)] = model[size_t(s.line)].substr(0, size_t(s.col)) +
                                    model[size_t(s.endLine)].substr(size_t(s.endCol));
            model.erase(model.begin() + s.line + 1, model.begin() + s.endLine + 1);
        }
        Lines expected;
        for (const std::string& m : model) expected.push_back(m + "|13");
        ASSERT_EQ(t.Lines(), expected) << where;
        ASSERT_EQ(mletest::CheckInvariants(&t.e), "") << where;
    }
}

// The painters' glyph lists: where each character is drawn, in which colour, what is left out.
#include "scripts/rtl/core/ArabicShaping.h"
#include "editor/mle/core/MleSelect.h"
#include "editor/mle/tests/MleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace mle;
using mletest::Engine;

namespace {

struct Glyph {
    char16_t ch;
    int x, y;
    uint32_t color;
    bool operator==(const Glyph&) const = default;
};

[[maybe_unused]] std::ostream& operator<<(std::ostream& os, const Glyph& g) {
    return os << "{" << mletest::Show(std::u16string(1, g.ch)) << " " << g.x << "," << g.y << " #" << g.color << "}";
}

class RecordingSink : public MleGlyphSink {
public:
    void DrawChar(char16_t ch, int x, int y) override { glyphs.push_back({ch, x, y, color}); }
    uint32_t SetColor(uint32_t c) override {
        const uint32_t old = color;
        color = c;
        return old;
    }
    std::vector<Glyph> glyphs;
    uint32_t color = 1;
};

std::vector<Glyph> Paint(Engine& t, int left = 0, int right = 640) {
    RecordingSink sink;
    PaintContext pc{&sink, left, 0, right, 480};
    Mle_PaintText(&t.e, &pc);
    return sink.glyphs;
}

// The glyphs' characters as they stand from the left.
std::u16string FromTheLeft(std::vector<Glyph> glyphs) {
    std::stable_sort(glyphs.begin(), glyphs.end(), [](const Glyph& a, const Glyph& b) { return a.x < b.x; });
    std::u16string shown;
    for (const Glyph& g : glyphs) shown += g.ch;
    return shown;
}

std::vector<int> Xs(const std::vector<Glyph>& glyphs) {
    std::vector<int> xs;
    for (const Glyph& g : glyphs) xs.push_back(g.x);
    return xs;
}

}  // namespace

TEST(MlePaint, EachPainterPlacesItsGlyphs) {
    const char16_t rle = 0x202B, lre = 0x202A, alef = 0x05D0, bet = 0x05D1;
    struct Case {
        const char* what;
        std::u16string text;
        std::u16string drawn;  // in drawing order
        std::vector<int> x;
        int32_t margin = 500;
    };
    const Case cases[] = {
        {"plain", u"ab\tc", u"abc", {3, 11, 40}},
        {"left to right with a run", {u'a', rle, alef, bet, lre, u'c'}, {u'a', bet, alef, u'c'}, {3, 11, 19, 27}},
        {"right to left with a run", {rle, alef, lre, u'b', u'c', rle, bet},
         {alef, u'c', u'b', bet}, {492, 484, 476, 468}},
        {"right to left tab from 400 to 360", {rle, u'\t', bet}, {bet}, {352}, 400},
        {"zero-width characters draw and advance nothing", {u'a', 0x200B, 0x200D, u'b'}, u"ab", {3, 11}},
    };
    for (const Case& c : cases) {
        Engine t;
        t.Load(c.text);
        t.e.d.rightMargin = c.margin;
        const std::vector<Glyph> glyphs = Paint(t);
        std::u16string drawn;
        for (const Glyph& g : glyphs) drawn += g.ch;
        EXPECT_EQ(mletest::Show(drawn), mletest::Show(c.drawn)) << c.what;
        EXPECT_EQ(Xs(glyphs), c.x) << c.what;
        for (const Glyph& g : glyphs) EXPECT_EQ(g.y, 12) << c.what << ": baseline = line height - descent";
    }
}

TEST(MlePaint, TabInALeftToRightLineGoesToTheNextStop) {
    Engine t;
    t.Load(std::u16string(4, u'a') + u"\tb");  // 3 + 32 = 35, then 40: 'b' at 40 ... and from 40 to 80
    EXPECT_EQ(Xs(Paint(t)).back(), 40);
    t.Load(u"abcd\t\tb");  // the second tab starts on a stop: a whole stop further
    EXPECT_EQ(Xs(Paint(t)).back(), 80);
}

TEST(MlePaint, CommandsHiddenOrColoured) {
    Engine t;
    t.Load(u"a<b>c\r\nx<cmd\r\nd>y");
    Globals().commandColor = 7;
    const std::vector<Glyph> shown = Paint(t);
    std::string colors;
    for (const Glyph& g : shown) colors += mletest::Show(std::u16string(1, g.ch)) + std::to_string(g.color) + " ";
    EXPECT_EQ(colors, "a1 <7 b7 >7 c1 x1 <7 c7 m7 d7 d7 >7 y1 ")
        << "both brackets in the command colour; a command over two lines coloured on both";

    // Painting only the last line still knows that a command runs into it.
    RecordingSink sink;
    PaintContext lower{&sink, 0, 40, 640, 48};
    Mle_PaintText(&t.e, &lower);
    ASSERT_EQ(sink.glyphs.size(), 3u);
    EXPECT_EQ(sink.glyphs[0].color, 7u);
    EXPECT_EQ(sink.glyphs[2].color, 1u);

    // A window scrolled right by two units draws everything 50 pixels further left.
    t.e.d.hScroll = 2;
    const std::vector<Glyph> scrolled = Paint(t, -100, 640);
    ASSERT_FALSE(scrolled.empty());
    EXPECT_EQ(scrolled.front().x, 3 - 50);
    t.e.d.hScroll = 0;

    Globals().hideCommands = true;
    t.Load(u"a<b>c");
    const std::vector<Glyph> hidden = Paint(t);
    ASSERT_EQ(hidden.size(), 2u);
    EXPECT_EQ(hidden[0].ch, u'a');
    EXPECT_EQ(hidden[1].ch, u'c');
    EXPECT_EQ(hidden[1].x, 11);
}

// A highlight covers the characters as they were drawn: with commands hidden, the command's columns get no box
// and the text after them is marked where it stands, not where it would stand with the command shown.
TEST(MlePaint, HighlightFollowsHiddenCommands) {
    Engine t;
    t.Load(u"a<bb>cd");
    Globals().hideCommands = true;
    const std::vector<Glyph> drawn = Paint(t);
    ASSERT_EQ(drawn.size(), 3u);
    struct Case {
        int32_t from, to;
        std::u16string marked;
    };
    const Case cases[] = {{0, 7, u"acd"}, {5, 6, u"c"}, {1, 5, u""}, {3, 7, u"cd"}, {6, 7, u"d"}};
    for (const Case& c : cases) {
        const std::vector<MleRect> boxes = Mle_RangeBoxes(&t.e, c.from, 0, c.to, 0);
        std::u16string marked;
        for (const MleRect& b : boxes) {
            marked += b.ch;
            const auto glyph = std::find_if(drawn.begin(), drawn.end(), [&](const Glyph& g) { return g.ch == b.ch; });
            ASSERT_NE(glyph, drawn.end());
            EXPECT_EQ(b.left, glyph->x) << mletest::Show(std::u16string(1, b.ch)) << " of " << c.from << ".." << c.to;
        }
        EXPECT_EQ(marked, c.marked) << c.from << ".." << c.to;
    }
    Globals().hideCommands = false;
    const std::vector<MleRect> shown = Mle_RangeBoxes(&t.e, 5, 0, 6, 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_GT(shown[0].left, drawn[1].x) << "with commands shown the same column stands further right";
}

TEST(MlePaint, HarakaIsCentredOverItsLetter) {
    const char16_t rle = 0x202B, beh = 0xFE91, fatha = 0x064E, alef = 0xFE8E;
    Engine t;
    t.Load(std::u16string{rle, beh, fatha, alef});
    t.e.d.rightMargin = 500;
    const std::vector<Glyph> glyphs = Paint(t);
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_EQ(glyphs[0].ch, beh);
    EXPECT_EQ(glyphs[0].x, 492);
    EXPECT_EQ(glyphs[1].ch, fatha);
    EXPECT_EQ(glyphs[1].x, 496) << "over the middle of the letter drawn before it";
    EXPECT_EQ(glyphs[2].x, 484);

    // The same marks inside a right-to-left run of a left-to-right line.
    t.Load(std::u16string{u'a', rle, beh, fatha, alef});
    const std::vector<Glyph> run = Paint(t);
    ASSERT_EQ(run.size(), 4u);
    EXPECT_EQ(run[1].ch, alef);
    EXPECT_EQ(run[1].x, 11);
    EXPECT_EQ(run[2].ch, fatha);
    EXPECT_EQ(run[2].x, 23);
    EXPECT_EQ(run[3].ch, beh);
    EXPECT_EQ(run[3].x, 19);
}

// The mark table knows letters, not their joined forms: a loaded word, shown joined, still finds its marks'
// heights, here fatha after beh raised by half the line's height.
TEST(MlePaint, MarkOfAJoinedLetterStandsAtItsTablesHeight) {
    class MarkTable : public MleLanguage {
    public:
        bool ToArabic(const char16_t* text, uint16_t n, uint16_t* out) override {
            for (uint16_t i = 1; i < n; ++i) out[i] = text[i] == 0x064E && text[i - 1] == 0x0628 ? 50 : 0;
            return true;
        }
    };
    const std::u16string shaped = {0x202B, 0xFE91, 0x064E, 0xFE90};  // beh, fatha, beh as loaded and joined
    const std::vector<uint8_t> sources = {kCellShownOnly, 0x28, 0, 0x28};
    Engine t;
    MarkTable table;
    t.e.language = &table;
    ASSERT_TRUE(Mle_SetTextLines(&t.e, shaped.data(), {{0, shaped.size(), kEndEmpty, false}}, sources.data()));
    t.e.d.rightMargin = 500;
    const std::vector<Glyph> glyphs = Paint(t);
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_EQ(glyphs[1].ch, 0x064E);
    EXPECT_LT(glyphs[1].y, glyphs[0].y) << "above the baseline";
    EXPECT_EQ(glyphs[0].y - glyphs[1].y, t.e.d.lineTable[0].height / 2);
}

// Lines loaded as the document loader gives them (Arabic joined, its runs behind embeddings) are drawn in
// reading order: a Hebrew word after Arabic ones reads on to their left, with the blanks between the words in
// place, and the stop that ends a right-to-left paragraph stands at its left end.
TEST(MlePaint, LoadedMixedLinesInReadingOrder) {
    struct Case {
        std::u16string line, shown;  // shown: the glyphs from the left
    };
    const Case cases[] = {
        {u"Hello \u0393\u03b5\u03b9\u03ac \u03c3\u03bf\u03c5 \u0645\u0631\u062d\u0628\u0627 "
         u"\u0643\u062a\u0627\u0628 \u05e9\u05dc\u05d5\u05dd",
         u"Hello \u0393\u03b5\u03b9\u03ac \u03c3\u03bf\u03c5 \u05dd\u05d5\u05dc\u05e9 "
         u"\ufe8f\ufe8e\ufe98\ufedb \ufe8e\ufe92\ufea3\ufeae\ufee3"},
        {u"\u0645\u0631\u062d\u0628\u0627 \u0643\u062a\u0627\u0628.",
         u".\ufe8f\ufe8e\ufe98\ufedb \ufe8e\ufe92\ufea3\ufeae\ufee3"},
        {u"\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd.", u".\u05dd\u05dc\u05d5\u05e2 \u05dd\u05d5\u05dc\u05e9"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> sources;
        const std::u16string loaded = ovr2l::HasArabic(c.line) ? ovr2l::ShapeArabicLine(c.line, &sources) : c.line;
        sources.resize(loaded.size(), 0);
        Engine t;
        ASSERT_TRUE(Mle_SetTextLines(&t.e, loaded.data(), {{0, loaded.size(), kEndEmpty, false}}, sources.data()));
        t.e.d.rightMargin = 500;
        EXPECT_EQ(mletest::Show(FromTheLeft(Paint(t))), mletest::Show(c.shown)) << mletest::Show(c.line);
    }
}

// The blanks and punctuation after a word of the other direction stand in the paragraph's direction: the
// blank between that word and the next one stays between them, the stop that ends a sentence stands at the
// paragraph's end. Typed lines are drawn as the reference implementation of the bidirectional algorithm
// (Debian's fribidi) orders their text; the caret at the line's end stands after the last character.
TEST(MlePaint, NeutralsAfterARunStandInTheParagraphsDirection) {
    struct Case {
        std::u16string typed, shown;  // shown: from the left
    };
    const Case cases[] = {
        {u"\u05e9\u05dc\u05d5\u05dd abc.", u".abc \u05dd\u05d5\u05dc\u05e9"},
        {u"abc \u05e9\u05dc\u05d5\u05dd.", u"abc \u05dd\u05d5\u05dc\u05e9."},
        {u"\u05e9\u05dc\u05d5\u05dd 12.", u".12 \u05dd\u05d5\u05dc\u05e9"},
        {u"\u05e9\u05dc\u05d5\u05dd abc, def.", u".abc, def \u05dd\u05d5\u05dc\u05e9"},
        {u"abc \u05e9\u05dc\u05d5\u05dd...", u"abc \u05dd\u05d5\u05dc\u05e9..."},
        {u"abc \u05e9\u05dc\u05d5\u05dd def", u"abc \u05dd\u05d5\u05dc\u05e9 def"},
        {u"\u05e9\u05dc\u05d5\u05dd abc, \u05e2\u05d5\u05dc\u05dd", u"\u05dd\u05dc\u05d5\u05e2 ,abc \u05dd\u05d5\u05dc\u05e9"},
    };
    for (const Case& c : cases) {
        Engine t;
        t.e.d.rightMargin = 500;
        for (char16_t ch : c.typed) t.Type(ch);
        std::vector<Glyph> glyphs = Paint(t);
        std::stable_sort(glyphs.begin(), glyphs.end(), [](const Glyph& a, const Glyph& b) { return a.x < b.x; });
        EXPECT_EQ(mletest::Show(FromTheLeft(glyphs)), mletest::Show(c.shown)) << mletest::Show(c.typed);
        // The caret after the last character: beside the stop, on the paragraph's far side.
        const int32_t end = Mle_GetCharPos(&t.e, t.e.d.lineTable[0].length, 0);
        const bool rtl = t.e.d.lineTable[0].direction == kDirRtl;
        const char16_t last = c.typed.back();
        if (last == u'.') EXPECT_EQ(end, rtl ? glyphs.front().x : glyphs.back().x + 8) << mletest::Show(c.typed);
        // The boxes that clicks and selections use stand where the glyphs are drawn.
        const std::vector<MleCharBox> boxes = Mle_LineBoxes(&t.e, 0);
        const MleLine& ln = t.e.d.lineTable[0];
        std::vector<int> drawnAt, boxedAt;
        for (const Glyph& g : glyphs) drawnAt.push_back(g.x);
        for (uint32_t k = 0; k < ln.length; ++k)
            if (boxes[k].width > 0) boxedAt.push_back(boxes[k].left);
        std::sort(boxedAt.begin(), boxedAt.end());
        EXPECT_EQ(boxedAt, drawnAt) << mletest::Show(c.typed);
    }
}

// A bracket drawn right to left is drawn as its mirror image, so that an opening bracket still opens in reading
// order (the window's other characters with mirror images, '<', '{', the quotation marks, the relations, are
// strong left to right and never stand right to left); typed lines are drawn as the reference implementation
// of the bidirectional algorithm (Debian's fribidi) shows them.
TEST(MlePaint, MirroredCharactersInRightToLeftText) {
    struct Case {
        std::u16string typed, shown;  // shown: from the left
    };
    const Case cases[] = {
        {u"(\u05e9\u05e0\u05d1)", u"(\u05d1\u05e0\u05e9)"},
        {u"\u05d0 [\u05d1] \u05d2.", u".\u05d2 [\u05d1] \u05d0"},
        {u"\u05d0 (\u05d1 [\u05d2]) \u05d3", u"\u05d3 ([\u05d2] \u05d1) \u05d0"},
        {u"(\u05e9\u05e0\u05d1) abc", u"abc (\u05d1\u05e0\u05e9)"},
        {u"\u05e9\u05e0\u05d1 (abc) \u05d2\u05d3", u"\u05d3\u05d2 (abc) \u05d1\u05e0\u05e9"},
        {u"abc (\u05e9\u05e0\u05d1) def", u"abc (\u05d1\u05e0\u05e9) def"},
    };
    for (const Case& c : cases) {
        Engine t;
        t.e.d.rightMargin = 500;
        for (char16_t ch : c.typed) t.Type(ch);
        EXPECT_EQ(mletest::Show(FromTheLeft(Paint(t))), mletest::Show(c.shown)) << mletest::Show(c.typed);
    }
}

TEST(MlePaint, WideGlyphsAdvanceByTheirFullWidth) {
    Engine t;
    t.Load(u"\uE000a\uE000b");
    EXPECT_EQ(Xs(Paint(t, 0, 5000)), (std::vector<int>{3, 1003, 1011, 2011}));
}

TEST(MlePaint, OnlyTheRectanglesCharactersAreDrawn) {
    Engine t;
    t.Load(std::u16string(200, u'a'));
    const std::vector<Glyph> glyphs = Paint(t, 100, 200);
    ASSERT_FALSE(glyphs.empty());
    EXPECT_EQ(glyphs.front().x, 99) << "the first glyph reaching into the rectangle";
    EXPECT_EQ(glyphs.back().x, 195) << "the first glyph reaching past it is the last";
}

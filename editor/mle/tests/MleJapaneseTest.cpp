// Japanese composition over a fixed-width measurer: kana typed into a segment, converted through a scripted
// library, clauses moved between, resized and given other candidates, and committed; the reading edited.
#include "editor/mle/core/MleJapanese.h"
#include "editor/mle/core/MleKeys.h"
#include "editor/mle/tests/MleTestSupport.h"
#include "editor/mle/core/MleTyping.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace mle;
using mletest::Engine;
using mletest::Show;

namespace {

// A library with a scripted dictionary: a reading converts into the clauses listed for it (text, reading
// characters behind it); a clause's candidates come round in turn. A reading it does not know converts into
// itself as one clause.
struct ScriptedLibrary : JpnLibrary {
    struct Clause {
        std::u16string text;
        uint32_t reading;
    };
    std::map<std::u16string, std::vector<Clause>> conversions;
    std::map<std::u16string, std::vector<std::u16string>> candidates;  // by the clause's reading
    std::map<std::u16string, size_t> turn;
    bool fail = false;
    bool badRecord = false;

    bool Convert(const char16_t* reading, JpnConversion* out) override {
        if (fail) return false;
        const std::u16string r(reading);
        auto it = conversions.find(r);
        const std::vector<Clause> clauses = it != conversions.end() ? it->second : std::vector<Clause>{{r, uint32_t(r.size())}};
        std::u16string text;
        out->clauseCount = uint32_t(clauses.size());
        for (size_t k = 0; k < clauses.size(); ++k) {
            out->clauseStart[k] = uint32_t(text.size());
            out->readingLength[k] = clauses[k].reading;
            text += clauses[k].text;
        }
        out->clauseStart[clauses.size()] = uint32_t(text.size()) + (badRecord ? 5 : 0);
        std::copy(text.begin(), text.end(), out->text);
        out->text[text.size()] = 0;
        return true;
    }
    bool Candidate(uint32_t clause, const char16_t* reading, JpnConversion* c, std::u16string* out) override {
        uint32_t from = 0;
        for (uint32_t k = 0; k < clause; ++k) from += c->readingLength[k];
        const std::u16string key = std::u16string(reading).substr(from, c->readingLength[clause]);
        auto it = candidates.find(key);
        if (it == candidates.end() || it->second.empty()) return false;
        *out = it->second[turn[key]++ % it->second.size()];
        return true;
    }
};

// An edit window's typing in Japanese mode, as the Japanese input window drives it: each character decided
// first, then typed through the typing code, whose blank converts.
struct Composer : MleScripts {
    Engine t;
    JpnComposition j;
    JpnConversion c{};
    ScriptedLibrary lib;
    MleInputState st;
    int beeps = 0;

    bool JpnIsInputActive() override { return true; }
    int J_Convert(MleTypedInput* out, int32_t* col, int32_t* line, int32_t* endCol, int32_t* endLine) override {
        JpnPoint from, to;
        const int r = mle::J_Convert(&t.e, &j, &c, &lib, out, &from, &to);
        *col = from.col, *line = from.line, *endCol = to.col, *endLine = to.line;
        return r;
    }
    void J_ResetSegment() override { mle::J_ResetSegment(&t.e, &j); }
    void J_ReadSegment(char16_t ch) override { J_TypedChar(&t.e, &j, ch); }

    void Char(char16_t ch) {
        switch (J_BeforeChar(&t.e, &j, &ch)) {
        case JpnCharAction::Beep: ++beeps; return;
        case JpnCharAction::Committed: return;
        case JpnCharAction::BeepGoOn: ++beeps; [[fallthrough]];
        case JpnCharAction::GoOn: Mle_TypeChar(&t.e, &st, this, ch, kTyped, 0); return;
        case JpnCharAction::Candidate:
            if (j.currentClause == c.clauseCount) J_ClauseKey(&j, &c, JpnClauseKey::Left);
            if (J_ChooseCandidate(&t.e, &j, &c, &lib)) J_ClauseKey(&j, &c, JpnClauseKey::Right);
            return;
        }
    }
    void Type(const std::u16string& s) {
        for (char16_t ch : s) Char(ch);
    }
    std::u16string Reading() const { return std::u16string(j.reading, j.readingLength); }
    std::vector<uint32_t> Starts() const { return {c.clauseStart, c.clauseStart + c.clauseCount + 1}; }
};

const std::u16string kKanji = u"\u6f22\u5b57\u3092\u66f8\u304f";  // kanji o kaku: three clauses' worth in two

void ScriptKanjiWoKaku(ScriptedLibrary& lib) {
    // kanji-o | kaku
    lib.conversions[u"\u304b\u3093\u3058\u3092\u304b\u304f"] = {{u"\u6f22\u5b57\u3092", 4}, {u"\u66f8\u304f", 2}};
    lib.candidates[u"\u304b\u304f"] = {u"\u63cf\u304f", u"\u66f8\u304f"};                      // draw, write
    lib.candidates[u"\u304b\u3093\u3058\u3092"] = {u"\u304b\u3093\u3058\u3092", u"\u6f22\u5b57\u3092"};  // kana, kanji
}

TEST(JapaneseComposition, KanaConvertedClausesChosenAndCommitted) {
    Composer w;
    ScriptKanjiWoKaku(w.lib);
    w.t.Load(u"x");
    w.t.SetCaret(1, 0);
    w.Type(u"\u304b\u3093\u3058\u3092\u304b\u304f");
    EXPECT_EQ(Show(w.Reading()), Show(u"\u304b\u3093\u3058\u3092\u304b\u304f"));
    EXPECT_EQ(w.j.segStart.col, 1);
    EXPECT_EQ(w.j.segEnd.col, 7);

    w.Char(u' ');  // converts
    EXPECT_EQ(Show(w.t.Text()), Show(u"x" + kKanji));
    EXPECT_EQ(w.j.converting, 1);
    EXPECT_EQ(w.j.readingLength, 0u);
    EXPECT_EQ(w.j.currentClause, 2u);
    EXPECT_EQ(w.Starts(), (std::vector<uint32_t>{0, 3, 5}));
    EXPECT_EQ(w.j.segEnd.col, 6);

    w.Char(u'a');  // refused while converting
    EXPECT_EQ(w.beeps, 1);
    EXPECT_EQ(Show(w.t.Text()), Show(u"x" + kKanji));

    w.Char(u' ');  // the last clause's next candidate; the position after it becomes current
    EXPECT_EQ(Show(w.t.Text()), Show(u"x\u6f22\u5b57\u3092\u63cf\u304f"));
    EXPECT_EQ(w.j.currentClause, 2u);
    w.Char(u' ');  // again on the last clause: its candidates come round
    EXPECT_EQ(Show(w.t.Text()), Show(u"x" + kKanji));

    // Right from after the last wraps to the first; a longer candidate moves the clause after it.
    J_ClauseKey(&w.j, &w.c, JpnClauseKey::Right);
    EXPECT_EQ(w.j.currentClause, 0u);
    w.Char(u' ');
    EXPECT_EQ(Show(w.t.Text()), Show(u"x\u304b\u3093\u3058\u3092\u66f8\u304f"));
    EXPECT_EQ(w.Starts(), (std::vector<uint32_t>{0, 4, 6}));
    EXPECT_EQ(Show(std::u16string(w.c.text)), Show(u"\u304b\u3093\u3058\u3092\u66f8\u304f"));
    EXPECT_EQ(w.j.currentClause, 1u);
    EXPECT_EQ(w.j.segEnd.col, 7);
    w.Char(u' ');  // clause 1 at its new place
    EXPECT_EQ(Show(w.t.Text()), Show(u"x\u304b\u3093\u3058\u3092\u63cf\u304f"));

    w.Char(13);  // commits: caret to the segment end, nothing inserted
    EXPECT_EQ(w.j.converting, 0);
    EXPECT_EQ(w.t.e.d.caretCol, 7);
    EXPECT_EQ(w.t.e.d.numLines, 1);
    w.Char(u'\u306d');  // a new segment at the caret
    EXPECT_EQ(w.j.segStart.col, 7);
    EXPECT_EQ(Show(w.Reading()), Show(u"\u306d"));
    w.Char(13);  // Enter on a reading ends it, no new line
    EXPECT_EQ(w.j.readingLength, 0u);
    EXPECT_EQ(w.t.e.d.numLines, 1);
    char16_t enter = 13;  // without a segment Enter goes on to the window, a new line
    EXPECT_EQ(J_BeforeChar(&w.t.e, &w.j, &enter), JpnCharAction::GoOn);
}

TEST(JapaneseComposition, FailedConversionKeepsTheReadingAndDropsTheBlank) {
    for (bool bad : {false, true}) {
        Composer w;
        w.lib.fail = !bad;
        w.lib.badRecord = bad;  // a clause table that runs past the text
        w.Type(u"\u304b\u306a");
        w.Char(u' ');
        EXPECT_EQ(Show(w.t.Text()), Show(u"\u304b\u306a")) << bad;
        EXPECT_EQ(Show(w.Reading()), Show(u"\u304b\u306a")) << bad;
        EXPECT_EQ(w.j.converting, 0) << bad;
    }
    // A blank with no reading goes in and starts no segment.
    Composer w;
    w.Char(u' ');
    w.Char(u'\u304b');
    EXPECT_EQ(Show(w.t.Text()), Show(u" \u304b"));
    EXPECT_EQ(Show(w.Reading()), Show(u"\u304b"));
}

TEST(JapaneseComposition, ThirtyThirdCharacterConvertsTheReading) {
    Composer w;
    const std::u16string kana(32, u'\u3042');
    w.Type(kana);
    EXPECT_EQ(w.j.readingLength, 32u);
    EXPECT_EQ(w.beeps, 0);
    w.Char(u'\u3044');
    EXPECT_EQ(w.beeps, 1);
    EXPECT_EQ(w.j.converting, 1);
    EXPECT_EQ(Show(w.t.Text()), Show(kana));  // converted into itself, the 33rd dropped
}

TEST(JapaneseComposition, EditingTheReading) {
    Composer w;
    w.Type(u"\u304b\u306a\u3060");  // ka na da
    EXPECT_TRUE(J_EditKey(&w.t.e, &w.j, JpnEditKey::Right, &w));  // at the end: nothing
    ASSERT_FALSE(J_EditKey(&w.t.e, &w.j, JpnEditKey::Left, &w));  // counted, then the window moves the caret
    Mle_ExtKeyProc(&w.t.e, 0x25);
    EXPECT_EQ(w.j.caretOffset, 1);

    EXPECT_TRUE(J_EditKey(&w.t.e, &w.j, JpnEditKey::Back, &w));  // na goes
    EXPECT_EQ(Show(w.Reading()), Show(u"\u304b\u3060"));
    EXPECT_EQ(w.j.segEnd.col, 2);
    w.Char(u'\u306e');  // typed inside the reading
    EXPECT_EQ(Show(w.Reading()), Show(u"\u304b\u306e\u3060"));

    EXPECT_TRUE(J_EditKey(&w.t.e, &w.j, JpnEditKey::Home, &w));
    EXPECT_EQ(w.t.e.d.caretCol, 0);
    EXPECT_EQ(w.j.caretOffset, 3);
    EXPECT_TRUE(J_EditKey(&w.t.e, &w.j, JpnEditKey::Back, &w));  // at the start: nothing
    EXPECT_EQ(Show(w.t.Text()), Show(u"\u304b\u306e\u3060"));
    EXPECT_TRUE(J_EditKey(&w.t.e, &w.j, JpnEditKey::Delete, &w));  // ka goes
    EXPECT_EQ(Show(w.Reading()), Show(u"\u306e\u3060"));
    EXPECT_TRUE(J_EditKey(&w.t.e, &w.j, JpnEditKey::End, &w));
    EXPECT_EQ(w.t.e.d.caretCol, 2);
    EXPECT_TRUE(J_EditKey(&w.t.e, &w.j, JpnEditKey::Delete, &w));  // at the end: nothing
    EXPECT_EQ(Show(w.t.Text()), Show(u"\u306e\u3060"));
    w.Char(u' ');  // converts the whole reading
    EXPECT_EQ(w.j.converting, 1);
}

struct ClauseKeyCase {
    uint32_t current;
    uint8_t selected;
    JpnClauseKey key;
    uint32_t expected;
};

TEST(JapaneseComposition, ClauseMovesWrapAround) {
    const ClauseKeyCase cases[] = {
        {3, 0, JpnClauseKey::Left, 2},       // right after the conversion: the last clause
        {0, 1, JpnClauseKey::Left, 2},       // from the first to the last
        {2, 1, JpnClauseKey::Right, 3},      // from the last to the position after it
        {3, 1, JpnClauseKey::Right, 0},      // and on to the first
        {1, 1, JpnClauseKey::End, 3},
        {3, 0, JpnClauseKey::ShiftLeft, 2},  // Shift moves until a clause is selected
    };
    for (const ClauseKeyCase& k : cases) {
        JpnConversion c{};
        c.clauseCount = 3;
        JpnComposition j;
        j.currentClause = k.current;
        j.clauseSelected = k.selected;
        EXPECT_EQ(J_ClauseKey(&j, &c, k.key), JpnKeyResult::Moved);
        EXPECT_EQ(j.currentClause, k.expected) << k.current << " " << int(k.key);
        EXPECT_EQ(j.clauseSelected, 1);
    }
}

struct ResizeCase {
    const char16_t* text;
    std::vector<uint32_t> starts, readings;
    uint32_t current;
    bool left;
    JpnKeyResult result;
    std::vector<uint32_t> startsAfter, readingsAfter;
    uint32_t currentAfter;
};

TEST(JapaneseComposition, ClauseBoundariesShift) {
    const char16_t* kanjiWoKaku = u"\u6f22\u5b57\u3092\u66f8\u304f";
    const ResizeCase cases[] = {
        // o (kana) goes from the first clause to the second
        {kanjiWoKaku, {0, 3, 5}, {4, 2}, 1, true, JpnKeyResult::Moved, {0, 2, 5}, {3, 3}, 1},
        // kaku's kanji has as many readings as the clause has characters: one moves
        {kanjiWoKaku, {0, 3, 5}, {4, 2}, 1, false, JpnKeyResult::Moved, {0, 4, 5}, {5, 1}, 1},
        // after the last clause a new one is opened
        {kanjiWoKaku, {0, 3, 5}, {4, 2}, 2, true, JpnKeyResult::Moved, {0, 3, 4, 5}, {4, 1, 1}, 2},
        // a new first clause would split two kanji of one reading: refused, nothing changes
        {kanjiWoKaku, {0, 3, 5}, {4, 2}, 0, false, JpnKeyResult::NeedsKana, {0, 3, 5}, {4, 2}, 0},
        // a new first clause where the readings match the characters
        {u"\u66f8\u304f\u3088", {0, 3}, {3}, 0, false, JpnKeyResult::Moved, {0, 1, 3}, {1, 2}, 1},
        // one kanji with two readings: its surplus and one more move, leaving no reading: the clause goes
        {u"\u6f22\u304b", {0, 1, 2}, {2, 1}, 1, true, JpnKeyResult::Moved, {0, 2}, {3}, 0},
        // nothing before the first clause, nothing after the last
        {kanjiWoKaku, {0, 3, 5}, {4, 2}, 0, true, JpnKeyResult::Nothing, {0, 3, 5}, {4, 2}, 0},
        {kanjiWoKaku, {0, 3, 5}, {4, 2}, 2, false, JpnKeyResult::Nothing, {0, 3, 5}, {4, 2}, 2},
    };
    for (const ResizeCase& r : cases) {
        JpnConversion c{};
        std::u16string text(r.text);
        std::copy(text.begin(), text.end(), c.text);
        c.clauseCount = uint32_t(r.readings.size());
        std::copy(r.starts.begin(), r.starts.end(), c.clauseStart);
        std::copy(r.readings.begin(), r.readings.end(), c.readingLength);
        uint32_t k = r.current;
        const JpnKeyResult got = J_ResizeClause(&c, &k, 1, r.left);
        const std::string where = Show(text) + " clause " + std::to_string(r.current) + (r.left ? " left" : " right");
        EXPECT_EQ(got, r.result) << where;
        EXPECT_EQ(std::vector<uint32_t>(c.clauseStart, c.clauseStart + c.clauseCount + 1), r.startsAfter) << where;
        EXPECT_EQ(std::vector<uint32_t>(c.readingLength, c.readingLength + c.clauseCount), r.readingsAfter) << where;
        EXPECT_EQ(k, r.currentAfter) << where;
    }
}

TEST(JapaneseComposition, SpliceKeepsTheTextArea) {
    JpnConversion c{};
    const std::u16string text = u"abcdef";
    std::copy(text.begin(), text.end(), c.text);
    EXPECT_TRUE(J_SpliceBytes(&c, u"XYZ", 2, 4, 6));  // "bc" -> "XYZ"
    EXPECT_EQ(Show(std::u16string(c.text)), "aXYZdef");
    const std::u16string longer(30, u'L');
    EXPECT_FALSE(J_SpliceBytes(&c, longer.data(), 0, 2, 60));  // 36 characters would not fit
    EXPECT_EQ(Show(std::u16string(c.text)), "aXYZdef");
    EXPECT_FALSE(J_SpliceBytes(&c, u"Q", 12, 6, 2));  // past the text
    EXPECT_TRUE(J_SpliceBytes(&c, nullptr, 0, 14, 0));
    EXPECT_EQ(c.text[0], 0);
}

TEST(JapaneseComposition, SegmentAcrossWrappedLines) {
    Engine t;
    const std::u16string text = u"abcdefgh";
    ASSERT_TRUE(Mle_SetTextLines(&t.e, text.data(), {{0, 3, kEndSoft, false}, {3, 3, kEndHard, false}, {6, 2, kEndEmpty, false}}));
    struct {
        JpnPoint from;
        int32_t n;
        JpnPoint to;
    } moves[] = {
        {{1, 0}, 4, {2, 1}},   // across the soft end
        {{1, 1}, 5, {3, 1}},   // a hard end is not crossed
        {{1, 1}, -2, {2, 0}},  // back across the soft end
        {{0, 0}, -1, {0, 0}},
    };
    for (const auto& m : moves) {
        const JpnPoint p = J_Advance(&t.e, m.from, m.n);
        EXPECT_EQ(p.col, m.to.col) << m.from.col << "," << m.from.line << " + " << m.n;
        EXPECT_EQ(p.line, m.to.line) << m.from.col << "," << m.from.line << " + " << m.n;
    }
    JpnComposition j;
    j.segStart = {1, 0};
    t.SetCaret(2, 1);
    J_ReadSegment(&t.e, &j);
    EXPECT_EQ(Show(std::u16string(j.reading, j.readingLength)), "bcde");
    // A segment whose start lies after the caret starts again at the caret.
    j.segStart = {2, 2};
    J_ReadSegment(&t.e, &j);
    EXPECT_EQ(j.readingLength, 0u);
    EXPECT_EQ(j.segStart.line, 1);
}

}  // namespace

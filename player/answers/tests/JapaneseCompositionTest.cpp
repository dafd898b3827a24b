// The answer field's Japanese composition over a converter that divides a reading into fixed clauses: typing,
// editing the kana, converting, moving between clauses, candidates and committing, as the keys drive them.
#include "player/answers/core/JapaneseComposition.h"

#include <gtest/gtest.h>

namespace ovanswers {
namespace {

// Converts わたし|はがくせい|です into 私|は学生|です; candidates give each clause in katakana.
struct FakeConverter : JapaneseConverter {
    int converts = 0;
    std::vector<int> asked;
    bool Convert(std::u16string_view reading, ovjpn::JpnConversion& r) override {
        ++converts;
        if (reading != u"わたしはがくせいです") return false;
        r = {};
        const std::u16string text = u"私は学生です";
        std::copy(text.begin(), text.end(), r.text);
        r.clauseCount = 3;
        const uint32_t starts[] = {0, 1, 4, 6}, readings[] = {3, 5, 2};
        std::copy(std::begin(starts), std::end(starts), r.clauseStart);
        std::copy(std::begin(readings), std::end(readings), r.readingLength);
        return true;
    }
    std::optional<std::u16string> Candidate(int clause, std::u16string_view, ovjpn::JpnConversion&) override {
        asked.push_back(clause);
        static const std::u16string katakana[] = {u"ワタシ", u"ハガクセイ", u"デス"};
        return katakana[clause];
    }
};

struct Plain : AnswerKeyboard {
    char16_t MapChar(char16_t ch) override { return ch; }
    Combo Combine(std::u16string_view, char16_t ch) override { return Combo{0, std::u16string(1, ch)}; }
    char16_t ToAccent(char16_t ch, char16_t) override { return ch; }
    bool IsWordChar(char16_t) override { return true; }
};

class JapaneseCompositionTest : public ::testing::Test {
protected:
    void Type(std::u16string_view text) {
        for (char16_t c : text) {
            if (!jpn.BeforeChar(answer)) continue;
            const size_t before = answer.Text().size();
            answer.TypeChar(c, TypingContext{}, keys);
            jpn.AfterChar(answer, before);
        }
    }
    JapaneseComposition::Outcome Key(JapaneseKey k) { return jpn.OnKey(k, answer, converter, 0); }

    AnswerBuffer answer;
    JapaneseComposition jpn;
    FakeConverter converter;
    Plain keys;
};

using Outcome = JapaneseComposition::Outcome;
using Runs = std::vector<JapaneseComposition::Run>;

TEST_F(JapaneseCompositionTest, ConvertsMovesBetweenClausesTakesCandidatesAndCommits) {
    Type(u"A ");  // typed before Japanese input: the composition opens at the caret
    jpn.Commit();
    Type(u"わたしはがくせいです");
    EXPECT_EQ(jpn.GetState(), JapaneseComposition::kTyping);
    EXPECT_EQ(jpn.Runs(), (Runs{{2, 12, false, false}}));

    EXPECT_EQ(Key(JapaneseKey::Space), Outcome::DropBlank);
    EXPECT_EQ(answer.Text(), u"A 私は学生です");
    EXPECT_EQ(jpn.GetState(), JapaneseComposition::kConverted);
    EXPECT_EQ(jpn.Segment(), 0u);
    EXPECT_EQ(answer.Caret(), 8u);
    EXPECT_EQ(jpn.Runs(), (Runs{{2, 8, true, false}}));
    Type(u"x");  // characters are ignored on converted text
    EXPECT_EQ(answer.Text(), u"A 私は学生です");

    // Space: the first clause; Right: the second; Left from the first: the last.
    EXPECT_EQ(Key(JapaneseKey::Space), Outcome::DropBlank);
    EXPECT_EQ(jpn.Segment(), 1u);
    EXPECT_EQ(answer.Caret(), 3u);
    EXPECT_EQ(Key(JapaneseKey::Left), Outcome::Handled);
    EXPECT_EQ(jpn.Segment(), 3u);
    EXPECT_EQ(Key(JapaneseKey::Right), Outcome::Handled);
    EXPECT_EQ(jpn.Segment(), 1u);
    EXPECT_EQ(Key(JapaneseKey::Right), Outcome::Handled);
    EXPECT_EQ(jpn.Runs(), (Runs{{2, 3, true, false}, {3, 6, true, true}, {6, 8, true, false}}));
    for (JapaneseKey k : {JapaneseKey::Home, JapaneseKey::End, JapaneseKey::Delete, JapaneseKey::Back})
        EXPECT_EQ(Key(k), Outcome::Handled);
    EXPECT_EQ(answer.Text(), u"A 私は学生です");

    // Space on the second clause: its candidate replaces it, the later boundaries move, the third is current.
    EXPECT_EQ(Key(JapaneseKey::Space), Outcome::DropBlank);
    EXPECT_EQ(converter.asked, std::vector<int>{1});
    EXPECT_EQ(answer.Text(), u"A 私ハガクセイです");
    EXPECT_EQ(jpn.Segment(), 3u);
    EXPECT_EQ(jpn.Runs(), (Runs{{2, 8, true, false}, {8, 10, true, true}}));
    EXPECT_EQ(jpn.Record().clauseStart[2], 6u);
    EXPECT_EQ(answer.Caret(), 10u);

    // Enter commits without judging, the caret after the composition; the next Enter is the field's own.
    EXPECT_EQ(Key(JapaneseKey::Left), Outcome::Handled);
    EXPECT_EQ(answer.Caret(), 8u);
    EXPECT_EQ(Key(JapaneseKey::Enter), Outcome::Handled);
    EXPECT_EQ(answer.Caret(), 10u);
    EXPECT_EQ(jpn.GetState(), JapaneseComposition::kNone);
    EXPECT_TRUE(jpn.Runs().empty());
    EXPECT_EQ(Key(JapaneseKey::Enter), Outcome::NotMine);
    EXPECT_EQ(answer.Text(), u"A 私ハガクセイです");
}

TEST_F(JapaneseCompositionTest, EditsTheKanaInsideTheComposition) {
    Type(u"AB");
    answer.SetCaret(1);
    jpn.Commit();
    Type(u"かな");  // opened between A and B
    EXPECT_EQ(answer.Text(), u"AかなB");
    EXPECT_EQ(Key(JapaneseKey::Home), Outcome::Handled);
    EXPECT_EQ(answer.Caret(), 1u);
    EXPECT_EQ(Key(JapaneseKey::Left), Outcome::Handled);  // not out of the composition
    EXPECT_EQ(answer.Caret(), 1u);
    EXPECT_EQ(Key(JapaneseKey::Back), Outcome::Handled);  // nothing before its start
    EXPECT_EQ(answer.Text(), u"AかなB");
    EXPECT_EQ(Key(JapaneseKey::Delete), Outcome::Handled);
    EXPECT_EQ(answer.Text(), u"AなB");
    EXPECT_EQ(Key(JapaneseKey::End), Outcome::Handled);
    EXPECT_EQ(answer.Caret(), 2u);
    EXPECT_EQ(Key(JapaneseKey::Right), Outcome::Handled);
    EXPECT_EQ(answer.Caret(), 2u);
    EXPECT_EQ(Key(JapaneseKey::Delete), Outcome::Handled);  // nothing at its end
    EXPECT_EQ(answer.Text(), u"AなB");
    // A reading the converter refuses stays as typed and the blank goes on; Backspace empties the composition.
    EXPECT_EQ(Key(JapaneseKey::Space), Outcome::NotMine);
    EXPECT_EQ(jpn.GetState(), JapaneseComposition::kTyping);
    EXPECT_EQ(Key(JapaneseKey::Back), Outcome::Handled);
    EXPECT_EQ(answer.Text(), u"AB");
    EXPECT_EQ(jpn.GetState(), JapaneseComposition::kNone);
    EXPECT_EQ(Key(JapaneseKey::Space), Outcome::NotMine);
}

TEST_F(JapaneseCompositionTest, ConvertsOnlyTheFirst32Characters) {
    struct Counting : FakeConverter {
        std::u16string seen;
        bool Convert(std::u16string_view reading, ovjpn::JpnConversion& r) override {
            seen = reading;
            r = {};
            r.text[0] = u'字';
            r.clauseCount = 1;
            r.clauseStart[1] = 1;
            r.readingLength[0] = uint32_t(reading.size());
            return true;
        }
    } counting;
    Type(std::u16string(34, u'あ'));
    ASSERT_EQ(jpn.OnKey(JapaneseKey::Space, answer, counting, 0), Outcome::DropBlank);
    EXPECT_EQ(counting.seen.size(), 32u);
    EXPECT_EQ(answer.Text(), u"字ああ");
    EXPECT_EQ(jpn.End(), 1u);  // the two kana after it stay outside the composition
}

}  // namespace
}  // namespace ovanswers

// The dictionary file and the kana-kanji conversion: clause division and candidates over a small dictionary,
// the reader's refusals, and a few sentences over the dictionary the build makes.
#include "base/core/FileIO.h"
#include "suite/ovjpn/core/JpnDictionary.h"
#include "suite/ovjpn/core/KanaConverter.h"
#include "testing/paths/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ovjpn {
namespace {

JpnDictionary Small() {
    JpnDictionary d;
    EXPECT_TRUE(d.Load(BuildDictionary({{u"わたし", {u"私", u"渡し"}},
                                        {u"がくせい", {u"学生", u"学制"}},
                                        {u"かk", {u"書", u"掛"}},
                                        {u"かi", {u"買", u"書"}},
                                        {u"たべr", {u"食べ"}},
                                        {u"は", {u"葉", u"歯"}},
                                        {u"はし", {u"橋", u"箸", u"端"}},
                                        {u"にほん", {u"日本", u"二本"}},
                                        {u"ほん", {u"本"}}})));
    return d;
}

std::u16string TextOf(const JpnConversion& r) {
    std::u16string s;
    for (uint16_t u : r.text) {
        if (!u) break;
        s.push_back(char16_t(u));
    }
    return s;
}

TEST(KanaConverter, DividesReadingsIntoClausesWithTheirFirstCandidates) {
    const JpnDictionary dict = Small();
    const KanaConverter converter(&dict, nullptr);
    struct Case {
        std::u16string reading, text;
        std::vector<uint32_t> starts;    // clause starts in the text, then its end
        std::vector<uint32_t> readings;  // reading characters behind each clause
    } cases[] = {
        {u"わたしはがくせいです", u"私は学生です", {0, 2, 6}, {4, 6}},        // particles and copula attach
        {u"にほんのはし", u"日本の橋", {0, 3, 4}, {4, 2}},                  // the longer word wins over に + ほん
        {u"かく", u"書く", {0, 2}, {2}},                                     // inflected: stem + its kana
        {u"たべる", u"食べる", {0, 3}, {3}},
        {u"かいた", u"買いた", {0, 3}, {3}},                                 // an ending after the inflection
        {u"ぴゅ", u"ぴゅ", {0, 2}, {2}},                                     // no word: kana stay as typed
        {u"は", u"葉", {0, 1}, {1}},                                         // a lone kana word converts
        {u"ぴゅわたし", u"ぴゅ私", {0, 2, 3}, {2, 3}},
    };
    for (const Case& c : cases) {
        JpnConversion r{};
        ASSERT_TRUE(FillConversion(converter.Convert(c.reading), &r)) << std::string(c.reading.begin(), c.reading.end());
        EXPECT_EQ(TextOf(r), c.text);
        ASSERT_EQ(r.clauseCount + 1, c.starts.size());
        for (size_t k = 0; k < c.starts.size(); ++k) EXPECT_EQ(r.clauseStart[k], c.starts[k]) << k;
        for (size_t k = 0; k < c.readings.size(); ++k) EXPECT_EQ(r.readingLength[k], c.readings[k]) << k;
    }
}

TEST(KanaConverter, CandidatesFollowTheDictionaryThenKana) {
    const JpnDictionary dict = Small();
    UserDictionary user;
    user.Add(MakeEntry(u"はし", u"土師", kPosWord));
    const KanaConverter converter(&dict, &user);
    EXPECT_EQ(converter.Candidates(u"はしを"),
              (std::vector<std::u16string>{u"土師を", u"橋を", u"箸を", u"端を", u"はしを", u"ハシヲ"}));
    // Both stems of an inflection, each form with the kana typed after it; no form longer than its reading.
    EXPECT_EQ(converter.Candidates(u"かいた"), (std::vector<std::u16string>{u"買いた", u"書いた", u"かいた", u"カイタ"}));
    EXPECT_EQ(converter.Candidates(u"ー"), (std::vector<std::u16string>{u"ー"}));

    // A reading that is a whole word: that word before the stems and the one-kana word with って after them.
    JpnDictionary stamps;
    ASSERT_TRUE(stamps.Load(BuildDictionary({{u"き", {u"木"}}, {u"きt", {u"来", u"切"}}, {u"きって", {u"切手"}}})));
    EXPECT_EQ(KanaConverter(&stamps, nullptr).Candidates(u"きって"),
              (std::vector<std::u16string>{u"切手", u"来って", u"切って", u"木って", u"きって", u"キッテ"}));
}

// Romaji that made no kana: a last n is ん, as the next key would have made it; any other letter stays as typed
// and is never read as the letter of an inflected word's stem (かk is no 書).
TEST(KanaConverter, LettersLeftInAReading) {
    const JpnDictionary dict = Small();
    const KanaConverter converter(&dict, nullptr);
    EXPECT_EQ(WithFinalN(u"にほn"), u"にほん");
    EXPECT_EQ(WithFinalN(u"ほN"), u"ほん");
    EXPECT_EQ(WithFinalN(u"にほ"), u"にほ");
    EXPECT_EQ(WithFinalN(u""), u"");
    struct Case {
        std::u16string reading, text;
    } cases[] = {
        {WithFinalN(u"にほn"), u"日本"},
        {u"かk", u"かk"},
        {u"kわたし", u"k私"},
    };
    for (const Case& c : cases) {
        JpnConversion r{};
        ASSERT_TRUE(FillConversion(converter.Convert(c.reading), &r));
        EXPECT_EQ(TextOf(r), c.text);
    }
    EXPECT_EQ(converter.Candidates(u"かk"), (std::vector<std::u16string>{u"かk", u"カk"}));
}

TEST(KanaConverter, LongReadingsAndManyClausesStayInsideTheRecord) {
    const JpnDictionary dict = Small();
    const KanaConverter converter(&dict, nullptr);
    // 40 characters: only the first 32 are converted.
    std::u16string reading;
    for (int i = 0; i < 10; ++i) reading += u"わたし";
    reading += u"ぴゅぴゅ";
    reading += u"わたし";
    const auto clauses = converter.Convert(reading);
    size_t covered = 0;
    for (const auto& c : clauses) covered += c.readingLength;
    EXPECT_EQ(covered, kMaxReading);
    JpnConversion r{};
    ASSERT_TRUE(FillConversion(clauses, &r));
    EXPECT_EQ(r.clauseStart[r.clauseCount], TextOf(r).size());
    EXPECT_LT(TextOf(r).size(), kTextUnits);
    EXPECT_TRUE(converter.Convert(u"").empty());
    EXPECT_FALSE(FillConversion({}, &r));
}

TEST(JpnDictionary, RefusesDamagedFiles) {
    const base::Bytes good = BuildDictionary({{u"あ", {u"亜"}}, {u"い", {u"胃"}}});
    JpnDictionary d;
    ASSERT_TRUE(d.Load(good));
    EXPECT_EQ(d.Lookup(u"い"), std::vector<std::u16string>{u"胃"});
    struct Case {
        const char* what;
        size_t at;        // byte changed
        uint8_t value;
    } cases[] = {
        {"magic", 0, 'X'}, {"version", 4, 2}, {"count", 8, 200}, {"pool size", 12, 1},
        {"offset past the pool", 16, 0xF0}, {"reading length past the end", 24, 40},
        {"order", 26, 0x50},  // the first reading becomes U+3050, after the second
    };
    for (const Case& c : cases) {
        base::Bytes bad = good;
        bad[c.at] = c.value;
        std::string error;
        EXPECT_FALSE(d.Load(bad, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(d.Size(), 0u) << c.what;
        EXPECT_TRUE(d.Lookup(u"い").empty()) << c.what;
    }
    EXPECT_FALSE(d.Load(base::Bytes(good.begin(), good.end() - 1)));
}

TEST(JpnDictionary, SearchesByReadingAndByWrittenForm) {
    const JpnDictionary dict = Small();
    const auto byReading = dict.SearchReading(u"は", 63);
    ASSERT_EQ(byReading.size(), 5u);  // は: 葉 歯, はし: 橋 箸 端
    EXPECT_EQ(EntryWritten(byReading[2]), u"橋");
    EXPECT_EQ(dict.SearchReading(u"は", 3).size(), 3u);
    const auto byWritten = dict.SearchWritten(u"書", 63);
    ASSERT_EQ(byWritten.size(), 2u);
    EXPECT_EQ(EntryReading(byWritten[0]), u"かi");
    EXPECT_EQ(byWritten[0].partOfSpeech, kPosInflected);
    // The user's words survive their file.
    UserDictionary user;
    user.Add(MakeEntry(u"ぴゅ", u"ピュ", 7));
    user.Add(MakeEntry(u"ぴゅ", u"ピュ", 9));  // the same word again: its number changes, no second entry
    UserDictionary again;
    again.Parse(user.Serialise());
    ASSERT_EQ(again.Entries().size(), 1u);
    EXPECT_EQ(again.Entries()[0].partOfSpeech, 9);
    EXPECT_EQ(again.Lookup(u"ぴゅ"), std::vector<std::u16string>{u"ピュ"});
}

// Sentences a learner types, over the dictionary the build made from the reading dictionary package.
TEST(KanaConverter, ConvertsOverTheBuiltDictionary) {
    const std::filesystem::path file = std::filesystem::path(ovtest::EnvPath("OV_DATA_DIR")) / "ovjpn.dic";
    base::Bytes bytes;
    if (!base::ReadFileBytes(file, SIZE_MAX, &bytes)) GTEST_SKIP() << "no " << file;
    JpnDictionary dict;
    std::string error;
    ASSERT_TRUE(dict.Load(std::move(bytes), &error)) << error;
    const KanaConverter converter(&dict, nullptr);
    struct Case {
        std::u16string reading, text;
        uint32_t clauses;
    } cases[] = {
        {u"わたしはがくせいです", u"私は学生です", 2},
        {u"にほんご", u"日本語", 1},
        {u"てんきがよい", u"天気が良い", 2},
        {u"きょうはあめです", u"今日は雨です", 2},
        {u"ほんをよむ", u"本を読む", 2},
        // A reading that is a whole word is that word, not a one-kana word or stem with a particle or ending.
        {u"きって", u"切手", 1},
        {u"きってをはる", u"切手を貼る", 2},
        // An inflected word that an ending follows, rather than a particle after a particle.
        {u"きってをかいます", u"切手を買います", 2},
    };
    for (const Case& c : cases) {
        JpnConversion r{};
        ASSERT_TRUE(FillConversion(converter.Convert(c.reading), &r));
        EXPECT_EQ(TextOf(r), c.text) << std::string(c.reading.begin(), c.reading.end());
        EXPECT_EQ(r.clauseCount, c.clauses) << std::string(c.reading.begin(), c.reading.end());
    }
}

}  // namespace
}  // namespace ovjpn

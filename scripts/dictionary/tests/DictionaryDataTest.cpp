// The dictionaries the build makes: their indexes against a plain in-memory sort, and look-ups in each.
#include "scripts/dictionary/core/DictionaryIndex.h"
#include "scripts/dictionary/core/DictionarySearch.h"
#include "base/core/FileIO.h"
#include "testing/paths/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace ovdct {
namespace {

class Dictionary {
public:
    explicit Dictionary(const std::string& name) {
        const std::string base = ovtest::EnvPath("OV_DATA_DIR") + "/" + name;
        EXPECT_TRUE(base::ReadFileBytes(base + ".dic", SIZE_MAX, &text_)) << base;
        EXPECT_TRUE(base::ReadFileBytes(base + ".idx", SIZE_MAX, &index_)) << base;
    }
    DictionaryView View() const { return {text_, index_}; }
    char16_t Unit(uint32_t at) const { return char16_t(text_[at] | text_[at + 1] << 8); }
    // The headwords (field 1) of the lines found.
    std::set<std::u16string> Headwords(const SearchResult& r) const {
        std::set<std::u16string> out;
        for (uint32_t start : r.lines) out.insert(ExtractField(ReadLine(text_, start), 0x2, kMaxLine));
        return out;
    }

private:
    base::Bytes text_, index_;
};

TEST(DictionaryData, IndexesMatchAPlainSort) {
    for (const char* name : {"ovkrn", "ovcanton", "engfra"}) {
        const Dictionary dict(name);
        const DictionaryView v = dict.View();
        // Offsets grouped by code unit, in text order within a unit: a counting sort. The dictionaries run to
        // millions of units and the host tests are unoptimised, so the loops walk plain arrays.
        std::vector<uint8_t> delimiters(0x10000);
        for (uint32_t u = 0; u < 0x10000; ++u) delimiters[u] = IsDictionaryDelimiter(char16_t(u));
        const uint8_t* delimiter = delimiters.data();
        const uint8_t* text = v.text.data();
        const uint32_t units = uint32_t(v.text.size() / 2);
        std::vector<uint32_t> starts(0x10001, 0);
        uint32_t* next = starts.data();
        for (uint32_t i = 0; i < units; ++i)
            if (const unsigned u = text[2 * i] | text[2 * i + 1] << 8; !delimiter[u]) ++next[u + 1];
        for (size_t u = 1; u < starts.size(); ++u) next[u] += next[u - 1];
        std::vector<uint32_t> expected(starts.back());
        uint32_t* out = expected.data();
        for (uint32_t i = 0; i < units; ++i)
            if (const unsigned u = text[2 * i] | text[2 * i + 1] << 8; !delimiter[u]) out[next[u]++] = 2 * i;

        // Every entry compared; the first that differs reported.
        ASSERT_EQ(v.index.size(), expected.size() * 4) << name;
        const uint8_t* index = v.index.data();
        for (size_t i = 0; i < expected.size(); ++i) {
            const uint8_t* e = index + 4 * i;
            const uint32_t got = e[0] | e[1] << 8 | e[2] << 16 | uint32_t(e[3]) << 24;
            if (got != out[i]) FAIL() << name << " entry " << i << ": " << got << ", not " << out[i];
        }
    }
}

TEST(DictionaryData, SelectionGivesTheCharactersOfAReading) {
    struct Case {
        const char* dictionary;
        std::u16string reading;
        std::u16string found;   // the reading or tail the entries were found by
        std::u16string chosen;  // among the texts offered
        size_t atLeast;         // entries offered
    };
    const Case cases[] = {
        {"ovkrn", u"한국", u"한국", u"韓國", 5},
        {"ovkrn", u"가", u"가", u"家", 50},
        {"ovkrn", u"밟한국", u"한국", u"韓國", 5},  // no entry for the whole reading: its tail
        {"ovcanton", u"hon3", u"hon3", u"漢", 10},
        {"ovcanton", u"jat1", u"jat1", u"一", 5},
    };
    for (const Case& c : cases) {
        const Dictionary dict(c.dictionary);
        const SearchResult r = SelectionLookup(dict.View(), c.reading, 0x20802);
        std::set<std::u16string> texts;
        for (uint32_t start : r.lines) {
            const std::u16string line = ReadLine(dict.View().text, start);
            EXPECT_EQ(ExtractField(line, 0x0800, kMaxLine), c.found) << c.dictionary;
            texts.insert(SelectionText(line, 0x20802));
        }
        EXPECT_TRUE(texts.count(c.chosen)) << c.dictionary;
        EXPECT_GE(size_t(r.count), c.atLeast) << c.dictionary;
        EXPECT_EQ(r.lines.size(), size_t(r.count));
    }
}

TEST(DictionaryData, OnlineMatchRulesInTheBilingualDictionary) {
    const Dictionary dict("engfra");
    struct Case {
        const char* rule;
        uint32_t mode;
        std::set<std::u16string> with, without;
    };
    const Case cases[] = {
        {"start of field, main entries", 0x10501, {u"chat", u"chatter", u"chatterbox"}, {u"cat", u"tickle"}},
        {"start of field", 0x10101, {u"chat", u"chatter", u"cat", u"tickle", u"pussy"}, {u"buy", u"purchase"}},
        {"whole words", 0x10201, {u"chat", u"cat"}, {u"chatter", u"tickle", u"buy"}},
        {"whole fields", 0x14001, {u"chat", u"cat"}, {u"chatter", u"pussy", u"buy"}},
        {"anywhere", 0x18001, {u"chat", u"cat", u"tickle", u"buy", u"purchase", u"acquisition"}, {u"dog"}},
    };
    for (const Case& c : cases) {
        const std::set<std::u16string> found = dict.Headwords(OnlineSearch(dict.View(), u"chat", c.mode));
        for (const std::u16string& h : c.with) EXPECT_TRUE(found.count(h)) << c.rule;
        for (const std::u16string& h : c.without) EXPECT_FALSE(found.count(h)) << c.rule;
    }
    // In the main entries only the headword's first field counts.
    EXPECT_EQ(dict.Headwords(OnlineSearch(dict.View(), u"chat", 0x14401)), std::set<std::u16string>{u"chat"});
}

}  // namespace
}  // namespace ovdct

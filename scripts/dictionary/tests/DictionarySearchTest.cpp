// Look-ups over small dictionaries indexed by the index builder: the hanja-style selection and the on-line
// match rules.
#include "scripts/dictionary/core/DictionaryIndex.h"
#include "scripts/dictionary/core/DictionarySearch.h"
#include "scripts/dictionary/core/DictionarySources.h"
#include "base/core/FileIO.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace ovdct {
namespace {

namespace fs = std::filesystem;
using namespace std::literals;

// A dictionary and its index, made through the files the builder writes.
class Indexed {
public:
    explicit Indexed(std::u16string_view lines) {
        const fs::path dir = fs::temp_directory_path() / ("ovdct_search_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        const std::string bytes = DictionaryBytes(lines);
        std::ofstream(dir / "t.dic", std::ios::binary) << bytes;
        EXPECT_EQ(BuildDictionaryIndex(dir / "t.dic", dir / "t.idx"), IndexResult::Ok);
        base::ReadFileBytes(dir / "t.dic", SIZE_MAX, &text_);
        base::ReadFileBytes(dir / "t.idx", SIZE_MAX, &index_);
        fs::remove_all(dir);
    }
    DictionaryView View() const { return {text_, index_}; }
    base::Bytes& Index() { return index_; }
    // The numbers of the lines found (0 for the first line).
    std::vector<int> Lines(const SearchResult& r) const {
        std::vector<int> out;
        for (uint32_t start : r.lines) {
            int line = 0;
            for (uint32_t at = 0; at + 1 < start; at += 2)
                if (text_[at] == '\n' && text_[at + 1] == 0) ++line;
            out.push_back(line);
        }
        return out;
    }

private:
    base::Bytes text_, index_;
};

const char16_t kHanja[] =
    u"家/가/집 가\r\n"
    u"可/가/옳을 가\r\n"
    u"家族/가족/집안 겨레\r\n"
    u"族/족/겨레 족\r\n"
    u"假說/가설/\r\n";

TEST(DictionarySearch, SelectionFindsTheReadingOrItsTails) {
    Indexed dict(kHanja);
    struct Case {
        std::u16string_view reading;
        uint32_t flags;
        std::vector<int> lines;
        int count;
    };
    const Case cases[] = {
        {u"가", 0x20802, {0, 1}, 2},         // field 2 equals; 가 also in field 3 of both: counted once each
        {u"가족", 0x20802, {2}, 1},
        {u"집족", 0x20802, {3}, 1},          // no entry for the reading: its tail 족
        {u"집족", 0x20803, {}, 0},           // whole readings only
        {u"가", 0x20902, {0, 1, 2, 4}, 4},   // every line holding the reading at an indexed place
        {u"", 0x20802, {}, 0},
        {u"가\0족"sv, 0x20802, {0, 1}, 2},   // the key ends at a zero unit
        {u"없", 0x20802, {}, 0},
    };
    for (const Case& c : cases) {
        const SearchResult r = SelectionLookup(dict.View(), c.reading, c.flags);
        EXPECT_EQ(dict.Lines(r), c.lines) << std::hex << c.flags;
        EXPECT_EQ(r.count, c.count);
    }
}

TEST(DictionarySearch, SelectionTextTakesTheFieldOrItsFallback) {
    struct Case {
        const char16_t* line;
        uint32_t flags;
        const char16_t* text;
    };
    const Case cases[] = {
        {u"家/가/집 가", 0x20802, u"家"},
        {u"家/가/집 가", 0x20808, u"집 가"},
        {u"家/가/", 0x20808, u"가"},  // field 3 empty: the key field
        {u"/가/x", 0x0802, u"가"},
        {u"abcdefghijklmn/가", 0x0802, u"abcdefghij"},  // at most ten units
        {u"a/b/c/d/e", 0x10, u"d"},
        {u"/b/c/d/e", 0x2000, u"d"},  // field 1 empty: the high byte's field
        {u"a/b", 0x0, u"a"},
    };
    for (const Case& c : cases) EXPECT_EQ(SelectionText(c.line, c.flags), c.text) << std::hex << c.flags;
}

TEST(DictionarySearch, BrokenIndexesFindNothingAndStaySafe) {
    Indexed dict(kHanja);
    base::Bytes& index = dict.Index();
    const size_t entries = index.size() / 4;
    base::Bytes none;
    EXPECT_EQ(SelectionLookup({dict.View().text, none}, u"가", 0x20802).count, 0);
    // Every entry odd, or past the text, or the index cut mid-entry: nothing is read out of bounds.
    for (uint32_t bad : {1u, 0xFFFFFFFEu, uint32_t(dict.View().text.size())}) {
        base::Bytes broken = index;
        for (size_t i = 0; i < entries; ++i)
            for (int k = 0; k < 4; ++k) broken[i * 4 + k] = uint8_t(bad >> (8 * k));
        broken.push_back(7);
        EXPECT_EQ(SelectionLookup({dict.View().text, broken}, u"가", 0x20902).count, 0);
        EXPECT_EQ(OnlineSearch({dict.View().text, broken}, u"가", 0x8000).count, 0);
    }
}

const char16_t kEnglish[] =
    u"\xFEFF" u"cat/kat/chat\r\n"
    u"catalogue/katalog/catalogue\r\n"
    u"bobcat/bobkat/lynx\r\n"
    u"dog/dog/a cat, a dog\r\n"
    u"cats/kats/chats\r\n";

TEST(DictionarySearch, OnlineMatchRules) {
    Indexed dict(kEnglish);
    struct Case {
        const char* rule;
        uint32_t mode;
        std::vector<int> lines;
        int count;
    };
    const Case cases[] = {
        {"start of field", 0x10101, {0, 1, 4}, 4},  // catalogue twice: headword and definition
        {"start of field, main entries", 0x10501, {0, 1, 4}, 3},
        {"whole words", 0x10201, {0, 3}, 2},
        {"whole words, main entries", 0x10601, {0}, 1},
        {"whole fields", 0x14001, {0}, 1},
        {"anywhere", 0x18001, {0, 1, 2, 3, 4}, 6},
        {"no rule", 0x10001, {0, 1, 2, 3, 4}, 6},
    };
    for (const Case& c : cases) {
        const SearchResult r = OnlineSearch(dict.View(), u"cat", c.mode);
        EXPECT_EQ(dict.Lines(r), c.lines) << c.rule;
        EXPECT_EQ(r.count, c.count) << c.rule;
    }
}

TEST(DictionarySearch, OnlineKeysTooShortForTheirScriptAreRefused) {
    struct Case {
        const char16_t* key;
        size_t prefix;
    };
    const Case cases[] = {
        {u"", 0}, {u"ca", 0}, {u"cat", 3}, {u"\x3042", 0}, {u"\x3042\x3044", 1}, {u"家", 1}, {u"가", 1},
        {u"\xF900", 1}, {u"\x0416\x0416", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(OnlinePrefixLength(c.key), c.prefix);
    Indexed dict(kHanja);
    EXPECT_EQ(OnlineSearch(dict.View(), u"家", 0x18001).count, 2);
}

TEST(DictionarySearch, OnlineStopKeepsWhatWasFound) {
    Indexed dict(kEnglish);
    int asked = 0;
    const SearchResult r = OnlineSearch(dict.View(), u"cat", 0x18001, [&] { return ++asked > 3; });
    EXPECT_EQ(dict.Lines(r), (std::vector<int>{0, 1}));
}

}  // namespace
}  // namespace ovdct

// The pinyin parser and the dictionary search: against the dictionary the build made from the published word
// lists, and against small dictionaries made here where a case needs words the real one lacks or damage.
#include "scripts/chinese/core/PinyinBuilder.h"
#include "scripts/chinese/core/PinyinDictionary.h"
#include "scripts/chinese/tests/PinyinFolder.h"
#include "scripts/chinese/tests/PinyinKeyboard.h"
#include "scripts/chinese/core/PinyinParser.h"
#include "scripts/chinese/core/SearchMode.h"
#include "testing/paths/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ovchn {
namespace {

PinyinFolder& Real() {
    static PinyinFolder folder;
    static const std::string data = ovtest::EnvPath("OV_DATA_DIR");
    static const bool loaded = folder.Load(data);
    EXPECT_TRUE(loaded) << "pinyin dictionary in " << data;
    return folder;
}

std::string Syllables(const ParsedPinyin& p, const SyllableTable& t) {
    std::string out;
    for (int i = 0; i < p.count; ++i) {
        if (i) out += ' ';
        out += std::string(t.Name(p.syllables[i])) + char('0' + p.tones[i]);
    }
    return out;
}

std::vector<std::u16string> Words(const PinyinDictionary& d, uint16_t mode) {
    std::vector<std::u16string> out;
    for (size_t i = 0; i < d.CandidateCount(); ++i) out.push_back(d.CandidateAt(i).ShownForm(mode));
    return out;
}

bool Has(const std::vector<std::u16string>& words, std::u16string_view w) {
    return std::find(words.begin(), words.end(), w) != words.end();
}

// Parses and searches the real dictionary; -1 when the pinyin does not parse.
int Find(std::u16string_view typed, uint16_t mode, std::vector<std::u16string>* words = nullptr) {
    PinyinFolder& f = Real();
    ParsedPinyin p;
    if (!ParsePinyin(typed, PinyinKeyboard(), f.syllables, nullptr, &p)) return -1;
    const int n = f.dictionary.Search(p, mode, f.zi);
    if (words) *words = Words(f.dictionary, mode);
    return n;
}

TEST(PinyinParser, SplitsTypedPinyin) {
    struct Case {
        std::u16string_view typed;
        const char* syllables;  // nullptr: invalid
    };
    const Case cases[] = {
        {u"xian", "xian0"},
        {u"xi'an", "xi0 an0"},
        {u"nihao", "ni0 hao0"},
        {u"beijing", "bei0 jing0"},
        {u"haizi", "hai0 zi0"},
        {u"pingan", "pin0 gan0"},  // the first pass leaves the a to the next syllable
        {u"ping'an", "ping0 an0"},
        {u"ng", "ng0"},            // vowelless syllables count
        {u"hng", "hng0"},
        {u"zh\u014Dnggu\u00F3", "zhong1 guo2"},
        {u"n\u01D0h\u01CEo", "ni3 hao3"},
        {u"ni3hao3", "ni3 hao3"},
        {u"xia\u0300n", nullptr},  // a combining mark is no letter of a syllable
        {u"l\u00FC\u00E8", "lve4"},
        {u"lve", "lve0"},
        {u"zhongguoren", "zhong0 guo0 ren0"},
        {u"", nullptr},
        {u"xyz", nullptr},
        {u"\u4E2D", nullptr},
        {u"a'a'a'a'a'a'a'a", nullptr},  // eight syllables
        {u"a'a'a'a'a'a'a", "a0 a0 a0 a0 a0 a0 a0"},
    };
    const SyllableTable& t = Real().syllables;
    for (const Case& c : cases) {
        ParsedPinyin p;
        const bool ok = ParsePinyin(c.typed, PinyinKeyboard(), t, nullptr, &p);
        EXPECT_EQ(ok, c.syllables != nullptr) << std::string(c.typed.begin(), c.typed.end()) << ": " << Syllables(p, t);
        if (ok && c.syllables) EXPECT_EQ(Syllables(p, t), c.syllables);
        if (ok) EXPECT_EQ(p.codes[0] & 7, p.count);
    }
}

TEST(PinyinParser, AdHocFormsReplaceTheWholeString) {
    const SyllableTable& t = Real().syllables;
    ParsedPinyin p;
    const AdHocForms forms = [](const std::string& s) -> std::optional<std::string> {
        if (s == "lue") return std::string("lve");
        return std::nullopt;
    };
    ASSERT_TRUE(ParsePinyin(u"lue", PinyinKeyboard(), t, forms, &p));
    EXPECT_EQ(Syllables(p, t), "lve0");
}

TEST(PinyinParser, TonedPinyinPutsTheMarkOnTheMainVowel) {
    const SyllableTable& t = Real().syllables;
    ParsedPinyin p;
    ASSERT_TRUE(ParsePinyin(u"xian1liu2lve4gui4", PinyinKeyboard(), t, nullptr, &p));
    EXPECT_EQ(TonedPinyin(p.codes, p.count, t, PinyinKeyboard(), false), u"xi\u0101nli\u00FAl\u00FC\u00E8gu\u00EC");
    ASSERT_TRUE(ParsePinyin(u"ou3", PinyinKeyboard(), t, nullptr, &p));
    EXPECT_EQ(TonedPinyin(p.codes, p.count, t, PinyinKeyboard(), true), u"\u01D1u");
}

TEST(PinyinSearch, RealDictionaryUnderEachModeBit) {
    std::vector<std::u16string> w;
    ASSERT_GT(Find(u"nihao", 0, &w), 0);
    EXPECT_EQ(w[0], u"你好");
    ASSERT_GT(Find(u"xian", kModeSimple, &w), 1);
    EXPECT_TRUE(Has(w, u"先"));
    EXPECT_FALSE(Has(w, u"西安"));
    ASSERT_GT(Find(u"xi'an", kModeSimple, &w), 0);
    EXPECT_TRUE(Has(w, u"西安"));

    // tones: a toned reading finds only its tone; untoned every tone
    Find(u"m\u01CE", kModeSimple | kModeTone, &w);
    EXPECT_TRUE(Has(w, u"马"));
    EXPECT_FALSE(Has(w, u"妈"));
    Find(u"ma", kModeSimple, &w);
    EXPECT_TRUE(Has(w, u"马") && Has(w, u"妈"));

    // default only: one word for the reading
    EXPECT_EQ(Find(u"shi", kModeDefault), 1);

    // words only: no bound morphemes
    const int all = Find(u"shi", 0);
    const int words = Find(u"shi", kModeWord);
    EXPECT_LT(words, all);
    for (size_t i = 0; i < Real().dictionary.CandidateCount(); ++i)
        EXPECT_FALSE(Real().dictionary.CandidateAt(i).Flags() & kBoundMorpheme);

    // simplified or traditional form
    Find(u"guo2jia1", kModeSimple, &w);
    EXPECT_TRUE(Has(w, u"国家"));
    Find(u"guo2jia1", 0, &w);
    EXPECT_TRUE(Has(w, u"國家"));

    // proper nouns for a capital, unless case is ignored
    const int proper = Find(u"beijing", kModeCapital, &w);
    EXPECT_TRUE(Has(w, u"北京"));
    for (size_t i = 0; i < Real().dictionary.CandidateCount(); ++i)
        EXPECT_TRUE(Real().dictionary.CandidateAt(i).HasClass(kClassProperNoun));
    EXPECT_GT(Find(u"beijing", kModeCapital | kModeIgnoreCase), proper);

    // the memory dictionary found something: no disk read; else the disk is read
    Find(u"nihao", kModeNoDisk);
    EXPECT_EQ(Real().dictionary.DiskReads(), 0);
    Find(u"nihao", 0);
    EXPECT_EQ(Real().dictionary.DiskReads(), 1);

    // repeated forms: the traditional form is the same word for several simplified ones
    EXPECT_GE(Find(u"fa", kModeShowRepeats), Find(u"fa", 0));
    Find(u"fa", 0, &w);
    std::vector<std::u16string> sorted = w;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());

    // the real roots of words in zi are marked, and the synthesized word joins its real twin
    Find(u"haizi", kModeSimple | kModeShowRepeats, &w);
    EXPECT_GE(std::count(w.begin(), w.end(), u"孩子"), 2);
    Find(u"haizi", kModeSimple, &w);
    EXPECT_EQ(std::count(w.begin(), w.end(), u"孩子"), 1);
}

// A small dictionary: the reading "ma" with its default on memory and other words on disk, a root that takes
// zi without its word, a proper noun, and readings after them.
struct Fixture {
    std::vector<std::string> syllables = {"a", "an", "bei", "jing", "ma", "xi", "zhuo", "zi"};
    PinyinFolder f;
    PinyinFiles files;

    static WordEntry Word(std::u16string first, std::vector<int> syl, std::vector<int> tones, uint8_t flags,
                          bool memory, uint8_t cls = 0, std::u16string second = {}) {
        WordEntry e;
        e.first = std::move(first);
        e.second = std::move(second);
        e.syllables = std::move(syl);
        e.tones = std::move(tones);
        e.flags = flags;
        e.memory = memory;
        e.classes[0] = cls;
        return e;
    }

    explicit Fixture(std::vector<WordEntry> extra = {}) {
        std::vector<WordEntry> words = {
            Word(u"妈", {4}, {1}, 20, true),
            Word(u"马", {4}, {3}, 18 | kNotDefault, false, 0, u"馬"),
            Word(u"吗", {4}, {0}, 10 | kNotDefault, false),
            Word(u"桌", {6}, {1}, 10, true, kClassZiRoot),
            Word(u"北京", {2, 3}, {3, 1}, 20, false, kClassProperNoun),
            Word(u"背景", {2, 3}, {4, 3}, 15 | kNotDefault, true),
            Word(u"西安", {5, 1}, {1, 1}, 10, false, kClassProperNoun),
        };
        words.insert(words.end(), extra.begin(), extra.end());
        files = BuildPinyinFiles(syllables, words);
        EXPECT_TRUE(f.Use(files.idx, files.ptr, files.memory, files.pointers));
        f.disk = files.disk;
        f.dictionary.SetDisk(DiskInMemory(f.disk), uint32_t(f.disk.size()));
        EXPECT_TRUE(f.dictionary.SetDiskIndex(files.diskIndex));
    }

    std::vector<std::u16string> Search(std::u16string_view typed, uint16_t mode) {
        ParsedPinyin p;
        if (!ParsePinyin(typed, PinyinKeyboard(), f.syllables, nullptr, &p)) return {u"invalid"};
        f.dictionary.Search(p, mode, f.zi);
        return Words(f.dictionary, mode);
    }
};

using Words16 = std::vector<std::u16string>;

TEST(PinyinSearch, SmallDictionaryFiltersAndSuffix) {
    Fixture x;
    EXPECT_EQ(x.Search(u"ma", kModeSimple), (Words16{u"妈", u"马", u"吗"}));
    EXPECT_EQ(x.Search(u"ma", 0), (Words16{u"妈", u"馬", u"吗"}));
    EXPECT_EQ(x.Search(u"ma", kModeDefault), (Words16{u"妈"}));
    EXPECT_EQ(x.Search(u"ma", kModeNoDisk), (Words16{u"妈"}));
    // the last reading's disk words are found too
    EXPECT_EQ(x.Search(u"xi'an", 0), (Words16{u"西安"}));
    EXPECT_EQ(x.Search(u"beijing", kModeCapital), (Words16{u"北京"}));
    EXPECT_EQ(x.Search(u"beijing", kModeCapital | kModeIgnoreCase), (Words16{u"背景", u"北京"}));
    // a root marked for zi yields its word in zi; not with the suffix search off, nor with a toned zi
    EXPECT_EQ(x.Search(u"zhuozi", 0), (Words16{u"桌子"}));
    EXPECT_EQ(x.Search(u"zhuozi", kModeNoSuffix), (Words16{}));
    EXPECT_EQ(x.Search(u"zhu\u014Dz\u01D0", kModeTone), (Words16{}));
    ParsedPinyin p;
    ASSERT_TRUE(ParsePinyin(u"zhuozi", PinyinKeyboard(), x.f.syllables, nullptr, &p));
    x.f.dictionary.Search(p, 0, x.f.zi);
    const WordRecord made = x.f.dictionary.CandidateAt(0);
    EXPECT_EQ(made.Count(), 2);
    EXPECT_EQ(made.Code(0) & 7, 2);
    EXPECT_EQ(x.f.syllables.Name(SyllableIndexOf(made.Code(1))), "zi");
}

TEST(PinyinSearch, AChoiceBecomesTheDefaultAndIsCached) {
    Fixture x;
    x.Search(u"ma", kModeSimple);
    x.f.dictionary.AfterChoice(1, kModeSimple);  // 马, from the disk
    EXPECT_EQ(x.f.dictionary.CacheCount(), 1u);
    EXPECT_EQ(x.Search(u"ma", kModeSimple | kModeDefault), (Words16{u"马"}));
    // found in the cache now, so the disk is not read
    EXPECT_EQ(x.Search(u"ma", kModeSimple | kModeNoDisk), (Words16{u"妈", u"马"}));
    EXPECT_EQ(x.f.dictionary.DiskReads(), 0);
    // without reordering the default stays
    Fixture y;
    y.Search(u"ma", kModeSimple | kModeNoReorder);
    y.f.dictionary.AfterChoice(1, kModeSimple | kModeNoReorder);
    EXPECT_EQ(y.Search(u"ma", kModeSimple | kModeDefault), (Words16{u"妈"}));
    // without the cache nothing is kept
    Fixture z;
    z.Search(u"ma", kModeSimple | kModeNoCache);
    z.f.dictionary.AfterChoice(2, kModeSimple | kModeNoCache);
    EXPECT_EQ(z.f.dictionary.CacheCount(), 0u);
}

TEST(PinyinSearch, CacheIsBoundedByRecordsAndBytes) {
    // Seven-syllable words on disk, each 47 bytes: 50 of them would not fit into the cache's 2000 bytes.
    std::vector<WordEntry> many;
    for (int i = 0; i < 60; ++i)
        many.push_back(Fixture::Word(std::u16string(7, char16_t(0x4E00 + i)), {0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1},
                                     uint8_t(kNotDefault | 1), false, 0, std::u16string(7, char16_t(0x5000 + i))));
    Fixture x(many);
    ParsedPinyin p;
    ASSERT_TRUE(ParsePinyin(u"a'a'a'a'a'a'a", PinyinKeyboard(), x.f.syllables, nullptr, &p));
    ASSERT_EQ(x.f.dictionary.Search(p, kModeShowRepeats, x.f.zi), 60);
    for (size_t i = 0; i < 60; ++i) {
        x.f.dictionary.Search(p, kModeShowRepeats | kModeNoCache, x.f.zi);
        x.f.dictionary.AfterChoice(i, kModeShowRepeats | kModeNoReorder);
        EXPECT_LE(x.f.dictionary.CacheBytes(), kCacheBytes);
        EXPECT_LE(x.f.dictionary.CacheCount(), kCacheRecords);
    }
    EXPECT_EQ(x.f.dictionary.CacheCount(), kCacheBytes / 47);
}

TEST(PinyinSearch, DamagedFilesAreRefusedOrEndTheWalk) {
    Fixture x;
    PinyinDictionary d;
    // a pointer past the memory dictionary, or into the middle of a record's end
    base::Bytes ptr = x.files.pointers;
    ptr[0] = 0xFF, ptr[1] = 0xFF;
    EXPECT_FALSE(d.Load(x.files.memory, ptr));
    base::Bytes cut(x.files.memory.begin(), x.files.memory.end() - 3);
    EXPECT_FALSE(d.Load(cut, x.files.pointers));
    EXPECT_FALSE(d.Load(x.files.memory, base::ByteSpan(x.files.pointers).first(5)));
    // an empty pointer table loads and finds nothing
    ASSERT_TRUE(d.Load({}, {}));
    ParsedPinyin p;
    ASSERT_TRUE(ParsePinyin(u"ma", PinyinKeyboard(), x.f.syllables, nullptr, &p));
    EXPECT_EQ(d.Search(p, 0, -1), 0);
    // a disk record with no syllables ends the walk, through the disk index or without it; so does one that
    // runs past the block. The disk words of "ma" (马, 吗) follow 北京's.
    x.f.disk[WordRecordSize(x.f.disk) + 5] &= ~7;
    EXPECT_EQ(x.Search(u"ma", kModeSimple), (Words16{u"妈"}));
    x.f.dictionary.SetDiskIndex({});
    EXPECT_EQ(x.Search(u"ma", kModeSimple), (Words16{u"妈"}));
    Fixture y;
    y.f.disk.resize(y.f.disk.size() - 2);
    y.f.dictionary.SetDisk(DiskInMemory(y.f.disk), uint32_t(y.f.disk.size()));
    EXPECT_EQ(y.Search(u"xi'an", 0), (Words16{}));
    // syllable tables out of order, past their strings or too long
    SyllableTable t;
    const uint8_t idx[] = {'b', 0, 'a', 0};
    const uint8_t ordered[] = {2, 0, 0, 0}, unordered[] = {0, 0, 2, 0}, outside[] = {9, 0};
    EXPECT_TRUE(t.Load(idx, ordered));
    EXPECT_FALSE(t.Load(idx, unordered));
    EXPECT_FALSE(t.Load(idx, outside));
    EXPECT_FALSE(t.Load(idx, base::Bytes(1026, 0)));
}

TEST(PinyinSearch, DamagedDiskIndexIsRefusedAndTheWordsStillFound) {
    Fixture x;
    const base::Bytes& index = x.files.diskIndex;
    ASSERT_EQ(index.size(), 3u * 8);  // the groups bei jing, ma and xi an
    base::Bytes swapped(index.begin() + 8, index.begin() + 16);
    swapped.insert(swapped.end(), index.begin(), index.begin() + 8);
    base::Bytes backwards = index;
    backwards[12] = 0xF0;  // the second group starts after the third
    for (const base::Bytes& bad : {base::Bytes(index.begin(), index.end() - 1), swapped, backwards}) {
        EXPECT_FALSE(x.f.dictionary.SetDiskIndex(bad));
        EXPECT_FALSE(x.f.dictionary.HasDiskIndex());
        EXPECT_EQ(x.Search(u"ma", kModeSimple), (Words16{u"妈", u"马", u"吗"}));
        EXPECT_EQ(x.Search(u"xi'an", 0), (Words16{u"西安"}));
    }
}

// The disk index gives every search the words it gave without it, in the same order and from the same places:
// each syllable alone and every prefix of readings across the dictionary, under the bits that change what is
// found, with choices made as they go so that the cache and the default marks take part.
TEST(PinyinSearch, DiskIndexFindsWhatTheMemoryRangesFind) {
    const std::string data = ovtest::EnvPath("OV_DATA_DIR");
    PinyinFolder indexed, plain;
    ASSERT_TRUE(indexed.Load(data));
    ASSERT_TRUE(plain.Load(data, false));
    ASSERT_FALSE(plain.dictionary.HasDiskIndex());
    const SyllableTable& t = indexed.syllables;
    std::vector<std::u16string> typed;
    for (size_t i = 0; i < t.Size(); ++i) typed.emplace_back(t.Name(int(i)).begin(), t.Name(int(i)).end());
    size_t k = 0;
    for (size_t at = 0; at < indexed.disk.size(); ++k) {
        const auto rec = WordRecord::At(base::ByteSpan(indexed.disk).subspan(at));
        ASSERT_TRUE(rec);
        at += rec->Size();
        if (k % 2000) continue;
        std::u16string word;
        for (int i = 0; i < rec->Count(); ++i) {
            const std::string_view name = t.Name(SyllableIndexOf(rec->Code(i)));
            if (i && std::string_view("aeo").find(name[0]) != std::string_view::npos) word += u'\'';
            word.append(name.begin(), name.end());
            if (k % 6000 == 0) word += char16_t(u'0' + ToneOfCode(rec->Code(i)));
        }
        for (size_t len = 1; len <= word.size(); ++len) typed.push_back(word.substr(0, len));
    }
    const uint16_t modes[] = {0, kModeTone, kModeWord | kModeSimple, kModeShowRepeats | kModeCapital,
                              kModeDefault | kModeNoReorder};
    size_t searched = 0, fromDisk = 0;
    for (const std::u16string& text : typed) {
        ParsedPinyin p;
        if (!ParsePinyin(text, PinyinKeyboard(), t, nullptr, &p)) continue;
        for (uint16_t mode : modes) {
            const int n = indexed.dictionary.Search(p, mode, indexed.zi);
            ASSERT_EQ(plain.dictionary.Search(p, mode, plain.zi), n) << std::string(text.begin(), text.end());
            for (size_t i = 0; i < size_t(n); ++i) {
                const base::ByteSpan a = indexed.dictionary.CandidateAt(i).Bytes(), b = plain.dictionary.CandidateAt(i).Bytes();
                ASSERT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end()) &&
                            indexed.dictionary.SourceOf(i) == plain.dictionary.SourceOf(i))
                    << std::string(text.begin(), text.end()) << " mode " << mode << " candidate " << i;
                fromDisk += indexed.dictionary.SourceOf(i) == CandidateSource::Disk;
            }
            if (n > 1 && ++searched % 5 == 0) {
                indexed.dictionary.AfterChoice(size_t(n - 1), mode);
                plain.dictionary.AfterChoice(size_t(n - 1), mode);
            }
        }
    }
    EXPECT_GT(searched, 500u);
    EXPECT_GT(fromDisk, 500u);
}

}  // namespace
}  // namespace ovchn

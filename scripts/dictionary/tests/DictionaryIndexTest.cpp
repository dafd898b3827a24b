// The index builder: offsets of the word characters in character-then-offset order, the working files, and the
// file concatenation.
#include "scripts/dictionary/core/DictionaryIndex.h"
#include "scripts/dictionary/core/DictionarySources.h"
#include "base/core/FileIO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace ovdct {
namespace {

namespace fs = std::filesystem;

// Runs the index builder and the file concatenation on real files in a temporary folder, which is
// emptied before each test and removed after it. A test writes its dictionary with Put, builds,
// and reads the index back through Offsets as little-endian 32-bit byte offsets. These are
// compared with a hand-written list or with a sort made in memory. The folder check accepts just
// test.dic and test.idx, so a test that makes other entries must remove them before calling it.
class DictionaryIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        dir_ = fs::temp_directory_path() / ("ovdct_index_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the builder opens it.
    static void Put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
    static std::string Get(const fs::path& p) {
        base::Bytes b;
        // The nine characters read as two offsets in Offsets, so a missing index also fails the
        // cases that expect an empty one.
        if (!base::ReadFileBytes(p, SIZE_MAX, &b)) return "(missing)";
        return std::string(b.begin(), b.end());
    }
    static std::vector<uint32_t> Offsets(const fs::path& idx) {
        const std::string b = Get(idx);
        std::vector<uint32_t> out;
        // The casts to uint8_t stop bytes from 0x80 up being sign-extended where char is signed. A
        // tail shorter than four bytes is dropped.
        for (size_t i = 0; i + 4 <= b.size(); i += 4)
            out.push_back(uint32_t(uint8_t(b[i])) | uint32_t(uint8_t(b[i + 1])) << 8 |
                          uint32_t(uint8_t(b[i + 2])) << 16 | uint32_t(uint8_t(b[i + 3])) << 24);
        return out;
    }
    // Only the dictionary and its index are left in the folder.
    void ExpectNoWorkingFiles() {
        for (const auto& e : fs::directory_iterator(dir_)) {
            const std::string name = e.path().filename().string();
            EXPECT_TRUE(name == "test.dic" || name == "test.idx") << name;
        }
    }
    fs::path dir_;
};

TEST_F(DictionaryIndexTest, OffsetsOfWordCharactersInCharacterThenOffsetOrder) {
    struct Case {
        const char* what;
        std::u16string text;
        std::vector<uint32_t> offsets;
    };
    // Offsets count bytes, two to a code unit. In "ba/ab/b" the letter a stands at 2 and 6 and b
    // at 0, 8 and 12, while the separators at 4 and 10 take up room but give no entry.
    const Case cases[] = {
        {"separator not indexed", u"ab/cd", {0, 2, 6, 8}},
        {"byte-order mark and CR LF not indexed", u"\xFEFF" u"b\r\na", {8, 2}},
        {"equal characters by offset", u"ba/ab/b", {2, 6, 0, 8, 12}},
        {"delimiters only", u" /\r\n123[]", {}},
        {"empty", u"", {}},
        // Kana sort among themselves by code unit, the prolonged-sound mark after the letters.
        {"kana", u"\x30FC\x30A2\x30FB\x3042", {6, 2, 4, 0}},
        // Hangul syllables of one high byte fall into four buckets, still in code-unit order.
        {"hangul", u"\xD7A3\xAC01\xAC00\xACFF\xAC40", {4, 2, 8, 6, 0}},
        {"latin, cyrillic, hanja", u"\x4E00\x0416z\x00E9" u"A", {8, 4, 6, 2, 0}},
    };
    for (const Case& c : cases) {
        Put(dir_ / "test.dic", DictionaryBytes(c.text));
        std::string error;
        ASSERT_EQ(BuildDictionaryIndex(dir_ / "test.dic", dir_ / "test.idx", {}, &error), IndexResult::Ok)
            << c.what << ": " << error;
        EXPECT_EQ(Offsets(dir_ / "test.idx"), c.offsets) << c.what;
        ExpectNoWorkingFiles();
    }
}

TEST_F(DictionaryIndexTest, ExistingIndexIsReplacedAndFailuresKeepIt) {
    // Forty bytes are longer than the new index of eight, so remains of the old file would show as
    // extra offsets.
    Put(dir_ / "test.idx", std::string(40, 'x'));
    Put(dir_ / "test.dic", DictionaryBytes(u"ab"));
    ASSERT_EQ(BuildDictionaryIndex(dir_ / "test.dic", dir_ / "test.idx"), IndexResult::Ok);
    EXPECT_EQ(Offsets(dir_ / "test.idx"), (std::vector<uint32_t>{0, 2}));

    // A missing dictionary writes nothing; an index that cannot be written leaves no working file behind.
    EXPECT_EQ(BuildDictionaryIndex(dir_ / "none.dic", dir_ / "test.idx"), IndexResult::DictionaryMissing);
    EXPECT_EQ(Offsets(dir_ / "test.idx"), (std::vector<uint32_t>{0, 2}));
    // A folder standing at the index's path makes the final write fail. It has to go before the
    // folder check, which would report its name.
    fs::create_directory(dir_ / "sub.idx");
    EXPECT_EQ(BuildDictionaryIndex(dir_ / "test.dic", dir_ / "sub.idx"), IndexResult::IndexNotWritten);
    fs::remove(dir_ / "sub.idx");
    ExpectNoWorkingFiles();
}

TEST_F(DictionaryIndexTest, LargeDictionaryMatchesAnInMemorySort) {
    // A bucket beyond 32,752 records (one character, 40,000 times), and the rest spread over every class of
    // bucket.
    std::u16string text;
    // A fixed seed gives the same text on every run, and the unsigned arithmetic wraps by
    // definition. The index is taken from the upper bits because the low bits of such a generator
    // repeat quickly.
    uint32_t seed = 12345;
    const char16_t alphabet[] = {u'a', u'b', u'/', u'\r', u'\n', 0x00E9, 0x0416, 0x3042, 0x30FC, 0x30FB,
                                 0x4E00, 0x4E01, 0x9FA0, 0xAC00, 0xAC41, 0xD7A3, 0xF2FE, 0xFF00, u' '};
    for (int i = 0; i < 120000; ++i) {
        seed = seed * 1103515245 + 12345;
        text.push_back(i % 3 == 0 ? u'a' : alphabet[(seed >> 16) % std::size(alphabet)]);
    }
    Put(dir_ / "test.dic", DictionaryBytes(text));
    std::vector<unsigned> percents;
    IndexProgress progress;
    progress.tokens = [&](unsigned p) { percents.push_back(p); };
    ASSERT_EQ(BuildDictionaryIndex(dir_ / "test.dic", dir_ / "test.idx", progress), IndexResult::Ok);

    std::vector<uint32_t> expected;
    // Offsets are gathered in text order, so the stable sort leaves equal characters in ascending
    // offset order, as the index must have them.
    for (uint32_t i = 0; i < text.size(); ++i)
        if (!IsDictionaryDelimiter(text[i])) expected.push_back(i * 2);
    std::stable_sort(expected.begin(), expected.end(),
                     [&](uint32_t a, uint32_t b) { return text[a / 2] < text[b / 2]; });
    EXPECT_EQ(Offsets(dir_ / "test.idx"), expected);
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 100u);
    // Repeated percentages pass; a step backwards does not.
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    ExpectNoWorkingFiles();
}

TEST_F(DictionaryIndexTest, BucketsGrowWithTheCodeUnit) {
    uint32_t last = 0;
    // The counter is wider than char16_t, which would wrap after 0xFFFF and never end the loop.
    for (uint32_t c = 0; c <= 0xFFFF; ++c) {
        if (IsDictionaryDelimiter(char16_t(c))) continue;
        const uint32_t bucket = DictionaryBucket(char16_t(c));
        // Equal buckets are allowed, since several characters may share one; a drop would put a
        // higher character ahead of a lower one when buckets are taken in order.
        ASSERT_GE(bucket, last) << std::hex << c;
        last = bucket;
    }
}

TEST_F(DictionaryIndexTest, ConcatenateFiles) {
    Put(dir_ / "one", "first ");
    Put(dir_ / "two", "second");
    EXPECT_EQ(ConcatenateFiles(dir_ / "one", dir_ / "two", dir_ / "both"), 0);
    EXPECT_EQ(Get(dir_ / "both"), "first second");
    // With an empty third path the first file is appended to the second.
    EXPECT_EQ(ConcatenateFiles(dir_ / "one", dir_ / "two", {}), 0);
    EXPECT_EQ(Get(dir_ / "two"), "secondfirst ");
    EXPECT_EQ(ConcatenateFiles(dir_ / "two", dir_ / "two", {}), 0);  // doubles once, never runs on
    EXPECT_EQ(Get(dir_ / "two"), "secondfirst secondfirst ");
    // The result tells which path failed: 1 the first source, 2 the second, 3 the destination,
    // here in a folder that does not exist.
    EXPECT_EQ(ConcatenateFiles(dir_ / "none", dir_ / "two", {}), 1);
    EXPECT_EQ(ConcatenateFiles(dir_ / "one", dir_ / "none", dir_ / "both"), 2);
    EXPECT_EQ(ConcatenateFiles(dir_ / "one", dir_ / "two", dir_ / "no" / "both"), 3);
    // The call that failed on its second source named this file as destination, and its earlier
    // content is still there.
    EXPECT_EQ(Get(dir_ / "both"), "first second");
}

}  // namespace
}  // namespace ovdct

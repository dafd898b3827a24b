// Table files: sizes, order and look-ups.
#include "editor/conv/core/ConvTable.h"
#include "editor/conv/core/LineCodecs.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace conv;

namespace {

// Builds a single-byte table file, two bytes a character with the low one first, so 0x263A becomes
// 3A 26. The position gives the byte: the first entry belongs to byte 1.
base::Bytes ByteTable(std::initializer_list<uint16_t> chars) {
    base::Bytes b;
    for (uint16_t c : chars) {
        b.push_back(uint8_t(c));
        b.push_back(uint8_t(c >> 8));
    }
    return b;
}

// 4-byte records as the double-byte files hold them: code low, code high, character high, character low.
base::Bytes PairTable(std::initializer_list<std::pair<uint16_t, uint16_t>> records) {
    base::Bytes b;
    // The two halves run in opposite byte orders: {0xA140, 0x3000} is stored as 40 A1 30 00.
    for (auto [code, ch] : records) b.insert(b.end(), {uint8_t(code), uint8_t(code >> 8), uint8_t(ch >> 8), uint8_t(ch)});
    return b;
}

}  // namespace

TEST(ConvTable, SizesAndOrderOfTableFiles) {
    struct Case {
        const char* what;
        int choice;
        size_t size;
        bool sorted;
        ConvLoadError error;
    } cases[] = {
        {"255 single-byte entries", 30, 510, true, ConvLoadError::None},
        {"256 single-byte entries", 30, 512, true, ConvLoadError::EntryCount},
        {"odd single-byte size", 30, 7, true, ConvLoadError::EntryCount},
        {"empty", 30, 0, true, ConvLoadError::EntryCount},
        {"double-byte records", 56, 40, true, ConvLoadError::None},
        {"double-byte size not a record multiple", 56, 42, true, ConvLoadError::EntryCount},
        {"three-byte records", 54, 50, true, ConvLoadError::None},
        {"three-byte file of 4-byte records", 54, 48, true, ConvLoadError::EntryCount},
        {"32,766 double-byte records", 57, 32766 * 4, true, ConvLoadError::None},
        {"32,767 double-byte records", 57, 32767 * 4, true, ConvLoadError::EntryCount},
        {"unsorted double-byte records", 56, 40, false, ConvLoadError::Unsorted},
    };
    for (const Case& c : cases) {
        // The file starts as zeros, and a single-byte case stays that way: its result depends on
        // the length alone, 510 bytes being 255 entries of two.
        base::Bytes file(c.size);
        const size_t rec = KindOfChoice(c.choice) == ConvKind::ThreeByte ? 5 : 4;
        if (IsPairedChoice(c.choice)) {
            // Stops before a partial record, so in the 42-byte case ten records are filled and the
            // last two bytes stay zero.
            for (size_t i = 0; i + rec <= file.size(); i += rec) {
                // The unsorted case changes only record 3: 0x0103 ^ 7 is 0x0104, the code record 4
                // has as well. The codes then run 0102, 0104, 0104, 0105, so an equal neighbour is
                // enough for Unsorted: codes must strictly rise.
                const uint32_t code = uint32_t(0x0100 + i / rec) ^ (c.sorted ? 0 : (i / rec == 3 ? 7 : 0));
                if (rec == 4) {
                    file[i] = uint8_t(code);
                    file[i + 1] = uint8_t(code >> 8);
                } else {
                    // Five-byte records hold the code high byte first, after a leading byte left
                    // at zero here, unlike the low-first code of the four-byte records.
                    file[i + 1] = uint8_t(code >> 8);
                    file[i + 2] = uint8_t(code);
                }
            }
        }
        ConvTable t;
        ConvLoadError error;
        // The return value, the error and Loaded() must agree, and a successful parse has to write
        // None, since the variable starts uninitialized.
        EXPECT_EQ(t.Parse(c.choice, file, &error), c.error == ConvLoadError::None) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(t.Loaded(), c.error == ConvLoadError::None) << c.what;
    }
}

TEST(ConvTable, SingleByteLookUps) {
    ConvTable t;
    ConvLoadError error;
    ASSERT_TRUE(t.Parse(17, ByteTable({0x263A, 0x00E9, 0x263A}), &error));
    EXPECT_EQ(t.ByteCodeToUnicode(1), 0x263A);
    EXPECT_EQ(t.ByteCodeToUnicode(2), 0x00E9);
    EXPECT_EQ(t.ByteCodeToUnicode(0), 0);      // byte 0 has no entry: itself
    EXPECT_EQ(t.ByteCodeToUnicode(0xC8), 0xC8);  // past N: itself
    EXPECT_EQ(t.UnicodeToByteCode(0x263A), 1);  // the first entry wins
    EXPECT_EQ(t.UnicodeToByteCode(0x00E9), 2);
    EXPECT_EQ(t.UnicodeToByteCode(0x4E2D), ' ');  // missing: a space
    std::string out;
    EncodeByteLine(t, u"\u00e9\u4e2d", true, out);
    // Byte 2 for the second entry, a space for the character the table lacks, then CR LF for the
    // hard end.
    EXPECT_EQ(out, "\x02 \r\n");

    ConvTable none;  // without a table bytes are code points and characters their low 8 bits
    EXPECT_EQ(EncodeConvChar(none, 0x0141), 0x41);
    std::u16string text;
    const uint8_t raw[] = {0xE9, 0x41};
    DecodeByteLine(none, Line(raw, 2), text);
    EXPECT_EQ(text, u"\u00e9A");
}

TEST(ConvTable, PairedLookUpsFirstRecordWins) {
    ConvTable t;
    ConvLoadError error;
    // The codes rise as Parse demands, while U+5341 stands under two of them: both decode to it,
    // but encoding gives the earlier, 0xA2CC.
    ASSERT_TRUE(t.Parse(56, PairTable({{0xA140, 0x3000}, {0xA2CC, 0x5341}, {0xA451, 0x5341}}), &error));
    EXPECT_EQ(t.CodeToUnicode(0xA451), 0x5341);
    EXPECT_EQ(t.CodeToUnicode(0xA141), 0);
    uint32_t code = 0;
    ASSERT_TRUE(t.UnicodeToCode(0x5341, &code));
    EXPECT_EQ(code, 0xA2CCu);
    EXPECT_FALSE(t.UnicodeToCode(0x4E00, &code));
}

TEST(ConvTable, LoaderNamesTheFileInItsMessages) {
    const auto dir = std::filesystem::path(testing::TempDir()) / "convload";
    std::filesystem::create_directories(dir);
    SetConversionsFolder(dir);
    std::string box;
    EXPECT_FALSE(LoadByteConvTable(12, &box));
    EXPECT_EQ(box, "Cannot open conversion table " + (dir / "OV2&PCM4.TAB").string());
    // The temporary stream closes at the end of the statement, so the whole file is on disk before
    // the load reads it.
    std::ofstream(dir / "OV2&ISO1.TAB", std::ios::binary).write(std::string(512, 'a').data(), 512);
    EXPECT_FALSE(LoadByteConvTable(17, &box));
    EXPECT_EQ(box, "Incorrect number of entries in the table\n" + (dir / "OV2&ISO1.TAB").string());
    EXPECT_FALSE(LoadedConvTable().Loaded());
    std::ofstream(dir / "OV2&ISO1.TAB", std::ios::binary).write(std::string(510, 'a').data(), 510);
    EXPECT_TRUE(LoadByteConvTable(17, &box));
    EXPECT_EQ(LoadedConvTable().ByteCodeToUnicode(1), 0x6161);
    // The loaders share one current table: this failed paired load also drops the single-byte
    // table loaded just before.
    EXPECT_FALSE(LoadPairedConvTable(101, &box));
    EXPECT_FALSE(LoadedConvTable().Loaded());
    ReleaseConvTable();
}

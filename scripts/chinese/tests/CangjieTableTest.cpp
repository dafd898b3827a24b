// The Cangjie code table the build made from Unihan, looked up by code prefix as the Cangjie window does.
#include "scripts/chinese/core/CangjieTable.h"
#include "base/core/FileIO.h"
#include "testing/paths/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ovchn {
namespace {

const CangjieTable& Real() {
    static CangjieTable table;
    static const bool loaded = [] {
        base::Bytes bytes;
        const std::filesystem::path file = std::filesystem::path(ovtest::EnvPath("OV_DATA_DIR")) / "unicj.inx";
        if (!base::ReadFileBytes(file, SIZE_MAX, &bytes)) return false;
        table.Load(bytes);
        return table.Size() > 20000;
    }();
    EXPECT_TRUE(loaded);
    return table;
}

std::u16string Characters(const CangjieTable& t, CangjieTable::Match m) {
    std::u16string out;
    for (size_t i = m.first; i < m.first + m.count; ++i) out += t.At(i).character;
    return out;
}

TEST(CangjieTable, PrefixLookupIgnoresCase) {
    const CangjieTable& t = Real();
    const auto ab = t.Lookup("AB");
    ASSERT_GT(ab.count, 1u);
    EXPECT_NE(Characters(t, ab).find(u'明'), std::u16string::npos);  // 日月
    for (size_t i = ab.first; i < ab.first + ab.count; ++i) EXPECT_EQ(t.At(i).code.substr(0, 2), "AB");
    // the records just outside the match do not begin with AB
    if (ab.first > 0) EXPECT_NE(t.At(ab.first - 1).code.substr(0, 2), "AB");
    EXPECT_EQ(Characters(t, t.Lookup("ab")), Characters(t, ab));
    // a longer code narrows the list; a sixth letter is not looked at
    const auto abm = t.Lookup("ABM");
    EXPECT_LT(abm.count, ab.count);
    EXPECT_EQ(Characters(t, t.Lookup("MGLNQ")), Characters(t, t.Lookup("MGLNQZ")));
    EXPECT_EQ(t.Lookup("").count, 0u);
    EXPECT_EQ(t.Lookup("ZZZZZ").count, 0u);
}

TEST(CangjieTable, PartialRecordsAreLeftOut) {
    const uint8_t bytes[] = {'A', ' ', ' ', ' ', ' ', 0x65, 0xE5, 0, 'A', 'B', ' ', ' ', ' ', 0x66, 0x0E, 0, 'B', 'C'};
    CangjieTable t;
    t.Load(bytes);
    ASSERT_EQ(t.Size(), 2u);
    EXPECT_EQ(t.Lookup("a").count, 2u);
    EXPECT_EQ(Characters(t, t.Lookup("ab")), u"\u660E");
    EXPECT_EQ(t.Lookup("b").count, 0u);
}

}  // namespace
}  // namespace ovchn

// The export-table reader on a small hand-built image and on damaged copies of it.
#include "testing/pe/PeExports.h"

#include <gtest/gtest.h>

#include <cstring>

namespace ovtest {
namespace {

// A PE32+ image with one section at RVA 0x1000 (file offset 0x200) holding an export directory with
// three function slots (ordinal base 5): "Alpha" at ordinal 5, ordinal 6 unused, "Beta" at ordinal 7.
class TinyImage {
public:
    TinyImage() : b(0x400, 0) {
        Put16(0, 0x5a4d);
        Put32(0x3c, 0x80);
        Put32(0x80, 0x4550);
        Put16(0x84, 0x8664);         // machine
        Put16(0x86, 1);              // one section
        Put16(0x94, 240);            // optional header size
        const size_t opt = 0x98;
        Put16(opt, 0x20b);
        Put32(opt + 108, 16);        // data directories
        Put32(opt + 112, 0x1000);    // export directory RVA
        Put32(opt + 116, 0x100);
        const size_t sec = opt + 240;
        std::memcpy(&b[sec], ".edata", 6);
        Put32(sec + 8, 0x200);       // virtual size
        Put32(sec + 12, 0x1000);     // virtual address
        Put32(sec + 16, 0x200);      // raw size
        Put32(sec + 20, 0x200);      // raw offset
        const size_t dir = 0x200;
        Put32(dir + 12, 0x1080);     // module name
        Put32(dir + 16, 5);          // ordinal base
        Put32(dir + 20, 3);          // functions
        Put32(dir + 24, 2);          // names
        Put32(dir + 28, 0x1040);
        Put32(dir + 32, 0x1050);
        Put32(dir + 36, 0x1060);
        Put32(0x240, 0x2000);
        Put32(0x244, 0);
        Put32(0x248, 0x2010);
        Put32(0x250, 0x1090);
        Put32(0x254, 0x1098);
        Put16(0x260, 0);
        Put16(0x262, 2);
        std::strcpy(reinterpret_cast<char*>(&b[0x280]), "tiny.dll");
        std::strcpy(reinterpret_cast<char*>(&b[0x290]), "Alpha");
        std::strcpy(reinterpret_cast<char*>(&b[0x298]), "Beta");
    }
    void Put16(size_t at, uint16_t v) { b[at] = uint8_t(v); b[at + 1] = uint8_t(v >> 8); }
    void Put32(size_t at, uint32_t v) { Put16(at, uint16_t(v)); Put16(at + 2, uint16_t(v >> 16)); }
    std::vector<uint8_t> b;
};

TEST(PeExports, ReadsNamesOrdinalsAndSkipsUnusedSlots) {
    TinyImage img;
    std::string error;
    auto t = ReadPeExports(img.b, &error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->machine, 0x8664);
    EXPECT_EQ(t->dllName, "tiny.dll");
    ASSERT_EQ(t->exports.size(), 2u);
    EXPECT_EQ(t->exports[0].ordinal, 5u);
    EXPECT_EQ(t->exports[0].name, "Alpha");
    EXPECT_EQ(t->exports[1].ordinal, 7u);
    EXPECT_EQ(t->exports[1].name, "Beta");
    EXPECT_EQ(t->exports[1].rva, 0x2010u);
}

TEST(PeExports, RejectsDamagedImages) {
    struct Damage { const char* what; size_t at; uint32_t value; bool wide; };
    const Damage cases[] = {
        {"no MZ", 0, 0, false},
        {"PE header past the end", 0x3c, 0xfffffff0, true},
        {"unknown optional header", 0x98, 0x999, false},
        {"section table beyond the file", 0x86, 0xffff, false},
        {"export directory outside every section", 0x98 + 112, 0x9000, true},
        {"absurd function count", 0x200 + 20, 0x7fffffff, true},
        {"name index past the function table", 0x262, 9, false},
        {"name string outside the image", 0x254, 0x1ffff, true},
        {"function table past the section's data", 0x200 + 28, 0x11fe, true},
    };
    for (const Damage& d : cases) {
        TinyImage img;
        if (d.wide) img.Put32(d.at, d.value); else img.Put16(d.at, uint16_t(d.value));
        std::string error;
        EXPECT_FALSE(ReadPeExports(img.b, &error)) << d.what;
        EXPECT_FALSE(error.empty()) << d.what;
    }
}

TEST(PeExports, EveryTruncationFailsCleanly) {
    TinyImage img;
    for (size_t n = 0; n <= 0x29c; ++n) {  // up to 0x29c the last name lacks its terminator
        std::vector<uint8_t> cut(img.b.begin(), img.b.begin() + long(n));
        EXPECT_FALSE(ReadPeExports(cut)) << "length " << n;
    }
}

}  // namespace
}  // namespace ovtest

// Every DLL of the suite exports the same undecorated names at the same ordinals in its 32-bit and 64-bit
// builds: the suite's programs bind many of them by ordinal.
#include "pe/PeExports.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace ovtest {
namespace {

namespace fs = std::filesystem;

std::map<uint32_t, std::string> ExportsOf(const fs::path& dll, uint16_t machine) {
    std::map<uint32_t, std::string> byOrdinal;
    auto bytes = ReadWholeFile(dll.string());
    EXPECT_TRUE(bytes) << dll;
    if (!bytes) return byOrdinal;
    std::string error;
    auto table = ReadPeExports(*bytes, &error);
    EXPECT_TRUE(table) << dll << ": " << error;
    if (!table) return byOrdinal;
    EXPECT_EQ(table->machine, machine) << dll;
    for (const PeExport& e : table->exports) {
        EXPECT_EQ(e.name.find('@'), std::string::npos) << dll << ": decorated name " << e.name;
        EXPECT_NE(e.name.rfind('_', 0), 0u) << dll << ": decorated name " << e.name;
        byOrdinal[e.ordinal] = e.name;
    }
    return byOrdinal;
}

TEST(ModuleExports, SameNamesAtSameOrdinalsInBothBuilds) {
    const fs::path win64 = OV_WIN64_BIN, win32 = OV_WIN32_BIN;
    if (win64.empty() || win32.empty()) GTEST_SKIP() << "configure with OV_WIN64_BIN and OV_WIN32_BIN";
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(win64)) {
        if (entry.path().extension() != ".dll") continue;
        const fs::path other = win32 / entry.path().filename();
        ASSERT_TRUE(fs::exists(other)) << other << " missing from the 32-bit build";
        const auto exports64 = ExportsOf(entry.path(), 0x8664);
        const auto exports32 = ExportsOf(other, 0x14c);
        EXPECT_FALSE(exports64.empty()) << entry.path();
        EXPECT_EQ(exports64, exports32) << entry.path().filename();
        ++compared;
    }
    EXPECT_GT(compared, 0) << "no DLLs in " << win64;
}

}  // namespace
}  // namespace ovtest

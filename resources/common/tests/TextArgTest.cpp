// A text argument is a pointer or, below 0x10000, the id of a string loaded through the module.
#include "resources/common/core/TextArg.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A loader over a fixed table that copies like the modules' loaders: cut to size - 1 and terminated.
int FakeLoad(unsigned id, char* buf, int size) {
    const std::string text = id == 7 ? "seven" : id == 8 ? std::string(1000, 'x') : "";
    if (text.empty() || size <= 0) return 0;
    const size_t n = std::min(text.size(), size_t(size - 1));
    std::memcpy(buf, text.data(), n);
    buf[n] = 0;
    return int(n);
}

TEST(TextArg, PointersPassAndIdsLoad) {
    EXPECT_EQ(ov::ResolveText("as it stands", FakeLoad), "as it stands");
    EXPECT_EQ(ov::ResolveText(reinterpret_cast<const char*>(7), FakeLoad), "seven");
    EXPECT_EQ(ov::ResolveText(reinterpret_cast<const char*>(9), FakeLoad), "");
    EXPECT_EQ(ov::ResolveText(reinterpret_cast<const char*>(8), FakeLoad), std::string(1000, 'x'));  // grows
    EXPECT_TRUE(ov::IsStringId(reinterpret_cast<const char*>(0xffff)));
    EXPECT_FALSE(ov::IsStringId(reinterpret_cast<const char*>(0x10000)));
}

}  // namespace

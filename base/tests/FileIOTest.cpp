#include "base/core/FileIO.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class FileIOTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("base_fileio_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::remove_all(dir_);
    }
    static void Put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    static std::string Get(const fs::path& p) {
        base::Bytes b;
        EXPECT_TRUE(base::ReadFileBytes(p, 1 << 20, &b)) << p;
        return std::string(b.begin(), b.end());
    }
    static base::ByteSpan Span(const std::string& s) {
        return base::ByteSpan(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    }
    fs::path dir_;
};

TEST_F(FileIOTest, ReplacesAndLeavesNothingBeside) {
    const fs::path target = dir_ / "lesson.ovl";
    Put(target, "old contents");
    const std::string text = "new";
    std::string error;
    ASSERT_TRUE(base::WriteFileReplacing(target, Span(text), &error)) << error;
    EXPECT_EQ(Get(target), "new");
    EXPECT_FALSE(fs::exists(dir_ / "lesson.ovl.new"));
    ASSERT_TRUE(base::WriteFileReplacing(dir_ / "fresh", {}, &error)) << error;
    EXPECT_EQ(Get(dir_ / "fresh"), "");
}

// Whatever step fails, the old file stays whole and no new file is left beside it.
TEST_F(FileIOTest, FailureKeepsTheOldFile) {
    const fs::path target = dir_ / "lesson.ovl";
    Put(target, "old");
    std::string error;

    fs::create_directory(dir_ / "lesson.ovl.new");  // the new file cannot be created
    EXPECT_FALSE(base::WriteFileReplacing(target, Span("new"), &error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
    EXPECT_EQ(Get(target), "old");
    fs::remove(dir_ / "lesson.ovl.new");

    const fs::path folder = dir_ / "folder";  // a folder is not replaced by a file
    fs::create_directories(folder / "inside");
    EXPECT_FALSE(base::WriteFileReplacing(folder, Span("new"), &error));
    EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(folder / "inside"));
    EXPECT_FALSE(fs::exists(dir_ / "folder.new"));

    EXPECT_FALSE(base::WriteFileReplacing(dir_ / "no" / "such", Span("x"), &error));
}

TEST_F(FileIOTest, FlushAndReplaceAWrittenFile) {
    const fs::path target = dir_ / "winorvan.ini", written = dir_ / "ovd1.tmp";
    Put(target, "[a]\n");
    Put(written, "[b]\n");
    std::string error;
    ASSERT_TRUE(base::FlushAndReplace(written, target, &error)) << error;
    EXPECT_EQ(Get(target), "[b]\n");
    EXPECT_FALSE(fs::exists(written));

    EXPECT_FALSE(base::FlushAndReplace(dir_ / "missing", target, &error));
    EXPECT_EQ(Get(target), "[b]\n");
}

TEST_F(FileIOTest, ReadsUpToTheLimit) {
    Put(dir_ / "f", std::string(70000, 'x') + "end");
    base::Bytes b;
    ASSERT_TRUE(base::ReadFileBytes(dir_ / "f", 70001, &b));
    EXPECT_EQ(b.size(), 70001u);
    ASSERT_TRUE(base::ReadFileBytes(dir_ / "f", size_t(-1), &b));
    EXPECT_EQ(b.size(), 70003u);
    EXPECT_FALSE(base::ReadFileBytes(dir_ / "missing", 10, &b));
    EXPECT_TRUE(b.empty());
}

}  // namespace

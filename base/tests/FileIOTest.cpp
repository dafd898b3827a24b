/*
 * Exercises replacing a file through a new one written beside it, moving an already written file
 * over a target, and reading a file under a size limit. Each test works on real files in a folder
 * of its own, which the fixture creates before the test and deletes after it. Failures are
 * provoked through the state of the file system, and the old contents are then read back.
 */
#include "base/core/FileIO.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class FileIOTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder;
        // the removal that follows clears what an earlier run with the same id may have left.
        dir_ = fs::temp_directory_path() / ("base_fileio_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::remove_all(dir_);
    }
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before the next call opens it.
    static void Put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    static std::string Get(const fs::path& p) {
        base::Bytes b;
        EXPECT_TRUE(base::ReadFileBytes(p, 1 << 20, &b)) << p;
        return std::string(b.begin(), b.end());
    }
    // The span points into the string. A temporary made from a literal, as in Span("new"), lives
    // until the end of the full expression, which covers the call it is passed to.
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
    // The target need not exist beforehand, and an empty span produces an empty file.
    ASSERT_TRUE(base::WriteFileReplacing(dir_ / "fresh", {}, &error)) << error;
    EXPECT_EQ(Get(dir_ / "fresh"), "");
}

// Whatever step fails, the old file stays whole and no new file is left beside it.
TEST_F(FileIOTest, FailureKeepsTheOldFile) {
    const fs::path target = dir_ / "lesson.ovl";
    Put(target, "old");
    std::string error;

    // A folder already holding the name of the new file makes its creation fail, even for a user
    // whom file permissions would not stop.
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

    // Here the parent folder "no" does not exist.
    EXPECT_FALSE(base::WriteFileReplacing(dir_ / "no" / "such", Span("x"), &error));
}

TEST_F(FileIOTest, FlushAndReplaceAWrittenFile) {
    const fs::path target = dir_ / "winorvan.ini", written = dir_ / "ovd1.tmp";
    Put(target, "[a]\n");
    Put(written, "[b]\n");
    std::string error;
    // The written file is moved, not copied: its name is gone afterwards.
    ASSERT_TRUE(base::FlushAndReplace(written, target, &error)) << error;
    EXPECT_EQ(Get(target), "[b]\n");
    EXPECT_FALSE(fs::exists(written));

    EXPECT_FALSE(base::FlushAndReplace(dir_ / "missing", target, &error));
    EXPECT_EQ(Get(target), "[b]\n");
}

// A file is read whole or not at all: one a byte over its limit fails with the file and the limit named, and
// nothing of it is handed back as if it were the whole.
TEST_F(FileIOTest, ReadsWholeFilesAndRefusesOnesOverTheLimit) {
    // 70000 + 3 = 70003 bytes, so the limits below fall exactly on the size and one under it. The
    // limit size_t(-1) would wrap to 0 in a reader that computed limit + 1.
    Put(dir_ / "studrec.csv", std::string(70000, 'x') + "end");
    struct Case {
        size_t limit;
        bool read;
    } const cases[] = {{70003, true}, {size_t(-1), true}, {70002, false}, {65536, false}, {1, false}, {0, false}};
    for (const Case& c : cases) {
        // Starting with two bytes shows that a refused read empties the buffer.
        base::Bytes b{1, 2};
        std::string error;
        EXPECT_EQ(base::ReadFileBytes(dir_ / "studrec.csv", c.limit, &b, &error), c.read) << c.limit;
        EXPECT_EQ(b.size(), c.read ? 70003u : 0u) << c.limit;
        if (!c.read) {
            EXPECT_NE(error.find("studrec.csv"), std::string::npos) << error;
            EXPECT_NE(error.find("larger than " + base::SizeText(c.limit)), std::string::npos) << error;
        }
    }
    std::string error;
    base::Bytes b;
    EXPECT_TRUE(base::ReadFileBytes(dir_ / "studrec.csv", 4u << 20, &b, &error)) << error;
    // 64u << 10 is 65536, less than the 70003 bytes of the file, and the message gives it in KB.
    EXPECT_FALSE(base::ReadFileBytes(dir_ / "studrec.csv", 64u << 10, &b, &error));
    EXPECT_NE(error.find("larger than 64 KB"), std::string::npos) << error;

    Put(dir_ / "empty", "");
    // A limit of 0 still admits a file of 0 bytes.
    EXPECT_TRUE(base::ReadFileBytes(dir_ / "empty", 0, &b, &error)) << error;
    EXPECT_FALSE(base::ReadFileBytes(dir_ / "missing", 10, &b, &error));
    EXPECT_TRUE(b.empty());
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

}  // namespace

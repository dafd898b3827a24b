// The lesson object file: lessons of every task type round-trip; damaged files are refused with a message
// and change nothing; a failed save leaves the old file whole.
#include "authoring/tests/AuthoredLessons.h"

#include "authoring/core/LessonDocument.h"
#include "authoring/core/NodeTypes.h"
#include "authoring/core/ObjectFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace ovauthor::test {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Encode(const LessonNode& root) {
    ObjectFileError error;
    std::optional<std::vector<uint8_t>> bytes = EncodeObjectFile(root, &error);
    EXPECT_TRUE(bytes.has_value()) << error.message;
    return bytes.value_or(std::vector<uint8_t>{});
}

class TempDir {
public:
    TempDir() : path_(fs::temp_directory_path() / ("ovauthor-ova-" + std::to_string(::getpid()) + "-" +
                                                    std::to_string(counter_++))) {
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }

private:
    static inline int counter_ = 0;
    fs::path path_;
};

std::vector<uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const std::vector<uint8_t>& b) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

TEST(ObjectFileTest, EveryFixtureLessonRoundTrips) {
    for (const FixtureLesson& f : FixtureLessons()) {
        SCOPED_TRACE(f.name);
        NodePtr root = f.build();
        const std::vector<uint8_t> first = Encode(*root);
        ObjectFileError error;
        NodePtr back = DecodeObjectFile(first, &error);
        ASSERT_NE(back, nullptr) << error.message << " at " << error.offset;
        EXPECT_EQ(Encode(*back), first);
    }
}

TEST(ObjectFileTest, LayoutOfHeaderAndNodes) {
    NodePtr root = NodeCreate(kLessonRoot);
    std::vector<uint8_t> bytes = Encode(*root);
    ASSERT_EQ(bytes.size(), 60u + 8 + 10 + 2);  // header, head, record, no text
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 14), std::string("Object File\n\n\0", 14));
    EXPECT_EQ(bytes[14], 0xAA);
    EXPECT_EQ(std::string(bytes.begin() + 20, bytes.begin() + 29), std::string("Script\n\n\0", 9));
    EXPECT_EQ(std::string(bytes.begin() + 40, bytes.begin() + 48), std::string("v0.01\n\x16\0", 8));
    EXPECT_EQ(bytes[59], 0xAA);
    EXPECT_EQ(bytes[60], 1);   // type
    EXPECT_EQ(bytes[62], 18);  // the fixed size - 4

    // An empty text is written as a terminator alone and read back as an empty text, not as none.
    NodeAppendChild(*root, NodeCreate(kTextItem))->SetText(u"");
    NodeAppendChild(*root, NodeCreate(kTextItem));
    bytes = Encode(*root);
    NodePtr back = DecodeObjectFile(bytes, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->Children()[0]->HasText());
    EXPECT_FALSE(back->Children()[1]->HasText());

    // The header's bytes are not compared.
    for (size_t i = 0; i < 60; ++i) bytes[i] = uint8_t(i);
    EXPECT_NE(DecodeObjectFile(bytes, nullptr), nullptr);
}

// Damaged files, each refused with its own message and the byte offset where it went wrong.
TEST(ObjectFileTest, HostileFilesAreRefused) {
    NodePtr root = NodeCreate(kLessonRoot);
    NodeAppendChild(*root, NodeCreate(kAnswerNode))->SetText(u"ab");
    const std::vector<uint8_t> good = Encode(*root);
    const size_t child = 60 + 8 + 10 + 2;  // the answer's head
    const size_t text = child + 8 + 4;     // its text length
    auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> b = good;
        for (size_t i = 0; i < bytes.size(); ++i) b[at + i] = bytes[i];
        return b;
    };
    std::vector<uint8_t> deep(good.begin(), good.begin() + 60);
    for (int i = 0; i < 40; ++i) deep.insert(deep.end(), {1, 0, 18, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    std::vector<uint8_t> textRoot(good.begin(), good.begin() + 60);  // a text item where the lesson should be
    textRoot.insert(textRoot.end(), {0, 0, 8, 0, 0, 0, 0, 0, 0, 0});

    struct Case { const char* what; std::vector<uint8_t> bytes; std::string message; size_t offset; };
    const Case kCases[] = {
        {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 59), "header is cut short", 59},
        {"type 16", patched(child, {16, 0}), "node type 16 is not a node type", child},
        {"type 23", patched(child, {23, 0}), "node type 23 is not a node type", child},
        {"size of another type", patched(child + 2, {14, 0}), "has size 14, not 12", child},
        {"size 7", patched(child + 2, {7, 0}), "has size 7", child},
        {"size 4001", patched(child + 2, {0xA1, 0x0F}), "has size 4001", child},
        {"4001 children", patched(child + 4, {0xA1, 0x0F}), "4001 children", child},
        {"more children than the file holds", patched(child + 4, {1, 0}), "cut short", good.size()},
        {"odd text length", patched(text, {5, 0}), "is odd", text},
        {"unterminated text", patched(text + 2 + 4, {'c', 0}), "not terminated", text + 6},
        {"zero inside a text", patched(text + 2, {0, 0}), "zero character before its end", text + 2},
        {"text longer than the file", patched(text, {0x10, 0}), "cut short", text + 2},
        {"nesting too deep", deep, "nested deeper", 60 + 33 * 20},
        {"bytes after the lesson", trailing, "bytes after the end", good.size()},
        {"no lesson at the root", textRoot, "not a lesson", 60},
    };
    for (const Case& c : kCases) {
        ObjectFileError error;
        EXPECT_EQ(DecodeObjectFile(c.bytes, &error), nullptr) << c.what;
        EXPECT_NE(error.message.find(c.message), std::string::npos) << c.what << ": " << error.message;
        EXPECT_EQ(error.offset, c.offset) << c.what << ": " << error.message;
    }
    // Cut anywhere, the file is refused.
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_EQ(DecodeObjectFile(std::span<const uint8_t>(good.data(), n), nullptr), nullptr) << n;
}

// A well-formed file far larger than any lesson is refused before it takes the memory of its whole tree: one
// of more nodes than the limit, and one past the size limit, which is not even read.
TEST(ObjectFileTest, FilesBeyondAnyLessonAreRefused) {
    NodePtr root = NodeCreate(kLessonRoot);
    for (int i = 0; i < 3; ++i) NodeAppendChild(*NodeAppendChild(*root, NodeCreate(kTextItem)), NodeCreate(kTextItem));
    const std::vector<uint8_t> sevenNodes = Encode(*root);
    ObjectFileError error;
    EXPECT_NE(DecodeObjectFile(sevenNodes, &error, 7), nullptr);
    EXPECT_EQ(DecodeObjectFile(sevenNodes, &error, 6), nullptr);
    EXPECT_NE(error.message.find("more than 6 nodes"), std::string::npos) << error.message;

    TempDir dir;
    const fs::path big = dir.Path() / "big.OVA";
    std::ofstream(big).close();
    fs::resize_file(big, kMaxObjectFileBytes + 1);  // a sparse file: nothing is written
    EXPECT_EQ(ReadObjectFile(big, &error), nullptr);
    EXPECT_NE(error.message.find("larger than 64 MB"), std::string::npos) << error.message;
    EXPECT_EQ(ReadObjectFile(dir.Path() / "none.OVA", &error), nullptr);
    EXPECT_NE(error.message.find("cannot read"), std::string::npos) << error.message;
}

TEST(ObjectFileTest, UnsavableTreesAreRefusedBeforeWriting) {
    NodePtr root = NodeCreate(kLessonRoot);
    NodeAppendChild(*root, NodeCreate(kTextItem))->SetText(std::u16string(0x7FFF, u'x'));
    ObjectFileError error;
    EXPECT_FALSE(EncodeObjectFile(*root, &error).has_value());
    EXPECT_NE(error.message.find("too long"), std::string::npos);

    NodePtr wide = NodeCreate(kLessonRoot);
    for (int i = 0; i < 4001; ++i) NodeAppendChild(*wide, NodeCreate(kTextItem));
    EXPECT_FALSE(EncodeObjectFile(*wide, &error).has_value());
    EXPECT_NE(error.message.find("4000 children"), std::string::npos);
}

// A damaged file is refused with a message, and the lesson and its file name stay as they were.
TEST(ObjectFileTest, OpeningADamagedFileKeepsTheLessonAndItsName) {
    TempDir dir;
    LessonDocument doc;
    ScriptContext ctx;
    ASSERT_TRUE(SaveLesson(doc, ctx, dir.Path() / "good.ova").ok);
    LessonNode* before = doc.root.get();

    std::vector<uint8_t> bad = ReadBytes(dir.Path() / "good.OVA");
    bad[60] = 19;
    WriteBytes(dir.Path() / "bad.OVA", bad);
    DocumentResult r = OpenLesson(doc, dir.Path() / "bad.OVA");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, kMsgDamagedObjectFile);
    EXPECT_NE(r.detail.find("bad.OVA"), std::string::npos) << r.detail;
    EXPECT_EQ(doc.root.get(), before);
    EXPECT_EQ(doc.fileName, dir.Path() / "good.OVA");

    r = OpenLesson(doc, dir.Path() / "missing.OVA");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, kMsgCannotOpenOrCreate);
    EXPECT_EQ(doc.fileName, dir.Path() / "good.OVA");
}

// A save that cannot write reports it and leaves the old files whole.
TEST(ObjectFileTest, FailedSaveReportsAndKeepsTheOldFile) {
    TempDir dir;
    LessonDocument doc;
    ScriptContext ctx;
    ASSERT_TRUE(SaveLesson(doc, ctx, dir.Path() / "lesson.ova").ok);
    const std::vector<uint8_t> old = ReadBytes(dir.Path() / "lesson.OVA");
    AppendTask(*doc.root);
    fs::create_directory(dir.Path() / "lesson.OVA.new");  // the temporary file cannot be created
    DocumentResult r = SaveLesson(doc, ctx);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, kMsgCannotOpenOrCreate);
    EXPECT_EQ(ReadBytes(dir.Path() / "lesson.OVA"), old);
    EXPECT_TRUE(fs::exists(dir.Path() / "lesson.ZEL"));  // the script is still written

    // Save As to a folder that does not exist: reported, and the lesson keeps its name.
    r = SaveLesson(doc, ctx, dir.Path() / "no" / "such.ova");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(doc.fileName, dir.Path() / "lesson.OVA");
    LessonDocument unnamed;
    EXPECT_FALSE(SaveLesson(unnamed, ctx).ok);  // no name yet
}

}  // namespace
}  // namespace ovauthor::test

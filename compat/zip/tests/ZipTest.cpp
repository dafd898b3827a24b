/*
 * Tests unpacking with real archives made by the zip program and with small ones assembled field
 * by field. Put and MakeZip lay an archive on disk, zip::UnpackArchive takes it into a folder, and
 * the outcome is judged by the result's message and by what the folder then holds, often through
 * Tree. Damaged bytes go straight to zip::Archive::Open instead. The fixture gives each of its
 * tests an empty scratch folder; the comparison with unzip needs both commands in the shell.
 */
#include "base/core/PathNames.h"
#include "compat/zip/core/Unpack.h"
#include "compat/zip/core/ZipReader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, just like an empty file; Tree is what
// shows whether it exists.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
void Put(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}
// Every file and folder under `root` with its bytes (folders as "/").
std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> tree;
    for (const auto& e : fs::recursive_directory_iterator(root))
        tree[fs::relative(e.path(), root).string()] = e.is_directory() ? "/" : Read(e.path());
    return tree;
}
int Shell(const std::string& command) { return std::system(command.c_str()); }

// Writes archives byte by byte, so that every field can be made to lie.
struct RawEntry {
    std::string name;
    std::string data;
    bool deflate = false;
    // Both overrides are 64 bits wide, so that -1 lies outside the 32-bit values a header can hold
    // and each of those can still be stated.
    int64_t crc = -1;         // -1: the true CRC
    int64_t size = -1;        // -1: the true unpacked size
    uint16_t flags = 0;
    uint32_t external = 0;
    uint16_t madeBy = 20;
};
std::string Deflated(const std::string& data) {
    z_stream z{};
    // Negative window bits give raw deflate without zlib's header and checksum, the form a zip
    // entry holds. deflateBound allows for the worst case, so the single Z_FINISH call has room to
    // end the stream.
    deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, uLong(data.size())), '\0');
    z.next_in = (Bytef*)data.data();
    z.avail_in = uInt(data.size());
    z.next_out = (Bytef*)out.data();
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}
void U16(std::string& s, uint32_t v) { s += char(v), s += char(v >> 8); }
void U32(std::string& s, uint32_t v) { U16(s, v & 0xFFFF), U16(s, v >> 16); }
std::string MakeZip(const std::vector<RawEntry>& entries) {
    std::string body, dir;
    for (const RawEntry& e : entries) {
        const std::string packed = e.deflate ? Deflated(e.data) : e.data;
        const uint32_t crc = e.crc >= 0 ? uint32_t(e.crc) : uint32_t(crc32(0, (const Bytef*)e.data.data(), uInt(e.data.size())));
        const uint32_t size = e.size >= 0 ? uint32_t(e.size) : uint32_t(e.data.size());
        // Taken before the local header is added: the first entry gets 0, each later one the place
        // where its own header begins.
        const uint32_t offset = uint32_t(body.size());
        // These 26 bytes go into both headers, so a false value is the same in both and cannot be
        // refused merely because they differ. With the fields around them a local header has 30
        // bytes and a central record 46, before the name.
        auto common = [&](std::string& s) {
            U16(s, 20), U16(s, e.flags), U16(s, e.deflate ? 8 : 0), U32(s, 0), U32(s, crc);
            U32(s, uint32_t(packed.size())), U32(s, size), U16(s, uint16_t(e.name.size())), U16(s, 0);
        };
        U32(body, 0x04034b50), common(body), body += e.name, body += packed;
        U32(dir, 0x02014b50), U16(dir, e.madeBy), common(dir), U16(dir, 0), U16(dir, 0), U16(dir, 0), U32(dir, e.external);
        U32(dir, offset), dir += e.name;
    }
    std::string end;
    // The end record has 22 bytes, as its comment is empty. The directory directly follows body,
    // so body.size() is also its offset.
    U32(end, 0x06054b50), U16(end, 0), U16(end, 0), U16(end, uint16_t(entries.size())), U16(end, uint16_t(entries.size()));
    U32(end, uint32_t(dir.size())), U32(end, uint32_t(body.size())), U16(end, 0);
    return body + dir + end;
}

class ZipTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("zip_test_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

// Archives made by the zip program unpack to exactly what unzip makes of them.
TEST_F(ZipTest, UnpacksWhatZipMakesAsUnzipDoes) {
    const fs::path src = root_ / "src";
    std::string text;
    for (int i = 0; i < 4000; ++i) text += "Lesson line " + std::to_string(i * 7919 % 1000) + "\r\n";
    std::string binary;
    for (int i = 0; i < 70000; ++i) binary += char((i * 2654435761u) >> 24);
    Put(src / "greetings.ovl", binary);
    Put(src / "script.zel", text);
    Put(src / "empty.txt", "");
    Put(src / "Ελληνικά" / "μάθημα.ovl", text.substr(0, 999));
    Put(src / "中文" / "课.zel", binary.substr(0, 5000));
    fs::create_directories(src / "empty folder");

    struct Case { const char* archive; const char* how; };
    const Case cases[] = {
        {"deflated.zip", "zip -q -r -9 ../deflated.zip ."},
        {"stored.zip", "zip -q -r -0 ../stored.zip ."},
        {"UPPER.ZIP", "zip -q -r ../UPPER.ZIP ."},
        {"streamed.zip", "zip -q -r - . | cat > ../streamed.zip"},  // a pipe: sizes follow the data
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        ASSERT_EQ(Shell("cd " + base::ShellQuote(src.string()) + " && " + c.how), 0);
        const fs::path ours = root_ / "ours", theirs = root_ / "theirs";
        // Both folders are removed before each case, so that files of the previous archive cannot
        // hide a missing one or make Refuse object.
        fs::remove_all(ours), fs::remove_all(theirs);
        fs::create_directories(ours);
        const zip::UnpackResult r = zip::UnpackArchive(root_ / c.archive, ours, zip::Existing::Refuse);
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(Shell("unzip -q " + base::ShellQuote((root_ / c.archive).string()) + " -d " + base::ShellQuote(theirs.string())), 0);
        EXPECT_EQ(Tree(ours), Tree(theirs));
        // Five files and three folders; without the count, two empty trees would also be equal.
        EXPECT_EQ(Tree(ours).size(), 8u);
    }
    // Streamed entries really carry data descriptors.
    base::Bytes bytes(Read(root_ / "streamed.zip").size());
    const std::string s = Read(root_ / "streamed.zip");
    std::copy(s.begin(), s.end(), bytes.begin());
    zip::Archive a;
    ASSERT_TRUE(a.Open(bytes, nullptr));
    // Offset 6 is the flag field of the first local header, after a 4-byte signature and a 2-byte
    // version. Bit 3 means that CRC and sizes follow the data.
    EXPECT_EQ(bytes[6] & 8, 8);
}

// Hostile archives are refused whole: nothing is written in the folder or beside it.
TEST_F(ZipTest, RefusesHostileArchivesWritingNothing) {
    // 3 MiB of zeros deflate to a few kilobytes. One such entry fits the 4 MiB total set below;
    // two make 6 MiB and exceed it.
    const std::string big(3 << 20, '\0');
    const std::string text = "a lesson";
    const uint32_t crc = uint32_t(crc32(0, (const Bytef*)text.data(), uInt(text.size())));
    struct Case { const char* what; std::vector<RawEntry> entries; const char* says; };
    // The first case has a good entry before the bad one, so writing entries while still checking
    // would leave ok.ovl behind. In the link case the upper half of external is a Unix mode, and
    // the 3 in the high byte of madeBy marks it as one.
    const Case cases[] = {
        {"parent", {{"ok.ovl", text}, {"../x", text}}, "leads out"},
        {"parent backslash", {{"..\\x", text}}, "leads out"},
        {"parent inside", {{"a/../../x", text}}, "leads out"},
        {"drive", {{"C:/x", text}}, "drive"},
        {"drive relative", {{"C:x", text}}, "drive"},
        {"absolute", {{"/x", text}}, "absolute"},
        {"absolute backslash", {{"\\x", text}}, "absolute"},
        {"device", {{"CON", text}}, "device"},
        {"device with extension", {{"lessons/aux.ovl", text}}, "device"},
        {"device port", {{"com1.txt", text}}, "device"},
        {"trailing dot", {{"x.ovl.", text}}, "dot"},
        {"stream", {{"x.ovl:hidden", text}}, "stream"},
        {"duplicate", {{"a.ovl", text}, {"A.OVL", text}}, "twice"},
        {"file and folder", {{"a", text}, {"a/b", text}}, "also a file"},
        {"bad crc", {{"a.ovl", text, false, crc ^ 1}}, "checksum"},
        {"stored sizes disagree", {{"a.ovl", text, false, -1, 3}}, "disagree"},
        {"deflated says less", {{"a.ovl", big, true, -1, 1000}}, "more than its stated size"},
        {"deflated says more", {{"a.ovl", text, true, -1, 100}}, "less than"},
        {"bomb", {{"a.ovl", big, true}, {"b.ovl", big, true}}, "allowed size"},
        {"symbolic link", {{"l", "/etc/passwd", false, -1, -1, 0, 0120777u << 16, 0x031E}}, "link"},
        {"encrypted", {{"a.ovl", text, false, -1, -1, 1}}, "encrypted"},
    };
    zip::Limits limits;
    limits.maxTotalSize = 4 << 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root_);
        // dest lies one level below out, so an entry that climbed out with ../x would land in out
        // and show in its tree.
        const fs::path dest = root_ / "out" / "dest";
        fs::create_directories(dest);
        Put(root_ / "x.zip", MakeZip(c.entries));
        const zip::UnpackResult r = zip::UnpackArchive(root_ / "x.zip", dest, zip::Existing::Replace, limits);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
        EXPECT_EQ(Tree(root_ / "out"), (std::map<std::string, std::string>{{"dest", "/"}}));
        EXPECT_EQ(Tree(root_).size(), 3u);  // x.zip, out, out/dest
    }
}

// Archives damaged anywhere are refused with a message, never read past their end.
TEST_F(ZipTest, RefusesDamagedArchives) {
    const std::string good = MakeZip({{"a.ovl", std::string(5000, 'a'), true}, {"b.ovl", "bbb"}});
    const size_t dir = good.find("PK\x01\x02");
    struct Case { const char* what; std::string bytes; const char* says; };
    // The truncated directory keeps 20 of its first record's 46 bytes, while the 22-byte end
    // record still states the full size. The cut in the data leaves only 2 bytes before the
    // directory, so its stated offset no longer fits. For zip64 the last 6 bytes, directory offset
    // and comment length, become FFFFFFFF and 0.
    const Case cases[] = {
        {"empty", "", "not a zip"},
        {"truncated central directory", good.substr(0, dir + 20) + good.substr(good.size() - 22), "damaged"},
        {"cut off end", good.substr(0, good.size() - 1), "not a zip"},
        {"cut in the data", good.substr(dir - 2), "damaged"},
        {"zip64", good.substr(0, good.size() - 6) + std::string("\xFF\xFF\xFF\xFF\0\0", 6), "ZIP64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        base::Bytes bytes(c.bytes.begin(), c.bytes.end());
        zip::Archive a;
        std::string error;
        EXPECT_FALSE(a.Open(bytes, &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// Files already in the folder are not replaced without leave; a file with the same bytes is no change.
TEST_F(ZipTest, ExistingFilesNeedLeaveToBeReplaced) {
    Put(root_ / "x.zip", MakeZip({{"lesson.ovl", "new lesson", true}, {"same.txt", "same"}}));
    Put(root_ / "lesson.ovl", "old lesson");
    Put(root_ / "same.txt", "same");
    zip::UnpackResult r = zip::UnpackArchive(root_ / "x.zip", root_, zip::Existing::Refuse);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.changed, std::vector<std::string>{"lesson.ovl"});
    EXPECT_EQ(Read(root_ / "lesson.ovl"), "old lesson");
    EXPECT_EQ(Tree(root_).size(), 3u);
    r = zip::UnpackArchive(root_ / "x.zip", root_, zip::Existing::Replace);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(Read(root_ / "lesson.ovl"), "new lesson");
    // After the replacement each entry equals its file, so even Refuse succeeds.
    r = zip::UnpackArchive(root_ / "x.zip", root_, zip::Existing::Refuse);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(Tree(root_).size(), 3u);
}

// A link inside the folder never carries an entry outside it.
TEST_F(ZipTest, DoesNotFollowLinksOnDisk) {
    fs::create_directories(root_ / "dest");
    fs::create_directories(root_ / "elsewhere");
    fs::create_directory_symlink(root_ / "elsewhere", root_ / "dest" / "sub");
    Put(root_ / "x.zip", MakeZip({{"sub/evil.ovl", "x"}}));
    // The name sub/evil.ovl is harmless in itself, so the refusal has to come from looking at the
    // disk.
    const zip::UnpackResult r = zip::UnpackArchive(root_ / "x.zip", root_ / "dest", zip::Existing::Replace);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("link"), std::string::npos) << r.error;
    EXPECT_TRUE(fs::is_empty(root_ / "elsewhere"));
}

// 0x82 cannot begin a UTF-8 character, so these bytes are read as code page 437, where 0x82 is é
// and 0xE9 is Θ. The Greek name, also passed with false, is valid UTF-8 and comes back unchanged.
TEST(ZipNames, LegacyNamesAreCodePage437) {
    const uint8_t legacy[] = {'c', 0x82, 't', 0xE9};  // not UTF-8
    EXPECT_EQ(zip::NameToUtf8(legacy, false), "c\u00e9t\u0398");
    const std::string utf8 = "\u03bc\u03ac\u03b8\u03b7\u03bc\u03b1";
    EXPECT_EQ(zip::NameToUtf8(base::ByteSpan((const uint8_t*)utf8.data(), utf8.size()), false), utf8);
    // Near misses that stay allowed: two names merely begin with CON, com10 has one digit more
    // than a port, and a leading dot is not a trailing one.
    for (const char* fine : {"a.ovl", "lessons/a.ovl", "cone.d/a", "console.ovl", "com10.txt", ".hidden"})
        EXPECT_EQ(zip::UnsafeNameReason(fine), "") << fine;
}

}  // namespace

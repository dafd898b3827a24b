// Packing chosen files through the packing call's block: the block's fields, the file list and its bounds,
// archives of real files checked by the system's unzip and by our reader (names and sizes), refused blocks and
// unreadable files that leave an older archive as it was; and how a typed upload site splits.
#include "base/core/PathNames.h"
#include "editor/package/core/PackageRules.h"
#include "compat/zip/core/ZipReader.h"

#include "base/core/FileIO.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ctime>
#include <unistd.h>
#include <utime.h>

namespace {

namespace fs = std::filesystem;
using package::JoinFileList;

// Gives each test a folder of its own under the system's temporary folder, with `lesson` inside it
// for the chosen files and the archive. A test can thus put other folders beside `lesson`, or name
// one that does not exist.
class PackFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("package-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process numbers come round again and a failed test leaves its folder behind, so an old
        // folder of the same name may be here; its files would upset the checks on what exists.
        fs::remove_all(dir);
        fs::create_directories(dir / "lesson");
    }
    void TearDown() override {
        // After a failure the files stay, so that the archive can be looked at.
        if (!HasFailure()) fs::remove_all(dir);
    }
    std::string Put(const std::string& name, const std::string& bytes) {
        const fs::path p = dir / "lesson" / name;
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // bytes are in the file before the caller gets its path.
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir;
};

TEST(ZipParams, FixedFieldsAndNothingElse) {
    zip::ZipParamBlock block;
    // Filled with a pattern other than 0, so that a field InitZipParams forgets shows: a 32-bit
    // one would read 0xABABABAB, where fresh memory might happen to hold the 0 expected.
    std::memset(&block, 0xAB, sizeof block);
    const char temp[] = "/tmp/";
    package::InitZipParams(&block, temp);
    EXPECT_EQ(block.size, sizeof(zip::ZipParamBlock));
    EXPECT_EQ(block.action, 0u);
    EXPECT_EQ(block.archivePath, nullptr);
    EXPECT_EQ(block.fileList, nullptr);
    // This compares addresses, not text: the block points at the caller's string, which must
    // therefore live as long as the block is used.
    EXPECT_EQ(block.tempFolder, temp);
    const struct {
        const char* field;
        uint32_t got, want;
    } fields[] = {{"40", block.compressionLevel, 5}, {"44", block.reserved44, 0},       {"48", block.keepPaths, 1},
                  {"76", block.overwrite, 1},        {"120", block.noDirectoryEntries, 1}, {"136", block.quiet, 1},
                  {"156", block.reserved156, 0},     {"158", block.reserved158, 0}};
    for (const auto& f : fields) EXPECT_EQ(f.got, f.want) << "field at " << f.field;
    // Every other field is 0.
    auto zero = [](const auto& array) {
        for (auto v : array)
            if (v) return false;
        return true;
    };
    EXPECT_TRUE(zero(block.reserved16) && zero(block.reserved56) && zero(block.reserved80) && zero(block.reserved124) &&
                zero(block.reserved140) && zero(block.reserved160));
}

TEST(ZipParams, FileListsAndTheirBounds) {
    // A single path stands as it is, but with several each is followed by a blank, the last one
    // too. Only a path with a blank in it gets quotation marks. The bounds: 63 paths pass and 64
    // do not, and a single path of 2048 characters is refused.
    const struct {
        std::vector<std::string> paths;
        const char* list;   // null: refused
    } cases[] = {
        {{"C:\\l\\a.zel"}, "C:\\l\\a.zel"},
        {{"C:\\l\\a", "C:\\l\\b", "C:\\l\\c"}, "C:\\l\\a C:\\l\\b C:\\l\\c "},
        {{"C:\\My Lessons\\a b.wav", "C:\\x"}, "\"C:\\My Lessons\\a b.wav\" C:\\x "},
        {{}, nullptr},
        {std::vector<std::string>(63, "a"), nullptr},   // accepted: checked below
        {std::vector<std::string>(64, "a"), nullptr},
        {{std::string(2048, 'x')}, nullptr},
    };
    for (const auto& c : cases) {
        std::string list;
        const bool ok = JoinFileList(c.paths, &list);
        // The 63 paths have a null list in the table merely because their text is not spelled out.
        // They must leave the loop here, or the next check would take the null for a refusal.
        if (c.paths.size() == 63) {
            EXPECT_TRUE(ok);
            continue;
        }
        ASSERT_EQ(ok, c.list != nullptr) << c.paths.size();
        if (!ok) continue;
        EXPECT_EQ(list, c.list);
        std::vector<std::string> back;
        // Parsing must undo the joining: the quotation marks and the closing blank go, and the
        // same paths come back in the same order.
        ASSERT_TRUE(zip::ParseFileList(list, &back));
        EXPECT_EQ(back, c.paths);
    }
    // A quotation mark that is never closed makes the whole list invalid, rather than giving `b c`
    // as a name.
    std::vector<std::string> paths;
    EXPECT_FALSE(zip::ParseFileList("a \"b c", &paths));
}

TEST_F(PackFolder, ArchivesHoldTheChosenFilesUnderTheirOwnNames) {
    std::string script = "\xFF\xFEO\0V\0";
    // The length is passed because the text has zero bytes in it: six letters and signs, a zero, a
    // blank, a zero and the literal's own closing zero make 10. Without it the string would end
    // after `<TEXT>`.
    for (int i = 0; i < 500; ++i) script += std::string("<TEXT>\0 \0", 10);
    std::string noise;
    uint32_t x = 7;
    // The unsigned product wraps at 32 bits, and the top byte of each step is taken. The fixed
    // seed gives the same bytes on every run, and they hardly compress, unlike the repeated script
    // and the run of `B`s.
    for (int i = 0; i < 3000; ++i) noise += char((x = x * 1103515245 + 12345) >> 24);
    const struct {
        std::string name, bytes;
    } files[] = {{"Unit1.zel", script}, {"clip one.wav", noise}, {"empty.txt", ""}, {"pic.bmp", std::string(5000, 'B')}};
    std::vector<std::string> paths;
    for (const auto& f : files) paths.push_back(Put(f.name, f.bytes));
    const std::string archive = (dir / "lesson" / "Unit1.zip").string();
    ASSERT_EQ(package::ZipFileList(paths, archive, "/tmp/"), zip::kDzipOk) << zip::LastDzipError();
    EXPECT_TRUE(zip::LastDzipError().empty());
    // The system's unzip tests the archive independently of our reader, so a mistake shared by our
    // packer and reader would still show. It ends with 0 only when every entry passes.
    EXPECT_EQ(std::system(("unzip -tq " + base::ShellQuote(archive) + " > /dev/null").c_str()), 0);

    const std::string bytes = Read(archive);
    zip::Archive read;
    std::string error;
    ASSERT_TRUE(read.Open(base::ByteSpan(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &error)) << error;
    ASSERT_EQ(read.Entries().size(), std::size(files));
    // Entries are matched by position, so the archive must keep the order of the list. The names
    // are compared without folders, although full paths were handed in.
    for (size_t i = 0; i < std::size(files); ++i) {
        const zip::Entry& e = read.Entries()[i];
        EXPECT_EQ(e.name, files[i].name);
        EXPECT_EQ(e.size, files[i].bytes.size()) << e.name;
        base::Bytes data;
        ASSERT_TRUE(read.Extract(e, &data, &error)) << error;
        EXPECT_EQ(std::string(data.begin(), data.end()), files[i].bytes) << e.name;
    }
    // Each entry keeps the time of its file's last change.
    std::tm when{};
    // Years count from 1900 and months from 0, so this is 5 March 2024, 10:20:30 local time; -1
    // leaves summer time to mktime. The seconds are even because a ZIP entry's basic time field
    // counts in steps of two, and an odd second could not come back exactly.
    when.tm_year = 2024 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 10;
    when.tm_min = 20;
    when.tm_sec = 30;
    when.tm_isdst = -1;
    const utimbuf times{std::mktime(&when), std::mktime(&when)};
    ASSERT_EQ(utime(paths[0].c_str(), &times), 0);
    ASSERT_EQ(package::ZipFileList(paths, archive, "/tmp/"), zip::kDzipOk);
    // The -T switch prints times as yyyymmdd.hhmmss. The status of the pipe is grep's, so 0 means
    // that the line was found.
    EXPECT_EQ(std::system(("unzip -Z -T " + base::ShellQuote(archive) + " | grep -q '20240305.102030 Unit1.zel'").c_str()), 0);

    // Packing again replaces the archive with the new one.
    ASSERT_EQ(package::ZipFileList({paths[0]}, archive, "/tmp/"), zip::kDzipOk);
    const std::string again = Read(archive);
    ASSERT_TRUE(read.Open(base::ByteSpan(reinterpret_cast<const uint8_t*>(again.data()), again.size()), &error)) << error;
    // The archive held four entries before. One entry now shows that packing does not add to an
    // existing archive, and that opening another one drops what this reader held.
    EXPECT_EQ(read.Entries().size(), 1u);
}

TEST_F(PackFolder, FailuresLeaveTheOlderArchiveAndSayWhy) {
    const std::string a = Put("a.zel", "lesson");
    fs::create_directories(dir / "other");
    // The same file name in a second folder: entries carry no folder, so both files would be
    // called `a.zel` in the archive, and the pair is refused as a bad name.
    std::ofstream(dir / "other" / "a.zel") << "another";
    const std::string archive = (dir / "lesson" / "old.zip").string();
    // Plain text is enough for the older archive, since only its bytes staying the same is
    // checked.
    std::ofstream(archive, std::ios::binary) << "the archive made last week";
    // Each case starts with the readable `a`, so the failure lies in the second path, when a good
    // file has already been named.
    const struct {
        std::vector<std::string> paths;
        int result;
        const char* named;   // in the reason
    } cases[] = {
        {{a, (dir / "lesson" / "gone.wav").string()}, zip::kDzipUnreadable, "gone.wav"},
        {{a, (dir / "lesson").string()}, zip::kDzipUnreadable, "lesson"},
        {{a, (dir / "other" / "a.zel").string()}, zip::kDzipBadName, "a.zel"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(package::ZipFileList(c.paths, archive, nullptr), c.result);
        EXPECT_NE(zip::LastDzipError().find(c.named), std::string::npos) << zip::LastDzipError();
        EXPECT_EQ(Read(archive), "the archive made last week");
        EXPECT_FALSE(fs::exists(archive + ".new"));
    }
    // An archive in a folder that does not exist is reported too.
    EXPECT_EQ(package::ZipFileList({a}, (dir / "nowhere" / "x.zip").string(), nullptr), zip::kDzipNotWritten);
    EXPECT_FALSE(zip::LastDzipError().empty());
}

TEST(Dzip, RefusesBlocksItDoesNotKnow) {
    const std::string list = "a b ";
    const std::string archive = "/nonexistent/x.zip";
    // Makes a block with every field filled in, so that each check below spoils one field and the
    // result is due to that field alone. The block only points into `list` and `archive`, which
    // must outlive it. The archive's folder does not exist, so a block accepted by mistake has
    // nowhere to write.
    auto block = [&] {
        zip::ZipParamBlock b;
        package::InitZipParams(&b, nullptr);
        b.action = zip::kZipCreate;
        b.archivePath = archive.c_str();
        b.fileList = list.c_str();
        return b;
    };
    zip::ZipParamBlock b = block();
    b.size = sizeof b + 4;
    EXPECT_EQ(dzip(&b), zip::kDzipBadBlock);
    b = block();
    b.action = 3;
    EXPECT_EQ(dzip(&b), zip::kDzipBadBlock);
    b = block();
    b.archivePath = nullptr;
    EXPECT_EQ(dzip(&b), zip::kDzipBadBlock);
    b = block();
    // Blanks alone name no file. The block itself is in order, so the answer is a bad list and not
    // a bad block.
    b.fileList = "   ";
    EXPECT_EQ(dzip(&b), zip::kDzipBadList);
    EXPECT_EQ(dzip(nullptr), zip::kDzipBadBlock);
    EXPECT_FALSE(zip::LastDzipError().empty());
}

TEST(UploadSite, SplitsIntoServerAndFolder) {
    const struct {
        const char* site;
        const char* server;
        const char* folder;
    } cases[] = {
        {"ftp.school.org", "ftp.school.org", ""},
        {"ftp.school.org/", "ftp.school.org", ""},
        {"ftp.school.org/lessons/unit1", "ftp.school.org", "lessons/unit1"},
        {"127.0.0.1:2121/upload/term1/", "127.0.0.1:2121", "upload/term1"},
        {"ftp.school.org\\lessons\\unit1", "ftp.school.org", "lessons/unit1"},
        {"ftp.school.org\\lessons/unit1", "ftp.school.org", "lessons/unit1"},
        {"/lessons", "", "lessons"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const package::UploadSite s = package::SplitUploadSite(c.site);
        EXPECT_EQ(s.server, c.server) << c.site;
        EXPECT_EQ(s.folder, c.folder) << c.site;
    }
    // An empty folder gives one leading slash, not two. Escaping goes byte by byte and spares the
    // slashes between folders: é is C3 A9 in UTF-8 and becomes `%C3%A9`. Left as they are, `#` and
    // `?` would end the path and start a fragment or a query.
    const struct {
        const char* folder;
        const char* name;
        const char* object;
    } objects[] = {
        {"", "Unit1.zip", "/Unit1.zip"},
        {"upload/term1", "Unit1.zip", "/upload/term1/Unit1.zip"},
        {"my lessons", "a b.zel", "/my%20lessons/a%20b.zel"},
        {"upload", "\xC3\xA9t\xC3\xA9#1?.zip", "/upload/%C3%A9t%C3%A9%231%3F.zip"},
    };
    for (const auto& o : objects) EXPECT_EQ(package::HttpObject(o.folder, o.name), o.object) << o.name;
}

}  // namespace

// Archives written here pass the system's unzip test and unpack, by unzip and by our reader, to exactly the
// files put in; names an archive may not hold are refused.
#include "base/core/PathNames.h"
#include "compat/zip/core/ZipReader.h"
#include "compat/zip/core/ZipWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

base::Bytes B(const std::string& s) { return base::Bytes(s.begin(), s.end()); }

TEST(ZipWriter, ArchivesUnpackToWhatWasPutIn) {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(i % 7) + "\n";
    std::string noise;
    uint32_t x = 12345;
    // The fixed seed gives the same bytes on every run, and the top byte of each step is too
    // irregular for deflate to shrink, which the check for a stored entry below relies on.
    for (int i = 0; i < 5000; ++i) noise += char((x = x * 1103515245 + 12345) >> 24);
    const std::vector<zip::NewEntry> entries = {{"lesson.ovl", B(text)}, {"media/clip.wav", B(noise)},
                                                {"empty.txt", {}}, {"Ünïcode.zel", B("x")}};
    base::Bytes archive;
    std::string error;
    ASSERT_TRUE(zip::WriteArchive(entries, &archive, &error)) << error;

    const fs::path dir = fs::temp_directory_path() / ("zipwriter-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "out");
    std::ofstream(dir / "a.zip", std::ios::binary).write(reinterpret_cast<const char*>(archive.data()), std::streamsize(archive.size()));
    EXPECT_EQ(std::system(("unzip -tq " + base::ShellQuote((dir / "a.zip").string()) + " > /dev/null").c_str()), 0);
    // The UTF-8 locale lets unzip write the name Ünïcode.zel as it stands, so that the loop below
    // finds the file under the name that was put in.
    ASSERT_EQ(std::system(("LC_ALL=C.UTF-8 unzip -q " + base::ShellQuote((dir / "a.zip").string()) + " -d " +
                          base::ShellQuote((dir / "out").string()))
                             .c_str()), 0);
    for (const zip::NewEntry& e : entries) {
        std::ifstream in(dir / "out" / fs::u8path(e.name), std::ios::binary);
        const std::string got((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(got, std::string(e.data.begin(), e.data.end())) << e.name;
    }

    zip::Archive read;
    ASSERT_TRUE(read.Open(archive, &error)) << error;
    ASSERT_EQ(read.Entries().size(), entries.size());
    // Entries come back in the order they were given, so index 0 is the repetitive text and index
    // 1 the noise.
    EXPECT_EQ(read.Entries()[0].method, 8);   // text deflates
    EXPECT_EQ(read.Entries()[1].method, 0);   // noise is stored
    // After a failure the archive and the unpacked files stay on disk for a look.
    if (!HasFailure()) fs::remove_all(dir);
}

TEST(ZipWriter, RefusesNamesAnArchiveMayNotHold) {
    // Besides paths that lead out, the writer refuses names in an unusual form: an empty or
    // single-dot component, a backslash, or a slash at the end as a folder entry would have.
    for (const char* name : {"", "/abs", "a/../b", "..", "c:x", "a\\b", "dir/", "./a", "a//b"}) {
        base::Bytes archive;
        std::string error;
        EXPECT_FALSE(zip::WriteArchive({{name, B("x")}}, &archive, &error)) << name;
        EXPECT_FALSE(error.empty());
    }
    base::Bytes archive;
    std::string error;
    // The name is allowed by itself; its second use is what makes the call fail.
    EXPECT_FALSE(zip::WriteArchive({{"a", B("1")}, {"a", B("2")}}, &archive, &error));
    EXPECT_NE(error.find("twice"), std::string::npos);
}

}  // namespace

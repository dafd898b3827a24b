// The clip list's operations and the clip file's text: round trips, media of one name in two folders,
// hand-edited lines the format cannot hold, an empty list emptying its file, a large file read whole and one
// past the reader's bound refused, and the device-type rule.
#include "clipfile/core/ClipFile.h"
#include "testing/time/TimeBounds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using clipdesk::ClipList;

std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ClipList, OperationsKeepOrderAndRefuseBadIndexes) {
    ClipList l;
    EXPECT_TRUE(l.DeleteMediaEntry(0));   // an empty list
    ASSERT_TRUE(l.AddMediaEntry("C:\\media\\hello.wav"));
    ASSERT_TRUE(l.AddMediaEntry("cdaudio"));
    EXPECT_FALSE(l.AddMediaEntry(""));
    EXPECT_FALSE(l.AddMediaEntry(std::string(260, 'a')));
    EXPECT_TRUE(l.AddClip(0, "hello", 120, 1840));
    EXPECT_TRUE(l.AddClip(0, "bye", 2000, 3000));
    EXPECT_FALSE(l.AddClip(0, std::string(28, 'x'), 0, 1));
    EXPECT_FALSE(l.AddClip(2, "x", 0, 1));
    EXPECT_FALSE(l.AddClip(-1, "x", 0, 1));
    uint32_t in = 0, out = 0;
    EXPECT_TRUE(l.SetClipMarks(0, 1, 5, 6));
    ASSERT_TRUE(l.GetClipMarks(0, 1, &in, &out));
    EXPECT_EQ(in, 5u);
    EXPECT_EQ(out, 6u);
    EXPECT_FALSE(l.GetClipMarks(0, 2, &in, &out));
    EXPECT_TRUE(l.ClipNameExists("hello"));
    EXPECT_FALSE(l.ClipNameExists("Hello"));
    EXPECT_TRUE(l.DeleteClip(0, 0));
    EXPECT_EQ(l.Entries()[0].clips[0].name, "bye");
    EXPECT_FALSE(l.DeleteMediaEntry(-1));
    EXPECT_FALSE(l.DeleteMediaEntry(2));
    EXPECT_TRUE(l.DeleteMediaEntry(0));
    std::string name;
    ASSERT_TRUE(l.GetMediaName(0, &name));
    EXPECT_EQ(name, "cdaudio");
    EXPECT_FALSE(l.GetMediaName(-1, &name));
    EXPECT_TRUE(name.empty());
    EXPECT_EQ(clipdesk::FileNameWithoutFolder("a\\b\\c.wav"), "c.wav");
    EXPECT_EQ(clipdesk::FileNameWithoutFolder("\\c.wav"), "\\c.wav");
    EXPECT_EQ(clipdesk::FileNameWithoutFolder("c.wav"), "c.wav");
    EXPECT_EQ(clipdesk::FileNameWithoutFolder("media\\"), "media\\");
}

TEST(ClipFile, RoundTripsAndKeepsMediaOfOneNameInTwoFoldersApart) {
    ClipList l;
    l.AddMediaEntry("C:\\one\\talk.wav");
    l.AddClip(0, "hello", 120, 1840);
    l.AddMediaEntry("D:\\two\\talk.wav");
    l.AddClip(1, "bye", 2000, 3000);
    l.AddMediaEntry("C:\\one\\song.wav");   // alone of its name: its section is its file name
    l.AddClip(2, "tune", 0, 4294967295u);
    l.AddMediaEntry("empty.wav");             // no clips: no section
    const std::string text = clipdesk::ClipFileText(l);
    EXPECT_EQ(text, "[C:\\one\\talk.wav]\r\nhello=120, 1840\r\n[D:\\two\\talk.wav]\r\nbye=2000, 3000\r\n"
                    "[song.wav]\r\ntune=0, 4294967295\r\n");
    std::vector<clipdesk::Skipped> skipped;
    const ClipList back = clipdesk::ParseClipFile(text, &skipped);
    EXPECT_TRUE(skipped.empty());
    ASSERT_EQ(back.Entries().size(), 3u);
    EXPECT_EQ(back.Entries()[1].name, "D:\\two\\talk.wav");
    EXPECT_EQ(back.Entries()[1].clips[0].markOut, 3000u);
    EXPECT_EQ(back.Entries()[2].clips[0].markOut, 4294967295u);
    EXPECT_EQ(clipdesk::ClipFileText(back), text);
}

// A clip file of tens of thousands of entries is written in time that grows with its length: comparing every
// section with every other froze the clip editor's window for minutes on a 1 MB file.
TEST(ClipFile, ALargeListIsWrittenInLinearTime) {
    ClipList l;
    constexpr int kEntries = 60000;
    for (int i = 0; i < kEntries; ++i) {
        ASSERT_TRUE(l.AddMediaEntry("C:\\media\\clip" + std::to_string(i) + ".wav"));
        l.AddClip(i, "c", uint32_t(i), uint32_t(i) + 1);
    }
    l.AddMediaEntry("D:\\other\\clip7.wav");   // shares a name with an entry far before it
    l.AddClip(kEntries, "d", 1, 2);
    const auto start = std::chrono::steady_clock::now();
    const std::string text = clipdesk::ClipFileText(l);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(ovtest::Bound(10)));
    EXPECT_NE(text.find("[clip6.wav]\r\nc=6, 7\r\n[C:\\media\\clip7.wav]\r\nc=7, 8\r\n[clip8.wav]"), std::string::npos);
    EXPECT_TRUE(text.ends_with("[D:\\other\\clip7.wav]\r\nd=1, 2\r\n"));
}

// A list of 60,000 media makes a file of about 2 MB: it is read back whole, not its first part, and saved
// again byte for byte; a file past the reader's bound is refused, not cut.
TEST(ClipFile, ALargeFileIsReadWholeAndOnePastTheBoundIsRefused) {
    const auto dir = std::filesystem::temp_directory_path() / ("clipfile-large-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    std::string text;
    for (int i = 0; i < 60000; ++i)
        text += "[take" + std::to_string(i) + ".wav]\r\nword=" + std::to_string(i) + ", " + std::to_string(i + 900) +
                "\r\nphrase=" + std::to_string(i + 1000) + ", " + std::to_string(i + 4000) + "\r\n";
    ASSERT_GT(text.size(), size_t(2) << 20);
    const auto path = dir / "large.mmd";
    std::ofstream(path, std::ios::binary) << text;
    std::string why;
    auto loaded = clipdesk::LoadClipFile(path, nullptr, &why);
    ASSERT_TRUE(loaded) << why;
    ASSERT_EQ(loaded->Entries().size(), 60000u);
    EXPECT_EQ(loaded->Entries().back().clips.size(), 2u);
    ASSERT_TRUE(clipdesk::SaveClipFile(*loaded, dir / "again.mmd", &why)) << why;
    EXPECT_TRUE(Slurp(dir / "again.mmd") == text);

    std::filesystem::resize_file(path, clipdesk::kMaxClipFileBytes + 1);
    why.clear();
    EXPECT_FALSE(clipdesk::LoadClipFile(path, nullptr, &why));
    EXPECT_NE(why.find("large.mmd is larger than 64 MB"), std::string::npos) << why;
    std::filesystem::remove_all(dir);
}

TEST(ClipFile, HandEditedLinesTheFormatCannotHoldArePassedOver) {
    const std::string text =
        "stray=1, 2\n"                                  // 1: before any section
        "[a.wav]\n"
        "ok=1,2\n"                                      // no blank: the same
        "spaced = 3 , 4\n"
        "averyveryverylongclipnamethatgoeson=1, 2\n"    // 5: longer than 27
        "one=5\n"                                       // 6: no comma
        "big=1, 99999999999\n"                          // 7: beyond 32 bits
        "wide=000000000001, 000000000002\n"             // 8: longer than 24
        "empty=\n"                                      // 9
        "noequals\n"                                    // 10
        "[]\n"                                          // 11: an empty section name
        "x=1, 2\n"                                      // 12: under it
        "[b.wav]\n"
        "[c.wav\n";                                     // 14: unclosed
    std::vector<clipdesk::Skipped> skipped;
    const ClipList l = clipdesk::ParseClipFile(text, &skipped);
    ASSERT_EQ(l.Entries().size(), 2u);
    ASSERT_EQ(l.Entries()[0].clips.size(), 2u);
    EXPECT_EQ(l.Entries()[0].clips[1].markIn, 3u);
    EXPECT_EQ(l.Entries()[0].clips[1].markOut, 4u);
    EXPECT_TRUE(l.Entries()[1].clips.empty());   // a section without keys: an entry without clips
    std::vector<int> lines;
    for (const auto& s : skipped) lines.push_back(s.line);
    EXPECT_EQ(lines, (std::vector<int>{1, 5, 6, 7, 8, 9, 10, 11, 12, 14}));
}

TEST(ClipFile, SavingReplacesTheFileAndAnEmptyListEmptiesIt) {
    const auto dir = std::filesystem::temp_directory_path() / ("clipfile-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "talk.mmd").string();
    ClipList l;
    l.AddMediaEntry("talk.wav");
    l.AddClip(0, "hello", 1, 2);
    std::string why;
    ASSERT_TRUE(clipdesk::SaveClipFile(l, path, &why)) << why;
    auto loaded = clipdesk::LoadClipFile(path, nullptr, &why);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->ClipNameExists("hello"));
    // Deleted clips do not come back: an empty list leaves an empty file.
    ASSERT_TRUE(clipdesk::SaveClipFile(ClipList(), path, &why)) << why;
    EXPECT_EQ(Slurp(path), "");
    // A file that cannot be written is said so.
    EXPECT_FALSE(clipdesk::SaveClipFile(l, (dir / "missing" / "x.mmd").string(), &why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(clipdesk::LoadClipFile((dir / "none.mmd").string(), nullptr, &why));
    std::filesystem::remove_all(dir);
}

TEST(DeviceType, TheExtensionOfTheFileNameIsTheKey) {
    std::string asked;
    auto lookup = [&](std::string_view ext) -> std::string {
        asked = ext;
        if (ext == "wav") return "waveaudio";
        if (ext == "avi") return "avivideo";
        return {};
    };
    struct Case { const char* name; const char* key; const char* want; };
    static constexpr Case kCases[] = {
        {"hello.wav", "wav", "waveaudio"},
        {"clip.avi", "avi", "avivideo"},
        {"two.dots.wav", "wav", "waveaudio"},  // the last dot of the name starts its extension
        {"x.mid", "mid", "x.mid"},
        {"cdaudio", "", "cdaudio"},
        // A dot in a folder's name is no extension.
        {"C:\\Users\\j.smith\\clip.wav", "wav", "waveaudio"},
        {"C:\\Users\\j.smith\\clip.avi", "avi", "avivideo"},
        {"C:\\Users\\j.smith\\clip", "", "C:\\Users\\j.smith\\clip"},
        {"/home/x/.cache/orvan/talk.wav", "wav", "waveaudio"},
        {"/home/x/.cache/talk", "", "/home/x/.cache/talk"},
        {"C:\\Lab Jos\xC3\xA9.v2\\unit 1\\hello.wav", "wav", "waveaudio"},
        {"\\\\server.school\\media\\a.b.wav", "wav", "waveaudio"},
        {"lessons.v2/clip.mid", "mid", "lessons.v2/clip.mid"},
        {"media.wav\\noext", "", "media.wav\\noext"},
        {"C:clip.avi", "avi", "avivideo"},
    };
    for (const Case& c : kCases) {
        std::string name = c.name;
        asked = "(not asked)";
        EXPECT_TRUE(clipdesk::GetMciDeviceType(&name, lookup));
        EXPECT_EQ(asked, c.key) << c.name;
        EXPECT_EQ(name, c.want) << c.name;
    }
    std::string empty;
    EXPECT_FALSE(clipdesk::GetMciDeviceType(&empty, lookup));
}

}  // namespace

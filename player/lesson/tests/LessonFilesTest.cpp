// The player's readers of compiled files under Wine: 8-bit paths with Windows separators, the description
// in a movable global block, include files run under the wait cursor, glue names kept in the lesson folder.
#include "base/core/AnsiText.h"
#include "player/lesson/win/LessonFiles.h"
#include "lessonfile/tests/LessonFixtures.h"
#include "lessonfile/core/LessonReader.h"
#include "lessonfile/core/LessonWriter.h"
#include "testing/wintest/WinTest.h"
#include "testing/wintest/AnsiPath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace lessonfile;

// The tests write lessons and include files built from fixtures into a temporary folder, read them
// back through the Lsn_ functions and compare the results with the fixture values. RecordingHost
// stands in for the rest of the player: a test hands its own to the readers, then checks what they
// asked of it, or that they asked nothing. The checks on cursor and memory block rely on Windows
// behaviour, so the order of the calls around them matters.
std::string AsString(const Bytes& b) { return std::string(b.begin(), b.end()); }

// What is recorded adds up over calls, so a test that looks at `groups` twice clears it in
// between. `folder` must be set before a reader resolves a name that a lesson gives.
class RecordingHost : public LessonHost {
public:
    void ShowMessage(uint16_t id, const std::string&, const std::string&) override { messages.push_back(id); }
    void QuitLesson() override { ++quits; }
    TranscriptStart StartScoreTranscript() override { return TranscriptStart::Started; }
    void CompileScript(const std::string& path) override { compiled.push_back(path); }
    void RunCommandGroup(ByteSpan commands) override {
        // The bytes are copied because the span is only a view, and the tests compare them after
        // the reader has returned.
        groups.emplace_back(commands.begin(), commands.end());
        // Sampled during the call, as the earlier cursor is back by the time Lsn_LoadInclude
        // returns.
        cursorWhileRunning = GetCursor();
    }
    std::filesystem::path LessonFolder() override { return folder; }

    std::string folder;
    std::vector<uint16_t> messages;
    int quits = 0;
    std::vector<std::string> compiled;
    std::vector<Bytes> groups;
    HCURSOR cursorWhileRunning = nullptr;
};

TEST(LessonFiles, DescriptionComesInAMovableUnlockedBlock) {
    ovtest::TempFolder dir;
    const Lesson lesson = fixtures::FullLesson(1);
    ASSERT_TRUE(dir.Write(L"cats.ovl", AsString(*WriteLesson(lesson, nullptr))));
    RecordingHost host;

    HGLOBAL block = Lsn_ReadDescription(ovtest::AnsiPath(dir.File(L"cats.ovl")).c_str(), host);
    ASSERT_NE(block, nullptr);
    // The lock count has to be read before the GlobalLock below raises it.
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 0u) << "handed over unlocked";
    auto* p = static_cast<const uint8_t*>(GlobalLock(block));
    ASSERT_NE(p, nullptr);
    // The handle of a fixed block is its address, so a pointer that differs from the handle shows
    // that the block is movable.
    EXPECT_NE(static_cast<const void*>(p), static_cast<const void*>(block)) << "a movable block";
    const size_t size = GlobalSize(block);
    ASSERT_GE(size, 4u);
    // The first two bytes hold the length, low byte first, without the four header bytes: 0x10
    // 0x01 means 272, so the block has 276 bytes.
    EXPECT_EQ(size, size_t(p[0] | p[1] << 8) + 4);
    EXPECT_TRUE(DecodeSection(ByteSpan(p, size)) == *lesson.description);
    GlobalUnlock(block);
    // GlobalFree returns null on success and the handle itself on failure.
    EXPECT_EQ(GlobalFree(block), nullptr);

    EXPECT_EQ(Lsn_ReadDescription(ovtest::AnsiPath(dir.File(L"missing.ovl")).c_str(), host), nullptr);
    EXPECT_TRUE(host.messages.empty());
}

TEST(LessonFiles, IncludeRunsUnderTheWaitCursorFromAFolderWithDots) {
    ovtest::TempFolder dir;
    CreateDirectoryW(dir.File(L"My.Lessons").c_str(), nullptr);
    CreateDirectoryW(dir.File(L"My.Lessons\\parts").c_str(), nullptr);
    IncludeFile include;
    include.records = {fixtures::TextGroup(u"one"), fixtures::TextGroup(u"two")};
    ASSERT_TRUE(dir.Write(L"My.Lessons\\parts\\intro.ovi", AsString(*WriteInclude(include, nullptr))));
    ASSERT_TRUE(dir.Write(L"outside.ovi", AsString(*WriteInclude(include, nullptr))));

    RecordingHost host;
    host.folder = ovtest::AnsiPath(dir.File(L"My.Lessons"));
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    SetCursor(arrow);
    // The file on disk is intro.ovi, so this passes only if ".zel" is replaced and the dot in
    // "My.Lessons" is not taken for the start of an extension.
    EXPECT_EQ(Lsn_LoadInclude("parts\\intro.zel", NameSource::Lesson, host), 1);
    EXPECT_EQ(host.groups, include.records);
    EXPECT_EQ(host.cursorWhileRunning, LoadCursorW(nullptr, IDC_WAIT));
    EXPECT_EQ(GetCursor(), arrow) << "the cursor comes back";

    host.groups.clear();
    // outside.ovi does exist one level above the lesson folder, so for the first two names a 0
    // comes from the refusal and not from a missing file.
    for (const char* name : {"..\\outside", "parts\\..\\..\\outside", "C:outside", "\\\\server\\share\\outside"})
        EXPECT_EQ(Lsn_LoadInclude(name, NameSource::Lesson, host), 0) << name;
    EXPECT_TRUE(host.groups.empty());
    const std::string full = ovtest::AnsiPath(dir.File(L"outside.ovi"));
    EXPECT_EQ(Lsn_LoadInclude(full.c_str(), NameSource::Player, host), 1) << "the player names its own files";
}

TEST(LessonFiles, LessonAndGlueFromWindowsPaths) {
    ovtest::TempFolder dir;
    CreateDirectoryW(dir.File(L"sub").c_str(), nullptr);
    ASSERT_TRUE(dir.Write(L"lesson.ovl", AsString(*WriteLesson(fixtures::FullLesson(4), nullptr))));
    ASSERT_TRUE(dir.Write(L"sub\\more.ovl", AsString(*WriteLesson(fixtures::FullLesson(2), nullptr))));
    RecordingHost host;
    host.folder = ovtest::AnsiPath(dir.Path());

    LoadedLesson lesson;
    ASSERT_EQ(Lsn_Load(ovtest::AnsiPath(dir.File(L"lesson.ovl")).c_str(), host, &lesson), 1);
    EXPECT_EQ(lesson.tasks.size(), 4u);

    LoadedGlue glue;
    ASSERT_EQ(Lsn_LoadGlue("sub\\more.glu", UINT(lesson.tasks.size()), host, &glue), 1);
    EXPECT_EQ(glue.tasks.size(), 2u);
    EXPECT_EQ(glue.path, ovtest::AnsiPath(dir.File(L"sub\\more.ovl")));
    EXPECT_EQ(Lsn_LoadGlue("..\\lesson.glu", 0, host, &glue), 0);
    EXPECT_EQ(Lsn_LoadGlue("C:\\lesson.glu", 0, host, &glue), 0);

    EXPECT_EQ(Lsn_Load(ovtest::AnsiPath(dir.File(L"none.ovl")).c_str(), host, &lesson), 0);
    // Exactly one message also shows that the two glue names refused above, on the same host,
    // reported nothing.
    EXPECT_EQ(host.messages, std::vector<uint16_t>{kMsgCannotRunLesson});
    EXPECT_EQ(host.quits, 1);
    EXPECT_TRUE(host.compiled.empty());
}

}  // namespace

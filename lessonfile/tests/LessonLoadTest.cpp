// The player's file readers over real files in a fresh folder: what each opens, what it refuses with which
// message, and what it hands on.
#include "lessonfile/tests/LessonFixtures.h"
#include "lessonfile/core/LessonLoad.h"
#include "lessonfile/core/LessonReader.h"
#include "lessonfile/core/LessonWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace lessonfile {
namespace {

namespace fs = std::filesystem;
using namespace fixtures;

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "lessonfile-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string Path() const { return path_.string(); }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    void Write(const std::string& name, const Bytes& bytes) const {
        fs::create_directories((path_ / name).parent_path());
        std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

private:
    fs::path path_;
};

struct Message {
    uint16_t id;
    std::string arg, detail;
};

class FakeHost : public LessonHost {
public:
    void ShowMessage(uint16_t id, const std::string& arg, const std::string& detail) override {
        messages.push_back({id, arg, detail});
    }
    void QuitLesson() override { ++quits; }
    TranscriptStart StartScoreTranscript() override {
        ++transcripts;
        return transcript;
    }
    void CompileScript(const std::string& path) override {
        compiled.push_back(path);
        if (onCompile) onCompile(path);
    }
    void RunCommandGroup(ByteSpan commands) override {
        groups.emplace_back(commands.begin(), commands.end());
        if (onGroup) onGroup(commands);
    }
    fs::path LessonFolder() override { return folder; }

    std::string folder;
    TranscriptStart transcript = TranscriptStart::Started;
    std::vector<Message> messages;
    int quits = 0;
    int transcripts = 0;
    std::vector<std::string> compiled;
    std::function<void(const std::string&)> onCompile;
    std::vector<Bytes> groups;
    std::function<void(ByteSpan)> onGroup;
};

Bytes Written(const Lesson& lesson) {
    std::string error;
    auto bytes = WriteLesson(lesson, &error);
    EXPECT_TRUE(bytes) << error;
    return bytes.value_or(Bytes{});
}

TEST(LoadLesson, HandsOnEveryTaskAndTheVariables) {
    TempFolder dir;
    dir.Write("cats.ovl", Written(FullLesson(50)));
    FakeHost host;
    LoadedLesson lesson;
    ASSERT_TRUE(LoadLesson(dir.File("cats.ovl"), host, &lesson));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.quits, 0);
    EXPECT_EQ(host.transcripts, 1) << "a lesson in score mode starts the transcript";
    ASSERT_EQ(lesson.tasks.size(), 50u);
    ASSERT_TRUE(lesson.variables);
    EXPECT_EQ(lesson.variables->size(), 3u);
    EXPECT_EQ(lesson.header.fontName, "Times New Roman");
    const TaskImage& last = lesson.tasks.back();
    EXPECT_EQ(last.entry.label, "50");
    const ByteSpan body = last.BodyBytes(lesson.file);
    ASSERT_EQ(body.size(), last.entry.bodySize);
    EXPECT_TRUE(DecodeSection(body.subspan(last.body.question.offset, last.body.question.size)) ==
                *FullTask(49).body.question);
}

TEST(LoadLesson, EveryRefusalShowsItsMessageAndQuits) {
    using enum LessonHost::TranscriptStart;
    const Bytes good = Written(FullLesson(2));
    const LessonImage image = *ReadLesson(good, nullptr);
    Lesson empty = FullLesson(0);
    struct Case {
        const char* what;
        std::function<Bytes()> file;   // nothing written when it gives no bytes
        LessonHost::TranscriptStart transcript;
        uint16_t message;              // 0: none
        const char* detail;
    };
    const Case kCases[] = {
        {"missing file", [] { return Bytes{}; }, Started, kMsgCannotRunLesson, ""},
        {"no lesson", [&] { Bytes b = good; b[0] = 'w'; return b; }, Started, kMsgNotALesson, "signature"},
        {"cut header", [&] { return Bytes(good.begin(), good.begin() + 60); }, Started, kMsgNotALesson, "header"},
        {"old lesson", [&] { Bytes b = good; b[17] = 1; return b; }, Started, kMsgOldLesson, "older"},
        {"no transcript", [&] { return good; }, Failed, kMsgCannotCreateUserRecord, ""},
        // No name given: the lesson is not played, and nothing more is said.
        {"transcript cancelled", [&] { return good; }, Cancelled, 0, ""},
        {"no tasks", [&] { return Written(empty); }, Started, 0, ""},
        {"no tasks, damaged variables",
         [&] {
             Bytes b = Written(empty);
             b[24] = 0xFF;
             return b;
         },
         Started, 0, ""},
        {"damaged variables",
         [&] {
             Bytes b = good;
             b[image.header.variablesOffset] = 0xFF;
             b[image.header.variablesOffset + 1] = 0xFF;
             return b;
         },
         Started, kMsgNoDefaultVariable, "variable block"},
        {"damaged directory",
         [&] {
             Bytes b = good;
             std::fill_n(b.begin() + 90, 16, 'x');
             return b;
         },
         Started, kMsgNotALesson, "label"},
        {"damaged body",
         [&] {
             Bytes b = good;
             const size_t body = image.tasks[1].entry.bodyOffset;
             b[body + 36] = 5;   // the text section inside the header
             b[body + 37] = 0;
             return b;
         },
         Started, kMsgCannotAddTask, "task 2 (2): the text section at 5"},
    };
    for (const Case& c : kCases) {
        TempFolder dir;
        const Bytes bytes = c.file();
        if (!bytes.empty()) dir.Write("lesson.ovl", bytes);
        FakeHost host;
        host.transcript = c.transcript;
        LoadedLesson lesson;
        EXPECT_FALSE(LoadLesson(dir.File("lesson.ovl"), host, &lesson)) << c.what;
        EXPECT_EQ(host.quits, 1) << c.what;
        if (c.message == 0) {
            EXPECT_TRUE(host.messages.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(host.messages.size(), 1u) << c.what;
        EXPECT_EQ(host.messages[0].id, c.message) << c.what;
        EXPECT_NE(host.messages[0].detail.find(c.detail), std::string::npos) << c.what << ": "
                                                                              << host.messages[0].detail;
        if (c.message == kMsgCannotRunLesson) EXPECT_EQ(host.messages[0].arg, dir.File("lesson.ovl"));
    }

    // A file past the limit is refused before it is read, and the message says why.
    TempFolder dir;
    dir.Write("lesson.ovl", good);
    fs::resize_file(dir.File("lesson.ovl"), kMaxLessonFileBytes + 1);
    FakeHost host;
    LoadedLesson lesson;
    EXPECT_FALSE(LoadLesson(dir.File("lesson.ovl"), host, &lesson));
    EXPECT_EQ(host.quits, 1);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].id, kMsgCannotRunLesson);
    EXPECT_NE(host.messages[0].detail.find("64 MB"), std::string::npos) << host.messages[0].detail;
}

TEST(LoadGlue, AddingTheSameGlueTwiceGivesItsTasksTwice) {
    TempFolder dir;
    dir.Write("extra.glu", Written(FullLesson(3)));
    FakeHost host;
    host.folder = dir.Path();
    uint32_t tableSize = 10;   // the running lesson's tasks
    for (int round = 0; round < 2; ++round) {
        LoadedGlue glue;
        ASSERT_TRUE(LoadGlue("extra.glu", tableSize, host, &glue)) << "round " << round;
        ASSERT_EQ(glue.tasks.size(), 3u);
        EXPECT_EQ(glue.glueName, "extra");
        EXPECT_EQ(glue.path, dir.File("extra.glu"));
        EXPECT_EQ(glue.tasks[2].label, "3");
        tableSize += uint32_t(glue.tasks.size());
    }
    EXPECT_EQ(tableSize, 16u);
    EXPECT_TRUE(host.messages.empty());

    // Never past the task table's index range.
    LoadedGlue glue;
    EXPECT_FALSE(LoadGlue("extra.glu", kMaxTasks - 2, host, &glue));
    EXPECT_TRUE(LoadGlue("extra.glu", kMaxTasks - 3, host, &glue));
    EXPECT_FALSE(LoadGlue("extra.glu", 0xFFFFFFFF, host, &glue));
}

TEST(LoadGlue, FallsBackToTheCompiledLessonThenToTheScript) {
    TempFolder dir;
    FakeHost host;
    host.folder = dir.Path();
    LoadedGlue glue;

    dir.Write("s.d/two.ovl", Written(FullLesson(2)));
    ASSERT_TRUE(LoadGlue("s.d/two.glu", 0, host, &glue));
    EXPECT_EQ(glue.path, dir.File("s.d/two.ovl"));
    EXPECT_EQ(glue.glueName, "s.d/two");
    EXPECT_TRUE(host.compiled.empty());

    dir.Write("three.zel", Bytes{0xFF, 0xFE, 'O', 0, 'V', 0});
    host.onCompile = [&](const std::string&) { dir.Write("three.ovl", Written(FullLesson(3))); };
    ASSERT_TRUE(LoadGlue("three.glu", 0, host, &glue));
    ASSERT_EQ(host.compiled.size(), 1u);
    EXPECT_EQ(host.compiled[0], dir.File("three.zel"));
    EXPECT_EQ(glue.path, dir.File("three.ovl"));
    EXPECT_EQ(glue.tasks.size(), 3u);

    EXPECT_FALSE(LoadGlue("none.glu", 0, host, &glue));
    EXPECT_EQ(host.compiled.size(), 1u);
    EXPECT_TRUE(host.messages.empty()) << "a missing glue file is silent";
}

TEST(LoadGlue, NamesOutsideTheLessonFolderAreNeverOpened) {
    TempFolder dir;
    dir.Write("outside.glu", Written(FullLesson(1)));
    dir.Write("outside.zel", Bytes{1});
    dir.Write("lesson/abcdefghi.glu", Written(FullLesson(1)));
    dir.Write("lesson/abcdefghij.glu", Written(FullLesson(1)));
    FakeHost host;
    host.folder = dir.File("lesson");
    LoadedGlue glue;
    for (const std::string& name : std::vector<std::string>{"../outside.glu", "sub/../../outside.glu",
                                                            dir.File("outside.glu"), "abcdefghij.glu", ".glu", ""}) {
        EXPECT_FALSE(LoadGlue(name, 0, host, &glue)) << name;
    }
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(host.compiled.empty());
    EXPECT_TRUE(LoadGlue("abcdefghi.glu", 0, host, &glue)) << "nine characters fit the task table";
}

TEST(LoadGlue, FilesThatAreNoLessonsAreReported) {
    const Bytes good = Written(FullLesson(2));
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        uint16_t message;
    };
    const Case kCases[] = {
        {"no lesson", [](Bytes& b) { b[3] = 'x'; }, kMsgGlueNotALesson},
        {"old lesson", [](Bytes& b) { b[17] = 0; }, kMsgGlueOld},
        {"damaged body", [](Bytes& b) { b.resize(b.size() - 1); }, kMsgGlueNotALesson},
    };
    for (const Case& c : kCases) {
        TempFolder dir;
        Bytes bytes = good;
        c.damage(bytes);
        dir.Write("g.glu", bytes);
        FakeHost host;
        host.folder = dir.Path();
        LoadedGlue glue;
        EXPECT_FALSE(LoadGlue("g.glu", 0, host, &glue)) << c.what;
        ASSERT_EQ(host.messages.size(), 1u) << c.what;
        EXPECT_EQ(host.messages[0].id, c.message) << c.what;
        EXPECT_EQ(host.quits, 0) << c.what;
    }
}

TEST(ReadLessonDescription, GivesTheWholeSectionOrNothing) {
    TempFolder dir;
    const Lesson lesson = FullLesson(1);
    const Bytes good = Written(lesson);
    Lesson plain = lesson;
    plain.description.reset();
    Bytes old = good;
    old[17] = 1;
    Bytes damaged = good;
    damaged[23] = 0x10;   // the description offset, now past the end
    dir.Write("good.ovl", good);
    dir.Write("plain.ovl", Written(plain));
    dir.Write("old.ovl", old);
    dir.Write("damaged.ovl", damaged);

    FakeHost host;
    auto section = ReadLessonDescription(dir.File("good.ovl"), host);
    ASSERT_TRUE(section);
    EXPECT_TRUE(DecodeSection(*section) == *lesson.description);
    EXPECT_EQ(section->size(), size_t((*section)[0] | (*section)[1] << 8) + 4);
    for (const char* name : {"plain.ovl", "damaged.ovl", "missing.ovl"})
        EXPECT_FALSE(ReadLessonDescription(dir.File(name), host)) << name;
    EXPECT_EQ(host.quits, 0);
    EXPECT_FALSE(ReadLessonDescription(dir.File("old.ovl"), host));
    EXPECT_EQ(host.quits, 1) << "an old lesson ends the lesson start";
    EXPECT_TRUE(host.messages.empty());
}

TEST(LoadInclude, RunsTheFirstThousandRecordsInOrder) {
    TempFolder dir;
    IncludeFile include;
    for (size_t i = 0; i < 1500; ++i) include.records.push_back(TextGroup(Number(i)));
    dir.Write("notes.ovi", *WriteInclude(include, nullptr));
    FakeHost host;
    host.folder = dir.Path();
    ASSERT_TRUE(LoadInclude("notes.glu", NameSource::Lesson, host));
    ASSERT_EQ(host.groups.size(), 1000u);
    EXPECT_EQ(host.groups[0], include.records[0]);
    EXPECT_EQ(host.groups[999], include.records[999]);

    // The player names its own files by full path.
    host.groups.clear();
    host.folder = "/nowhere";
    EXPECT_TRUE(LoadInclude(dir.File("notes"), NameSource::Player, host));
    EXPECT_EQ(host.groups.size(), 1000u);
    EXPECT_FALSE(LoadInclude(dir.File("notes"), NameSource::Lesson, host));
}

TEST(LoadInclude, RefusedFilesRunNothing) {
    TempFolder dir;
    IncludeFile include;
    include.records = {TextGroup(u"one"), TextGroup(u"two")};
    Bytes good = *WriteInclude(include, nullptr);
    Bytes longRecord = good;
    longRecord[kIncludeHeaderSize + 2 + include.records[0].size()] = 0x01;   // record 2 claims 257+ bytes ...
    longRecord[kIncludeHeaderSize + 3 + include.records[0].size()] = 0x02;   // ... 0x201 = 513
    Bytes old = good;
    old[67] = 1;
    dir.Write("long.ovi", longRecord);
    dir.Write("old.ovi", old);
    dir.Write("sub/good.ovi", good);
    dir.Write("good.ovi", good);
    FakeHost host;
    host.folder = dir.File("sub");
    for (const char* name : {"../long", "../old", "../good", "missing"})
        EXPECT_FALSE(LoadInclude(name, NameSource::Lesson, host)) << name;
    host.folder = dir.Path();
    for (const char* name : {"long", "old"}) EXPECT_FALSE(LoadInclude(name, NameSource::Lesson, host)) << name;
    EXPECT_TRUE(host.groups.empty());
    EXPECT_TRUE(LoadInclude("sub/good.ovi", NameSource::Lesson, host));
    EXPECT_EQ(host.groups.size(), 2u);
}

TEST(LoadInclude, AnIncludeFileThatIncludesItselfStops) {
    TempFolder dir;
    IncludeFile include;
    include.records = {TextGroup(u"again")};
    dir.Write("loop.ovi", *WriteInclude(include, nullptr));
    FakeHost host;
    host.folder = dir.Path();
    int refused = 0;
    host.onGroup = [&](ByteSpan) {
        if (!LoadInclude("loop", NameSource::Lesson, host)) ++refused;
    };
    EXPECT_TRUE(LoadInclude("loop", NameSource::Lesson, host));
    EXPECT_EQ(host.groups.size(), size_t(kMaxIncludeDepth));
    EXPECT_EQ(refused, 1);
}

}  // namespace
}  // namespace lessonfile

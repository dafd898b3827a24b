// The task table filled from a compiled lesson and a glue file written by the lesson writer; glue bodies
// come from their file on first use.
#include "lessonfile/tests/LessonFixtures.h"
#include "lessonfile/core/LessonReader.h"
#include "player/session/core/LessonTasks.h"
#include "lessonfile/core/LessonWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace lessonfile;
using player::TaskList;

Lesson MakeLesson(std::initializer_list<const char*> labels, uint32_t flags) {
    Lesson l;
    for (const char* label : labels) {
        Task t;
        t.label = label;
        t.body.fields.flags = flags;
        t.body.question = fixtures::Section({u"q"});
        l.tasks.push_back(t);
    }
    return l;
}

TEST(LessonTasks, LessonAndGlueTasksInTheTable) {
    std::string error;
    auto file = WriteLesson(MakeLesson({"a", "0", "b", "end", "c"}, 0), &error);
    ASSERT_TRUE(file) << error;
    ReadError readError;
    auto image = ReadLesson(*file, &readError);
    ASSERT_TRUE(image) << readError.message;
    LoadedLesson loaded{*file, image->header, image->variables, image->tasks};

    TaskList table;
    ASSERT_TRUE(BuildTaskTable(loaded, &table));
    EXPECT_EQ(table.Members(player::kPlayList), (std::vector<uint16_t>{2, 3, 4}));
    EXPECT_EQ(table.Members(player::kReserve), (std::vector<uint16_t>{1, 5}));
    EXPECT_FALSE(table.GetQuestion(3).empty());
    table.ReleaseSection(3);

    // A glue file in the lesson's folder: its tasks join the reserve and load when first used.
    const auto folder = std::filesystem::temp_directory_path() / ("playercore_glue_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto glueBytes = WriteLesson(MakeLesson({"0", "g1"}, player::kTaskScored), &error);
    ASSERT_TRUE(glueBytes) << error;
    const std::string gluePath = (folder / "more.glu").string();
    std::ofstream(gluePath, std::ios::binary).write(reinterpret_cast<const char*>(glueBytes->data()),
                                                    std::streamsize(glueBytes->size()));
    auto glue = ReadGlue(*glueBytes, &readError);
    ASSERT_TRUE(glue);
    LoadedGlue loadedGlue{gluePath, "more", glue->tasks};
    player::FolderGlueReader reader(folder.string());
    ASSERT_TRUE(AddGlueTasks(loadedGlue, &table, &reader));
    EXPECT_EQ(table.Members(player::kReserve), (std::vector<uint16_t>{1, 5, 6, 7}));
    EXPECT_EQ(table.GetLabel(6), player::kGlueStartLabel);
    EXPECT_EQ(table.FindLabel("g1"), 7);
    EXPECT_EQ(table.GetFlags(7), player::kTaskScored);
    EXPECT_FALSE(table.GetQuestion(7).empty());
    table.ReleaseSection(7);

    // The file went away: a body not yet loaded cannot be had, and nothing stays locked.
    std::filesystem::remove_all(folder);
    EXPECT_TRUE(table.LockBody(6).empty());
    EXPECT_EQ(table.BodyLocks(6), 0);
    EXPECT_EQ(table.GetMaxTries(6), -1);
}

}  // namespace

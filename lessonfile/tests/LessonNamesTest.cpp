// Names that lessons give for glue, include and media files: what stays in the lesson's folder, what may be
// recorded or deleted, and extensions.
#include "lessonfile/core/LessonNames.h"

#include <gtest/gtest.h>

namespace lessonfile {
namespace {

TEST(LessonNames, OnlyNamesBelowTheLessonFolderAreTaken) {
    struct Case {
        const char* name;
        bool confined;
    };
    const Case kCases[] = {
        {"glue.glu", true},
        {"sub\\part.ovi", true},
        {"sub/part.ovi", true},
        {"my.folder\\a.b.glu", true},
        {"", false},
        {"..\\secret.glu", false},
        {"../secret.glu", false},
        {"sub\\..\\..\\x.glu", false},
        {"sub/./x.glu", false},
        {"...\\x.glu", false},
        {". .\\x.glu", false},
        {"\\windows\\x.glu", false},
        {"/etc/x.glu", false},
        {"\\\\server\\share\\x.glu", false},
        {"C:\\x.glu", false},
        {"C:x.glu", false},
        {"x.glu:stream", false},
        {"sub\\\\x.glu", false},
        {"sub\\", false},
        {"x.glu.", false},
        {"x.glu ", false},
        {"x*.glu", false},
        {"x?.glu", false},
        {"a\tb.glu", false},
        {"CON", false},
        {"con.glu", false},
        {"sub\\LPT1.ovi", false},
        {"NUL .ovi", false},
        {"COM9.glu", false},
        {"COM0.glu", true},
        {"console.glu", true},
    };
    for (const Case& c : kCases) {
        std::string why;
        EXPECT_EQ(IsConfinedName(c.name, &why), c.confined) << '"' << c.name << "\" " << why;
        if (!c.confined) EXPECT_FALSE(why.empty()) << c.name;
    }
}

TEST(LessonNames, MediaNamesStayInTheFolderAndOnlyWaveFilesAreRecordedOrDeleted) {
    struct Case { const char* name; bool media, recording; };
    const Case cases[] = {
        {"me.wav", true, true},         {"answers\\me.WAV", true, true}, {"clip.avi", true, false},
        {"cdaudio", true, false},       {"..\\me.wav", false, false},    {"C:\\me.wav", false, false},
        {"\\\\server\\me.wav", false, false}, {"\\me.wav", false, false}, {"me.wav:stream", false, false},
        {"CON", false, false},          {"lesson.ovl", true, false},     {".wav", true, false},
        {"a\\..\\me.wav", false, false}, {"sub\\.wav", true, false}, {"me.wav.txt", true, false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(IsLessonMediaName(c.name, &why), c.media) << c.name;
        EXPECT_EQ(IsRecordingName(c.name, &why), c.recording) << c.name;
    }
    EXPECT_FALSE(IsLessonMediaName(std::string(260, 'a'), nullptr));
    EXPECT_EQ(FileTitle("a\\b\\c.wav"), "c.wav");
}

TEST(LessonNames, ExtensionsChangeOnlyInTheFileNamePart) {
    struct Case {
        const char* name;
        const char* withOvl;
        const char* base;
    };
    const Case kCases[] = {
        {"glue.glu", "glue.ovl", "glue"},
        {"glue", "glue.ovl", "glue"},
        {"a.b.glu", "a.b.ovl", "a.b"},
        {"unit.", "unit.ovl", "unit"},
        {"my.folder\\glue.glu", "my.folder\\glue.ovl", "my.folder\\glue"},
        {"my.folder/glue", "my.folder/glue.ovl", "my.folder/glue"},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(WithExtension(c.name, ".ovl"), c.withOvl) << c.name;
        EXPECT_EQ(WithoutExtension(c.name), c.base) << c.name;
    }
    EXPECT_EQ(JoinPath("", "x.ovi"), "x.ovi");
}

}  // namespace
}  // namespace lessonfile

// The lesson session's names for the files around a lesson.
#include "player/session/core/LessonSession.h"

#include <gtest/gtest.h>

namespace player {
namespace {

namespace fs = std::filesystem;

TEST(LessonSession, NamesTheFilesAroundTheLesson) {
    struct Case {
        const char* lesson;
        const char* folder;
        const char* inFolder;       // "pic.bmp" in the lesson's folder
        const char* clipList;       // Beside(".ovm")
        const char* title;          // WithoutExtension()
    };
    const Case kCases[] = {
        // A bare name lies in the current folder: its names stay bare.
        {"greetings.ovl", "", "pic.bmp", "greetings.ovm", "greetings"},
        // A dot in a folder's name never cuts the lesson's name.
        {"Mis lecciones.v2/cats.ovl", "Mis lecciones.v2", "Mis lecciones.v2/pic.bmp", "Mis lecciones.v2/cats.ovm",
         "Mis lecciones.v2/cats"},
        {"lab.v2/noext", "lab.v2", "lab.v2/pic.bmp", "lab.v2/noext.ovm", "lab.v2/noext"},
        // A folder named in Greek ("Mathima"), and a dot in the lesson's own name.
        {"/s/\xce\x9c\xce\xac\xce\xb8\xce\xb7\xce\xbc\xce\xb1/a.b.ovl", "/s/\xce\x9c\xce\xac\xce\xb8\xce\xb7\xce\xbc\xce\xb1",
         "/s/\xce\x9c\xce\xac\xce\xb8\xce\xb7\xce\xbc\xce\xb1/pic.bmp",
         "/s/\xce\x9c\xce\xac\xce\xb8\xce\xb7\xce\xbc\xce\xb1/a.b.ovm", "/s/\xce\x9c\xce\xac\xce\xb8\xce\xb7\xce\xbc\xce\xb1/a.b"},
    };
    for (const Case& c : kCases) {
        const LessonSession session{fs::path(c.lesson)};
        EXPECT_EQ(session.Path(), fs::path(c.lesson)) << c.lesson;
        EXPECT_EQ(session.Folder(), fs::path(c.folder)) << c.lesson;
        EXPECT_EQ(session.InFolder("pic.bmp"), fs::path(c.inFolder)) << c.lesson;
        EXPECT_EQ(session.Beside(".ovm"), fs::path(c.clipList)) << c.lesson;
        EXPECT_EQ(session.WithoutExtension(), fs::path(c.title)) << c.lesson;
    }
}

}  // namespace
}  // namespace player

// Names that lessons give for glue and include files: what stays in the lesson's folder, and extensions.
#include "LessonNames.h"

#include <gtest/gtest.h>

namespace lessonfile {
namespace {

// Each row is a name and the expected verdict. Both slash kinds count as separators, so every way
// of climbing out has to be refused in either style.
TEST(LessonNames, OnlyNamesBelowTheLessonFolderAreTaken) {
    struct Case {
        const char* name;
        bool confined;
    };
    // Dots inside a name part are fine, but a part that ends in a dot or space is refused. Device
    // names are refused with an extension, in either case and below a folder, while "COM0.glu" and
    // "console.glu" merely resemble them and pass.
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
        // A refusal has to come with its reason.
        if (!c.confined) EXPECT_FALSE(why.empty()) << c.name;
    }
}

TEST(LessonNames, ExtensionsChangeOnlyInTheFileNamePart) {
    struct Case {
        const char* name;
        const char* withOvl;
        const char* base;
    };
    // Only dots after the last separator count, so "my.folder/glue" gains ".ovl" and keeps its
    // folder. The cut is at the first of those dots: "a.b.glu" becomes "a.ovl", not "a.b.ovl".
    const Case kCases[] = {
        {"glue.glu", "glue.ovl", "glue"},
        {"glue", "glue.ovl", "glue"},
        {"a.b.glu", "a.ovl", "a"},
        {"my.folder\\glue.glu", "my.folder\\glue.ovl", "my.folder\\glue"},
        {"my.folder/glue", "my.folder/glue.ovl", "my.folder/glue"},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(WithExtension(c.name, ".ovl"), c.withOvl) << c.name;
        EXPECT_EQ(WithoutExtension(c.name), c.base) << c.name;
    }
    // An empty folder adds no separator, which would turn the name into a rooted path.
    EXPECT_EQ(JoinPath("", "x.ovi"), "x.ovi");
}

}  // namespace
}  // namespace lessonfile

#include "player/session/core/LessonSelection.h"

#include <gtest/gtest.h>

namespace {

using namespace player;

TEST(LessonSelection, KindsAndCompiledNames) {
    struct Case { const char16_t* path; int kind; const char16_t* compiled; };
    const Case cases[] = {
        {u"C:\\l\\greetings.ovl", kKindCompiled, u"C:\\l\\greetings.ovl"},
        {u"C:\\l\\Script.ZEL", kKindScript, u"C:\\l\\Script.ovl"},
        {u"lesson.ZIP", kKindArchive, u"lesson.ovl"},
        {u"C:\\my.lessons\\readme", kKindOther, u"C:\\my.lessons\\readme.ovl"},  // a dot of a folder is no extension
        {u"C:\\l\\notes.txt", kKindOther, u"C:\\l\\notes.ovl"},
        {u"C:\\l\\archive.zip.bak", kKindOther, u"C:\\l\\archive.zip.ovl"},
        {u"\u03bc\u03ac\u03b8\u03b7\u03bc\u03b1.Zel", kKindScript, u"\u03bc\u03ac\u03b8\u03b7\u03bc\u03b1.ovl"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LessonKindOfName(c.path), c.kind);
        EXPECT_EQ(WithExtension(c.path, u".ovl"), c.compiled);
    }
}

TEST(LessonSelection, FilterComparesWholeExtensions) {
    struct Case { const char16_t* name; int filter; bool listed; };
    const Case cases[] = {
        {u"a.ovl", kKindAll, true},        {u"a.ZEL", kKindAll, true},       {u"a.zip", kKindAll, true},
        {u"a.zel", kKindScript, true},     {u"a.zel", kKindCompiled, false}, {u"a.zip", kKindScript, false},
        {u"a.ov", kKindAll, false},        {u"a.el", kKindAll, false},       // too short, though inside "ZEL"
        {u"a.L Z", kKindAll, false},       {u"a.OVL ZIP", kKindAll, false},  // words of the filter, not its text
        {u"a.ovlx", kKindAll, false},      {u"noextension", kKindAll, false}, {u"a.", kKindAll, false},
        {u"\u8bfe.ovl", kKindCompiled, true},
    };
    for (const Case& c : cases) EXPECT_EQ(FilterAccepts(c.name, FilterText(c.filter)), c.listed) << c.filter;
    const long displays[] = {0, 1, 2, 3, 7, -1};
    const int filters[] = {kKindCompiled, kKindScript, kKindArchive, kKindAll, kKindAll, kKindAll};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(FilterOfListBoxDisplay(displays[i]), filters[i]);
}

// A lesson whose script and compiled file stand side by side is listed once, as its script, while the filter
// lists scripts; a compiled lesson without its script, and every file under the compiled-only filter, stay.
TEST(LessonSelection, EachLessonIsListedOnce) {
    const std::vector<std::u16string> folder = {u"cloze.ovl", u"cloze.zel", u"Jumble.OVL", u"jumble.zel",
                                                u"old.ovl",   u"pack.zip",  u"pack.ovl",   u"notes.txt",
                                                u"\u8bfe.ovl", u"\u8bfe.zel"};
    struct Case {
        int filter;
        std::vector<bool> listed;
    };
    const Case cases[] = {
        {kKindAll, {false, true, false, true, true, true, true, false, false, true}},
        {kKindCompiled, {true, false, true, false, true, false, true, false, true, false}},
        {kKindScript, {false, true, false, true, false, false, false, false, false, true}},
        {kKindArchive, {false, false, false, false, false, true, false, false, false, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(ListedFiles(folder, FilterText(c.filter)), c.listed) << c.filter;
}

TEST(LessonSelection, LayoutOfTheWindow) {
    // 640 x 480 window's client area with an 8 x 16 font (hw 4, hh 8).
    const SelectLayout l = ComputeSelectLayout(624, 422, 4, 8);
    EXPECT_EQ(l.top, (SelectRect{4, 8, 616, 169}));         // T = 211 - 26 - 16
    EXPECT_EQ(l.list, (SelectRect{8, 225, 308, 181}));      // L = T + 56; H = 308
    EXPECT_EQ(l.combo, (SelectRect{84, 185, 228, 250}));
    EXPECT_EQ(l.folderPane, (SelectRect{324, 225, 292, 141}));
    EXPECT_EQ(l.run, (SelectRect{324, 374, 142, 32}));     // B = (624 - 32 - 308) / 2
    EXPECT_EQ(l.exit, (SelectRect{474, 374, 142, 32}));
    EXPECT_EQ(l.up, (SelectRect{324, 185, 35, 32}));
    EXPECT_EQ(l.download, (SelectRect{364, 185, 247, 32}));
    EXPECT_EQ(l.labelX, 8);
    EXPECT_EQ(l.labelY, 195);
    // Run and Exit never overlap and the Exit button ends at the right margin.
    for (int cx : {300, 624, 784, 1600}) {
        const SelectLayout m = ComputeSelectLayout(cx, 500, 4, 8);
        EXPECT_LE(m.run.x + m.run.width, m.exit.x);
        EXPECT_EQ(m.exit.x + m.exit.width, cx - 8);
    }
}

}  // namespace

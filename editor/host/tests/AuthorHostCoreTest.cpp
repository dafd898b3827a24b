// The host set's decisions: direction classes, the modified marker, Tab order among dialog fields, the lesson
// file name, node texts.
#include "editor/host/core/AuthorHostCore.h"

#include <gtest/gtest.h>

using namespace authorhost;

TEST(AuthorHostCore, ClassifyTextDirection) {
    struct Case {
        const char16_t* text;
        int expected;
    } cases[] = {
        {u"\x05E9\x05DC\x05D5\x05DD world", 16},
        {u"hello \x05E9\x05DC\x05D5\x05DD", 32},
        {u"\x05E9\x05DC\x05D5\x05DD, \x05E2\x05D5\x05DC\x05DD.", 1},
        {u"  Latin. ", 2},
        {u" ,.;: ", 2},  // separators only
        {u"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ClassifyTextDirection(c.text, 0), c.expected) << int(c.text[0]);
    // With a length, only that many characters count.
    EXPECT_EQ(ClassifyTextDirection(u"ab\x05D0", 2), 2);
}

TEST(AuthorHostCore, ModifiedMarkerIsAddedOnceAndTakenOff) {
    EXPECT_EQ(TitleWithMarker(u"Text", true), u"Text *");
    EXPECT_EQ(TitleWithMarker(u"Text *", true), u"Text *");
    EXPECT_EQ(TitleWithMarker(u"Text *", false), u"Text");
    EXPECT_EQ(TitleWithMarker(u"Text", false), u"Text");
    EXPECT_EQ(TitleWithMarker(u"", true), u" *");
}

TEST(AuthorHostCore, TabWrapsAndSkipsUnnumberedSiblings) {
    const std::vector<int> ids{-1, 124, 201, -2, 202};
    EXPECT_EQ(NextTabField(ids, 1, false), 2u);
    EXPECT_EQ(NextTabField(ids, 2, false), 4u);
    EXPECT_EQ(NextTabField(ids, 4, false), 1u);  // after the last, the first
    EXPECT_EQ(NextTabField(ids, 1, true), 4u);   // before the first, the last
    EXPECT_EQ(NextTabField(std::vector<int>{7}, 0, false), 0u);
}

TEST(AuthorHostCore, LessonFileNameIsAlwaysTerminated) {
    char buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    EXPECT_EQ(CopyTerminated("C:\\lessons\\long.ova", buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "C:\\less");
    EXPECT_EQ(CopyTerminated("a.ova", buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "a.ova");
    EXPECT_EQ(CopyTerminated("a", buffer, 0), 0);
}

TEST(AuthorHostCore, NodeTextsOfTheLessonModel) {
    ovauthor::LessonNode node(ovauthor::kLessonTextNode);
    std::u16string text;
    EXPECT_FALSE(NodeGetText(&node, &text));
    EXPECT_TRUE(NodeSetText(&node, u"Lesson text"));
    ASSERT_TRUE(NodeGetText(&node, &text));
    EXPECT_EQ(text, u"Lesson text");
    EXPECT_FALSE(NodeSetText(nullptr, u"x"));
    EXPECT_FALSE(NodeGetText(nullptr, &text));
}

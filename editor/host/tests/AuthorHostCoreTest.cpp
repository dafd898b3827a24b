// The host set's decisions: direction classes, the modified marker, Tab order among dialog fields, the lesson
// file name, node texts.
#include "editor/host/core/AuthorHostCore.h"

#include <optional>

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

namespace {

// A node of a program's tree as the host sees it: reached only through the access the program gives.
struct FakeNode {
    std::optional<std::u16string> text;
};

const NodeTextAccess kFakeAccess = {
    [](const void* node, std::u16string* text) {
        const auto* n = static_cast<const FakeNode*>(node);
        if (!n->text) return false;
        *text = *n->text;
        return true;
    },
    [](void* node, std::u16string text) { static_cast<FakeNode*>(node)->text = std::move(text); },
};

}  // namespace

TEST(AuthorHostCore, NodeTextsThroughTheProgramsAccess) {
    FakeNode node;
    std::u16string text;
    EXPECT_FALSE(NodeGetText(kFakeAccess, &node, &text));
    EXPECT_TRUE(NodeSetText(kFakeAccess, &node, u"Lesson text"));
    ASSERT_TRUE(NodeGetText(kFakeAccess, &node, &text));
    EXPECT_EQ(text, u"Lesson text");
    EXPECT_FALSE(NodeSetText(kFakeAccess, nullptr, u"x"));
    EXPECT_FALSE(NodeGetText(kFakeAccess, nullptr, &text));
    // A program that gave no access has no node texts, and storing one changes nothing.
    EXPECT_FALSE(NodeGetText(NodeTextAccess{}, &node, &text));
    EXPECT_FALSE(NodeSetText(NodeTextAccess{}, &node, u"y"));
    EXPECT_EQ(*node.text, u"Lesson text");
}

// Where the lesson windows go in the main window's client area.
#include "player/windows/core/LessonLayout.h"

#include <gtest/gtest.h>

#include <ostream>

namespace player {
void PrintTo(const PixelRect& r, std::ostream* os) {
    *os << "{" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << "}";
}
}  // namespace player

namespace {

using namespace player;

constexpr int kFrame = 3;

TEST(LessonLayout, TextAndQuestionOfEachArrangement) {
    // Lines of 50 and 100 pixels in 600 x 400: the Text window needs 68, the Question window keeps the rest;
    // a width of 601 shows which half gets the odd pixel.
    struct Case { unsigned arrangement; int w; int textLines; PixelRect text; PixelRect question; };
    const Case cases[] = {
        {kTextHigh, 600, 50, {0, 0, 600, 68}, {0, 68, 600, 332}},
        {kTextLow, 600, 50, {0, 332, 600, 68}, {0, 0, 600, 332}},
        {kTextLeft, 601, 50, {0, 0, 300, 400}, {301, 0, 300, 400}},
        {kTextRight, 601, 50, {300, 0, 301, 400}, {0, 0, 300, 400}},
        // A text taller than two thirds of the client leaves the Question window a third of it.
        {kTextHigh, 600, 500, {0, 0, 600, 267}, {0, 267, 600, 133}},
        {kTextLow, 600, 500, {0, 133, 600, 267}, {0, 0, 600, 133}},
        // The author's own placement arranges as the high Text window does.
        {kTextPlaced, 600, 50, {0, 0, 600, 68}, {0, 68, 600, 332}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "arrangement " << c.arrangement << ", text lines " << c.textLines);
        const PixelRect text = ArrangedTextRect(c.arrangement, c.w, 400, c.textLines, 100, kFrame);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(ArrangedQuestionRect(c.arrangement, c.w, 400, &text), c.question);
    }
    // Without a Text window shown the Question window fills the client, whatever the arrangement.
    for (unsigned a : {kTextHigh, kTextLow, kTextLeft, kTextRight})
        EXPECT_EQ(ArrangedQuestionRect(a, 600, 400, nullptr), (PixelRect{0, 0, 600, 400}));
}

TEST(LessonLayout, PartnerTakesTheLargerSide) {
    struct Case { PixelRect partner; PixelRect placed; };
    const Case cases[] = {
        {{0, 100, 600, 50}, {0, 150, 600, 250}},   // more room below
        {{0, 300, 600, 50}, {0, 0, 600, 300}},     // more room above
        {{0, 175, 600, 50}, {0, 225, 600, 175}},   // as much on each side: below
        {{0, 0, 600, 400}, {0, 400, 600, 0}},      // no room anywhere
    };
    for (const Case& c : cases) EXPECT_EQ(PartnerRect(600, 400, c.partner), c.placed);
}

TEST(LessonLayout, DiagnosticUnderTheAnswerInsideTheClient) {
    struct Case { int lines, textWidth, below; PixelRect placed; };
    const Case cases[] = {
        {40, 200, 100, {187, 100, 226, 58}},    // centred, from the line after the answer
        {40, 200, 380, {187, 342, 226, 58}},    // moved up to end inside the client
        {40, 1000, 100, {0, 100, 600, 58}},     // no wider than the client
        {1000, 200, 100, {187, 0, 226, 400}},   // no higher than the client
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << " / " << c.textWidth << " / " << c.below);
        EXPECT_EQ(DiagnosticRect(600, 400, c.lines, c.textWidth, kFrame, c.below), c.placed);
    }
}

TEST(LessonLayout, AFloatingWindowMovesOutOfTheText) {
    const PixelRect popup{10, 50, 400, 150};
    struct Case { PixelRect text; std::optional<PixelRect> placed; };
    const Case cases[] = {
        {{0, 0, 300, 40}, popup},                          // the text ends above it: it stays
        {{0, 0, 700, 40}, popup},
        {{500, 0, 100, 300}, popup},                       // the text is right of it
        {{0, 0, 300, 300}, PixelRect{308, 50, 400, 150}},  // beside the text, on its right
        {{0, 0, 700, 300}, PixelRect{10, 308, 400, 150}},  // no room on the right: below it
        {{0, 0, 700, 700}, std::nullopt},                  // room on neither side
        {{0, 0, 392, 300}, PixelRect{400, 50, 400, 150}},  // just room on the right
        {{0, 0, 393, 300}, PixelRect{10, 308, 400, 150}},  // a pixel short of it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text.left << "," << c.text.top << " " << c.text.width << "x" << c.text.height);
        EXPECT_EQ(OutOfTheWay(800, 600, c.text, popup), c.placed);
    }
}

TEST(LessonLayout, CreationHeight) {
    EXPECT_EQ(CreationHeight(-1, 400, 16, kFrame), 400);   // the whole client
    EXPECT_EQ(CreationHeight(3, 400, 16, kFrame), 62);     // three lines in the frame
    EXPECT_EQ(CreationHeight(0, 400, 16, kFrame), 14);
}

}  // namespace

// Hebrew and Arabic in the player: lesson lines shown right to left with joined Arabic letters, and answers
// typed in those scripts shown right to left while they are typed, the caret where the next letter goes, and
// judged. Positions come from the Question window's dump ("shown" lines: each cell from the left with its x).
#include "player/app/tests/PlayerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Glyph {
    unsigned ch;
    int x;
};
struct ShownLine {
    int paragraph = -1;
    std::vector<Glyph> glyphs;  // from the left
    int caret = -1;
};

// The "shown" lines of a dump by line number.
std::map<int, ShownLine> ShownLines(const std::wstring& dump) {
    std::map<int, ShownLine> out;
    std::istringstream in(base::NarrowAnsi(dump));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("shown ", 0) != 0) continue;
        std::istringstream f(line.substr(6));
        int number = 0;
        ShownLine s;
        char colon = 0;
        f >> number >> s.paragraph >> colon;
        std::string cell;
        while (f >> cell) {
            if (cell.rfind("caret@", 0) == 0) {
                s.caret = std::stoi(cell.substr(6));
                continue;
            }
            const size_t at = cell.find('@');
            s.glyphs.push_back(Glyph{unsigned(std::stoul(cell.substr(0, at), nullptr, 16)), std::stoi(cell.substr(at + 1))});
        }
        out[number] = s;
    }
    return out;
}

// The x of a glyph in a shown line; -1 when it is not there.
int XOf(const ShownLine& s, unsigned ch) {
    for (const Glyph& g : s.glyphs)
        if (g.ch == ch) return g.x;
    return -1;
}

std::string Codes(const ShownLine& s) {
    std::string out;
    char b[8];
    for (const Glyph& g : s.glyphs) std::snprintf(b, sizeof b, "%04X ", g.ch), out += b;
    return out;
}

// The shown line that holds the caret (the answer field's).
ShownLine CaretLine(const std::wstring& dump) {
    for (const auto& [number, line] : ShownLines(dump))
        if (line.caret >= 0) return line;
    return ShownLine{};
}

// Enter, and the feedback read while the player waits on it (the wait then ended with the space bar).
std::string Judged() {
    std::string feedback;
    PostMessageW(Player().main, WM_KEYDOWN, VK_RETURN, 1);
    Play([&] {
        if (Lsn_Waits().diagnostic && Wnd_FromNumber(kDiagnosticWindow)) feedback = PlainLines(Dump(Wnd_FromNumber(kDiagnosticWindow)));
        return !feedback.empty();
    });
    return feedback.substr(0, feedback.find('|'));
}

// Runs the compiled lesson `name` of the current folder from the main window.
void RunLesson(const char* name) {
    Player_RunLesson(name);
}

bool WaitingForAnswer() {
    return Player_LessonRunning() && !Flow_Waiting() && Wnd_FromNumber(kQuestionWindow) && !PromptOn();
}

}  // namespace

TEST_F(PlayerAppTest, RightToLeftLinesAndAnswers) {
    ASSERT_TRUE(Start(""));
    // Hebrew "shalom olam"; Arabic "marhaban" (meem reh hah beh alef) with a fatha on its meem; a Hebrew line with
    // a Latin word, digits and brackets; then the typed answers.
    CompileScript(folder_.File(L"rtl.zel"),
                  u"OVCRight to left\r\n"
                  u"#he1\r\n"
                  u"?<LANGUAGE Hebrew>\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD\r\n"
                  u"?<LANGUAGE Arabic>\u0645\u064E\u0631\u062D\u0628\u0627\r\n"
                  u"?<LANGUAGE Hebrew>\u05E1\u05E4\u05E8 Python 3 (\u05D7\u05D3\u05E9)\r\n"
                  u"?Type \u05E9\u05DC\u05D5\u05DD: \r\n"
                  u"+\u05E9\u05DC\u05D5\u05DD;Right.\r\n"
                  u"-&;No.\r\n"
                  u"#ar1\r\n"
                  u"?<LANGUAGE Arabic>Type \u0633\u0644\u0627\u0645: \r\n"
                  u"+\u0633\u0644\u0627\u0645;Right.\r\n"
                  u"-&;No.\r\n");
    PlayerState& p = Player();
    ovtest::BoxAnswerer boxes;
    RunLesson("rtl.ovl");
    ASSERT_TRUE(Play(WaitingForAnswer));

    std::map<int, ShownLine> shown = ShownLines(Dump(Wnd_FromNumber(kQuestionWindow)));
    ASSERT_TRUE(shown.count(1) && shown.count(2) && shown.count(3)) << base::NarrowAnsi(Dump(Wnd_FromNumber(kQuestionWindow)));
    // Hebrew: right to left, the first letter rightmost, the first word right of the second.
    const ShownLine& he = shown[1];
    EXPECT_EQ(he.paragraph, 1);
    EXPECT_EQ(he.glyphs.back().ch, 0x05E9u) << Codes(he);
    EXPECT_EQ(he.glyphs.front().ch, 0x05DDu) << Codes(he);
    EXPECT_GT(XOf(he, 0x05E9), XOf(he, 0x05DC));
    EXPECT_GT(XOf(he, 0x05E9), XOf(he, 0x05E2));
    // Arabic: joined forms, meem rightmost (initial form), alef leftmost (final form), the fatha over the meem.
    const ShownLine& ar = shown[2];
    EXPECT_EQ(ar.paragraph, 1);
    // Reh joins only to the letter before it, so hah after it starts a new join.
    EXPECT_EQ(Codes(ar), "FE8E FE92 FEA3 FEAE 064E FEE3 ") << "alef final, beh medial, hah initial, reh final, meem initial";
    EXPECT_GE(XOf(ar, 0x064E), XOf(ar, 0xFEE3));
    // Mixed: the Hebrew reads from the right, "Python 3" left to right in its place, the brackets mirrored so
    // that the bracketed word still opens with "(" on its right.
    const ShownLine& mixed = shown[3];
    EXPECT_EQ(mixed.paragraph, 1);
    EXPECT_GT(XOf(mixed, 0x05E1), XOf(mixed, 'P'));
    EXPECT_LT(XOf(mixed, 'P'), XOf(mixed, 'y'));
    EXPECT_LT(XOf(mixed, 'n'), XOf(mixed, '3'));
    EXPECT_GT(XOf(mixed, '3'), XOf(mixed, 0x05D7)) << "the bracketed word is left of the number";
    EXPECT_EQ(Codes(mixed).substr(0, 5), "0028 ") << "the closing bracket, mirrored, stands leftmost: " << Codes(mixed);

    // A Hebrew answer typed letter by letter: each new letter left of the last, the caret left of it.
    const std::u16string hebrew = u"\u05E9\u05DC\u05D5\u05DD";
    int lastX = INT_MAX;
    for (char16_t ch : hebrew) {
        PostMessageW(p.main, WM_CHAR, WPARAM(ch), 1);
        ovtest::PumpPending();
        const ShownLine answer = CaretLine(Dump(Wnd_FromNumber(kQuestionWindow)));
        const int typedX = XOf(answer, ch);
        ASSERT_GE(typedX, 0) << Codes(answer);
        EXPECT_LT(typedX, lastX) << "typed right to left";
        EXPECT_EQ(answer.caret, typedX) << "the caret stands where the next letter goes";
        lastX = typedX;
    }
    ovtest::CaptureWindow(p.main, L"rtl_hebrew_answer");
    EXPECT_EQ(Judged(), "Right.");

    // The Arabic answer, typed through the Arabic keyboard's positional forms.
    ASSERT_TRUE(Play(WaitingForAnswer));
    for (char16_t ch : std::u16string(u"\u0633\u0644\u0627\u0645")) PostMessageW(p.main, WM_CHAR, WPARAM(ch), 1);
    ovtest::PumpPending();
    const std::wstring arDump = Dump(Wnd_FromNumber(kQuestionWindow));
    const ShownLine answer = CaretLine(arDump);
    ASSERT_FALSE(answer.glyphs.empty()) << base::NarrowAnsi(arDump);
    // From the left: meem isolated (after alef, which joins only to the letter before it), the alef's empty
    // cell, lam-alef as one final ligature, seen initial.
    EXPECT_NE(Codes(answer).find("0645 200B FEFC FEB3 "), std::string::npos) << Codes(answer);
    EXPECT_EQ(answer.caret, XOf(answer, 0x0645)) << "the caret left of the last letter typed";
    ovtest::CaptureWindow(p.main, L"rtl_lesson_arabic_answer");
    EXPECT_EQ(Judged(), "Right.");
    EXPECT_TRUE(Play([] { return !Player_LessonRunning(); }, 20000));
}

// A reply that costs no try leaves the student on the same answer: the answer typed is gone from the screen as
// it is from the field, so that what is typed next is all that shows there (a Hebrew answer, then a Latin one).
TEST_F(PlayerAppTest, AnAnswerRepliedToWithoutCostIsClearedForTheNext) {
    ASSERT_TRUE(Start(""));
    CompileScript(folder_.File(L"choice.zel"),
                  u"OVCChoice\r\n"
                  u"#1\r\n"
                  u"?a) \u0642\u0644\u0645  b) \u05E1\u05E4\u05E8\r\n"
                  u"+a;Right.\r\n"
                  u"-b;No.\r\n"
                  u"$&;Type a or b.\r\n");
    PlayerState& p = Player();
    ovtest::BoxAnswerer boxes;
    RunLesson("choice.ovl");
    ASSERT_TRUE(Play(WaitingForAnswer));
    TypeKeys(u"\u05E9\u05DC\u05D5\u05DD");
    EXPECT_EQ(Judged(), "Type a or b.");
    ASSERT_TRUE(Play(WaitingForAnswer));
    TypeKeys(u"a");
    const std::string typed = Codes(CaretLine(Dump(Wnd_FromNumber(kQuestionWindow))));
    for (const char* hebrew : {"05E9", "05DC", "05D5", "05DD"})
        EXPECT_EQ(typed.find(hebrew), std::string::npos) << "the answer before still shows: " << typed;
    ovtest::CaptureWindow(p.main, L"player_answer_after_neutral_reply");
    EXPECT_EQ(Judged(), "Right.");
    EXPECT_TRUE(Play([] { return !Player_LessonRunning(); }, 20000));
}

namespace {

// What the student sees of one line of a lesson window: its dark pixels as (x, y), x from the window's left and
// y from the line's top, read from a picture of the player.
std::set<std::pair<int, int>> LineInk(HWND window, int line) {
    std::set<std::pair<int, int>> ink;
    HWND rtw = Wnd_GetRichText(window);
    // Without the caret, which blinks.
    const int caret = RTW_SetCaretVisible(rtw, 0);
    const ovtest::WindowPixels pixels = ovtest::WindowContents(Player().main);
    RTW_SetCaretVisible(rtw, caret);
    RECT frame{}, client{};
    GetWindowRect(Player().main, &frame);
    GetClientRect(rtw, &client);
    POINT origin{0, 0};
    ClientToScreen(rtw, &origin);
    const int top = RTW_GetTopLine(rtw);
    const int lineTop = line > top ? RTW_GetLinesHeight(rtw, top, line - 1) : 0;
    for (int y = 0; y < RTW_GetLineHeight(rtw, line); ++y) {
        for (int x = 0; x < client.right; ++x) {
            const int px = origin.x - frame.left + x, py = origin.y - frame.top + lineTop + y;
            if (px < 0 || py < 0 || px >= pixels.width || py >= pixels.height) continue;
            const uint32_t c = pixels.At(px, py);
            if (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 128) ink.insert({x, y});
        }
    }
    return ink;
}

// Where a mark shows on its letter: the ink that the marked line has and the bare one has not, against the box
// of the letter's ink (the bare line's, less what the line held before the letter: `before`).
struct MarkInk {
    bool seen = false;
    bool aboveLetter = true;  // every added pixel above the letter's top
    double across = 0;        // the added ink's middle across the letter: 0 its left edge, 1 its right edge
    std::string Describe() const {
        return "mark seen " + std::to_string(seen) + ", above " + std::to_string(aboveLetter) + ", across " +
               std::to_string(across);
    }
};
using Ink = std::set<std::pair<int, int>>;
MarkInk MarkOn(const Ink& bare, const Ink& marked, const Ink& before = {}) {
    MarkInk m;
    int left = INT_MAX, right = -1, top = INT_MAX;
    for (const auto& p : bare) {
        if (before.count(p)) continue;
        left = std::min(left, p.first), right = std::max(right, p.first), top = std::min(top, p.second);
    }
    int addedLeft = INT_MAX, addedRight = -1;
    for (const auto& p : marked) {
        if (bare.count(p)) continue;
        m.seen = true;
        if (p.second >= top) m.aboveLetter = false;
        addedLeft = std::min(addedLeft, p.first), addedRight = std::max(addedRight, p.first);
    }
    if (m.seen && right > left) m.across = ((addedLeft + addedRight) / 2.0 - left) / (right - left);
    return m;
}

}  // namespace

// Points and vowel marks as the student sees them, in the lesson's text and in the answer typed: the shin dot
// over the shin's right arm and the sin dot over its left, and the Arabic marks that the first listed fonts
// lack (noon ghunna, zwarakay) drawn by a font that has them, over their letter, never as a box.
TEST_F(PlayerAppTest, PointsAndMarksDrawnOnTheirLetters) {
    ASSERT_TRUE(Start(""));
    CompileScript(folder_.File(L"points.zel"),
                  u"OVCPoints\r\n"
                  u"#1 <ACCENTS>\r\n"
                  u"?<LANGUAGE Hebrew><FS HUGE>\u05E9\r\n"
                  u"?<LANGUAGE Hebrew><FS HUGE>\u05E9\u05C1\r\n"
                  u"?<LANGUAGE Hebrew><FS HUGE>\u05E9\u05C2\r\n"
                  u"?<LANGUAGE Arabic><FS HUGE>\u0628\r\n"
                  u"?<LANGUAGE Arabic><FS HUGE>\u0628\u0658\r\n"
                  u"?<LANGUAGE Arabic><FS HUGE>\u0628\u0659\r\n"
                  u"?<LANGUAGE Hebrew>Type shin with its shin dot: \r\n"
                  u"+\u05E9\u05C1;Right.\r\n"
                  u"-&;No.\r\n");
    PlayerState& p = Player();
    ovtest::BoxAnswerer boxes;
    RunLesson("points.ovl");
    ASSERT_TRUE(Play(WaitingForAnswer));
    ovtest::CaptureWindow(p.main, L"rtl_points_in_text");

    HWND question = Wnd_FromNumber(kQuestionWindow);
    const auto shin = LineInk(question, 1), beh = LineInk(question, 4);
    ASSERT_FALSE(shin.empty());
    ASSERT_FALSE(beh.empty());
    struct {
        int line;
        const std::set<std::pair<int, int>>* bare;
        double from, to;  // where the mark's middle lies across its letter
        const char* what;
    } const kCases[] = {
        {2, &shin, 0.6, 1.3, "shin dot"},
        {3, &shin, -0.3, 0.4, "sin dot"},
        {5, &beh, 0.2, 0.8, "noon ghunna"},
        {6, &beh, 0.2, 0.8, "zwarakay"},
    };
    for (const auto& c : kCases) {
        const MarkInk m = MarkOn(*c.bare, LineInk(question, c.line));
        EXPECT_TRUE(m.seen && m.aboveLetter) << c.what << ": " << m.Describe();
        EXPECT_TRUE(m.across >= c.from && m.across <= c.to) << c.what << ": " << m.Describe();
    }

    // The answer field: shin, then the dead key and > put the shin dot on it, over its right arm.
    const int answerLine = int(RTW_GetCaretPos(Wnd_GetRichText(question)) >> 32);
    const auto empty = LineInk(question, answerLine);
    TypeKeys(u"a");
    const auto typedShin = LineInk(question, answerLine);
    PostMessageW(p.main, WM_KEYDOWN, VK_F2, 1);
    PostMessageW(p.main, WM_KEYUP, VK_F2, 0xC0000001);
    TypeKeys(u">");
    ovtest::CaptureWindow(p.main, L"rtl_points_in_answer");
    const MarkInk typed = MarkOn(typedShin, LineInk(question, answerLine), empty);
    EXPECT_TRUE(typed.seen && typed.aboveLetter && typed.across >= 0.6) << "typed shin dot: " << typed.Describe();
    EXPECT_EQ(Judged(), "Right.");
    EXPECT_TRUE(Play([] { return !Player_LessonRunning(); }, 20000));
}

// The clip list reader, the media commands' operands and names, the recording format, the position bar and
// the video window's place and size.
#include "lessonfile/core/ClipList.h"
#include "player/media/core/MediaRules.h"

#include "player/media/tests/OperandBlocks.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using lessonfile::ClipList;
using lessonfile::Segment;

// The undamaged list that the tests below read or spoil: two files and four segments, each given
// as name, start, end and file index.
base::Bytes TwoFiles() {
    // "hello" is listed under both files: the first file's wins.
    return lessonfile::WriteClipList({"talk.wav", "more.wav"},
                                {{"hello", 120, 1840, 0}, {"bye", 2000, 3000, 0}, {"hello", 5, 6, 1}, {"x", 0, 0, 1}});
}

TEST(ClipList, ReadsWhatIsWrittenAndFindsByExactNameInFileOrder) {
    ClipList list;
    std::string why;
    ASSERT_TRUE(list.Parse(TwoFiles(), &why)) << why;
    ASSERT_EQ(list.Files().size(), 2u);
    EXPECT_EQ(list.Files()[1], "more.wav");
    // Both files have a "hello". Getting 120 to 1840 of file 0, and not 5 to 6 of file 1, shows
    // that the search keeps file order.
    const Segment* hello = list.Find("hello");
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(hello->file, 0u);
    EXPECT_EQ(hello->start, 120u);
    EXPECT_EQ(hello->end, 1840u);
    EXPECT_EQ(list.Find("x")->file, 1u);
    // Neither a change of case nor a mere prefix may match.
    EXPECT_EQ(list.Find("HELLO"), nullptr);
    EXPECT_EQ(list.Find("hell"), nullptr);
}

// Most cases spoil one thing in a copy of the good list, so that a refusal points to the check for
// that thing.
TEST(ClipList, HostileFilesAreRefusedWholeAndLeaveNothing) {
    const base::Bytes good = TwoFiles();
    struct Case { const char* what; base::Bytes bytes; };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    // Twenty bytes end before the table length, which starts at byte 22.
    cases.push_back({"header only, cut", base::Bytes(good.begin(), good.begin() + 20)});
    base::Bytes sig = good;
    sig[0] = 'X';
    cases.push_back({"signature", sig});
    base::Bytes longTable = good;
    longTable[22] = 0xFF; longTable[23] = 0xFF;   // a table longer than the file
    cases.push_back({"table length", longTable});
    base::Bytes hugeTable = good;
    // A reader that took only the low 16 bits of the length would still see the right value and
    // accept this file.
    hugeTable[25] = 0x80;   // upper half of the 32-bit length
    cases.push_back({"table length upper half", hugeTable});
    base::Bytes moreFiles = good;
    moreFiles[20] = 3;   // a third file that is not there
    cases.push_back({"file count", moreFiles});
    base::Bytes fewerSegments = good;
    // The table holds four segments. The one left over must cause a refusal and not be quietly
    // ignored.
    fewerSegments[18] = 3;
    cases.push_back({"segment count below the table's", fewerSegments});
    base::Bytes moreSegments = good;
    moreSegments[18] = 9;
    cases.push_back({"segment count above the table's", moreSegments});
    base::Bytes cut = good;
    cut.pop_back();   // the last segment's end cut, the header's length too long by one
    cases.push_back({"cut table", cut});
    base::Bytes unterminated = lessonfile::WriteClipList({"a.wav"}, {});
    unterminated.pop_back(); unterminated.pop_back(); unterminated.pop_back();   // drops "\0" and the count
    // Corrects the length for the bytes removed, so that the missing terminator is what gets
    // refused and not a length mismatch. One byte is enough, as the table holds a single short
    // name.
    unterminated[22] = uint8_t(unterminated.size() - ClipList::kHeaderSize);
    cases.push_back({"unterminated name", unterminated});
    base::Bytes longName = lessonfile::WriteClipList({std::string(300, 'a')}, {});
    cases.push_back({"name longer than 259", longName});
    for (const Case& c : cases) {
        ClipList list;
        // Loads a good list first. Without it, the check for emptiness below would pass even if a
        // failed Parse left old contents in place.
        ASSERT_TRUE(list.Parse(TwoFiles(), nullptr));
        std::string why;
        EXPECT_FALSE(list.Parse(c.bytes, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        EXPECT_TRUE(list.Empty() && list.Segments().empty()) << c.what;
    }
}

TEST(ClipList, SkipsTheUnreadHeaderBytes) {
    base::Bytes b = TwoFiles();
    // Bytes 18 to 25 are left alone because they hold the segment count, the file count and the
    // table length, which the reader does check.
    for (size_t i : {12, 13, 14, 15, 16, 17, 24 + 2, 27, 28, 29}) b[i] = 0xEE;
    b[26] = 0xEE;
    ClipList list;
    EXPECT_TRUE(list.Parse(b, nullptr));
}


TEST(MediaOperands, MediaCommandsTakeTheirNamesAndDuration) {
    media::MediaCommand m;
    // The same object is used for every call, which works because decoding resets it first.
    ASSERT_TRUE(media::DecodeMediaCommand(Block({0}, u"hello"), &m));
    EXPECT_EQ(m.sub, 0);
    EXPECT_EQ(m.name, u"hello");
    ASSERT_TRUE(media::DecodeMediaCommand(Block({3}, u"me.wav", {3000, 1}), &m));
    // The two words after the name are the low and high halves of the duration.
    EXPECT_EQ(m.duration, 0x10000u + 3000u);
    // Stop takes no operands, so the sub-command alone is a complete block.
    EXPECT_TRUE(media::DecodeMediaCommand(Block({10}), &m));
    EXPECT_FALSE(media::DecodeMediaCommand(Block({3}, u"me.wav", {3000}), &m));   // duration cut
    EXPECT_FALSE(media::DecodeMediaCommand(Block({1}), &m));                      // no name
    // An empty block fails at the sub-command itself.
    EXPECT_FALSE(media::DecodeMediaCommand({}, &m));
}

TEST(MediaOperands, ClipCommandsTakeCornersCodesAndMarks) {
    media::ClipCommand c;
    // In order: sub-command 4, size mode 128, window 0, then for each corner its kind 0, y and x.
    // Swapping y and x in the decoder would show in the checks on the first corner.
    ASSERT_TRUE(media::DecodeClipCommand(Block({4, 128, 0, 0, 10, 20, 0, 60, 70}), &c));
    EXPECT_EQ(c.value, 128);
    EXPECT_EQ(c.first.y, 10);
    EXPECT_EQ(c.first.x, 20);
    EXPECT_EQ(c.second.x, 70);
    // The corners are independent of each other: the first is a mark (kind 1 and a name), the
    // second plain percents.
    ASSERT_TRUE(media::DecodeClipCommand(Block({7, 1}, u"here", {0, 50, 50}), &c));
    EXPECT_TRUE(c.first.mark);
    EXPECT_EQ(c.first.name, u"here");
    EXPECT_EQ(c.second.y, 50);
    // Window 2, kind 0, then the vertical code before the horizontal one.
    ASSERT_TRUE(media::DecodeClipCommand(Block({3, 2, 0, 240, 350}), &c));
    EXPECT_EQ(c.vertical, 240);
    EXPECT_EQ(c.horizontal, 350);
    EXPECT_FALSE(media::DecodeClipCommand(Block({4, 128, 0, 0, 10}), &c));   // a corner cut
    // Playing needs a segment name, and showing (16, next) needs its value; a bare sub-command is
    // too short for either.
    EXPECT_FALSE(media::DecodeClipCommand(Block({2}), &c));
    EXPECT_FALSE(media::DecodeClipCommand(Block({16}), &c));
}

TEST(Recording, TheHeaderFormatFollowsTheSettings) {
    struct Case { const char* rate; const char* bits; uint32_t wantRate; uint16_t wantBits; };
    // The rows cover unset values, a rate that is a number but not offered (16000), text that is
    // no number, a sample size that is not offered (24), and spaces around a valid number, which
    // are accepted.
    const Case cases[] = {
        {"", "", 11025, 8}, {"22050", "16", 22050, 16}, {"44100", "8", 44100, 8},
        {"16000", "16", 11025, 16}, {"x", "24", 11025, 8}, {" 44100 ", "16", 44100, 16},
    };
    for (const Case& c : cases) {
        const media::WaveFormat f = media::RecordingFormat(c.rate, c.bits);
        EXPECT_EQ(f.samplesPerSec, c.wantRate) << c.rate;
        EXPECT_EQ(f.bitsPerSample, c.wantBits) << c.bits;
        EXPECT_EQ(f.channels, 1);
        EXPECT_EQ(f.blockAlign, c.wantBits / 8);
        // For example, 22050 samples of 16 bits make 44100 bytes per second.
        EXPECT_EQ(f.avgBytesPerSec, c.wantRate * c.wantBits / 8) << c.rate << " " << c.bits;
    }
}

TEST(PositionBar, ScalesAndNeverDividesByAnEmptySegment) {
    EXPECT_EQ(media::BarPosition(1000, 1000, 1000, 32000), 0);   // empty segment
    EXPECT_EQ(media::BarPosition(1500, 1000, 2000, 100), 50);
    EXPECT_EQ(media::BarPosition(900, 1000, 2000, 100), 0);
    EXPECT_EQ(media::BarPosition(2500, 1000, 2000, 100), 100);
    // The exact quotient is just under 32000 and rounds down, so the bar shows its full span only
    // at the very end.
    EXPECT_EQ(media::BarPosition(0xFFFFFFF0u, 0, 0xFFFFFFFFu, 32000), 31999);   // no 32-bit overflow

    struct Case { int action; uint32_t pos; int thumb; bool seek; uint32_t target; int bar; };
    // segment [1000, 2000] on a bar of 100
    const Case cases[] = {
        {media::kLineLeft, 1500, 0, true, 1499, 49},  {media::kLineLeft, 1000, 0, true, 1000, 0},
        {media::kLineRight, 2000, 0, true, 2000, 100}, {media::kPageLeft, 1100, 0, true, 1000, 0},
        {media::kPageRight, 1500, 0, true, 1700, 70}, {media::kPageRight, 1900, 0, true, 2000, 100},
        {media::kThumbTrack, 1500, 25, true, 1250, 25}, {media::kToStart, 1500, 0, true, 1000, 0},
        {media::kToEnd, 1500, 0, true, 2000, 100},    {media::kNoAction, 1300, 0, false, 1300, 30},
    };
    for (const Case& c : cases) {
        auto step = media::MediaScroll(c.action, c.pos, 1000, 2000, c.thumb, 100);
        ASSERT_TRUE(step) << c.action;
        EXPECT_EQ(step->seek, c.seek) << c.action;
        EXPECT_EQ(step->target, c.target) << c.action;
        EXPECT_EQ(step->bar, c.bar) << c.action;
    }
    // One unit before the segment is already outside, so even a jump to the start gives nothing.
    EXPECT_FALSE(media::MediaScroll(media::kToStart, 999, 1000, 2000, 0, 100));
    // With start, end and position all 5 and a span of 0, neither the paging nor the bar may
    // divide by zero.
    auto empty = media::MediaScroll(media::kPageRight, 5, 5, 5, 0, 0);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->target, 5u);
    EXPECT_EQ(empty->bar, 0);

    // The clip's bar counts frames from the clip's start.
    auto clip = media::ClipScroll(media::kThumbTrack, 50, 40, 140, 30);
    ASSERT_TRUE(clip);
    // The thumb is an offset from the clip's start: 40 + 30 = 70.
    EXPECT_EQ(clip->target, 70u);
    EXPECT_EQ(clip->bar, 30);
    // A page is 100 / 5 = 20 units, so 50 moves to 70, which is 30 from the start.
    clip = media::ClipScroll(media::kPageRight, 50, 40, 140, 0);
    EXPECT_EQ(clip->target, 70u);
    EXPECT_EQ(clip->bar, 30);
}

TEST(VideoWindow, PlaceSizeAndPercentRectangles) {
    // Client 600 x 400, window 200 x 100.
    struct Case { uint16_t v, h; bool placed; int left, top; };
    // Centre gives (600 - 200) / 2 = 200, middle (400 - 100) / 2 = 150, and bottom 400 - 100 - 2 =
    // 298. The refused rows pair the middle with a side or use the unknown code 7 in each
    // direction.
    const Case cases[] = {
        {42, 24, true, 0, 0},     {42, 191, true, 200, 0},   {42, 350, true, 400, 0},
        {141, 191, true, 200, 150}, {240, 24, true, 0, 298}, {240, 350, true, 400, 298},
        {141, 24, false, 0, 0},   {141, 350, false, 0, 0},   {7, 24, false, 0, 0}, {42, 7, false, 0, 0},
    };
    for (const Case& c : cases) {
        auto r = media::PlaceVideo(c.v, c.h, 600, 400, 200, 100);
        ASSERT_EQ(bool(r), c.placed) << c.v << "," << c.h;
        // A refused place has no rectangle to compare.
        if (!r) continue;
        EXPECT_EQ(r->left, c.left) << c.v << "," << c.h;
        EXPECT_EQ(r->top, c.top) << c.v << "," << c.h;
        EXPECT_EQ(r->right - r->left, 200);
        EXPECT_EQ(r->bottom - r->top, 100);
    }
    const media::Rect now{10, 20, 30, 40};
    // The window keeps its corner (10, 20) and only its extent changes: right is 10 + 600 / 2 =
    // 310. Mode 4 is a third and mode 8 a quarter, so the codes are not divisors.
    EXPECT_EQ(media::SizeVideo(1, now, 600, 400)->right, 310);
    EXPECT_EQ(media::SizeVideo(4, now, 600, 400)->bottom, 20 + 133);
    EXPECT_EQ(media::SizeVideo(8, now, 600, 400)->right, 160);
    // Unlike the other modes, whole drops the old corner and starts at 0, 0.
    const media::Rect whole = *media::SizeVideo(2, now, 600, 400);
    EXPECT_EQ(whole.left, 0);
    EXPECT_EQ(whole.bottom, 400);
    // The modes are single codes, not flags to combine, so 3 is not half plus whole.
    EXPECT_FALSE(media::SizeVideo(3, now, 600, 400));
    // Arguments go y before x: 20 percent of 600 is left 120, and 10 percent of 400 is top 40. The
    // 150 counts as 100, which puts right at 600.
    const media::Rect p = media::PercentRect(10, 20, 60, 150, 600, 400);
    EXPECT_EQ(p.left, 120);
    EXPECT_EQ(p.top, 40);
    EXPECT_EQ(p.right, 600);
    EXPECT_EQ(p.bottom, 240);
}

}  // namespace

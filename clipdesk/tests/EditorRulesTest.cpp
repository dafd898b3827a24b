// The clip editor's window-free rules: wave columns of made wave files in the four formats, the data chunk's
// bound, scale and scroll arithmetic for long media, marks, filters, video placing and the file-name rules.
#include "clipdesk/core/EditorRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using namespace clipdesk;

// Appends v least significant byte first, the order RIFF files use for chunk sizes.
void Put32(std::vector<uint8_t>* b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b->push_back(uint8_t(v >> (8 * i)));
}
void Chunk(std::vector<uint8_t>* b, const char* id, const std::vector<uint8_t>& body) {
    b->insert(b->end(), id, id + 4);
    // The size field holds the body's length without the pad byte, so the three-byte LIST body is
    // written as size 3 but takes four bytes. A chunk walk that skips only the stated size would
    // land one byte early.
    Put32(b, uint32_t(body.size()));
    b->insert(b->end(), body.begin(), body.end());
    if (body.size() & 1) b->push_back(0);
}

// A wave file with an odd-sized chunk before the data and a chunk of 0xFF bytes after it.
std::vector<uint8_t> WaveFile(const std::vector<uint8_t>& samples) {
    // With this layout the sample bytes start at 56: 12 bytes of RIFF header and form type, 24 for
    // "fmt ", 12 for the padded LIST and 8 for the data header. The "fmt " body can stay zero
    // because the tests hand the sample format to WaveColumns themselves.
    std::vector<uint8_t> form = {'W', 'A', 'V', 'E'};
    Chunk(&form, "fmt ", std::vector<uint8_t>(16, 0));
    Chunk(&form, "LIST", {'a', 'b', 'c'});
    Chunk(&form, "data", samples);
    Chunk(&form, "junk", std::vector<uint8_t>(64, 0xFF));
    std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
    Put32(&file, uint32_t(form.size()));
    file.insert(file.end(), form.begin(), form.end());
    return file;
}

// The returned callback holds a reference to the vector, so file must outlive it and must not be a
// temporary. A read that crosses the end is shortened, and one that starts at or past the end
// returns 0.
ReadAt Reader(const std::vector<uint8_t>& file) {
    return [&file](uint64_t at, uint8_t* out, size_t n) -> size_t {
        // This check has to come before the subtraction below, which is unsigned and would wrap to
        // a huge count for an offset past the end.
        if (at >= file.size()) return 0;
        n = std::min<size_t>(n, file.size() - size_t(at));
        std::memcpy(out, file.data() + at, n);
        return n;
    };
}

// A sample value per frame and channel, different in every frame.
int Sample(int frame, int channel, int bits) {
    // The factor 0.9 keeps samples inside their type: 8-bit values stay within 14..242 and 16-bit
    // ones within plus or minus 29490, so the cast to bytes loses nothing.
    const double v = std::sin(frame * 0.37 + channel) * 0.9;
    return bits == 8 ? int(std::lround(128 + v * 127)) : int(std::lround(v * 32767));
}

TEST(WaveColumns, EachFormatGivesTheFirstFrameOfEveryMillisecond) {
    struct Case { uint32_t channels, bits, rate; };
    for (const Case c : {Case{1, 8, 8000}, Case{2, 8, 11025}, Case{1, 16, 22050}, Case{2, 16, 44100}}) {
        SCOPED_TRACE(testing::Message() << c.channels << "ch " << c.bits << "bit " << c.rate);
        const int frames = int(c.rate / 1000) * 40 + 3;   // 40 whole milliseconds and a few frames more
        std::vector<uint8_t> data;
        for (int f = 0; f < frames; ++f)
            for (uint32_t ch = 0; ch < c.channels; ++ch) {
                const int v = Sample(f, int(ch), int(c.bits));
                data.push_back(uint8_t(v));
                // Samples of 16 bits go low byte first. The cast to uint16_t turns a negative
                // value into its two's complement, so -2 is stored as FE FF.
                if (c.bits == 16) data.push_back(uint8_t(uint16_t(v) >> 8));
            }
        const auto file = WaveFile(data);
        const auto chunk = FindWaveData(Reader(file), file.size());
        ASSERT_TRUE(chunk);
        ASSERT_EQ(chunk->size, data.size());
        // Whole samples per millisecond, with the fraction dropped: 11025 gives 11 and 44100 gives
        // 44. Column 0 below stands at position 10, which for 44100 is frame 440.
        const uint32_t spm = c.rate / 1000;
        const auto codes = WaveColumns(Reader(file), *chunk, {c.channels, c.bits, c.rate}, 10, 100);
        // Columns stop with the data (30 whole milliseconds after position 10, and the frames of a 31st).
        ASSERT_EQ(codes.size(), 31u);
        for (size_t i = 0; i < codes.size(); ++i) {
            const int frame = int((10 + i) * spm);
            // A level from 0 to 1 over the sample's range, averaged over the channels, as 0..127.
            double level = 0;
            for (uint32_t ch = 0; ch < c.channels; ++ch)
                level += c.bits == 8 ? Sample(frame, int(ch), 8) / 256.0 : (Sample(frame, int(ch), 16) + 32768) / 65536.0;
            level /= c.channels;
            // For example, 8-bit stereo samples 200 and 101 average 150.5, which is 0.588 of the
            // range of 256; times 128 that is 75.25, so the code is 75.
            EXPECT_EQ(codes[i], int(std::floor(level * 128 + 1e-9))) << "column " << i;
        }
    }
}

TEST(WaveColumns, SilenceSitsInTheMiddleAndBadFilesGiveNothing) {
    // Five milliseconds at 22 frames each. Silence is 0 in signed 16-bit samples but 128 in
    // unsigned 8-bit ones; both lie halfway up their range, hence the code 64 for either.
    const auto quiet16 = WaveFile(std::vector<uint8_t>(2 * 22 * 5, 0));
    const auto quiet8 = WaveFile(std::vector<uint8_t>(22 * 5, 128));
    for (const auto* f : {&quiet16, &quiet8}) {
        const uint32_t bits = f == &quiet16 ? 16 : 8;
        const auto codes = WaveColumns(Reader(*f), *FindWaveData(Reader(*f), f->size()), {1, bits, 22050}, 0, 5);
        EXPECT_EQ(codes, std::vector<uint8_t>(5, 64)) << bits;
    }
    auto file = WaveFile({1, 2, 3, 4});
    // The chunk is given by hand and lies inside the file, so the empty results here come from the
    // format or the position and not from a failed read.
    EXPECT_TRUE(WaveColumns(Reader(file), {44, 4}, {1, 24, 44100}, 0, 5).empty());   // 24-bit
    EXPECT_TRUE(WaveColumns(Reader(file), {44, 4}, {1, 8, 999}, 0, 5).empty());      // under one sample per ms
    // At 1000 samples a second one 8-bit mono sample is one millisecond, so four bytes cover
    // positions 0 to 3 and 4 is the first one beyond them.
    EXPECT_TRUE(WaveColumns(Reader(file), {44, 4}, {1, 8, 1000}, 4, 5).empty());     // past the data
    // Byte 8 is the first letter of the form type, after "RIFF" and its size; a form that is not
    // "WAVE" must yield no chunk.
    file[8] = 'X';
    EXPECT_FALSE(FindWaveData(Reader(file), file.size()));
    // A data chunk claiming more than the file holds is cut to the file.
    auto cut = WaveFile(std::vector<uint8_t>(10, 1));
    cut.resize(cut.size() - 72);
    const auto chunk = FindWaveData(Reader(cut), cut.size());
    ASSERT_TRUE(chunk);
    EXPECT_EQ(chunk->start + chunk->size, cut.size());
}

TEST(Scale, OffsetsOfLongMediaAndTheStartRule) {
    struct Case { uint32_t value, start, length; int32_t width, x; };
    // Offsets are cut to whole pixels and held within 0..width: 4000000000 of 4200000000 over 366
    // pixels is 348.57, giving 348. The product 4000000000 * 366 does not fit in 32 bits, so this
    // case catches narrow arithmetic. A length of 0 must give 0 and not divide.
    const Case cases[] = {
        {0, 0, 1000, 400, 0},                   {500, 0, 1000, 400, 200},
        {0, 300, 1000, 400, 0},                 {300, 300, 1000, 400, 0},
        {1000, 0, 1000, 400, 400},              {5000, 0, 1000, 400, 400},
        {4000000000u, 0, 4200000000u, 366, 348}, {3000000000u, 1000, 0, 366, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(PositionToScaleX(c.value, c.start, c.length, c.width), c.x) << c.value;
}

TEST(Scroll, TargetsRangeAndThumbForShortAndLongMedia) {
    const ScrollRange longRange = ScrollRangeFor(0, 4000000000u);
    // The range stops at 500 however long the medium is, while a length of 300 keeps one thumb
    // step per unit.
    EXPECT_EQ(longRange.max, 500);
    EXPECT_EQ(ScrollRangeFor(0, 300).max, 300);
    struct Case { ScrollCode code; uint32_t p, s, L; int32_t thumb; uint32_t to; };
    // Steps are held between start s and end L: a page left from 50 with start 20 stops at 20, and
    // a line right from 995 stops at 1000. A thumb position is scaled back to the medium, so 250
    // of 500 on a length of 4000000000 gives 2000000000.
    const Case cases[] = {
        {ScrollCode::LineLeft, 4, 0, 1000, 0, 0},          {ScrollCode::LineRight, 995, 0, 1000, 0, 1000},
        {ScrollCode::PageLeft, 50, 20, 1600, 0, 20},       {ScrollCode::PageRight, 1590, 0, 1600, 0, 1600},
        {ScrollCode::Left, 700, 20, 1600, 0, 20},          {ScrollCode::Right, 7, 0, 1600, 0, 1600},
        {ScrollCode::ThumbTrack, 0, 0, 4000000000u, 250, 2000000000u},
        {ScrollCode::ThumbTrack, 0, 0, 300, 120, 120},
        {ScrollCode::PageRight, 3900000000u, 0, 4000000000u, 0, 4000000000u},
    };
    for (const auto& c : cases) {
        const auto range = ScrollRangeFor(c.s, c.L);
        EXPECT_EQ(ScrollTarget(c.code, c.p, c.s, c.L, c.thumb, range), c.to) << int(c.code) << " at " << c.p;
    }
    EXPECT_FALSE(ScrollTarget(ScrollCode::Other, 5, 0, 100, 0, {0, 100}));
    // The reverse of thumb tracking: 3000000000 / 4000000000 * 500 = 375, again with a product too
    // large for 32 bits.
    EXPECT_EQ(ThumbFor(3000000000u, 4000000000u, longRange), 375);
    EXPECT_EQ(ThumbFor(10, 0, longRange), 0);
}

TEST(Marks, SettingAndStepping) {
    Marks m{100, 200};
    // A mark set past its partner drags the partner along, which keeps in <= out: mark-in 300
    // moves mark-out from 200 to 300, and then mark-out 50 pulls mark-in down to 50.
    SetMarkIn(&m, 300);
    EXPECT_EQ(m.out, 300u);
    SetMarkOut(&m, 50);
    EXPECT_EQ(m.in, 50u);
    m = {100, 200};
    // Stepping looks for a mark strictly before or after the position, as otherwise a step taken
    // on a mark would stay there. When no mark is left in that direction, the third argument is
    // the target: the 7 or 999 below.
    EXPECT_EQ(PreviousMarkTarget(m, 200, 0), 100u);   // on mark-out: to mark-in
    EXPECT_EQ(PreviousMarkTarget(m, 250, 0), 200u);
    EXPECT_EQ(PreviousMarkTarget(m, 100, 7), 7u);
    EXPECT_EQ(NextMarkTarget(m, 200, 999), 999u);     // on mark-out: to the length
    EXPECT_EQ(NextMarkTarget(m, 150, 999), 200u);
    EXPECT_EQ(NextMarkTarget(m, 99, 999), 100u);
}

TEST(Devices, FiltersTableAndKinds) {
    const std::vector<std::pair<std::string, std::string>> ext = {
        {"wav", "WaveAudio"}, {"mid", "sequencer"}, {"rmi", "Sequencer"}, {"avi", "AVIVideo"}};
    // Device names match regardless of case, so both "sequencer" and "Sequencer" count, and the
    // patterns keep the order of the list.
    EXPECT_EQ(BuildExtensionFilter("sequencer", ext), "*.mid;*.rmi");
    EXPECT_EQ(BuildExtensionFilter("waveaudio", ext), "*.wav");
    EXPECT_EQ(BuildExtensionFilter("cdaudio", ext), "*.*");
    // MPEGVideo gets "*.*" even though the list holds an extension for it, unlike the devices
    // above.
    EXPECT_EQ(BuildExtensionFilter("MPEGVideo", {{"mpg", "MPEGVideo"}}), "*.*");
    DeviceTable t;
    t.Add({"waveaudio", "Wave", "*.wav", kWaveAudio});
    t.Add({"overlay", "Ov", "", kOverlay});
    EXPECT_EQ(t.FindByDriver("WAVEAUDIO")->product, "Wave");
    EXPECT_EQ(t.FindByType(kOverlay)->driver, "overlay");
    EXPECT_EQ(t.FindByType(kSequencer), nullptr);
    // The table holds two entries, so index 2 is the first past the end and gives null.
    EXPECT_EQ(t.Get(2), nullptr);
    EXPECT_TRUE(KeepDevice(kOverlay, false));
    EXPECT_FALSE(KeepDevice(kWaveAudio, false));
    EXPECT_FALSE(DeviceInMenu(kOtherDevice));
    EXPECT_EQ(TimeFormatFor(kDigitalVideo), 3u);
    EXPECT_EQ(TimeFormatFor(kCdAudio), 0u);
    EXPECT_FALSE(TimeFormatFor(kVcr));
}

TEST(Devices, MenuItemsOfOneMakerGetKeysOfTheirOwn) {
    // One menu's items in order: each takes the first letter or digit the items above have not taken.
    struct Case {
        const char* product;
        bool playsFiles;
        const char* text;
    };
    const Case kMenu[] = {
        {"Wine MCI Wave", true, "&Wine MCI Wave..."},
        {"Wine MCI MIDI", true, "W&ine MCI MIDI..."},
        {"Wine MCI CD", false, "Wi&ne MCI CD"},
        {"win", false, "&win"},                          // no letter left free: "&" stays in front
        {"R&D 2", false, "&R&&D 2"},                      // an ampersand of the name shows
        {"2", false, "&2"},
    };
    // Carries the taken keys from item to item, so it must outlive the loop and the items must run
    // in menu order: the first takes W, the second then falls to i and the third to n.
    std::string taken;
    for (size_t i = 0; i < std::size(kMenu); ++i)
        EXPECT_EQ(DeviceMenuText(kMenu[i].product, kMenu[i].playsFiles, &taken), kMenu[i].text) << i;
}

TEST(Video, PictureFillsTheHeightCentredAndSurvivesNoSize) {
    // Client 574 wide, 0..406 high: available height 10..236 (226).
    Rect r = PlaceVideo(574, 0, 406, 160, 120);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.bottom, 236);
    // The width follows from the height: 160 / 120 * 226 = 301.33, which leaves 272.67 to share,
    // so left is 136 and right is 438.
    EXPECT_EQ(r.left, int32_t((574 - 160.0 / 120 * 226) * 0.5));
    EXPECT_EQ(r.right, 574 - r.left);
    r = PlaceVideo(574, 0, 406, 160, 0);
    // A picture height of 0 has no aspect ratio to divide by, so the full client width is used.
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 574);
}

TEST(FileRules, ExtensionsLocationsAndNames) {
    // The name chosen is the name written: only a missing or other extension (the last dot's) gets the kind's.
    const struct {
        const wchar_t *chosen, *kind, *file;
    } named[] = {
        {L"C:\\Lab Jos\u00E9.v2\\lecon.clips.mmd", L"mmd", L"C:\\Lab Jos\u00E9.v2\\lecon.clips.mmd"},
        {L"C:\\les.sons\\LECON.MMD", L"mmd", L"C:\\les.sons\\LECON.MMD"},
        {L"C:\\les.sons\\unit1", L"mmd", L"C:\\les.sons\\unit1.mmd"},
        {L"C:\\les.sons\\unit1.v2.txt", L"mmd", L"C:\\les.sons\\unit1.v2.mmd"},
        {L"C:unit1.ova", L"mmd", L"C:unit1.mmd"},
        {L"Z:/a.b/rec.one.wav", L"wav", L"Z:/a.b/rec.one.wav"},
        {L"C:\\Users\\j.smith\\take", L"wav", L"C:\\Users\\j.smith\\take.wav"},
    };
    for (size_t i = 0; i < std::size(named); ++i)
        EXPECT_EQ(FileOfKind(named[i].chosen, named[i].kind), named[i].file) << "case " << i;
    struct Case { const char* text; std::optional<uint32_t> v; };
    // Leading spaces and a plus sign are accepted, and the upper bound 2000 is itself allowed.
    // Trailing letters, empty text and numbers too big for 32 bits give no value.
    for (const Case& c : {Case{"  1500", 1500u}, Case{"+2000", 2000u}, Case{"2001", std::nullopt},
                          Case{"-5", std::nullopt}, Case{"99", std::nullopt}, Case{"12x", std::nullopt},
                          Case{"", std::nullopt}, Case{"99999999999", std::nullopt}})
        EXPECT_EQ(ParseLocation(c.text, 100, 2000), c.v) << c.text;
    EXPECT_TRUE(AcceptableClipName("hello"));
    EXPECT_FALSE(AcceptableClipName("two words"));
    EXPECT_FALSE(AcceptableClipName(""));
}

}  // namespace

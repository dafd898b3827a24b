// The player's settings: window-kind values, colour names, size classes and the keys with a range.
#include "player/session/core/PlayerSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace player;

// An INI file in memory: values are cut at maxChars as the system's reader cuts them into a buffer.
class FakeIni : public IniSource {
public:
    // The fallback is cut at maxChars just as a stored value is. A key set to an empty string
    // counts as present and returns that empty string, not the fallback.
    std::string Read(std::string_view section, std::string_view key, std::string_view fallback,
                     size_t maxChars) override {
        // The lookup is exact in letter case, so a test must spell a key the way the settings code
        // asks for it.
        auto it = values.find({std::string(section), std::string(key)});
        std::string v = it == values.end() ? std::string(fallback) : it->second;
        return v.substr(0, maxChars);
    }
    std::vector<std::string> Keys(std::string_view section) override {
        std::vector<std::string> out;
        // Walks order instead of the map, because the map sorts its keys and would put T10 before
        // T2.
        for (const auto& [k, v] : order)
            if (k == section) out.push_back(v);
        return out;
    }
    // Setting a key again replaces its value but adds another entry to order, so Keys would list
    // it twice; the tools test sets each of its keys once.
    void Set(const std::string& section, const std::string& key, const std::string& value) {
        values[{section, key}] = value;
        order.push_back({section, key});
    }
    std::string Folder() override { return folder; }
    std::map<std::pair<std::string, std::string>, std::string> values;
    // Stays empty unless a test fills it, and then a relative capture folder gets nothing in front
    // of it.
    std::string folder;
    std::vector<std::pair<std::string, std::string>> order;
};

TEST(WindowKindStyle, ParsesValues) {
    struct Case {
        const char* value;
        const char* face;
        // The size is the class index from TINY = 0 to HUGE = 6, so LARGE is 4 and the fallback
        // MEDIUM is 3.
        uint16_t size, attributes;
        // Colours are laid out as 0xBBGGRR with red in the lowest byte, so BLUE is 0xFF0000 and
        // RED is 0x0000FF.
        uint32_t text, back;
    };
    // A full value gives its last four fields to size, attributes, text colour and background, and
    // what is left of them is the face. A shorter value is read from the left: "Arial FINE 4" sets
    // face, size and attributes, and the colours stay at their defaults.
    const Case kCases[] = {
        {"Arial LARGE 1 BLUE LTYELLOW", "Arial", 4, 1, 0xFF0000, 0x7FFFFF},
        {"English SMALL 0 BLACK WHITE", "English", 2, 0, 0x000000, 0xFFFFFF},
        // letter case does not count; unknown names give black and MEDIUM
        {"Arial xlarge 2 dkgreen peach", "Arial", 5, 2, 0x007F00, 0x3F7FFF},
        {"Arial GIANT 0 MAUVE NOCOLOUR", "Arial", 3, 0, 0x000000, 0x000000},
        // faces with blanks, as the font chooser names them, keep the last four fields on the right
        {"Times New Roman HUGE 3 RED GRAY", "Times New Roman", 6, 3, 0x0000FF, 0xC0C0C0},
        {"  Courier   New  TINY 8 WHITE BLACK ", "Courier   New", 0, 8, 0xFFFFFF, 0x000000},
        // missing fields come from the default value
        {"Arial", "Arial", 2, 0, 0x000000, 0xFFFFFF},
        {"Arial FINE 4", "Arial", 1, 4, 0x000000, 0xFFFFFF},
        {"", "English", 2, 0, 0x000000, 0xFFFFFF},
        // an attribute field that is no number gives none
        {"Arial SMALL bold RED WHITE", "Arial", 2, 0, 0x0000FF, 0xFFFFFF},
        {"Arial SMALL 70000 RED WHITE", "Arial", 2, 0, 0x0000FF, 0xFFFFFF},
        // a face longer than the record's 31 bytes is cut
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij SMALL 0 RED WHITE", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde", 2, 0, 0x0000FF,
         0xFFFFFF},
    };
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const Case& c = kCases[i];
        WindowKindStyle s = ParseWindowKindStyle(c.value);
        // Compares the characters up to the terminator; the face of 36 letters must come back with
        // 31.
        EXPECT_STREQ(s.name, c.face) << i << ": " << c.value;
        EXPECT_EQ(s.sizeClass, c.size) << i;
        // 70000 does not fit 16 bits and must give 0, not the 4464 that is left when it wraps.
        EXPECT_EQ(s.attributes, c.attributes) << i;
        EXPECT_EQ(s.textColour, c.text) << i;
        EXPECT_EQ(s.backColour, c.back) << i;
    }
}

TEST(WindowKindStyle, EveryColourNameAndSizeClass) {
    const std::pair<const char*, uint32_t> kColours[] = {
        {"WHITE", 0xFFFFFF},  {"BLACK", 0x000000},    {"RED", 0x0000FF},     {"BLUE", 0xFF0000},
        {"GREEN", 0x00FF00},  {"YELLOW", 0x00FFFF},   {"CYAN", 0xFFFF00},    {"PURPLE", 0xFF00FF},
        {"DKRED", 0x00007F},  {"DKBLUE", 0x7F0000},   {"DKGREEN", 0x007F00}, {"DKCYAN", 0x7F7F00},
        {"DKPURPLE", 0x7F007F}, {"OLIVE", 0x007F7F},  {"PINK", 0x7F00FF},    {"LTYELLOW", 0x7FFFFF},
        {"LTGRAY", 0xBFBFBF}, {"LTGREEN", 0x7FFF00},  {"PEACH", 0x3F7FFF},   {"ORANGE", 0x007FFF},
        {"BROWN", 0x003F7F},  {"DKGRAY", 0x7F7F7F},   {"GRAY", 0xC0C0C0},    {"ltYellow", 0x7FFFFF},
        {"GREY", 0x000000},   {"", 0x000000},
    };
    // An unknown or empty name gives the same 0 as BLACK, so the result cannot tell them apart.
    // GRAY and LTGRAY differ by one step in each component and must not be merged.
    for (auto [name, value] : kColours) EXPECT_EQ(ColourFromName(name), value) << name;
    const char* kSizes[] = {"TINY", "FINE", "SMALL", "MEDIUM", "LARGE", "XLARGE", "HUGE"};
    // The position in kSizes is the expected class, so the order of the list is part of the test.
    for (uint16_t i = 0; i < 7; ++i) EXPECT_EQ(SizeClassFromName(kSizes[i]), i) << kSizes[i];
    // An unknown size name falls back to 3, which is MEDIUM.
    EXPECT_EQ(SizeClassFromName("ExtraLarge"), 3);
}

TEST(PlayerSettings, KindsAndKeysWithTheirDefaults) {
    FakeIni ini;
    ini.Set("WinOrvan", "Question", "Arial LARGE 1 BLUE LTYELLOW");
    ini.Set("WinOrvan", "Diagnostic", "Times New Roman FINE 2 RED WHITE");
    WindowKindStyles styles;
    // Fills the styles of the unset kinds as well, from the default value, so Tutorial and Text
    // can be checked below.
    LoadWindowKindStyles(ini, &styles);
    EXPECT_STREQ(styles.Of(StyleKind::Question).name, "Arial");
    EXPECT_EQ(styles.Of(StyleKind::Question).backColour, 0x7FFFFFu);
    EXPECT_STREQ(styles.Of(StyleKind::Diagnostic).name, "Times New Roman");
    EXPECT_STREQ(styles.Of(StyleKind::Tutorial).name, "English");  // missing key: the default value
    // Text has no key here, and 2 is the SMALL of the default value.
    EXPECT_EQ(styles.Of(StyleKind::Text).sizeClass, 2);

    // Nothing set: every default.
    FakeIni empty;
    EXPECT_EQ(MenusEnabled(empty), 1);
    // 2 is the mode that the value "max" selects in the next test.
    EXPECT_EQ(LessonWindowMode(empty), 2);
    EXPECT_EQ(ScriptsFolder(empty), ".");
    EXPECT_TRUE(SaveAsEnabled(empty));
    EXPECT_EQ(CaptureFolder(empty), "");
    // 3 is the display that FilterOfListBoxDisplay turns into the filter for all kinds.
    EXPECT_EQ(ListBoxDisplay(empty), 3);
    EXPECT_EQ(WaveSamplesPerSec(empty), 11025);
    EXPECT_EQ(WaveBitsPerSample(empty), 8);
    EXPECT_EQ(SpeechEncoding(empty), 17);
    EXPECT_EQ(RecogBackEnd(empty), "None");
    EXPECT_EQ(WindowDefaults(empty), "Enabled");
}

TEST(PlayerSettings, ValuesReadAsTheirKeysSay) {
    struct Case {
        const char* key;
        const char* value;
        // The result is widened to long so that switches, modes and numbers share one table.
        std::function<long(IniSource&)> read;
        long expected;
    };
    // A number counts only when the whole value is one the key accepts. 16000 is not a listed rate
    // and "22050x" has a trailing letter, so both give 11025, and a number too large to hold gives
    // the default 17.
    const Case kCases[] = {
        {"Menus", "No", [](IniSource& i) { return long(MenusEnabled(i)); }, 0},
        {"Menus", "nothing", [](IniSource& i) { return long(MenusEnabled(i)); }, 0},
        {"Menus", "Yes", [](IniSource& i) { return long(MenusEnabled(i)); }, 1},
        {"LessonWindow", "VGA", [](IniSource& i) { return long(LessonWindowMode(i)); }, 0},
        {"LessonWindow", "svga", [](IniSource& i) { return long(LessonWindowMode(i)); }, 1},
        {"LessonWindow", "max", [](IniSource& i) { return long(LessonWindowMode(i)); }, 2},
        {"SaveAs", "disable", [](IniSource& i) { return long(SaveAsEnabled(i)); }, 0},
        {"WaveSamplesPerSec", "16000", [](IniSource& i) { return long(WaveSamplesPerSec(i)); }, 11025},
        {"WaveSamplesPerSec", "44100", [](IniSource& i) { return long(WaveSamplesPerSec(i)); }, 44100},
        {"WaveSamplesPerSec", "22050x", [](IniSource& i) { return long(WaveSamplesPerSec(i)); }, 11025},
        {"WaveBitsPerSample", "12", [](IniSource& i) { return long(WaveBitsPerSample(i)); }, 8},
        {"WaveBitsPerSample", "16", [](IniSource& i) { return long(WaveBitsPerSample(i)); }, 16},
        {"ListBoxDisplay", "1", [](IniSource& i) { return long(ListBoxDisplay(i)); }, 1},
        {"ListBoxDisplay", "7", [](IniSource& i) { return long(ListBoxDisplay(i)); }, 3},
        {"SpeechEncoding", "99999999999999999999", [](IniSource& i) { return long(SpeechEncoding(i)); }, 17},
    };
    for (const Case& c : kCases) {
        // A new source for each row, so that no value of an earlier row is still set.
        FakeIni ini;
        ini.Set("WinOrvan", c.key, c.value);
        EXPECT_EQ(c.read(ini), c.expected) << c.key << "=" << c.value;
    }
}

TEST(PlayerSettings, CaptureFolderFitsItsBuffer) {
    FakeIni ini;
    ini.Set("WinOrvan", "CaptureFolder", "C:\\records");
    // The result ends in a backslash so that a file name can be put straight after it.
    EXPECT_EQ(CaptureFolder(ini), "C:\\records\\");
    // \xE9 is a single byte; the dot after it ends the escape, which would otherwise take in
    // following hex digits.
    ini.Set("WinOrvan", "CaptureFolder", "C:\\Lab Jos\xE9.v2\\records\\");
    EXPECT_EQ(CaptureFolder(ini), "C:\\Lab Jos\xE9.v2\\records\\");  // no second backslash
    ini.Set("WinOrvan", "CaptureFolder", "C:\\");
    EXPECT_EQ(CaptureFolder(ini), "C:\\");
    // 258 characters and the backslash still fit 260 bytes; 259 would leave no room for the terminator.
    ini.Set("WinOrvan", "CaptureFolder", std::string(258, 'a'));
    // 258 characters and the backslash make 259, and the terminator fills the 260th byte.
    EXPECT_EQ(CaptureFolder(ini).size(), 259u);
    ini.Set("WinOrvan", "CaptureFolder", std::string(300, 'a'));
    // A name that is too long gives the same "" as an unset key, not a shortened path that would
    // name a different folder.
    EXPECT_EQ(CaptureFolder(ini), "");
    // A relative name lies beside the settings file, whatever folder is current; a full one stays.
    ini.folder = "C:\\Lab Jos\xE9.v2\\data";
    ini.Set("WinOrvan", "CaptureFolder", "transcripts");
    // The settings folder, a backslash, the name and the closing backslash are joined in that
    // order.
    EXPECT_EQ(CaptureFolder(ini), "C:\\Lab Jos\xE9.v2\\data\\transcripts\\");
    // A drive path and a network share both count as full, so the settings folder set above must
    // not be put in front.
    for (const char* full : {"D:\\scores\\", "\\\\server\\scores\\"}) {
        ini.Set("WinOrvan", "CaptureFolder", full);
        EXPECT_EQ(CaptureFolder(ini), full);
    }
}

TEST(PlayerSettings, ToolsInFileOrderAtMostTen) {
    FakeIni ini;
    ini.Set("Tools", "Notes", "notepad.exe");
    ini.Set("Tools", "Empty", "");
    // With Notes this makes 13 usable tools, three more than the limit.
    for (int i = 0; i < 12; ++i) ini.Set("Tools", "T" + std::to_string(i), "tool" + std::to_string(i) + ".exe");
    std::vector<ToolEntry> tools = ReadTools(ini);
    // The entries up to index 9 are read below, so a shorter list has to stop the test here.
    ASSERT_EQ(tools.size(), 10u);
    EXPECT_EQ(tools[0].name, "Notes");
    EXPECT_EQ(tools[0].command, "notepad.exe");
    EXPECT_EQ(tools[1].name, "T0");  // the empty key is left out
    // Notes and T0 to T8 make ten; if the empty key took up a place, the last one would be T7.
    EXPECT_EQ(tools[9].name, "T8");
}

}  // namespace

// The player's settings readers, colour names and size classes.
#include "player/session/core/PlayerSettings.h"

#include "base/core/IniValue.h"
#include "base/core/PathNames.h"
#include "base/core/TextHelpers.h"

#include <climits>

namespace player {
namespace {

// Reads the player's settings through an IniSource and turns their text into values the player can
// use. Switches are decided by the first letter, numbers are held to the values allowed for them,
// and colours and sizes are looked up by name in the tables here. A value that is not recognised
// generally falls back to a default instead of reporting an error, so callers get no sign that a
// setting was misspelt.
struct NamedColour {
    const char* name;
    // Red is in the lowest byte and blue in the highest: RED is 0x0000FF, BLUE 0xFF0000.
    ColourRef value;
};
// The lesson language's colour names (the colour commands use the same values).
constexpr NamedColour kColours[] = {
    {"WHITE", 0xFFFFFF},    {"BLACK", 0x000000},  {"RED", 0x0000FF},      {"BLUE", 0xFF0000},
    {"GREEN", 0x00FF00},    {"YELLOW", 0x00FFFF}, {"CYAN", 0xFFFF00},     {"PURPLE", 0xFF00FF},
    {"DKRED", 0x00007F},    {"DKBLUE", 0x7F0000}, {"DKGREEN", 0x007F00},  {"DKCYAN", 0x7F7F00},
    {"DKPURPLE", 0x7F007F}, {"OLIVE", 0x007F7F},  {"PINK", 0x7F00FF},     {"LTYELLOW", 0x7FFFFF},
    {"LTGRAY", 0xBFBFBF},   {"LTGREEN", 0x7FFF00}, {"PEACH", 0x3F7FFF},   {"ORANGE", 0x007FFF},
    {"BROWN", 0x003F7F},    {"DKGRAY", 0x7F7F7F}, {"GRAY", 0xC0C0C0},
};

// The position is the size class, from TINY 0 to HUGE 6, and SizeClassFromName looks at each index
// up to kMaxSizeClass, so order and length both matter.
constexpr const char* kSizeClasses[] = {"TINY", "FINE", "SMALL", "MEDIUM", "LARGE", "XLARGE", "HUGE"};

// The key at position i fills kinds[i], so this order must match that of WindowKindStyles.
constexpr const char* kStyleKeys[kStyleKinds] = {"Tutorial", "Question", "Text", "Diagnostic", "Directions"};

char FirstChar(IniSource& ini, const char* key, const char* fallback) {
    std::string v = ini.Read(kPlayerSection, key, fallback, 2);
    // An empty value gives '\0', which matches no letter and so leaves the caller on its default
    // branch.
    return v.empty() ? '\0' : v[0];
}

int IntSetting(IniSource& ini, const char* key, int fallback) {
    return int(base::ParseIntOr(ini.Read(kPlayerSection, key, "", 31), INT_MIN, INT_MAX, fallback));
}

}  // namespace

ColourRef ColourFromName(std::string_view name) {
    for (const NamedColour& c : kColours)
        if (base::EqualNoCase(name, c.name)) return c.value;
    // An unknown name gives black, which cannot be told from a written BLACK.
    return 0x000000;
}

uint16_t SizeClassFromName(std::string_view name) {
    for (uint16_t i = 0; i <= kMaxSizeClass; ++i)
        if (base::EqualNoCase(name, kSizeClasses[i])) return i;
    // 3 is the position of MEDIUM.
    return 3;
}

WindowKindStyle ParseWindowKindStyle(std::string_view value) {
    // The face keeps the blanks written inside it.
    const base::HeadAndWords f = base::SplitHeadAndWords(value, 4, kDefaultWindowKindValue);
    WindowKindStyle s;
    base::SetField(s.name, f.head);
    // The words follow in a fixed order: LARGE, 1, BLACK, WHITE give size class 4, attributes 1,
    // text 0x000000 and background 0xFFFFFF.
    s.sizeClass = SizeClassFromName(f.words[0]);
    s.attributes = uint16_t(base::ParseIntOr(f.words[1], 0, 0xFFFF, 0));
    s.textColour = ColourFromName(f.words[2]);
    s.backColour = ColourFromName(f.words[3]);
    return s;
}

int LoadWindowKindStyle(IniSource& ini, std::string_view key, WindowKindStyle* out) {
    *out = ParseWindowKindStyle(ini.Read(kPlayerSection, key, kDefaultWindowKindValue, kWindowKindValueMax));
    return 1;
}

void LoadWindowKindStyles(IniSource& ini, WindowKindStyles* out) {
    for (size_t i = 0; i < kStyleKinds; ++i) LoadWindowKindStyle(ini, kStyleKeys[i], &out->kinds[i]);
}

int MenusEnabled(IniSource& ini) {
    char c = FirstChar(ini, "Menus", "Yes");
    return c == 'N' || c == 'n' ? 0 : 1;
}

int LessonWindowMode(IniSource& ini) {
    char c = FirstChar(ini, "LessonWindow", "MAX");
    if (c == 'V' || c == 'v') return 0;
    if (c == 'S' || c == 's') return 1;
    return 2;
}

std::string ScriptsFolder(IniSource& ini) { return ini.Read(kPlayerSection, "Scripts", ".", 259); }

bool SaveAsEnabled(IniSource& ini) {
    char c = FirstChar(ini, "SaveAs", "Enable");
    return !(c == 'D' || c == 'd');
}

std::string CaptureFolder(IniSource& ini) {
    std::string v = ini.Read(kPlayerSection, "CaptureFolder", "", 259);
    // Returning here also keeps v[0] below from being read on an empty text.
    if (v.empty()) return {};
    // A relative name (the shipped settings say "transcripts") would otherwise follow whichever lesson
    // folder is current.
    const bool absolute = (v.size() > 1 && v[1] == ':') || v[0] == '\\' || v[0] == '/';
    // Without a known settings folder a relative name stays relative.
    if (const std::string settings = ini.Folder(); !absolute && !settings.empty()) v = base::JoinPath(settings, v);
    // One separator after the folder (none more when it was given with one); with the terminator it must fit
    // in 260 bytes.
    std::string folder = base::JoinPath(v, "");
    // A folder that is too long is dropped, as if none were set, because a cut path would name
    // another folder.
    return folder.size() > 259 ? std::string() : folder;
}

int ListBoxDisplay(IniSource& ini) {
    int v = IntSetting(ini, "ListBoxDisplay", 3);
    // Anything outside 0 to 3 becomes 3, the choice that lists all kinds of lesson file.
    return v >= 0 && v <= 3 ? v : 3;
}

std::string WindowDefaults(IniSource& ini) { return ini.Read(kPlayerSection, "WindowDefaults", "Enabled", 9); }

int WaveSamplesPerSec(IniSource& ini) {
    int v = IntSetting(ini, "WaveSamplesPerSec", 11025);
    // Only these three rates pass; 8000, for instance, becomes 11025.
    return v == 11025 || v == 22050 || v == 44100 ? v : 11025;
}

int WaveBitsPerSample(IniSource& ini) {
    int v = IntSetting(ini, "WaveBitsPerSample", 8);
    return v == 8 || v == 16 ? v : 8;
}

std::string RecogBackEnd(IniSource& ini) { return ini.Read(kPlayerSection, "Recog", "None", 255); }
std::string SpeechLibrary(IniSource& ini) { return ini.Read(kPlayerSection, "SpeechDLL", "None", 511); }
int SpeechEncoding(IniSource& ini) { return IntSetting(ini, "SpeechEncoding", 17); }

std::vector<ToolEntry> ReadTools(IniSource& ini) {
    std::vector<ToolEntry> out;
    for (const std::string& key : ini.Keys("Tools")) {
        // The limit counts the tools kept, so keys with an empty command use up no place.
        if (out.size() == kMaxTools) break;
        std::string cmd = ini.Read("Tools", key, "", 259);
        if (!cmd.empty()) out.push_back({key, cmd});
    }
    return out;
}

}  // namespace player

// The player's settings readers, colour names and size classes.
#include "PlayerSettings.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace player {
namespace {

// Folds the letters A to Z alone, whatever the locale; other bytes must match exactly.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Values hold blue in the high byte and red in the low one, so RED is 0x0000FF and BLUE 0xFF0000.
struct NamedColour {
    const char* name;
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

// The position in this table is the size class, TINY being 0 and HUGE 6, so the order must not
// change.
constexpr const char* kSizeClasses[] = {"TINY", "FINE", "SMALL", "MEDIUM", "LARGE", "XLARGE", "HUGE"};

// Indexed by StyleKind, and by the same index into WindowKindStyles::kinds: the order must follow
// the enumeration.
constexpr const char* kStyleKeys[kStyleKinds] = {"Tutorial", "Question", "Text", "Diagnostic", "Directions"};

// Splits on blanks (and tabs), dropping empty fields.
std::vector<std::string_view> Fields(std::string_view value) {
    // The fields are views into the caller's text and last no longer than it does.
    // ParseWindowKindStyle also relies on their addresses to cut out the face.
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < value.size()) {
        while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
        size_t start = i;
        while (i < value.size() && value[i] != ' ' && value[i] != '\t') ++i;
        if (i > start) out.push_back(value.substr(start, i - start));
    }
    return out;
}

// A number outside 0 to 65535 gives 0 instead of wrapping: 65537 would otherwise turn into 1.
uint16_t ParseAttributes(std::string_view text) {
    long v = 0;
    if (!ParseInt(text, &v) || v < 0 || v > 0xFFFF) return 0;
    return uint16_t(v);
}

// An empty value gives a zero character, which matches none of the letters the callers test, so
// they take their default branch.
char FirstChar(IniSource& ini, const char* key, const char* fallback) {
    std::string v = ini.Read(kPlayerSection, key, fallback, 2);
    return v.empty() ? '\0' : v[0];
}

// A missing key reads as empty text, which ParseInt refuses, so it gets the fallback just as a
// malformed number does. The range test matters where long is wider than int.
int IntSetting(IniSource& ini, const char* key, int fallback) {
    long v = 0;
    if (!ParseInt(ini.Read(kPlayerSection, key, "", 31), &v) || v < INT_MIN || v > INT_MAX) return fallback;
    return int(v);
}

}  // namespace

// The whole text must be one decimal number, blanks around it aside: " 42 " gives 42, "42x" is
// refused. On failure *out is left untouched, so callers must test the result.
bool ParseInt(std::string_view text, long* out) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (text.empty() || text.size() > 30) return false;
    // A view need not end in a zero, which strtol needs, so the text is copied first.
    std::string s(text);
    char* end = nullptr;
    // strtol does not clear errno when it succeeds; an ERANGE left by an earlier call would refuse
    // a good number.
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (end == s.c_str() || *end != '\0' || errno == ERANGE) return false;
    *out = v;
    return true;
}

// An unknown name gives black, which the caller cannot tell from BLACK itself.
ColourRef ColourFromName(std::string_view name) {
    for (const NamedColour& c : kColours)
        if (EqualNoCase(name, c.name)) return c.value;
    return 0x000000;
}

// An unknown name gives 3, MEDIUM.
uint16_t SizeClassFromName(std::string_view name) {
    for (uint16_t i = 0; i <= kMaxSizeClass; ++i)
        if (EqualNoCase(name, kSizeClasses[i])) return i;
    return 3;
}

// Reads a face, a size, attributes, a text colour and a background. The face may hold blanks, so a
// full value is counted from its end: "Times New Roman LARGE 0 BLACK WHITE" has 7 fields, n is 3,
// and the first three make the face.
WindowKindStyle ParseWindowKindStyle(std::string_view value) {
    std::vector<std::string_view> f = Fields(value);
    // The default must itself split into five fields, since pick may read any of d[0] to d[4].
    std::vector<std::string_view> d = Fields(kDefaultWindowKindValue);
    // Five fields or more: the last four are size, attributes and colours, the rest is the face. Fewer: the
    // fields given are taken in order and the default's fill the rest.
    std::string face;
    std::string_view size, attrs, text, back;
    if (f.size() >= 5) {
        const size_t n = f.size() - 4;
        // The face is copied from the original text in one stretch, which keeps the blanks between
        // its words as they were written.
        const char* begin = f[0].data();
        const char* end = f[n - 1].data() + f[n - 1].size();
        face.assign(begin, size_t(end - begin));
        size = f[n];
        attrs = f[n + 1];
        text = f[n + 2];
        back = f[n + 3];
    } else {
        // "Arial LARGE" gives the face and the size, and takes the attributes and both colours
        // from the default.
        auto pick = [&](size_t i) { return i < f.size() ? f[i] : d[i]; };
        face = std::string(pick(0));
        size = pick(1);
        attrs = pick(2);
        text = pick(3);
        back = pick(4);
    }
    WindowKindStyle s;
    // A face too long for the name array is cut, leaving room for the terminator.
    const size_t n = face.size() < sizeof s.name - 1 ? face.size() : sizeof s.name - 1;
    std::memcpy(s.name, face.data(), n);
    s.name[n] = '\0';
    s.sizeClass = SizeClassFromName(size);
    s.attributes = ParseAttributes(attrs);
    s.textColour = ColourFromName(text);
    s.backColour = ColourFromName(back);
    return s;
}

const char* StyleKindKey(StyleKind kind) { return kStyleKeys[size_t(kind)]; }

// A missing key reads as the default value, so the style is filled in either way and the result is
// 1.
int LoadWindowKindStyle(IniSource& ini, std::string_view key, WindowKindStyle* out) {
    *out = ParseWindowKindStyle(ini.Read(kPlayerSection, key, kDefaultWindowKindValue, kWindowKindValueMax));
    return 1;
}

void LoadWindowKindStyles(IniSource& ini, WindowKindStyles* out) {
    for (size_t i = 0; i < kStyleKinds; ++i) LoadWindowKindStyle(ini, kStyleKeys[i], &out->kinds[i]);
}

// Only a value starting with N turns the menus off; an empty one leaves them on.
int MenusEnabled(IniSource& ini) {
    char c = FirstChar(ini, "Menus", "Yes");
    return c == 'N' || c == 'n' ? 0 : 1;
}

// V gives 0 and S gives 1, in either case; everything else, an empty value included, gives 2 like
// the default MAX.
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

// An empty result means either no setting or a folder too long: 258 characters still fit, 259 do
// not.
std::string CaptureFolder(IniSource& ini) {
    std::string v = ini.Read(kPlayerSection, "CaptureFolder", "", 259);
    // The folder, its backslash and the terminator must fit in 260 bytes.
    if (v.empty() || v.size() + 1 > 259) return {};
    return v + "\\";
}

// Returned as written, without the backslash that CaptureFolder adds.
std::string RecordsFolder(IniSource& ini) { return ini.Read(kPlayerSection, "Records", "", 259); }

int ListBoxDisplay(IniSource& ini) {
    int v = IntSetting(ini, "ListBoxDisplay", 3);
    return v >= 0 && v <= 3 ? v : 3;
}

std::string WindowDefaults(IniSource& ini) { return ini.Read(kPlayerSection, "WindowDefaults", "Enabled", 9); }
std::string DefaultFtpSite(IniSource& ini) { return ini.Read(kPlayerSection, "DefaultFTPSite", "", 259); }
std::string DefaultHttpSite(IniSource& ini) { return ini.Read(kPlayerSection, "DefaultHTTPSite", "", 259); }
std::string MultimediaFolder(IniSource& ini) { return ini.Read(kPlayerSection, "Multimedia", "", 254); }
std::string DictionariesFolder(IniSource& ini) { return ini.Read(kPlayerSection, "Dictionaries", "", 259); }

// Only the three listed rates pass; 48000, for one, gives 11025.
int WaveSamplesPerSec(IniSource& ini) {
    int v = IntSetting(ini, "WaveSamplesPerSec", 11025);
    return v == 11025 || v == 22050 || v == 44100 ? v : 11025;
}

int WaveBitsPerSample(IniSource& ini) {
    int v = IntSetting(ini, "WaveBitsPerSample", 8);
    return v == 8 || v == 16 ? v : 8;
}

std::string RecogBackEnd(IniSource& ini) { return ini.Read(kPlayerSection, "Recog", "None", 255); }
std::string SpeechLibrary(IniSource& ini) { return ini.Read(kPlayerSection, "SpeechDLL", "None", 511); }
int SpeechEncoding(IniSource& ini) { return IntSetting(ini, "SpeechEncoding", 17); }

// Keeps the order in which the source lists the keys. A key with an empty command is skipped and
// does not count towards kMaxTools.
std::vector<ToolEntry> ReadTools(IniSource& ini) {
    std::vector<ToolEntry> out;
    for (const std::string& key : ini.Keys("Tools")) {
        if (out.size() == kMaxTools) break;
        std::string cmd = ini.Read("Tools", key, "", 259);
        if (!cmd.empty()) out.push_back({key, cmd});
    }
    return out;
}

}  // namespace player

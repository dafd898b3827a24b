// The player's settings: the keys of winorvan.ini that the player reads (it never writes them), the colour
// names and size classes of the lesson language, and the default text format of each lesson-window kind.
// Platform-neutral: the values come through IniSource, which the Win32 side implements over the INI API.
#pragma once

#include "base/core/IniValue.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace player {

// Reads one text value of the settings file. Implementations give `fallback` when the key is missing and
// never more than `maxChars` characters (the value is cut there, as a fixed buffer would cut it).
class IniSource {
public:
    virtual ~IniSource() = default;
    virtual std::string Read(std::string_view section, std::string_view key, std::string_view fallback,
                             size_t maxChars) = 0;
    // The keys of a section in file order (for [Tools]).
    virtual std::vector<std::string> Keys(std::string_view section) = 0;
    // The folder of the settings file, where relative folder names of the settings lie; empty when unknown.
    virtual std::string Folder() { return {}; }
};

inline constexpr char kPlayerSection[] = "WinOrvan";

// A COLORREF: 0x00BBGGRR.
using ColourRef = uint32_t;

// The colour of a lesson colour name, compared without regard to letter case; black for an unknown name.
ColourRef ColourFromName(std::string_view name);

// Size classes 0 TINY .. 6 HUGE; an unknown name gives 3 (MEDIUM).
uint16_t SizeClassFromName(std::string_view name);
inline constexpr uint16_t kMaxSizeClass = 6;

// Attribute bits of text.
inline constexpr uint16_t kAttrBold = 1;
inline constexpr uint16_t kAttrItalic = 2;
inline constexpr uint16_t kAttrUnderline = 4;
inline constexpr uint16_t kAttrStrikeOut = 8;
inline constexpr uint16_t kAttrMarked = 16;

// The default text format of one lesson-window kind.
struct WindowKindStyle {
    char name[32] = {};           // font name, zero-terminated (at most 31 bytes)
    uint16_t sizeClass = 2;
    uint16_t attributes = 0;
    uint32_t textColour = 0x000000;
    uint32_t backColour = 0xFFFFFF;
};
static_assert(sizeof(WindowKindStyle) == 44, "record layout");

inline constexpr char kDefaultWindowKindValue[] = "English SMALL 0 BLACK WHITE";
inline constexpr size_t kWindowKindValueMax = 99;

// Parses a window-kind value "name size attributes textcolour backcolour". The last four fields are taken
// from the right and everything before them is the font name, so a face with blanks ("Times New Roman")
// stays whole. A value with fewer than five fields keeps the default value's fields for those it lacks
// (the font name goes first, then size, attributes and colours). A font name longer than 31 bytes is cut.
// An attribute field that is no unsigned number below 65536 gives 0.
WindowKindStyle ParseWindowKindStyle(std::string_view value);

// The five kinds that have a record of their own, in the order of the configuration keys.
enum class StyleKind : uint8_t { Tutorial, Question, Text, Diagnostic, Directions };
inline constexpr size_t kStyleKinds = 5;

// Reads [WinOrvan] key (default "English SMALL 0 BLACK WHITE", at most 99 characters) into `out`. Result 1.
int LoadWindowKindStyle(IniSource& ini, std::string_view key, WindowKindStyle* out);

// The five records, indexed by StyleKind.
struct WindowKindStyles {
    WindowKindStyle kinds[kStyleKinds];
    const WindowKindStyle& Of(StyleKind k) const { return kinds[size_t(k)]; }
};
void LoadWindowKindStyles(IniSource& ini, WindowKindStyles* out);

// 0 when [WinOrvan] Menus begins with N or n, else 1.
int MenusEnabled(IniSource& ini);
// [WinOrvan] LessonWindow: 0 for V or v (640 x 480), 1 for S or s (800 x 600), 2 otherwise (maximized).
int LessonWindowMode(IniSource& ini);
// [WinOrvan] Scripts: the lesson folder made current at start-up ("." when missing).
std::string ScriptsFolder(IniSource& ini);
// [WinOrvan] SaveAs: false when it begins with D or d (saving and copying window text are disabled).
bool SaveAsEnabled(IniSource& ini);

// [WinOrvan] CaptureFolder with a separator after it (a backslash appended unless it ends with one); a
// relative name lies in the settings file's folder. Empty when the key is empty, or when the folder with its
// separator would not fit a 260-byte path buffer (the caller then reports it and uses the lesson folder).
std::string CaptureFolder(IniSource& ini);

// The remaining keys of the player, each with its default and range.
int ListBoxDisplay(IniSource& ini);                 // 0..3, default 3
std::string WindowDefaults(IniSource& ini);         // "Enabled" by default, at most 9 characters
int WaveSamplesPerSec(IniSource& ini);              // 11025, 22050 or 44100; anything else 11025
int WaveBitsPerSample(IniSource& ini);              // 8 or 16; anything else 8
std::string RecogBackEnd(IniSource& ini);           // "None" by default
std::string SpeechLibrary(IniSource& ini);          // "None" by default
int SpeechEncoding(IniSource& ini);                 // 17 by default

// One Tools menu entry: its key (the menu text) and command line.
struct ToolEntry {
    std::string name;
    std::string command;
};
inline constexpr size_t kMaxTools = 10;
// Every key of [Tools] with a non-empty command line, in file order, at most 10.
std::vector<ToolEntry> ReadTools(IniSource& ini);

// Parses a whole decimal integer; false for an empty value, trailing characters or a value out of range.
using base::ParseInt;

}  // namespace player

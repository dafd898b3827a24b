// The authoring shell's text rules that need no window: the command-line path, pane placement texts, the
// values of the settings it reads at start-up and the user-interface texts of "userint.mle".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace shell {

// The lesson path of the program's command line: one or two leading double quotes are skipped and the path ends
// at the next double quote or at the end of the line.
std::string_view CommandLinePath(std::string_view commandLine);

// A pane's place in the MDI client.
enum class PlacementKind { Minimised, Maximised, Normal, Unreadable };
struct Placement {
    PlacementKind kind = PlacementKind::Minimised;
    int32_t x = 0, y = 0, width = 0, height = 0;  // for Normal, relative to the MDI client's origin
};

// The words of the placement texts (resource strings of the shell's module).
struct PlacementWords {
    std::string_view minimised = "ICON";
    std::string_view maximised = "MAX";
    std::string_view shown = "SHOW";
};

// Reads a placement text: "I"/"i" first is minimised, "M"/"m" maximised, otherwise a word of up to 15 characters
// and four signed decimal numbers. A text whose numbers are missing or out of range is Unreadable: the pane is
// shown where it stands.
Placement ParsePlacement(std::string_view text);
// The text of a placement; the numbers are written signed so that a pane left or above the client reads back.
std::string FormatPlacement(const Placement& p, const PlacementWords& words = {});

// The frame's size from `LessonWindow`: a first letter "V"/"v" gives 640 x 480, anything else 800 x 600.
struct FrameSize {
    int width, height;
};
FrameSize LessonWindowSize(std::string_view value);

// "Yes" in any case (`Statusbar`, `Wordwrap`); anything else is no.
bool IsYes(std::string_view value);
// `ShowCommands`: only "No" in any case hides the script commands.
bool ShowCommands(std::string_view value);

// The command colours (0x00BBGGRR); entry 23 paints commands in the window text colour.
inline constexpr int kCommandColorCount = 24;
inline constexpr int kDefaultCommandColor = 5;
extern const std::array<uint32_t, kCommandColorCount> kCommandColors;
// `CommandColor` as an index: a whole number 0..23, anything else the default 5.
int CommandColorIndex(std::string_view value);

// The user-interface texts of "userint.mle": sections 22..29, 30, 31 and 15, one text line each.
inline constexpr size_t kUserIntSlots = 11;
inline constexpr size_t kUserIntMaxUnits = 90000;  // characters of the file looked at
inline constexpr size_t kUserIntLineChars = 255;   // characters kept of a text line
using UserIntTexts = std::array<std::u16string, kUserIntSlots>;  // empty: the built-in text is used
// The sections the programs ask for by name.
inline constexpr int kUserIntAnswerTrue = 22;       // a true/false task's two answers
inline constexpr int kUserIntAnswerFalse = 23;
inline constexpr int kUserIntDefaultResponse = 26;  // the feedback to any other answer
inline constexpr int kUserIntChoiceA = 28;          // a two-choice task's two answers
inline constexpr int kUserIntChoiceB = 29;

// The slot of a section number; -1 for the sections the shell does not read.
int UserIntSlot(int section);
// Reads the texts from the file's bytes (UTF-16 little-endian; an odd last byte is no character).
UserIntTexts ReadUserInt(std::string_view fileBytes);

}  // namespace shell

namespace shell {

// The desktop option keys saved with the panes, in the order they are written: `Wordwrap`, `Statusbar`, the
// Chinese search-mode keys and the dictionary look-up keys, each from its bit of the options word.
struct DesktopOptions {
    bool wordWrap = false;
    bool statusBar = true;
    uint32_t chineseMode = 0;  // the Chinese library's search mode
    uint32_t dictOptions = 0;  // the dictionary library's look-up options
};
std::vector<std::pair<std::string, std::string>> DesktopOptionEntries(const DesktopOptions& o);

// The File menu's position among the menu bar's top-level texts: the first of positions 0..10 whose text, cut
// to 9 characters, equals `fileText`; 10 when none does.
size_t FileMenuPosition(const std::vector<std::string>& topLevelTexts, std::string_view fileText);

}  // namespace shell

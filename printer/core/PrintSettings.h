// The printer's print settings: four page margins, extra line and character spacing, the header switch, the
// font size class and the printing type, kept in section SETTINGS of the program's settings file. Values read
// are brought into the ranges the Settings dialog accepts, so a hand-edited file cannot push the text off the
// paper or make the dialog refuse its own values.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace printer {

inline constexpr char kSettingsSection[] = "SETTINGS";

// The dialog shows each margin 0.25 inch larger than stored and accepts 0.5 to 20 there.
inline constexpr double kMarginShown = 0.25;
inline constexpr double kMinMargin = 0.5 - kMarginShown;
inline constexpr double kMaxMargin = 20 - kMarginShown;
inline constexpr float kMaxLineSpacing = 20;
inline constexpr float kMaxKerning = 8;
inline constexpr size_t kMaxFontSize = 20;  // characters of a size-class name

struct PrintSettings {
    double leftMargin = 0, rightMargin = 0, topMargin = 0, bottomMargin = 0;  // inches
    float lineSpacing = 0;  // extra inches after each line
    float kerning = 0;      // extra inches after each character
    int header = 0;         // 1: print "Document: %s  Page: %d" above each page
    std::string fontSize;   // TINY, FINE, SMALL, MEDIUM, LARGE, XLARGE or HUGE
    int bitmapPrinting = 0; // 0 TrueType, 1 bitmap image
    int pageWidth = 0, pageHeight = 0;  // the printer's paper in hundredths of an inch; not kept in the file
};

// One section of a settings file; the Win32 side reads and writes it through the private-profile functions.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The key's value, or nothing when the key is not there.
    virtual std::optional<std::string> Read(std::string_view key) = 0;
    virtual void Write(std::string_view key, std::string_view value) = 0;
};

// Reads the nine keys. A missing key gives its default; a value that does not begin with a number leaves
// that setting as it was; numbers outside the dialog's ranges are brought to the nearest end.
void ReadPrintSettings(SettingsStore& store, PrintSettings& settings);
// Writes the nine keys: the six numbers with three decimals, the two switches as integers, the size as text.
void WritePrintSettings(SettingsStore& store, const PrintSettings& settings);

// The size class of a size-class name, compared exactly; any other name is FINE (1).
int FontSizeClass(std::string_view name);

}  // namespace printer

/*
 * Turns the text values of a SettingsStore into PrintSettings and back. On reading, each number
 * goes from its stored or default text through a parser into its range, and only a successful
 * parse touches the caller's field. Writing formats the fields as they stand, without range
 * checks, so the limits are applied again at the next read. The size name stays text until
 * FontSizeClass maps it to an index.
 */
#include "printer/core/PrintSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace printer {

namespace {

// A name's position is the number FontSizeClass returns, TINY 0 to HUGE 6, so the order matters.
constexpr const char* kSizeClasses[] = {"TINY", "FINE", "SMALL", "MEDIUM", "LARGE", "XLARGE", "HUGE"};
constexpr int kFineClass = 1;

// The number at the start of the value (blanks before it allowed), as the C scanner reads it; nothing when
// the value does not begin with a finite number.
std::optional<double> LeadingNumber(const std::string& value) {
    const char* begin = value.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    if (end == begin || std::isnan(v)) return std::nullopt;
    return v;
}

// Reads base 10 only, so "0x1" gives 0; a number too big for long comes back as the nearest limit.
std::optional<long> LeadingInteger(const std::string& value) {
    const char* begin = value.c_str();
    char* end = nullptr;
    const long v = std::strtol(begin, &end, 10);
    if (end == begin) return std::nullopt;
    return v;
}

// A key that is present but empty returns its empty text, not the fallback; the number parsers
// then find nothing and the setting keeps its value.
std::string ValueOr(SettingsStore& store, std::string_view key, std::string_view fallback) {
    std::optional<std::string> v = store.Read(key);
    return v ? std::move(*v) : std::string(fallback);
}

void ReadMargin(SettingsStore& store, std::string_view key, double& margin) {
    // "0.1" becomes 0.25 and "30" becomes 19.75.
    if (const auto v = LeadingNumber(ValueOr(store, key, "0.75"))) margin = std::clamp(*v, kMinMargin, kMaxMargin);
}

void ReadSpacing(SettingsStore& store, std::string_view key, float max, float& spacing) {
    if (const auto v = LeadingNumber(ValueOr(store, key, "0.0")))
        spacing = float(std::clamp(*v, 0.0, double(max)));
}

void ReadSwitch(SettingsStore& store, std::string_view key, std::string_view fallback, int& value) {
    // Clamped while still a long, so narrowing to int cannot change it: "7" gives 1, "-3" gives 0.
    if (const auto v = LeadingInteger(ValueOr(store, key, fallback))) value = int(std::clamp(*v, 0L, 1L));
}

void WriteNumber(SettingsStore& store, std::string_view key, double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%2.3f", value);
    store.Write(key, text);
}

}  // namespace

void ReadPrintSettings(SettingsStore& store, PrintSettings& settings) {
    ReadMargin(store, "LeftMargin", settings.leftMargin);
    ReadMargin(store, "RightMargin", settings.rightMargin);
    ReadMargin(store, "TopMargin", settings.topMargin);
    ReadMargin(store, "BottomMargin", settings.bottomMargin);
    ReadSpacing(store, "LineSpacing", kMaxLineSpacing, settings.lineSpacing);
    ReadSpacing(store, "Kerning", kMaxKerning, settings.kerning);
    ReadSwitch(store, "Header", "1", settings.header);
    // Only the length is limited here; an unknown name is kept as text.
    settings.fontSize = ValueOr(store, "FontSize", "SMALL").substr(0, kMaxFontSize);
    ReadSwitch(store, "BitmapPrinting", "0", settings.bitmapPrinting);
}

void WritePrintSettings(SettingsStore& store, const PrintSettings& settings) {
    WriteNumber(store, "LeftMargin", settings.leftMargin);
    WriteNumber(store, "RightMargin", settings.rightMargin);
    WriteNumber(store, "TopMargin", settings.topMargin);
    WriteNumber(store, "BottomMargin", settings.bottomMargin);
    WriteNumber(store, "LineSpacing", settings.lineSpacing);
    WriteNumber(store, "Kerning", settings.kerning);
    store.Write("Header", std::to_string(settings.header));
    store.Write("FontSize", settings.fontSize);
    store.Write("BitmapPrinting", std::to_string(settings.bitmapPrinting));
}

int FontSizeClass(std::string_view name) {
    for (int i = 0; i < int(std::size(kSizeClasses)); ++i)
        if (name == kSizeClasses[i]) return i;
    return kFineClass;
}

}  // namespace printer

/*
 * Filters trace lines by level and sends those that pass to the debug window and the log file. The
 * calls for parameters and results build their text with Format and hand it to Info, which adds
 * the indent; Info, Error and the entry and exit calls all end in WriteLog, where the file is
 * opened on first use. The case folding for names and option texts is here too, built on one
 * bounded copy.
 */
#include "speech/core/TraceLog.h"

#include <cstdarg>
#include <vector>

namespace speech {

namespace {

// Upper case first, lower case second; Fold picks the column to search by the direction asked for.
constexpr unsigned char kLatin1Pairs[][2] = {
    {0xC1, 0xE1}, {0xC2, 0xE2}, {0xC4, 0xE4}, {0xC7, 0xE7}, {0xC9, 0xE9}, {0xCA, 0xEA},
    {0xCB, 0xEB}, {0xCD, 0xED}, {0xCE, 0xEE}, {0xCF, 0xEF}, {0xD1, 0xF1}, {0xD3, 0xF3},
    {0xD4, 0xF4}, {0xD6, 0xF6}, {0xDA, 0xFA}, {0xDB, 0xFB}, {0xDC, 0xFC},
};

// Works from fixed ranges and the table, so the result does not depend on the locale.
unsigned char Fold(unsigned char c, bool upper) {
    if (c < 0x80) {
        if (upper && c >= 'a' && c <= 'z') return c - 'a' + 'A';
        if (!upper && c >= 'A' && c <= 'Z') return c - 'A' + 'a';
        return c;
    }
    for (auto& p : kLatin1Pairs)
        if (c == p[upper ? 1 : 0]) return p[upper ? 0 : 1];
    return c;
}

// With limit 5, GREETING becomes four letters and the zero byte. With a limit of 0 or less the
// destination must hold the whole text and its zero.
void FoldCopy(const char* source, char* destination, int limit, bool upper) {
    int i = 0;
    for (; source[i] && (limit <= 0 || i < limit - 1); ++i)
        destination[i] = char(Fold((unsigned char)source[i], upper));
    destination[i] = 0;
}

}  // namespace

void UpperCaseCopy(const char* source, char* destination, int limit) { FoldCopy(source, destination, limit, true); }
void LowerCaseCopy(const char* source, char* destination, int limit) { FoldCopy(source, destination, limit, false); }

std::string UpperCase(const std::string& text) {
    // One byte more than the text, for the zero that FoldCopy writes; the resize drops it again.
    std::string out(text.size() + 1, '\0');
    UpperCaseCopy(text.c_str(), out.data(), 0);
    out.resize(text.size());
    return out;
}

std::string LowerCase(const std::string& text) {
    std::string out(text.size() + 1, '\0');
    LowerCaseCopy(text.c_str(), out.data(), 0);
    out.resize(text.size());
    return out;
}

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The first vsnprintf, which only measures, uses up `args`, so the second needs its own copy.
    // An empty or failed result gives an empty string.
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out;
    if (n > 0) {
        std::vector<char> buffer(size_t(n) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, again);
        out.assign(buffer.data(), size_t(n));
    }
    va_end(again);
    return out;
}

TraceLog::~TraceLog() {
    if (stream_) std::fclose(stream_);
}

void TraceLog::WriteLog(const std::string& line) {
    // A window that reports 0 is dropped, but the line still goes to the file.
    if (window && !window(line)) window = nullptr;
    if (!stream_) {
        // Appending first creates the file without harm when it cannot be written; only then empty it.
        std::FILE* probe = std::fopen(fileName.c_str(), "ab");
        if (!probe) return;
        std::fclose(probe);
        stream_ = std::fopen(fileName.c_str(), "wb");
        if (!stream_) return;
    }
    std::fwrite(line.data(), 1, line.size(), stream_);
    // Flushed line by line, so the log is up to date if the program ends abruptly.
    std::fflush(stream_);
}

void TraceLog::Entering(const std::string& function) {
    if (Full()) WriteLog(indent + function + ": Entering\r\n");
}

void TraceLog::Leaving(const std::string& function) {
    // An empty indent means an outermost call, which is set apart by a blank line.
    if (Full()) WriteLog(indent + function + ": Leaving\r\n" + (indent.empty() ? "\r\n" : ""));
}

void TraceLog::Info(const std::string& text) {
    if (Full()) WriteLog(indent + "  " + text + "\r\n");
}

void TraceLog::Error(const std::string& text) {
    // Errors are written at two levels, the other lines only at Full.
    if (level == TraceLevel::Errors || level == TraceLevel::Full) WriteLog("ERROR - " + text + "\r\n\r\n");
}

void TraceLog::ParamText(int n, const char* label, const char* value) {
    if (!Full()) return;
    // A null value gets its own text, as it must not reach %s.
    Info(value ? Format("Parameter %d (%s) = %s", n, label, value) : Format("Parameter %d (%s) is a NULL string", n, label));
}

void TraceLog::ParamInt(int n, const char* label, int value) {
    if (Full()) Info(Format("Parameter %d (%s) = %d", n, label, value));
}

void TraceLog::ParamDouble(int n, const char* label, double value) {
    if (Full()) Info(Format("Parameter %d (%s) = %lf", n, label, value));
}

void TraceLog::ParamPointer(int n, const char* label, const void* value) {
    if (Full()) Info(Format(value ? "Parameter %d (%s) is a non-NULL pointer" : "Parameter %d (%s) is a NULL pointer", n, label));
}

void TraceLog::ReturnInt(int value) {
    if (Full()) Info("Return value = " + std::to_string(value));
}

void TraceLog::ReturnFloat(float value) {
    if (Full()) Info(Format("Return value = %f", double(value)));
}

void TraceLog::ReturnHandle(const void* handle) {
    if (Full() && handle) Info("Return value is a valid pointer");
}

void TraceLog::OutString(const char* text) {
    if (Full()) Info(text && *text ? Format("Outstring = %s", text) : std::string("Outstring is empty"));
}

}  // namespace speech

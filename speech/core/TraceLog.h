// The speech library's trace log: entry and exit lines, parameters, checks and errors, written to a text
// file (emptied by the first line of a run) and, when one is up, to the debug window.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace speech {

enum class TraceLevel { None, Errors, Full, NoOperation };

class TraceLog {
public:
    TraceLog() = default;
    ~TraceLog();
    TraceLog(const TraceLog&) = delete;
    TraceLog& operator=(const TraceLog&) = delete;

    TraceLevel level = TraceLevel::None;
    std::string indent;      // empty, or two blanks inside a nested call
    std::string fileName = "vxapi.log";
    // The debug window's line sink; a 0 result drops the window for the rest of the run.
    std::function<int(const std::string&)> window;

    void Entering(const std::string& function);
    void Leaving(const std::string& function);
    void Info(const std::string& text);
    void Error(const std::string& text);
    void ParamText(int n, const char* label, const char* value);
    void ParamInt(int n, const char* label, int value);
    void ParamDouble(int n, const char* label, double value);
    void ParamPointer(int n, const char* label, const void* value);
    void ReturnInt(int value);
    void ReturnFloat(float value);
    void ReturnHandle(const void* handle);
    void OutString(const char* text);

    void WriteLog(const std::string& line);

private:
    bool Full() const { return level == TraceLevel::Full; }
    std::FILE* stream_ = nullptr;
};

// Bounded 8-bit case folding of names and option texts: ASCII by the usual rule, and seventeen pairs of
// accented Latin-1 letters; every other byte from 0x80 on is left as it is. Copies at most limit - 1 bytes
// (the whole text when limit is 0 or less) and ends the destination with a zero byte.
void UpperCaseCopy(const char* source, char* destination, int limit);
void LowerCaseCopy(const char* source, char* destination, int limit);
std::string UpperCase(const std::string& text);
std::string LowerCase(const std::string& text);

// printf into a std::string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace speech

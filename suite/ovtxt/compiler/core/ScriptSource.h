// Script text: decoding a script file's bytes into UTF-16 and cutting it into numbered lines.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ovscript {

// The suite's text signature: U+FEFF, then "O" and "V" as UTF-16LE code units.
inline constexpr uint8_t kScriptSignature[6] = {0xFF, 0xFE, 'O', 0x00, 'V', 0x00};

// One line of a script, without its line end. A quoted string inside a command may run over a line end;
// such a line holds the line end (CR LF) inside the string and keeps the number of the line it began on.
struct ScriptLine {
    int number = 0;
    std::u16string text;
};

// A folder description: UTF-16LE after FF FE (with or without "OV"), UTF-8 after EF BB BF or when the bytes
// are valid UTF-8, else 8-bit text widened byte by byte (Latin-1).
std::u16string DecodeLooseText(std::span<const uint8_t> bytes);

// Cuts text into lines at CR LF, LF or CR. A line end inside a double-quoted string that stands inside
// angle brackets does not end the line.
std::vector<ScriptLine> SplitLines(std::u16string_view text);

// A lesson script's text read where it lies in the file's bytes (after the signature, UTF-16LE), up to its
// first U+0000.
class ScriptText {
public:
    ScriptText() = default;
    ScriptText(const uint8_t* units, size_t size) : units_(units), size_(size) {}
    char16_t operator[](size_t i) const { return char16_t(units_[2 * i] | units_[2 * i + 1] << 8); }
    size_t size() const { return size_; }

private:
    const uint8_t* units_ = nullptr;
    size_t size_ = 0;
};
// The text of a lesson script (the signature, then UTF-16LE text, up to its first U+0000), without a copy;
// nothing (and `error` says why) for a file without the signature or with an odd number of text bytes.
std::optional<ScriptText> LessonScriptText(std::span<const uint8_t> bytes, std::string* error);

// The lines of SplitLines one at a time, in one ScriptLine that each Next overwrites: no copy of the text is
// kept beside it. Without `wholeLines` each line's text holds its first character only (enough to tell its
// kind), for a quick count.
template <class TextT>
class BasicLineWalker {
public:
    explicit BasicLineWalker(TextT text, bool wholeLines = true) : text_(text), whole_(wholeLines) { line_.number = 1; }
    // The next line, or nullptr after the last.
    const ScriptLine* Next();

private:
    TextT text_;
    bool whole_;
    size_t at_ = 0;
    int number_ = 1;
    bool done_ = false;
    ScriptLine line_;
};
using LineWalker = BasicLineWalker<std::u16string_view>;
using ScriptLineWalker = BasicLineWalker<ScriptText>;

// UTF-8 for messages.
std::string ToUtf8(std::u16string_view text);

}  // namespace ovscript

// The compiler of keyboard-map sources (.MAP text) into keyboard files (.OVK) and of character-information
// sources (winorvan.inf) into the character-information file (winorvan.ogi). The whole source is read before
// anything is written, so a source with an error leaves no output and an earlier output file as it was.
//
// Keyboard source, sections in this order:
//   [map] pairs (typed, produced)   [alpha] [punctuation] [space] (the first is the space) [digit] [vowel]
//   [upper/lower] pairs   [accent/noaccent] pairs (accented, base; the order numbers a base's tones)
//   [combinations] entries {nnmm} n keys m outputs (optional)   [Position] groups of four: isolated, initial,
//   medial, final (optional)   [accents] pairs (name, key)   one [<name>] section per accent: pairs (base,
//   accented)   [endv1]
// Character-information source: [non-spacingmarks] [punctuation] [upper/lower] pairs [accent/noaccent] pairs
// [endv1]
#pragma once

#include "base/core/FileIO.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kbdcompile {

constexpr size_t kMaxAccents = 20;
constexpr size_t kMaxCodeUnits = 12500;      // units of the code area
constexpr size_t kAccentNameKept = 12;       // characters of an accent name that are kept
constexpr size_t kErrorTextShown = 64;       // characters of a token or word that an error message shows whole

enum class SourceKind { Keyboard, CharInfo };

// Where a compilation stopped: the token at fault or the last token or word read, whole, and its own line,
// counted from 1.
struct CompileError {
    std::string word;
    unsigned line = 0;
};

struct CompileOutput {
    bool ok = false;
    std::vector<uint8_t> bytes;  // the whole file, when ok
    CompileError error;          // when not ok
};

// Byte 62 of the compiled file's header: the end-of-text mark, or the '&' of the older header that the
// dictionary-module editor writes. Readers look at neither.
constexpr uint8_t kHeaderMark = 0x1A;
constexpr uint8_t kOldGenHeaderMark = '&';

// Compiles a source held in memory. Never throws.
CompileOutput CompileKeyboard(std::string_view source);
CompileOutput CompileCharInfo(std::string_view source);
CompileOutput Compile(SourceKind kind, std::string_view source, uint8_t headerMark = kHeaderMark);

// The error message: `format` with its %s replaced by the word and its %u by the line ("%%" gives "%").
std::string FormatCompileError(std::string_view format, const CompileError& error);
// The message texts of the editor's resources, in English, for the command-line compiler.
constexpr char kParseErrorFormat[] = "ERROR - Can't parse at `%s' near line %u";
constexpr char kKeyboardCreated[] = "Language keyboard file successfully created";
constexpr char kCharInfoCreated[] = "Global language information file successfully created";

// Writes a file whole: the bytes go to a new file beside the target, reach the disk and then replace it. On
// failure the target is as it was and `error` says why.
using base::WriteFileReplacing;

}  // namespace kbdcompile

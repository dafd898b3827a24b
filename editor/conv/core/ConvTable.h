// The editor's conversion tables: the 101 conversion choices, the table files behind them, and the one table
// that is loaded at a time for a load, save or clipboard operation.
#pragma once
#include "base/core/ByteCursor.h"
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace conv {

constexpr int kConversionCount = 101;  // choices 0..100
constexpr size_t kMaxPairedRecords = 32766;

enum class ConvKind {
    SingleByte,   // N little-endian characters for bytes 1..N
    DoubleByte,   // 4-byte records: code low, code high, character high, character low
    ModalDouble,  // double-byte tables written in 7 bits with escape sequences
    Remap,        // 4-byte records: source character then target character, both high byte first
    ThreeByte,    // 5-byte records: 24-bit code, most significant byte first, then the character
};

// The kind of a choice 0..100 (out-of-range choices are single-byte; callers check the range).
ConvKind KindOfChoice(int choice);
// True when the choice's file holds paired records (every kind but single-byte).
inline bool IsPairedChoice(int choice) { return KindOfChoice(choice) != ConvKind::SingleByte; }
// The table file of a choice 0..100 ("OV2&D437.TAB" ...); modal choices share the file of their 8-bit form.
const char* ConvTableFileName(int choice);

// Why a table could not be loaded; the message texts are the ones the loader's box shows.
enum class ConvLoadError { None, CannotOpen, EntryCount, Unsorted, NoMemory };
// The box text for an error about `path` ("Cannot open conversion table %s" ...).
std::string ConvLoadMessage(ConvLoadError error, const std::string& path);
// The caption of the loader's boxes.
inline constexpr const char* kConvTableCaption = "Author/Versedit";

// One loaded table: its codes (8-, 16- or 24-bit) and characters, record by record, in code order. Reading a code
// gives what halving the code column finds, writing a character what a scan from the first record finds; both
// go through indexes built at load, so that large tables stay fast both ways.
class ConvTable {
public:
    ConvTable() { FillByteChars(); }
    // Reads a table file's bytes for a choice; false with the error when the file's size or order is wrong.
    bool Parse(int choice, base::ByteSpan file, ConvLoadError* error);
    void Clear();
    bool Loaded() const { return loaded_; }
    int Choice() const { return choice_; }
    ConvKind Kind() const { return kind_; }
    size_t Size() const { return chars_.size(); }

    // Single-byte: the character of byte b (1..N), else b itself; the byte of a character (1 + the index of its
    // first entry), else a space.
    uint16_t ByteCodeToUnicode(uint8_t b) const { return byteChars_[b]; }
    uint8_t UnicodeToByteCode(uint16_t ch) const;
    // Paired tables: the character of a code, 0 when absent (halving the code column); the code of a character,
    // false when absent (the first record that holds it). For remaps the code is the source character.
    uint16_t CodeToUnicode(uint32_t code) const {
        if (!charOfCode_.empty()) return code < 0x10000 ? charOfCode_[code] : 0;
        return SearchCode(code);
    }
    bool UnicodeToCode(uint16_t ch, uint32_t* code) const;
    // True when a record holds the character, so that writing it keeps it.
    bool Holds(uint16_t ch) const { return loaded_ && firstOfChar_[ch] != 0; }
    // True when some record's code lies below 0x100 and equals b (a one-byte code of a double-byte set).
    bool HasOneByteCode(uint8_t b) const { return oneByte_[b]; }

private:
    uint16_t SearchCode(uint32_t code) const;
    void FillByteChars();

    bool loaded_ = false;
    int choice_ = -1;
    ConvKind kind_ = ConvKind::SingleByte;
    std::vector<uint32_t> codes_;
    std::vector<uint16_t> chars_;
    std::vector<uint32_t> firstOfChar_;  // by character: 1 + its first record, 0 when none holds it
    std::vector<uint16_t> charOfCode_;   // by 16-bit code: its character, 0 when absent
    bool oneByte_[256] = {};
    uint16_t byteChars_[256];  // what ByteCodeToUnicode gives for each byte
};

// The table state of the process: one table at a time, read from the conversions folder.
void SetConversionsFolder(const std::filesystem::path& folder);
// The loaded table (empty when none is loaded).
const ConvTable& LoadedConvTable();
// Loads the table of a choice after releasing the loaded one. On failure the table state is empty and `box`
// (when given) receives the message to show. LoadByteConvTable wants a single-byte choice, LoadPairedConvTable
// any other; either refuses a choice outside 0..100 with the "cannot open" message.
bool LoadByteConvTable(int choice, std::string* box = nullptr);
bool LoadPairedConvTable(int choice, std::string* box = nullptr);
void ReleaseConvTable();

}  // namespace conv

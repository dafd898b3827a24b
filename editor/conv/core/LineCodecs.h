// Line converters between UTF-16 and the encodings of the conversion tables, UTF-8 and UTF-7. A decoder reads
// one line of bytes (without its line end) and appends its UTF-16 units; an encoder appends the bytes of one line
// of UTF-16 and, after a hard line end, CR LF. Nothing is read outside the given line.
#pragma once
#include "editor/conv/core/ConvTable.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace conv {

using Units = std::u16string;
using Text = std::u16string_view;
using Line = std::basic_string_view<uint8_t>;

inline constexpr char16_t kReplacement = 0xFFFD;

// Single-byte: a byte 1..N of the table is its entry, any other byte (and every byte without a table) itself.
void DecodeByteLine(const ConvTable& table, Line in, Units& out);
// One character in a single-byte choice: 1 + its first entry, a space when the table lacks it, its low 8 bits
// without a table.
uint8_t EncodeConvChar(const ConvTable& table, char16_t ch);
void EncodeByteLine(const ConvTable& table, Text in, bool hardEnd, std::string& out);

// Double-byte and modal double-byte (ISO-2022 escapes). `corrupt` (when given) is set when an escape came in
// the middle of a pair.
void DecodeDoubleByteLine(const ConvTable& table, Line in, Units& out, bool* corrupt = nullptr);
void EncodeDoubleByteLine(const ConvTable& table, Text in, bool hardEnd, std::string& out);

// Remaps: read maps source characters from U+0080 up to their targets, write maps targets above U+00FF back.
void Decode16BitLine(const ConvTable& table, Units& line);
void Decode16BitLine(const ConvTable& table, char16_t* units, size_t n);
void Encode16BitLine(const ConvTable& table, Text in, bool hardEnd, std::u16string& out);

// Three-byte codes: EACC, CCCII (ESC $ 1 / ESC ( B) and the transliterations (99, 100).
void Decode24BitLine(const ConvTable& table, Line in, Units& out);
void Encode24BitLine(const ConvTable& table, Text in, bool hardEnd, std::string& out);

// UTF-8: each bad sequence (a stray or missing continuation byte, an overlong form, a surrogate, a value above
// U+10FFFF, a 5- or 6-byte lead) gives U+FFFD; characters above U+FFFF become surrogate pairs.
void DecodeUtf8(Line in, Units& out);
// Below U+0080 one byte, below U+0800 two, else three; a surrogate pair one four-byte sequence.
void EncodeUtf8(Text in, bool hardEnd, std::string& out);
// UTF-7 with the direct characters of sets D and O, space, tab, CR and LF. Bad base64 and a run left with
// stray bits give U+FFFD.
void DecodeUtf7(Line in, Units& out);
void EncodeUtf7(Text in, bool hardEnd, std::string& out);

}  // namespace conv

// Reading the operand text of a command and writing the operand's bytes: the pieces that the operand syntaxes
// of the command table and the few commands with encoders of their own are made of.
#pragma once

#include "suite/ovtxt/compiler/core/LineItems.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ovscript {

using Bytes = std::vector<uint8_t>;

// Block building blocks, shared with the answer lists.
void PutU16(Bytes& b, uint16_t v);
void PutU32(Bytes& b, uint32_t v);
void PutText16(Bytes& b, std::u16string_view text);  // UTF-16LE and a zero terminator
void PutText8(Bytes& b, std::u16string_view ascii);  // 8-bit and a zero terminator

// COLORREF of a colour keyword; false when the keyword is no colour.
bool ColourValue(Kw kw, uint32_t* colourref);
// Colour keyword of a word.
bool ParseColour(const std::u16string& word, uint32_t* colourref);

// Checks a label: 1 to 15 characters of letters, digits, '_', '.', '-'.
bool IsLabel(std::u16string_view label);

// A whole number in [lo, hi]; throws ScriptError naming `what` otherwise.
long ParseNumber(std::u16string_view text, long lo, long hi, const char* what);

// The command as its author knows it: <NAME>.
std::string CommandName(const Item& c);

// The operand readers below throw ScriptError with the command's name and what is wrong.
[[noreturn]] void Fail(const Item& c, const std::string& what);

// An operand word that is the keyword `kw` (not quoted).
bool Is(const Token& t, Kw kw);

void NoOperands(const Item& c);

// The one operand of a command that takes a name or text (quoted or not); the whole operand text when it
// is not quoted, so that names may hold no blanks but texts may.
std::u16string OneText(const Item& c, bool allowEmpty = false);
// A name that the player narrows to 8 bits: printable ASCII without blanks.
std::u16string OneName(const Item& c, size_t maxLength, const char* what);
// The one file-name operand of a command that takes nothing else.
std::u16string OneFileName(const Item& c, size_t maxLength, const char* what);
// The one name operand of a media command; with `recording`, a recording's name (RecordingName).
std::u16string OneMediaName(const Item& c, const char* what, bool recording = false);

// A file name that the player opens or creates: it stays inside the lesson's folder by the one rule the
// player's file commands share (no "..", no root, drive or UNC name, no stream, no device such as CON).
void Confine(const Item& c, std::u16string_view name, const char* what);
// A file or clip name that the player looks up beside the lesson. Written plain it is ASCII without blanks;
// in double quotes it may hold blanks and any letters. Either way it is confined to the lesson's folder.
std::u16string MediaName(const Item& c, const Token& t, const char* what);
// A media name that the player records into or deletes: a wave file (".wav"), so that a lesson can neither
// overwrite nor remove any other file of its folder.
std::u16string RecordingName(const Item& c, const Token& t, const char* what);
// A file name that the player narrows to 8 bits: plain ASCII, confined to the lesson's folder.
std::u16string AsciiFileName(const Item& c, const Token& t, size_t maxLength, const char* what);

// A window by name or number at tok[*i] (TUTORIAL takes its number from the next operand); advances *i.
uint16_t WindowNumber(const std::vector<Token>& tok, size_t* i, const Item& c);
// The whole operand as one window; 0 when it is empty and `optional`.
uint16_t WindowOperand(const Item& c, bool optional);

long RequiredNumber(const Item& c, long lo, long hi, const char* what);
long OptionalNumber(const Item& c, long def, long lo, long hi, const char* what);

uint32_t ColourOperand(const Token& t, const Item& c);

}  // namespace ovscript

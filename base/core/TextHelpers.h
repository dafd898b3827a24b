// Small text helpers shared by every module: trimming, ASCII case folding, and the plain 8-bit / 16-bit
// widening in which each byte is one character (no code page involved).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace base {

inline constexpr std::string_view kBlanks = " \t";
inline constexpr std::u16string_view kBlanks16 = u" \t";
// Blanks and the control characters \t \n \v \f \r.
inline constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
inline constexpr std::u16string_view kWhiteSpace16 = u" \t\n\v\f\r";

// `s` without the characters of `chars` at either end.
std::string_view Trim(std::string_view s, std::string_view chars = kBlanks);
std::u16string_view Trim(std::u16string_view s, std::u16string_view chars = kBlanks16);

constexpr char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
constexpr char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; }
std::string LowerAscii(std::string s);
// Equal when they differ only in the case of ASCII letters.
bool EqualNoCase(std::string_view a, std::string_view b);

// Each byte becomes the character of the same number (0-255).
std::u16string Widen(std::string_view bytes);
// Each character becomes its low byte; meant for text known to hold characters below 256.
std::string Narrow(std::u16string_view text);

// The host part of a network address may carry a port ("host:2121"); `port` stays 0 without one. False for an
// empty host or a port that is not a number from 1 to 65535.
bool SplitHostPort(std::string_view text, std::string* host, uint16_t* port);

}  // namespace base

// The source tokenizer; see InfTokenizer.h.
#include "base/core/InfTokenizer.h"

namespace base {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool InfTokenizer::SkipBlanks() {
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c == ';') {
            // A comment runs to the end of its line; the line break itself is counted below.
            while (pos_ < text_.size() && text_[pos_] != '\r' && text_[pos_] != '\n') ++pos_;
            continue;
        }
        if (!IsBlank(c)) return true;
        // CR counts at once and LF counts only when no CR stands before it, so "\r\n" adds one
        // line and "\r\n\n" adds two. The test looks back into the text, so it holds even when an
        // earlier read stopped between the two.
        if (c == '\r' || (c == '\n' && (pos_ == 0 || text_[pos_ - 1] != '\r'))) ++line_;
        ++pos_;
    }
    return false;
}

// At the end of the text this returns false with BadToken() false, and Code() and TokenText()
// still describe the token before.
bool InfTokenizer::ReadCharCode() {
    sectionStart_ = false;
    badToken_ = false;
    if (!SkipBlanks()) return false;
    tokenStart_ = pos_;
    tokenLine_ = line_;
    const char c = text_[pos_++];
    if (c == '{') return ReadHexCode();
    // Going through unsigned char keeps byte 0xE9 as U+00E9; where char is signed, a direct
    // conversion would give 0xFFE9.
    code_ = char16_t(static_cast<unsigned char>(c));
    sectionStart_ = c == '[';
    return true;
}

bool InfTokenizer::ReadHexCode() {
    unsigned value = 0;
    size_t digits = 0;
    for (size_t scanned = 0; scanned < kMaxBraceScan && pos_ < text_.size(); ++scanned) {
        const char c = text_[pos_++];
        if (c == '}') {
            // A code of five digits or more names no 16-bit unit; taking it as 0 would compile a wrong table.
            if (digits > 4) break;
            code_ = char16_t(value);
            return true;
        }
        const int v = HexValue(c);
        if (v < 0) break;
        // {05D0} builds up as 0, 5, 0x5D, 0x5D0. The mask only bounds longer runs, which the digit
        // count rejects at the brace.
        value = (value << 4 | unsigned(v)) & 0xFFFFF;
        ++digits;
    }
    // The cursor stays just past the character that ended the scan, so a caller that reads on
    // resumes inside the bad token.
    badToken_ = true;
    return false;
}

std::string_view InfTokenizer::TokenText() const {
    if (tokenStart_ >= text_.size()) return {};
    if (text_[tokenStart_] != '{') return text_.substr(tokenStart_, 1);
    size_t end = tokenStart_ + 1;
    while (end < text_.size() && end - tokenStart_ <= kMaxBraceScan && !IsBlank(text_[end]) && text_[end] != '}') {
        ++end;
    }
    if (end < text_.size() && text_[end] == '}') ++end;
    return text_.substr(tokenStart_, end - tokenStart_);
}

std::string_view InfTokenizer::WordText() const {
    size_t end = wordStart_;
    while (end < text_.size() && !IsBlank(text_[end])) ++end;
    return text_.substr(wordStart_, end - wordStart_);
}

bool InfTokenizer::ReadWord() { return SkipBlanks() && ReadWordHere(); }

// Does not skip comments, so a ';' met here becomes part of the word. A run longer than kMaxWord
// leaves the cursor inside it, and the next read takes the remainder as a separate word.
bool InfTokenizer::ReadWordHere() {
    word_.clear();
    wordStart_ = pos_;
    wordLine_ = line_;
    while (pos_ < text_.size() && !IsBlank(text_[pos_]) && word_.size() < kMaxWord) word_ += text_[pos_++];
    return !word_.empty();
}

bool InfTokenizer::TakeSectionStart() {
    // Blanks and comments stay consumed even when no '[' follows.
    if (!SkipBlanks() || text_[pos_] != '[') return false;
    ++pos_;
    sectionStart_ = true;
    return true;
}

}  // namespace base

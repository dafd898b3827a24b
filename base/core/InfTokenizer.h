// The tokenizer of the 8-bit character sources (keyboard maps, character information, the Arabic mark table):
// text read as blanks, comments, one-character tokens, braced hexadecimal tokens and words (section and accent
// names).
//
//   blanks    space, tab, CR, LF; every line break counts one line (CR LF, lone LF or lone CR)
//   comments  ';' where a token may start, to the end of the line
//   tokens    one byte, read as U+0000-U+00FF; or '{' 1-4 hexadecimal digits '}' ("{}" gives 0; five or more
//             digits, any other character inside, or no '}' within 30 characters, is an error)
//   words     up to 30 non-blank characters
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace base {

class InfTokenizer {
public:
    static constexpr size_t kMaxWord = 30;
    static constexpr size_t kMaxBraceScan = 30;

    // Reads `text`, which must outlive the tokenizer.
    explicit InfTokenizer(std::string_view text) : text_(text) {}

    // Skips blanks and comments. False when the end of the text is reached.
    bool SkipBlanks();
    // Reads the next token after blanks and comments. False at the end of the text or on a bad braced token
    // (BadToken() then says which).
    bool ReadCharCode();
    char16_t Code() const { return code_; }
    // True when the token just read was a plain '[' (a braced {005B} is an ordinary token).
    bool IsSectionStart() const { return sectionStart_; }
    bool BadToken() const { return badToken_; }
    // The source text of the last token read (a braced token up to its '}' or the next blank, even when it is
    // bad), and the line it starts on.
    std::string_view TokenText() const;
    unsigned TokenLine() const { return tokenLine_; }

    // Reads a word after blanks and comments (ReadWord), or right at the cursor (ReadWordHere, for the name that
    // follows a section's '['). False when there is none.
    bool ReadWord();
    bool ReadWordHere();
    // True when the next thing after blanks and comments is a plain '[', which is then taken.
    bool TakeSectionStart();

    const std::string& Word() const { return word_; }  // the last word read
    // The source text of the last word read, whole: its run of non-blank characters, past the characters the
    // word keeps (for a message that names it); and the line it is on.
    std::string_view WordText() const;
    unsigned WordLine() const { return wordLine_; }
    unsigned Line() const { return line_; }              // lines passed, counted from 0
    bool AtEnd() const { return pos_ >= text_.size(); }

private:
    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    bool ReadHexCode();

    std::string_view text_;
    size_t pos_ = 0;
    unsigned line_ = 0;
    size_t tokenStart_ = 0;
    unsigned tokenLine_ = 0;
    size_t wordStart_ = 0;
    unsigned wordLine_ = 0;
    char16_t code_ = 0;
    bool sectionStart_ = false;
    bool badToken_ = false;
    std::string word_;
};

}  // namespace base

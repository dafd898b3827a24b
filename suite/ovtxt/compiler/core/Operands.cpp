// Reading the operand text of a command and writing the operand's bytes.
#include "suite/ovtxt/compiler/core/Operands.h"

#include "lessonfile/core/LessonNames.h"
#include "suite/ovtxt/compiler/core/ScriptSource.h"

namespace ovscript {

// Writes the low byte first by shifting, so the result does not depend on the byte order of the
// machine.
void PutU16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void PutU32(Bytes& b, uint32_t v) {
    // Low byte first again: 0x00112233 is written as 33 22 11 00.
    for (int s = 0; s < 32; s += 8) b.push_back(uint8_t(v >> s));
}

void PutText16(Bytes& b, std::u16string_view text) {
    for (char16_t c : text) PutU16(b, c);
    PutU16(b, 0);
}

// The cast keeps only the low 8 bits, so the text must have been checked as ASCII before: U+0141
// would come out as the letter A (0x41).
void PutText8(Bytes& b, std::u16string_view ascii) {
    for (char16_t c : ascii) b.push_back(uint8_t(c));
    b.push_back(0);
}

std::string CommandName(const Item& c) { return "<" + std::string(Text(c.kw)) + ">"; }

void Fail(const Item& c, const std::string& what) { throw ScriptError(CommandName(c) + ": " + what); }

// A quoted word never counts as a keyword, even when its letters match one.
bool Is(const Token& t, Kw kw) { return !t.quoted && FindKeyword(t.text) == kw; }

// Only text that both begins and ends with a quote goes through Tokenize, which removes the quotes
// and resolves the escapes. Other text is returned as it stands, blanks and commas included.
std::u16string OneText(const Item& c, bool allowEmpty) {
    std::u16string t = c.text;
    if (t.size() >= 2 && t.front() == u'"' && t.back() == u'"') {
        std::vector<Token> tok = Tokenize(t);
        t = tok.empty() ? std::u16string() : tok[0].text;
    }
    if (t.empty() && !allowEmpty) Fail(c, "an operand is missing");
    return t;
}

std::u16string OneName(const Item& c, size_t maxLength, const char* what) {
    std::u16string t = OneText(c);
    // IsAscii lets the blank through but not tabs or line breaks, so the blank is the only
    // separator that needs a test of its own.
    if (!IsAscii(t) || t.find(u' ') != std::u16string::npos)
        Fail(c, std::string(what) + " must be plain ASCII without blanks");
    if (t.size() > maxLength) Fail(c, std::string(what) + " is longer than " + std::to_string(maxLength) + " characters");
    return t;
}

void Confine(const Item& c, std::u16string_view name, const char* what) {
    std::string why;
    if (!lessonfile::IsConfinedName(ToUtf8(name), &why))
        Fail(c, std::string(what) + " \"" + ToUtf8(name) + "\" must stay in the lesson's folder (it has " + why + ")");
}

// The token's quoted flag chooses the rule for the characters, so the caller must pass the token
// as Tokenize made it. The length is counted in UTF-16 units, and the confinement check applies to
// both forms.
std::u16string MediaName(const Item& c, const Token& t, const char* what) {
    const std::u16string& n = t.text;
    if (n.empty()) Fail(c, std::string(what) + " is missing");
    if (n.size() > 259) Fail(c, std::string(what) + " is longer than 259 characters");
    if (t.quoted) {
        // Quoted names skip the ASCII test, which would have caught control characters, so they
        // are looked for here.
        for (char16_t ch : n)
            if (ch < 0x20 || ch == 0x7F) Fail(c, std::string(what) + " holds a control character");
    } else if (!IsAscii(n) || n.find(u' ') != std::u16string::npos) {
        Fail(c, std::string(what) + " must be plain ASCII without blanks, or stand in double quotes");
    }
    Confine(c, n, what);
    return n;
}

std::u16string RecordingName(const Item& c, const Token& t, const char* what) {
    // MediaName goes first, so the name is known to be present and confined before its kind is
    // checked.
    std::u16string n = MediaName(c, t, what);
    std::string why;
    if (!lessonfile::IsRecordingName(ToUtf8(n), &why))
        Fail(c, std::string(what) + " \"" + ToUtf8(n) + "\" names no recording: the player records into and deletes "
                "wave files (.wav) only");
    return n;
}

// Unlike OneName this does not refuse blanks, so a quoted name may hold them as long as it is
// ASCII.
std::u16string AsciiFileName(const Item& c, const Token& t, size_t maxLength, const char* what) {
    if (t.text.empty()) Fail(c, std::string(what) + " is missing");
    if (!IsAscii(t.text)) Fail(c, std::string(what) + " must be plain ASCII");
    if (t.text.size() > maxLength) Fail(c, std::string(what) + " is longer than " + std::to_string(maxLength) + " characters");
    Confine(c, t.text, what);
    return t.text;
}

std::u16string OneFileName(const Item& c, size_t maxLength, const char* what) {
    std::u16string t = OneName(c, maxLength, what);
    Confine(c, t, what);
    return t;
}

// Tokenizes the operand itself instead of using OneText, because MediaName needs to know whether
// the name stood in quotes.
std::u16string OneMediaName(const Item& c, const char* what, bool recording) {
    std::vector<Token> tok = Tokenize(c.text);
    if (tok.empty()) Fail(c, "an operand is missing");
    if (tok.size() != 1) Fail(c, "needs one name (in double quotes when it holds blanks)");
    return recording ? RecordingName(c, tok[0], what) : MediaName(c, tok[0], what);
}

// Tries the keywords first and then a plain number. The index moves past every token used, two for
// TUTORIAL with its number, so the caller can go on with the next operand or see that some are
// left over.
uint16_t WindowNumber(const std::vector<Token>& tok, size_t* i, const Item& c) {
    if (*i >= tok.size()) Fail(c, "a window is missing");
    const Token& t = tok[(*i)++];
    // A quoted word is not looked up as a keyword and falls through to ParseNumber, so "2" in
    // quotes still passes but QUESTION in quotes does not.
    std::optional<Kw> kw = t.quoted ? std::nullopt : FindKeyword(t.text);
    if (kw == Kw::Diagnostic) return 1;
    if (kw == Kw::Question) return 2;
    if (kw == Kw::Text) return 3;
    if (kw == Kw::Directions) return 4;
    if (kw == Kw::Popup) return 5;
    if (kw == Kw::Tutorial) {
        if (*i >= tok.size()) Fail(c, "TUTORIAL needs its number (1 to 12)");
        // Tutorial windows are numbered from 0x11: TUTORIAL 3 gives 0x13, and TUTORIAL 12 gives
        // 0x1C, the upper limit for a window given by number below.
        return uint16_t(0x10 + ParseNumber(tok[(*i)++].text, 1, 12, "tutorial number"));
    }
    long n = ParseNumber(t.text, 0, 0x1C, "window");
    // Leaves 0 to 5 and 17 to 28; the numbers 6 to 16 lie between the named windows and the
    // tutorial ones.
    if (n > 5 && n < 0x11) Fail(c, "there is no window " + std::to_string(n));
    return uint16_t(n);
}

uint16_t WindowOperand(const Item& c, bool optional) {
    std::vector<Token> tok = Tokenize(c.text);
    if (tok.empty()) {
        // A written 0 is accepted as a window number too, so the caller cannot tell it from an
        // operand left out.
        if (optional) return 0;
        Fail(c, "a window is missing");
    }
    size_t i = 0;
    uint16_t w = WindowNumber(tok, &i, c);
    if (i != tok.size()) Fail(c, "too many operands");
    return w;
}

long OptionalNumber(const Item& c, long def, long lo, long hi, const char* what) {
    std::vector<Token> tok = Tokenize(c.text);
    // The default is returned as given, without a check against the limits, so it may lie outside
    // them to mark a missing operand.
    if (tok.empty()) return def;
    if (tok.size() > 1) Fail(c, "too many operands");
    return ParseNumber(tok[0].text, lo, hi, what);
}

long RequiredNumber(const Item& c, long lo, long hi, const char* what) {
    std::vector<Token> tok = Tokenize(c.text);
    if (tok.size() != 1) Fail(c, std::string("needs one number: ") + what);
    return ParseNumber(tok[0].text, lo, hi, what);
}

void NoOperands(const Item& c) {
    // ParseItems has already trimmed the operand text, so blanks after the command name do not
    // count as operands.
    if (!c.text.empty()) Fail(c, "takes no operands");
}

uint32_t ColourOperand(const Token& t, const Item& c) {
    uint32_t v = 0;
    if (t.quoted || !ParseColour(t.text, &v)) Fail(c, "\"" + ToUtf8(t.text) + "\" is not a colour name");
    return v;
}

bool ParseColour(const std::u16string& word, uint32_t* colourref) {
    std::optional<Kw> kw = FindKeyword(word);
    return kw && ColourValue(*kw, colourref);
}

// Works without a message of its own, so the caller has to say what is wrong with the label.
bool IsLabel(std::u16string_view label) {
    if (label.empty() || label.size() > 15) return false;
    for (char16_t c : label)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
              c == u'.' || c == u'-'))
            return false;
    return true;
}

// Reads an optional sign and decimal digits, with blanks allowed around the whole but not inside.
// Empty text, a sign alone and a stray character all clear the same flag and end in the same
// message.
long ParseNumber(std::u16string_view text, long lo, long hi, const char* what) {
    std::u16string t(Trim(text));
    bool ok = !t.empty();
    long v = 0;
    size_t i = 0;
    bool negative = false;
    if (ok && (t[0] == u'-' || t[0] == u'+')) {
        negative = t[0] == u'-';
        i = 1;
        ok = t.size() > 1;
    }
    for (; ok && i < t.size(); ++i) {
        if (t[i] < u'0' || t[i] > u'9') ok = false;
        else if ((v = v * 10 + (t[i] - u'0')) > 1000000000L) ok = false;
    }
    // The sign is applied before the range test, so "-5" fails where lo is 0, and "+7" is the same
    // as 7.
    if (negative) v = -v;
    if (!ok || v < lo || v > hi)
        throw ScriptError(std::string(what) + " must be a number from " + std::to_string(lo) + " to " +
                          std::to_string(hi) + ", not \"" + ToUtf8(t) + "\"");
    return v;
}

}  // namespace ovscript

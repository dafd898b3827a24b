// Encoding script commands into the player's command groups.
#include "CommandEncoder.h"

#include "LessonNames.h"
#include "ScriptSource.h"

#include <cstdlib>

namespace ovscript {

void PutU16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void PutU32(Bytes& b, uint32_t v) {
    for (int s = 0; s < 32; s += 8) b.push_back(uint8_t(v >> s));
}

void PutText16(Bytes& b, std::u16string_view text) {
    for (char16_t c : text) PutU16(b, c);
    PutU16(b, 0);
}

void PutText8(Bytes& b, std::u16string_view ascii) {
    for (char16_t c : ascii) b.push_back(uint8_t(c));
    b.push_back(0);
}

namespace {

constexpr uint16_t kLabelRange = 0x00FF;
constexpr uint32_t kWindowColour = 0xFFFFFFFF;   // an object takes the window's own colour

// The colour command of a colour keyword; code 0 when the keyword is no colour.
NoOperandOp ColourOpcode(Kw kw) {
    switch (kw) {
    case Kw::Red: case Kw::RedShort: return op::kRed;
    case Kw::Green: case Kw::GreenShort: return op::kGreen;
    case Kw::Blue: case Kw::BlueShort: return op::kBlue;
    case Kw::White: case Kw::WhiteShort: return op::kWhite;
    case Kw::Black: case Kw::BlackShort: return op::kBlack;
    case Kw::Cyan: return op::kCyan;
    case Kw::Yellow: case Kw::YellowShort: return op::kYellow;
    case Kw::Purple: return op::kPurple;
    case Kw::DkBlue: return op::kDkBlue;
    case Kw::DkGreen: return op::kDkGreen;
    case Kw::DkCyan: return op::kDkCyan;
    case Kw::DkRed: return op::kDkRed;
    case Kw::DkPurple: return op::kDkPurple;
    case Kw::DkGray: return op::kDkGray;
    case Kw::Olive: return op::kOlive;
    case Kw::Pink: return op::kPink;
    case Kw::Peach: return op::kPeach;
    case Kw::Orange: return op::kOrange;
    case Kw::Brown: return op::kBrown;
    case Kw::LtYellow: return op::kLtYellow;
    case Kw::LtGray: return op::kLtGray;
    case Kw::LtGreen: return op::kLtGreen;
    case Kw::Gray: return op::kGray;
    default: return {0};
    }
}

// The style toggle a keyword writes; code 0 when it is none.
NoOperandOp ToggleOpcode(Kw kw) {
    switch (kw) {
    case Kw::Bold: case Kw::BoldLong: return op::kBold;
    case Kw::Italic: case Kw::ItalicLong: return op::kItalic;
    case Kw::Underline: case Kw::UnderlineLong: return op::kUnderline;
    case Kw::StrikeOut: return op::kStrikeOut;
    case Kw::Highlight: return op::kHighlight;
    default: return {0};
    }
}

int SizeClassOf(Kw kw) {
    switch (kw) {
    case Kw::FsTiny: return 0;
    case Kw::FsFine: return 1;
    case Kw::FsSmall: return 2;
    case Kw::FsMedium: return 3;
    case Kw::FsLarge: return 4;
    case Kw::FsXLarge: return 5;
    case Kw::FsHuge: return 6;
    default: return -1;
    }
}

std::string Name(const Item& c) { return "<" + std::string(Text(c.kw)) + ">"; }

[[noreturn]] void Fail(const Item& c, const std::string& what) { throw ScriptError(Name(c) + ": " + what); }

bool Is(const Token& t, Kw kw) { return !t.quoted && FindKeyword(t.text) == kw; }

// The one operand of a command that takes a name or text (quoted or not); the whole operand text when it
// is not quoted, so that names may hold no blanks but texts may.
std::u16string OneText(const Item& c, bool allowEmpty = false) {
    std::u16string t = c.text;
    if (t.size() >= 2 && t.front() == u'"' && t.back() == u'"') {
        std::vector<Token> tok = Tokenize(t);
        t = tok.empty() ? std::u16string() : tok[0].text;
    }
    if (t.empty() && !allowEmpty) Fail(c, "an operand is missing");
    return t;
}

// A name that the player narrows to 8 bits: printable ASCII without blanks.
std::u16string OneName(const Item& c, size_t maxLength, const char* what) {
    std::u16string t = OneText(c);
    if (!IsAscii(t) || t.find(u' ') != std::u16string::npos)
        Fail(c, std::string(what) + " must be plain ASCII without blanks");
    if (t.size() > maxLength) Fail(c, std::string(what) + " is longer than " + std::to_string(maxLength) + " characters");
    return t;
}

// A file name that the player opens or creates: it stays inside the lesson's folder by the one rule the
// player's file commands share (no "..", no root, drive or UNC name, no stream, no device such as CON).
void Confine(const Item& c, std::u16string_view name, const char* what) {
    std::string why;
    if (!lessonfile::IsConfinedName(ToUtf8(name), &why))
        Fail(c, std::string(what) + " \"" + ToUtf8(name) + "\" must stay in the lesson's folder (it has " + why + ")");
}

// A file or clip name that the player looks up beside the lesson. Written plain it is ASCII without blanks;
// in double quotes it may hold blanks and any letters. Either way it is confined to the lesson's folder.
std::u16string MediaName(const Item& c, const Token& t, const char* what) {
    const std::u16string& n = t.text;
    if (n.empty()) Fail(c, std::string(what) + " is missing");
    if (n.size() > 259) Fail(c, std::string(what) + " is longer than 259 characters");
    if (t.quoted) {
        for (char16_t ch : n)
            if (ch < 0x20 || ch == 0x7F) Fail(c, std::string(what) + " holds a control character");
    } else if (!IsAscii(n) || n.find(u' ') != std::u16string::npos) {
        Fail(c, std::string(what) + " must be plain ASCII without blanks, or stand in double quotes");
    }
    Confine(c, n, what);
    return n;
}

// A file name that the player narrows to 8 bits: plain ASCII, confined to the lesson's folder.
std::u16string AsciiFileName(const Item& c, const Token& t, size_t maxLength, const char* what) {
    if (t.text.empty()) Fail(c, std::string(what) + " is missing");
    if (!IsAscii(t.text)) Fail(c, std::string(what) + " must be plain ASCII");
    if (t.text.size() > maxLength) Fail(c, std::string(what) + " is longer than " + std::to_string(maxLength) + " characters");
    Confine(c, t.text, what);
    return t.text;
}

// The one file-name operand of a command that takes nothing else.
std::u16string OneFileName(const Item& c, size_t maxLength, const char* what) {
    std::u16string t = OneName(c, maxLength, what);
    Confine(c, t, what);
    return t;
}

// The one name operand of a media command.
std::u16string OneMediaName(const Item& c, const char* what) {
    std::vector<Token> tok = Tokenize(c.text);
    if (tok.empty()) Fail(c, "an operand is missing");
    if (tok.size() != 1) Fail(c, "needs one name (in double quotes when it holds blanks)");
    return MediaName(c, tok[0], what);
}

// An address the HTML view takes as a web page rather than a file.
bool IsWebAddress(std::u16string_view t) {
    for (std::u16string_view scheme : {u"http://", u"https://"}) {
        if (t.size() <= scheme.size()) continue;
        bool same = true;
        for (size_t k = 0; k < scheme.size() && same; ++k) {
            char16_t ch = t[k];
            if (ch >= u'A' && ch <= u'Z') ch = char16_t(ch - u'A' + u'a');
            same = ch == scheme[k];
        }
        if (same) return true;
    }
    return false;
}

// name@host with no blank, path separator or colon: a mail address, never a file.
bool IsMailAddress(std::u16string_view t) {
    const size_t at = t.find(u'@');
    if (at == 0 || at == std::u16string_view::npos || at + 1 >= t.size() || t.find(u'@', at + 1) != t.npos) return false;
    return t.find_first_of(u" \\/:<>|\"") == std::u16string_view::npos;
}

// Which parameters of a speech action name files: CONFIG's file, SYNTAX's lattice, RECOG's wave, SAVE's
// wave, PITCHTRACK's data file and PLAY's wave (`index` counts from 1).
bool VoiceParameterIsFile(uint16_t sub, size_t index) {
    switch (sub) {
    case 1: case 8: case 10: case 11: return index == 1;
    case 3: case 4: return index == 2;
    default: return false;
    }
}

uint16_t WindowNumber(const std::vector<Token>& tok, size_t* i, const Item& c) {
    if (*i >= tok.size()) Fail(c, "a window is missing");
    const Token& t = tok[(*i)++];
    std::optional<Kw> kw = t.quoted ? std::nullopt : FindKeyword(t.text);
    if (kw == Kw::Diagnostic) return 1;
    if (kw == Kw::Question) return 2;
    if (kw == Kw::Text) return 3;
    if (kw == Kw::Directions) return 4;
    if (kw == Kw::Popup) return 5;
    if (kw == Kw::Tutorial) {
        if (*i >= tok.size()) Fail(c, "TUTORIAL needs its number (1 to 12)");
        return uint16_t(0x10 + ParseNumber(tok[(*i)++].text, 1, 12, "tutorial number"));
    }
    long n = ParseNumber(t.text, 0, 0x1C, "window");
    if (n > 5 && n < 0x11) Fail(c, "there is no window " + std::to_string(n));
    return uint16_t(n);
}

uint16_t WindowOperand(const Item& c, bool optional) {
    std::vector<Token> tok = Tokenize(c.text);
    if (tok.empty()) {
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
    if (!c.text.empty()) Fail(c, "takes no operands");
}

uint32_t ColourOperand(const Token& t, const Item& c) {
    uint32_t v = 0;
    if (t.quoted || !ParseColour(t.text, &v)) Fail(c, "\"" + ToUtf8(t.text) + "\" is not a colour name");
    return v;
}

}  // namespace

bool ColourValue(Kw kw, uint32_t* colourref) { return lessonfile::TextColourOf(ColourOpcode(kw), colourref); }

bool ParseColour(const std::u16string& word, uint32_t* colourref) {
    std::optional<Kw> kw = FindKeyword(word);
    return kw && ColourValue(*kw, colourref);
}

bool IsLabel(std::u16string_view label) {
    if (label.empty() || label.size() > 15) return false;
    for (char16_t c : label)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
              c == u'.' || c == u'-'))
            return false;
    return true;
}

long ParseNumber(std::u16string_view text, long lo, long hi, const char* what) {
    std::u16string t = Trim(text);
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
    if (negative) v = -v;
    if (!ok || v < lo || v > hi)
        throw ScriptError(std::string(what) + " must be a number from " + std::to_string(lo) + " to " +
                          std::to_string(hi) + ", not \"" + ToUtf8(t) + "\"");
    return v;
}

void GroupEncoder::Op(NoOperandOp opcode) { PutU16(group_, opcode); }

void GroupEncoder::Op(WordOp opcode, uint16_t value) {
    PutU16(group_, opcode);
    PutU16(group_, value);
}

void GroupEncoder::Op(BlockOp opcode, const Bytes& block) {
    if (block.size() > 0xFFFF) throw ScriptError("a command is longer than 65535 bytes");
    PutU16(group_, opcode);
    PutU16(group_, uint16_t(block.size()));
    group_.insert(group_.end(), block.begin(), block.end());
}

Bytes& GroupEncoder::OpenRestOfGroup(RestOfGroupOp opcode) {
    PutU16(group_, opcode);
    sealed_ = true;
    return group_;
}

void GroupEncoder::Add(const std::vector<Item>& items) {
    for (const Item& it : items) {
        if (it.type == Item::Type::Text) AddText(it.text);
        else AddCommand(it);
        if (group_.size() > 0xFFFE) throw ScriptError("the line is longer than the player's 65534 bytes of commands");
    }
}

void GroupEncoder::AddText(std::u16string_view text) {
    if (text.empty()) return;
    if (sealed_) throw ScriptError("nothing may follow <CAPTURE>, <MAIL>, <HTML> or <VOICE> on its line");
    Bytes b;
    PutText16(b, text);
    Op(op::kText, b);
}

void GroupEncoder::Toggle(Kw kw) {
    const NoOperandOp toggle = ToggleOpcode(kw);
    Op(toggle);
    toggles_ ^= 1u << (toggle - 0x400);
}

void GroupEncoder::Colour(NoOperandOp opcode) {
    Op(opcode);
    colour_ = (colour_ == opcode || opcode == op::kDefaultColour) ? NoOperandOp{0} : opcode;
}

// An FS tag opens a size; the same tag again returns to the window's size. The player has no command for
// that, so the line's style is reset and what is still open on the line is switched on again.
void GroupEncoder::FontSize(uint16_t sizeClass) {
    if (sizeClass_ != int(sizeClass)) {
        Op(op::kSizeClass, sizeClass);
        sizeClass_ = int(sizeClass);
        return;
    }
    sizeClass_ = -1;
    Op(op::kResetFormat);
    for (NoOperandOp toggle : {op::kBold, op::kItalic, op::kUnderline, op::kStrikeOut, op::kHighlight})
        if (toggles_ & (1u << (toggle - 0x400))) Op(toggle);
    if (colour_) Op(colour_);
    if (!language_.empty()) {
        Bytes b;
        PutText16(b, language_);
        Op(op::kLanguage, b);
    }
    if (!font_.empty()) {
        Bytes b;
        PutText16(b, font_);
        Op(op::kFont, b);
    }
}

void GroupEncoder::LabelList(BlockOp opcode, const Item& c) {
    std::vector<Token> tok = Tokenize(c.text);
    if (tok.empty()) Fail(c, "names no task");
    Bytes b;
    for (size_t i = 0; i < tok.size(); ++i) {
        auto label = [&](const Token& t) {
            if (t.quoted || !IsLabel(t.text)) Fail(c, "\"" + ToUtf8(t.text) + "\" is not a task label");
            labels_.push_back({Narrow(t.text), line_, false});
            return t.text;
        };
        if (i + 2 < tok.size() && Is(tok[i + 1], Kw::To)) {
            PutU16(b, kLabelRange);
            PutText16(b, label(tok[i]));
            PutText16(b, label(tok[i + 2]));
            i += 2;
        } else {
            PutText16(b, label(tok[i]));
        }
    }
    PutU16(b, 0);
    Op(opcode, b);
}

void GroupEncoder::AddCommand(const Item& c) {
    if (sealed_) throw ScriptError("nothing may follow <CAPTURE>, <MAIL>, <HTML> or <VOICE> on its line");
    if (ToggleOpcode(c.kw) != 0) {
        NoOperands(c);
        Toggle(c.kw);
        return;
    }
    if (const NoOperandOp colour = ColourOpcode(c.kw); colour != 0) {
        NoOperands(c);
        Colour(colour);
        return;
    }
    if (int s = SizeClassOf(c.kw); s >= 0) {
        NoOperands(c);
        FontSize(uint16_t(s));
        return;
    }
    Bytes b;
    switch (c.kw) {
    case Kw::Centre: NoOperands(c); return;  // the player has no centring; HTML and XML exports centre
    case Kw::DefaultColour: NoOperands(c); Colour(op::kDefaultColour); return;
    case Kw::SizeClass: Op(op::kSizeClass, uint16_t(RequiredNumber(c, 0, 7, "size class"))); return;

    case Kw::TaskNumber: NoOperands(c); Op(op::kTaskNumber); return;
    case Kw::StudentName: NoOperands(c); Op(op::kStudentName); return;
    case Kw::LastAnswer: NoOperands(c); Op(op::kLastAnswer, 0); return;
    case Kw::LastFeedback: NoOperands(c); Op(op::kLastFeedback, 0); return;
    case Kw::CorrectAnswer: Op(op::kShowAnswer, uint16_t(OptionalNumber(c, 0, 0, 99, "length"))); return;
    case Kw::Show:
        PutText16(b, OneName(c, 15, "a variable name"));
        uses_.push_back({c.kw, OneText(c), line_});
        Op(op::kShowVariable, b);
        return;
    case Kw::Blank: {
        // kind 1: a count; 2: the answer length of a labelled task; 4: this task's answer length.
        std::vector<Token> tok = Tokenize(c.text);
        if (tok.size() > 2) Fail(c, "too many operands");
        char16_t fill = u'_';
        if (tok.size() == 2) {
            if (tok[1].text.size() != 1) Fail(c, "the fill must be one character");
            fill = tok[1].text[0];
        }
        if (tok.empty()) {
            PutU16(b, 4);
            PutU16(b, fill);
        } else if (!tok[0].quoted && !tok[0].text.empty() && tok[0].text[0] >= u'0' && tok[0].text[0] <= u'9' &&
                   tok[0].text.find_first_not_of(u"0123456789") == std::u16string::npos) {
            PutU16(b, 1);
            PutU16(b, fill);
            PutU16(b, uint16_t(ParseNumber(tok[0].text, 0, 80, "blank length")));
        } else {
            if (!IsLabel(tok[0].text)) Fail(c, "\"" + ToUtf8(tok[0].text) + "\" is neither a length nor a task label");
            labels_.push_back({Narrow(tok[0].text), line_, false});
            PutU16(b, 2);
            PutU16(b, fill);
            PutText16(b, tok[0].text);
        }
        Op(op::kAnswerBlank, b);
        return;
    }
    case Kw::ShowErrors:
        if (!c.text.empty()) PutText16(b, OneText(c));
        Op(op::kAnswerDisplay, b);
        return;
    case Kw::ScoreReport: NoOperands(c); Op(op::kScoreReport, 0); return;

    case Kw::Cursor: {
        std::u16string t = c.text;
        std::vector<Token> tok = Tokenize(t);
        if (tok.empty() || tok.size() > 2) Fail(c, "needs a mark, or a line and a column");
        auto isNumber = [](const std::u16string& s) {
            size_t i = (!s.empty() && (s[0] == u'+' || s[0] == u'-')) ? 1 : 0;
            return i < s.size() && s.find_first_not_of(u"0123456789", i) == std::u16string::npos;
        };
        if (tok.size() == 1 && !isNumber(tok[0].text)) {
            PutU16(b, 0);
            PutU16(b, 1);
            PutText16(b, OneName(c, 79, "a mark name"));
            Op(op::kCaretPlace, b);
            return;
        }
        // Lines and columns count from 1; a signed number moves the caret by that much.
        PutU16(b, 0);
        for (size_t k = 0; k < 2; ++k) {
            if (k >= tok.size()) {  // a line alone: column 1
                PutU16(b, 2);
                PutU16(b, 0);
                break;
            }
            if (!isNumber(tok[k].text)) Fail(c, "\"" + ToUtf8(tok[k].text) + "\" is not a line or column number");
            bool relative = tok[k].text[0] == u'+' || tok[k].text[0] == u'-';
            long v = ParseNumber(tok[k].text, relative ? -9999 : 1, 9999, k == 0 ? "line" : "column");
            PutU16(b, relative ? 4 : 2);
            PutU16(b, uint16_t(relative ? v : v - 1));
        }
        Op(op::kCaretPlace, b);
        return;
    }
    case Kw::Mark:
        PutText16(b, OneName(c, 79, "a mark name"));
        Op(op::kCaretMark, b);
        return;
    case Kw::EndOfLine: NoOperands(c); Op(op::kEndOfLine); return;
    case Kw::NewLine: NoOperands(c); Op(op::kNewLine); return;
    case Kw::ResetFormat:
        NoOperands(c);
        Op(op::kResetFormat);
        toggles_ = 0;
        colour_ = {0};
        sizeClass_ = -1;
        language_.clear();
        font_.clear();
        return;
    case Kw::NextColumn: NoOperands(c); Op(op::kWindowOption, 0xFFFF); return;
    case Kw::WindowOption: Op(op::kWindowOption, uint16_t(RequiredNumber(c, 0, 0xFFFE, "option"))); return;
    case Kw::Scroll: {
        std::vector<Token> tok = Tokenize(c.text);
        if (tok.size() > 1) Fail(c, "too many operands");
        if (tok.empty()) {
            PutU16(b, 0);
            PutU16(b, 0);
        } else if (tok[0].text[0] == u'+') {
            PutU16(b, 4);
            PutU16(b, 0);
            PutU16(b, uint16_t(ParseNumber(tok[0].text, 0, 9999, "line count")));
        } else if (tok[0].text.find_first_not_of(u"0123456789") == std::u16string::npos) {
            PutU16(b, 2);
            PutU16(b, 0);
            PutU16(b, uint16_t(ParseNumber(tok[0].text, 1, 9999, "line")));
        } else {
            PutU16(b, 1);
            PutU16(b, 0);
            PutText16(b, OneName(c, 79, "a mark name"));
        }
        Op(op::kScroll, b);
        return;
    }

    case Kw::ClearWindow: Op(op::kClearWindow, WindowOperand(c, true)); return;
    case Kw::ClearText: NoOperands(c); PutU16(b, 0); PutU16(b, 0); Op(op::kClearPart, b); return;
    case Kw::ClearLine: NoOperands(c); PutU16(b, 0); PutU16(b, 3); Op(op::kClearPart, b); return;
    case Kw::ClearToEnd: NoOperands(c); PutU16(b, 0); PutU16(b, 1); Op(op::kClearPart, b); return;
    case Kw::BlankQuestion: NoOperands(c); Op(op::kClearWindow, 2); return;

    case Kw::Window: Op(op::kWindow, WindowOperand(c, false)); return;
    case Kw::TextWindow: NoOperands(c); Op(op::kTextWindow); return;
    case Kw::QuestionWindow: NoOperands(c); Op(op::kQuestionWindow); return;
    case Kw::DiagnosticWindow: Op(op::kDiagnosticWindow, uint16_t(OptionalNumber(c, 0, 0, 9999, "top line"))); return;
    case Kw::ShowWindow: {
        std::vector<Token> tok = Tokenize(c.text);
        size_t i = 0;
        uint16_t w = WindowNumber(tok, &i, c);
        bool timed = i < tok.size() && Is(tok[i], Kw::Timed);
        if (timed) ++i;
        if (i != tok.size()) Fail(c, "too many operands");
        Op(op::kShowWindow, uint16_t(w | (timed ? 0x100 : 0)));
        return;
    }
    case Kw::HideWindow: Op(op::kHideWindow, WindowOperand(c, false)); return;
    case Kw::PrintWindow: Op(op::kPrintWindow, WindowOperand(c, true)); return;
    case Kw::Title: {
        std::u16string t = OneText(c);
        if (t.size() > 80) Fail(c, "a title has at most 80 characters");
        PutU16(b, 0);
        PutText16(b, t);
        Op(op::kTitle, b);
        return;
    }
    case Kw::Size: {
        std::vector<Token> tok = Tokenize(c.text);
        PutU16(b, 0);
        if (!tok.empty() && Is(tok[0], Kw::Auto)) {
            long x = 0, y = 0;
            if (tok.size() == 3) {
                x = ParseNumber(tok[1].text, 0, 100, "x");
                y = ParseNumber(tok[2].text, 0, 100, "y");
            } else if (tok.size() != 1) {
                Fail(c, "AUTO takes no operands or x, y");
            }
            for (uint16_t v : {uint16_t(8), uint16_t(2), uint16_t(y), uint16_t(2), uint16_t(x)}) PutU16(b, v);
        } else {
            if (tok.size() != 4) Fail(c, "needs x, y, width and height in percent, or AUTO");
            long x = ParseNumber(tok[0].text, 0, 100, "x"), y = ParseNumber(tok[1].text, 0, 100, "y");
            long w = ParseNumber(tok[2].text, 1, 100, "width"), h = ParseNumber(tok[3].text, 1, 100, "height");
            if (x + w > 100 || y + h > 100) Fail(c, "the window does not fit into the main window");
            for (long v : {2L, y, 2L, x, 2L, y + h, 2L, x + w}) PutU16(b, uint16_t(v));
        }
        Op(op::kGeometry, b);
        return;
    }
    case Kw::SizeText: {
        std::vector<Token> tok = Tokenize(c.text);
        uint16_t kind = 0;
        if (tok.size() == 1) {
            if (Is(tok[0], Kw::High)) kind = 16;
            if (Is(tok[0], Kw::Low)) kind = 32;
            if (Is(tok[0], Kw::Left)) kind = 64;
            if (Is(tok[0], Kw::Right)) kind = 128;
        }
        if (!kind) Fail(c, "needs HIGH, LOW, LEFT or RIGHT");
        PutU16(b, 3);
        PutU16(b, kind);
        Op(op::kGeometry, b);
        return;
    }
    case Kw::WindowLanguage: case Kw::WindowFont: case Kw::TimeLimit:
        PutU16(b, 0);
        PutU16(b, c.kw == Kw::WindowLanguage ? 1 : c.kw == Kw::WindowFont ? 6 : 11);
        if (c.kw != Kw::TimeLimit && (!IsAscii(OneText(c)) || OneText(c).size() > 33))
            Fail(c, "a language or font name has at most 33 plain ASCII characters");
        PutText16(b, OneText(c));
        Op(op::kWindowFormat, b);
        return;
    case Kw::WindowSize: case Kw::WindowStyle:
        PutU16(b, 0);
        PutU16(b, c.kw == Kw::WindowSize ? 2 : 3);
        PutU16(b, uint16_t(c.kw == Kw::WindowSize ? RequiredNumber(c, 0, 7, "size class")
                                                   : RequiredNumber(c, 0, 31, "style bits")));
        Op(op::kWindowFormat, b);
        return;
    case Kw::WindowColour: case Kw::WindowBackground: {
        std::vector<Token> tok = Tokenize(c.text);
        if (tok.size() != 1) Fail(c, "needs one colour name");
        uint32_t v = ColourOperand(tok[0], c);
        PutU16(b, 0);
        PutU16(b, c.kw == Kw::WindowColour ? 5 : 4);
        PutU16(b, uint16_t(v));
        PutU16(b, uint16_t(v >> 16));
        Op(op::kWindowFormat, b);
        return;
    }
    case Kw::Language: case Kw::Font: {
        // Language and font names may hold blanks ("Western European", "Times New Roman").
        std::u16string name = OneText(c);
        if (!IsAscii(name) || name.size() > (c.kw == Kw::Language ? 33u : 31u))
            Fail(c, "a language or font name has at most 33 (font: 31) plain ASCII characters");
        (c.kw == Kw::Language ? language_ : font_) = name;
        PutText16(b, name);
        Op(c.kw == Kw::Language ? op::kLanguage : op::kFont, b);
        return;
    }

    case Kw::Sound: case Kw::SoundFile: case Kw::SoundDelete:
        PutU16(b, c.kw == Kw::Sound ? 0 : c.kw == Kw::SoundFile ? 1 : 2);
        PutText16(b, OneMediaName(c, c.kw == Kw::Sound ? "the clip name" : "the file name"));
        Op(op::kSound, b);
        return;
    case Kw::Record: {
        std::vector<Token> tok = Tokenize(c.text);
        if (tok.size() != 2) Fail(c, "needs a file and a length in milliseconds");
        PutU16(b, 3);
        PutText16(b, MediaName(c, tok[0], "the file name"));
        PutU32(b, uint32_t(ParseNumber(tok[1].text, 1, 3600000, "milliseconds")));
        Op(op::kSound, b);
        return;
    }
    case Kw::SoundLeft: case Kw::SoundRight: case Kw::SoundBoth: case Kw::SoundPause: case Kw::SoundResume:
    case Kw::SoundStop: {
        NoOperands(c);
        const uint16_t sub = c.kw == Kw::SoundLeft ? 5 : c.kw == Kw::SoundRight ? 6 : c.kw == Kw::SoundBoth ? 7
                           : c.kw == Kw::SoundPause ? 8 : c.kw == Kw::SoundResume ? 9 : 10;
        PutU16(b, sub);
        Op(op::kSound, b);
        return;
    }
    case Kw::VideoCue: case Kw::VideoPlay: case Kw::VideoSound: case Kw::VideoWatch:
        PutU16(b, c.kw == Kw::VideoCue ? 1 : c.kw == Kw::VideoPlay ? 2 : c.kw == Kw::VideoSound ? 5 : 6);
        PutText16(b, OneMediaName(c, "the clip name"));
        Op(op::kClip, b);
        return;
    case Kw::VideoAt: case Kw::VideoTopLeft: case Kw::VideoTopCentre: case Kw::VideoTopRight: case Kw::VideoMiddle:
    case Kw::VideoBottomLeft: case Kw::VideoBottomCentre: case Kw::VideoBottomRight: {
        // Vertical codes 42 top, 141 middle, 240 bottom; horizontal 24 left, 191 centre, 350 right.
        uint16_t v = 0, h = 0;
        switch (c.kw) {
        case Kw::VideoTopLeft: v = 42; h = 24; break;
        case Kw::VideoTopCentre: v = 42; h = 191; break;
        case Kw::VideoTopRight: v = 42; h = 350; break;
        case Kw::VideoMiddle: v = 141; h = 191; break;
        case Kw::VideoBottomLeft: v = 240; h = 24; break;
        case Kw::VideoBottomCentre: v = 240; h = 191; break;
        case Kw::VideoBottomRight: v = 240; h = 350; break;
        default: {
            std::vector<Token> tok = Tokenize(c.text);
            if (tok.size() != 2) Fail(c, "needs a vertical and a horizontal position code");
            v = uint16_t(ParseNumber(tok[0].text, 0, 0xFFFF, "vertical code"));
            h = uint16_t(ParseNumber(tok[1].text, 0, 0xFFFF, "horizontal code"));
        }
        }
        if (c.kw != Kw::VideoAt) NoOperands(c);
        for (uint16_t x : {uint16_t(3), uint16_t(0), uint16_t(0), v, h}) PutU16(b, x);
        Op(op::kClip, b);
        return;
    }
    case Kw::VideoHalf: case Kw::VideoFull: case Kw::VideoThird: case Kw::VideoQuarter:
        NoOperands(c);
        PutU16(b, 4);
        PutU16(b, c.kw == Kw::VideoHalf ? 1 : c.kw == Kw::VideoFull ? 2 : c.kw == Kw::VideoThird ? 4 : 8);
        Op(op::kClip, b);
        return;
    case Kw::VideoRect: case Kw::VideoCrop: {
        std::vector<Token> tok = Tokenize(c.text);
        if (tok.size() != 4) Fail(c, "needs left, top, width and height in percent");
        long l = ParseNumber(tok[0].text, 0, 100, "left"), t = ParseNumber(tok[1].text, 0, 100, "top");
        long w = ParseNumber(tok[2].text, 0, 100, "width"), h = ParseNumber(tok[3].text, 0, 100, "height");
        if (l + w > 100 || t + h > 100) Fail(c, "the rectangle reaches past 100 percent");
        if (c.kw == Kw::VideoRect) {
            PutU16(b, 4);
            PutU16(b, 128);
            PutU16(b, 0);
        } else {
            PutU16(b, 7);
        }
        for (long v : {0L, t, l, 0L, t + h, l + w}) PutU16(b, uint16_t(v));
        Op(op::kClip, b);
        return;
    }
    case Kw::VideoShow: case Kw::VideoHide:
        NoOperands(c);
        PutU16(b, 16);
        PutU16(b, c.kw == Kw::VideoShow ? 1 : 0);
        Op(op::kClip, b);
        return;
    case Kw::VideoMute: case Kw::VideoLeft: case Kw::VideoRight: case Kw::VideoStereo:
        NoOperands(c);
        PutU16(b, 128);
        PutU16(b, c.kw == Kw::VideoMute ? 1 : c.kw == Kw::VideoLeft ? 2 : c.kw == Kw::VideoRight ? 4 : 8);
        Op(op::kClip, b);
        return;
    case Kw::VideoPause: case Kw::VideoResume: case Kw::VideoStop:
        NoOperands(c);
        PutU16(b, c.kw == Kw::VideoPause ? 256 : c.kw == Kw::VideoResume ? 512 : 1024);
        Op(op::kClip, b);
        return;
    case Kw::Controls: {
        std::vector<Token> tok = Tokenize(c.text);
        if (tok.size() != 1 || !(Is(tok[0], Kw::On) || Is(tok[0], Kw::Off))) Fail(c, "needs ON or OFF");
        Op(op::kMediaControls, Is(tok[0], Kw::On) ? 0 : 1);
        return;
    }

    case Kw::Voice: {
        // The player reads the action where other commands have their byte count, then a count of
        // parameters and the parameters; it walks on by the action's value, so the command ends its line.
        std::vector<Token> tok = Tokenize(c.text);
        if (tok.empty()) Fail(c, "an action is missing");
        struct Action { Kw kw; uint16_t sub; size_t minParams, maxParams; };
        static constexpr Action kActions[] = {
            {Kw::VoiceCalibrate, 0, 0, 0}, {Kw::VoiceConfig, 1, 0, 1}, {Kw::VoiceVocab, 2, 1, 1},
            {Kw::VoiceSyntax, 3, 1, 2},    {Kw::VoiceRecog, 4, 1, 2},  {Kw::VoiceScores, 5, 0, 0},
            {Kw::VoiceHighScore, 6, 0, 0}, {Kw::VoiceLowScore, 7, 0, 0}, {Kw::Save, 8, 1, 1},
            {Kw::VoiceAddSyntax, 9, 2, 2}, {Kw::VoicePitchTrack, 10, 0, 1}, {Kw::VoicePlay, 11, 0, 1},
            {Kw::VoiceEncoding, 12, 1, 1},
        };
        const Action* a = nullptr;
        for (const Action& x : kActions)
            if (Is(tok[0], x.kw)) a = &x;
        if (!a) Fail(c, "\"" + ToUtf8(tok[0].text) + "\" is not a speech action");
        size_t n = tok.size() - 1;
        if (n < a->minParams || n > a->maxParams) Fail(c, "wrong number of parameters for " + ToUtf8(tok[0].text));
        for (size_t i = 1; i < tok.size(); ++i) {
            for (char16_t ch : tok[i].text)
                if ((ch < 0x20 && ch != u'\r' && ch != u'\n') || ch > 0x7E)
                    Fail(c, "speech parameters must be plain ASCII");
            if (VoiceParameterIsFile(a->sub, i)) AsciiFileName(c, tok[i], 259, "the speech file");
        }
        Bytes& rest = OpenRestOfGroup(op::kSpeech);
        PutU16(rest, a->sub);
        PutU16(rest, uint16_t(n));
        for (size_t i = 1; i < tok.size(); ++i) PutText16(rest, tok[i].text);
        return;
    }
    case Kw::Subst: return;  // speech substitution choice of the authoring program: no effect in the player

    case Kw::Picture: {
        std::vector<Token> tok = Tokenize(c.text);
        if (tok.empty() || tok.size() > 2) Fail(c, "needs a file and, if you like, a name");
        PutText16(b, MediaName(c, tok[0], "the file name"));
        if (tok.size() == 2) {
            if (!IsAscii(tok[1].text) || tok[1].text.size() > 11) Fail(c, "a picture name has at most 11 ASCII characters");
            PutText16(b, tok[1].text);
        }
        Op(op::kPicture, b);
        return;
    }
    case Kw::PictureScaled: {
        std::vector<Token> tok = Tokenize(c.text);
        if (tok.size() != 3) Fail(c, "needs height %, width % and a file");
        PutU16(b, uint16_t(ParseNumber(tok[0].text, 1, 100, "height")));
        PutU16(b, uint16_t(ParseNumber(tok[1].text, 1, 100, "width")));
        PutText16(b, MediaName(c, tok[2], "the file name"));
        Op(op::kScaledPicture, b);
        return;
    }
    case Kw::Open:
        PutText16(b, OneFileName(c, 259, "a document name"));
        Op(op::kOpen, b);
        return;
    case Kw::Button: {
        std::vector<Token> tok = Tokenize(c.text);
        if (tok.size() < 2) Fail(c, "needs a button name and what to do with it");
        const std::u16string& name = tok[0].text;
        if (!IsAscii(name) || name.size() > 11) Fail(c, "a button name has at most 11 ASCII characters");
        PutU16(b, 0);
        PutText16(b, name);
        if (Is(tok[1], Kw::Create)) {
            uses_.push_back({Kw::Create, name, line_});
            // CREATE "caption" kind w, h  (or GRAPHIC "file" as the caption of a graphic button)
            size_t i = 2;
            uint16_t kind = 0;
            std::u16string caption;
            if (i < tok.size() && Is(tok[i], Kw::Graphic)) {
                kind = 3;
                ++i;
            }
            if (i >= tok.size() || !tok[i].quoted) Fail(c, "CREATE needs the caption in double quotes");
            const Token& captionToken = tok[i++];
            caption = captionToken.text;
            if (caption.size() > 59) Fail(c, "a caption has at most 59 characters");
            if (i < tok.size() && !tok[i].quoted && FindKeyword(tok[i].text)) {
                std::optional<Kw> k = FindKeyword(tok[i].text);
                if (k == Kw::OwnerDraw) kind = 0;
                else if (k == Kw::Static) kind = 1;
                else if (k == Kw::Normal) kind = 2;
                else if (k == Kw::Graphic) kind = 3;
                else if (k == Kw::CheckBox) kind = 4;
                else if (k == Kw::GroupBox) kind = 5;
                else if (k == Kw::Radio) kind = 6;
                else Fail(c, "\"" + ToUtf8(tok[i].text) + "\" is not a button kind");
                ++i;
            }
            uint16_t w = 105, h = 25;
            if (i < tok.size()) w = uint16_t(ParseNumber(tok[i++].text, 0, 2000, "width"));
            if (i < tok.size()) h = uint16_t(ParseNumber(tok[i++].text, 0, 2000, "height"));
            if (i != tok.size()) Fail(c, "too many operands");
            // A graphic button's caption is its picture file.
            if (kind == 3) AsciiFileName(c, captionToken, 59, "the picture file");
            PutU16(b, 0);
            PutText16(b, caption);
            PutU16(b, kind);
            PutU16(b, w);
            PutU16(b, h);
            Op(op::kField, b);
        } else if (Is(tok[1], Kw::TextColour) || Is(tok[1], Kw::BackColour)) {
            if (tok.size() != 3) Fail(c, "needs one colour name");
            uint32_t v = ColourOperand(tok[2], c);
            bool text = Is(tok[1], Kw::TextColour);
            Bytes o;
            PutU16(o, 0);
            PutText16(o, name);
            for (int k = 0; k < 4; ++k) PutU16(o, 0);
            PutU32(o, text ? v : kWindowColour);
            PutU32(o, text ? kWindowColour : v);
            PutU16(o, 0);
            Op(op::kObject, o);
        } else if (Is(tok[1], Kw::Graphic)) {
            if (tok.size() != 3) Fail(c, "GRAPHIC needs one picture file (plain ASCII)");
            PutU16(b, 4);
            PutText16(b, AsciiFileName(c, tok[2], 259, "the picture file"));
            Op(op::kField, b);
        } else if (Is(tok[1], Kw::State)) {
            if (tok.size() != 3) Fail(c, "STATE needs one number");
            PutU16(b, 1);
            PutU16(b, uint16_t(ParseNumber(tok[2].text, 0, 0xFFFF, "state")));
            Op(op::kField, b);
        } else {
            Fail(c, "in a text line a button needs CREATE, FCOLOR, BCOLOR, GRAPHIC or STATE (events belong in answers)");
        }
        return;
    }
    case Kw::Draw: {
        std::vector<Token> tok = Tokenize(c.text);
        if (tok.size() < 6 || tok.size() > 7) Fail(c, "needs a name, a shape, three numbers and a colour");
        if (!IsAscii(tok[0].text) || tok[0].text.size() > 11) Fail(c, "an object name has at most 11 ASCII characters");
        uint16_t shape = Is(tok[1], Kw::Line) ? 1 : Is(tok[1], Kw::Box) ? 2 : Is(tok[1], Kw::Ellipse) ? 3 : 0;
        if (!shape) Fail(c, "the shape must be LINE, BOX or ELLIPSE");
        uses_.push_back({Kw::Create, tok[0].text, line_});
        uint32_t fg = ColourOperand(tok[5], c), bg = kWindowColour;
        if (tok.size() == 7) bg = Is(tok[6], Kw::Filled) ? fg : ColourOperand(tok[6], c);
        PutU16(b, 0);
        PutText16(b, tok[0].text);
        PutU16(b, shape);
        for (size_t k = 2; k < 5; ++k) PutU16(b, uint16_t(ParseNumber(tok[k].text, 0, 9999, "size")));
        PutU32(b, fg);
        PutU32(b, bg);
        PutU16(b, 0);
        Op(op::kObject, b);
        return;
    }

    case Kw::Queue: LabelList(op::kQueue, c); return;
    case Kw::SetAside: LabelList(op::kSetAside, c); return;
    case Kw::PlayNext: LabelList(op::kPlayNext, c); return;
    case Kw::Random: {
        // n, a TO b[, FIRST]: flag bit 4 (0x10) must be set; bit 2 (0x04) puts the choice first.
        std::vector<Token> tok = Tokenize(c.text);
        bool first = !tok.empty() && Is(tok.back(), Kw::First);
        if (first) tok.pop_back();
        if (tok.size() != 4 || !Is(tok[2], Kw::To)) Fail(c, "needs a count and a range: n, a TO b");
        for (size_t k : {size_t(1), size_t(3)}) {
            if (!IsLabel(tok[k].text)) Fail(c, "\"" + ToUtf8(tok[k].text) + "\" is not a task label");
            labels_.push_back({Narrow(tok[k].text), line_, false});
        }
        PutU16(b, uint16_t(ParseNumber(tok[0].text, 1, 9999, "count")));
        PutU16(b, first ? 0x14 : 0x10);
        PutText16(b, tok[1].text);
        PutText16(b, tok[3].text);
        Op(op::kRandom, b);
        return;
    }
    case Kw::Goto: {
        std::u16string label = OneText(c);
        if (!IsLabel(label)) Fail(c, "\"" + ToUtf8(label) + "\" is not a task label");
        labels_.push_back({Narrow(label), line_, true});
        PutText16(b, label);
        Op(op::kGoTo, b);
        return;
    }
    case Kw::StepForward: Op(op::kStepForward, uint16_t(OptionalNumber(c, 1, 0, 999, "count"))); return;
    case Kw::StepBack: Op(op::kStepBack, uint16_t(OptionalNumber(c, 1, 0, 999, "count"))); return;
    case Kw::Glue: {
        std::u16string name = OneFileName(c, 259, "a lesson name");
        std::u16string base = name.substr(0, name.find(u'.'));
        if (base.size() > 9) Fail(c, "the player keeps glue lessons' names of at most 9 characters (before the dot)");
        PutText16(b, name);
        Op(op::kGlue, b);
        return;
    }
    case Kw::Include: {
        std::vector<Token> tok = Tokenize(c.text);
        if (tok.empty()) Fail(c, "an include file is missing");
        uses_.push_back({c.kw, {}, line_});
        size_t i = 0;
        uint16_t w = 0;
        if (tok.size() > 1) w = WindowNumber(tok, &i, c);
        if (i + 1 != tok.size()) Fail(c, "needs [window,] and one file name (in double quotes when it holds blanks)");
        PutU16(b, w);
        PutText16(b, MediaName(c, tok[i], "the file name"));
        Op(op::kInclude, b);
        return;
    }

    case Kw::If: case Kw::While: case Kw::Let: {
        std::u16string t = c.text;
        if (t.empty()) Fail(c, "an operand is missing");
        if (c.kw == Kw::Let && t.find(u'=') == std::u16string::npos) Fail(c, "needs name = value");
        uses_.push_back({c.kw, t, line_});
        PutText16(b, t);
        Op(c.kw == Kw::If ? op::kIf : c.kw == Kw::While ? op::kWhile : op::kLet, b);
        return;
    }
    case Kw::Finished: {
        std::u16string label = OneText(c);
        if (!IsLabel(label)) Fail(c, "\"" + ToUtf8(label) + "\" is not a task label");
        labels_.push_back({Narrow(label), line_, false});
        PutText16(b, label);
        Op(op::kResult, b);
        return;
    }

    case Kw::HelpFile:
        PutText16(b, OneFileName(c, 14, "a help file name"));
        Op(op::kHelpFile, b);
        return;
    case Kw::HelpTopic: Op(op::kHelpTopic, uint16_t(RequiredNumber(c, 0, 0x7FFF, "topic"))); return;
    case Kw::Help: {
        std::vector<Token> tok = Tokenize(c.text);
        if (!tok.empty()) {
            if (tok.size() != 2) Fail(c, "needs nothing, or a help file and a topic");
            PutText16(b, AsciiFileName(c, tok[0], 259, "the help file"));
            PutU16(b, uint16_t(ParseNumber(tok[1].text, 0, 0xFFFF, "topic")));
        }
        Op(op::kHelp, b);
        return;
    }
    case Kw::Save: case Kw::SaveAppend: {
        std::vector<Token> tok = Tokenize(c.text);
        if (tok.empty()) Fail(c, "needs a file name (plain ASCII) and, if you like, a window");
        AsciiFileName(c, tok[0], 259, "the file name");
        size_t i = 1;
        uint16_t w = tok.size() > 1 ? WindowNumber(tok, &i, c) : 0;
        if (i != tok.size() && tok.size() > 1) Fail(c, "too many operands");
        PutU16(b, w);
        PutU16(b, c.kw == Kw::Save ? 1 : 0);
        PutText16(b, tok[0].text);
        Op(op::kSave, b);
        return;
    }
    case Kw::Capture: case Kw::Html: {
        // The text begins at the operand word itself and the player walks on after that word: the rest
        // of the name must not read as commands, so it is plain ASCII and the command ends its line.
        std::u16string t = OneName(c, 259, c.kw == Kw::Capture ? "a file name" : "an address");
        if (c.kw == Kw::Capture || !IsWebAddress(t)) {
            // The player reads "_" as a page file's second character as the colon of a drive.
            if (c.kw == Kw::Html && t.size() > 1 && t[1] == u'_')
                Fail(c, "the player reads a \"_\" as the second character as a drive's colon: rename the page");
            Confine(c, t, c.kw == Kw::Capture ? "the file name" : "the page file");
        }
        PutText16(OpenRestOfGroup(c.kw == Kw::Capture ? op::kCapture : op::kHtml), t);
        return;
    }
    case Kw::Mail: {
        std::vector<Token> tok = Tokenize(c.text);
        if (tok.empty()) Fail(c, "an address is missing");
        size_t i = 0;
        uint16_t w = tok.size() > 1 ? WindowNumber(tok, &i, c) : 0;
        if (i + 1 != tok.size() || !IsAscii(tok[i].text)) Fail(c, "needs [window,] and one address (plain ASCII)");
        if (!IsMailAddress(tok[i].text)) Fail(c, "\"" + ToUtf8(tok[i].text) + "\" is not a mail address (name@host)");
        Bytes& rest = OpenRestOfGroup(op::kMail);
        PutU16(rest, w);
        PutText16(rest, tok[i].text);
        return;
    }
    case Kw::Beep: Op(op::kBeep, uint16_t(OptionalNumber(c, 1, 1, 10, "count"))); return;
    case Kw::Wait: {
        // high byte seconds, low byte hundredths
        std::u16string t = Trim(c.text);
        size_t dot = t.find(u'.');
        long s = ParseNumber(t.substr(0, dot), 0, 255, "seconds");
        long h = 0;
        if (dot != std::u16string::npos) {
            std::u16string frac = t.substr(dot + 1);
            if (frac.empty() || frac.size() > 2) Fail(c, "give at most two places after the point");
            h = ParseNumber(frac, 0, 99, "hundredths");
            if (frac.size() == 1) h *= 10;
        }
        Op(op::kWait, uint16_t(s << 8 | h));
        return;
    }
    default:
        throw ScriptError(Name(c) + " does not belong in a text line");
    }
}

}  // namespace ovscript

// The encoders of the commands with a syntax of their own.
#include "suite/ovtxt/compiler/core/OwnSyntaxCommands.h"

#include "lessonfile/core/LessonNames.h"
#include "suite/ovtxt/compiler/core/Operands.h"
#include "suite/ovtxt/compiler/core/ScriptSource.h"

namespace ovscript {
namespace {

constexpr uint32_t kWindowColour = 0xFFFFFFFF;   // an object takes the window's own colour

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

}  // namespace

uint16_t EncodeShowWindow(const Item& c, LineNotes&) {
    std::vector<Token> tok = Tokenize(c.text);
    size_t i = 0;
    uint16_t w = WindowNumber(tok, &i, c);
    bool timed = i < tok.size() && Is(tok[i], Kw::Timed);
    if (timed) ++i;
    if (i != tok.size()) Fail(c, "too many operands");
    return uint16_t(w | (timed ? 0x100 : 0));
}

// High byte seconds, low byte hundredths.
uint16_t EncodeWait(const Item& c, LineNotes&) {
    std::u16string t(Trim(c.text));
    size_t dot = t.find(u'.');
    long s = ParseNumber(t.substr(0, dot), 0, 255, "seconds");
    long h = 0;
    if (dot != std::u16string::npos) {
        std::u16string frac = t.substr(dot + 1);
        if (frac.empty() || frac.size() > 2) Fail(c, "give at most two places after the point");
        h = ParseNumber(frac, 0, 99, "hundredths");
        if (frac.size() == 1) h *= 10;
    }
    return uint16_t(s << 8 | h);
}

// Kind 1: a count; 2: the answer length of a labelled task; 4: this task's answer length.
void EncodeBlank(const Item& c, LineNotes& notes, Bytes& b, BlockOp&) {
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
        notes.Label(tok[0].text);
        PutU16(b, 2);
        PutU16(b, fill);
        PutText16(b, tok[0].text);
    }
}

// A mark, or a line and a column counting from 1; a signed number moves the caret by that much.
void EncodeCursor(const Item& c, LineNotes&, Bytes& b, BlockOp&) {
    std::vector<Token> tok = Tokenize(c.text);
    if (tok.empty() || tok.size() > 2) Fail(c, "needs a mark, or a line and a column");
    auto isNumber = [](const std::u16string& s) {
        size_t i = (!s.empty() && (s[0] == u'+' || s[0] == u'-')) ? 1 : 0;
        return i < s.size() && s.find_first_not_of(u"0123456789", i) == std::u16string::npos;
    };
    PutU16(b, 0);
    if (tok.size() == 1 && !isNumber(tok[0].text)) {
        PutU16(b, 1);
        PutText16(b, OneName(c, 79, "a mark name"));
        return;
    }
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
}

// To the caret, a line, a mark, or on by a count of lines.
void EncodeScroll(const Item& c, LineNotes&, Bytes& b, BlockOp&) {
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
}

// x, y, width and height in percent, as the edges (top, left, bottom, right); or AUTO with its place.
void EncodeSize(const Item& c, LineNotes&, Bytes& b, BlockOp&) {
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
        return;
    }
    if (tok.size() != 4) Fail(c, "needs x, y, width and height in percent, or AUTO");
    long x = ParseNumber(tok[0].text, 0, 100, "x"), y = ParseNumber(tok[1].text, 0, 100, "y");
    long w = ParseNumber(tok[2].text, 1, 100, "width"), h = ParseNumber(tok[3].text, 1, 100, "height");
    if (x + w > 100 || y + h > 100) Fail(c, "the window does not fit into the main window");
    for (long v : {2L, y, 2L, x, 2L, y + h, 2L, x + w}) PutU16(b, uint16_t(v));
}

void EncodeRecord(const Item& c, LineNotes&, Bytes& b, BlockOp&) {
    std::vector<Token> tok = Tokenize(c.text);
    if (tok.size() != 2) Fail(c, "needs a file and a length in milliseconds");
    PutU16(b, 3);
    PutText16(b, RecordingName(c, tok[0], "the file name"));
    PutU32(b, uint32_t(ParseNumber(tok[1].text, 1, 3600000, "milliseconds")));
}

// The player's position codes, as the named places write them.
void EncodeVideoAt(const Item& c, LineNotes&, Bytes& b, BlockOp&) {
    std::vector<Token> tok = Tokenize(c.text);
    if (tok.size() != 2) Fail(c, "needs a vertical and a horizontal position code");
    const uint16_t v = uint16_t(ParseNumber(tok[0].text, 0, 0xFFFF, "vertical code"));
    const uint16_t h = uint16_t(ParseNumber(tok[1].text, 0, 0xFFFF, "horizontal code"));
    for (uint16_t x : {uint16_t(3), uint16_t(0), uint16_t(0), v, h}) PutU16(b, x);
}

// Left, top, width and height in percent, as the edges (top, left, bottom, right).
void EncodeVideoRect(const Item& c, LineNotes&, Bytes& b, BlockOp&) {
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
}

void EncodePicture(const Item& c, LineNotes&, Bytes& b, BlockOp&) {
    std::vector<Token> tok = Tokenize(c.text);
    if (tok.empty() || tok.size() > 2) Fail(c, "needs a file and, if you like, a name");
    PutText16(b, MediaName(c, tok[0], "the file name"));
    if (tok.size() == 2) {
        if (!IsAscii(tok[1].text) || tok[1].text.size() > 11) Fail(c, "a picture name has at most 11 ASCII characters");
        PutText16(b, tok[1].text);
    }
}

void EncodePictureScaled(const Item& c, LineNotes&, Bytes& b, BlockOp&) {
    std::vector<Token> tok = Tokenize(c.text);
    if (tok.size() != 3) Fail(c, "needs height %, width % and a file");
    PutU16(b, uint16_t(ParseNumber(tok[0].text, 1, 100, "height")));
    PutU16(b, uint16_t(ParseNumber(tok[1].text, 1, 100, "width")));
    PutText16(b, MediaName(c, tok[2], "the file name"));
}

// A button made, given a picture or a state (field definitions), or given its colours (an object
// definition under the button's name).
void EncodeButton(const Item& c, LineNotes& notes, Bytes& b, BlockOp& opcode) {
    std::vector<Token> tok = Tokenize(c.text);
    if (tok.size() < 2) Fail(c, "needs a button name and what to do with it");
    const std::u16string& name = tok[0].text;
    if (!IsAscii(name) || name.size() > 11) Fail(c, "a button name has at most 11 ASCII characters");
    PutU16(b, 0);
    PutText16(b, name);
    if (Is(tok[1], Kw::Create)) {
        notes.Use(Kw::Create, name);
        // CREATE "caption" kind w, h  (or GRAPHIC "file" as the caption of a graphic button)
        size_t i = 2;
        uint16_t kind = 0;
        if (i < tok.size() && Is(tok[i], Kw::Graphic)) {
            kind = 3;
            ++i;
        }
        if (i >= tok.size() || !tok[i].quoted) Fail(c, "CREATE needs the caption in double quotes");
        const Token& captionToken = tok[i++];
        const std::u16string& caption = captionToken.text;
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
    } else if (Is(tok[1], Kw::TextColour) || Is(tok[1], Kw::BackColour)) {
        if (tok.size() != 3) Fail(c, "needs one colour name");
        uint32_t v = ColourOperand(tok[2], c);
        bool text = Is(tok[1], Kw::TextColour);
        for (int k = 0; k < 4; ++k) PutU16(b, 0);
        PutU32(b, text ? v : kWindowColour);
        PutU32(b, text ? kWindowColour : v);
        PutU16(b, 0);
        opcode = lessonfile::op::kObject;
    } else if (Is(tok[1], Kw::Graphic)) {
        if (tok.size() != 3) Fail(c, "GRAPHIC needs one picture file (plain ASCII)");
        PutU16(b, 4);
        PutText16(b, AsciiFileName(c, tok[2], 259, "the picture file"));
    } else if (Is(tok[1], Kw::State)) {
        if (tok.size() != 3) Fail(c, "STATE needs one number");
        PutU16(b, 1);
        PutU16(b, uint16_t(ParseNumber(tok[2].text, 0, 0xFFFF, "state")));
    } else {
        Fail(c, "in a text line a button needs CREATE, FCOLOR, BCOLOR, GRAPHIC or STATE (events belong in answers)");
    }
}

void EncodeDraw(const Item& c, LineNotes& notes, Bytes& b, BlockOp&) {
    std::vector<Token> tok = Tokenize(c.text);
    if (tok.size() < 6 || tok.size() > 7) Fail(c, "needs a name, a shape, three numbers and a colour");
    if (!IsAscii(tok[0].text) || tok[0].text.size() > 11) Fail(c, "an object name has at most 11 ASCII characters");
    uint16_t shape = Is(tok[1], Kw::Line) ? 1 : Is(tok[1], Kw::Box) ? 2 : Is(tok[1], Kw::Ellipse) ? 3 : 0;
    if (!shape) Fail(c, "the shape must be LINE, BOX or ELLIPSE");
    notes.Use(Kw::Create, tok[0].text);
    uint32_t fg = ColourOperand(tok[5], c), bg = kWindowColour;
    if (tok.size() == 7) bg = Is(tok[6], Kw::Filled) ? fg : ColourOperand(tok[6], c);
    PutU16(b, 0);
    PutText16(b, tok[0].text);
    PutU16(b, shape);
    for (size_t k = 2; k < 5; ++k) PutU16(b, uint16_t(ParseNumber(tok[k].text, 0, 9999, "size")));
    PutU32(b, fg);
    PutU32(b, bg);
    PutU16(b, 0);
}

// n, a TO b[, FIRST]: flag bit 4 (0x10) must be set; bit 2 (0x04) puts the choice first.
void EncodeRandom(const Item& c, LineNotes& notes, Bytes& b, BlockOp&) {
    std::vector<Token> tok = Tokenize(c.text);
    bool first = !tok.empty() && Is(tok.back(), Kw::First);
    if (first) tok.pop_back();
    if (tok.size() != 4 || !Is(tok[2], Kw::To)) Fail(c, "needs a count and a range: n, a TO b");
    for (size_t k : {size_t(1), size_t(3)}) {
        if (!IsLabel(tok[k].text)) Fail(c, "\"" + ToUtf8(tok[k].text) + "\" is not a task label");
        notes.Label(tok[k].text);
    }
    PutU16(b, uint16_t(ParseNumber(tok[0].text, 1, 9999, "count")));
    PutU16(b, first ? 0x14 : 0x10);
    PutText16(b, tok[1].text);
    PutText16(b, tok[3].text);
}

void EncodeGlue(const Item& c, LineNotes& notes, Bytes& b, BlockOp&) {
    std::u16string name = OneFileName(c, 259, "a lesson name");
    std::u16string base = name.substr(0, name.find(u'.'));
    if (base.size() > 9) Fail(c, "the player keeps glue lessons' names of at most 9 characters (before the dot)");
    notes.Use(c.kw, base);  // its labels are the lesson's too
    PutText16(b, name);
}

void EncodeInclude(const Item& c, LineNotes& notes, Bytes& b, BlockOp&) {
    std::vector<Token> tok = Tokenize(c.text);
    if (tok.empty()) Fail(c, "an include file is missing");
    notes.Use(c.kw, {});
    size_t i = 0;
    uint16_t w = 0;
    if (tok.size() > 1) w = WindowNumber(tok, &i, c);
    if (i + 1 != tok.size()) Fail(c, "needs [window,] and one file name (in double quotes when it holds blanks)");
    PutU16(b, w);
    PutText16(b, MediaName(c, tok[i], "the file name"));
}

void EncodeHelp(const Item& c, LineNotes&, Bytes& b, BlockOp&) {
    std::vector<Token> tok = Tokenize(c.text);
    if (tok.empty()) return;
    if (tok.size() != 2) Fail(c, "needs nothing, or a help file and a topic");
    PutText16(b, AsciiFileName(c, tok[0], 259, "the help file"));
    PutU16(b, uint16_t(ParseNumber(tok[1].text, 0, 0xFFFF, "topic")));
}

// The window, then 1 to write a new file or 0 to add to it, then the file.
void EncodeSave(const Item& c, LineNotes&, Bytes& b, BlockOp&) {
    std::vector<Token> tok = Tokenize(c.text);
    if (tok.empty()) Fail(c, "needs a file name (plain ASCII) and, if you like, a window");
    AsciiFileName(c, tok[0], 259, "the file name");
    size_t i = 1;
    uint16_t w = tok.size() > 1 ? WindowNumber(tok, &i, c) : 0;
    if (i != tok.size() && tok.size() > 1) Fail(c, "too many operands");
    PutU16(b, w);
    PutU16(b, c.kw == Kw::Save ? 1 : 0);
    PutText16(b, tok[0].text);
}

// The player reads the action where other commands have their byte count, then a count of parameters and
// the parameters; it walks on by the action's value, so the command ends its line.
void EncodeVoice(const Item& c, LineNotes&, Bytes& rest) {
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
            if ((ch < 0x20 && ch != u'\r' && ch != u'\n') || ch > 0x7E) Fail(c, "speech parameters must be plain ASCII");
        if (VoiceParameterIsFile(a->sub, i)) AsciiFileName(c, tok[i], 259, "the speech file");
    }
    PutU16(rest, a->sub);
    PutU16(rest, uint16_t(n));
    for (size_t i = 1; i < tok.size(); ++i) PutText16(rest, tok[i].text);
}

// The text begins at the operand word itself and the player walks on after that word: the rest of the name
// must not read as commands, so it is plain ASCII and the command ends its line.
// A page file of the HTML command as the player reads it: plain ASCII, in which blanks and letters beyond ASCII
// stand as the escapes of their UTF-8 bytes ("página 2.htm" is written "p%C3%A1gina%202.htm"), as in a web
// address; the view reads the escapes back, and the file they name must lie in the lesson's folder.
std::u16string PageAddress(const Item& c, std::u16string_view written) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const std::string utf8 = ToUtf8(written);
    std::u16string address;
    for (unsigned char ch : utf8) {
        if (ch < 0x20 || ch == 0x7F) Fail(c, "the page file holds a control character");
        if (ch == ' ' || ch >= 0x80) {
            address += u'%';
            address += char16_t(kHex[ch >> 4]);
            address += char16_t(kHex[ch & 15]);
        } else {
            address += char16_t(ch);
        }
    }
    if (address.size() > 259)
        Fail(c, "the page file \"" + utf8 + "\" is longer than 259 characters as the player reads it");
    // The player reads "_" as a page file's second character as the colon of a drive.
    if (address.size() > 1 && address[1] == u'_')
        Fail(c, "the player reads a \"_\" as the second character as a drive's colon: rename the page");
    std::string why;
    if (!lessonfile::PageFileName(ToUtf8(address), &why))
        Fail(c, "the page file \"" + utf8 + "\" must stay in the lesson's folder (it has " + why + ")");
    return address;
}

void EncodeCapture(const Item& c, LineNotes&, Bytes& rest) {
    if (c.kw == Kw::Capture) {
        const std::u16string t = OneName(c, 259, "a file name");
        Confine(c, t, "the file name");
        PutText16(rest, t);
        return;
    }
    const std::u16string written = OneText(c);
    PutText16(rest, IsWebAddress(written) ? OneName(c, 259, "an address") : PageAddress(c, written));
}

void EncodeMail(const Item& c, LineNotes&, Bytes& rest) {
    std::vector<Token> tok = Tokenize(c.text);
    if (tok.empty()) Fail(c, "an address is missing");
    size_t i = 0;
    uint16_t w = tok.size() > 1 ? WindowNumber(tok, &i, c) : 0;
    if (i + 1 != tok.size() || !IsAscii(tok[i].text)) Fail(c, "needs [window,] and one address (plain ASCII)");
    if (!IsMailAddress(tok[i].text)) Fail(c, "\"" + ToUtf8(tok[i].text) + "\" is not a mail address (name@host)");
    if (tok[i].text.size() > 249) Fail(c, "the address is longer than 249 characters");
    PutU16(rest, w);
    PutText16(rest, tok[i].text);
}

}  // namespace ovscript

/*
 * Converts text one line at a time between stored bytes and 16-bit units, for single-byte,
 * double-byte, three-byte and remapped tables as well as UTF-8 and UTF-7. The table codecs take
 * the loaded table as an argument and let its kind or choice select the variant. Functions append
 * to the output they are given, except the 16-bit decoder, which changes units in place. Shift
 * state lives in local variables, so it starts afresh with each call. Input that cannot be
 * converted gives a substitute character and the line goes on.
 */
#include "editor/conv/core/LineCodecs.h"

#include <algorithm>
#include <cstring>

namespace conv {
namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kSs3 = 0x8F;  // EUC-JP's single shift into the supplementary set
// After this byte come two more, so a supplementary character takes three bytes.
constexpr int kEucJp = 64;

// A soft end writes nothing, so the next line's output follows on directly.
void AddLineEnd(bool hardEnd, std::string& out) {
    if (hardEnd) out += "\r\n";
}

// Appends units to a string through a pointer: room for at most `most` of them is made first, and what was not
// written is taken off at the end.
class UnitWriter {
public:
    // The string grows once here and is then written through a raw pointer. Nothing else may
    // resize it while the writer lives, and its length is right only after the destructor has run.
    UnitWriter(Units& out, size_t most) : out_(out), at_(out.size()) {
        out.resize(at_ + most);
        w_ = out.data() + at_;
    }
    ~UnitWriter() { out_.resize(size_t(w_ - out_.data())); }
    // There is no bounds check: the caller must have given a `most` that its input cannot exceed.
    void Put(char16_t u) { *w_++ = u; }

private:
    Units& out_;
    size_t at_;
    char16_t* w_;
};

bool Follows(Line in, size_t i, std::string_view s) {
    // The position must not lie beyond the end, or the unsigned subtraction would wrap round to a
    // huge length.
    if (in.size() - i < s.size()) return false;
    for (size_t k = 0; k < s.size(); ++k)
        if (in[i + k] != uint8_t(s[k])) return false;
    return true;
}

}  // namespace

// --- single-byte ------------------------------------------------------------------------------------------------

void DecodeByteLine(const ConvTable& table, Line in, Units& out) {
    UnitWriter w(out, in.size());
    // One unit per byte, which is why the input size is enough room.
    for (uint8_t b : in) w.Put(char16_t(table.ByteCodeToUnicode(b)));
}

uint8_t EncodeConvChar(const ConvTable& table, char16_t ch) { return table.UnicodeToByteCode(ch); }

void EncodeByteLine(const ConvTable& table, Text in, bool hardEnd, std::string& out) {
    // One byte per unit, so both halves of a surrogate pair are looked up separately; a unit the
    // table lacks becomes a space.
    for (char16_t ch : in) out.push_back(char(table.UnicodeToByteCode(ch)));
    AddLineEnd(hardEnd, out);
}

// --- double-byte ------------------------------------------------------------------------------------------------

void DecodeDoubleByteLine(const ConvTable& table, Line in, Units& out, bool* corrupt) {
    // Only modal tables give the escape byte a meaning. In the others it is an ordinary byte below
    // 0x80 and is copied.
    const bool modal = table.Kind() == ConvKind::ModalDouble;
    const bool eucJp = table.Choice() == kEucJp;
    enum { Single, Double, Supplementary } mode = Single;
    const size_t n = in.size();
    UnitWriter w(out, n);  // no byte gives more than one unit
    for (size_t i = 0; i < n;) {
        const uint8_t b = in[i];
        if (modal && b == kEsc) {
            // These sequences are accepted whichever modal table is loaded; they choose how pairs
            // are read, not which table is used.
            if (Follows(in, i, "\x1b$A") || Follows(in, i, "\x1b$B") || Follows(in, i, "\x1b$@")) {
                mode = Double;
                i += 3;
                continue;
            }
            if (Follows(in, i, "\x1b$(C") || Follows(in, i, "\x1b$(D")) {
                // The fourth byte tells the two apart: D selects the supplementary set, C the
                // ordinary double-byte one.
                mode = in[i + 3] == 'D' ? Supplementary : Double;
                i += 4;
                continue;
            }
            if (Follows(in, i, "\x1b(B") || Follows(in, i, "\x1b(J")) {
                mode = Single;
                i += 3;
                continue;
            }
            // Only the escape byte is consumed. The bytes after it are then read in the mode that
            // was in force.
            w.Put(char16_t(b));  // an escape the sets do not use
            ++i;
            continue;
        }
        if (mode == Single) {
            // ASCII goes past the table, so a line of plain text comes through even if the table
            // has no records for it.
            if (b <= 0x7F) {
                w.Put(char16_t(b));
                ++i;
                continue;
            }
            // Must come before the pair reading below, or a one-byte code would swallow the byte
            // after it as its second half.
            if (table.HasOneByteCode(b)) {
                w.Put(char16_t(table.CodeToUnicode(b)));
                ++i;
                continue;
            }
            if (b == kSs3 && eucJp) {
                // The supplementary set: 8F b1 b2 is the code b1, b2 - 0x80 of its 7-bit form.
                if (n - i < 3 || in[i + 2] < 0x80) {
                    w.Put(kReplacement);
                    // The whole group, or what is left of it at the line's end, is replaced by a
                    // single U+FFFD.
                    i += std::min<size_t>(n - i, 3);
                    continue;
                }
                // For 8F B0 A1 the code looked up is B021. The low byte under 0x80 keeps these
                // codes apart from ordinary pairs such as B0A1.
                const uint16_t ch = table.CodeToUnicode(uint32_t(in[i + 1]) << 8 | uint32_t(in[i + 2] - 0x80));
                w.Put(ch ? char16_t(ch) : kReplacement);
                i += 3;
                continue;
            }
        } else if (b < 0x21) {
            w.Put(char16_t(b));  // controls and blanks are never half of a 7-bit pair
            ++i;
            continue;
        }
        // A pair: a lead byte at the end of the line, or one whose second byte is an escape, gives U+FFFD.
        if (i + 1 >= n) {
            w.Put(kReplacement);
            break;
        }
        const uint8_t b2 = in[i + 1];
        if (modal && b2 == kEsc) {
            // The flag is only raised here, not cleared, so the caller sets it to false beforehand
            // and can gather the result over several lines.
            if (corrupt) *corrupt = true;
            w.Put(kReplacement);
            // Only the lead byte is passed over. The escape is read in the next round and can
            // still switch the mode.
            ++i;
            continue;
        }
        uint32_t code = uint32_t(b) << 8 | b2;
        // The table holds the 8-bit form of the codes, so 7-bit pairs are lifted first: 30 21
        // becomes B0A1 in double mode. In supplementary mode only the first byte is lifted, giving
        // B021, the same code that 8F B0 A1 leads to.
        if (mode == Double) code = uint32_t(b + 0x80) << 8 | uint32_t(b2 + 0x80);
        if (mode == Supplementary) code = uint32_t(b + 0x80) << 8 | b2;
        const uint16_t ch = table.CodeToUnicode(code);
        w.Put(ch ? char16_t(ch) : kReplacement);
        i += 2;
    }
}

void EncodeDoubleByteLine(const ConvTable& table, Text in, bool hardEnd, std::string& out) {
    const bool modal = table.Kind() == ConvKind::ModalDouble;
    enum { Single, Double, Supplementary } mode = Single;
    // Used for modal tables only, which are choices 58, 63 and 68, so the last alternative serves
    // 68.
    const char* enter = table.Choice() == 58 ? "\x1b$A" : table.Choice() == 63 ? "\x1b$B" : "\x1b$(C";
    auto toSingle = [&] {
        // Writes the escape only on a real change. In a table that is not modal the mode stays
        // Single, so this adds nothing there.
        if (mode != Single) out += "\x1b(B";
        mode = Single;
    };
    for (char16_t ch : in) {
        uint32_t code = 0;
        if (ch < 0x80) {
            // The switch back has to come before the byte, or a decoder still in a double-byte
            // mode would take it as half of a pair.
            toSingle();
            out.push_back(char(ch));
            continue;
        }
        // The substitute is below 0x100, so it goes out as one byte; for modal tables it ends in
        // the last branch, which leaves the double-byte mode first.
        if (!table.UnicodeToCode(ch, &code)) code = '?';
        const uint8_t hi = uint8_t(code >> 8), lo = uint8_t(code);
        if (!modal) {
            // The reverse of the decoder's supplementary case: code B021 is written as 8F B0 A1.
            if (table.Choice() == kEucJp && hi >= 0xA1 && lo < 0x80) {
                out.push_back(char(kSs3));
                out.push_back(char(hi));
                out.push_back(char(lo + 0x80));
                continue;
            }
            // A code below 0x100 is a one-byte code and is written without a leading zero byte.
            if (code >= 0x100) out.push_back(char(hi));
            out.push_back(char(lo));
            continue;
        }
        // Both bytes must lie in A1..FE so that taking off 0x80 gives 21..7E: B0A1 is written as
        // 30 21. The escape is written only when the mode changes, so a run of such characters
        // shares one.
        if (hi >= 0xA1 && hi <= 0xFE && lo >= 0xA1 && lo <= 0xFE) {
            if (mode != Double) out += enter;
            mode = Double;
            out.push_back(char(hi - 0x80));
            out.push_back(char(lo - 0x80));
        } else if (hi >= 0xA1 && hi <= 0xFE && lo >= 0x20 && lo <= 0x80) {
            // Here the low byte is already in 7-bit form and only the high byte is lowered: B021
            // becomes 30 21 after ESC $(D.
            if (mode != Supplementary) out += "\x1b$(D";
            mode = Supplementary;
            out.push_back(char(hi - 0x80));
            out.push_back(char(lo));
        } else {
            toSingle();  // no 7-bit form: one-byte codes and codes outside the 94 x 94 sets
            out.push_back('?');
        }
    }
    // The decoder starts a line in single mode, so the line must be left in that mode before its
    // end is written.
    toSingle();
    AddLineEnd(hardEnd, out);
}

// --- Unicode remaps ---------------------------------------------------------------------------------------------

void Decode16BitLine(const ConvTable& table, char16_t* units, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (units[i] < 0x80) continue;
        // A result of 0 means that the table has no entry, and the unit stays as it is. A unit is
        // replaced by exactly one unit, so the length does not change and the work can be done in
        // place.
        if (const uint16_t target = table.CodeToUnicode(units[i])) units[i] = char16_t(target);
    }
}

void Decode16BitLine(const ConvTable& table, Units& line) { Decode16BitLine(table, line.data(), line.size()); }

void Encode16BitLine(const ConvTable& table, Text in, bool hardEnd, std::u16string& out) {
    for (char16_t ch : in) {
        uint32_t source = 0;
        // Units up to 0xFF are written without a lookup. If several source characters share a
        // target, the first record's source is written.
        out.push_back(ch > 0xFF && table.UnicodeToCode(ch, &source) ? char16_t(source) : ch);
    }
    if (hardEnd) out += u"\r\n";
}

// --- three-byte codes -------------------------------------------------------------------------------------------

namespace {
bool IsTransliteration(const ConvTable& table) { return table.Choice() == 99 || table.Choice() == 100; }
}  // namespace

void Decode24BitLine(const ConvTable& table, Line in, Units& out) {
    const size_t n = in.size();
    if (IsTransliteration(table)) {
        // The longest transliteration of three, two or one bytes that the table knows, else the byte itself.
        for (size_t i = 0; i < n;) {
            size_t taken = 0;
            // Longer matches are tried first; otherwise a one-byte entry would hide a longer one
            // that begins with the same byte.
            for (size_t len = std::min<size_t>(3, n - i); len > 0 && !taken; --len) {
                uint32_t code = 0;
                // The bytes are packed with the first one highest, so 61 62 is looked up as 6162
                // and a shorter sequence simply gives a smaller number.
                for (size_t k = 0; k < len; ++k) code = code << 8 | in[i + k];
                if (const uint16_t ch = table.CodeToUnicode(code)) {
                    out.push_back(char16_t(ch));
                    taken = len;
                }
            }
            if (!taken) {
                // Taking one byte here guarantees progress when nothing matches.
                out.push_back(char16_t(in[i]));
                taken = 1;
            }
            i += taken;
        }
        return;
    }
    // Too short to hold even one code or one escape, so the bytes are copied as they are.
    if (n < 3) {
        for (uint8_t b : in) out.push_back(char16_t(b));
        return;
    }
    const bool cccii = table.Choice() == 55;
    // Choice 55 begins in one-byte mode and needs ESC $1 to enter three-byte mode. The other
    // choice that gets here reads three-byte codes from the first byte on and has no escapes.
    bool three = !cccii;
    for (size_t i = 0; i < n;) {
        if (cccii && Follows(in, i, "\x1b$1")) {
            three = true;
            i += 3;
            continue;
        }
        if (cccii && Follows(in, i, "\x1b(B")) {
            three = false;
            i += 3;
            continue;
        }
        if (!three) {
            // Bytes of 0x80 and above are taken as their own value too, matching the encoder,
            // which writes units below 0x100 as single bytes.
            out.push_back(char16_t(in[i++]));
            continue;
        }
        if (n - i < 3) {
            out.push_back(kReplacement);  // a code cut short by the line's end
            break;
        }
        // The first byte is the highest, as in the table file: 21 30 21 is looked up as 213021. A
        // code that is not found still uses up its three bytes, which keeps the following codes
        // aligned.
        const uint32_t code = uint32_t(in[i]) << 16 | uint32_t(in[i + 1]) << 8 | in[i + 2];
        const uint16_t ch = table.CodeToUnicode(code);
        out.push_back(ch ? char16_t(ch) : kReplacement);
        i += 3;
    }
}

void Encode24BitLine(const ConvTable& table, Text in, bool hardEnd, std::string& out) {
    const int choice = table.Choice();
    if (IsTransliteration(table)) {
        for (char16_t ch : in) {
            uint32_t code = 0;
            // The table is asked first, even for ASCII; a character is copied as itself only when
            // no record holds it.
            if (!table.UnicodeToCode(ch, &code)) {
                out.push_back(ch < 0x80 ? char(ch) : '~');
                continue;
            }
            // Writes the code from its highest byte down and leaves out zero bytes, so 006162
            // comes out as the two bytes 61 62, the form the decoder packs again.
            for (int shift = 16; shift >= 0; shift -= 8)
                if (const uint8_t b = uint8_t(code >> shift)) out.push_back(char(b));
        }
        AddLineEnd(hardEnd, out);
        return;
    }
    auto put3 = [&](uint32_t code) {
        out.push_back(char(code >> 16));
        out.push_back(char(code >> 8));
        out.push_back(char(code));
    };
    if (choice != 55) {  // EACC: every character as a three-byte code
        for (char16_t ch : in) {
            uint32_t code = 0;
            // ASCII gets no special treatment here. The substitute is three bytes long because a
            // shorter one would shift all codes after it in the line.
            if (table.UnicodeToCode(ch, &code))
                put3(code);
            else
                out += "~~~";
        }
        AddLineEnd(hardEnd, out);
        return;
    }
    // The mode starts over with each call, as it does in the decoder, so the first coded character
    // of a line brings its own ESC $1.
    bool three = false;
    for (char16_t ch : in) {
        uint32_t code = 0;
        if (ch < 0x100) {
            if (three) out += "\x1b(B";
            three = false;
            out.push_back(char(ch));
        } else if (table.UnicodeToCode(ch, &code)) {
            if (!three) out += "\x1b$1";
            three = true;
            put3(code);
        } else if (three) {
            // The tilde is a one-byte character, so three-byte mode is left for it and entered
            // again at once; `three` therefore stays true.
            out += "\x1b(B~\x1b$1";
        } else {
            out.push_back('~');
        }
    }
    AddLineEnd(hardEnd, out);
}

// --- UTF-8 ------------------------------------------------------------------------------------------------------

void DecodeUtf8(Line in, Units& out) {
    const size_t n = in.size();
    // No byte gives more than one unit (a four-byte sequence gives two).
    UnitWriter w(out, n);
    for (size_t i = 0; i < n;) {
        const uint8_t b = in[i];
        if (b < 0x80) {
            // A run of ASCII, eight bytes at a time while it lasts, then byte by byte to its end.
            while (i + 8 <= n) {
                uint64_t eight;
                // Copied rather than read through a cast pointer, since the position need not be
                // aligned for a 64-bit load.
                std::memcpy(&eight, in.data() + i, 8);
                // The mask picks the top bit of all eight bytes, so one test finds any non-ASCII
                // byte whatever the byte order of the machine.
                if (eight & 0x8080808080808080ull) break;
                for (int k = 0; k < 8; ++k) w.Put(in[i + size_t(k)]);
                i += 8;
            }
            for (; i < n && in[i] < 0x80; ++i) w.Put(in[i]);
            continue;
        }
        // Two-byte sequences (Greek, Cyrillic, Hebrew, Arabic and the Latin letters with marks) straight away.
        if (uint8_t(b - 0xC2) <= 0xDF - 0xC2 && i + 1 < n && uint8_t(in[i + 1] - 0x80) <= 0x3F) {
            // Five bits come from the lead and six from the second byte: D0 96 gives 400 + 16,
            // U+0416.
            w.Put(char16_t((b & 0x1F) << 6 | (in[i + 1] & 0x3F)));
            i += 2;
            continue;
        }
        // The general path. A two-byte lead gets this far only if its second byte is missing or
        // out of range.
        size_t len = 0;
        uint32_t cp = 0;
        uint8_t lo = 0x80, hi = 0xBF;  // the range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            cp = b & 0x0F;
            if (b == 0xE0) lo = 0xA0;  // overlong
            if (b == 0xED) hi = 0x9F;  // surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            cp = b & 0x07;
            if (b == 0xF0) lo = 0x90;  // overlong
            if (b == 0xF4) hi = 0x8F;  // above U+10FFFF
        } else {
            w.Put(kReplacement);  // a stray continuation byte, an overlong lead, a 5- or 6-byte lead
            ++i;
            continue;
        }
        size_t k = 1;
        // Stops at the first byte that does not fit, leaving in k the number of bytes that belong
        // together, the lead included.
        for (; k < len && i + k < n; ++k) {
            const uint8_t c = in[i + k];
            if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) break;
            cp = cp << 6 | (c & 0x3F);
        }
        if (k < len) {
            w.Put(kReplacement);  // cut short: the bytes read so far make one bad sequence
            // The byte that broke the sequence is not consumed: E2 82 41 gives one U+FFFD and then
            // the letter A.
            i += k;
            continue;
        }
        if (cp > 0xFFFF) {
            // Splits the code point into a surrogate pair: 1F600 less 10000 is F600, whose upper
            // ten bits give D83D and lower ten DE00.
            cp -= 0x10000;
            w.Put(char16_t(0xD800 + (cp >> 10)));
            w.Put(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            w.Put(char16_t(cp));
        }
        i += len;
    }
}

void EncodeUtf8(Text in, bool hardEnd, std::string& out) {
    const size_t n = in.size();
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = in[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
            // Joins the two halves and steps over the second one: D83D DE00 gives 10000 + F400 +
            // 200 = 1F600. Encoding the halves separately would give two three-byte sequences,
            // which the decoder rejects.
            c = 0x10000 + ((c - 0xD800) << 10) + (in[++i] - 0xDC00);
            out.push_back(char(0xF0 | c >> 18));
            out.push_back(char(0x80 | (c >> 12 & 0x3F)));
            out.push_back(char(0x80 | (c >> 6 & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | c >> 6));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xE0 | c >> 12));
            out.push_back(char(0x80 | (c >> 6 & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    AddLineEnd(hardEnd, out);
}

// --- UTF-7 ------------------------------------------------------------------------------------------------------

namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives the six-bit value of a Base64 digit, or -1, which the decoder takes as the end of a run.
int Base64Value(uint8_t c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Set D, set O, space, tab, CR and LF: written as themselves.
bool IsDirect(char16_t c) {
    if (c >= 0x80) return false;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    // The plus sign, backslash and tilde are not in the list. A plus sign outside a run has its
    // own short form; the other two go through Base64.
    return std::u16string_view(u"'(),-./:? \t\r\n!\"#$%&*;<=>@[]^_`{|}").find(c) != std::u16string_view::npos;
}

}  // namespace

// Units that are not direct are gathered into Base64 runs of UTF-16, opened by a plus sign. For
// example, U+00E9 between two letters a becomes a+AOk-a.
void EncodeUtf7(Text in, bool hardEnd, std::string& out) {
    bool run = false;
    uint32_t bits = 0;
    int nbits = 0;
    auto flush = [&] {
        // Fills the last digit with zero bits on the right: the 4 bits left over from one unit
        // become the top of a six-bit digit.
        if (nbits > 0) out.push_back(kBase64[(bits << (6 - nbits)) & 0x3F]);
        bits = 0;
        nbits = 0;
    };
    for (char16_t ch : in) {
        if (IsDirect(ch)) {
            if (run) {
                flush();
                // The hyphen is needed only where the next character would be taken as another
                // digit, or is itself a hyphen that the decoder would swallow.
                if (Base64Value(uint8_t(ch)) >= 0 || ch == '-') out.push_back('-');
                run = false;
            }
            out.push_back(char(ch));
        } else if (ch == '+' && !run) {
            out += "+-";
        } else {
            if (!run) out.push_back('+');
            run = true;
            // Inside a run a plus sign is encoded like any other unit. At most 4 bits are waiting
            // when 16 more arrive, so the 22 bits kept are enough.
            bits = (bits << 16 | ch) & 0x3FFFFF;
            nbits += 16;
            while (nbits >= 6) {
                nbits -= 6;
                out.push_back(kBase64[(bits >> nbits) & 0x3F]);
            }
        }
    }
    if (run) {
        flush();
        if (!hardEnd) out.push_back('-');  // the line end's CR ends a run by itself
    }
    AddLineEnd(hardEnd, out);
}

void DecodeUtf7(Line in, Units& out) {
    const size_t n = in.size();
    bool run = false;
    size_t runLength = 0;
    uint32_t bits = 0;
    int nbits = 0;
    // A proper run leaves only the zero bits that filled its last digit. +AOk- leaves 2 zero bits
    // and passes; +AO- stops with 12 bits, too few for a unit, and gives U+FFFD.
    auto endRun = [&] {
        // Left-over bits must be fewer than six and zero; an empty run is no UTF-7.
        if (nbits >= 6 || (bits & ((1u << nbits) - 1)) != 0 || runLength == 0) out.push_back(kReplacement);
        run = false;
    };
    for (size_t i = 0; i < n;) {
        const uint8_t c = in[i];
        if (!run) {
            // A plus sign followed by a hyphen is a literal plus and has to be tested before the
            // general case, which would open an empty run.
            if (c == '+' && i + 1 < n && in[i + 1] == '-') {
                out.push_back('+');
                i += 2;
            } else if (c == '+') {
                run = true;
                runLength = 0;
                bits = 0;
                nbits = 0;
                ++i;
            } else {
                out.push_back(c < 0x80 ? char16_t(c) : kReplacement);
                ++i;
            }
            continue;
        }
        const int v = Base64Value(c);
        if (v >= 0) {
            ++runLength;
            bits = (bits << 6 | uint32_t(v)) & 0x3FFFFF;
            nbits += 6;
            // A unit is complete after 16 bits, which need not fall on a digit boundary: three
            // digits bring 18 bits, so 2 are carried into the next unit.
            if (nbits >= 16) {
                nbits -= 16;
                out.push_back(char16_t(bits >> nbits));
                // Drops the bits just written, so that only unread ones are carried on.
                bits &= (1u << nbits) - 1;
            }
            ++i;
            continue;
        }
        endRun();
        if (c == '-') ++i;  // the run's closing hyphen; any other character is read as itself
    }
    // A run may reach the end of the line without a hyphen, as the encoder leaves it before a hard
    // line end; its left-over bits are still checked.
    if (run) endRun();
}

}  // namespace conv

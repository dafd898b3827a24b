// The keyboard and character-information compiler; see MapCompiler.h.
#include "MapCompiler.h"

#include "InfTokenizer.h"
#include "core/CompiledTables.h"

#include <cstdio>

namespace kbdcompile {
namespace {

using ovkey::kAccentSlots;
static_assert(kMaxAccents == kAccentSlots, "the file has a slot for every accent");

// Thrown inside a compilation when the source cannot be parsed; caught before the compile functions return.
struct ParseFailure {};

// A table of the code area while it is filled: start and length in 16-bit units.
struct Section {
    size_t start = 0;
    size_t units = 0;
};

class Parser {
public:
    explicit Parser(std::string_view source) : tokens_(source) {}

    // The whole keyboard file.
    std::vector<uint8_t> Keyboard() {
        Expect("[map]", /*afterBracket=*/false);
        const Section map = Records(2);
        Expect("alpha]");
        const Section alpha = Records(1);
        Expect("punctuation]");
        const Section punctuation = Records(1);
        Expect("space]");
        Records(1);  // the space character is the unit after the punctuation; it has no header field
        Expect("digit]");
        const Section digits = Records(1);
        Expect("vowel]");
        const Section vowels = Records(1);
        Expect("upper/lower]");
        const Section upperLower = Records(2);
        Expect("accent/noaccent]");
        const Section accentNoAccent = Records(2);

        Section combinations{code_.size(), 0};
        Section positions{code_.size(), 0};
        NextWord();
        if (tokens_.Word() == "combinations]") {
            combinations = Combinations();
            positions = Section{code_.size(), 0};
            NextWord();
        }
        if (tokens_.Word() == "Position]") {
            positions = Records(4);
            NextWord();
        }
        if (tokens_.Word() != "accents]") throw ParseFailure{};

        // Accent names and keys, then one section of pairs (base, accented) per accent, in the same order.
        std::vector<std::string> names;
        std::vector<uint8_t> keys;
        while (!tokens_.TakeSectionStart()) {
            if (!tokens_.ReadWord()) throw ParseFailure{};
            if (names.size() == kMaxAccents) throw ParseFailure{};
            names.push_back(tokens_.Word().substr(0, kAccentNameKept));
            if (!tokens_.ReadCharCode() || tokens_.IsSectionStart()) throw ParseFailure{};
            keys.push_back(uint8_t(tokens_.Code() & 0xff));
        }
        std::vector<Section> accents;
        for (const std::string& name : names) {
            Expect(name + "]");
            accents.push_back(Records(2));
        }
        Expect("endv1]");

        std::vector<uint8_t> out = FileHeader('K');
        Put16(&out, uint16_t(2 * code_.size()));
        for (const Section& s : {map, alpha, punctuation, digits, vowels, upperLower, accentNoAccent}) Put(&out, s);
        for (size_t i = 0; i < kAccentSlots; ++i) out.push_back(i < keys.size() ? keys[i] : 0);
        for (size_t i = 0; i < kAccentSlots; ++i) Put16(&out, i < accents.size() ? uint16_t(2 * accents[i].units) : 0);
        for (size_t i = 0; i < kAccentSlots; ++i) Put16(&out, i < accents.size() ? uint16_t(2 * accents[i].start) : 0);
        out.push_back(uint8_t(names.size()));
        Put(&out, combinations);
        Put(&out, positions);
        const std::string reserved(ovkey::kReservedText);
        out.insert(out.end(), reserved.begin(), reserved.end());
        out.resize(out.size() + 46 - reserved.size(), 0);
        PutCode(&out);
        return out;
    }

    // The whole character-information file.
    std::vector<uint8_t> CharInfo() {
        Expect("[non-spacingmarks]", /*afterBracket=*/false);
        const Section marks = Records(1);
        Expect("punctuation]");
        const Section punctuation = Records(1);
        Expect("upper/lower]");
        const Section upperLower = Records(2);
        Expect("accent/noaccent]");
        const Section accentNoAccent = Records(2);
        Expect("endv1]");

        std::vector<uint8_t> out = FileHeader('G');
        Put16(&out, uint16_t(2 * code_.size()));
        for (const Section& s : {marks, punctuation, upperLower, accentNoAccent}) Put(&out, s);
        PutCode(&out);
        return out;
    }

    CompileError Error() const {
        return CompileError{tokens_.Word().substr(0, kErrorWordShown), tokens_.Line()};
    }

private:
    // The next section's name: the first one after blanks and comments, the others right after their '['.
    void Expect(const std::string& name, bool afterBracket = true) {
        const bool read = afterBracket ? tokens_.ReadWordHere() : tokens_.ReadWord();
        if (!read || tokens_.Word() != name) throw ParseFailure{};
    }
    void NextWord() {
        if (!tokens_.ReadWordHere()) throw ParseFailure{};
    }

    // The next token; a plain '[' is allowed only where a record may start (`mayEnd`). False at a section end.
    bool Token(bool mayEnd) {
        if (!tokens_.ReadCharCode()) throw ParseFailure{};
        if (tokens_.IsSectionStart()) {
            if (!mayEnd) throw ParseFailure{};
            return false;
        }
        return true;
    }

    void Append(char16_t unit) {
        if (code_.size() >= kMaxCodeUnits) throw ParseFailure{};
        code_.push_back(unit);
    }

    // Records of `width` tokens up to the next section's '['; a record cut short is an error.
    Section Records(size_t width) {
        Section s{code_.size(), 0};
        while (Token(/*mayEnd=*/true)) {
            Append(tokens_.Code());
            for (size_t i = 1; i < width; ++i) {
                Token(/*mayEnd=*/false);
                Append(tokens_.Code());
            }
        }
        s.units = code_.size() - s.start;
        return s;
    }

    // Entries: a header (n keys << 8 | m outputs), then n + m tokens.
    Section Combinations() {
        Section s{code_.size(), 0};
        while (Token(/*mayEnd=*/true)) {
            const char16_t head = tokens_.Code();
            Append(head);
            for (size_t i = 0; i < size_t(head >> 8) + size_t(head & 0xff); ++i) {
                Token(/*mayEnd=*/false);
                Append(tokens_.Code());
            }
        }
        s.units = code_.size() - s.start;
        return s;
    }

    static void Put16(std::vector<uint8_t>* out, uint16_t v) {
        out->push_back(uint8_t(v & 0xff));
        out->push_back(uint8_t(v >> 8));
    }
    static void Put(std::vector<uint8_t>* out, const Section& s) {
        Put16(out, uint16_t(2 * s.units));
        Put16(out, uint16_t(2 * s.start));
    }
    void PutCode(std::vector<uint8_t>* out) const {
        for (char16_t unit : code_) Put16(out, uint16_t(unit));
    }

    static std::vector<uint8_t> FileHeader(char kind) {
        std::string text = std::string("WinOrvan-") + kind + "\r\nGenerated by ORVAN Editor\n";
        std::vector<uint8_t> out(text.begin(), text.end());
        out.resize(62, 0);
        out.push_back(0x1A);
        out.push_back('D');
        Put16(&out, 0x0200);
        Put16(&out, ovkey::kMinimumFormatVersion);
        return out;
    }

    InfTokenizer tokens_;
    std::vector<char16_t> code_;
};

}  // namespace

CompileOutput Compile(SourceKind kind, std::string_view source) {
    CompileOutput result;
    Parser parser(source);
    try {
        result.bytes = kind == SourceKind::Keyboard ? parser.Keyboard() : parser.CharInfo();
        result.ok = true;
    } catch (const ParseFailure&) {
        result.error = parser.Error();
    } catch (...) {  // no memory: reported as a failure at the place reached
        result.bytes.clear();
        result.error = parser.Error();
    }
    return result;
}

CompileOutput CompileKeyboard(std::string_view source) { return Compile(SourceKind::Keyboard, source); }
CompileOutput CompileCharInfo(std::string_view source) { return Compile(SourceKind::CharInfo, source); }

std::string FormatCompileError(std::string_view format, const CompileError& error) {
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            const char f = format[i + 1];
            if (f == 's' || f == 'u' || f == '%') {
                out += f == 's' ? error.word : f == 'u' ? std::to_string(error.line) : "%";
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

}  // namespace kbdcompile

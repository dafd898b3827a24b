// The keyboard and character-information compiler; see MapCompiler.h.
#include "editor/kbdcompile/core/MapCompiler.h"

#include "base/core/InfTokenizer.h"
#include "langinfo/core/CompiledTables.h"

#include "base/core/ByteCursor.h"

#include <array>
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
    Parser(std::string_view source, uint8_t headerMark) : tokens_(source), headerMark_(headerMark) {}

    // The whole keyboard file.
    std::vector<uint8_t> Keyboard() {
        // The space character is the unit after the punctuation; its section has no header field.
        const auto [map, alpha, punctuation, space, digits, vowels, upperLower, accentNoAccent] = Sections<8>(
            {{{"[map]", 2}, {"alpha]", 1}, {"punctuation]", 1}, {"space]", 1}, {"digit]", 1}, {"vowel]", 1},
              {"upper/lower]", 2}, {"accent/noaccent]", 2}}});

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
            ReadWordNow();
            if (names.size() == kMaxAccents) throw ParseFailure{};
            names.push_back(tokens_.Word().substr(0, kAccentNameKept));
            // A name and its key are a pair: a name without its key is named itself.
            recordText_ = tokens_.WordText();
            recordLine_ = tokens_.WordLine();
            Token(/*mayEnd=*/false);
            keys.push_back(uint8_t(tokens_.Code() & 0xff));
        }
        std::vector<Section> accents;
        for (const std::string& name : names) {
            Expect(name + "]");
            accents.push_back(Records(2));
        }
        Expect("endv1]");

        std::vector<uint8_t> out;
        base::LeWriter w = FileHeader(out, 'K', {map, alpha, punctuation, digits, vowels, upperLower, accentNoAccent});
        for (size_t i = 0; i < kAccentSlots; ++i) w.U8(i < keys.size() ? keys[i] : 0);
        for (size_t i = 0; i < kAccentSlots; ++i) w.U16(i < accents.size() ? uint16_t(2 * accents[i].units) : 0);
        for (size_t i = 0; i < kAccentSlots; ++i) w.U16(i < accents.size() ? uint16_t(2 * accents[i].start) : 0);
        w.U8(uint8_t(names.size()));
        Put(w, combinations);
        Put(w, positions);
        const std::string_view reserved(ovkey::kReservedText);
        w.Raw(reserved.data(), reserved.size());
        w.Zeros(46 - reserved.size());
        PutCode(w);
        return out;
    }

    // The whole character-information file.
    std::vector<uint8_t> CharInfo() {
        const auto [marks, punctuation, upperLower, accentNoAccent] = Sections<4>(
            {{{"[non-spacingmarks]", 1}, {"punctuation]", 1}, {"upper/lower]", 2}, {"accent/noaccent]", 2}}});
        Expect("endv1]");

        std::vector<uint8_t> out;
        base::LeWriter w = FileHeader(out, 'G', {marks, punctuation, upperLower, accentNoAccent});
        PutCode(w);
        return out;
    }

    // Where the compilation stopped, with lines counted from 1 as the editor's status bar counts them: the token
    // at fault when there is one (a bad braced code, the first token of a record cut short by the next section
    // or by the end of the text), else the last token or word read (a section or accent name that does not
    // belong there, the token that overfills the code area, the last one before the text ended), each on its
    // own line.
    CompileError Error() const {
        if (faultToken_) return CompileError{Shown(faultText_), faultLine_ + 1};
        return CompileError{Shown(lastText_), lastLine_ + 1};
    }

private:
    // The next section's name: the first one after blanks and comments, the others right after their '['.
    void Expect(const std::string& name, bool afterBracket = true) {
        if (afterBracket) NextWord();
        else if (tokens_.ReadWord()) ReadWordNow();
        else throw ParseFailure{};
        if (tokens_.Word() != name) throw ParseFailure{};
    }
    // The name right after a section's '['; a '[' followed by a blank or the end of the text is named itself.
    void NextWord() {
        if (!tokens_.ReadWordHere()) FailAt("[", tokens_.Line());
        ReadWordNow();
    }
    // A word has been read: the last thing read, for a message.
    void ReadWordNow() {
        lastText_ = std::string(tokens_.WordText());
        lastLine_ = tokens_.WordLine();
    }
    // A message shows a token or word whole; only a run of characters longer than any name (no blank in a
    // damaged or foreign file) is shortened, with its cut marked.
    static std::string Shown(std::string_view text) {
        if (text.size() <= kErrorTextShown) return std::string(text);
        return std::string(text.substr(0, kErrorTextShown)) + "...";
    }

    // The next token; a plain '[' is allowed only where a record may start (`mayEnd`). False at a section end.
    bool Token(bool mayEnd) {
        if (!tokens_.ReadCharCode()) {
            if (tokens_.BadToken()) FailAt(tokens_.TokenText(), tokens_.TokenLine());
            // The end of the text: inside a record, the record is at fault.
            if (!mayEnd) FailAt(recordText_, recordLine_);
            throw ParseFailure{};
        }
        lastText_ = std::string(tokens_.TokenText());
        lastLine_ = tokens_.TokenLine();
        if (tokens_.IsSectionStart()) {
            if (!mayEnd) FailAt(recordText_, recordLine_);
            return false;
        }
        if (mayEnd) {
            recordText_ = tokens_.TokenText();
            recordLine_ = tokens_.TokenLine();
        }
        return true;
    }

    [[noreturn]] void FailAt(std::string_view text, unsigned line) {
        faultToken_ = true;
        faultText_ = std::string(text);
        faultLine_ = line;
        throw ParseFailure{};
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

    // Sections that follow one another, each with its name and its record width; the first name is looked for
    // after blanks and comments.
    struct SectionName {
        std::string_view name;
        size_t width;
    };
    template <size_t N>
    std::array<Section, N> Sections(const std::array<SectionName, N>& names) {
        std::array<Section, N> sections;
        for (size_t i = 0; i < N; ++i) {
            Expect(std::string(names[i].name), /*afterBracket=*/i > 0);
            sections[i] = Records(names[i].width);
        }
        return sections;
    }

    static void Put(base::LeWriter& w, const Section& s) {
        w.U16(uint16_t(2 * s.units));
        w.U16(uint16_t(2 * s.start));
    }
    void PutCode(base::LeWriter& w) const {
        for (char16_t unit : code_) w.U16(uint16_t(unit));
    }

    // The header both files start with, the code area's size and the sections' fields.
    base::LeWriter FileHeader(std::vector<uint8_t>& out, char kind, std::initializer_list<Section> sections) const {
        base::LeWriter w(out);
        const std::string text = std::string("WinOrvan-") + kind + "\r\nGenerated by ORVAN Editor\n";
        w.Raw(text.data(), text.size());
        w.Zeros(62 - text.size());
        w.U8(headerMark_);
        w.U8('D');
        w.U16(0x0200);
        w.U16(ovkey::kMinimumFormatVersion);
        w.U16(uint16_t(2 * code_.size()));
        for (const Section& s : sections) Put(w, s);
        return w;
    }

    base::InfTokenizer tokens_;
    uint8_t headerMark_;
    std::vector<char16_t> code_;
    std::string_view recordText_;  // the first token of the record being read
    unsigned recordLine_ = 0;
    std::string lastText_;         // the last token or word read, and its line
    unsigned lastLine_ = 0;
    bool faultToken_ = false;
    std::string faultText_;
    unsigned faultLine_ = 0;
};

}  // namespace

CompileOutput Compile(SourceKind kind, std::string_view source, uint8_t headerMark) {
    CompileOutput result;
    Parser parser(source, headerMark);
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

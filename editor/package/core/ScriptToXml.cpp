#include "ScriptToXml.h"

#include <array>
#include <cstdint>

#include "FileIO.h"
#include "LineCodecs.h"

namespace package {

namespace {

struct Block {
    char marker;
    std::string_view opening, closing;
};

// The question-and-test elements by the character that begins their lines. The texts stand as the documents
// this program has always written them, notes in brackets and all.
constexpr std::array<Block, 8> kBlocks = {{
    {'C', "<objectives view=\"Candidate\">\r\n<material>\r\n<mattext texttype = \"text/html\">",
     "</mattext>\r\n</material>\r\n</objectives>"},
    {'@', "<assessmentmetadata}\r\n<([here we need all the global options as qmd_...]>\r\n",
     "<qmd_toolvendor>Varnholt</qmd_toolvendor>\r\n</assessmentmetadata}\r\n"},
    {'#',
     "\r\n<item title=\"\" ident=\"[task_label_here]\">\r\n<itemmetadata>\r\n<([here we need all the task options as "
     "qmd_...]>\r\n",
     "\r\n<qmd_toolvendor>Varnholt</qmd_toolvendor>\r\n</itemmetadata>\r\n</item>(needs to go at *end* of entire item "
     "text)"},
    {'!', "<rubric view=\"Candidate\">\r\n<material>\r\n<mattext texttype = \"text/html\">",
     "</mattext>\r\n</material>\r\n</rubric>"},
    {'/', "<presentation view=\"Candidate\">\r\n<material>\r\n<mattext texttype = \"text/html\">",
     "</mattext>\r\n</material>\r\n</presentation>"},
    {'?', "<presentation>\r\n<material>\r\n<mattext texttype = \"text/html\">",
     "</mattext>\r\n</material>\r\n</presentation>\r\n"},
    {'+',
     "<resprocessing>\r\n<outcomes>\r\n<decvar/>\r\n</outcomes>\r\n<respcondition title=\"right\" "
     ">\r\n<conditionvar>\r\n<varequal respident=\"1\" case=\"No\">",
     "</varequal>\r\n</conditionvar>\r\n<setvar>1</setvar>\r\n<displayfeedback linkrefid=\"right\"/>\r\n</respcondition>"},
    {'-', "<respcondition title=\"wrong\" >\r\n<conditionvar>\r\n<varequal respident=\"1\" case=\"No\">",
     "</varequal>\r\n</conditionvar>\r\n<setvar>0</setvar>\r\n<displayfeedback linkrefid=\"wrong\"/>\r\n</respcondition>"},
}};

struct Tag {
    std::string_view name, output;
    bool font;  // closed as "/FONT"
};

#define OV_COLOUR(hex) "FONT COLOR=#''" hex "''"
// The script's formatting tags and their HTML forms. Each row keeps its own open state: "B" is blue, "BO" bold.
constexpr std::array<Tag, 37> kTags = {{
    {"CE", "CENTER", false},       {"IT", "I", false},
    {"ITALIC", "I", false},        {"BO", "B", false},
    {"BOLD", "B", false},          {"UL", "U", false},
    {"UNDERLINE", "U", false},     {"SO", "STRIKE", false},
    {"RED", OV_COLOUR("FF0000"), true},    {"R", OV_COLOUR("FF0000"), true},
    {"ORANGE", OV_COLOUR("FF8000"), true}, {"YELLOW", OV_COLOUR("FFFF00"), true},
    {"YEL", OV_COLOUR("FFFF00"), true},    {"GREEN", OV_COLOUR("008000"), true},
    {"G", OV_COLOUR("008000"), true},      {"BLUE", OV_COLOUR("0000A0"), true},
    {"B", OV_COLOUR("0000A0"), true},      {"PURPLE", OV_COLOUR("800080"), true},
    {"PINK", OV_COLOUR("FF0080"), true},   {"GRAY", OV_COLOUR("C0C0C0"), true},
    {"OLIVE", OV_COLOUR("808040"), true},  {"BROWN", OV_COLOUR("804000"), true},
    {"BLACK", OV_COLOUR("000000"), true},  {"BLK", OV_COLOUR("000000"), true},
    {"WHITE", OV_COLOUR("FFFFFF"), true},  {"WHI", OV_COLOUR("FFFFFF"), true},
    {"DKPURPLE", OV_COLOUR("400080"), true}, {"DKGREEN", OV_COLOUR("004000"), true},
    {"DKBLUE", OV_COLOUR("000080"), true}, {"DKGRAY", OV_COLOUR("808080"), true},
    {"FS TINY", "FONT SIZE=1", true},      {"FS FINE", "FONT SIZE=2", true},
    {"FS SMALL", "FONT SIZE=3", true},     {"FS MEDIUM", "FONT SIZE=4", true},
    {"FS LARGE", "FONT SIZE=5", true},     {"FS XLARGE", "FONT SIZE=6", true},
    {"FS HUGE", "FONT SIZE=7", true},
}};
#undef OV_COLOUR

constexpr int kNone = -1, kUnknown = -2;

class Converter {
public:
    explicit Converter(std::string_view text) : text_(text) { out_.reserve(text.size() * 2); }

    std::string Run() {
        for (size_t i = 0; i < text_.size(); ++i) {
            const char c = text_[i];
            // The first line is a line's start too: a script may begin with a marked line.
            if ((i == 0 || text_[i - 1] == '\n') && OpenBlock(c)) continue;
            if (c == '<') {
                i = ConvertTag(i);
                if (i >= text_.size()) break;
            } else if (c == '\r') {
                EndLine(i);
            } else {
                out_ += c;
            }
        }
        return std::move(out_);
    }

private:
    // A marker at a line's start opens its element (once for a run of lines) and is dropped.
    bool OpenBlock(char c) {
        for (size_t b = 0; b < kBlocks.size(); ++b) {
            if (kBlocks[b].marker != c) continue;
            if (!blockOpen_[b]) out_ += kBlocks[b].opening;
            blockOpen_[b] = true;
            return true;
        }
        return false;
    }

    // The tag whose "<" stands at `at`; the index of its ">" (the text's size when it ends inside the name).
    size_t ConvertTag(size_t at) {
        out_ += '<';
        const size_t end = std::min(text_.find('>', at + 1), text_.size());
        const std::string_view name = text_.substr(at + 1, end - at - 1);
        int row = kUnknown;
        for (size_t t = 0; t < kTags.size(); ++t)
            if (kTags[t].name == name) row = int(t);
        if (row == kUnknown) {
            out_ += name;
            last_ = kUnknown;
        } else if (!tagOpen_[size_t(row)]) {
            out_ += kTags[size_t(row)].output;
            tagOpen_[size_t(row)] = true;
            last_ = row;
            if (!kTags[size_t(row)].font && first_ == kNone) first_ = row;
        } else {
            out_ += '/';
            out_ += Closing(row);
            tagOpen_[size_t(row)] = false;
            last_ = kNone;
        }
        if (end < text_.size()) out_ += '>';
        return end;
    }

    std::string_view Closing(int row) const { return kTags[size_t(row)].font ? "FONT" : kTags[size_t(row)].output; }

    void CloseTag(int row) {
        out_ += "</";
        out_ += Closing(row);
        out_ += '>';
        tagOpen_[size_t(row)] = false;
    }

    // The CR at `at`: the line's last tag (and then its first plain tag) closed, the break, the elements whose
    // marker does not begin the next line closed, and the CR.
    void EndLine(size_t at) {
        if (last_ >= 0 && tagOpen_[size_t(last_)]) {
            CloseTag(last_);
            last_ = kNone;
            if (first_ >= 0 && tagOpen_[size_t(first_)]) {
                CloseTag(first_);
                first_ = kNone;
            }
        }
        out_ += "<br/>";
        const size_t next = at + 2;
        const bool lineFeed = at + 1 < text_.size() && text_[at + 1] == '\n';
        const char nextMarker = lineFeed && next < text_.size() ? text_[next] : '\0';
        for (size_t b = 0; b < kBlocks.size(); ++b) {
            if (!blockOpen_[b] || kBlocks[b].marker == nextMarker) continue;
            out_ += kBlocks[b].closing;
            blockOpen_[b] = false;
        }
        out_ += '\r';
    }

    std::string_view text_;
    std::string out_;
    std::array<bool, kBlocks.size()> blockOpen_{};
    std::array<bool, kTags.size()> tagOpen_{};
    int last_ = kNone, first_ = kNone;
};

constexpr size_t kSignatureBytes = 6;

}  // namespace

std::string ConvertScriptBodyToXml(std::string_view script) {
    return Converter(script.substr(0, script.find('\0'))).Run();
}

std::string XmlDocument(std::string_view body) {
    std::string doc =
        "<?xml version=\"1.0\" standalone=\"no\"?>\r\n<HEAD>\r\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/xml; "
        "charset=UTF-8\">\r\n<META NAME=\"Author\" CONTENT=\"\">\r\n"
        "<META NAME=\"KEYWORDS\" CONTENT=\"WinOrvan script\">\r\n<META NAME=\"DESCRIPTION\" CONTENT=\"WinOrvan script "
        "converted to XML\">\r\n"
        "<title>WinOrvan script</title>\r\n</HEAD>\r\n<BODY>";
    doc += body;
    doc += "</BODY>";
    return doc;
}

bool ConvertScriptToXml(const std::filesystem::path& source, const std::filesystem::path& destination,
                        std::string* error) {
    base::Bytes bytes;
    if (!base::ReadFileBytes(source, SIZE_MAX, &bytes)) {
        if (error) *error = "the script cannot be read";
        return false;
    }
    std::u16string text;
    for (size_t i = kSignatureBytes; i + 1 < bytes.size(); i += 2) {
        const char16_t unit = char16_t(bytes[i] | bytes[i + 1] << 8);
        if (unit == 0) break;
        text += unit;
    }
    std::string utf8;
    conv::EncodeUtf8(text, false, utf8);
    const std::string doc = XmlDocument(ConvertScriptBodyToXml(utf8));
    const base::ByteSpan written(reinterpret_cast<const uint8_t*>(doc.data()), doc.size());
    return base::WriteFileReplacing(destination, written, error);
}

}  // namespace package

#include "editor/package/core/ScriptToXml.h"

#include <array>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/core/FileIO.h"
#include "editor/conv/core/LineCodecs.h"

namespace package {

namespace {

struct Block {
    char marker;
    std::string_view opening, closing;
};

// The question-and-test elements by the character that begins their lines, written as well-formed markup:
// the notes to the reader that once stood in brackets are comments, the metadata element's tags end in ">",
// and the response processing that a right answer opens is closed by the converter once its run of right and
// wrong answers ends (see Converter::EndLine).
constexpr std::array<Block, 8> kBlocks = {{
    {'C', "<objectives view=\"Candidate\">\r\n<material>\r\n<mattext texttype = \"text/html\">",
     "</mattext>\r\n</material>\r\n</objectives>"},
    {'@', "<assessmentmetadata>\r\n<!--([here we need all the global options as qmd_...]-->\r\n",
     "<qmd_toolvendor>Varnholt</qmd_toolvendor>\r\n</assessmentmetadata>\r\n"},
    {'#',
     "\r\n<item title=\"\" ident=\"[task_label_here]\">\r\n<itemmetadata>\r\n<!--([here we need all the task options "
     "as qmd_...]-->\r\n",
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
constexpr std::string_view kResponses = "resprocessing";

struct Tag {
    std::string_view name, element, attributes;  // a font row's element is FONT, closed as "</FONT>"
};

#define OV_COLOUR(hex) "FONT", "COLOR=\"#" hex "\""
// The script's formatting tags and their HTML forms, attribute values quoted. Each row keeps its own open
// state: "B" is blue, "BO" bold.
constexpr std::array<Tag, 37> kTags = {{
    {"CE", "CENTER", ""},          {"IT", "I", ""},
    {"ITALIC", "I", ""},           {"BO", "B", ""},
    {"BOLD", "B", ""},             {"UL", "U", ""},
    {"UNDERLINE", "U", ""},        {"SO", "STRIKE", ""},
    {"RED", OV_COLOUR("FF0000")},    {"R", OV_COLOUR("FF0000")},
    {"ORANGE", OV_COLOUR("FF8000")}, {"YELLOW", OV_COLOUR("FFFF00")},
    {"YEL", OV_COLOUR("FFFF00")},    {"GREEN", OV_COLOUR("008000")},
    {"G", OV_COLOUR("008000")},      {"BLUE", OV_COLOUR("0000A0")},
    {"B", OV_COLOUR("0000A0")},      {"PURPLE", OV_COLOUR("800080")},
    {"PINK", OV_COLOUR("FF0080")},   {"GRAY", OV_COLOUR("C0C0C0")},
    {"OLIVE", OV_COLOUR("808040")},  {"BROWN", OV_COLOUR("804000")},
    {"BLACK", OV_COLOUR("000000")},  {"BLK", OV_COLOUR("000000")},
    {"WHITE", OV_COLOUR("FFFFFF")},  {"WHI", OV_COLOUR("FFFFFF")},
    {"DKPURPLE", OV_COLOUR("400080")}, {"DKGREEN", OV_COLOUR("004000")},
    {"DKBLUE", OV_COLOUR("000080")}, {"DKGRAY", OV_COLOUR("808080")},
    {"FS TINY", "FONT", "SIZE=\"1\""},   {"FS FINE", "FONT", "SIZE=\"2\""},
    {"FS SMALL", "FONT", "SIZE=\"3\""},  {"FS MEDIUM", "FONT", "SIZE=\"4\""},
    {"FS LARGE", "FONT", "SIZE=\"5\""},  {"FS XLARGE", "FONT", "SIZE=\"6\""},
    {"FS HUGE", "FONT", "SIZE=\"7\""},
}};
#undef OV_COLOUR

// The next character of UTF-8 `s` at `i` when it is one XML allows (advancing `i` past it), else false with
// `i` past the bad byte or sequence.
bool NextXmlChar(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return k < s.size() ? uint8_t(s[k]) : 0u; };
    const uint8_t b = byte(i);
    if (b < 0x80) {
        ++i;
        return b >= 0x20 || b == '\t' || b == '\n' || b == '\r';
    }
    const size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
    if (n == 0 || b > 0xF4) {
        ++i;
        return false;
    }
    uint32_t cp = b & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            i += k;
            return false;
        }
        cp = cp << 6 | (byte(i + k) & 0x3F);
    }
    i += n;
    constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    return cp >= kLeast[n] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF) && cp != 0xFFFE && cp != 0xFFFF;
}

// Writes markup that an XML reader accepts whatever it is given: text escaped, characters XML does not allow
// replaced by U+FFFD, and elements kept nested. Formatting elements (bold, fonts ...) may cross the lines'
// elements as a script's tags do; they are closed before a structural element opens or closes and opened
// again before the next text, and a formatting element closed while others were opened after it closes those
// and opens them again after it. Closing tags for elements that are not open are dropped; whatever is open at
// the end is closed then.
class XmlWriter {
public:
    explicit XmlWriter(std::string& out) : out_(out) {}

    void Text(std::string_view s) {
        // Line ends alone do not open the formatting again: the next line may begin a new element.
        if (s.find_first_not_of("\r\n") != std::string_view::npos) Resume();
        for (size_t i = 0; i < s.size();) {
            const size_t at = i;
            if (!NextXmlChar(s, i)) {
                out_ += "\xEF\xBF\xBD";
                continue;
            }
            switch (s[at]) {
                case '&': out_ += "&amp;"; break;
                case '<': out_ += "&lt;"; break;
                case '>': out_ += "&gt;"; break;
                default: out_.append(s, at, i - at);
            }
        }
    }

    // An empty element of the text's flow (a line break).
    void Break() {
        Resume();
        out_ += "<br/>";
    }

    void OpenFormat(std::string_view name, std::string_view attributes) {
        Resume();
        Element e{std::string(name), std::string(attributes), true};
        WriteStart(e);
        open_.push_back(std::move(e));
    }

    void CloseFormat(std::string_view name) {
        for (size_t k = pending_.size(); k-- > 0;) {
            if (pending_[k].name != name) continue;
            pending_.erase(pending_.begin() + std::ptrdiff_t(k));
            return;
        }
        size_t k = open_.size();
        while (k > 0 && open_[k - 1].format && open_[k - 1].name != name) --k;
        if (k == 0 || !open_[k - 1].format) return;
        std::vector<Element> after(open_.begin() + std::ptrdiff_t(k), open_.end());
        while (open_.size() >= k) PopWriting();
        for (Element& e : after) {
            WriteStart(e);
            open_.push_back(std::move(e));
        }
    }

    bool IsOpen(std::string_view name) const {
        for (const Element& e : open_)
            if (!e.format && e.name == name) return true;
        return false;
    }

    // The converter's own fixed markup: start, end and empty tags, comments, and text between them.
    void Markup(std::string_view m) {
        for (size_t i = 0; i < m.size();) {
            if (m.compare(i, 4, "<!--") == 0) {
                const size_t end = m.find("-->", i) + 3;
                out_.append(m, i, end - i);
                i = end;
            } else if (m[i] == '<') {
                const size_t end = m.find('>', i);
                const std::string_view tag = m.substr(i + 1, end - i - 1);
                i = end + 1;
                if (tag.front() == '/') {
                    CloseStructure(tag.substr(1));
                } else {
                    Suspend();
                    const bool empty = tag.back() == '/';
                    const std::string_view body = empty ? tag.substr(0, tag.size() - 1) : tag;
                    const size_t blank = std::min(body.find(' '), body.size());
                    Element e{std::string(body.substr(0, blank)),
                              std::string(body.substr(std::min(blank + 1, body.size()))), false};
                    WriteStart(e, empty);
                    if (!empty) open_.push_back(std::move(e));
                }
            } else {
                const size_t end = std::min(m.find('<', i), m.size());
                if (m.substr(i, end - i).find_first_not_of("\r\n") != std::string_view::npos) Resume();
                out_.append(m, i, end - i);
                i = end;
            }
        }
    }

    void CloseStructure(std::string_view name) {
        Suspend();
        size_t k = open_.size();
        while (k > 0 && open_[k - 1].name != name) --k;
        if (k == 0) return;
        while (open_.size() >= k) PopWriting();
    }

    void Finish() {
        pending_.clear();
        while (!open_.empty()) PopWriting();
    }

private:
    struct Element {
        std::string name, attributes;
        bool format;
    };

    void WriteStart(const Element& e, bool empty = false) {
        out_ += '<';
        out_ += e.name;
        if (!e.attributes.empty()) {
            out_ += ' ';
            out_ += e.attributes;
        }
        out_ += empty ? "/>" : ">";
    }

    void PopWriting() {
        out_ += "</";
        out_ += open_.back().name;
        out_ += '>';
        open_.pop_back();
    }

    // Closes the formatting elements on top, to open them again before the next text.
    void Suspend() {
        std::vector<Element> suspended;
        while (!open_.empty() && open_.back().format) {
            suspended.insert(suspended.begin(), open_.back());
            PopWriting();
        }
        pending_.insert(pending_.end(), suspended.begin(), suspended.end());
    }

    void Resume() {
        for (Element& e : pending_) {
            WriteStart(e);
            open_.push_back(std::move(e));
        }
        pending_.clear();
    }

    std::string& out_;
    std::vector<Element> open_, pending_;
};

constexpr int kNone = -1, kUnknown = -2;

class Converter {
public:
    explicit Converter(std::string_view text) : text_(text), xml_(out_) { out_.reserve(text.size() * 2); }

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
                // A run of text up to the next tag or line end (a LF alone, for the marker that may follow it).
                const size_t end = c == '\n' ? i + 1 : std::min(text_.find_first_of("<\r\n", i + 1), text_.size());
                xml_.Text(text_.substr(i, end - i));
                i = end - 1;
            }
        }
        // Elements still open at the end are closed with their own closing texts, so that the document holds
        // what each promises (the tool vendor of metadata and items); the writer closes the rest.
        for (size_t b = 0; b < kBlocks.size(); ++b)
            if (blockOpen_[b]) xml_.Markup(kBlocks[b].closing);
        xml_.Finish();
        return std::move(out_);
    }

private:
    // A marker at a line's start opens its element (once for a run of lines) and is dropped.
    bool OpenBlock(char c) {
        for (size_t b = 0; b < kBlocks.size(); ++b) {
            if (kBlocks[b].marker != c) continue;
            if (!blockOpen_[b]) {
                // A right answer begins a new response processing: the last one's answers end here.
                if (c == '+') xml_.CloseStructure(kResponses);
                xml_.Markup(kBlocks[b].opening);
            }
            blockOpen_[b] = true;
            return true;
        }
        return false;
    }

    // The tag whose "<" stands at `at`; the index of its ">" (the text's size when it ends inside the name).
    // A name no row holds is the lesson's own text and stays so, brackets and all.
    size_t ConvertTag(size_t at) {
        const size_t end = std::min(text_.find('>', at + 1), text_.size());
        const std::string_view name = text_.substr(at + 1, end - at - 1);
        int row = kUnknown;
        for (size_t t = 0; t < kTags.size(); ++t)
            if (kTags[t].name == name) row = int(t);
        if (row == kUnknown) {
            xml_.Text(text_.substr(at, std::min(end + 1, text_.size()) - at));
            last_ = kUnknown;
        } else if (!tagOpen_[size_t(row)]) {
            xml_.OpenFormat(kTags[size_t(row)].element, kTags[size_t(row)].attributes);
            tagOpen_[size_t(row)] = true;
            last_ = row;
            if (kTags[size_t(row)].attributes.empty() && first_ == kNone) first_ = row;
        } else {
            CloseTag(row);
            last_ = kNone;
        }
        return end;
    }

    void CloseTag(int row) {
        xml_.CloseFormat(kTags[size_t(row)].element);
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
        xml_.Break();
        const size_t next = at + 2;
        const bool lineFeed = at + 1 < text_.size() && text_[at + 1] == '\n';
        const char nextMarker = lineFeed && next < text_.size() ? text_[next] : '\0';
        for (size_t b = 0; b < kBlocks.size(); ++b) {
            if (!blockOpen_[b] || kBlocks[b].marker == nextMarker) continue;
            xml_.Markup(kBlocks[b].closing);
            blockOpen_[b] = false;
        }
        // The right and wrong answers of one response processing are the run of lines that begin with "+" or
        // "-"; the element ends with the run.
        if (nextMarker != '+' && nextMarker != '-' && xml_.IsOpen(kResponses)) xml_.CloseStructure(kResponses);
        xml_.Markup("\r");
    }

    std::string_view text_;
    std::string out_;
    XmlWriter xml_;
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
        "<?xml version=\"1.0\" standalone=\"no\"?>\r\n<HTML>\r\n<HEAD>\r\n<META HTTP-EQUIV=\"Content-Type\" "
        "CONTENT=\"text/xml; charset=UTF-8\"/>\r\n<META NAME=\"Author\" CONTENT=\"\"/>\r\n"
        "<META NAME=\"KEYWORDS\" CONTENT=\"WinOrvan script\"/>\r\n<META NAME=\"DESCRIPTION\" CONTENT=\"WinOrvan "
        "script converted to XML\"/>\r\n"
        "<title>WinOrvan script</title>\r\n</HEAD>\r\n<BODY>";
    doc += body;
    doc += "</BODY></HTML>";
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

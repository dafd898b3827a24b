/*
 * Turns a script, in which names between angle brackets switch styles on and off, into an HTML
 * page. The file's 16-bit units become UTF-8 first, and the body is then made in one pass over
 * those bytes: known commands go to OpenStyles, the rest is escaped as text. Both append to the
 * same string, so tags and text keep the order of the script. Styles end at a carriage return at
 * the latest, and the finished body is set between a fixed head and tail.
 */
#include "editor/builds/core/ScriptToHtml.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "base/core/FileIO.h"
#include "editor/conv/core/LineCodecs.h"
#include "editor/conv/core/TextDocument.h"

namespace scripthtml {

namespace {

// One style of the script: the command names that switch it (a short and a long name are one switch) and the
// element it becomes. A font style's element is closed by </FONT>.
struct Style {
    // The second name stays empty when a style has just one.
    std::string_view names[2];
    // Written whole into the opening tag, attributes included.
    std::string_view element;
    bool font;
};

// Names are matched exactly, capitals and spaces included. They are not HTML's names: B here is
// blue, while bold is BO. Entries are compared by address later, so a style needs a single row for
// its long and short names to switch each other off.
constexpr Style kStyles[] = {
    {{"CE"}, "CENTER", false},
    {{"IT", "ITALIC"}, "I", false},
    {{"BO", "BOLD"}, "B", false},
    {{"UL", "UNDERLINE"}, "U", false},
    {{"SO"}, "STRIKE", false},
    {{"RED", "R"}, "FONT COLOR=\"#FF0000\"", true},
    {{"ORANGE"}, "FONT COLOR=\"#FF8000\"", true},
    {{"YELLOW", "YEL"}, "FONT COLOR=\"#FFFF00\"", true},
    {{"GREEN", "G"}, "FONT COLOR=\"#008000\"", true},
    {{"BLUE", "B"}, "FONT COLOR=\"#0000A0\"", true},
    {{"PURPLE"}, "FONT COLOR=\"#800080\"", true},
    {{"PINK"}, "FONT COLOR=\"#FF0080\"", true},
    {{"GRAY"}, "FONT COLOR=\"#C0C0C0\"", true},
    {{"OLIVE"}, "FONT COLOR=\"#808040\"", true},
    {{"BROWN"}, "FONT COLOR=\"#804000\"", true},
    {{"BLACK", "BLK"}, "FONT COLOR=\"#000000\"", true},
    {{"WHITE", "WHI"}, "FONT COLOR=\"#FFFFFF\"", true},
    {{"DKPURPLE"}, "FONT COLOR=\"#400080\"", true},
    {{"DKGREEN"}, "FONT COLOR=\"#004000\"", true},
    {{"DKBLUE"}, "FONT COLOR=\"#000080\"", true},
    {{"DKGRAY"}, "FONT COLOR=\"#808080\"", true},
    {{"FS TINY"}, "FONT SIZE=1", true},
    {{"FS FINE"}, "FONT SIZE=2", true},
    {{"FS SMALL"}, "FONT SIZE=3", true},
    {{"FS MEDIUM"}, "FONT SIZE=4", true},
    {{"FS LARGE"}, "FONT SIZE=5", true},
    {{"FS XLARGE"}, "FONT SIZE=6", true},
    {{"FS HUGE"}, "FONT SIZE=7", true},
};

// The charset named here must agree with the encoding that ConvertScriptToHtml produces.
constexpr std::string_view kHead =
    "<HTML>\n"
    "<HEAD>\n"
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
    "<META NAME=\"Author\" CONTENT=\"\">\n"
    "<META NAME=\"KEYWORDS\" CONTENT=\"WinOrvan script\">\n"
    "<META NAME=\"DESCRIPTION\" CONTENT=\"WinOrvan script converted to XML\">\n"
    "<TITLE>WinOrvan script</TITLE>\n"
    "</HEAD>\n"
    "<BODY>";
constexpr std::string_view kTail = "</BODY>\n</HTML>";

// Empty names are skipped, or an empty pair of brackets would match the unused second name of the
// first style.
const Style* FindStyle(std::string_view name) {
    for (const Style& s : kStyles)
        for (std::string_view n : s.names)
            if (!n.empty() && n == name) return &s;
    return nullptr;
}

// Works on single bytes. The bytes of a multibyte UTF-8 character are all 0x80 or above, so they
// match no case and pass through unchanged.
void PutEscaped(std::string& out, char c) {
    switch (c) {
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '&': out += "&amp;"; break;
    case '"': out += "&quot;"; break;
    default: out += c; break;
    }
}

// The styles switched on, innermost last. Elements are kept nested: switching off a style under others
// closes those, then it, and opens those again.
class OpenStyles {
public:
    explicit OpenStyles(std::string& out) : out_(out) {}

    // With bold, italic and red open, switching italic closes red, then italic, and opens red
    // again; bold and red remain, in that order.
    void Switch(const Style* style) {
        const auto at = std::find(open_.begin(), open_.end(), style);
        if (at == open_.end()) {
            Open(style);
            open_.push_back(style);
            return;
        }
        // Copied before the erase below, which removes these entries from open_ together with the
        // style itself.
        const std::vector<const Style*> inner(at + 1, open_.end());
        for (auto it = inner.rbegin(); it != inner.rend(); ++it) Close(*it);
        Close(style);
        open_.erase(at, open_.end());
        for (const Style* s : inner) {
            Open(s);
            open_.push_back(s);
        }
    }

    // Closes from the innermost outwards and forgets the styles, so text that follows starts
    // plain.
    void CloseAll() {
        for (auto it = open_.rbegin(); it != open_.rend(); ++it) Close(*it);
        open_.clear();
    }

private:
    void Open(const Style* s) {
        out_ += '<';
        out_ += s->element;
        out_ += '>';
    }
    void Close(const Style* s) {
        out_ += "</";
        out_ += s->font ? std::string_view("FONT") : s->element;
        out_ += '>';
    }

    // Text written between switches must go to this same string, which has to outlive the object.
    std::string& out_;
    // Holds a style at most once, because Switch adds it when absent and removes it when present.
    std::vector<const Style*> open_;
};

}  // namespace

std::string ScriptToHtmlBody(std::string_view text) {
    std::string out;
    // A first guess with a quarter to spare for tags; the string grows if that is too little.
    out.reserve(text.size() + text.size() / 4);
    OpenStyles styles(out);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<') {
            // A command ends at its '>' on the same line; a '<' without one is text.
            const size_t end = text.find_first_of(">\r\n", i + 1);
            if (end != std::string_view::npos && text[end] == '>') {
                const std::string_view name = text.substr(i + 1, end - i - 1);
                if (const Style* style = FindStyle(name)) {
                    styles.Switch(style);
                } else {
                    // An unknown command stays visible as text, brackets included, and its name is
                    // escaped like other text.
                    out += "&lt;";
                    for (char n : name) PutEscaped(out, n);
                    out += "&gt;";
                }
                // Stops on the closing bracket; the loop's own step then moves past it.
                i = end;
                continue;
            }
        }
        // The carriage return ends the line. In a CR LF pair the line feed follows as ordinary
        // text, and a line feed alone neither breaks the line nor closes styles.
        if (c == '\r') {
            styles.CloseAll();
            out += "<br>\r";
            continue;
        }
        PutEscaped(out, c);
    }
    // The last line may lack a carriage return.
    styles.CloseAll();
    return out;
}

std::string ScriptToHtmlPage(std::string_view text) {
    std::string page(kHead);
    page += ScriptToHtmlBody(text);
    page += kTail;
    return page;
}

bool ConvertScriptToHtml(const std::filesystem::path& source, const std::filesystem::path& target,
                         std::string* error) {
    // Returns false so that a failure can be reported and returned in one statement; error may be
    // null.
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    base::Bytes bytes;
    if (!base::ReadFileBytes(source, std::numeric_limits<size_t>::max(), &bytes))
        return fail("The file cannot be read.");
    const size_t head = sizeof conv::UnicodeFileSignature;
    // The size is compared first, or a shorter file would be read past its end.
    if (bytes.size() < head || !std::equal(bytes.begin(), bytes.begin() + head, conv::UnicodeFileSignature))
        return fail("The file is not an OrvanScript text (it does not begin with the script signature).");
    std::u16string units;
    units.reserve((bytes.size() - head) / 2);
    // Low byte first: 0x41 0x30 gives 0x3041. An odd byte at the end is dropped.
    for (size_t i = head; i + 1 < bytes.size(); i += 2) units += char16_t(bytes[i] | (bytes[i + 1] << 8));
    std::string text;
    conv::EncodeUtf8(units, false, text);
    const std::string page = ScriptToHtmlPage(text);
    const base::ByteSpan out(reinterpret_cast<const uint8_t*>(page.data()), page.size());
    std::string why;
    // The target is first touched here, with the page complete, so the earlier failures leave an
    // existing file alone.
    if (!base::WriteFileReplacing(target, out, &why)) return fail("The page cannot be written: " + why);
    return true;
}

}  // namespace scripthtml

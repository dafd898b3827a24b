/*
 * Builds the text of an outgoing mail, prepares it for SMTP and reads the server's replies.
 * BuildMessage first checks addresses, boundary and date, then joins the headers, the body and the
 * attachments, and returns an empty string for a mail it refuses. Its result goes through
 * DotStuffed as the last step, since that adds the line which ends the transfer. BuildMessage does
 * not strip address prefixes itself, so BareAddress has to be applied beforehand. ParseReply
 * stands apart and works on the received bytes. The functions share no changing state.
 */
#include "compat/mail/core/MailMessage.h"

#include <algorithm>
#include <cctype>

namespace mail {

namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Line breaks fail this test, so a text that passes cannot start a new header line. An empty text
// passes.
bool IsAsciiPrintable(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// A header text: as it is when it is printable ASCII, else one or more UTF-8 encoded words, each whole
// characters, short enough for a header line.
std::string HeaderText(std::string_view text) {
    // Plain text that contains "=?" is encoded too, since a mail reader could take it for an
    // encoded word.
    if (IsAsciiPrintable(text) && text.find("=?") == std::string_view::npos) return std::string(text);
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        size_t end = i;
        // 45 bytes make 60 base64 characters: the word stays within a 76-character line.
        while (end < text.size() && end - i < 45) {
            size_t next = end + 1;
            while (next < text.size() && (uint8_t(text[next]) & 0xC0) == 0x80) ++next;
            // The character would not fit, so it is left for the next word: after 44 bytes, a
            // 2-byte character would make 46.
            if (next - i > 45) break;
            end = next;
        }
        // Reached when a single character with its continuation bytes is longer than 45 bytes,
        // which valid UTF-8 does not contain. Taking one byte keeps the loop moving.
        if (end == i) end = i + 1;
        // A line break and a space continue the header. Readers drop the white space between
        // neighbouring encoded words, so the text joins up again.
        if (!out.empty()) out += "\r\n ";
        std::string word = Base64Lines(reinterpret_cast<const uint8_t*>(text.data() + i), end - i);
        // Base64Lines ends its output with a line break, which must not stand inside an encoded
        // word.
        word.erase(std::remove(word.begin(), word.end(), '\r'), word.end());
        word.erase(std::remove(word.begin(), word.end(), '\n'), word.end());
        out += "=?UTF-8?B?" + word + "?=";
        i = end;
    }
    return out;
}

// The body's lines, each ended by CRLF whatever ended it before.
std::string CrlfLines(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32 + 2);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            // CR LF counts as one line end; without this skip it would become two.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += "\r\n";
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    // The last line is ended too, and an empty text becomes one empty line.
    if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0) out += "\r\n";
    return out;
}

// A file name for Content-Disposition: quoted when plain ASCII, else in the extended form of RFC 2231.
std::string FileNameParameter(std::string_view name) {
    // A quote or backslash would need escaping inside the quotes, so such names take the extended
    // form, where they are percent-coded.
    if (IsAsciiPrintable(name) && name.find_first_of("\"\\") == std::string_view::npos)
        return "filename=\"" + std::string(name) + "\"";
    std::string out = "filename*=UTF-8''";
    static const char hex[] = "0123456789ABCDEF";
    for (unsigned char c : name) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            std::string_view("!#$&+-.^_`|~").find(char(c)) != std::string_view::npos) {
            out += char(c);
        } else {
            out += '%';
            // Works byte by byte on the UTF-8 text: the bytes C3 A9 become %C3%A9.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string AddressList(const std::vector<std::string>& list) {
    std::string out;
    // Each further address goes on its own continued line, which keeps a long list from making one
    // long header line.
    for (const std::string& a : list) out += (out.empty() ? "" : ",\r\n ") + a;
    return out;
}

}  // namespace

std::string BareAddress(std::string_view address) {
    if (address.size() >= 5) {
        std::string head(address.substr(0, 5));
        std::transform(head.begin(), head.end(), head.begin(), [](char c) { return char(std::toupper(uint8_t(c))); });
        if (head == "SMTP:") address.remove_prefix(5);
    }
    return std::string(address);
}

// Asks for exactly one @ with something on both sides. Addresses are put into the headers as they
// are, so spaces, line breaks, commas and brackets are refused here: they would split or change
// the header.
bool IsUsableAddress(std::string_view a) {
    if (a.empty() || a.size() > 254) return false;
    for (char c : a)
        if (c <= 0x20 || c >= 0x7F || c == '<' || c == '>' || c == ',' || c == '"' || c == '(' || c == ')' ||
            c == ';' || c == '\\')
            return false;
    const size_t at = a.find('@');
    return at != std::string_view::npos && at > 0 && at + 1 < a.size() && a.find('@', at + 1) == std::string_view::npos;
}

// Breaks the line after 76 characters, which is 57 bytes of input, and ends a shorter last line as
// well. Empty input gives an empty string.
std::string Base64Lines(const uint8_t* data, size_t size) {
    std::string out;
    out.reserve(size / 3 * 4 + size / 57 * 2 + 8);
    size_t column = 0;
    for (size_t i = 0; i < size; i += 3) {
        // Missing bytes at the end count as 0 and their characters are written as '='. The single
        // byte 0x4D gives "TQ==".
        const uint32_t n = uint32_t(data[i]) << 16 | (i + 1 < size ? uint32_t(data[i + 1]) << 8 : 0) |
                           (i + 2 < size ? data[i + 2] : 0);
        out += kBase64[n >> 18 & 63];
        out += kBase64[n >> 12 & 63];
        out += i + 1 < size ? kBase64[n >> 6 & 63] : '=';
        out += i + 2 < size ? kBase64[n & 63] : '=';
        column += 4;
        if (column == 76) {
            out += "\r\n";
            column = 0;
        }
    }
    // A last line of exactly 76 characters has already been ended in the loop; a second break
    // would add an empty line.
    if (column) out += "\r\n";
    return out;
}

std::string BuildMessage(const OutgoingMail& m) {
    if (!IsUsableAddress(m.from)) return {};
    // Bcc addresses count as recipients and are checked, but get no header, because the other
    // recipients would read it. The sender of the message must name them to the server separately.
    if (m.to.empty() && m.cc.empty() && m.bcc.empty()) return {};
    for (const auto* list : {&m.to, &m.cc, &m.bcc})
        for (const std::string& a : *list)
            if (!IsUsableAddress(a)) return {};
    if (m.boundary.empty() || !IsAsciiPrintable(m.boundary) || !IsAsciiPrintable(m.date)) return {};

    std::string out;
    out += "From: " + m.from + "\r\n";
    if (!m.to.empty()) out += "To: " + AddressList(m.to) + "\r\n";
    if (!m.cc.empty()) out += "Cc: " + AddressList(m.cc) + "\r\n";
    out += "Subject: " + HeaderText(m.subject) + "\r\n";
    if (!m.date.empty()) out += "Date: " + m.date + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: multipart/mixed; boundary=\"" + m.boundary + "\"\r\n\r\n";

    // The body goes as base64 too: any text, any line length, whatever the server's 8-bit support.
    const std::string body = CrlfLines(m.body);
    out += "--" + m.boundary + "\r\n";
    out += "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    out += Base64Lines(reinterpret_cast<const uint8_t*>(body.data()), body.size());
    for (const Attachment& a : m.attachments) {
        out += "--" + m.boundary + "\r\n";
        out += "Content-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n";
        out += "Content-Disposition: attachment; " + FileNameParameter(a.name) + "\r\n\r\n";
        out += Base64Lines(a.bytes.data(), a.bytes.size());
    }
    out += "--" + m.boundary + "--\r\n";
    // Base64 and the headers cannot hold "--boundary" beyond the separators themselves only if the boundary
    // has a character base64 lacks; check rather than trust it.
    size_t separators = 0;
    // The search goes on one character after each hit, so overlapping matches are counted as well.
    for (size_t at = out.find("--" + m.boundary); at != std::string::npos; at = out.find("--" + m.boundary, at + 1))
        ++separators;
    // One separator for the body, one per attachment and the closing one: 2 attachments make 4.
    // Another count means that the boundary also appears in the content, and the mail is refused.
    if (separators != m.attachments.size() + 2) return {};
    return out;
}

// A line with a single dot ends the mail in SMTP, so a dot at a line start is doubled, including
// at the very start of the message; the receiver takes it off again. The text must already have
// its final line ends. An empty message gives just the end line.
std::string DotStuffed(std::string_view message) {
    std::string out;
    out.reserve(message.size() + 16);
    bool lineStart = true;
    for (char c : message) {
        if (lineStart && c == '.') out += '.';
        out += c;
        lineStart = c == '\n';
    }
    if (!out.empty() && out.back() != '\n') out += "\r\n";
    out += ".\r\n";
    return out;
}

// Reads one reply, which may span several lines: "250-A" and "250 B", each with CR LF, give code
// 250, the text "A\nB\n" and 14 in `used`. A malformed line gives code 0 and leaves `used`
// untouched.
Reply ParseReply(std::string_view received, size_t* used) {
    Reply r;
    size_t pos = 0;
    while (true) {
        const size_t end = received.find('\n', pos);
        // The line has not fully arrived. Nothing is remembered between calls, so the caller must
        // keep the bytes and pass them again from the start with more added.
        if (end == std::string_view::npos) return Reply{};
        std::string_view line = received.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos = end + 1;
        if (line.size() < 3 || !std::all_of(line.begin(), line.begin() + 3, [](char c) { return c >= '0' && c <= '9'; }))
            return Reply{0, true, std::string(line)};
        // A line may be just the three digits; starting at 4 would then lie beyond its end and
        // substr would throw.
        r.text += std::string(line.substr(std::min<size_t>(4, line.size()))) + "\n";
        // A space or nothing after the digits marks the last line, a '-' says that more follow.
        // The code is taken from this last line; the earlier ones are not compared with it.
        if (line.size() == 3 || line[3] == ' ') {
            r.code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
            r.complete = true;
            // Bytes from here on belong to whatever the server sent next, so the caller removes
            // just this many.
            if (used) *used = pos;
            return r;
        }
        if (line[3] != '-') return Reply{0, true, std::string(line)};
    }
}

}  // namespace mail

// The mail provider's window-free half: the message as it goes over the wire (MIME, UTF-8 texts, base64
// attachments), the checks on the addresses it is given and the reading of the mail server's replies.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mail {

struct Attachment {
    std::string name;            // the name the recipient sees (UTF-8)
    std::vector<uint8_t> bytes;  // the file's contents
};

struct OutgoingMail {
    std::string from;                   // bare address
    std::vector<std::string> to, cc;    // bare addresses shown in the headers
    std::vector<std::string> bcc;       // bare addresses given to the server only
    std::string subject;                // UTF-8
    std::string body;                   // UTF-8; any line ends
    std::vector<Attachment> attachments;
    std::string date;                   // the Date header's value
    std::string boundary;               // the separator of the MIME parts; must not occur in the message
};

// An address as a recipient record gives it, without a leading "SMTP:" (in any case).
std::string BareAddress(std::string_view address);
// A plain ASCII address "local@domain" with nothing that could end an SMTP command or a header: no blanks,
// no control characters, no angle brackets, exactly one '@' with text on both sides, at most 254 characters.
bool IsUsableAddress(std::string_view address);

// The whole message with CRLF line ends, ready for the DATA command (before dot-stuffing). Empty when an
// address is not usable or the boundary would occur in the message.
std::string BuildMessage(const OutgoingMail& mail);

// The message's lines with a '.' doubled where one begins a line, ended by the lone "." line.
std::string DotStuffed(std::string_view message);

// RFC 4648 base64, broken into lines of 76 characters, each ended by CRLF.
std::string Base64Lines(const uint8_t* data, size_t size);

// A server reply collected so far: complete once its last line ("ddd " or just "ddd") arrived.
struct Reply {
    int code = 0;        // the three-digit code, 0 when the reply is not complete or malformed
    bool complete = false;
    std::string text;    // the reply's lines
};
// Reads the reply at the start of `received` (one or more "ddd-" lines, then "ddd " or "ddd"); `used` gets the
// bytes it took when it is complete.
Reply ParseReply(std::string_view received, size_t* used);

}  // namespace mail

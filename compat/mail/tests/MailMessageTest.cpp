// The provider's messages read back by Python's mail parser: what the recipient's program will see.
#include "base/core/PathNames.h"
#include "compat/mail/core/MailMessage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Python's parser on `message`: the headers decoded, every part's decoded contents in hex, any defect found.
std::string Parsed(const std::string& message) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("ovmail_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".eml");
    // The unnamed stream is closed at the end of this statement, so Python finds the whole file.
    // Binary mode keeps the CRLFs as they were built.
    std::ofstream(file, std::ios::binary) << message;
    // Undoes the transfer encoding of each leaf part and prints its bytes in hex, so line ends and
    // zero bytes cannot disturb the comparison. Containers add their defects but no "part" line.
    // Output is written once at the end, so a script that fails midway prints nothing.
    const std::string script =
        "import email, email.policy, sys\n"
        "m = email.message_from_bytes(open(sys.argv[1], 'rb').read(), policy=email.policy.default)\n"
        "out = ['from=' + m['From'], 'to=' + str(m['To']), 'cc=' + str(m['Cc']), 'subject=' + m['Subject']]\n"
        "defects = list(m.defects)\n"
        "for p in m.walk():\n"
        "    defects += p.defects\n"
        "    if p.is_multipart(): continue\n"
        "    out.append('part ' + p.get_content_type() + ' ' + str(p.get_filename()) + ' ' + "
        "p.get_payload(decode=True).hex())\n"
        "out.append('defects=' + str(len(defects)))\n"
        "sys.stdout.buffer.write('\\n'.join(out).encode('utf-8'))\n";
    const std::filesystem::path py = file.string() + ".py";
    std::ofstream(py) << script;
    std::string out;
    // Both paths pass through a shell, hence the quoting. If popen fails, the result is empty and
    // the caller's comparison fails.
    if (FILE* p = popen(("/usr/bin/python3 " + base::ShellQuote(py.string()) + " " + base::ShellQuote(file.string())).c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    // pclose has waited for Python to exit, so neither file is still being read.
    std::filesystem::remove(file);
    std::filesystem::remove(py);
    return out;
}

// Two lower-case digits a byte, as Python's hex() prints them. The unsigned loop variable keeps c
// >> 4 within 0 to 15: 0xCE gives 12 and 14, so "ce".
std::string Hex(const std::string& bytes) {
    static const char d[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += d[c >> 4];
        out += d[c & 15];
    }
    return out;
}

// A message BuildMessage accepts as it stands; each test changes just the fields it is about. Date
// and boundary are fixed so that runs do not differ.
mail::OutgoingMail Sample() {
    mail::OutgoingMail m;
    m.from = "lab@school.example";
    m.to = {"teacher@school.example"};
    m.date = "Wed, 16 Dec 2026 20:00:00 +0000";
    m.boundary = "=_b1";
    return m;
}

TEST(MailMessage, TextsAndAttachmentsReadBackAsTheyWereGiven) {
    // Every byte value in the attachment, lines that begin with dots, and texts past ASCII and past one
    // encoded word's length in the subject.
    std::string binary;
    for (int i = 0; i < 256; ++i) binary += char(i);
    binary += "\r\n.\r\n..end\n.";
    const std::string subject =
        "WinOrVan \xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC \xE4\xB8\xAD\xE6\x96\x87 "
        "\xD8\xA7\xD9\x84\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\xD8\xA9 and a long tail to need a second encoded word";
    // One bare LF, one CRLF and no final line end: the expected text below has CRLF in all three
    // places. The dot stays single, because doubling it is the work of DotStuffed, not
    // BuildMessage.
    const std::string body = "Line one \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\n.dot line\r\nlast";
    mail::OutgoingMail m = Sample();
    m.cc = {"office@school.example"};
    m.bcc = {"hidden@school.example"};
    m.subject = subject;
    m.body = body;
    m.attachments = {{"mailto.ov", std::vector<uint8_t>(binary.begin(), binary.end())},
                     {"\xCE\xB1.txt", {'x'}}};
    const std::string message = mail::BuildMessage(m);
    // An empty string means the message was refused; stopping here keeps the checks below from
    // running on nothing.
    ASSERT_FALSE(message.empty());
    EXPECT_EQ(message.find("hidden@"), std::string::npos);  // a blind copy's address stays out of the headers
    // Checked on the raw bytes, since Python's parser also accepts bare line feeds. The test at >
    // 0 guards the look back when the first byte is a line feed.
    for (size_t at = message.find('\n'); at != std::string::npos; at = message.find('\n', at + 1))
        ASSERT_TRUE(at > 0 && message[at - 1] == '\r') << "a bare line feed at " << at;

    // Same order as the script prints: headers, leaf parts, defect count. The body has no file
    // name, hence "None", and the one-byte attachment 'x' reads back as 78.
    const std::string expected = "from=lab@school.example\nto=teacher@school.example\ncc=office@school.example\n"
                                 "subject=" + subject + "\n"
                                 "part text/plain None " + Hex("Line one \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\r\n"
                                                               ".dot line\r\nlast\r\n") + "\n"
                                 "part application/octet-stream mailto.ov " + Hex(binary) + "\n"
                                 "part application/octet-stream \xCE\xB1.txt 78\n"
                                 "defects=0";
    EXPECT_EQ(Parsed(message), expected);
}

TEST(MailMessage, AddressesThatCouldBreakACommandOrHeaderAreRefused) {
    struct Case {
        const char* address;
        bool usable;
    } cases[] = {
        {"a@b", true},          {"first.last+tag@school.example", true},
        {"", false},            {"nobody", false},
        {"@school", false},     {"a@", false},
        {"a@b@c", false},       {"a@b\r\nRCPT TO:<x@y>", false},
        {"a b@c", false},       {"a@b>", false},
        {"<a@b", false},        {"a@b,c@d", false},
        {"\xC3\xA9@b", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mail::IsUsableAddress(c.address), c.usable) << c.address;
        mail::OutgoingMail m = Sample();
        m.to = {c.address};
        // Everything else in the sample is valid, so the recipient alone decides whether the
        // message comes out empty.
        EXPECT_EQ(mail::BuildMessage(m).empty(), !c.usable) << c.address;
    }
    EXPECT_EQ(mail::BareAddress("SMTP:a@b"), "a@b");
    EXPECT_EQ(mail::BareAddress("smtp:a@b"), "a@b");
    EXPECT_EQ(mail::BareAddress("a@b"), "a@b");
    // The sample has no cc or bcc, so clearing `to` leaves no recipient at all.
    mail::OutgoingMail noOne = Sample();
    noOne.to.clear();
    EXPECT_TRUE(mail::BuildMessage(noOne).empty());
}

TEST(MailMessage, DotStuffingAndServerReplies) {
    // The start of the text counts as the start of a line. A line that is just "." becomes "..",
    // so the server cannot take it for the end of the message.
    EXPECT_EQ(mail::DotStuffed(".a\r\nb\r\n.\r\n"), "..a\r\nb\r\n..\r\n.\r\n");
    // An unfinished last line gets its CRLF first, or the closing dot would not stand on its own
    // line.
    EXPECT_EQ(mail::DotStuffed("no end"), "no end\r\n.\r\n");

    // `used` counts line ends: 11 + 12 + 10 = 33 for the three 250 lines, leaving "next" unread. A
    // malformed reply is complete with code 0, which tells a reader to give up, while an
    // incomplete one tells it to wait for more bytes.
    struct Case {
        const char* received;
        bool complete;
        int code;
        size_t used;
    } cases[] = {
        {"220 ready\r\n", true, 220, 11},
        {"250-first\r\n250-second\r\n250 last\r\nnext", true, 250, 33},
        {"250-first\r\n250-sec", false, 0, 0},
        {"354\r\n", true, 354, 5},
        {"550 5.1.1 no such user\n", true, 550, 23},
        {"hello\r\n", true, 0, 0},
        {"250+x\r\n", true, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        // Starts at 0 for each case, so the expected 0 also holds where ParseReply leaves it
        // untouched.
        size_t used = 0;
        const mail::Reply r = mail::ParseReply(c.received, &used);
        EXPECT_EQ(r.complete, c.complete) << c.received;
        EXPECT_EQ(r.code, c.code) << c.received;
        EXPECT_EQ(used, c.used) << c.received;
    }
}

}  // namespace

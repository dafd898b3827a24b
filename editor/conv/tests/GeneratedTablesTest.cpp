// The generated tables of the data folder against the converters they were made from: each code reads as the
// source reads it, each record comes back through the line converters, writing agrees with the source except
// where a character has several codes, and the modal 7-bit output is read by the C library's ISO-2022-JP-2.
#include "base/core/PathNames.h"
#include "editor/conv/core/ConvTable.h"
#include "base/core/FileIO.h"
#include "editor/conv/core/LineCodecs.h"
#include "editor/conv/core/TextDocument.h"
#include "testing/paths/TestPaths.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>

using namespace conv;

namespace {

// The data folder's tables, made by the build.
std::filesystem::path Folder() { return std::filesystem::path(ovtest::EnvPath("OV_DATA_DIR")) / "conversions"; }

// The whole of `in` converted by iconv, or nullopt when iconv refuses any of it.
std::optional<std::string> Iconv(const char* to, const char* from, std::string_view in) {
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1)) return std::nullopt;
    std::string out(in.size() * 4 + 16, '\0');
    char* ip = const_cast<char*>(in.data());
    size_t il = in.size();
    char* op = out.data();
    size_t ol = out.size();
    const size_t r = iconv(cd, &ip, &il, &op, &ol);
    const bool ok = r != size_t(-1) && il == 0 && iconv(cd, nullptr, nullptr, &op, &ol) != size_t(-1);
    iconv_close(cd);
    if (!ok) return std::nullopt;
    out.resize(out.size() - ol);
    return out;
}

std::u16string FromUtf16Le(const std::string& s) {
    std::u16string u;
    for (size_t i = 0; i + 1 < s.size(); i += 2) u.push_back(char16_t(uint8_t(s[i]) | uint8_t(s[i + 1]) << 8));
    return u;
}

std::string ToUtf16Le(std::u16string_view u) {
    std::string s;
    for (char16_t c : u) {
        s.push_back(char(c & 0xFF));
        s.push_back(char(c >> 8));
    }
    return s;
}

// Runs a command with `input` on its standard input through a file, and returns its output.
std::string RunCommand(const std::string& command, const std::string& input) {
    const auto in = std::filesystem::path(testing::TempDir()) / "convtables.in";
    std::ofstream(in, std::ios::binary) << input;
    std::string out;
    if (FILE* p = popen((command + " < " + base::ShellQuote(in.string())).c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

ConvTable Load(int choice) {
    ConvTable t;
    base::Bytes bytes;
    ConvLoadError error;
    EXPECT_TRUE(base::ReadFileBytes(Folder() / ConvTableFileName(choice), 1 << 20, &bytes)) << choice;
    EXPECT_TRUE(t.Parse(choice, bytes, &error)) << choice;
    return t;
}

// Characters that more than one code of a table holds: writing takes the first, which may differ from the
// source's choice.
template <typename Each>
std::set<char16_t> Duplicates(Each each) {
    std::map<char16_t, int> count;
    each([&](uint32_t, char16_t ch) { ++count[ch]; });
    std::set<char16_t> dups;
    for (auto [ch, n] : count)
        if (n > 1) dups.insert(ch);
    return dups;
}

struct ByteSource {
    int choice;
    const char* name;  // iconv name, or a command that reads bytes and writes UTF-16LE
    bool command = false;
};

const ByteSource kByteSources[] = {
    {0, "CP437"}, {1, "CP850"}, {2, "CP852"}, {3, "CP855"}, {4, "CP857"}, {5, "CP860"}, {6, "CP861"},
    {7, "CP863"}, {8, "CP864"}, {9, "CP865"}, {10, "CP866"}, {11, "CP869"}, {13, "IBM1004"},
    {17, "ISO-8859-1"}, {18, "ISO-8859-2"}, {19, "ISO-8859-3"}, {20, "ISO-8859-4"}, {21, "ISO-8859-5"},
    {22, "ISO-8859-6"}, {23, "ISO-8859-7"}, {24, "ISO-8859-8"}, {25, "ISO-8859-9"}, {27, "ISO_5428"},
    {28, "CP1250"}, {29, "CP1251"}, {30, "CP1252"}, {31, "CP1253"}, {32, "CP1254"}, {33, "CP1255"},
    {34, "CP1256"}, {35, "CP1257"}, {36, "KOI-7"}, {37, "GOST_19768-74"}, {41, "ISIRI-3342"},
    {52, "TIS-620"}, {53, "VISCII"}, {71, "MAC-CENTRALEUROPE"}, {73, "MAC-CYRILLIC"}, {75, "MAC-IS"},
    {76, "MACINTOSH"}, {80, "MAC-UK"},
    {43, "uconv -f ISCII,version=0 -t UTF-16LE", true}, {44, "uconv -f ISCII,version=1 -t UTF-16LE", true},
    {45, "uconv -f ISCII,version=2 -t UTF-16LE", true}, {46, "uconv -f ISCII,version=3 -t UTF-16LE", true},
    {47, "uconv -f ISCII,version=4 -t UTF-16LE", true}, {48, "uconv -f ISCII,version=5 -t UTF-16LE", true},
    {49, "uconv -f ISCII,version=6 -t UTF-16LE", true}, {50, "uconv -f ISCII,version=7 -t UTF-16LE", true},
    {51, "uconv -f ISCII,version=8 -t UTF-16LE", true}, {74, "uconv -f x-mac-greek -t UTF-16LE", true},
    {79, "uconv -f x-mac-turkish -t UTF-16LE", true},
    {70, "/usr/bin/python3 -c \"import sys;sys.stdout.buffer.write(sys.stdin.buffer.read().decode('mac_arabic').encode('utf-16-le'))\"", true},
    {72, "/usr/bin/python3 -c \"import sys;sys.stdout.buffer.write(sys.stdin.buffer.read().decode('mac_croatian').encode('utf-16-le'))\"", true},
    {77, "/usr/bin/python3 -c \"import sys;sys.stdout.buffer.write(sys.stdin.buffer.read().decode('mac_romanian').encode('utf-16-le'))\"", true},
    {78, "perl -MEncode -0777 -ne 'print encode(\"UTF-16LE\", decode(\"MacSymbol\", $_))'", true},
};

}  // namespace

TEST(GeneratedTables, SingleByteTablesReadAndWriteAsTheirSources) {
    for (const ByteSource& s : kByteSources) {
        SCOPED_TRACE(s.name);
        const ConvTable t = Load(s.choice);
        const size_t n = t.Size();
        // Every byte the table holds, each on a line of its own (so that no byte changes the next one's meaning).
        std::string stream;
        for (size_t b = 1; b <= n; ++b)
            if (t.ByteCodeToUnicode(uint8_t(b)) != kReplacement && b != '\n') stream += {char(b), '\n'};
        const std::u16string decoded =
            FromUtf16Le(s.command ? RunCommand(s.name, stream) : Iconv("UTF-16LE", s.name, stream).value_or(""));
        ASSERT_EQ(decoded.size(), stream.size()) << "the source refused bytes the table holds";
        const auto dups = Duplicates([&](auto f) {
            for (size_t b = 1; b <= n; ++b) f(uint32_t(b), char16_t(t.ByteCodeToUnicode(uint8_t(b))));
        });
        for (size_t i = 0; i < stream.size(); i += 2) {
            const uint8_t b = uint8_t(stream[i]);
            const char16_t ch = t.ByteCodeToUnicode(b);
            EXPECT_EQ(ch, decoded[i]) << "byte " << int(b);
            const uint8_t back = t.UnicodeToByteCode(ch);
            EXPECT_EQ(t.ByteCodeToUnicode(back), ch) << "byte " << int(b);
            if (!dups.count(ch)) EXPECT_EQ(back, b);
            if (!s.command && !dups.count(ch)) {
                const auto written = Iconv(s.name, "UTF-16LE", ToUtf16Le(std::u16string(1, ch)));
                ASSERT_TRUE(written.has_value());
                EXPECT_EQ(*written, std::string(1, char(back))) << "U+" << std::hex << int(ch);
            }
        }
    }
}

TEST(GeneratedTables, DoubleByteTablesReadAndWriteAsTheirSources) {
    const std::pair<int, const char*> sources[] = {{56, "BIG5"},      {57, "EUC-CN"}, {62, "SHIFT_JIS"},
                                                   {64, "EUC-JP"},    {65, "EUC-KR"}, {66, "JOHAB"},
                                                   {67, "UHC"}};
    for (auto [choice, name] : sources) {
        SCOPED_TRACE(name);
        const ConvTable t = Load(choice);
        base::Bytes raw;
        ASSERT_TRUE(base::ReadFileBytes(Folder() / ConvTableFileName(choice), 1 << 20, &raw));
        std::vector<std::pair<uint32_t, char16_t>> records;
        for (size_t i = 0; i + 4 <= raw.size(); i += 4)
            records.push_back({uint32_t(raw[i] | raw[i + 1] << 8), char16_t(raw[i + 2] << 8 | raw[i + 3])});
        const auto dups = Duplicates([&](auto f) {
            for (auto [code, ch] : records) f(code, ch);
        });
        int checked = 0;
        for (auto [code, ch] : records) {
            std::string bytes;
            if (code < 0x100) {
                bytes = std::string(1, char(code));
            } else if (choice == 64 && (code & 0xFF) < 0x80) {
                bytes = {'\x8f', char(code >> 8), char((code & 0xFF) + 0x80)};  // the supplementary set
            } else {
                bytes = {char(code >> 8), char(code)};
            }
            const auto source = Iconv("UTF-16LE", name, bytes);
            ASSERT_TRUE(source.has_value()) << std::hex << code;
            EXPECT_EQ(FromUtf16Le(*source), std::u16string(1, ch)) << std::hex << code;
            std::u16string read;
            DecodeDoubleByteLine(t, Line(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), read);
            EXPECT_EQ(read, std::u16string(1, ch)) << std::hex << code;
            std::string written;
            EncodeDoubleByteLine(t, read, false, written);
            if (!dups.count(ch)) {
                EXPECT_EQ(written, bytes) << std::hex << code;
                EXPECT_EQ(Iconv(name, "UTF-16LE", ToUtf16Le(read)).value_or("?"), written) << std::hex << code;
            }
            ++checked;
        }
        EXPECT_GT(checked, 6000);
    }
}

TEST(GeneratedTables, ModalOutputIsReadByIso2022Jp2) {
    for (int choice : {58, 63, 68}) {
        SCOPED_TRACE(choice);
        const ConvTable t = Load(choice);
        base::Bytes raw;
        ASSERT_TRUE(base::ReadFileBytes(Folder() / ConvTableFileName(choice), 1 << 20, &raw));
        // Every character of the table that has a 7-bit form, mixed with ASCII, forty to a line.
        std::u16string text;
        for (size_t i = 0; i + 4 <= raw.size(); i += 4) {
            const uint8_t hi = raw[i + 1], lo = raw[i];
            if (hi < 0xA1 || hi > 0xFE || lo < 0x21) continue;
            if (choice != 63 && lo < 0xA1) continue;
            text.push_back(char16_t(raw[i + 2] << 8 | raw[i + 3]));
            if (text.size() % 40 == 0) text += u" ok\r\n";
        }
        std::string out;
        size_t from = 0;
        for (size_t at; (at = text.find(u"\r\n", from)) != std::u16string::npos; from = at + 2)
            EncodeDoubleByteLine(t, std::u16string_view(text).substr(from, at - from), true, out);
        EncodeDoubleByteLine(t, std::u16string_view(text).substr(from), true, out);
        text += u"\r\n";
        const auto read = Iconv("UTF-16LE", "ISO-2022-JP-2", out);
        ASSERT_TRUE(read.has_value());
        const std::u16string back = FromUtf16Le(*read);
        // Characters of several codes may come back as the first code's character in another set only when the
        // table holds both; compare only where the table agrees.
        ASSERT_EQ(back.size(), text.size());
        int differ = 0;
        for (size_t i = 0; i < text.size(); ++i) differ += back[i] != text[i];
        EXPECT_EQ(differ, 0);
    }
}

TEST(GeneratedTables, PartsCases) {
    // U+4E2D in GB modal 7-bit; an absent Big-5 pair; a character a single-byte table lacks.
    const ConvTable gb = Load(58);
    std::string out;
    EncodeDoubleByteLine(gb, u"\u4e2da", false, out);
    EXPECT_EQ(out, "\x1b$AVP\x1b(Ba");
    const ConvTable big5 = Load(56);
    std::u16string read;
    const uint8_t absent[] = {0xA3, 0xC0};  // between the symbols and the first hanzi
    DecodeDoubleByteLine(big5, Line(absent, 2), read);
    EXPECT_EQ(read, u"\xfffd");
    const ConvTable cp1252 = Load(30);
    EXPECT_EQ(cp1252.UnicodeToByteCode(0x4E2D), ' ');
    EXPECT_EQ(cp1252.UnicodeToByteCode(0x20AC), 0x80);
}

TEST(GeneratedTables, RemapAndThreeByteRecordsComeBack) {
    for (int choice : {54, 55, 60, 61, 69, 99, 100}) {
        SCOPED_TRACE(choice);
        const ConvTable t = Load(choice);
        base::Bytes raw;
        ASSERT_TRUE(base::ReadFileBytes(Folder() / ConvTableFileName(choice), 1 << 20, &raw));
        const bool three = KindOfChoice(choice) == ConvKind::ThreeByte;
        const size_t size = three ? 5 : 4;
        std::vector<std::pair<uint32_t, char16_t>> records;
        for (size_t i = 0; i + size <= raw.size(); i += size) {
            const uint32_t code = three ? uint32_t(raw[i] << 16 | raw[i + 1] << 8 | raw[i + 2])
                                        : uint32_t(raw[i] << 8 | raw[i + 1]);
            records.push_back({code, char16_t(raw[i + size - 2] << 8 | raw[i + size - 1])});
        }
        const auto dups = Duplicates([&](auto f) {
            for (auto [code, ch] : records) f(code, ch);
        });
        for (auto [code, ch] : records) {
            if (!three) {
                std::u16string line(1, char16_t(code));
                Decode16BitLine(t, line);
                if (code >= 0x80) EXPECT_EQ(line, std::u16string(1, ch)) << std::hex << code;
                std::u16string back;
                Encode16BitLine(t, line, false, back);
                if (!dups.count(ch) && ch > 0xFF && code >= 0x80) EXPECT_EQ(back, std::u16string(1, char16_t(code)));
                continue;
            }
            std::string written;
            Encode24BitLine(t, std::u16string(1, ch), false, written);
            std::u16string read;
            Decode24BitLine(t, Line(reinterpret_cast<const uint8_t*>(written.data()), written.size()), read);
            EXPECT_EQ(read, std::u16string(1, ch)) << std::hex << code;
            if (!dups.count(ch) && choice == 54) EXPECT_EQ(written.size(), 3u);
        }
    }
}

// A Macintosh Symbol document of every character the table has, sixteen to a line, reads through the table and
// is written back byte for byte; the letters and signs read as the source reads them.
TEST(GeneratedTables, MacSymbolDocumentComesBackByteForByte) {
    const ConvTable t = Load(78);
    std::string file;
    int onLine = 0;
    for (int b = 1; b <= 0xFF; ++b) {
        if (b == '\r' || b == '\n' || b > int(t.Size()) || t.ByteCodeToUnicode(uint8_t(b)) == kReplacement) continue;
        file += char(b);
        if (++onLine % 16 == 0) file += "\r\n";
    }
    EXPECT_GT(onLine, 200);
    SurrogateMap map;
    const base::ByteSpan bytes(reinterpret_cast<const uint8_t*>(file.data()), file.size());
    const DocStart start = CheckDocumentStart(kFormatOther, bytes, [](int) { return kAnswerSecond; });
    const std::vector<DocLine> lines = DecodeDocument(bytes, start, t, map).Lines();
    std::u16string read;
    for (const DocLine& line : lines) read += line.text;
    EXPECT_NE(read.find(u"!\u2200#\u2203"), std::u16string::npos);  // bytes 21-24: '!', for all, '#', there exists
    EXPECT_EQ(EncodeDocument(kFormatOther, lines, t, map), file);

    const std::pair<uint8_t, char16_t> spots[] = {
        {0xE5, 0x2211},  // n-ary summation
        {0x41, 0x0391},  // Alpha
        {0x6A, 0x03D5},  // phi, the symbol form
        {0xA0, 0x20AC},  // euro
        {0xD2, 0x00AE},  // registered sign (serif)
        {0xF0, 0xF8FF},  // the maker's logo, private use
        {0xBE, 0x23AF},  // horizontal line extension
    };
    for (auto [b, ch] : spots) {
        EXPECT_EQ(t.ByteCodeToUnicode(b), ch) << std::hex << int(b);
        EXPECT_EQ(t.UnicodeToByteCode(ch), b) << std::hex << int(ch);
    }
    // The sans-serif registered, copyright and trade mark signs read as a sign and a variant tag: no character
    // of their own, so the serif forms keep their bytes when written.
    for (uint8_t b : {0xE2, 0xE3, 0xE4}) EXPECT_EQ(t.ByteCodeToUnicode(b), kReplacement) << std::hex << int(b);
}

// The document file: its two signatures, an unsigned file read from its first byte, big-endian text after
// FE FF "OV20", and how the text splits into lines.
#include "printer/core/PrintDocument.h"

#include <gtest/gtest.h>

namespace {

using printer::DocumentKind;
using Lines = std::vector<std::u16string>;

// Builds a file image: `head` goes in byte for byte, then each UTF-16 unit low byte first, so
// U+05E9 becomes E9 05. With an empty text the byte order plays no part, which is why it can also
// wrap kBig.
base::Bytes Le(std::initializer_list<uint8_t> head, std::u16string_view text) {
    base::Bytes b(head);
    for (char16_t c : text) {
        b.push_back(uint8_t(c));
        b.push_back(uint8_t(c >> 8));
    }
    return b;
}

base::Bytes Be(std::initializer_list<uint8_t> head, std::u16string_view text) {
    base::Bytes b(head);
    for (char16_t c : text) {
        b.push_back(uint8_t(c >> 8));
        b.push_back(uint8_t(c));
    }
    return b;
}

// Six bytes: the mark FF FE, then "OV" as two little-endian units. kBig has the same length but
// holds four single-byte characters after its mark.
const std::initializer_list<uint8_t> kLittle = {0xFF, 0xFE, 0x4F, 0x00, 0x56, 0x00};
const std::initializer_list<uint8_t> kBig = {0xFE, 0xFF, 'O', 'V', '2', '0'};

TEST(PrintDocument, SignaturesAndShortFiles) {
    EXPECT_EQ(printer::ClassifyDocument(base::Bytes{}), DocumentKind::TooShort);
    // Five bytes, one short of a whole signature.
    EXPECT_EQ(printer::ClassifyDocument(base::Bytes{0xFF, 0xFE, 0x4F, 0x00, 0x56}), DocumentKind::TooShort);
    EXPECT_EQ(printer::ClassifyDocument(Le(kLittle, u"")), DocumentKind::LittleEndian);
    EXPECT_EQ(printer::ClassifyDocument(Le(kBig, u"")), DocumentKind::BigEndian);
    // Spelled as text, "OV" yields the same six bytes as kLittle; the lowercase pair below shows
    // that case counts.
    EXPECT_EQ(printer::ClassifyDocument(Le({0xFF, 0xFE}, u"OV")), DocumentKind::LittleEndian);
    EXPECT_EQ(printer::ClassifyDocument(Le({0xFF, 0xFE}, u"ov")), DocumentKind::Unsigned);
    EXPECT_EQ(printer::ClassifyDocument(Le({}, u"Hello")), DocumentKind::Unsigned);
    EXPECT_EQ(printer::ClassifyDocument(base::Bytes{0xFE, 0xFF, 'O', 'V', '2', '1'}), DocumentKind::Unsigned);
}

// A text ending in LF gives two empty lines: the empty rest after the LF, then the closing line.
TEST(PrintDocument, TextSplitsAfterEachLineFeed) {
    struct Case {
        std::u16string text;
        Lines lines;
    };
    const Case cases[] = {
        {u"A\nB", {u"A\n", u"B", u""}},
        {u"A\n", {u"A\n", u"", u""}},
        {u"", {u"", u""}},
        {u"one\r\ntwo\r\n", {u"one\r\n", u"two\r\n", u"", u""}},
        {u"\u05e9\u05dc\u05d5\u05dd \u4e2d\u6587", {u"\u05e9\u05dc\u05d5\u05dd \u4e2d\u6587", u""}},
    };
    for (const Case& c : cases) {
        const base::Bytes file = Le(kLittle, c.text);
        EXPECT_EQ(printer::ReadDocumentLines(file, DocumentKind::LittleEndian), c.lines);
    }
    // Nine bytes: six of signature, two for "A" and one that cannot form a unit, so it is dropped.
    base::Bytes odd = Le(kLittle, u"A");
    odd.push_back(0x42);  // a lone trailing byte
    EXPECT_EQ(printer::ReadDocumentLines(odd, DocumentKind::LittleEndian), (Lines{u"A", u""}));
}

// The LF is stored as 00 0A, so the split comes out right only if units are swapped before line
// ends are sought; unswapped it would be U+0A00.
TEST(PrintDocument, BigEndianTextReadsAsItsCharacters) {
    const base::Bytes file = Be(kBig, u"\u0391\u03b2\n\u0436");
    ASSERT_EQ(printer::ClassifyDocument(file), DocumentKind::BigEndian);
    EXPECT_EQ(printer::ReadDocumentLines(file, DocumentKind::BigEndian), (Lines{u"\u0391\u03b2\n", u"\u0436", u""}));
}

// Skipping six signature bytes here would lose "Hel" from the first line.
TEST(PrintDocument, AnUnsignedFileIsReadFromItsFirstCharacter) {
    const base::Bytes file = Le({}, u"Hello\nworld");
    ASSERT_EQ(printer::ClassifyDocument(file), DocumentKind::Unsigned);
    EXPECT_EQ(printer::ReadDocumentLines(file, DocumentKind::Unsigned), (Lines{u"Hello\n", u"world", u""}));
}

}  // namespace

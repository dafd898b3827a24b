// Documents through an edit engine and back: for every conversion table, a document of the characters the table
// holds comes back byte for byte after a load and a save with no edit, with CR LF or LF-only line ends; and the
// count of characters a save would lose.
#include "editor/mle/core/MleDocument.h"
#include "editor/mle/tests/MleTestSupport.h"
#include "base/core/PathNames.h"
#include "base/core/FileIO.h"
#include "testing/paths/TestPaths.h"

#include <gtest/gtest.h>

using namespace mle;

namespace {

conv::ConvTable LoadTable(int choice) {
    conv::ConvTable table;
    base::Bytes bytes;
    conv::ConvLoadError error;
    const auto path = std::filesystem::path(ovtest::EnvPath("OV_DATA_DIR")) / "conversions" / conv::ConvTableFileName(choice);
    EXPECT_TRUE(base::ReadFileBytes(path, 1 << 20, &bytes)) << base::PathString(path);
    EXPECT_TRUE(table.Parse(choice, bytes, &error)) << base::PathString(path);
    return table;
}

base::ByteSpan Span(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// A file opened in a window and saved unchanged, as the editors do it.
std::string OpenAndSave(const std::string& file, uint32_t format, const conv::ConvTable& table) {
    conv::SurrogateMap map;
    conv::ClearSurrogateMap(map);
    const conv::DocStart start = conv::CheckDocumentStart(format, Span(file), nullptr);
    const conv::DocText doc = conv::DecodeDocument(Span(file), start, table, map);
    mletest::Engine t;
    EXPECT_TRUE(Mle_LoadDocument(&t.e, doc));
    return conv::EncodeDocument(format, Mle_StoredDocument(&t.e, conv::HasLfEnds(doc)), table, map);
}

// The characters a table holds that a line written through it gives back, controls and line breaks aside.
std::u16string CharactersOf(const conv::ConvTable& table, const conv::SurrogateMap& map) {
    std::u16string held;
    for (uint32_t ch = 0x20; ch < 0x10000; ++ch) {
        if (ch == 0x7F || ch == 0x2028 || ch == 0x2029 || (ch >= 0xD800 && ch <= 0xDFFF)) continue;
        if (!table.Holds(char16_t(ch)) && !(ch < 0x80 && table.Kind() != conv::ConvKind::SingleByte)) continue;
        const std::vector<conv::DocLine> one = {{std::u16string(1, char16_t(ch)), false}};
        if (conv::CountUnwritableChars(conv::kFormatOther, one, table, map) != 0) continue;
        conv::SurrogateMap scratch;
        conv::ClearSurrogateMap(scratch);
        const std::string bytes = conv::EncodeDocument(conv::kFormatOther, one, table, map);
        const auto back = conv::DecodeDocument(Span(bytes), conv::DocStart{false, conv::kFormatOther, 0, false}, table, scratch).Lines();
        conv::UnfoldSurrogates(const_cast<std::u16string&>(back[0].text), scratch);
        // Arabic letters come back in their shown forms; a document keeps the letters (see the engine's cells).
        if (back.size() == 1 && (back[0].text == one[0].text || !back[0].sources.empty())) held.push_back(char16_t(ch));
    }
    return held;
}

TEST(MleDocument, EveryTableGivesBackAnUneditedDocumentByteForByte) {
    for (int choice = 0; choice < conv::kConversionCount; ++choice) {
        SCOPED_TRACE(std::string(conv::ConvTableFileName(choice)) + " choice " + std::to_string(choice));
        // The generator leaves out tables the machine has no source for (see the folder's README.txt).
        if (!std::filesystem::exists(std::filesystem::path(ovtest::EnvPath("OV_DATA_DIR")) / "conversions" /
                                     conv::ConvTableFileName(choice)))
            continue;
        const conv::ConvTable table = LoadTable(choice);
        ASSERT_TRUE(table.Loaded());
        conv::SurrogateMap map;
        conv::ClearSurrogateMap(map);
        const std::u16string held = CharactersOf(table, map);
        ASSERT_FALSE(held.empty());
        // Lines of up to 40 characters, with a blank amid them where the table has one, so that letters join and
        // runs change direction.
        const bool blank = held.find(u' ') != std::u16string::npos;
        for (const bool lfOnly : {false, true}) {
            std::vector<conv::DocLine> lines;
            for (size_t i = 0; i < held.size(); i += 40) {
                std::u16string text = held.substr(i, 40);
                if (blank && text.size() > 20) text.insert(20, u" ");
                lines.push_back({text, true});
                lines.back().lfOnly = lfOnly;
            }
            lines.push_back({u"", false});
            EXPECT_EQ(conv::CountUnwritableChars(conv::kFormatOther, lines, table, map), 0u);
            const std::string file = conv::EncodeDocument(conv::kFormatOther, lines, table, map);
            const std::string saved = OpenAndSave(file, conv::kFormatOther, table);
            EXPECT_EQ(saved.size(), file.size()) << "LF only " << lfOnly;
            if (saved != file) {
                size_t at = 0;
                while (at < std::min(saved.size(), file.size()) && saved[at] == file[at]) ++at;
                ADD_FAILURE() << "LF only " << lfOnly << ": first difference at byte " << at << " of " << file.size();
            }
        }
    }
}

// Files in the Unicode formats and ANSI keep LF-only line ends too.
TEST(MleDocument, LineEndsComeBackAsTheFileHadThem) {
    const conv::ConvTable none;
    const struct {
        uint32_t format;
        std::string file;
    } cases[] = {
        {conv::kFormatUtf8, "caf\xc3\xa9\n\xd9\x84\xd8\xa7 \xd8\xb3\xd9\x84\xd8\xa7\xd9\x85\nend"},
        {conv::kFormatUtf8, "a\r\nb\r\n"},
        {conv::kFormatUtf7, "x +AQM\ny\n"},
        {conv::kFormatBom, std::string("\xff\xfe" "a\0\n\0\x44\x06\n\0", 10)},
        {conv::kFormatAnsi, "one\ntwo\n\nthree"},
        // Mixed ends: each line keeps its own.
        {conv::kFormatUtf8, "one\ntwo\r\n\nthree\r\n\r\nfour\n"},
        {conv::kFormatBom, std::string("\xff\xfe" "a\0\r\0\n\0\x44\x06\n\0b\0", 14)},
        {conv::kFormatAnsi, "\r\none\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(OpenAndSave(c.file, c.format, none), c.file);
    }
}

// In a file of mixed ends, a line broken in the window gets the document's CR LF, and the LF alone the file gave
// stays at the end of the text it closed.
TEST(MleDocument, ALineBrokenInAMixedFileKeepsTheEndItHad) {
    const conv::ConvTable none;
    conv::SurrogateMap map;
    conv::ClearSurrogateMap(map);
    const std::string file = "one\ntwo\r\nend";
    const conv::DocStart start = conv::CheckDocumentStart(conv::kFormatUtf8, Span(file), nullptr);
    const conv::DocText doc = conv::DecodeDocument(Span(file), start, none, map);
    mletest::Engine t;
    ASSERT_TRUE(Mle_LoadDocument(&t.e, doc));
    t.SetCaret(1, 0);
    Mle_NewLnCreate(&t.e, kEndHard, 0);
    EXPECT_EQ(conv::EncodeDocument(conv::kFormatUtf8, Mle_StoredDocument(&t.e, conv::HasLfEnds(doc)), none, map),
              "o\r\nne\ntwo\r\nend");
}

TEST(MleDocument, CountsTheCharactersASaveWouldLose) {
    int choice1256 = -1;
    for (int c = 0; c < conv::kConversionCount; ++c)
        if (std::string(conv::ConvTableFileName(c)) == "OV2&1256.TAB") choice1256 = c;
    ASSERT_GE(choice1256, 0);
    const conv::ConvTable arabic = LoadTable(choice1256);
    conv::SurrogateMap map;
    conv::ClearSurrogateMap(map);
    // Greek (3) and Hebrew (2) have no place in Windows 1256; Arabic, Latin and French accents have; a
    // supplementary character counts once.
    const std::vector<conv::DocLine> lines = {
        {u"\u0645\u0631\u062D\u0628\u0627 caf\u00E9 \u03b1\u03b2\u03b3", true},
        {u"\u05E9\u05DC \U0001D11E", false},
    };
    EXPECT_EQ(conv::CountUnwritableChars(conv::kFormatOther, lines, arabic, map), 6u);
    EXPECT_EQ(conv::CountUnwritableChars(conv::kFormatAnsi, lines, arabic, map), 11u);
    for (uint32_t unicode : {conv::kFormatNative, conv::kFormatUtf8, conv::kFormatUtf7})
        EXPECT_EQ(conv::CountUnwritableChars(unicode, lines, arabic, map), 0u);
}

}  // namespace

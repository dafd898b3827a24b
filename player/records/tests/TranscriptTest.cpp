// The transcript's file name and its text, byte for byte.
#include "player/records/core/Transcript.h"
#include "player/records/core/StudentRecords.h"

#include "base/core/FileIO.h"
#include "player/session/core/OutsideCommands.h"
#include "testing/paths/TestPaths.h"

#include <gtest/gtest.h>

namespace {

using namespace records;

TEST(Transcript, FileNameFromNameAndId) {
    struct Case { const char16_t* name; const char16_t* id; const char16_t* file; };
    // The cases cover a blank, over-long parts, a path that climbs out of its folder, a drive,
    // wildcards, device names in either case, an empty ID and letters outside ASCII, which stay as
    // they are.
    for (const Case& c : {Case{u"Jo e", u"42", u"Jo_e42.scr"}, Case{u"Alexandra", u"1234567", u"Alex1234.scr"},
                          Case{u"..\\x", u"1", u"___x1.scr"}, Case{u"C:/a", u"b", u"C__ab.scr"},
                          Case{u"a*?", u"<|>", u"a_____.scr"}, Case{u"COM", u"1", u"_COM1.scr"},
                          Case{u"nul", u"", u"_nul.scr"}, Case{u"Ана", u"7", u"Ана7.scr"}})
        EXPECT_EQ(TranscriptFileName(c.name, c.id), c.file);
}

TEST(Transcript, OneTaskOfOneRunByteForByte) {
    std::u16string t = TranscriptLessonHeader(u"C:\\LESSONS.V2\\GREETINGS", u"Ana María", u"42");
    t += TranscriptTaskHeader(1);
    t += TranscriptWindowSection(u"", u"\r\nDirections : \r\n", 0, 0);      // an empty window adds nothing
    t += TranscriptWindowSection(u"Wie heißt du?", u"\r\nQuestion : \r\n", 0, 0);
    // The length is given because the text holds zeros, at the first of which a plain literal
    // would end. The 27 units include the literal's own closing zero; "ignored" lies behind the
    // empty answer and is not read.
    t += TranscriptCorrectResponses(SplitAnswerList(std::u16string(u"Ich heiße Ana\0Ana\0\0ignored", 27)));
    t += TranscriptStudentResponse(u"Ana", 1);
    // The total comes first, so this reads "Score : 1 out of 2".
    t += TranscriptScore(2, 1);
    // The pieces carry no byte-order mark, so the signature is put in front once, for the whole
    // file.
    base::Bytes bytes(std::begin(player::kUnicodeFileSignature), std::end(player::kUnicodeFileSignature));
    const base::Bytes text = EncodeUtf16(t);
    bytes.insert(bytes.end(), text.begin(), text.end());
    base::Bytes expected;
    const std::string fixture = ovtest::EnvPath("OV_SOURCE_DIR") + "/player/records/tests/fixtures/sample.scr";
    ASSERT_TRUE(base::ReadFileBytes(fixture, 1 << 20, &expected));
    EXPECT_EQ(bytes, expected);
}

TEST(Transcript, WindowSectionsKeepTheFirst499CharactersAfterTheirFill) {
    const std::u16string text(600, u'x');
    // The limit applies to the window's text alone; fill and prefix come on top of the 499.
    const std::u16string s = TranscriptWindowSection(text, u"P:", u'=', 5);
    EXPECT_EQ(s, u"=====\r\nP:" + std::u16string(499, u'x') + u"\r\n");
    // With a count of 0 the whole fill line goes, its line end included.
    EXPECT_EQ(TranscriptWindowSection(u"t", u"", u'=', 0), u"t\r\n");
    // A zero at the start is an empty answer and ends the list before "a".
    EXPECT_TRUE(SplitAnswerList(std::u16string(u"\0a", 2)).empty());
    EXPECT_EQ(SplitAnswerList(u"unterminated").size(), 1u);
}

}  // namespace

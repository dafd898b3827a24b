// The compiled lesson and include files: the writer's layout byte for byte, round trips through the reader,
// and the reader's refusal of damaged files.
#include "lessonfile/tests/LessonFixtures.h"
#include "lessonfile/core/LessonReader.h"
#include "lessonfile/core/LessonWriter.h"

#include <gtest/gtest.h>

#include <functional>

namespace lessonfile {
namespace {

using namespace fixtures;

// Checks the writer and the readers of lesson and include files against each other and against
// bytes laid out by hand. Layout tests build the expected bytes field by field; round-trip tests
// write a model, decode it and compare both the model and a second writing. Refusal tests start
// from a good model or file, do one damage to a fresh copy and look for a word of the reason in
// the message. The damages are placed by offsets taken from the undamaged file's image, so they
// follow the fixture when its parts change size.
void PutU16(Bytes& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

// Overwrites four bytes in place, low byte first. The vector must already reach at + 4, since
// operator[] does not check.
void PutU32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Appends text to a byte vector, then zeros up to `width` bytes.
void Field(Bytes& b, std::string_view text, size_t width) {
    // The text must not be longer than `width`: the subtraction for the padding is unsigned and
    // would wrap to a huge count.
    b.insert(b.end(), text.begin(), text.end());
    b.insert(b.end(), width - text.size(), 0);
}

// The expected bytes are written out by hand, not with the writer's own helpers, so a mistake that
// writer and reader share still shows here. The round trips below could not catch one.
TEST(LessonLayout, WriterPutsEveryFieldAtItsFixedOffset) {
    Lesson lesson;
    lesson.keyboardLanguage = "Fr";
    Task t;
    t.label = "1";
    t.secondLink = "end";
    t.body.fields.flags = 0x11223344;
    t.body.fields.maxTries = -1;
    t.body.fields.giveUpTries = 2;
    t.body.fields.answersAsked = 3;
    t.body.fields.maxAnswerLength = 4;
    // One group holding the single command 0x040F, low byte first. It is the only part of the
    // body, so the other four part offsets must come out as zero.
    t.body.question = CommandSection{{Bytes{0x0F, 0x04}}};
    lesson.tasks.push_back(t);

    Bytes want;
    Field(want, "WinOrvan-L", 10);
    want.insert(want.end(), {0, 0, /*mode*/ 0, 0, 0, 0, /*version*/ 0x00, 0x02, /*tasks*/ 1, 0});
    want.insert(want.end(), 8, 0);   // description and variable offsets: none
    want.insert(want.end(), 8, 0);
    // The font name is left unset in the model, so its 20 bytes are all zero. The language name
    // takes the last 34 bytes of the 90-byte header.
    Field(want, "", 20);
    Field(want, "Fr", 34);
    ASSERT_EQ(want.size(), 90u);
    // A directory entry is three 16-byte labels, a 16-bit body size and a 32-bit body offset: 54
    // bytes, so the only entry ends at 90 + 54 = 144.
    Field(want, "1", 16);
    Field(want, "", 16);
    Field(want, "end", 16);
    // The body is its 44-byte header plus 8 bytes of question section, 52 in all. Its offset
    // counts from the start of the file, and with no variables or description it follows the
    // directory at once.
    want.insert(want.end(), {52, 0, 144, 0, 0, 0});  // body size, body offset
    ASSERT_EQ(want.size(), 144u);
    want.insert(want.end(), 16, 0);
    // The flags come low byte first and maxTries -1 is stored as FF FF. Part offsets count from
    // the start of the body, so the question's 44 means right behind the task header.
    want.insert(want.end(), {0x44, 0x33, 0x22, 0x11, 0xFF, 0xFF, 2, 0, 3, 0, 4, 0, 0, 0, 0, 0, 0, 0,
                             /*directions*/ 0, 0, /*text*/ 0, 0, /*question*/ 44, 0, 0, 0, 0, 0});
    // L counts the bytes after the L and G words: the 2-byte M and the 2-byte group make 4. M
    // counts the group's bytes alone.
    want.insert(want.end(), {4, 0, 1, 0, 2, 0, 0x0F, 0x04});  // L, G, M, the group

    std::string error;
    auto bytes = WriteLesson(lesson, &error);
    ASSERT_TRUE(bytes) << error;
    EXPECT_EQ(*bytes, want);
}

// 300 tasks need both bytes of the 16-bit task count. The decoded model can equal the original
// only while the fixture's groups have even lengths, because the writer pads odd ones.
TEST(LessonRoundTrip, ManyTasksWithEveryPartComeBackUnchanged) {
    const Lesson lesson = FullLesson(300);
    std::string error;
    auto bytes = WriteLesson(lesson, &error);
    ASSERT_TRUE(bytes) << error;

    ReadError readError;
    auto decoded = DecodeLesson(*bytes, &readError);
    ASSERT_TRUE(decoded) << readError.message;
    EXPECT_TRUE(*decoded == lesson);
    auto again = WriteLesson(*decoded, &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(*again, *bytes);

    // ReadLesson gives places in the file where DecodeLesson gives a model, so the parts are
    // checked here through the byte ranges that the image points at.
    auto image = ReadLesson(*bytes, &readError);
    ASSERT_TRUE(image) << readError.message;
    EXPECT_TRUE(image->header.ScoreMode());
    EXPECT_EQ(image->header.taskCount, 300);
    EXPECT_EQ(image->header.fontName, "Times New Roman");
    EXPECT_EQ(image->header.keyboardLanguage, "French");
    ASSERT_TRUE(image->variables);
    // The initial text keeps its trailing zeros: six 16-bit units, which is the size of 12 bytes.
    EXPECT_EQ(image->variables->at(1).initialText, std::u16string(u"Ann\0\0\0", 6));
    EXPECT_EQ(image->variables->at(1).size, 12);
    ASSERT_NE(image->description.size, 0u);
    EXPECT_TRUE(DecodeSection(image->description.Bytes(*bytes)) == *lesson.description);
    for (size_t i = 0; i < image->tasks.size(); ++i) {
        const TaskImage& t = image->tasks[i];
        const ByteSpan body = t.BodyBytes(*bytes);
        ASSERT_EQ(body.size(), t.entry.bodySize);
        EXPECT_EQ(t.entry.label, lesson.tasks[i].label);
        EXPECT_TRUE(t.body.fields == lesson.tasks[i].body.fields) << "task " << i + 1;
        // Each part's place is relative to its body, so it is measured against the body's size and
        // not the file's.
        for (const BodyPart* p : {&t.body.directions, &t.body.text, &t.body.question, &t.body.typedAnswers,
                                  &t.body.responses}) {
            ASSERT_TRUE(p->Present());
            EXPECT_LE(p->offset + p->size, body.size());
        }
    }

    // A glue file is a compiled lesson read for its directory alone.
    auto glue = ReadGlue(*bytes, &readError);
    // Only directory data is compared here: the labels and the body offsets, which must agree with
    // those the full reader found.
    ASSERT_TRUE(glue) << readError.message;
    ASSERT_EQ(glue->tasks.size(), 300u);
    EXPECT_EQ(glue->tasks[5].secondLink, "end");
    EXPECT_EQ(glue->tasks[299].bodyOffset, image->tasks[299].entry.bodyOffset);
}

// An absent part is stored as offset 0, while an empty one has a place and a block of its own.
// Losing the difference would make the decoded lesson unequal to this one.
TEST(LessonRoundTrip, EmptyAndAbsentPartsStayApart) {
    Lesson lesson;
    lesson.variables = std::vector<Variable>{};          // a block with no records is still a block
    lesson.description = CommandSection{};               // likewise an empty description
    Task t;
    t.label = "0";
    // This section has a group count of 1 and a group length of 0, unlike the description above,
    // which has no groups at all.
    t.body.text = CommandSection{{Bytes{}}};             // one empty group
    lesson.tasks.push_back(t);
    lesson.tasks.push_back(Task{"x", "", "", {}});     // a bare header
    auto bytes = WriteLesson(lesson, nullptr);
    ASSERT_TRUE(bytes);
    ReadError error;
    auto decoded = DecodeLesson(*bytes, &error);
    ASSERT_TRUE(decoded) << error.message;
    EXPECT_TRUE(*decoded == lesson);
}

// The cursor steps by the group length rounded down to even but hands out the full length, so
// after an odd group the two neighbours share a byte.
TEST(CommandGroups, FollowOneAnotherAtTheirLengthRoundedDownToEven) {
    // An odd group length: the next group's length word starts on the odd group's last byte.
    const Bytes section = {10, 0, 2, 0, /*M*/ 5, 0, 'a', 'b', 'c', 'd', /*next M*/ 2, 0, 0x0F, 0x04};
    GroupCursor groups(section);
    ByteSpan g;
    ASSERT_TRUE(groups.Next(&g));
    // M is 5, so the fifth byte is the 2 that also begins the next length word. The cursor moves
    // on by 4 and reads that same 2 as the next M.
    EXPECT_EQ(Bytes(g.begin(), g.end()), (Bytes{'a', 'b', 'c', 'd', 2}));
    ASSERT_TRUE(groups.Next(&g));
    EXPECT_EQ(Bytes(g.begin(), g.end()), (Bytes{0x0F, 0x04}));
    EXPECT_FALSE(groups.Next(&g));
    EXPECT_TRUE(groups.Ok());

    // So the writer pads a group of odd length with a zero byte, and the group after it stays intact.
    Bytes odd;
    // Two bytes of opcode, two of byte count and one of data give the odd length of 5.
    ASSERT_TRUE(AppendCommand(odd, 0x612, Bytes{'A'}));
    ASSERT_EQ(odd.size(), 5u);
    Lesson lesson;
    lesson.description = CommandSection{{odd, Bytes{0x0F, 0x04}}};
    auto bytes = WriteLesson(lesson, nullptr);
    ASSERT_TRUE(bytes);
    auto decoded = DecodeLesson(*bytes, nullptr);
    ASSERT_TRUE(decoded);
    Bytes padded = odd;
    padded.push_back(0);
    // The zero byte comes back as part of the group, because the stored length includes it: 5
    // bytes go in and 6 come out.
    EXPECT_TRUE(decoded->description == (CommandSection{{padded, Bytes{0x0F, 0x04}}}));
}

TEST(IncludeRoundTrip, RecordsComeBackAndOnlyTheFirstThousandAreRun) {
    IncludeFile include;
    // Lengths run from 0 to the limit of 512 and then start again at 0, so both an empty and a
    // longest record are covered. The fill byte is the low byte of the index.
    for (size_t i = 0; i < 1500; ++i) include.records.push_back(Bytes(i % 513, uint8_t(i)));
    std::string error;
    auto bytes = WriteInclude(include, &error);
    ASSERT_TRUE(bytes) << error;
    EXPECT_EQ(Bytes(bytes->begin(), bytes->begin() + 12), Bytes({'W', 'i', 'n', 'O', 'r', 'v', 'a', 'n', '-', 'I', '\r', '\n'}));
    // The version word lies at 66 and the record count at 68, both low byte first.
    EXPECT_EQ((*bytes)[66] | (*bytes)[67] << 8, 0x200);
    EXPECT_EQ((*bytes)[68] | (*bytes)[69] << 8, 1500);

    ReadError readError;
    auto decoded = DecodeInclude(*bytes, &readError);
    ASSERT_TRUE(decoded) << readError.message;
    // DecodeInclude returns all 1500 records, whereas ReadInclude below lists the first 1000 and
    // still reports the count stored in the file.
    EXPECT_TRUE(*decoded == include);

    auto image = ReadInclude(*bytes, &readError);
    ASSERT_TRUE(image) << readError.message;
    EXPECT_EQ(image->recordCount, 1500);
    ASSERT_EQ(image->records.size(), 1000u);
    // These are the empty record, the one of 512 bytes and the last one listed, whose length is
    // 999 - 513 = 486.
    for (size_t i : {size_t(0), size_t(512), size_t(999)}) {
        ByteSpan r = image->records[i].Bytes(*bytes);
        EXPECT_EQ(Bytes(r.begin(), r.end()), include.records[i]) << "record " << i + 1;
    }
}

// Each case changes one thing in a fresh two-task lesson that is otherwise writable, so the
// refusal can come only from that change. Name cases use the full width of the field, which leaves
// no room for the closing zero: a 16-byte field holds 15 characters.
TEST(LessonWriter, RefusesWhatTheFileCannotHold) {
    struct Case {
        const char* what;
        std::function<void(Lesson&)> change;
        const char* reason;
    };
    // The two size cases reach the limit differently: three groups of 30000 bytes each fit a
    // 16-bit length but add up to 90000, while one group of 70000 is too long by itself.
    const Case kCases[] = {
        {"label of 16 bytes", [](Lesson& l) { l.tasks[0].label = std::string(16, 'a'); }, "label"},
        {"link with a zero byte", [](Lesson& l) { l.tasks[0].firstLink = std::string("a\0b", 3); }, "label"},
        {"font name of 20 bytes", [](Lesson& l) { l.fontName = std::string(20, 'f'); }, "font"},
        {"language name of 34 bytes", [](Lesson& l) { l.keyboardLanguage = std::string(34, 'k'); }, "language"},
        {"variable name of 16 bytes", [](Lesson& l) { l.variables->at(0).name = std::string(16, 'v'); }, "variable"},
        {"body over 64 KB",
         [](Lesson& l) { l.tasks[0].body.text->groups.assign(3, Bytes(30000, 1)); }, "65535"},
        {"group over 64 KB", [](Lesson& l) { l.tasks[0].body.text->groups.assign(1, Bytes(70000, 1)); }, "65535"},
        {"answer list with a short entry",
         [](Lesson& l) { l.tasks[0].body.typedAnswers.pop_back(); }, "typed-answer list"},
        {"response list with junk after it",
         [](Lesson& l) { l.tasks[0].body.responses.push_back(0); }, "response list"},
        {"more tasks than can be indexed",
         [](Lesson& l) { l.tasks.resize(kMaxTasks + 1, Task{"t", "", "", {}}); }, "tasks"},
    };
    for (const Case& c : kCases) {
        Lesson lesson = FullLesson(2);
        c.change(lesson);
        std::string error;
        EXPECT_FALSE(WriteLesson(lesson, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }

    // 513 is one byte over the longest record that the round trip above accepts.
    IncludeFile include;
    include.records.push_back(Bytes(513, 0));
    std::string error;
    EXPECT_FALSE(WriteInclude(include, &error));
    EXPECT_NE(error.find("512"), std::string::npos) << error;
}

// Where the parts of the damaged-file fixture lie.
struct Places {
    // Held by reference, so the image must outlive this object. It describes the undamaged file;
    // offsets from it stay right in a damaged copy because damages overwrite bytes or cut the end
    // and insert nothing.
    const LessonImage& image;
    // Tasks count from 0 here but from 1 in the reader's messages: Entry(1) is at 90 + 54 = 144
    // and belongs to "task 2".
    size_t Entry(size_t task) const { return kLessonHeaderSize + task * kTaskEntrySize; }
    size_t Body(size_t task) const { return image.tasks[task].entry.bodyOffset; }
    // Takes a pointer to member, so one function serves all five parts. It adds the part's offset
    // within the body to the body's place in the file.
    size_t Part(size_t task, BodyPart TaskBodyImage::*part) const {
        return Body(task) + (image.tasks[task].body.*part).offset;
    }
    size_t Variables() const { return image.header.variablesOffset; }
    size_t Description() const { return image.header.descriptionOffset; }
};

// A damage done to a good file, and what the reader must say of it.
struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    Fault fault;
    // A piece of the expected message, matched anywhere in it, so the wording around it may change
    // freely.
    const char* reason;
};

// Each damage refused by `read` with its fault and a message naming the reason.
template <size_t N, class Read>
void CheckRefusals(const Bytes& good, const Case (&cases)[N], Read read) {
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one damage from hiding or causing the next refusal.
        Bytes bytes = good;
        c.damage(bytes);
        ReadError error;
        EXPECT_FALSE(read(bytes, &error)) << c.what;
        EXPECT_EQ(error.fault, c.fault) << c.what << ": " << error.message;
        EXPECT_NE(error.message.find(c.reason), std::string::npos) << c.what << ": " << error.message;
    }
}

TEST(LessonReader, RefusesDamagedFilesWithAReason) {
    const Lesson lesson = FullLesson(2);
    const Bytes good = *WriteLesson(lesson, nullptr);
    const LessonImage image = *ReadLesson(good, nullptr);
    const Places at{image};
    // The case that drops the file's last byte expects a complaint about task 2, which holds only
    // if nothing follows that task's body.
    ASSERT_EQ(at.Body(1) + image.tasks[1].entry.bodySize, good.size()) << "the last body ends the file";

    // Several values sit just beyond a limit: version 0x1FF is one below 0x200, and body size 43
    // is one short of the 44-byte task header. Offset 0xFFFFFFF0 plus a body of 44 bytes would
    // wrap to 28 in 32 bits and seem to lie inside the file. Variable records start 4 bytes into
    // their block and take 22 bytes each with the size at 18, so 4 + 22 + 18 reaches the size of
    // the second variable.
    const Case kCases[] = {
        {"cut inside the signature", [](Bytes& b) { b.resize(6); }, Fault::WrongMagic, "signature"},
        {"cut inside the header", [](Bytes& b) { b.resize(50); }, Fault::Damaged, "header"},
        {"other signature", [](Bytes& b) { b[9] = 'I'; }, Fault::WrongMagic, "signature"},
        {"old version", [](Bytes& b) { PutU16(b, 16, 0x1FF); }, Fault::OldVersion, "older"},
        {"unterminated font name", [](Bytes& b) { std::fill_n(b.begin() + 36, 20, 'F'); }, Fault::Damaged, "font"},
        {"unterminated language name", [](Bytes& b) { std::fill_n(b.begin() + 56, 34, 'L'); }, Fault::Damaged,
         "language"},
        {"task count beyond the indices", [](Bytes& b) { PutU16(b, 18, 0xFFFF); }, Fault::Damaged, "65535 tasks"},
        {"directory longer than the file", [](Bytes& b) { PutU16(b, 18, 2000); }, Fault::Damaged, "directory"},
        {"unterminated label", [&](Bytes& b) { std::fill_n(b.begin() + long(at.Entry(1)), 16, 'x'); },
         Fault::Damaged, "task 2: the label"},
        {"unterminated link", [&](Bytes& b) { std::fill_n(b.begin() + long(at.Entry(0)) + 32, 16, 'x'); },
         Fault::Damaged, "linked-task label"},
        {"body offset past the end", [&](Bytes& b) { PutU32(b, at.Entry(1) + 50, uint32_t(b.size())); },
         Fault::Damaged, "task 2 (\"2\"): the body at"},
        {"body offset wrapping around", [&](Bytes& b) { PutU32(b, at.Entry(0) + 50, 0xFFFFFFF0); }, Fault::Damaged,
         "runs past the end of the file"},
        {"body size past the end", [&](Bytes& b) { PutU16(b, at.Entry(1) + 48, 0xFFFF); }, Fault::Damaged,
         "runs past the end of the file"},
        {"body shorter than its header", [&](Bytes& b) { PutU16(b, at.Entry(0) + 48, 43); }, Fault::Damaged,
         "no room for its header"},
        {"truncated last body", [](Bytes& b) { b.pop_back(); }, Fault::Damaged, "task 2"},
        {"section inside the task header", [&](Bytes& b) { PutU16(b, at.Body(0) + 34, 10); }, Fault::Damaged,
         "directions section at 10 lies inside the task header"},
        {"section past the body", [&](Bytes& b) { PutU16(b, at.Body(0) + 36, image.tasks[0].entry.bodySize); },
         Fault::Damaged, "text section"},
        {"section length past the body", [&](Bytes& b) { PutU16(b, at.Part(0, &TaskBodyImage::question), 0xFFF0); },
         Fault::Damaged, "question section"},
        {"more groups than the section holds",
         [&](Bytes& b) { PutU16(b, at.Part(0, &TaskBodyImage::text) + 2, 40); }, Fault::Damaged, "group 3 of 40"},
        {"group longer than its section",
         [&](Bytes& b) { PutU16(b, at.Part(1, &TaskBodyImage::directions) + 4, 900); }, Fault::Damaged,
         "group 1 of 1"},
        {"answer count too large",
         [&](Bytes& b) { PutU16(b, at.Part(0, &TaskBodyImage::typedAnswers), 50); }, Fault::Damaged,
         "typed-answer list"},
        {"answer text longer than the body",
         [&](Bytes& b) { PutU16(b, at.Part(1, &TaskBodyImage::typedAnswers) + 6, 0x7000); }, Fault::Damaged,
         "entry 1 runs past"},
        {"response data longer than the body",
         [&](Bytes& b) { PutU16(b, at.Part(0, &TaskBodyImage::responses) + 12, 0x7000); }, Fault::Damaged,
         "response list"},
        {"variable block past the end", [&](Bytes& b) { PutU32(b, 24, uint32_t(b.size()) - 1); }, Fault::Damaged,
         "variable block"},
        {"variable block longer than the file", [&](Bytes& b) { PutU16(b, at.Variables(), 0xFFFF); },
         Fault::Damaged, "variable block"},
        {"more variables than the block holds", [&](Bytes& b) { PutU16(b, at.Variables() + 2, 9); }, Fault::Damaged,
         "variable 4 of 9"},
        {"unterminated variable name", [&](Bytes& b) { std::fill_n(b.begin() + long(at.Variables()) + 6, 16, 'n'); },
         Fault::Damaged, "name of variable 1"},
        {"string variable of odd size", [&](Bytes& b) { PutU16(b, at.Variables() + 4 + 22 + 18, 11); },
         Fault::Damaged, "odd size"},
        {"description past the end", [](Bytes& b) { PutU32(b, 20, uint32_t(b.size()) - 2); }, Fault::Damaged,
         "description"},
        {"description longer than the file", [&](Bytes& b) { PutU16(b, at.Description(), 0xFFFF); },
         Fault::Damaged, "description"},
    };
    CheckRefusals(good, kCases, [](const Bytes& bytes, ReadError* error) { return ReadLesson(bytes, error).has_value(); });
    // DecodeLesson must refuse the same damages, and must manage without an error object to report
    // to.
    for (const Case& c : kCases) {
        Bytes bytes = good;
        c.damage(bytes);
        EXPECT_FALSE(DecodeLesson(bytes, nullptr)) << c.what;
    }
}

TEST(IncludeReader, RefusesDamagedFilesWithAReason) {
    IncludeFile include;
    include.records = {Bytes{0x0F, 0x04}, Bytes(512, 7), Bytes{}};
    const Bytes good = *WriteInclude(include, nullptr);
    // The first record is a 2-byte length and 2 bytes of data, so the second one's length word
    // lies 4 bytes after the header.
    const size_t second = kIncludeHeaderSize + 4;
    // The empty third record is just its length word. Cutting 3 bytes therefore removes that word
    // and the last byte of record 2, which is why the message names record 2 and not 3.
    const Case kCases[] = {
        {"other signature", [](Bytes& b) { b[11] = ' '; }, Fault::WrongMagic, "signature"},
        {"cut inside the header", [](Bytes& b) { b.resize(70); }, Fault::Damaged, "header"},
        {"old version", [](Bytes& b) { PutU16(b, 66, 0x100); }, Fault::OldVersion, "older"},
        {"record longer than the record buffer", [&](Bytes& b) { PutU16(b, second, 513); }, Fault::Damaged,
         "record 2 is 513 bytes"},
        {"more records than the file holds", [](Bytes& b) { PutU16(b, 68, 4); }, Fault::Damaged, "record 4 of 4"},
        {"record cut short", [](Bytes& b) { b.resize(b.size() - 3); }, Fault::Damaged, "record 2 of 3"},
    };
    CheckRefusals(good, kCases, [](const Bytes& bytes, ReadError* error) { return ReadInclude(bytes, error).has_value(); });
}

}  // namespace
}  // namespace lessonfile

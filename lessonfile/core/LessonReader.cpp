// Checked reading of compiled lessons, glue files and command include files.
#include "lessonfile/core/LessonReader.h"

#include "lessonfile/core/LessonRecords.h"

#include <algorithm>
#include <concepts>
#include <cstring>
#include <string_view>

namespace lessonfile {
namespace {

// Reads compiled lessons, glue files and include files out of a byte span, testing counts, lengths
// and offsets before anything relies on them. Headers come first, then the directory, whose
// entries place the task bodies, whose headers in turn place sections and lists. The Read
// functions return positions and scalar fields; DecodeLesson and DecodeInclude run a Read function
// first and then copy the bytes out. GroupCursor walks a section's groups for both the check and
// the decoding, so the two split a section alike. A refusal is an empty optional, with the reason
// in the ReadError when one is given.
void Append(std::string& s, std::string_view v) { s += v; }
void Append(std::string& s, std::integral auto v) { s += std::to_string(v); }

template <class... Parts>
std::string Cat(const Parts&... parts) {
    std::string s;
    (Append(s, parts), ...);
    return s;
}

// A name from a file, quoted for a message, with bytes outside printable ASCII shown in hexadecimal.
std::string Quoted(std::string_view name) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string s = "\"";
    for (unsigned char c : name) {
        // The quote and the backslash go to hexadecimal too, so a quoted name has one reading.
        // Byte 0xE1 becomes \xE1; `c` is unsigned, which keeps `c >> 4` within the 16 digits.
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            s += char(c);
        } else {
            s += "\\x";
            s += kHex[c >> 4];
            s += kHex[c & 15];
        }
    }
    return s + "\"";
}

// std::nullopt_t converts to an empty optional of whichever type the caller returns, so `return
// Refuse(...)` serves readers of different results. The reason is dropped when `error` is null.
std::nullopt_t Refuse(ReadError* error, Fault fault, std::string message) {
    if (error) {
        error->fault = fault;
        error->message = std::move(message);
    }
    return std::nullopt;
}

std::nullopt_t Damaged(ReadError* error, std::string message) {
    return Refuse(error, Fault::Damaged, std::move(message));
}

// Takes a fixed text field; false when no terminator lies inside it.
template <size_t N>
bool FixedText(const char (&field)[N], std::string* out) {
    // The search stops at the field's N bytes. Bytes behind the terminator are dropped, a
    // terminator in front gives an empty string, and `out` is untouched on failure.
    const void* end = std::memchr(field, 0, N);
    if (!end) return false;
    out->assign(field, size_t(static_cast<const char*>(end) - field));
    return true;
}

// Checks the command section starting at `offset` of `region`; gives its whole size (L + 4) or a reason.
std::optional<uint32_t> CheckSection(ByteSpan region, size_t offset, std::string_view what, std::string* why) {
    LeReader in(region, offset);
    CommandSectionHeader h{};
    ReadRecord(in, &h);
    if (!in.Ok()) {
        *why = Cat(what, " at ", offset, " runs past the end");
        return std::nullopt;
    }
    if (h.length > in.Remaining()) {
        *why = Cat(what, " at ", offset, " claims ", h.length, " bytes; ", in.Remaining(), " are left");
        return std::nullopt;
    }
    // Walks the groups to prove that they fit; `n` counts those that did, so the bad one is n + 1.
    // Bytes between the last group and the section's end are accepted, since the size comes from
    // the header's length: 10 gives 14.
    GroupCursor groups(region.subspan(offset, size_t(h.length) + 4));
    ByteSpan group;
    uint32_t n = 0;
    while (groups.Next(&group)) ++n;
    if (!groups.Ok()) {
        *why = Cat(what, " at ", offset, ": group ", n + 1, " of ", h.groupCount, " runs past the section's end");
        return std::nullopt;
    }
    return uint32_t(h.length) + 4;
}

std::optional<uint32_t> CheckList(ByteSpan body, size_t offset, std::string_view what,
                                  std::optional<size_t> (*measure)(ByteSpan, uint32_t*), std::string* why) {
    // A list stores no size of its own, so `measure` walks its entries against the rest of the
    // body. `bad` stays 0 when not even the count word fits, which picks the shorter message.
    uint32_t bad = 0;
    auto size = measure(body.subspan(offset), &bad);
    if (!size) {
        *why = bad ? Cat(what, " at ", offset, ": entry ", bad, " runs past the body's end")
                   : Cat(what, " at ", offset, " runs past the body's end");
        return std::nullopt;
    }
    return uint32_t(*size);
}

enum class PartKind { Section, TypedAnswers, Responses };

bool CheckBodyPart(ByteSpan body, uint16_t offset, PartKind kind, std::string_view what, BodyPart* part,
                   std::string* why) {
    *part = {};
    if (offset == 0) return true;
    if (offset < kTaskBodyHeaderSize) {
        *why = Cat(what, " at ", offset, " lies inside the task header");
        return false;
    }
    // An offset equal to the size is refused as well, since no byte is left there. Past this test
    // the checkers may slice the body at `offset`.
    if (offset >= body.size()) {
        *why = Cat(what, " at ", offset, " lies past the body's end");
        return false;
    }
    std::optional<uint32_t> size;
    switch (kind) {
    case PartKind::Section: size = CheckSection(body, offset, what, why); break;
    case PartKind::TypedAnswers: size = CheckList(body, offset, what, TypedAnswerListSize, why); break;
    case PartKind::Responses: size = CheckList(body, offset, what, ResponseListSize, why); break;
    }
    if (!size) return false;
    *part = BodyPart{offset, *size};
    return true;
}

std::string TaskName(size_t index, const TaskEntry& entry) {
    return Cat("task ", index + 1, " (", Quoted(entry.label), ")");
}

// The bodies of a directory, each checked; `images` may be null when only the check is wanted.
bool ReadBodies(ByteSpan file, const std::vector<TaskEntry>& directory, std::vector<TaskImage>* images,
                ReadError* error) {
    if (images) images->reserve(directory.size());
    for (size_t i = 0; i < directory.size(); ++i) {
        const TaskEntry& e = directory[i];
        ReadError bodyError;
        // ReadTaskDirectory must have passed these entries, as the slice relies on its range test.
        // The separate error lets the task's name go in front of the reason.
        auto body = ReadTaskBody(file.subspan(e.bodyOffset, e.bodySize), &bodyError);
        if (!body) {
            Damaged(error, TaskName(i, e) + ": " + bodyError.message);
            return false;
        }
        if (images) images->push_back(TaskImage{e, std::move(*body)});
    }
    return true;
}

std::optional<CommandSection> DecodePart(ByteSpan body, const BodyPart& part) {
    // An absent section stays distinct from a present one without groups, which decodes to an
    // empty CommandSection.
    if (!part.Present()) return std::nullopt;
    return DecodeSection(body.subspan(part.offset, part.size));
}

Bytes CopyPart(ByteSpan body, const BodyPart& part) {
    // An empty result means an absent list, because a list that passed the check holds at least
    // its 2-byte count.
    if (!part.Present()) return {};
    ByteSpan bytes = body.subspan(part.offset, part.size);
    return Bytes(bytes.begin(), bytes.end());
}

}  // namespace

std::optional<size_t> TypedAnswerListSize(ByteSpan bytes, uint32_t* badEntry) {
    LeReader in(bytes);
    const uint16_t count = in.U16();
    // Stops at the first entry that does not fit, so a large count over few bytes ends early. One
    // entry with 5 bytes of text, no condition and 8 of feedback measures 2 + 4 + (2 + 5) + 2 + (2
    // + 8) + 2 = 27.
    for (uint32_t i = 0; i < count && in.Ok(); ++i) {
        in.Skip(4);         // kind, used, reserved word
        in.Skip(in.U16());  // expected text
        in.Skip(in.U16());  // condition
        in.Skip(in.U16());  // feedback section
        in.Skip(2);         // trailing word
        if (!in.Ok() && badEntry) *badEntry = i + 1;
    }
    if (!in.Ok()) return std::nullopt;
    return in.Pos();
}

std::optional<size_t> ResponseListSize(ByteSpan bytes, uint32_t* badEntry) {
    LeReader in(bytes);
    const uint16_t count = in.U16();
    for (uint32_t i = 0; i < count && in.Ok(); ++i) {
        in.Skip(10);        // kind, value, verdict, used, secondary mark, window
        in.Skip(in.U16());  // data
        // Kept aside because another word stands between this length and its bytes. With 4 bytes
        // of data and 6 of feedback, one entry makes a list of 2 + 10 + (2 + 4) + 2 + 2 + 6 = 28.
        const uint16_t feedback = in.U16();
        in.Skip(2);         // feedback section word
        in.Skip(feedback);
        if (!in.Ok() && badEntry) *badEntry = i + 1;
    }
    if (!in.Ok()) return std::nullopt;
    return in.Pos();
}

GroupCursor::GroupCursor(ByteSpan section) {
    LeReader in(section);
    CommandSectionHeader h{};
    ReadRecord(in, &h);
    if (!in.Ok() || h.length > in.Remaining()) {
        ok_ = false;
        return;
    }
    body_ = section.subspan(4, h.length);
    count_ = h.groupCount;
}

bool GroupCursor::Next(ByteSpan* group) {
    if (!ok_ || done_ == count_) return false;
    LeReader in(body_, pos_);
    const uint16_t m = in.U16();
    ByteSpan commands = in.Span(m);
    if (!in.Ok()) {
        ok_ = false;
        return false;
    }
    *group = commands;
    // The step rounds an odd length down to even while the group keeps its full length: m = 5
    // yields 5 bytes but moves on by 6, as m = 4 does. Changing it would move where later groups
    // start, for the check and the decoding alike.
    pos_ += 2 + (m & ~size_t(1));
    ++done_;
    return true;
}

// The header record a file starts with, read by `in` from the file's start: refused without the signature
// `magic` (named `kind`), shorter than the record (`header` names its kind) or of an older format version.
template <class Header, size_t N>
std::optional<Header> ReadFileHeader(LeReader& in, const char (&magic)[N], const char* kind, const char* header,
                                     ReadError* error) {
    const ByteSpan file = in.Rest();
    // The signature is tested before the size, so a short foreign file is reported as no lesson
    // rather than as damaged.
    if (file.size() < N || std::memcmp(file.data(), magic, N) != 0)
        return Refuse(error, Fault::WrongMagic, Cat("no ", kind, " signature"));
    if (file.size() < sizeof(Header))
        return Damaged(error, Cat("the file holds ", file.size(), " bytes, fewer than ", header, " header"));
    Header h{};
    ReadRecord(in, &h);
    if (h.version < kFirstCurrentVersion)
        return Refuse(error, Fault::OldVersion, Cat("format version ", h.version, " is older than 512"));
    return h;
}

std::optional<LessonHeader> ReadLessonHeader(ByteSpan file, ReadError* error) {
    LeReader in(file);
    const auto read = ReadFileHeader<CompiledLessonHeader>(in, kLessonMagic, "compiled lesson", "a lesson", error);
    if (!read) return std::nullopt;
    const CompiledLessonHeader& h = *read;
    LessonHeader out;
    out.mode = h.mode;
    out.version = h.version;
    out.taskCount = h.taskCount;
    out.descriptionOffset = h.descriptionOffset;
    out.variablesOffset = h.variablesOffset;
    if (!FixedText(h.fontName, &out.fontName)) return Damaged(error, "the window font name is not terminated");
    if (!FixedText(h.keyboardLanguage, &out.keyboardLanguage))
        return Damaged(error, "the keyboard language name is not terminated");
    if (h.taskCount > kMaxTasks) return Damaged(error, Cat("the lesson claims ", h.taskCount, " tasks"));
    return out;
}

std::optional<std::vector<Variable>> ReadVariableBlock(ByteSpan file, uint32_t offset, ReadError* error) {
    LeReader in(file, offset);
    const uint16_t length = in.U16();
    ByteSpan block = in.Span(length);
    if (!in.Ok()) return Damaged(error, Cat("the variable block at ", offset, " runs past the end of the file"));
    // A second reader over the block alone, so a record cannot run on into the file's bytes behind
    // it.
    LeReader b(block);
    const uint16_t count = b.U16();
    std::vector<Variable> vars;
    for (uint32_t i = 0; i < count; ++i) {
        VariableRecordHeader r{};
        ReadRecord(b, &r);
        Variable v;
        v.type = r.type;
        v.size = r.size;
        if (!b.Ok()) return Damaged(error, Cat("variable ", i + 1, " of ", count, " runs past the variable block"));
        if (!FixedText(r.name, &v.name)) return Damaged(error, Cat("the name of variable ", i + 1, " is not terminated"));
        // What follows the record header depends on the type: an integer has one word, a string
        // `size` bytes, and any other type nothing.
        if (r.type == kIntegerVariable) {
            v.initialValue = b.U16();
        } else if (r.type == kStringVariable) {
            if (r.size % 2 != 0)
                return Damaged(error, Cat("string variable ", Quoted(v.name), " has an odd size of ", r.size, " bytes"));
            ByteSpan text = b.Span(r.size);
            // Low byte first, two bytes to a unit: a size of 6 gives three units, and 41 00
            // becomes U+0041.
            for (size_t k = 0; k + 1 < text.size(); k += 2)
                v.initialText.push_back(char16_t(text[k] | text[k + 1] << 8));
        }
        if (!b.Ok()) return Damaged(error, Cat("variable ", Quoted(v.name), " runs past the variable block"));
        vars.push_back(std::move(v));
    }
    if (!b.Ok()) return Damaged(error, Cat("the variable block at ", offset, " is too short for its record count"));
    return vars;
}

std::optional<std::vector<TaskEntry>> ReadTaskDirectory(ByteSpan file, uint16_t count, ReadError* error) {
    // Dividing the space left gives the entries that fit: 198 bytes leave 108, room for two, so a
    // count of 3 fails. The test runs before the vector is made, so a false count allocates
    // nothing.
    if (file.size() < kLessonHeaderSize || (file.size() - kLessonHeaderSize) / kTaskEntrySize < count)
        return Damaged(error, Cat("the directory of ", count, " tasks runs past the end of the file"));
    LeReader in(file, kLessonHeaderSize);
    std::vector<TaskEntry> tasks(count);
    for (size_t i = 0; i < count; ++i) {
        LessonTaskEntry r{};
        ReadRecord(in, &r);
        TaskEntry& e = tasks[i];
        if (!FixedText(r.label, &e.label)) return Damaged(error, Cat("task ", i + 1, ": the label is not terminated"));
        if (!FixedText(r.firstLink, &e.firstLink) || !FixedText(r.secondLink, &e.secondLink))
            return Damaged(error, TaskName(i, e) + ": a linked-task label is not terminated");
        e.bodySize = r.bodySize;
        e.bodyOffset = r.bodyOffset;
        if (e.bodySize < kTaskBodyHeaderSize)
            return Damaged(error, TaskName(i, e) + Cat(": a body of ", e.bodySize, " bytes has no room for its header"));
        // Compares by subtraction, as offset plus size could wrap in 32 bits; the first test keeps
        // the subtraction from going below zero. In a file of 1000 bytes, a body at 900 may hold
        // 100 bytes, not 101.
        if (e.bodyOffset > file.size() || file.size() - e.bodyOffset < e.bodySize)
            return Damaged(error, TaskName(i, e) + Cat(": the body at ", e.bodyOffset, " (", e.bodySize,
                                                       " bytes) runs past the end of the file"));
    }
    return tasks;
}

std::optional<TaskBodyImage> ReadTaskBody(ByteSpan body, ReadError* error) {
    if (body.size() < kTaskBodyHeaderSize)
        return Damaged(error, Cat("a body of ", body.size(), " bytes has no room for its header"));
    LeReader in(body);
    TaskBodyHeader h{};
    ReadRecord(in, &h);
    TaskBodyImage out;
    std::copy(std::begin(h.unused0), std::end(h.unused0), out.fields.unused.begin());
    out.fields.flags = h.flags;
    out.fields.maxTries = h.maxTries;
    out.fields.giveUpTries = h.giveUpTries;
    out.fields.answersAsked = h.answersAsked;
    out.fields.maxAnswerLength = h.maxAnswerLength;
    out.fields.taskNumber = h.taskNumber;
    out.fields.triesUsed = h.triesUsed;
    out.fields.outcome = h.outcome;
    std::string why;
    // The first part that fails ends the chain and leaves its reason in `why`. Offsets count from
    // the body's start, not the file's.
    if (!CheckBodyPart(body, h.directionsOffset, PartKind::Section, "the directions section", &out.directions, &why) ||
        !CheckBodyPart(body, h.textOffset, PartKind::Section, "the text section", &out.text, &why) ||
        !CheckBodyPart(body, h.questionOffset, PartKind::Section, "the question section", &out.question, &why) ||
        !CheckBodyPart(body, h.typedAnswersOffset, PartKind::TypedAnswers, "the typed-answer list", &out.typedAnswers,
                       &why) ||
        !CheckBodyPart(body, h.responsesOffset, PartKind::Responses, "the response list", &out.responses, &why))
        return Damaged(error, why);
    return out;
}

std::optional<LessonImage> ReadLesson(ByteSpan file, ReadError* error) {
    LessonImage out;
    auto header = ReadLessonHeader(file, error);
    if (!header) return std::nullopt;
    out.header = std::move(*header);
    // Offset 0 leaves `variables` unset, which is not the same as a block with no records: that
    // gives an empty vector.
    if (out.header.variablesOffset != 0) {
        out.variables = ReadVariableBlock(file, out.header.variablesOffset, error);
        if (!out.variables) return std::nullopt;
    }
    auto directory = ReadTaskDirectory(file, out.header.taskCount, error);
    if (!directory || !ReadBodies(file, *directory, &out.tasks, error)) return std::nullopt;
    auto description = ReadDescription(file, error);
    if (!description) return std::nullopt;
    out.description = *description;
    return out;
}

std::optional<GlueImage> ReadGlue(ByteSpan file, ReadError* error) {
    auto header = ReadLessonHeader(file, error);
    if (!header) return std::nullopt;
    auto directory = ReadTaskDirectory(file, header->taskCount, error);
    // With null images the bodies are checked and their positions dropped. The variable block and
    // description of a glue file are not looked at.
    if (!directory || !ReadBodies(file, *directory, nullptr, error)) return std::nullopt;
    return GlueImage{std::move(*header), std::move(*directory)};
}

std::optional<FilePart> ReadDescription(ByteSpan file, ReadError* error) {
    auto header = ReadLessonHeader(file, error);
    if (!header) return std::nullopt;
    const uint32_t offset = header->descriptionOffset;
    // Size 0 says there is no description; an empty optional says the file was refused.
    if (offset == 0) return FilePart{};
    std::string why;
    auto size = CheckSection(file, offset, "the description", &why);
    if (!size) return Damaged(error, why);
    return FilePart{offset, *size};
}

std::optional<IncludeImage> ReadInclude(ByteSpan file, ReadError* error) {
    LeReader in(file);
    const auto read = ReadFileHeader<IncludeFileHeader>(in, kIncludeMagic, "command include", "an include", error);
    if (!read) return std::nullopt;
    const IncludeFileHeader& h = *read;
    IncludeImage out;
    out.version = h.version;
    out.recordCount = h.recordCount;
    // Records past the first 1000 are neither read nor checked here, while recordCount keeps the
    // number the header gives.
    const size_t run = std::min<size_t>(h.recordCount, kMaxIncludeRecordsRun);
    for (size_t i = 0; i < run; ++i) {
        const size_t at = in.Pos();
        const uint16_t length = in.U16();
        // `in.Ok()` comes first so that a missing length word is reported as running past the end,
        // not as a long record. 512 bytes pass, 513 fail.
        if (in.Ok() && length > kMaxIncludeRecord)
            return Damaged(error, Cat("record ", i + 1, " is ", length, " bytes long; a record holds at most ",
                                      kMaxIncludeRecord));
        in.Skip(length);
        if (!in.Ok()) return Damaged(error, Cat("record ", i + 1, " of ", h.recordCount, " runs past the end of the file"));
        // `at` is the place of the length word, so the commands start 2 bytes on: for the first
        // record, behind the 94-byte header, at 96.
        out.records.push_back(FilePart{uint32_t(at + 2), length});
    }
    return out;
}

CommandSection DecodeSection(ByteSpan section) {
    CommandSection out;
    // Nothing is reported if a group does not fit; the groups before it are returned. DecodePart
    // and DecodeLesson pass sections that CheckSection has accepted.
    GroupCursor groups(section);
    ByteSpan group;
    while (groups.Next(&group)) out.groups.emplace_back(group.begin(), group.end());
    return out;
}

std::optional<Lesson> DecodeLesson(ByteSpan file, ReadError* error) {
    auto image = ReadLesson(file, error);
    if (!image) return std::nullopt;
    Lesson out;
    out.mode = image->header.mode;
    out.version = image->header.version;
    out.fontName = image->header.fontName;
    out.keyboardLanguage = image->header.keyboardLanguage;
    out.variables = image->variables;
    if (image->description.size != 0) out.description = DecodeSection(image->description.Bytes(file));
    out.tasks.reserve(image->tasks.size());
    for (const TaskImage& t : image->tasks) {
        const ByteSpan body = t.BodyBytes(file);
        Task task;
        task.label = t.entry.label;
        task.firstLink = t.entry.firstLink;
        task.secondLink = t.entry.secondLink;
        task.body.fields = t.body.fields;
        task.body.directions = DecodePart(body, t.body.directions);
        task.body.text = DecodePart(body, t.body.text);
        task.body.question = DecodePart(body, t.body.question);
        task.body.typedAnswers = CopyPart(body, t.body.typedAnswers);
        task.body.responses = CopyPart(body, t.body.responses);
        out.tasks.push_back(std::move(task));
    }
    return out;
}

std::optional<IncludeFile> DecodeInclude(ByteSpan file, ReadError* error) {
    auto image = ReadInclude(file, error);
    if (!image) return std::nullopt;
    IncludeFile out;
    out.version = image->version;
    LeReader in(file, kIncludeHeaderSize);
    // Goes over the full recordCount, where ReadInclude stops at 1000, so it walks the records
    // again with the same tests. A file whose record 1200 is cut short can be run but not decoded.
    for (uint32_t i = 0; i < image->recordCount; ++i) {
        const uint16_t length = in.U16();
        ByteSpan record = in.Span(length);
        if (!in.Ok()) return Damaged(error, Cat("record ", i + 1, " of ", image->recordCount, " runs past the end of the file"));
        if (length > kMaxIncludeRecord)
            return Damaged(error, Cat("record ", i + 1, " is ", length, " bytes long; a record holds at most ",
                                      kMaxIncludeRecord));
        out.records.emplace_back(record.begin(), record.end());
    }
    return out;
}

}  // namespace lessonfile

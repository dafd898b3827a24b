// Laying out compiled lessons and include files.
#include "lessonfile/core/LessonWriter.h"

#include "lessonfile/core/LessonReader.h"
#include "lessonfile/core/LessonRecords.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

namespace lessonfile {
namespace {

constexpr size_t kMaxU16 = std::numeric_limits<uint16_t>::max();

// Returns false so that a caller can report and fail in one return statement. `error` may be null,
// in which case the message is dropped.
bool Refuse(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// Copies a name into a fixed, zero-filled field; false when it does not fit with its terminator or holds a
// zero byte of its own (the reader would cut it there).
template <size_t N>
bool PutText(char (&field)[N], std::string_view text) {
    // Clearing the whole field first supplies the terminator and leaves no stray bytes after it. A
    // 16-byte field thus takes at most 15 bytes of text.
    std::memset(field, 0, N);
    if (text.size() >= N || text.find('\0') != std::string_view::npos) return false;
    std::memcpy(field, text.data(), text.size());
    return true;
}

// Appends one section to `out`, which may already hold earlier parts. A refusal can leave a
// half-written section behind, so callers hand in a scratch buffer and drop it on failure.
bool EncodeSection(const CommandSection& section, Bytes* out, std::string* error) {
    if (section.groups.size() > kMaxU16) return Refuse(error, "a section holds more than 65535 groups");
    LeWriter w(*out);
    const size_t start = w.Size();
    // The length is written as 0 for now and patched once the groups are in place.
    WriteRecord(w, CommandSectionHeader{0, uint16_t(section.groups.size())});
    for (const Bytes& g : section.groups) {
        // Odd groups get one zero byte, and the stored count includes it. The reader steps by the
        // count rounded down to even, so an unpadded odd group would make it start the next one a
        // byte early. A 65535-byte group pads to 65536 and is refused.
        const size_t padded = g.size() + (g.size() & 1);
        if (padded > kMaxU16) return Refuse(error, "a command group is longer than 65535 bytes");
        w.U16(uint16_t(padded));
        w.Raw(g);
        if (padded != g.size()) w.U8(0);
    }
    // Counts the groups with their own length words but not the four header bytes. A single 3-byte
    // group is padded to 4 and stored after a 2-byte count, giving a length of 6 in a section of
    // 10 bytes.
    const size_t length = w.Size() - start - sizeof(CommandSectionHeader);
    if (length > kMaxU16) return Refuse(error, "a section is longer than 65535 bytes");
    w.PatchU16(start, uint16_t(length));
    return true;
}

// Collects sections and lists in `parts` while noting their offsets in the header, then appends
// header and parts together. `out` is touched only after the last check, so a refused body leaves
// it as it was.
bool EncodeBody(const Task& task, Bytes* out, std::string* error) {
    const TaskBody& b = task.body;
    TaskBodyHeader h{};
    std::copy(b.fields.unused.begin(), b.fields.unused.end(), h.unused0);
    h.flags = b.fields.flags;
    h.maxTries = b.fields.maxTries;
    h.giveUpTries = b.fields.giveUpTries;
    h.answersAsked = b.fields.answersAsked;
    h.maxAnswerLength = b.fields.maxAnswerLength;
    h.taskNumber = b.fields.taskNumber;
    h.triesUsed = b.fields.triesUsed;
    h.outcome = b.fields.outcome;

    Bytes parts;
    uint16_t* offsets[] = {&h.directionsOffset, &h.textOffset, &h.questionOffset};
    const std::optional<CommandSection>* sections[] = {&b.directions, &b.text, &b.question};
    for (int i = 0; i < 3; ++i) {
        *offsets[i] = 0;
        // An absent section keeps offset 0, which means none. One that is present but has no
        // groups still gets an offset and its four-byte header.
        if (!*sections[i]) continue;
        // Offsets count from the start of the body, so the header's size is added. After the
        // 44-byte header, a first section of 10 bytes lies at 44 and the next part at 54.
        const size_t at = kTaskBodyHeaderSize + parts.size();
        if (at > kMaxU16) return Refuse(error, "the body is longer than 65535 bytes");
        *offsets[i] = uint16_t(at);
        if (!EncodeSection(**sections[i], &parts, error)) return false;
    }
    struct List {
        const Bytes& bytes;
        uint16_t* offset;
        std::optional<size_t> (*measure)(ByteSpan, uint32_t*);
        const char* what;
    };
    // The lists are kept as raw bytes, so each is paired with the reader's function that can
    // measure it.
    const List lists[] = {{b.typedAnswers, &h.typedAnswersOffset, TypedAnswerListSize, "typed-answer list"},
                          {b.responses, &h.responsesOffset, ResponseListSize, "response list"}};
    for (const List& l : lists) {
        *l.offset = 0;
        if (l.bytes.empty()) continue;
        // An empty result also compares unequal to the size, so this refuses both a list cut short
        // and one with bytes left over after its last entry.
        if (l.measure(l.bytes, nullptr) != l.bytes.size())
            return Refuse(error, std::string("the ") + l.what + " is not one whole list");
        const size_t at = kTaskBodyHeaderSize + parts.size();
        if (at > kMaxU16) return Refuse(error, "the body is longer than 65535 bytes");
        *l.offset = uint16_t(at);
        parts.insert(parts.end(), l.bytes.begin(), l.bytes.end());
    }
    // The checks above cover only where each part starts; this one covers the end of the last
    // part. It also lets PutTaskEntry store the body size in 16 bits.
    if (kTaskBodyHeaderSize + parts.size() > kMaxU16) return Refuse(error, "the body is longer than 65535 bytes");
    LeWriter w(*out);
    WriteRecord(w, h);
    w.Raw(parts);
    return true;
}

// Writes the block header with a zero length, then the records, then patches the length. One
// integer variable takes 4 + 20 + 2 = 26 bytes, and the length word holds 24.
bool EncodeVariables(const std::vector<Variable>& vars, Bytes* out, std::string* error) {
    if (vars.size() > kMaxU16) return Refuse(error, "more than 65535 variables");
    LeWriter w(*out);
    const size_t start = w.Size();
    WriteRecord(w, VariableBlockHeader{0, uint16_t(vars.size())});
    for (const Variable& v : vars) {
        VariableRecordHeader r{};
        r.type = v.type;
        r.size = v.size;
        if (!PutText(r.name, v.name)) return Refuse(error, "variable name \"" + v.name + "\" does not fit 15 bytes");
        // For a string the size field must equal the bytes of text that follow, so the text
        // decides it and `v.size` is ignored. Other types keep `v.size`. Two bytes per character
        // allow at most 32767 characters.
        if (v.type == kStringVariable) {
            if (v.initialText.size() * 2 > kMaxU16) return Refuse(error, "string variable \"" + v.name + "\" is too long");
            r.size = uint16_t(v.initialText.size() * 2);
        }
        WriteRecord(w, r);
        // A type that is neither integer nor string gets its record header and no value after it,
        // as the layout prescribes.
        if (v.type == kIntegerVariable) {
            w.U16(v.initialValue);
        } else if (v.type == kStringVariable) {
            for (char16_t c : v.initialText) w.U16(c);
        }
    }
    // The length word counts what follows it: the record count and the records.
    const size_t length = w.Size() - start - 2;
    if (length > kMaxU16) return Refuse(error, "the variable block is longer than 65535 bytes");
    w.PatchU16(start, uint16_t(length));
    return true;
}

}  // namespace

// Must pass before a count is narrowed to the header's 16-bit field. Taking a bare count lets it
// be called before there is any lesson to encode.
bool CheckTaskCount(size_t count, std::string* error) {
    return count <= kMaxTasks || Refuse(error, "more tasks than the player can index");
}

// Builds header, zeroed directory, variables and description in a local buffer and appends it only
// when all of it succeeded. The offsets are measured in that buffer, so `file` must be empty on
// entry for them to be absolute.
bool BeginLesson(const Lesson& head, size_t taskCount, Bytes* file, std::string* error) {
    if (!CheckTaskCount(taskCount, error)) return false;
    CompiledLessonHeader h{};
    std::memcpy(h.magic, kLessonMagic, sizeof h.magic);
    h.mode = head.mode;
    h.version = head.version;
    h.taskCount = uint16_t(taskCount);
    if (!PutText(h.fontName, head.fontName)) return Refuse(error, "the window font name does not fit 19 bytes");
    if (!PutText(h.keyboardLanguage, head.keyboardLanguage))
        return Refuse(error, "the keyboard language name does not fit 33 bytes");

    // The directory is filled in as the bodies are placed; the parts after it carry their absolute offsets.
    Bytes out(kLessonHeaderSize + taskCount * kTaskEntrySize, 0);
    // With two tasks the header and directory take 90 + 2 * 54 = 198 bytes, so the variable block
    // starts at 198. Without variables the offset stays 0, meaning none.
    if (head.variables) {
        h.variablesOffset = uint32_t(out.size());
        if (!EncodeVariables(*head.variables, &out, error)) return false;
    }
    if (head.description) {
        h.descriptionOffset = uint32_t(out.size());
        if (!EncodeSection(*head.description, &out, error)) return false;
    }
    // Encoded last, when both offsets are known, and copied over the zeros reserved at the front.
    Bytes header;
    LeWriter w(header);
    WriteRecord(w, h);
    std::copy(header.begin(), header.end(), out.begin());
    file->insert(file->end(), out.begin(), out.end());
    return true;
}

// The body goes at the end of `file`; the caller notes the size before and after the call to learn
// its place for PutTaskEntry.
bool AppendTaskBody(const Task& task, Bytes* file, std::string* error) { return EncodeBody(task, file, error); }

// Overwrites the entry's reserved place, so BeginLesson must have run on this file with a task
// count above `index`. `size` must fit 16 bits, which holds for a body accepted by AppendTaskBody.
bool PutTaskEntry(const Task& task, size_t index, size_t at, size_t size, Bytes* file, std::string* error) {
    LessonTaskEntry e{};
    if (!PutText(e.label, task.label) || !PutText(e.firstLink, task.firstLink) || !PutText(e.secondLink, task.secondLink))
        return Refuse(error, "task " + std::to_string(index + 1) + ": a label does not fit 15 bytes");
    if (at > std::numeric_limits<uint32_t>::max()) return Refuse(error, "the lesson is larger than 4 GB");
    e.bodyOffset = uint32_t(at);
    e.bodySize = uint16_t(size);
    Bytes entry;
    LeWriter w(entry);
    WriteRecord(w, e);
    std::copy(entry.begin(), entry.end(), file->begin() + ptrdiff_t(kLessonHeaderSize + index * kTaskEntrySize));
    return true;
}

// Starts from an empty file, so the sizes taken along the way are absolute offsets. With one task
// and neither variables nor description, the body starts at 90 + 54 = 144.
std::optional<Bytes> WriteLesson(const Lesson& lesson, std::string* error) {
    Bytes file;
    if (!BeginLesson(lesson, lesson.tasks.size(), &file, error)) return std::nullopt;
    for (size_t i = 0; i < lesson.tasks.size(); ++i) {
        const Task& t = lesson.tasks[i];
        // The place is still unknown, so zeros stand in for it; a label that does not fit is
        // refused before its body is encoded.
        if (!PutTaskEntry(t, i, 0, 0, &file, error)) return std::nullopt;  // the labels first
        const size_t at = file.size();
        if (!AppendTaskBody(t, &file, error)) {
            // Puts the 1-based task number before the message that the body encoder has just
            // stored.
            if (error) *error = "task " + std::to_string(i + 1) + ": " + *error;
            return std::nullopt;
        }
        // Replaces the whole entry, this time with the real offset and size.
        if (!PutTaskEntry(t, i, at, file.size() - at, &file, error)) return std::nullopt;
    }
    return file;
}

// Each record is written as its length and its bytes, with no padding: unlike the groups of a
// section, a 3-byte record takes 5 bytes in the file.
std::optional<Bytes> WriteInclude(const IncludeFile& include, std::string* error) {
    if (include.records.size() > kMaxU16) {
        Refuse(error, "more than 65535 records");
        return std::nullopt;
    }
    IncludeFileHeader h{};
    std::memcpy(h.magic, kIncludeMagic, sizeof h.magic);
    h.version = include.version;
    h.recordCount = uint16_t(include.records.size());
    Bytes file;
    LeWriter w(file);
    WriteRecord(w, h);
    for (size_t i = 0; i < include.records.size(); ++i) {
        const Bytes& r = include.records[i];
        // The limit is the size of the player's record buffer, which the reader enforces too, so a
        // longer record would produce a file that cannot be read back.
        if (r.size() > kMaxIncludeRecord) {
            Refuse(error, "record " + std::to_string(i + 1) + " is longer than 512 bytes");
            return std::nullopt;
        }
        w.U16(uint16_t(r.size()));
        w.Raw(r);
    }
    return file;
}

// The writer works directly on `group`, so successive calls build up one command group.
void AppendCommand(Bytes& group, uint16_t opcode) { LeWriter(group).U16(opcode); }

void AppendCommand(Bytes& group, uint16_t opcode, uint16_t value) {
    LeWriter w(group);
    w.U16(opcode);
    w.U16(value);
}

// The block follows its 16-bit byte count. An oversized block is refused before anything is
// written, leaving the group unchanged; an empty one is stored as a count of 0.
bool AppendCommand(Bytes& group, uint16_t opcode, ByteSpan block) {
    if (block.size() > kMaxU16) return false;
    LeWriter w(group);
    w.U16(opcode);
    w.U16(uint16_t(block.size()));
    w.Raw(block);
    return true;
}

}  // namespace lessonfile

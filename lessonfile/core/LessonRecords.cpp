// Field-by-field reading and writing of the compiled lesson records: each record's fields are listed once, in
// file order, and both directions walk that list.
#include "lessonfile/core/LessonRecords.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace lessonfile {
namespace {

// A field of a packed record: where it lies and how long it is; `bytes` fields are copied as they stand, the
// others are little-endian numbers.
struct Field {
    // Offset and size come from the compiler's layout of the packed struct, which matches the file
    // because the records are packed to one byte.
    size_t offset, size;
    // True for array members, such as names, magic and unused bytes. A lone uint8_t such as `mode`
    // is not an array, so it goes through the one-byte number path.
    bool bytes;
};
#define OV_FIELD(R, name) Field{offsetof(R, name), sizeof(R::name), std::is_array_v<decltype(R::name)>}

// Left undefined on purpose: Read or Write on a record type without its own list does not compile.
template <class R>
struct Fields;

// The unused ranges are listed too, so they pass through a read and a write unchanged and leave no
// gap for Covers() to reject.
template <>
struct Fields<CompiledLessonHeader> {
    using R = CompiledLessonHeader;
    static constexpr Field kList[] = {
        OV_FIELD(R, magic),    OV_FIELD(R, unused10),          OV_FIELD(R, mode),
        OV_FIELD(R, unused13), OV_FIELD(R, version),           OV_FIELD(R, taskCount),
        OV_FIELD(R, descriptionOffset), OV_FIELD(R, variablesOffset), OV_FIELD(R, unused28),
        OV_FIELD(R, fontName), OV_FIELD(R, keyboardLanguage)};
};

template <>
struct Fields<LessonTaskEntry> {
    using R = LessonTaskEntry;
    // The offsets run 0, 16, 32, 48 and 50, and the last four-byte number ends at 54, the record's
    // size.
    static constexpr Field kList[] = {OV_FIELD(R, label), OV_FIELD(R, firstLink), OV_FIELD(R, secondLink),
                                      OV_FIELD(R, bodySize), OV_FIELD(R, bodyOffset)};
};

template <>
struct Fields<TaskBodyHeader> {
    using R = TaskBodyHeader;
    static constexpr Field kList[] = {
        OV_FIELD(R, unused0),          OV_FIELD(R, flags),      OV_FIELD(R, maxTries),
        OV_FIELD(R, giveUpTries),      OV_FIELD(R, answersAsked), OV_FIELD(R, maxAnswerLength),
        OV_FIELD(R, taskNumber),       OV_FIELD(R, triesUsed),  OV_FIELD(R, outcome),
        OV_FIELD(R, directionsOffset), OV_FIELD(R, textOffset), OV_FIELD(R, questionOffset),
        OV_FIELD(R, typedAnswersOffset), OV_FIELD(R, responsesOffset)};
};

template <>
struct Fields<CommandSectionHeader> {
    using R = CommandSectionHeader;
    static constexpr Field kList[] = {OV_FIELD(R, length), OV_FIELD(R, groupCount)};
};

template <>
struct Fields<VariableBlockHeader> {
    using R = VariableBlockHeader;
    static constexpr Field kList[] = {OV_FIELD(R, length), OV_FIELD(R, recordCount)};
};

template <>
struct Fields<VariableRecordHeader> {
    using R = VariableRecordHeader;
    static constexpr Field kList[] = {OV_FIELD(R, type), OV_FIELD(R, name), OV_FIELD(R, size)};
};

template <>
struct Fields<IncludeFileHeader> {
    using R = IncludeFileHeader;
    static constexpr Field kList[] = {OV_FIELD(R, magic), OV_FIELD(R, unused12), OV_FIELD(R, version),
                                      OV_FIELD(R, recordCount), OV_FIELD(R, unused70)};
};

#undef OV_FIELD

// A number stored into a packed record's bytes, and taken from them.
template <class T>
void Store(uint8_t* at, T v) {
    // memcpy, because a packed field may be misaligned: `bodyOffset` lies at byte 50 of its
    // record. T is deduced from the argument, so the value's type must have exactly the field's
    // width, or neighbouring bytes would be overwritten.
    std::memcpy(at, &v, sizeof v);
}
template <class T>
T Load(const uint8_t* at) {
    T v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// The cursor turns file order into a number and Store puts it down in the machine's own order.
// Nothing here tests for a short input; that is left to the caller.
template <class R>
void Read(LeReader& in, R* r) {
    for (const Field& f : Fields<R>::kList) {
        uint8_t* at = reinterpret_cast<uint8_t*>(r) + f.offset;
        // Signed fields travel as their unsigned bit pattern, so a `maxTries` of -1 is 0xFFFF in
        // the file and comes back as -1.
        if (f.bytes) in.Raw(at, f.size);
        else if (f.size == 1) Store(at, in.U8());
        else if (f.size == 2) Store(at, in.U16());
        else Store(at, in.U32());
    }
}

// The mirror of Read over the same list, so a field added to a record changes both directions at
// once.
template <class R>
void Write(LeWriter& out, const R& r) {
    for (const Field& f : Fields<R>::kList) {
        const uint8_t* at = reinterpret_cast<const uint8_t*>(&r) + f.offset;
        if (f.bytes) out.Raw(at, f.size);
        else if (f.size == 1) out.U8(Load<uint8_t>(at));
        else if (f.size == 2) out.U16(Load<uint16_t>(at));
        else out.U32(Load<uint32_t>(at));
    }
}

// The lists cover each record exactly, field after field.
template <class R>
constexpr bool Covers() {
    // `at` is the offset the next field must have. A skipped, repeated or swapped field breaks the
    // match, and so does padding.
    size_t at = 0;
    for (const Field& f : Fields<R>::kList) {
        // Number fields must be 1, 2 or 4 bytes wide, since Read and Write treat any width other
        // than 1 or 2 as four bytes.
        if (f.offset != at || (!f.bytes && f.size != 1 && f.size != 2 && f.size != 4)) return false;
        at += f.size;
    }
    // Catches a field missing at the end of the list, which the offset test in the loop cannot
    // see.
    return at == sizeof(R);
}
// A new record type has to be added here as well, as its list is checked only when named in this
// assertion.
static_assert(Covers<CompiledLessonHeader>() && Covers<LessonTaskEntry>() && Covers<TaskBodyHeader>() &&
                  Covers<CommandSectionHeader>() && Covers<VariableBlockHeader>() && Covers<VariableRecordHeader>() &&
                  Covers<IncludeFileHeader>(),
              "every byte of a record is in its field list once");

}  // namespace

// Plain overloads, because the templates and lists are local to this source file and callers
// elsewhere can link only to these.
void ReadRecord(LeReader& in, CompiledLessonHeader* r) { Read(in, r); }
void ReadRecord(LeReader& in, LessonTaskEntry* r) { Read(in, r); }
void ReadRecord(LeReader& in, TaskBodyHeader* r) { Read(in, r); }
void ReadRecord(LeReader& in, CommandSectionHeader* r) { Read(in, r); }
void ReadRecord(LeReader& in, VariableBlockHeader* r) { Read(in, r); }
void ReadRecord(LeReader& in, VariableRecordHeader* r) { Read(in, r); }
void ReadRecord(LeReader& in, IncludeFileHeader* r) { Read(in, r); }

void WriteRecord(LeWriter& out, const CompiledLessonHeader& r) { Write(out, r); }
void WriteRecord(LeWriter& out, const LessonTaskEntry& r) { Write(out, r); }
void WriteRecord(LeWriter& out, const TaskBodyHeader& r) { Write(out, r); }
void WriteRecord(LeWriter& out, const CommandSectionHeader& r) { Write(out, r); }
void WriteRecord(LeWriter& out, const VariableBlockHeader& r) { Write(out, r); }
void WriteRecord(LeWriter& out, const VariableRecordHeader& r) { Write(out, r); }
void WriteRecord(LeWriter& out, const IncludeFileHeader& r) { Write(out, r); }

}  // namespace lessonfile

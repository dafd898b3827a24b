// Field-by-field reading and writing of the compiled lesson records.
#include "LessonRecords.h"

namespace lessonfile {

// Moves records between structs and bytes one field at a time, so the file layout depends neither
// on struct padding nor on the machine's byte order. Each ReadRecord has a WriteRecord that names
// the same fields in the same order and widths; that order is the layout, so a change to one needs
// the same change in the other. Reading reports nothing itself: past the end the fields become
// zero, and the caller must check the reader's Ok() before using the record.
void ReadRecord(LeReader& in, CompiledLessonHeader* r) {
    in.Raw(r->magic, sizeof r->magic);
    // Unused bytes are kept rather than skipped, so that a record read and written again comes out
    // the same.
    in.Raw(r->unused10, sizeof r->unused10);
    r->mode = in.U8();
    in.Raw(r->unused13, sizeof r->unused13);
    r->version = in.U16();
    r->taskCount = in.U16();
    r->descriptionOffset = in.U32();
    r->variablesOffset = in.U32();
    in.Raw(r->unused28, sizeof r->unused28);
    // The array's size in the struct is also its width in the file; resizing it would shift the
    // fields after it.
    in.Raw(r->fontName, sizeof r->fontName);
    in.Raw(r->keyboardLanguage, sizeof r->keyboardLanguage);
}

void ReadRecord(LeReader& in, LessonTaskEntry* r) {
    in.Raw(r->label, sizeof r->label);
    in.Raw(r->firstLink, sizeof r->firstLink);
    in.Raw(r->secondLink, sizeof r->secondLink);
    r->bodySize = in.U16();
    r->bodyOffset = in.U32();
}

void ReadRecord(LeReader& in, TaskBodyHeader* r) {
    in.Raw(r->unused0, sizeof r->unused0);
    r->flags = in.U32();
    // Signed, unlike the next field: the bytes FF FF give -1 here but 65535 in `giveUpTries`.
    r->maxTries = in.I16();
    r->giveUpTries = in.U16();
    r->answersAsked = in.I16();
    r->maxAnswerLength = in.U16();
    r->taskNumber = in.U16();
    r->triesUsed = in.U16();
    r->outcome = in.U16();
    r->directionsOffset = in.U16();
    r->textOffset = in.U16();
    r->questionOffset = in.U16();
    r->typedAnswersOffset = in.U16();
    r->responsesOffset = in.U16();
}

// Four bytes in all: 10 00 02 00 reads as length 16 and group count 2.
void ReadRecord(LeReader& in, CommandSectionHeader* r) {
    r->length = in.U16();
    r->groupCount = in.U16();
}

void ReadRecord(LeReader& in, VariableBlockHeader* r) {
    r->length = in.U16();
    r->recordCount = in.U16();
}

// Only the header is read; the cursor is left just past `size`, where the caller goes on.
void ReadRecord(LeReader& in, VariableRecordHeader* r) {
    r->type = in.U16();
    in.Raw(r->name, sizeof r->name);
    r->size = in.U16();
}

void ReadRecord(LeReader& in, IncludeFileHeader* r) {
    in.Raw(r->magic, sizeof r->magic);
    in.Raw(r->unused12, sizeof r->unused12);
    r->version = in.U16();
    r->recordCount = in.U16();
    in.Raw(r->unused70, sizeof r->unused70);
}

void WriteRecord(LeWriter& out, const CompiledLessonHeader& r) {
    out.Raw(r.magic, sizeof r.magic);
    out.Raw(r.unused10, sizeof r.unused10);
    out.U8(r.mode);
    out.Raw(r.unused13, sizeof r.unused13);
    out.U16(r.version);
    out.U16(r.taskCount);
    // Offsets are written as the struct holds them. One not yet known can be filled in later with
    // the writer's PatchU32.
    out.U32(r.descriptionOffset);
    out.U32(r.variablesOffset);
    out.Raw(r.unused28, sizeof r.unused28);
    out.Raw(r.fontName, sizeof r.fontName);
    out.Raw(r.keyboardLanguage, sizeof r.keyboardLanguage);
}

void WriteRecord(LeWriter& out, const LessonTaskEntry& r) {
    out.Raw(r.label, sizeof r.label);
    out.Raw(r.firstLink, sizeof r.firstLink);
    out.Raw(r.secondLink, sizeof r.secondLink);
    // The size has 16 bits, so a body longer than 65535 bytes cannot be described, though its
    // offset has 32.
    out.U16(r.bodySize);
    out.U32(r.bodyOffset);
}

void WriteRecord(LeWriter& out, const TaskBodyHeader& r) {
    out.Raw(r.unused0, sizeof r.unused0);
    out.U32(r.flags);
    // Goes out as the same two bytes an unsigned value would, so -1 is written as FF FF and reads
    // back as -1.
    out.I16(r.maxTries);
    out.U16(r.giveUpTries);
    out.I16(r.answersAsked);
    out.U16(r.maxAnswerLength);
    out.U16(r.taskNumber);
    out.U16(r.triesUsed);
    out.U16(r.outcome);
    out.U16(r.directionsOffset);
    out.U16(r.textOffset);
    out.U16(r.questionOffset);
    out.U16(r.typedAnswersOffset);
    out.U16(r.responsesOffset);
}

void WriteRecord(LeWriter& out, const CommandSectionHeader& r) {
    out.U16(r.length);
    out.U16(r.groupCount);
}

void WriteRecord(LeWriter& out, const VariableBlockHeader& r) {
    out.U16(r.length);
    out.U16(r.recordCount);
}

void WriteRecord(LeWriter& out, const VariableRecordHeader& r) {
    out.U16(r.type);
    out.Raw(r.name, sizeof r.name);
    out.U16(r.size);
}

void WriteRecord(LeWriter& out, const IncludeFileHeader& r) {
    out.Raw(r.magic, sizeof r.magic);
    out.Raw(r.unused12, sizeof r.unused12);
    out.U16(r.version);
    out.U16(r.recordCount);
    out.Raw(r.unused70, sizeof r.unused70);
}

}  // namespace lessonfile

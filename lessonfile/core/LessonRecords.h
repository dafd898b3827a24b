// The fixed-size records of the compiled lesson files (.OVL, .glu) and the command include file (.ovi),
// exactly as they lie on disk, with their readers and writers. Every multi-byte number is little-endian.
// The structs document the layout; bytes are never copied over them, each field is read on its own.
#pragma once

#include "base/core/ByteCursor.h"

#include <cstddef>
#include <cstdint>

namespace lessonfile {

// Compiled lessons are little-endian throughout.
using base::Bytes;
using base::ByteSpan;
using base::LeWriter;
using LeReader = base::LeCursor;

#pragma pack(push, 1)

// Opens every compiled lesson and glue file; the task directory follows at offset 90.
struct CompiledLessonHeader {
    char magic[10];             // "WinOrvan-L", compared over exactly these bytes, no terminator
    uint8_t unused10[2];
    uint8_t mode;               // 'd': the lesson is played in score mode
    uint8_t unused13[3];
    uint16_t version;           // below 0x200: an old file, refused
    uint16_t taskCount;         // N directory entries
    uint32_t descriptionOffset; // absolute offset of the description CommandSection; 0 = none
    uint32_t variablesOffset;   // absolute offset of the VariableBlock; 0 = none
    uint8_t unused28[8];
    char fontName[20];          // zero-terminated; empty = keep the configured window fonts
    char keyboardLanguage[34];  // zero-terminated language name; empty = none
};

// One per task, in task order (the first entry is task 1).
struct LessonTaskEntry {
    char label[16];             // zero-terminated
    char firstLink[16];         // zero-terminated, may be empty
    char secondLink[16];        // zero-terminated, may be empty
    uint16_t bodySize;          // bytes of the task body
    uint32_t bodyOffset;        // absolute offset of the task body
};

// Starts every task body; section offsets are relative to the start of the body, 0 = none.
struct TaskBodyHeader {
    uint8_t unused0[16];
    uint32_t flags;
    int16_t maxTries;
    uint16_t giveUpTries;
    int16_t answersAsked;
    uint16_t maxAnswerLength;
    uint16_t taskNumber;        // these three belong to the player while the lesson runs
    uint16_t triesUsed;
    uint16_t outcome;
    uint16_t directionsOffset;  // CommandSection run in the Directions window
    uint16_t textOffset;        // CommandSection run in the Text window
    uint16_t questionOffset;    // CommandSection run in the Question window
    uint16_t typedAnswersOffset;  // TypedAnswerList
    uint16_t responsesOffset;     // ResponseList
};

// Starts a command section (and the description block); `length` bytes follow the group count, each group
// being a u16 byte count M and M bytes of commands. The next group starts M rounded down to even further on.
struct CommandSectionHeader {
    uint16_t length;            // L: the section is L + 4 bytes long
    uint16_t groupCount;        // G
};

// Starts the variable block; `length` bytes follow the length word (the record count included).
struct VariableBlockHeader {
    uint16_t length;            // B
    uint16_t recordCount;       // V
};

// Starts each variable record; type 0 is followed by a u16 initial value, type 1 by `size` bytes of UTF-16
// text, any other type by nothing.
struct VariableRecordHeader {
    uint16_t type;
    char name[16];              // zero-terminated
    uint16_t size;              // bytes; the variable's capacity is size / 2 characters
};

// Opens a command include file; the records follow at offset 94, each a u16 length M and M bytes of
// commands (one command group without a second length word).
struct IncludeFileHeader {
    char magic[12];             // "WinOrvan-I\r\n", compared over exactly these bytes
    uint8_t unused12[54];
    uint16_t version;           // below 0x200: an old file, refused
    uint16_t recordCount;       // R
    uint8_t unused70[24];
};

#pragma pack(pop)

static_assert(sizeof(CompiledLessonHeader) == 90, "on-disk layout");
static_assert(offsetof(CompiledLessonHeader, mode) == 12 && offsetof(CompiledLessonHeader, version) == 16 &&
                  offsetof(CompiledLessonHeader, taskCount) == 18 &&
                  offsetof(CompiledLessonHeader, descriptionOffset) == 20 &&
                  offsetof(CompiledLessonHeader, variablesOffset) == 24 &&
                  offsetof(CompiledLessonHeader, fontName) == 36 &&
                  offsetof(CompiledLessonHeader, keyboardLanguage) == 56,
              "on-disk layout");
static_assert(sizeof(LessonTaskEntry) == 54, "on-disk layout");
static_assert(offsetof(LessonTaskEntry, bodySize) == 48 && offsetof(LessonTaskEntry, bodyOffset) == 50,
              "on-disk layout");
static_assert(sizeof(TaskBodyHeader) == 44, "on-disk layout");
static_assert(offsetof(TaskBodyHeader, flags) == 16 && offsetof(TaskBodyHeader, taskNumber) == 28 &&
                  offsetof(TaskBodyHeader, directionsOffset) == 34 &&
                  offsetof(TaskBodyHeader, responsesOffset) == 42,
              "on-disk layout");
static_assert(sizeof(CommandSectionHeader) == 4, "on-disk layout");
static_assert(sizeof(VariableBlockHeader) == 4, "on-disk layout");
static_assert(sizeof(VariableRecordHeader) == 20, "on-disk layout");
static_assert(sizeof(IncludeFileHeader) == 94, "on-disk layout");
static_assert(offsetof(IncludeFileHeader, version) == 66 && offsetof(IncludeFileHeader, recordCount) == 68,
              "on-disk layout");

inline constexpr char kLessonMagic[10] = {'W', 'i', 'n', 'O', 'r', 'v', 'a', 'n', '-', 'L'};
inline constexpr char kIncludeMagic[12] = {'W', 'i', 'n', 'O', 'r', 'v', 'a', 'n', '-', 'I', '\r', '\n'};
inline constexpr uint16_t kFirstCurrentVersion = 0x200;

// Field-by-field readers: each consumes sizeof(record) bytes; check the cursor's Ok() afterwards.
void ReadRecord(LeReader& in, CompiledLessonHeader* r);
void ReadRecord(LeReader& in, LessonTaskEntry* r);
void ReadRecord(LeReader& in, TaskBodyHeader* r);
void ReadRecord(LeReader& in, CommandSectionHeader* r);
void ReadRecord(LeReader& in, VariableBlockHeader* r);
void ReadRecord(LeReader& in, VariableRecordHeader* r);
void ReadRecord(LeReader& in, IncludeFileHeader* r);

// Field-by-field writers: each appends exactly sizeof(record) bytes.
void WriteRecord(LeWriter& out, const CompiledLessonHeader& r);
void WriteRecord(LeWriter& out, const LessonTaskEntry& r);
void WriteRecord(LeWriter& out, const TaskBodyHeader& r);
void WriteRecord(LeWriter& out, const CommandSectionHeader& r);
void WriteRecord(LeWriter& out, const VariableBlockHeader& r);
void WriteRecord(LeWriter& out, const VariableRecordHeader& r);
void WriteRecord(LeWriter& out, const IncludeFileHeader& r);

}  // namespace lessonfile

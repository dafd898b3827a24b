// The compiled lesson in memory, in two forms. `Lesson` owns its parts: it is what the writer lays out into
// a file, and what a file decodes back into. The `*Image` types are what the player keeps of a file it has
// read and checked: the header fields, the variables and the task directory, and the places of the bodies,
// sections and lists inside the file's bytes, which the caller keeps.
#pragma once

#include "lessonfile/core/LessonRecords.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lessonfile {

inline constexpr size_t kLessonHeaderSize = 90;
inline constexpr size_t kTaskEntrySize = 54;
inline constexpr size_t kTaskBodyHeaderSize = 44;
inline constexpr size_t kIncludeHeaderSize = 94;
inline constexpr size_t kLabelCapacity = 16;          // fixed text fields, terminator included
inline constexpr size_t kFontNameCapacity = 20;
inline constexpr size_t kLanguageNameCapacity = 34;
inline constexpr size_t kVariableNameCapacity = 16;
inline constexpr size_t kMaxIncludeRecord = 512;      // the player reads each include record into this much
inline constexpr size_t kMaxIncludeRecordsRun = 1000; // records of an include file beyond these are not run
// Task indices are u16, with 0 for "no task" and 0xFFFF kept as a marker: a lesson and the glue files added
// to it never hold more tasks than this.
inline constexpr uint32_t kMaxTasks = 0xFFFE;

inline constexpr uint16_t kIntegerVariable = 0;
inline constexpr uint16_t kStringVariable = 1;
inline constexpr uint16_t kSpeechTextVariable = 2;   // the player's own: texts the speech engine gives
inline constexpr uint16_t kSpeechScoreVariable = 3;  // the player's own: scores the speech engine gives
inline constexpr uint8_t kScoreMode = 'd';

// One record of the variable block.
struct Variable {
    uint16_t type = kIntegerVariable;
    std::string name;              // at most 15 bytes
    uint16_t size = 0;             // as stored; the variable holds size / 2 characters. Strings: 2 x the text
    uint16_t initialValue = 0;     // integer variables
    std::u16string initialText;    // string variables: all size / 2 units as stored, zeros included
    bool operator==(const Variable&) const = default;
};

// The scalar fields of a task body's header (the section offsets are the layout's business).
struct TaskFields {
    std::array<uint8_t, 16> unused{};
    uint32_t flags = 0;
    int16_t maxTries = 0;
    uint16_t giveUpTries = 0;
    int16_t answersAsked = 0;
    uint16_t maxAnswerLength = 0;
    uint16_t taskNumber = 0;
    uint16_t triesUsed = 0;
    uint16_t outcome = 0;
    bool operator==(const TaskFields&) const = default;
};

// A command section: its groups, each the bytes of its commands (one line of the script).
struct CommandSection {
    std::vector<Bytes> groups;
    bool operator==(const CommandSection&) const = default;
};

struct TaskBody {
    TaskFields fields;
    std::optional<CommandSection> directions;
    std::optional<CommandSection> text;
    std::optional<CommandSection> question;
    Bytes typedAnswers;            // a whole typed-answer list, its count word first; empty = none
    Bytes responses;               // a whole response list, its count word first; empty = none
    bool operator==(const TaskBody&) const = default;
};

struct Task {
    std::string label;             // labels: at most 15 bytes each
    std::string firstLink;
    std::string secondLink;
    TaskBody body;
    bool operator==(const Task&) const = default;
};

struct Lesson {
    uint8_t mode = 0;              // kScoreMode for a lesson played in score mode
    uint16_t version = 0x200;
    std::string fontName;          // at most 19 bytes; empty = the configured fonts
    std::string keyboardLanguage;  // at most 33 bytes; empty = none
    std::optional<std::vector<Variable>> variables;   // none: no variable block
    std::optional<CommandSection> description;
    std::vector<Task> tasks;
    bool operator==(const Lesson&) const = default;
};

// A command include file: its records, each one command group of at most 512 bytes.
struct IncludeFile {
    uint16_t version = 0x200;
    std::vector<Bytes> records;
    bool operator==(const IncludeFile&) const = default;
};

// ---- What a read keeps: positions into the file's bytes, every one checked.

struct LessonHeader {
    uint8_t mode = 0;
    uint16_t version = 0;
    uint16_t taskCount = 0;
    uint32_t descriptionOffset = 0;
    uint32_t variablesOffset = 0;
    std::string fontName;
    std::string keyboardLanguage;
    bool ScoreMode() const { return mode == kScoreMode; }
};

// A directory entry.
struct TaskEntry {
    std::string label;
    std::string firstLink;
    std::string secondLink;
    uint16_t bodySize = 0;
    uint32_t bodyOffset = 0;
};

// A part of a task body (a section or a list): where it starts in the body (0 = none) and how many bytes it
// spans there.
struct BodyPart {
    uint16_t offset = 0;
    uint32_t size = 0;
    bool Present() const { return offset != 0; }
};

struct TaskBodyImage {
    TaskFields fields;
    BodyPart directions;
    BodyPart text;
    BodyPart question;
    BodyPart typedAnswers;
    BodyPart responses;
};

struct TaskImage {
    TaskEntry entry;
    TaskBodyImage body;
    // The body's bytes inside the file they were read from (the player's working copy is made from these).
    ByteSpan BodyBytes(ByteSpan file) const { return file.subspan(entry.bodyOffset, entry.bodySize); }
};

// A run of bytes inside a file; size 0 = none.
struct FilePart {
    uint32_t offset = 0;
    uint32_t size = 0;
    ByteSpan Bytes(ByteSpan file) const { return file.subspan(offset, size); }
};

struct LessonImage {
    LessonHeader header;
    std::optional<std::vector<Variable>> variables;
    std::vector<TaskImage> tasks;
    FilePart description;          // the whole description section
};

// A glue file as the player takes it: only the directory is used; the bodies were checked.
struct GlueImage {
    LessonHeader header;
    std::vector<TaskEntry> tasks;
};

struct IncludeImage {
    uint16_t version = 0;
    uint16_t recordCount = 0;      // as the header states it
    std::vector<FilePart> records; // the records the player runs: the first 1000 at most
};

// Why a file was refused.
enum class Fault : uint8_t {
    None,
    WrongMagic,   // not a compiled lesson (or include file) at all
    OldVersion,   // a format version below 0x200
    Damaged,      // something does not fit: the message says what
};

struct ReadError {
    Fault fault = Fault::None;
    std::string message;
};

}  // namespace lessonfile

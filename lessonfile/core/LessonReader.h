// Reader of compiled lessons (.OVL), glue files (.glu, the same layout) and command include files (.ovi).
// Files come from outside (lessons are downloaded and unpacked), so every offset, length and count is checked
// against the file and the body it lies in, and every fixed text field must hold its terminator. A refused
// file gives nothing and a ReadError saying what is wrong; nothing is read outside the given bytes.
#pragma once

#include "lessonfile/core/Lesson.h"

#include <optional>
#include <vector>

namespace lessonfile {

// Walks the groups of a command section (`section` starts at the section's length word). Next() gives each
// group's command bytes in turn and false at the end; a group that does not fit the section stops the walk
// with Ok() false. Groups follow one another at their length rounded down to an even number.
class GroupCursor {
public:
    explicit GroupCursor(ByteSpan section);
    bool Next(ByteSpan* group);
    bool Ok() const { return ok_; }

private:
    ByteSpan body_;        // the L bytes after the group count
    size_t pos_ = 0;
    uint16_t count_ = 0;
    uint16_t done_ = 0;
    bool ok_ = true;
};

// The 90-byte header. WrongMagic, OldVersion, or Damaged (file too short, unterminated names, task count
// beyond kMaxTasks).
std::optional<LessonHeader> ReadLessonHeader(ByteSpan file, ReadError* error);

// The variable block at an absolute offset (not 0).
std::optional<std::vector<Variable>> ReadVariableBlock(ByteSpan file, uint32_t offset, ReadError* error);

// The task directory of `count` entries at offset 90; labels must be terminated and bodies must lie in the
// file.
std::optional<std::vector<TaskEntry>> ReadTaskDirectory(ByteSpan file, uint16_t count, ReadError* error);

// One task body (its bytes, as given by the directory): the header fields and the checked places of its
// three command sections and two answer lists.
std::optional<TaskBodyImage> ReadTaskBody(ByteSpan body, ReadError* error);

// A whole lesson: header, variables, directory, every body and the description.
std::optional<LessonImage> ReadLesson(ByteSpan file, ReadError* error);

// A glue file: header and directory, with every body checked as ReadLesson checks it.
std::optional<GlueImage> ReadGlue(ByteSpan file, ReadError* error);

// The description section of a lesson; size 0 when the lesson has none.
std::optional<FilePart> ReadDescription(ByteSpan file, ReadError* error);

// A command include file: its header and the records the player runs (the first 1000), every one of them
// checked to lie in the file and to fit the player's 512-byte record buffer.
std::optional<IncludeImage> ReadInclude(ByteSpan file, ReadError* error);

// The same files decoded into the owning model (for tools and tests): every record of an include file.
std::optional<Lesson> DecodeLesson(ByteSpan file, ReadError* error);
std::optional<IncludeFile> DecodeInclude(ByteSpan file, ReadError* error);

// The size of the typed-answer list (u16 count; entries of kind, used, a reserved word, then text, condition
// and feedback each after its u16 length, then a trailing word) that starts `bytes`; nothing when an entry
// runs past the end, with its 1-based number in `badEntry`.
std::optional<size_t> TypedAnswerListSize(ByteSpan bytes, uint32_t* badEntry = nullptr);

// The same for a response list (u16 count; entries of kind, value, verdict, used, secondary mark, window,
// then D and D bytes of data, E, the feedback section word and E bytes).
std::optional<size_t> ResponseListSize(ByteSpan bytes, uint32_t* badEntry = nullptr);

// The groups of a checked section.
CommandSection DecodeSection(ByteSpan section);

}  // namespace lessonfile

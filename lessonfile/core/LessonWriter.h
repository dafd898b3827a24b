// Writer of compiled lessons (.OVL, and glue files, which have the same layout) and command include files
// (.ovi) from the in-memory model: the layout the player's readers expect, byte for byte.
#pragma once

#include "lessonfile/core/Lesson.h"

#include <optional>
#include <string>

namespace lessonfile {

// Lays out a lesson: the header, the task directory, the variable block, the description, then the task
// bodies in task order, each body its header followed by its sections and lists. A group with an odd number
// of bytes gets a zero byte so that the next group starts where the walker looks for it. Gives nothing, with
// a reason in `error`, when a name does not fit its field, a body or section outgrows its 16-bit sizes, an
// answer list is not one whole list, or there are more tasks than the player can index.
std::optional<Bytes> WriteLesson(const Lesson& lesson, std::string* error);
// False, with WriteLesson's reason, when a lesson of `count` tasks is more than the player can index.
bool CheckTaskCount(size_t count, std::string* error);
// WriteLesson in steps, for a writer that lays each task's body out as soon as it has it (the script compiler):
// the file's start for `taskCount` tasks (the header, room for the directory, the variables and the
// description of `head`, whose tasks are not looked at); each body appended in turn; each directory entry filled
// in once its body's place is known. False, with WriteLesson's reasons, where it would refuse; a body that is
// refused appends nothing.
bool BeginLesson(const Lesson& head, size_t taskCount, Bytes* file, std::string* error);
bool AppendTaskBody(const Task& task, Bytes* file, std::string* error);
// Entry `index` (from 0): the task's labels, and its body at `at`, `size` bytes.
bool PutTaskEntry(const Task& task, size_t index, size_t at, size_t size, Bytes* file, std::string* error);

// Lays out an include file; nothing when a record is longer than 512 bytes or there are more than 65535.
std::optional<Bytes> WriteInclude(const IncludeFile& include, std::string* error);

// Appends one command to a group's bytes: no operand, one word, or a byte count and the bytes, without
// padding, as the opcode's shape in Opcodes.inc says. Takes any number, so that tests can also write
// commands the player does not know or frame wrongly.
void AppendCommand(Bytes& group, uint16_t opcode);
void AppendCommand(Bytes& group, uint16_t opcode, uint16_t value);
bool AppendCommand(Bytes& group, uint16_t opcode, ByteSpan block);  // false: a block over 65535 bytes

}  // namespace lessonfile

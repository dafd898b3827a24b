// The lesson object file (.OVA): a 60-byte header, then the node tree dumped depth first. Encoding and the
// checked reader work on bytes; the file functions write beside the target and then replace it.
#pragma once

#include "base/core/FileIO.h"
#include "authoring/core/LessonNode.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ovauthor {

// Layout, for reference (the header is written byte by byte).
struct ObjectFileHeader {
    char objectFile[20];    // "Object File\n\n", 0, then 0xAA
    char script[20];        // "Script\n\n", 0, then 0xAA
    char version[20];       // "v0.01\n\x16", 0, then 0xAA
};
static_assert(sizeof(ObjectFileHeader) == 60, "on-disk layout");

// The head of every node in the file; the record, the text and the children follow.
struct ObjectNodeHead {
    uint16_t type;
    uint16_t size;          // the type's fixed size - 4 (record length + 8)
    uint16_t children;
    uint16_t reserved;
};
static_assert(sizeof(ObjectNodeHead) == 8, "on-disk layout");

constexpr size_t kObjectHeaderSize = sizeof(ObjectFileHeader);
constexpr uint16_t kMaxObjectNodeSize = 4000;
constexpr uint16_t kMaxObjectChildren = 4000;
// Nesting the authoring program ever builds is at most six deep (root, task, answer, mark, answer, mark);
// files nested deeper than this are refused rather than followed.
constexpr size_t kMaxObjectDepth = 32;
// A compiled lesson holds at most 65,533 tasks of a few nodes each; a file beyond these is no lesson the program
// wrote, and reading it whole would take gigabytes.
constexpr size_t kMaxObjectNodes = 1000000;
constexpr size_t kMaxObjectFileBytes = size_t(64) << 20;

// Why a file was refused, or a save failed: a message for the author, and the byte offset where a damaged
// file went wrong.
struct ObjectFileError {
    std::string message;
    size_t offset = 0;
};

// The file's bytes for a tree. Nothing (and `error` says why) for a tree that could not be read back: a text
// longer than a file record can hold, more than 4000 children, nesting deeper than kMaxObjectDepth.
std::optional<std::vector<uint8_t>> EncodeObjectFile(const LessonNode& root, ObjectFileError* error);

// The tree of a file's bytes, or nothing and `error` for a file that is not a sound lesson object file: a
// short header, a node that is not a type or whose size is not its type's, a child count over 4000, a
// text length that is odd or whose text is not terminated, nesting deeper than kMaxObjectDepth, more than
// `maxNodes` nodes, a cut file,
// bytes after the tree, or a root that is not a lesson. The header's texts themselves are not compared.
NodePtr DecodeObjectFile(std::span<const uint8_t> bytes, ObjectFileError* error, size_t maxNodes = kMaxObjectNodes);

// Lesson files are saved beside the old file, flushed and renamed over it.
using base::WriteFileReplacing;

// `path` with its extension replaced (".OVA", ".ZEL").
std::filesystem::path WithLessonExtension(const std::filesystem::path& path, const char* extension);

// Saves the tree as the object file at `path` with its extension replaced by ".OVA".
bool WriteObjectFile(const LessonNode& root, const std::filesystem::path& path, ObjectFileError* error);

// Reads the object file at `path`; a file larger than kMaxObjectFileBytes is refused unread.
NodePtr ReadObjectFile(const std::filesystem::path& path, ObjectFileError* error);

}  // namespace ovauthor

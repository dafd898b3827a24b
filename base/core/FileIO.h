// Whole-file reading, and writing that never leaves a target half-written: the new bytes go to a file beside
// the target, reach the disk, and only then take the target's place.
#pragma once

#include "base/core/ByteCursor.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace base {

// A path as 8-bit text in the encoding a std::filesystem::path is made from: the system's code page on Windows,
// the bytes themselves elsewhere. (On Windows the library's own string() gives UTF-8, which an 8-bit call or a
// path made again from it then reads as the code page: "José" would come back as "JosÃ©".)
std::string PathString(const std::filesystem::path& path);

// A whole file of at most `limit` bytes. False when it cannot be opened or read, or when it is longer than
// `limit`: a file is never taken cut for the whole. On failure `out` is empty and `error` (when given) names
// the file and, for one too long, the limit.
bool ReadFileBytes(const std::filesystem::path& path, size_t limit, Bytes* out, std::string* error = nullptr);

// The same, for a caller that answers a file too large otherwise than one that cannot be read.
enum class ReadResult { Read, CannotRead, TooLarge };
ReadResult ReadWholeFile(const std::filesystem::path& path, size_t limit, Bytes* out, std::string* error = nullptr);

// The first `count` bytes of a file (all of it when it is shorter), for a reader that looks at a header before it
// decides to read the rest. False when the file cannot be opened or read.
bool ReadFileStart(const std::filesystem::path& path, size_t count, Bytes* out, std::string* error = nullptr);

// "64 MB", "4 KB" or "1000 bytes": a size limit as a message names it.
std::string SizeText(uintmax_t bytes);

// Writes `bytes` to "<target>.new", flushes that file to the disk and renames it over the target. The target
// is either the old file or the whole new one, also after a power cut; on failure the new file is removed and
// `error` (when given) says what failed.
bool WriteFileReplacing(const std::filesystem::path& target, ByteSpan bytes, std::string* error = nullptr);

// The second half of the above for a file that something else has written: flushes `written` to the disk and
// renames it over `target`. On failure `written` is removed and the target is left as it was.
bool FlushAndReplace(const std::filesystem::path& written, const std::filesystem::path& target,
                     std::string* error = nullptr);

// Writes `bytes` to `path` (created or truncated) without waiting for the disk; for files written in a batch
// that `FlushFiles` then makes durable together before they take their places.
bool WriteFileBytes(const std::filesystem::path& path, ByteSpan bytes);

// Makes the written files reach the disk: on Windows each file is flushed; elsewhere one flush of the file
// system that holds them covers them all.
bool FlushFiles(const std::vector<std::filesystem::path>& files);

// Makes the names just created or renamed in `folder` reach the disk (nothing to do on Windows, where the
// rename itself writes through).
void FlushFolder(const std::filesystem::path& folder);

}  // namespace base

// Appending a line to a records log so that the log is never left with half a line: a write that fails or
// stops short (a full disk, a lost network share) is cut back to where the log ended, and a line left torn by
// an earlier failure does not swallow the next one.
#pragma once

#include "base/core/ByteCursor.h"

#include <cstddef>
#include <cstdint>

namespace records {

// The open log as the append needs it; the Windows side implements it over a file handle, tests with a fake
// that fails on purpose.
class LogTarget {
public:
    virtual ~LogTarget() = default;
    // The log's size in bytes; false when it cannot be told.
    virtual bool Size(uint64_t* size) = 0;
    // Reads `n` bytes at `offset`; false when they cannot all be read.
    virtual bool ReadAt(uint64_t offset, uint8_t* out, size_t n) = 0;
    // Writes at the end of the log; `*written` says how many bytes reached it, also when it fails.
    virtual bool WriteAtEnd(base::ByteSpan bytes, size_t* written) = 0;
    // Cuts the log back to `size` bytes.
    virtual bool Truncate(uint64_t size) = 0;
    // Removes the log, which the failed first append left empty; a log that is no longer empty stays.
    virtual void RemoveEmpty() = 0;
};

// Appends the UTF-16LE `bytes` (whole lines) in one write. When the log does not end with a line feed, a
// line feed goes first (after a zero byte that completes a torn last unit). True when everything was
// written; otherwise the log is cut back to its size before the call and false is returned, and a log that
// was empty (just created for this line) is removed rather than left as an empty file.
bool AppendLogBytes(LogTarget& log, base::ByteSpan bytes);

}  // namespace records

// The lesson's clip list (.ovm): named segments of media files, each a start and an end position in the
// time format of its file's device. The lesson compiler writes it from the clip file beside the script;
// the player reads it once per lesson, on the first command that needs a segment.
//
// Layout (little-endian): "WinOrvan-M" CR LF; 6 unread bytes; u16 segments at 18; u16 files at 20; the
// table's byte length L at 22 (32 bits, the upper half 0 and part of the 6 unread bytes at 24); the table at
// 30: per file its name (zero-terminated), u16 n, then n times a name (zero-terminated), u32 start, u32 end.
#pragma once

#include "base/core/ByteCursor.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lessonfile {

struct Segment {
    std::string name;
    uint32_t start = 0, end = 0;
    size_t file = 0;   // index into ClipList::Files()
};

class ClipList {
public:
    static constexpr char kSignature[] = "WinOrvan-M\r\n";
    static constexpr size_t kHeaderSize = 30;
    static constexpr size_t kMaxName = 259;   // a media file's or a segment's name, without its terminator

    // Reads a clip list. A file that is not one, or whose table does not hold what its header announces
    // within the bytes given, is refused whole: false, `why` says what is wrong, and the list is left empty.
    bool Parse(base::ByteSpan bytes, std::string* why);
    void Clear();

    // The first segment of this exact name (case counts), walking the files in order; null when none.
    const Segment* Find(std::string_view name) const;
    const std::vector<std::string>& Files() const { return files_; }
    const std::vector<Segment>& Segments() const { return segments_; }
    bool Empty() const { return files_.empty(); }

private:
    std::vector<std::string> files_;
    std::vector<Segment> segments_;
};

// A clip list of these files and segments (each segment names its file by index). The caller keeps the
// counts and the table within 16 bits.
base::Bytes WriteClipList(const std::vector<std::string>& files, const std::vector<Segment>& segments);

}  // namespace lessonfile

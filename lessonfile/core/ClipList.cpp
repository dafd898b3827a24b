// Reading the clip list: a fixed header, then one group per media file, each directly behind the last.
#include "lessonfile/core/ClipList.h"

#include <cstring>

namespace lessonfile {
namespace {

// A zero-terminated 8-bit name inside `table`, at most ClipList::kMaxName characters; false when the
// terminator is missing within the table or the name is empty or too long.
bool ReadName(base::LeCursor& in, std::string* out) {
    out->clear();
    while (true) {
        const uint8_t c = in.U8();
        // Checked after the read, so that a name cut off by the end of the table is not mistaken
        // for a finished one.
        if (!in.Ok()) return false;
        if (c == 0) return !out->empty();
        // Reached with a further character in hand: 259 characters followed by the terminator
        // pass, a 260th is refused.
        if (out->size() >= ClipList::kMaxName) return false;
        out->push_back(char(c));
    }
}

}  // namespace

void ClipList::Clear() {
    files_.clear();
    segments_.clear();
}

bool ClipList::Parse(base::ByteSpan bytes, std::string* why) {
    Clear();
    // Clears again, because files and segments read before the error are already in the lists.
    auto fail = [&](const char* what) {
        Clear();
        if (why) *why = what;
        return false;
    };
    const size_t signatureLength = sizeof kSignature - 1;
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kSignature, signatureLength) != 0)
        return fail("not a clip list");
    // 18 is the 12 signature bytes plus the 6 unread ones.
    base::LeCursor header(bytes, 18);
    const uint16_t segmentCount = header.U16();
    const uint16_t fileCount = header.U16();
    const uint32_t tableLength = header.U32();
    // The size check above keeps the subtraction from going below zero.
    if (tableLength > bytes.size() - kHeaderSize) return fail("the segment table runs past the end of the file");
    // The cursor ends with the table, so names and numbers cannot be read from bytes behind it.
    base::LeCursor in(bytes.subspan(kHeaderSize, tableLength));
    std::string name;
    for (uint16_t f = 0; f < fileCount; ++f) {
        if (!ReadName(in, &name)) return fail("a media file's name is missing, empty or unterminated");
        files_.push_back(name);
        const uint16_t n = in.U16();
        if (!in.Ok()) return fail("a media file's segment count is missing");
        // Tested before the group is read, so a false count stops here; the check after the loop
        // catches too few.
        if (segments_.size() + n > segmentCount) return fail("more segments than the header announces");
        for (uint16_t s = 0; s < n; ++s) {
            Segment seg;
            seg.file = files_.size() - 1;
            if (!ReadName(in, &seg.name)) return fail("a segment's name is missing, empty or unterminated");
            seg.start = in.U32();
            seg.end = in.U32();
            if (!in.Ok()) return fail("a segment's positions are missing");
            segments_.push_back(std::move(seg));
        }
    }
    if (segments_.size() != segmentCount) return fail("fewer segments than the header announces");
    return true;
}

// The pointer leads into the list and is invalid after the next Parse or Clear.
const Segment* ClipList::Find(std::string_view name) const {
    for (const Segment& s : segments_)
        if (s.name == name) return &s;
    return nullptr;
}

base::Bytes WriteClipList(const std::vector<std::string>& files, const std::vector<Segment>& segments) {
    base::Bytes table;
    base::LeWriter t(table);
    for (size_t f = 0; f < files.size(); ++f) {
        t.Raw(files[f].data(), files[f].size());
        t.U8(0);
        // The count is known only after the segments are written, so a zero holds its place until
        // PatchU16.
        const size_t countAt = t.Size();
        t.U16(0);
        uint16_t n = 0;
        for (const Segment& s : segments) {
            // Segments may come in mixed order; each file picks out its own.
            if (s.file != f) continue;
            t.Raw(s.name.data(), s.name.size());
            t.U8(0);
            t.U32(s.start);
            t.U32(s.end);
            ++n;
        }
        t.PatchU16(countAt, n);
    }
    base::Bytes out;
    base::LeWriter w(out);
    w.Raw(ClipList::kSignature, sizeof ClipList::kSignature - 1);
    w.Zeros(6);
    // Counts all segments given. One whose file index is out of range is counted but not written,
    // and Parse would refuse the result.
    w.U16(uint16_t(segments.size()));
    w.U16(uint16_t(files.size()));
    w.U32(uint32_t(table.size()));   // its upper half lies in the six unread bytes at 24
    // 26 bytes are written by now, so this adds 4 to reach 30.
    w.Zeros(ClipList::kHeaderSize - w.Size());
    w.Raw(table);
    return out;
}

}  // namespace lessonfile

// The clip list reader and the media commands' operand decoding on any bytes.
#include "lessonfile/core/ClipList.h"
#include "player/media/core/MediaRules.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const base::ByteSpan bytes(data, size);
    lessonfile::ClipList list;
    if (list.Parse(bytes, nullptr)) {
        for (const lessonfile::Segment& s : list.Segments())
            if (s.file >= list.Files().size() || list.Find(s.name) == nullptr) __builtin_trap();
    }
    media::MediaCommand m;
    media::DecodeMediaCommand(bytes, &m);
    media::ClipCommand c;
    media::DecodeClipCommand(bytes, &c);
    return 0;
}

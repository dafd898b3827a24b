// One append, whole or not at all.
#include "player/records/core/LogAppend.h"

namespace records {

bool AppendLogBytes(LogTarget& log, base::ByteSpan bytes) {
    uint64_t size = 0;
    if (!log.Size(&size)) return false;
    base::Bytes out;
    if (size % 2 != 0) {
        out.insert(out.end(), {0x00, 0x0A, 0x00});
    } else if (size >= 2) {
        uint8_t last[2] = {};
        if (!log.ReadAt(size - 2, last, 2)) return false;
        if (last[0] != 0x0A || last[1] != 0) out.insert(out.end(), {0x0A, 0x00});
    }
    out.insert(out.end(), bytes.begin(), bytes.end());
    size_t written = 0;
    if (log.WriteAtEnd(out, &written) && written == out.size()) return true;
    // Whatever part of the line reached the log is taken off again; should that fail too, the next append
    // still starts on a line of its own.
    if (log.Truncate(size) && size == 0) log.RemoveEmpty();
    return false;
}

}  // namespace records

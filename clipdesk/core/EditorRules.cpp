// The clip editor's window-free rules.
#include "clipdesk/core/EditorRules.h"

#include "base/core/ByteCursor.h"
#include "base/core/PathNames.h"
#include "base/core/TextHelpers.h"

#include <algorithm>
#include <cstring>

namespace clipdesk {
namespace {

// Bytes per sample frame of the formats the display shows; 0 for any other.
uint32_t FrameSize(const WaveFormat& f) {
    // A result of 0 makes WaveColumns return no columns, which also keeps it from dividing by
    // zero.
    if (f.channels < 1 || f.channels > 2) return 0;
    if (f.bitsPerSample == 8) return f.channels;
    if (f.bitsPerSample == 16) return 2 * f.channels;
    return 0;
}

}  // namespace

std::optional<DataChunk> FindWaveData(const ReadAt& read, uint64_t fileSize) {
    std::array<uint8_t, 12> head{};
    if (fileSize < 12 || read(0, head.data(), 12) != 12) return std::nullopt;
    if (std::memcmp(head.data(), "RIFF", 4) != 0 || std::memcmp(head.data() + 8, "WAVE", 4) != 0) return std::nullopt;
    // The form ends where its size says, or at the file's end when that comes first.
    const uint64_t formEnd = std::min<uint64_t>(fileSize, 8 + uint64_t(base::LeU32At(head, 4)));
    uint64_t at = 12;
    // A whole chunk header must fit before the form's end, so formEnd - (at + 8) below cannot
    // wrap.
    while (at + 8 <= formEnd) {
        std::array<uint8_t, 8> chunk{};
        if (read(at, chunk.data(), 8) != 8) return std::nullopt;
        // Held in 64 bits so that a chunk size near 4 GB cannot wrap the offset and send the walk
        // backwards.
        const uint64_t size = base::LeU32At(chunk, 4);
        if (std::memcmp(chunk.data(), "data", 4) == 0) return DataChunk{at + 8, std::min(size, formEnd - (at + 8))};
        // A chunk at 12 with 5 bytes of data puts the next header at 12 + 8 + 5 + 1 = 26.
        at += 8 + size + (size & 1);   // chunks are padded to an even size
    }
    return std::nullopt;
}

std::vector<uint8_t> WaveColumns(const ReadAt& read, const DataChunk& data, const WaveFormat& format,
                                 uint32_t position, uint32_t count) {
    std::vector<uint8_t> codes;
    const uint64_t f = FrameSize(format);
    // Truncated: 22050 Hz gives 22 frames per column. A rate below 1000 gives 0 and thus no
    // columns.
    const uint64_t s = format.samplesPerSecond / 1000;
    if (!f || !s || !count) return codes;
    // Byte offset inside the data chunk: position 2000 at 22 frames per millisecond and 4 bytes
    // per frame is 176000.
    const uint64_t first = uint64_t(position) * s * f;
    if (first >= data.size) return codes;
    // Only whole frames inside the data chunk are read.
    const uint64_t wanted = std::min<uint64_t>(uint64_t(count) * s * f, data.size - first);
    std::vector<uint8_t> bytes(static_cast<size_t>(wanted));
    const size_t got = read(data.start + first, bytes.data(), bytes.size());
    // Counts what was really read; the division drops an incomplete last frame, so a short read
    // gives fewer columns and never a look past the buffer's filled part.
    const uint64_t frames = got / f;
    codes.reserve(count);
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t frame = i * s;
        if (frame >= frames) break;
        const uint8_t* b = bytes.data() + frame * f;
        // Joins two little-endian bytes and shifts the signed range up: -32768 becomes 0, 0
        // becomes 32768 and 32767 becomes 65535.
        auto s16 = [](const uint8_t* p) { return int32_t(int16_t(uint16_t(p[0] | p[1] << 8))) + 32768; };
        // The divisors bring every format to 0..127: 16-bit silence is 32768 / 512 = 64 in mono
        // and 65536 / 1024 = 64 in stereo, and full scale gives 127 in both.
        uint32_t code = 0;
        if (format.bitsPerSample == 8)
            code = format.channels == 1 ? b[0] / 2u : (uint32_t(b[0]) + b[1]) / 4u;
        else
            code = format.channels == 1 ? uint32_t(s16(b)) / 512u : uint32_t(s16(b) + s16(b + 2)) / 1024u;
        codes.push_back(uint8_t(code));
    }
    return codes;
}

int32_t PositionToScaleX(uint32_t value, uint32_t start, uint32_t length, int32_t width) {
    if (length == 0 || value <= start || width <= 0) return 0;
    // With start 0, length 1000 and width 200, the value 750 lands at 150. The product is 64-bit
    // because width times value can exceed 32 bits.
    const uint64_t x = uint64_t(width) * (uint64_t(value) - start) / length;
    return int32_t(std::min<uint64_t>(x, uint64_t(width)));
}

ScrollRange ScrollRangeFor(uint32_t start, uint32_t length) {
    // The start is capped at kScrollMax so that min never exceeds max.
    if (length > 499) return {int32_t(std::min<uint32_t>(start, kScrollMax)), kScrollMax};
    return {int32_t(start), int32_t(start + length)};
}

int32_t ThumbFor(uint32_t position, uint32_t length, ScrollRange range) {
    // An empty or reversed range must leave here, since a negative difference would turn into a
    // huge unsigned factor below.
    if (length == 0 || range.max <= range.min) return 0;
    return int32_t(std::min<uint64_t>(uint64_t(position) * uint64_t(range.max - range.min) / length,
                                      uint64_t(range.max)));
}

std::optional<uint32_t> ScrollTarget(ScrollCode code, uint32_t p, uint32_t s, uint32_t L, int32_t thumb,
                                     ScrollRange range) {
    // Signed 64-bit copies let a step go below zero before it is limited: from position 3,
    // LineLeft computes -7 and max brings it back to the start. Unsigned arithmetic would wrap to
    // a huge position.
    const int64_t P = p, S = s, Len = L;
    int64_t to = 0;
    switch (code) {
        case ScrollCode::LineLeft: to = std::max(P - 10, S); break;
        case ScrollCode::LineRight: to = std::min(P + 10, Len); break;
        case ScrollCode::PageLeft: to = std::max(P - Len / 16, S); break;
        case ScrollCode::PageRight: to = std::min(P + Len / 16, Len); break;
        case ScrollCode::Left: to = S; break;
        case ScrollCode::Right: to = Len; break;
        case ScrollCode::ThumbTrack:
            // Undoes the scaling of ThumbFor: on a 0..500 range with length 60000, thumb 250 means
            // position 30000. On a shorter range one thumb step is one unit, so the thumb is the
            // position.
            to = range.max == kScrollMax ? int64_t(thumb) * Len / kScrollMax : int64_t(thumb);
            break;
        case ScrollCode::Other: return std::nullopt;
    }
    // A negative thumb becomes 0 here instead of wrapping in the cast.
    return uint32_t(std::clamp<int64_t>(to, 0, UINT32_MAX));
}

void SetMarkIn(Marks* m, uint32_t p) {
    m->in = p;
    // Both setters leave in <= out by moving the other mark along: with marks 100 and 200, a
    // mark-in at 300 gives 300 and 300. The two target functions below rely on this order.
    if (m->in >= m->out) m->out = m->in;
}

void SetMarkOut(Marks* m, uint32_t p) {
    m->out = p;
    if (m->in >= m->out) m->in = m->out;
}

uint32_t PreviousMarkTarget(const Marks& m, uint32_t p, uint32_t start) {
    // Mark-out is tested first because it is the later mark and so the nearer one going back. With
    // marks 100 and 200, position 250 leads to 200, 200 leads to 100, and 100 leads to the start.
    if (m.out < p) return m.out;
    if (m.in < p) return m.in;
    return start;
}

uint32_t NextMarkTarget(const Marks& m, uint32_t p, uint32_t length) {
    if (p < m.in) return m.in;
    if (p < m.out) return m.out;
    return length;
}

std::string BuildExtensionFilter(std::string_view driver,
                                 const std::vector<std::pair<std::string, std::string>>& extensions) {
    if (base::EqualNoCase(driver, "MPEGVideo")) return "*.*";
    std::string filter;
    for (const auto& [key, value] : extensions) {
        // The value is trimmed before it is compared, so padding around a device name does no
        // harm. An empty key is skipped because it would add a bare "*." to the filter.
        if (key.empty() || !base::EqualNoCase(base::Trim(value), driver)) continue;
        if (!filter.empty()) filter += ';';
        filter += "*." + key;
    }
    return filter.empty() ? "*.*" : filter;
}

// The pointer refers into entries_, so a later Add or Clear can leave it dangling; use it before
// the table changes.
const MciDeviceEntry* DeviceTable::FindByDriver(std::string_view driver) const {
    for (const auto& e : entries_)
        if (base::EqualNoCase(e.driver, driver)) return &e;
    return nullptr;
}

const MciDeviceEntry* DeviceTable::FindByType(uint32_t type) const {
    for (const auto& e : entries_)
        if (e.type == type) return &e;
    return nullptr;
}

bool KeepDevice(uint32_t type, bool canPlay) { return canPlay || type == kOverlay || type == kOtherDevice; }
// Overlay and other-type devices stay out of the menu even when they can play, so a menu position
// need not equal a table index.
bool DeviceInMenu(uint32_t type) { return type != kOverlay && type != kOtherDevice; }

std::optional<uint32_t> TimeFormatFor(uint32_t type) {
    switch (type) {
        case kVideodisc: case kAnimation: case kDigitalVideo: return 3u;
        case kWaveAudio: case kSequencer: case kCdAudio: return 0u;
        // None has to stay distinct from 0, which is itself a valid format.
        default: return std::nullopt;
    }
}

Rect PlaceVideo(int32_t clientRight, int32_t clientTop, int32_t clientBottom, uint32_t w, uint32_t h) {
    const int32_t top = clientTop + 10, bottom = clientBottom - 170;
    // A client area less than 180 high gives height 0 instead of a bottom edge above the top.
    const int32_t H = std::max(bottom - top, 0);
    int32_t x = 0;
    // Half of the width left over: with clientRight 800 and H 300, a 400 x 300 picture is 400
    // wide, so x is 200 and the picture spans 200..600.
    if (w && h) x = int32_t((double(clientRight) - double(w) / double(h) * H) * 0.5);
    return {x, top, clientRight - x, top + H};
}

std::wstring FileOfKind(std::wstring_view chosen, std::wstring_view extension) {
    const std::wstring_view has = base::ExtensionOf(chosen);
    const auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c; };
    // Case is folded on both sides for A to Z only, so "Take.WAV" is kept as typed for "wav",
    // while "take.one.txt" becomes "take.one.wav".
    if (base::HasExtension(chosen) && std::ranges::equal(has, extension, {}, lower, lower)) return std::wstring(chosen);
    return base::WithExtension(chosen, extension);
}

std::optional<uint32_t> ParseLocation(std::string_view text, uint32_t start, uint32_t length) {
    text = base::Trim(text, base::kWhiteSpace);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // The limit counts leading zeros too, so 21 zeros are refused although their value is 0.
    if (text.empty() || text.size() > 20) return std::nullopt;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + uint64_t(c - '0');
        // Checked after each digit, so v is at most UINT32_MAX before the next multiplication and
        // cannot overflow 64 bits.
        if (v > UINT32_MAX) return std::nullopt;
    }
    // "-0" passes as 0 and then has to meet the range like any other number.
    if (negative && v != 0) return std::nullopt;
    if (v < start || v > length) return std::nullopt;
    return uint32_t(v);
}

bool AcceptableClipName(std::string_view name) {
    return !name.empty() && name.find_first_of(" \t") == std::string_view::npos;
}

std::string DeviceMenuText(std::string_view product, bool playsFiles, std::string* taken) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    const auto eligible = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    size_t mark = std::string_view::npos;
    // Finds the mnemonic's index before any text is built, so doubled "&" characters cannot shift
    // it. With "w" taken, "Wave Audio" becomes "W&ave Audio" and `taken` grows to "wa".
    for (size_t i = 0; i < product.size(); ++i)
        if (eligible(product[i]) && taken->find(lower(product[i])) == std::string::npos) {
            mark = i;
            break;
        }
    std::string text;
    // No character is marked in this case, so `taken` stays unchanged.
    if (mark == std::string_view::npos) text = "&";
    for (size_t i = 0; i < product.size(); ++i) {
        if (i == mark) {
            text += '&';
            taken->push_back(lower(product[i]));
        }
        text += product[i];
        // A menu shows "&&" as one "&": "R&D" with "r" still free becomes "&R&&D".
        if (product[i] == '&') text += '&';
    }
    if (playsFiles) text += "...";
    return text;
}

}  // namespace clipdesk

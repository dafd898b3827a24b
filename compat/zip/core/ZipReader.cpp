/*
 * Finds a zip archive's central directory from the end of the file, turns each record into an
 * Entry once it has passed the checks, and unpacks single entries in memory. Open runs first: it
 * keeps a view of the bytes, works out where each entry's data starts and accepts the archive as a
 * whole or not at all. Extract relies on those offsets and sizes without checking them again, so
 * it must be given entries of the same Archive. Sizes and CRC come from the central directory; a
 * local header only confirms name and method and leads to the data.
 */
#include "compat/zip/core/ZipReader.h"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>

#include <zlib.h>

namespace zip {
namespace {

// Signatures as little-endian numbers: 0x04034b50 stands in the file as the bytes 50 4B 03 04.
constexpr uint32_t kLocalSig = 0x04034b50;
constexpr uint32_t kCentralSig = 0x02014b50;
constexpr uint32_t kEndSig = 0x06054b50;
constexpr uint32_t kZip64LocatorSig = 0x07064b50;
// Length of the end record without its comment; the comment's length is in the last two bytes, at
// offset 20.
constexpr size_t kEndSize = 22;

constexpr uint16_t kFlagEncrypted = 0x0001;
constexpr uint16_t kFlagStrongEncryption = 0x0040;
constexpr uint16_t kFlagUtf8 = 0x0800;
constexpr uint16_t kFlagMaskedHeader = 0x2000;

// Code page 437, bytes 0x80-0xFF.
constexpr std::array<char16_t, 128> kCp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Overlong forms, surrogates and values above 0x10FFFF count as invalid, since NameToUtf8 takes a
// failure here as the sign of a code page 437 name. An empty name is valid.
bool ValidUtf8(base::ByteSpan s) {
    size_t i = 0;
    while (i < s.size()) {
        const uint8_t c = s[i];
        // n is the number of continuation bytes to follow; 9 marks a byte that cannot start a
        // sequence. C3 BC gives n = 1, and the loop below makes 3 << 6 | 0x3C = 0xFC.
        size_t n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 9;
        // The leads C0 and C1 could only spell values below 0x80 in two bytes. The last test keeps
        // s[i + k] inside the name when a sequence is cut short.
        if (n == 9 || (n == 1 && c < 0xC2) || (n && i + n >= s.size())) return false;
        uint32_t cp = n == 0 ? c : n == 1 ? c & 0x1F : n == 2 ? c & 0x0F : c & 0x07;
        for (size_t k = 1; k <= n; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = cp << 6 | (s[i + k] & 0x3F);
        }
        if ((n == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += n + 1;
    }
    return true;
}

// Three bytes are enough: the values passed in are ASCII or from kCp437High, all below 0x10000.
// U+2588 becomes E2 96 88.
void AppendUtf8(std::string& out, char16_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string Folded(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), FoldAscii);
    return s;
}

bool IsDeviceName(std::string_view component) {
    // The system takes these names as devices whatever extension follows.
    const size_t dot = component.find('.');
    // Only the part before the first dot counts, without trailing blanks: "NUL.tar.gz" and "com1
    // .txt" are devices, "console" is not.
    std::string base = Folded(std::string(component.substr(0, dot)));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    static constexpr std::string_view kFixed[] = {"con", "prn", "aux", "nul", "conin$", "conout$", "clock$"};
    for (std::string_view d : kFixed)
        if (base == d) return true;
    return base.size() == 4 && (base.starts_with("com") || base.starts_with("lpt")) && base[3] >= '0' && base[3] <= '9';
}

std::string Quote(const std::string& name) { return "\"" + name + "\""; }

}  // namespace

std::string NameToUtf8(base::ByteSpan name, bool utf8Flag) {
    if (utf8Flag || ValidUtf8(name)) return std::string(name.begin(), name.end());
    std::string out;
    // Byte 0x81 alone is not valid UTF-8, so it is looked up at index 1, U+00FC, and written as C3
    // BC.
    for (uint8_t b : name) AppendUtf8(out, b < 0x80 ? char16_t(b) : kCp437High[b - 0x80]);
    return out;
}

std::string UnsafeNameReason(const std::string& name) {
    if (name.empty()) return "has no name";
    if (name[0] == '/' || name[0] == '\\') return "has an absolute path";
    if (name.find(':') != std::string::npos) return "names a drive or a stream";
    size_t start = 0;
    // With <= the empty part after a trailing separator is seen too: for "a/" start reaches 2, the
    // size, and the name is refused. Open therefore strips a folder entry's last separator before
    // asking.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        const std::string_view part(name.data() + start, end - start);
        if (part.empty()) return "has an empty folder name";
        if (part == "." || part == "..") return "leads out of its folder";
        // Without the cast, bytes from 0x80 up would be negative where char is signed and be taken
        // for control characters.
        for (char c : part)
            if (uint8_t(c) < 0x20 || std::string_view("<>\"|?*").find(c) != std::string_view::npos)
                return "holds a character not allowed in file names";
        if (part.back() == '.' || part.back() == ' ') return "ends in a dot or a blank";
        if (IsDeviceName(part)) return "is a device name";
        start = end + 1;
    }
    return {};
}

// A failed call leaves no entries, not even those of an earlier call. A directory with a count of
// 0 opens as an archive without entries.
bool Archive::Open(base::ByteSpan bytes, std::string* error, const Limits& limits) {
    bytes_ = bytes;
    entries_.clear();
    auto fail = [&](std::string why) {
        entries_.clear();
        if (error) *error = std::move(why);
        return false;
    };
    if (bytes.size() < kEndSize) return fail("The file is not a zip archive.");

    // The end record lies in the last 22 + 65,535 bytes; the last one whose comment ends the file is taken.
    size_t end = SIZE_MAX;
    // For a file of 100,000 bytes the scan runs from 99,978 down to 34,443; for a file of 65,557
    // bytes or less it goes down to 0.
    const size_t lowest = bytes.size() > kEndSize + 0xFFFF ? bytes.size() - kEndSize - 0xFFFF : 0;
    // The test uses the old value and the body the lowered one, so lowest itself is visited even
    // when it is 0.
    for (size_t at = bytes.size() - kEndSize + 1; at-- > lowest;) {
        if (base::LeCursor(bytes, at).U32() != kEndSig) continue;
        // The signature can also turn up inside packed data or a comment, so it counts only when
        // the comment length leads exactly to the end of the file.
        if (at + kEndSize + base::LeU16At(bytes, at + 20) == bytes.size()) {
            end = at;
            break;
        }
    }
    if (end == SIZE_MAX) return fail("The file is not a zip archive (no central directory).");
    base::LeCursor e(bytes, end + 4);
    const uint16_t disk = e.U16(), cdDisk = e.U16(), diskEntries = e.U16(), count = e.U16();
    const uint32_t cdSize = e.U32(), cdOffset = e.U32();
    // A ZIP64 locator is 20 bytes long and stands directly before the end record.
    if (end >= 20 && base::LeCursor(bytes, end - 20).U32() == kZip64LocatorSig)
        return fail("The archive is in the ZIP64 format, which is not read here.");
    if (count == 0xFFFF || cdSize == 0xFFFFFFFF || cdOffset == 0xFFFFFFFF)
        return fail("The archive is in the ZIP64 format, which is not read here.");
    if (disk != 0 || cdDisk != 0 || diskEntries != count) return fail("The archive is split over several files.");
    // Added in 64 bits, because two large 32-bit values could wrap round to a small sum and pass.
    if (uint64_t(cdOffset) + cdSize > end) return fail("The archive's central directory is damaged.");
    if (count > limits.maxEntries) return fail("The archive holds more than " + std::to_string(limits.maxEntries) + " entries.");

    // The cursor's bytes stop where the directory ends, so a record with a false length cannot
    // read on into the end record.
    base::LeCursor c(bytes.first(uint64_t(cdOffset) + cdSize), cdOffset);
    uint64_t total = 0;
    std::set<std::string> files, folders;
    struct Range { uint64_t from, to; };
    std::vector<Range> ranges;
    for (uint16_t i = 0; i < count; ++i) {
        if (c.U32() != kCentralSig) return fail("The archive's central directory is damaged.");
        const uint16_t madeBy = c.U16();
        c.U16();  // version needed
        const uint16_t flags = c.U16(), method = c.U16();
        c.U32();  // time and date
        Entry en;
        en.crc = c.U32();
        const uint32_t packed = c.U32(), size = c.U32();
        const uint16_t nameLen = c.U16(), extraLen = c.U16(), commentLen = c.U16();
        c.U16();  // disk
        c.U16();  // internal attributes
        const uint32_t external = c.U32(), local = c.U32();
        const base::ByteSpan rawName = c.Span(nameLen);
        c.Skip(extraLen);
        c.Skip(commentLen);
        // The fields read above are not acted on until this test has passed.
        if (!c.Ok()) return fail("The archive's central directory is damaged.");

        en.name = NameToUtf8(rawName, flags & kFlagUtf8);
        // A reference, not a copy: later messages follow the changes to en.name and show a folder
        // without its last separator.
        const std::string& shown = en.name;
        if (packed == 0xFFFFFFFF || size == 0xFFFFFFFF || local == 0xFFFFFFFF)
            return fail("The archive is in the ZIP64 format, which is not read here.");
        if (flags & (kFlagEncrypted | kFlagStrongEncryption | kFlagMaskedHeader))
            return fail("The entry " + Quote(shown) + " is encrypted.");
        if (method != 0 && method != 8) return fail("The entry " + Quote(shown) + " is packed by a method not read here.");
        // Host 3 is Unix, which keeps the file mode in the upper 16 bits: 0xA1FF0000 holds mode
        // 0120777, a link.
        if ((madeBy >> 8) == 3 && ((external >> 16) & 0170000) == 0120000)
            return fail("The entry " + Quote(shown) + " is a symbolic link.");
        if (nameLen > limits.maxNameBytes) return fail("The entry " + Quote(shown) + " has too long a name.");
        if (!en.name.empty() && (en.name.back() == '/' || en.name.back() == '\\')) {
            en.folder = true;
            en.name.pop_back();
            if (size != 0) return fail("The folder entry " + Quote(shown) + " holds data.");
        }
        if (const std::string why = UnsafeNameReason(en.name); !why.empty())
            return fail("The entry " + Quote(shown) + " " + why + ".");
        std::replace(en.name.begin(), en.name.end(), '\\', '/');
        // Extract copies a stored entry's packed bytes into a buffer of `size` bytes, so the two
        // must agree.
        if (method == 0 && packed != size) return fail("The entry " + Quote(shown) + " has sizes that disagree.");
        if (size > limits.maxEntrySize) return fail("The entry " + Quote(shown) + " is too large to unpack.");
        total += size;
        if (total > limits.maxTotalSize) return fail("The archive unpacks to more than the allowed size.");

        // Every folder on the way is a folder, never also a file, and no file is named twice (in any case).
        const std::string key = Folded(en.name);
        // "A/b/c.txt" puts "a" and "a/b" into folders and "a/b/c.txt" into files; a later file
        // "a/B" is then refused.
        for (size_t slash = key.find('/'); slash != std::string::npos; slash = key.find('/', slash + 1)) {
            const std::string up = key.substr(0, slash);
            if (files.count(up)) return fail("The entry " + Quote(shown) + " lies in a folder that is also a file.");
            folders.insert(up);
        }
        if (en.folder) {
            if (files.count(key)) return fail("The name " + Quote(shown) + " is both a file and a folder.");
            // A folder named again, or already known from the path of another entry, is no error.
            folders.insert(key);
        } else {
            if (folders.count(key)) return fail("The name " + Quote(shown) + " is both a file and a folder.");
            if (!files.insert(key).second) return fail("The archive holds " + Quote(shown) + " twice.");
        }

        // Local headers are looked for only in front of the central directory.
        base::LeCursor l(bytes.first(cdOffset), local);
        if (l.U32() != kLocalSig) return fail("The entry " + Quote(shown) + " is damaged.");
        l.U16();
        l.U16();
        const uint16_t localMethod = l.U16();
        // Skips time, date, CRC and both sizes. An archive with data descriptors may hold zeros
        // here, so these fields are not compared.
        l.Skip(16);
        const uint16_t localNameLen = l.U16(), localExtraLen = l.U16();
        const base::ByteSpan localName = l.Span(localNameLen);
        l.Skip(localExtraLen);
        if (!l.Ok() || localMethod != method || !std::equal(localName.begin(), localName.end(), rawName.begin(), rawName.end()))
            return fail("The entry " + Quote(shown) + " is damaged.");
        en.method = method;
        en.packedSize = packed;
        en.size = size;
        en.dataOffset = l.Pos();
        if (en.dataOffset + packed > cdOffset) return fail("The entry " + Quote(shown) + " is damaged.");
        // The range starts at the local header, not at the data, so an entry hidden inside another
        // one's header is found as well.
        ranges.push_back({local, en.dataOffset + packed});
        entries_.push_back(std::move(en));
    }
    // Entries sharing packed bytes are the mark of a crafted archive.
    std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.from < b.from; });
    // After sorting by start it is enough to compare neighbours. Ranges that merely touch are
    // accepted, as `to` is one past the last byte.
    for (size_t i = 1; i < ranges.size(); ++i)
        if (ranges[i].from < ranges[i - 1].to) return fail("The archive's entries overlap.");
    return true;
}

bool Archive::Extract(const Entry& entry, base::Bytes* out, std::string* error) const {
    auto fail = [&](const char* why) {
        out->clear();
        if (error) *error = "The entry \"" + entry.name + "\" " + why + ".";
        return false;
    };
    const base::ByteSpan packed = bytes_.subspan(entry.dataOffset, entry.packedSize);
    // The whole stated size is reserved before unpacking, which is why Open holds it to the limits
    // first.
    out->resize(entry.size);
    if (entry.method == 0) {
        std::copy(packed.begin(), packed.end(), out->begin());
    } else {
        z_stream z{};
        // Negative window bits select raw deflate, as zip entries carry no zlib header or trailer.
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return fail("could not be unpacked");
        uint8_t probe = 0;  // a stream that gives more than the stated size has somewhere to put it
        z.next_in = const_cast<Bytef*>(packed.data());
        z.avail_in = uInt(packed.size());
        z.next_out = out->empty() ? &probe : out->data();
        z.avail_out = out->empty() ? 1 : uInt(out->size());
        int rc = inflate(&z, Z_FINISH);
        // The buffer is full but the end of the stream was not reached. One spare byte tells the
        // cases apart: only the end mark is left, or there is more data and total_out passes the
        // stated size.
        if (rc == Z_BUF_ERROR && z.avail_out == 0 && !out->empty()) {
            z.next_out = &probe;
            z.avail_out = 1;
            rc = inflate(&z, Z_FINISH);
        }
        const uint64_t made = z.total_out;
        inflateEnd(&z);
        // Tested before rc, since a stream that is too long usually has not reached its end either
        // and would be reported as damaged.
        if (made > entry.size) return fail("unpacks to more than its stated size");
        if (rc != Z_STREAM_END) return fail("is damaged");
        if (made != entry.size) return fail("unpacks to less than its stated size");
    }
    // An empty entry gives 0 here, so its recorded CRC must be 0.
    if (crc32(0, out->data(), uInt(out->size())) != entry.crc) return fail("fails its checksum");
    return true;
}

}  // namespace zip

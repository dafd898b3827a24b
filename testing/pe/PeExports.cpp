// Export-table reader over an untrusted PE image: bounds-checked little-endian reads, no casts over the buffer.
#include "testing/pe/PeExports.h"

#include "base/core/ByteCursor.h"

#include <fstream>
#include <iterator>

namespace ovtest {
namespace {

// Walks a PE image from its MZ header through the file header, optional header and section table
// to the export directory, then joins the directory's name, index and function tables into one
// list. Image does the reading: U16, U32 and CString take file offsets, while Offset turns the
// image-relative addresses stored in the directory into file offsets, so the section table has to
// be loaded before the first Offset call. Parse fills the result as it goes, and ReadPeExports
// drops it when a step fails. ReadWholeFile is separate and only fetches bytes from disk.
constexpr uint32_t kPeSignature = 0x00004550;   // "PE\0\0"
constexpr uint16_t kMagicPe32 = 0x10b;
constexpr uint16_t kMagicPe32Plus = 0x20b;
constexpr uint32_t kMaxExports = 65536;         // ordinals are 16-bit

struct Section {
    uint32_t virtualAddress, virtualSize, rawOffset, rawSize;
};

// Holds a view rather than a copy, so the file's bytes must outlive it. Until Parse has filled
// `sections`, Offset fails for every address.
class Image {
public:
    explicit Image(std::span<const uint8_t> bytes) : b_(bytes) {}

    bool U16(size_t at, uint16_t* v) const { return base::ReadU16At<base::Endian::Little>(b_, at, v); }
    bool U32(size_t at, uint32_t* v) const { return base::ReadU32At<base::Endian::Little>(b_, at, v); }
    // A zero-terminated string starting at a file offset; fails when it runs off the end.
    bool CString(size_t at, std::string* s) const {
        s->clear();
        for (size_t i = at; i < b_.size(); ++i) {
            if (b_[i] == 0) return true;
            s->push_back(char(b_[i]));
        }
        return false;
    }

    // Maps an address relative to the image base to a file offset through the section table.
    bool Offset(uint32_t rva, size_t* off) const {
        for (const Section& s : sections) {
            // A section with no virtual size recorded is taken to span its raw data.
            uint64_t span = s.virtualSize ? s.virtualSize : s.rawSize;
            // Summed in 64 bits, so a section near the top of the 32-bit range does not wrap round
            // to low addresses.
            if (rva >= s.virtualAddress && uint64_t(rva) < uint64_t(s.virtualAddress) + span) {
                uint64_t delta = rva - s.virtualAddress;
                if (delta >= s.rawSize) return false;          // in the section's zero-filled tail
                // With virtualAddress 0x1000, rawOffset 0x200 and rawSize 0x200, address 0x1080
                // gives delta 0x80 and file offset 0x280. Only this first byte is checked here;
                // the reads that follow check their own ends.
                uint64_t o = uint64_t(s.rawOffset) + delta;
                if (o >= b_.size()) return false;
                *off = size_t(o);
                return true;
            }
        }
        return false;
    }

    std::vector<Section> sections;

private:
    std::span<const uint8_t> b_;
};

// The constant false lets a caller record the reason and leave in one statement.
bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

bool Parse(std::span<const uint8_t> file, PeExportTable* out, std::string* error) {
    Image img(file);
    uint16_t mz = 0;
    uint32_t peAt = 0, sig = 0;
    if (!img.U16(0, &mz) || mz != 0x5a4d) return Fail(error, "no MZ header");
    // The field at 0x3c holds the PE header's file offset, so it must be read before the signature
    // can be.
    if (!img.U32(0x3c, &peAt) || !img.U32(peAt, &sig) || sig != kPeSignature) return Fail(error, "no PE header");

    const size_t coff = size_t(peAt) + 4;
    uint16_t sectionCount = 0, optSize = 0, magic = 0;
    if (!img.U16(coff, &out->machine) || !img.U16(coff + 2, &sectionCount) || !img.U16(coff + 16, &optSize))
        return Fail(error, "truncated file header");
    const size_t opt = coff + 20;
    if (!img.U16(opt, &magic)) return Fail(error, "truncated optional header");
    size_t countAt = 0;
    // The directory count lies 16 bytes further on in PE32+, whose address and size fields are
    // wider. With opt at 0x98 it is at 0x104.
    if (magic == kMagicPe32) countAt = opt + 92;
    else if (magic == kMagicPe32Plus) countAt = opt + 108;
    else return Fail(error, "unknown optional header");
    // The count must lie within the size the header declares, even if the file has more bytes
    // there.
    if (countAt + 4 > opt + optSize) return Fail(error, "optional header too small");

    // The section table follows the optional header at its declared size, whichever format that
    // header has.
    const size_t sectionsAt = opt + optSize;
    for (uint16_t i = 0; i < sectionCount; ++i) {
        Section s{};
        const size_t at = sectionsAt + size_t(i) * 40;
        if (!img.U32(at + 8, &s.virtualSize) || !img.U32(at + 12, &s.virtualAddress) ||
            !img.U32(at + 16, &s.rawSize) || !img.U32(at + 20, &s.rawOffset))
            return Fail(error, "truncated section table");
        img.sections.push_back(s);
    }

    uint32_t dirCount = 0, exportRva = 0, exportSize = 0;
    if (!img.U32(countAt, &dirCount)) return Fail(error, "truncated optional header");
    // Having no directories, or a zero export address below, is success: the table keeps its
    // machine and has no exports.
    if (dirCount == 0) return true;
    if (countAt + 12 > opt + optSize || !img.U32(countAt + 4, &exportRva) || !img.U32(countAt + 8, &exportSize))
        return Fail(error, "truncated data directory");
    if (exportRva == 0) return true;

    size_t dir = 0;
    uint32_t nameRva = 0, base = 0, functionCount = 0, nameCount = 0, functionsRva = 0, namesRva = 0,
             ordinalsRva = 0;
    if (!img.Offset(exportRva, &dir)) return Fail(error, "export directory outside the image");
    if (!img.U32(dir + 12, &nameRva) || !img.U32(dir + 16, &base) || !img.U32(dir + 20, &functionCount) ||
        !img.U32(dir + 24, &nameCount) || !img.U32(dir + 28, &functionsRva) || !img.U32(dir + 32, &namesRva) ||
        !img.U32(dir + 36, &ordinalsRva))
        return Fail(error, "truncated export directory");
    // Checked before `names` is sized from the count, which limits that allocation to 65536
    // strings. More names than function slots are refused too.
    if (functionCount > kMaxExports || nameCount > functionCount) return Fail(error, "implausible export counts");

    size_t at = 0;
    if (nameRva && (!img.Offset(nameRva, &at) || !img.CString(at, &out->dllName)))
        return Fail(error, "bad module name");

    std::vector<std::string> names(functionCount);
    size_t namesAt = 0, ordinalsAt = 0;
    // A module that exports by ordinal only may leave both addresses zero, so they are looked up
    // only when there are names.
    if (nameCount && (!img.Offset(namesRva, &namesAt) || !img.Offset(ordinalsRva, &ordinalsAt)))
        return Fail(error, "name tables outside the image");
    for (uint32_t i = 0; i < nameCount; ++i) {
        uint32_t rva = 0;
        uint16_t index = 0;
        std::string name;
        if (!img.U32(namesAt + size_t(i) * 4, &rva) || !img.U16(ordinalsAt + size_t(i) * 2, &index))
            return Fail(error, "truncated name tables");
        // The index is a slot in the function table, without the ordinal base: with base 5, index
        // 2 names ordinal 7.
        if (index >= functionCount) return Fail(error, "name points past the function table");
        if (!img.Offset(rva, &at) || !img.CString(at, &name)) return Fail(error, "bad export name");
        // Names are gathered by slot first because their table need not follow slot order. If two
        // names point at one slot, the later one stays.
        names[index] = std::move(name);
    }

    size_t functionsAt = 0;
    if (functionCount && !img.Offset(functionsRva, &functionsAt)) return Fail(error, "function table outside the image");
    for (uint32_t i = 0; i < functionCount; ++i) {
        uint32_t rva = 0;
        if (!img.U32(functionsAt + size_t(i) * 4, &rva)) return Fail(error, "truncated function table");
        if (rva == 0) continue;   // unused ordinal
        // Going through the slots in order gives the ascending ordinals the header promises. A
        // slot no name pointed at keeps an empty name.
        out->exports.push_back({base + i, std::move(names[i]), rva});
    }
    return true;
}

}  // namespace

std::optional<PeExportTable> ReadPeExports(std::span<const uint8_t> file, std::string* error) {
    PeExportTable table;
    if (!Parse(file, &table, error)) return std::nullopt;
    return table;
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path) {
    // One read of the whole file: the suite's modules carry their debug information and run to megabytes,
    // which a character-by-character copy takes minutes over under the sanitizers.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    // The stream was opened at its end, so this position is the file's size; the seek below must
    // come before the read.
    const std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    // A short read counts as failure, so a partial file is never returned. An empty file gives an
    // empty vector.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
    return bytes;
}

}  // namespace ovtest

// Reads the export table of a Windows executable image (PE32 or PE32+), for checks on built DLLs.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ovtest {

struct PeExport {
    uint32_t ordinal = 0;      // biased ordinal, as importers name it
    std::string name;          // empty when exported by ordinal only
    uint32_t rva = 0;          // address of the function, relative to the image base
};

struct PeExportTable {
    uint16_t machine = 0;      // COFF machine: 0x14c i386, 0x8664 x86-64
    std::string dllName;       // the name recorded in the export directory
    std::vector<PeExport> exports;  // by ascending ordinal; unused slots left out
};

// Parses the image in `file` (the bytes of a .dll or .exe). Every offset, count and length is checked
// against the buffer. Returns the table, or nothing with a reason in `error` when the image is malformed.
// An image without an export directory gives an empty table.
std::optional<PeExportTable> ReadPeExports(std::span<const uint8_t> file, std::string* error = nullptr);

// Reads a whole file; nothing when it cannot be read.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path);

}  // namespace ovtest

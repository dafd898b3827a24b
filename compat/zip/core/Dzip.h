// The packing call of the zip library: `dzip` takes one parameter block naming an action, the archive and the
// files, and answers 0 when the archive was made. Only the action "create" is known here. The archive holds
// each file under its own name (the last component of its path) with the time of its last change, and takes its place only when every file has
// been read and the whole archive written: a file that cannot be read leaves an existing archive as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zip {

// The parameter block. In a 32-bit program it is 188 bytes, each pointer 4 bytes at the offset noted; in a
// 64-bit one the pointers are 8 bytes and the block grows (`size` says how large the caller made it). Fields
// not named here are 0.
struct ZipParamBlock {
    uint32_t size;                  // 0: sizeof(ZipParamBlock)
    uint32_t action;                // 4: kZipCreate
    const char* archivePath;        // 8: the archive to create (8-bit, zero-terminated)
    const char* fileList;           // 12: the files, separated by blanks (see ParseFileList)
    uint32_t reserved16[6];         // 16
    uint32_t compressionLevel;      // 40: the caller's 5; entries are packed as small as deflate makes them
    uint32_t reserved44;            // 44
    uint32_t keepPaths;             // 48: the caller's 1; names are always the files' own names
    const char* tempFolder;         // 52: where a packer may keep work files (this one keeps none)
    uint32_t reserved56[5];         // 56
    uint32_t overwrite;             // 76: the caller's 1: an archive of the same name is replaced
    uint32_t reserved80[10];        // 80
    uint32_t noDirectoryEntries;    // 120: the caller's 1
    uint32_t reserved124[3];        // 124
    uint32_t quiet;                 // 136: the caller's 1: the library shows nothing itself
    uint32_t reserved140[4];        // 140
    uint16_t reserved156;           // 156
    uint16_t reserved158;           // 158
    uint32_t reserved160[7];        // 160
};
static_assert(sizeof(void*) != 4 || sizeof(ZipParamBlock) == 188, "the block of a 32-bit program");
static_assert(sizeof(void*) != 4 || offsetof(ZipParamBlock, tempFolder) == 52, "the block of a 32-bit program");
static_assert(sizeof(void*) != 4 || offsetof(ZipParamBlock, quiet) == 136, "the block of a 32-bit program");

inline constexpr uint32_t kZipCreate = 4;

// Results of dzip.
enum DzipResult : int {
    kDzipOk = 0,
    kDzipBadBlock = 1,      // a block of another size, an unknown action, a missing path or list
    kDzipBadList = 2,       // an empty list, or a quotation mark left open
    kDzipUnreadable = 3,    // a listed file could not be read
    kDzipBadName = 4,       // two files of the same name, or a name an archive cannot hold
    kDzipNotWritten = 5,    // the archive could not be written
};

// The paths of a file list: separated by blanks; a path that holds blanks stands in double quotation marks.
// False when a quotation mark is left open.
bool ParseFileList(const std::string& list, std::vector<std::string>* paths);

// Packs the files at `paths` into the archive at `archive` (8-bit paths in the system's code page):
// kDzipOk, or the failure with `error` naming the file or the archive; the archive is then left as it was.
int PackFiles(const std::string& archive, const std::vector<std::string>& paths, std::string* error);

// Why the last dzip call of this thread failed, empty after a success.
const std::string& LastDzipError();

}  // namespace zip

// The library's entry point: runs the block's action; kDzipOk when it was done.
extern "C" int dzip(zip::ZipParamBlock* block);

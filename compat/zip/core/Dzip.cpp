/*
 * Packs a list of files into one new archive for callers of the C function dzip. The request is
 * checked first, its file list is split into paths, and each file is read whole into memory with
 * its stored name and time. Only when every file has been read is the archive built, also in
 * memory, and written out in one step. Each failure comes back as a code, and its text stays in a
 * per-thread string for LastDzipError until the next call to dzip on that thread.
 */
#include "compat/zip/core/Dzip.h"

#include "base/core/FileIO.h"
#include "base/core/PathNames.h"
#include "compat/zip/core/ZipWriter.h"

#include <filesystem>

#ifdef _WIN32
#include "base/core/AnsiText.h"

#include <windows.h>
#else
#include <sys/stat.h>
#include <ctime>
#endif

namespace zip {

namespace {

thread_local std::string lastError;

std::filesystem::path PathOf(const std::string& path) {
#ifdef _WIN32
    return base::PathFromAnsi(path);
#else
    return std::filesystem::path(path);
#endif
}

// The last component of a path written with '\' or '/' between its components.
std::string OwnName(const std::string& path) { return std::string(base::FileNameOf(path)); }

// The stored name: the file's own name as UTF-8, for unpackers that read it as such (the archive says so).
std::string StoredName(const std::string& path) {
#ifdef _WIN32
    // The name is cut off first, so no folder reaches the archive; then its ANSI bytes are turned
    // into UTF-8.
    const std::u8string name = PathOf(OwnName(path)).u8string();
    return std::string(name.begin(), name.end());
#else
    return OwnName(path);
#endif
}

// The largest file an entry of a plain (not ZIP64) archive holds.
constexpr uint64_t kMaxFileBytes = 0xFFFFFFFEu;

// The file's last change in local time, as an archive entry keeps it (two-second steps, from 1980); false when
// it cannot be read or lies outside what an entry can hold.
bool DosTimeOf(const std::filesystem::path& file, uint16_t* time, uint16_t* date) {
#ifdef _WIN32
    WIN32_FILE_ATTRIBUTE_DATA data{};
    FILETIME local{};
    WORD d = 0, t = 0;
    if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data) ||
        !FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) || !FileTimeToDosDateTime(&local, &d, &t))
        return false;
    *time = t;
    *date = d;
    return true;
#else
    struct stat st {};
    std::tm tm{};
    // tm_year counts from 1900, so 80 to 207 means 1980 to 2107, the span of the entry's seven
    // year bits. As an example of the packing, 14:05:31 becomes 14<<11 | 5<<5 | 15 = 28847.
    if (stat(file.c_str(), &st) != 0 || !localtime_r(&st.st_mtime, &tm) || tm.tm_year < 80 || tm.tm_year > 207) return false;
    *time = uint16_t(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
    *date = uint16_t((tm.tm_year - 80) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
    return true;
#endif
}

int Fail(int code, std::string text) {
    lastError = std::move(text);
    return code;
}

}  // namespace

// Splits the list at spaces, and a quoted part keeps its spaces: a.txt "my file.txt" gives two
// paths. A quote counts only at the start of a path. An unclosed one returns false, with the paths
// before it still in the vector; an empty list succeeds with no paths.
bool ParseFileList(const std::string& list, std::vector<std::string>* paths) {
    paths->clear();
    size_t at = 0;
    while (at < list.size()) {
        if (list[at] == ' ') {
            ++at;
            continue;
        }
        if (list[at] == '"') {
            const size_t close = list.find('"', at + 1);
            if (close == std::string::npos) return false;
            paths->push_back(list.substr(at + 1, close - at - 1));
            at = close + 1;
        } else {
            // The last path has no space after it, so npos is brought down to the end of the list.
            const size_t end = std::min(list.find(' ', at), list.size());
            paths->push_back(list.substr(at, end - at));
            at = end;
        }
    }
    return true;
}

// Stops at the first file that fails, before anything is written to the archive's path.
int PackFiles(const std::string& archive, const std::vector<std::string>& paths, std::string* error) {
    std::vector<NewEntry> entries;
    entries.reserve(paths.size());
    for (const std::string& path : paths) {
        NewEntry e;
        e.name = StoredName(path);
        std::error_code ec;
        const std::filesystem::path file = PathOf(path);
        if (!std::filesystem::is_regular_file(file, ec)) {
            *error = "Could not read " + path + ": it is no file.";
            return kDzipUnreadable;
        }
        const uint64_t size = std::filesystem::file_size(file, ec);
        // The limit also keeps the size + 1 below from overflowing a 32-bit size_t.
        if (ec || size > kMaxFileBytes || size > SIZE_MAX) {
            *error = "Could not read " + path + ": it is too large for an archive.";
            return kDzipUnreadable;
        }
        // A file whose length changed after it was measured, say from 500 bytes to 400, is
        // refused.
        if (!base::ReadFileBytes(file, size_t(size) + 1, &e.data) || e.data.size() != size) {
            *error = "Could not read " + path + ".";
            return kDzipUnreadable;
        }
        // The result is ignored on purpose: without a usable time the entry keeps its initial
        // values and is still packed.
        DosTimeOf(file, &e.dosTime, &e.dosDate);
        entries.push_back(std::move(e));
    }
    base::Bytes bytes;
    std::string why;
    if (!WriteArchive(entries, &bytes, &why)) {
        *error = "Could not pack the files: " + why;
        return kDzipBadName;
    }
    if (!base::WriteFileReplacing(PathOf(archive), bytes, &why)) {
        *error = "Could not write " + archive + ": " + why;
        return kDzipNotWritten;
    }
    return kDzipOk;
}

const std::string& LastDzipError() { return lastError; }

}  // namespace zip

extern "C" int dzip(zip::ZipParamBlock* block) {
    using namespace zip;
    lastError.clear();
    // The order matters: the pointers are tested before the archive path is read for emptiness.
    // The size must match exactly, so a block laid out differently is turned away before its other
    // fields are used.
    if (!block || block->size != sizeof(ZipParamBlock) || block->action != kZipCreate || !block->archivePath ||
        !block->fileList || !*block->archivePath)
        return Fail(kDzipBadBlock, "The packing request is not one this library knows.");
    // No exception may leave through the C interface, so whatever is thrown inside becomes an
    // error code.
    try {
        std::vector<std::string> paths;
        if (!ParseFileList(block->fileList, &paths) || paths.empty())
            return Fail(kDzipBadList, "The list of files to pack is empty or damaged.");
        std::string error;
        const int result = PackFiles(block->archivePath, paths, &error);
        return result == kDzipOk ? result : Fail(result, error);
    } catch (...) {
        return Fail(kDzipNotWritten, "There is not enough memory to pack these files.");
    }
}

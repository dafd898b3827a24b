// Reading the published word lists as they are installed: plain, gzip- or bzip2-compressed. Used by the host
// tools that make the suite's data files.
#pragma once

#include "base/core/FileIO.h"

#include <bzlib.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

// Loads a whole file into a string and answers whether that worked: the plain reader replaces what
// the string held, while the two decompressing ones append to it block by block, so they need an
// empty string to start with.
inline bool ReadPlain(const std::filesystem::path& path, std::string* out) {
    base::Bytes bytes;
    if (!base::ReadFileBytes(path, SIZE_MAX, &bytes)) return false;
    out->assign(bytes.begin(), bytes.end());
    return true;
}

inline bool ReadGzip(const std::filesystem::path& path, std::string* out) {
    gzFile f = gzopen(path.string().c_str(), "rb");
    if (!f) return false;
    char block[1 << 16];
    int n;
    while ((n = gzread(f, block, sizeof block)) > 0) out->append(block, size_t(n));
    // gzread gives 0 at the end of the data and a negative number on an error.
    const bool ok = n == 0;
    gzclose(f);
    return ok;
}

inline bool ReadBzip2(const std::filesystem::path& path, std::string* out) {
    FILE* raw = std::fopen(path.string().c_str(), "rb");
    if (!raw) return false;
    int status = BZ_OK;
    BZFILE* f = BZ2_bzReadOpen(&status, raw, 0, 0, nullptr, 0);
    char block[1 << 16];
    // An open that failed leaves another status than BZ_OK, so nothing is read and the answer is
    // false.
    while (status == BZ_OK) {
        const int n = BZ2_bzRead(&status, f, block, sizeof block);
        if (n > 0) out->append(block, size_t(n));
    }
    BZ2_bzReadClose(nullptr, f);
    std::fclose(raw);
    return status == BZ_STREAM_END;
}


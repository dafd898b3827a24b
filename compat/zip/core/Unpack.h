// Unpacking a zip archive into a folder. Nothing is written until every entry has been read and checked, and
// an unpack that fails leaves the folder as it was: the entries are written into a working folder beside them
// and moved to their places only when all of them are there.
#pragma once

#include "compat/zip/core/ZipReader.h"

#include <filesystem>
#include <string>
#include <vector>

namespace zip {

// What to do with files of the folder that the archive would change (a file with the same bytes is no change).
enum class Existing { Refuse, Replace };

struct UnpackResult {
    bool ok = false;
    std::string error;                 // why the unpack failed, one or two sentences
    std::vector<std::string> changed;  // with Existing::Refuse: the existing files the archive would change
};

// The largest archive file read.
inline constexpr uint64_t kMaxArchiveBytes = uint64_t(1) << 30;

// Unpacks every entry of `archive` into `folder` (which must exist) under its stored name.
UnpackResult UnpackArchive(const std::filesystem::path& archive, const std::filesystem::path& folder,
                           Existing existing, const Limits& limits = {});

}  // namespace zip

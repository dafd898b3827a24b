#include "compat/zip/core/Unpack.h"

#include "base/core/FileIO.h"

#include <set>
#include <system_error>

namespace zip {
namespace {

namespace fs = std::filesystem;

// The system's limit on a path, in its own characters.
constexpr size_t kMaxPath = 259;

fs::path EntryPath(const fs::path& folder, const std::string& name) {
    return folder / fs::path(std::u8string(name.begin(), name.end()));
}

std::string Shown(const fs::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

// A name for the working folder that no entry uses and nothing on disk has.
fs::path WorkFolder(const fs::path& folder, const std::vector<Entry>& entries) {
    std::set<std::string> tops;
    for (const Entry& e : entries) {
        std::string top = e.name.substr(0, e.name.find('/'));
        for (char& c : top) c = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        tops.insert(top);
    }
    for (int n = 0;; ++n) {
        const std::string name = ".unpacking" + (n ? std::to_string(n) : std::string());
        std::error_code ec;
        if (!tops.count(name) && !fs::exists(fs::symlink_status(folder / name, ec))) return folder / name;
    }
}

}  // namespace

UnpackResult UnpackArchive(const fs::path& archive, const fs::path& folder, Existing existing, const Limits& limits) {
    UnpackResult result;
    std::error_code ec;
    base::Bytes bytes;
    if (!fs::is_regular_file(archive, ec)) {
        result.error = "The archive " + Shown(archive) + " cannot be found.";
        return result;
    }
    const base::ReadResult read = base::ReadWholeFile(archive, kMaxArchiveBytes, &bytes);
    if (read == base::ReadResult::CannotRead) {
        result.error = "The archive " + Shown(archive) + " cannot be read.";
        return result;
    }
    if (read == base::ReadResult::TooLarge) {
        result.error = "The archive " + Shown(archive) + " is too large.";
        return result;
    }
    Archive zip;
    std::string why;
    if (!zip.Open(bytes, &why, limits)) {
        result.error = Shown(archive) + ": " + why;
        return result;
    }
    if (!fs::is_directory(folder, ec)) {
        result.error = "The folder " + Shown(folder) + " does not exist.";
        return result;
    }
    const std::vector<Entry>& entries = zip.Entries();

    // Every place the archive writes to is checked on disk first: paths within the system's limit, no link
    // on the way (it could lead outside the folder), folders where folders go, files where files go.
    std::vector<bool> existed(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const fs::path target = EntryPath(folder, entries[i].name);
        if (target.native().size() > kMaxPath) {
            result.error = "The path " + Shown(target) + " is too long.";
            return result;
        }
        fs::path at = folder;
        for (const fs::path& part : fs::path(std::u8string(entries[i].name.begin(), entries[i].name.end()))) {
            at /= part;
            const fs::file_status st = fs::symlink_status(at, ec);
            if (!fs::exists(st)) break;
            const bool last = at == target;
            if (fs::is_symlink(st)) {
                result.error = "The path " + Shown(at) + " is a link; nothing was unpacked.";
                return result;
            }
            if ((!last || entries[i].folder) && !fs::is_directory(st)) {
                result.error = "The file " + Shown(at) + " stands where the archive has a folder.";
                return result;
            }
            if (last && !entries[i].folder) {
                if (!fs::is_regular_file(st)) {
                    result.error = "The folder " + Shown(at) + " stands where the archive has a file.";
                    return result;
                }
                existed[i] = true;
            }
        }
    }

    const fs::path work = WorkFolder(folder, entries);
    auto fail = [&](std::string error) {
        fs::remove_all(work, ec);
        result.error = std::move(error);
        result.ok = false;
        return result;
    };
    if (!fs::create_directory(work, ec)) return fail("The folder " + Shown(folder) + " cannot be written to.");

    // Every file is unpacked and checked into the working folder; a file that is already there with the same
    // bytes is left alone.
    std::vector<bool> write(entries.size());
    std::vector<fs::path> written;
    base::Bytes data, old;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        if (e.folder) continue;
        if (!zip.Extract(e, &data, &why)) return fail(Shown(archive) + ": " + why);
        const fs::path target = EntryPath(folder, e.name);
        if (existed[i]) {
            if (base::ReadFileBytes(target, data.size() + 1, &old) && old == data) continue;
            if (existing == Existing::Refuse) {
                result.changed.push_back(e.name);
                continue;
            }
        }
        written.push_back(work / std::to_string(i));
        if (!base::WriteFileBytes(written.back(), data)) return fail("The file " + Shown(target) + " cannot be written.");
        write[i] = true;
    }
    if (!result.changed.empty()) {
        std::string list;
        for (const std::string& n : result.changed) list += (list.empty() ? "" : ", ") + n;
        return fail("The archive would replace files that differ: " + list + ".");
    }

    // All is there and on the disk (one flush for the lot, not one per file): folders are made and files
    // moved to their places, so a file of the folder is always either the old one or the whole new one.
    if (!base::FlushFiles(written)) return fail("The folder " + Shown(folder) + " cannot be written to.");
    std::set<fs::path> renamedIn;
    for (size_t i = 0; i < entries.size(); ++i) {
        const fs::path target = EntryPath(folder, entries[i].name);
        fs::create_directories(entries[i].folder ? target : target.parent_path(), ec);
        if (ec) return fail("The folder " + Shown(target.parent_path()) + " cannot be made.");
        if (!write[i]) continue;
        if (existed[i]) fs::remove(target, ec);
        fs::rename(work / std::to_string(i), target, ec);
        if (ec) return fail("The file " + Shown(target) + " cannot be written.");
        renamedIn.insert(target.parent_path());
    }
    for (const fs::path& f : renamedIn) base::FlushFolder(f);
    fs::remove_all(work, ec);
    result.ok = true;
    return result;
}

}  // namespace zip

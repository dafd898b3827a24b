/*
 * Reads files whole or in part and writes them so that a reader finds either the old content or
 * the new. All of it except the folder and file-system syncs goes through NativeFile, which hides
 * the Windows and POSIX calls and keeps an error that its callers check at the end. The replacing
 * writers follow a fixed order: write, flush, close, then rename over the target. If a step fails,
 * the new file is removed and the target keeps its old content. Failures come back as a return
 * value, with a readable message where the caller passes a string for it.
 */
#include "base/core/FileIO.h"

#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace base {
namespace {

// An open file of the system, closed when it goes out of scope. Errors are kept as the system's codes.
class NativeFile {
public:
    // Create empties a file that is there already; Existing opens one for writing with its content
    // kept, which is what flushing a finished file needs.
    enum class Mode { Read, Create, Existing };

    NativeFile(const std::filesystem::path& path, Mode mode) {
#ifdef _WIN32
        const DWORD access = mode == Mode::Read ? GENERIC_READ : GENERIC_WRITE;
        // On Windows a reader lets other readers in, while a writer shares the file with nobody
        // until it is closed.
        const DWORD share = mode == Mode::Read ? FILE_SHARE_READ : 0;
        const DWORD disposition = mode == Mode::Create ? CREATE_ALWAYS : OPEN_EXISTING;
        h_ = CreateFileW(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h_ == INVALID_HANDLE_VALUE) Fail();
#else
        const int flags = mode == Mode::Read ? O_RDONLY : mode == Mode::Create ? O_WRONLY | O_CREAT | O_TRUNC : O_WRONLY;
        fd_ = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
        if (fd_ < 0) Fail();
#endif
    }
    // An error on this close is lost, so code that must know whether the data was written calls
    // Close() itself first.
    ~NativeFile() { Close(); }
    NativeFile(const NativeFile&) = delete;
    NativeFile& operator=(const NativeFile&) = delete;

    bool Ok() const { return !error_; }
    std::error_code Error() const { return error_; }

    // Reads up to `n` bytes; the count read, 0 at the end of the file or on an error.
    size_t Read(uint8_t* out, size_t n) {
        if (!Ok()) return 0;
#ifdef _WIN32
        DWORD got = 0;
        // One call asks for at most 1 MB, which keeps the count within a DWORD. Callers must loop,
        // since fewer bytes than requested does not mean the end of the file.
        if (!ReadFile(h_, out, DWORD(n < (1u << 20) ? n : (1u << 20)), &got, nullptr)) Fail();
        return Ok() ? got : 0;
#else
        ssize_t got;
        // A signal can interrupt the call before any data arrives; that is no error, so the read
        // is repeated.
        do got = ::read(fd_, out, n);
        while (got < 0 && errno == EINTR);
        if (got < 0) Fail();
        return got > 0 ? size_t(got) : 0;
#endif
    }

    // Repeats until all bytes are taken, as one call may write only a part: on Windows 2.5 MB
    // needs at least three calls. On a file that failed to open it returns false without writing.
    bool WriteAll(ByteSpan bytes) {
        size_t done = 0;
        while (Ok() && done < bytes.size()) {
            const size_t left = bytes.size() - done;
#ifdef _WIN32
            DWORD wrote = 0;
            // A call that succeeds but writes nothing counts as a failure; otherwise the loop
            // would never end.
            if (!WriteFile(h_, bytes.data() + done, DWORD(left < (1u << 20) ? left : (1u << 20)), &wrote, nullptr) ||
                wrote == 0)
                Fail();
            done += wrote;
#else
            const ssize_t wrote = ::write(fd_, bytes.data() + done, left);
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) Fail();
            else done += size_t(wrote);
#endif
        }
        return Ok();
    }

    // Makes what was written reach the disk.
    bool Flush() {
#ifdef _WIN32
        if (Ok() && !FlushFileBuffers(h_)) Fail();
#else
        if (Ok() && ::fsync(fd_) != 0) Fail();
#endif
        return Ok();
    }

    // May be called again without harm, because the handle is cleared even when closing fails. A
    // close error is recorded only if no earlier one is, so the first cause is the one reported.
    bool Close() {
#ifdef _WIN32
        if (h_ != INVALID_HANDLE_VALUE && !CloseHandle(h_) && Ok()) Fail();
        h_ = INVALID_HANDLE_VALUE;
#else
        if (fd_ >= 0 && ::close(fd_) != 0 && Ok()) Fail();
        fd_ = -1;
#endif
        return Ok();
    }

private:
    // Must run straight after the failing call, before another call changes the system's last
    // error.
    void Fail() {
#ifdef _WIN32
        error_ = std::error_code(int(GetLastError()), std::system_category());
#else
        error_ = std::error_code(errno, std::system_category());
#endif
        // When the system gives no code, as after a write of zero bytes, a general one is set so
        // that Ok() still turns false.
        if (!error_) error_ = std::make_error_code(std::errc::io_error);
    }

#ifdef _WIN32
    HANDLE h_ = INVALID_HANDLE_VALUE;
#else
    int fd_ = -1;
#endif
    std::error_code error_;
};

// Best effort: a folder that cannot be opened or synced is not reported. On Windows it does
// nothing.
void SyncFolder(std::filesystem::path folder) {
#ifndef _WIN32
    // The parent path of a bare file name is empty and means the current folder.
    if (folder.empty()) folder = ".";
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
#else
    (void)folder;
#endif
}

// Renames `from` over `to` so that the new name reaches the disk too.
std::error_code RenameOver(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef _WIN32
    // Without the flag that allows copying, the move fails between volumes, as rename does between
    // file systems, so both names must lie on the same one.
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return std::error_code(int(GetLastError()), std::system_category());
#else
    if (std::rename(from.c_str(), to.c_str()) != 0) return std::error_code(errno, std::system_category());
    // The folder's entry is what a power cut could lose now.
    SyncFolder(to.parent_path());
#endif
    return {};
}

// `error` may be null. The message reads like "cannot read <path>: <system text>", and the last
// part is left out when there is no code.
void Say(std::string* error, const std::string& what, const std::filesystem::path& path, std::error_code ec) {
    if (error) *error = what + " " + PathString(path) + (ec ? ": " + ec.message() : std::string());
}

}  // namespace

std::string PathString(const std::filesystem::path& path) {
#ifdef _WIN32
    const std::wstring& wide = path.native();
    if (wide.empty()) return {};
    // The first call measures and the second converts. The length is passed explicitly, so no
    // terminator is counted. Characters outside the code page are replaced, which suits a message
    // but not a name to open again.
    const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
#else
    return path.string();
#endif
}

// Uses a larger unit only when it divides evenly, so no size is rounded: 2097152 gives "2 MB",
// 1049600 gives "1025 KB" and 1536 stays "1536 bytes".
std::string SizeText(uintmax_t bytes) {
    if (bytes >= (uintmax_t(1) << 20) && bytes % (uintmax_t(1) << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    if (bytes >= (uintmax_t(1) << 10) && bytes % (uintmax_t(1) << 10) == 0) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

// For callers that need not tell a file that is too large from one that cannot be read; `error`
// still says which it was.
bool ReadFileBytes(const std::filesystem::path& path, size_t limit, Bytes* out, std::string* error) {
    return ReadWholeFile(path, limit, out, error) == ReadResult::Read;
}

// A file shorter than `count` is a success with fewer bytes. The whole `count` is allocated before
// reading.
bool ReadFileStart(const std::filesystem::path& path, size_t count, Bytes* out, std::string* error) {
    out->clear();
    NativeFile file(path, NativeFile::Mode::Read);
    if (!file.Ok()) {
        Say(error, "cannot read", path, file.Error());
        return false;
    }
    out->resize(count);
    size_t have = 0;
    while (have < count) {
        const size_t got = file.Read(out->data() + have, count - have);
        if (got == 0) break;
        have += got;
    }
    out->resize(have);
    // Read returns 0 both at the end and on an error, so the two are told apart here, and a
    // partial result is dropped.
    if (!file.Ok()) {
        Say(error, "cannot read", path, file.Error());
        out->clear();
        return false;
    }
    return true;
}

ReadResult ReadWholeFile(const std::filesystem::path& path, size_t limit, Bytes* out, std::string* error) {
    out->clear();
    NativeFile file(path, NativeFile::Mode::Read);
    if (!file.Ok()) {
        Say(error, "cannot read", path, file.Error());
        return ReadResult::CannotRead;
    }
    const auto tooLarge = [&] {
        out->clear();
        out->shrink_to_fit();
        if (error) *error = PathString(path) + " is larger than " + SizeText(limit) + ": it is not read";
        return ReadResult::TooLarge;
    };
    std::error_code sizeError;
    const uintmax_t size = std::filesystem::file_size(path, sizeError);
    // An early refusal that saves reading a large file. When the size cannot be found, reading
    // goes on and the loop below enforces the limit by itself.
    if (!sizeError && size > limit) return tooLarge();
    if (!sizeError) out->reserve(size_t(size));
    // One byte past the limit is asked for: a file that grows while it is read is caught as well.
    uint8_t chunk[1 << 16];
    for (;;) {
        const size_t room = out->size() <= limit ? limit - out->size() : 0;
        // With a limit of 100000, the first round asks for 65536 bytes and leaves room for 34464,
        // so the second asks for 34465. Getting them all proves the file too large; a file of
        // exactly 100000 bytes yields 34464, and the next request, for one byte, finds the end.
        const size_t want = room < sizeof chunk ? room + 1 : sizeof chunk;
        const size_t got = file.Read(chunk, want);
        if (got == 0) break;
        if (got > room) return tooLarge();
        out->insert(out->end(), chunk, chunk + got);
    }
    if (!file.Ok()) {
        Say(error, "cannot read", path, file.Error());
        out->clear();
        return ReadResult::CannotRead;
    }
    return ReadResult::Read;
}

bool WriteFileReplacing(const std::filesystem::path& target, ByteSpan bytes, std::string* error) {
    std::filesystem::path beside = target;
    // Appended to the full name, so "a.ova" is written as "a.ova.new" in the same folder, where a
    // rename can put it in place. A file already under that name is overwritten.
    beside += ".new";
    {
        NativeFile file(beside, NativeFile::Mode::Create);
        if (!file.Ok()) {
            Say(error, "cannot create", beside, file.Error());
            return false;
        }
        // The data must be on disk before the rename; otherwise a power cut could leave the
        // target's name on incomplete content.
        if (!file.WriteAll(bytes) || !file.Flush() || !file.Close()) {
            const std::error_code ec = file.Error();
            // Closed before the removal, because Windows does not delete a file held open without
            // sharing.
            file.Close();
            std::error_code ignored;
            std::filesystem::remove(beside, ignored);
            Say(error, "cannot write", beside, ec);
            return false;
        }
    }
    if (const std::error_code ec = RenameOver(beside, target)) {
        std::error_code ignored;
        std::filesystem::remove(beside, ignored);
        Say(error, "cannot replace", target, ec);
        return false;
    }
    return true;
}

// The second half of WriteFileReplacing, for a file written by other means. `written` is used up
// either way: it becomes the target or is removed.
bool FlushAndReplace(const std::filesystem::path& written, const std::filesystem::path& target, std::string* error) {
    std::error_code ec;
    {
        NativeFile file(written, NativeFile::Mode::Existing);
        // A failed open needs no check of its own, since Flush then returns false and Error()
        // gives the reason.
        if (!file.Flush() || !file.Close()) ec = file.Error();
    }
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(written, ignored);
        Say(error, "cannot write", written, ec);
        return false;
    }
    if ((ec = RenameOver(written, target))) {
        std::error_code ignored;
        std::filesystem::remove(written, ignored);
        Say(error, "cannot replace", target, ec);
        return false;
    }
    return true;
}

// Writes straight into the file, with no flush and no file beside it: old content is gone once it
// is opened, and a failure can leave a part of the new.
bool WriteFileBytes(const std::filesystem::path& path, ByteSpan bytes) {
    NativeFile file(path, NativeFile::Mode::Create);
    return file.WriteAll(bytes) && file.Close();
}

bool FlushFiles(const std::vector<std::filesystem::path>& files) {
#ifdef _WIN32
    // Stops at the first file that cannot be opened or flushed; those after it are left unflushed.
    for (const std::filesystem::path& f : files) {
        NativeFile file(f, NativeFile::Mode::Existing);
        if (!file.Flush() || !file.Close()) return false;
    }
    return true;
#else
    if (files.empty()) return true;
    const int fd = ::open(files.front().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // One call syncs the whole file system that holds the first file, so the list must lie on a
    // single file system.
    const bool ok = ::syncfs(fd) == 0;
    ::close(fd);
    return ok;
#endif
}

void FlushFolder(const std::filesystem::path& folder) { SyncFolder(folder); }

}  // namespace base

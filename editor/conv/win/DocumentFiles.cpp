/*
 * Moves documents between disk and memory and tells the user when that fails. Reading takes the
 * whole file into memory, closes it, lets the start check ask its questions and only then decodes
 * into the caller's document. Writing goes the other way: the text is encoded completely before
 * the disk is touched, then put in place of the old file. Message texts come from the resources of
 * the module passed in.
 */
#include "editor/conv/win/DocumentFiles.h"

#include "editor/conv/win/EditorDialogs.h"
#include "resources/editorset/EditorSetIds.h"
#include "base/core/FileIO.h"
#include "compat/win/ResourceText.h"

namespace conv {
namespace {

void Box(HINSTANCE module, HWND owner, const std::wstring& text, UINT icon) {
    const std::wstring caption = ovw::LoadResourceString(module, IDS_PROGRAM_NAME);
    MessageBoxW(owner, text.c_str(), caption.c_str(), MB_OK | icon);
}

// The system's text for an error, without its line end.
std::wstring SystemReason(DWORD error) {
    // With the allocate flag the system stores a pointer to its own buffer here, which LocalFree
    // must release. On failure the pointer stays null and the count 0, which gives an empty
    // reason.
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason(text ? text : L"", n);
    if (text) LocalFree(text);
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L' '))
        reason.pop_back();
    // The reason follows the file name directly in the message, so it brings its own line break;
    // an empty one must not leave a blank line.
    return reason.empty() ? reason : L"\n" + reason;
}

void OpenFailed(HINSTANCE module, HWND owner, const std::wstring& path, DWORD error) {
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED) {
        const UINT id = error == ERROR_SHARING_VIOLATION ? IDS_SHARING_VIOLATION : IDS_ACCESS_DENIED;
        Box(module, owner, ovw::FillIn(ovw::LoadResourceString(module, id), {path}), MB_ICONSTOP);
        return;
    }
    Box(module, owner, ovw::FillIn(ovw::LoadResourceString(module, IDS_CANNOT_OPEN_FILE), {path, SystemReason(error)}),
        MB_ICONEXCLAMATION);
}

}  // namespace

bool ReadDocumentFile(HINSTANCE module, HWND owner, const std::wstring& path, uint32_t* format,
                      const ConvTable& table, SurrogateMap& map, DocText* doc) {
    // Sharing for reading only means that a file another program holds open for writing fails with
    // a sharing violation.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        OpenFailed(module, owner, path, GetLastError());
        return false;
    }
    base::Bytes bytes;
    LARGE_INTEGER size{};
    // Below 2^31 bytes the size fits the DWORD of a single ReadFile call.
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart < (LONGLONG(1) << 31);
    if (ok) {
        bytes.resize(size_t(size.QuadPart));
        DWORD read = 0;
        // An empty file counts as read without a call, and a short read counts as a failure.
        ok = bytes.empty() || (ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr) && read == bytes.size());
    }
    // Taken before CloseHandle, which may overwrite the thread's last error.
    const DWORD error = ok ? 0 : GetLastError();
    CloseHandle(file);
    if (!ok) {
        OpenFailed(module, owner, path, error);
        return false;
    }
    const DocStart start =
        CheckDocumentStart(*format, bytes, [&](int messageId) { return ShowTriWarn(module, owner, messageId); });
    // Neither the caller's format nor its document has been touched yet, so a cancel leaves both
    // as they were.
    if (start.cancelled) return false;
    *format = start.format;
    *doc = DecodeDocument(bytes, start, table, map);
    return true;
}

bool WriteDocumentFile(HINSTANCE module, HWND owner, const std::wstring& path, uint32_t format,
                       const std::vector<DocLine>& lines, const ConvTable& table, const SurrogateMap& map) {
    const std::string bytes = EncodeDocument(format, lines, table, map);
    const base::ByteSpan span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // A read-only file is not written over, as the system refuses to open one for writing.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set and would look read-only; testing for it first lets
    // a file that does not exist yet be created.
    const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    if (!readOnly && base::WriteFileReplacing(std::filesystem::path(path), span)) return true;
    Box(module, owner, ovw::FillIn(ovw::LoadResourceString(module, IDS_CANNOT_OPEN), {path}), MB_ICONSTOP);
    return false;
}

}  // namespace conv

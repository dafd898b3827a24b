/*
 * Reads and writes one INI file through the system's private profile calls, under a narrow and a
 * wide form of its path. Texts and lists are fetched with a buffer that grows until they fit, and
 * lists are then split at their zeros. The 8-bit calls first check that the narrow path could be
 * made, while the wide calls need no such check. Deletions are writes with a null value or key, so
 * null arguments are stopped before they reach the system.
 */
#include "compat/win/ProfileFile.h"

#include "base/core/AnsiText.h"

#include <utility>

namespace ovw {

namespace {

// Calls `read(buffer, size)` with a growing buffer until the answer fits: the system answers size - 1 (size - 2
// for lists) when it cut the text short. Lists start with more room, as a value rarely needs it.
template <class C, class Read>
std::basic_string<C> ReadWhole(Read read, DWORD room) {
    // `room` is what a cut answer falls short of the buffer: 1 for a value, 2 for a list. A value
    // answering 255 in a buffer of 256 may be cut, so it is read again with 512; 254 is surely
    // whole. A list answering 4094 of 4096 goes on to 8192. At 2^26 characters the growth ends and
    // the answer is taken as it is.
    for (DWORD size = room > 1 ? 4096 : 256;; size *= 2) {
        std::basic_string<C> buffer(size, C(0));
        const DWORD n = read(buffer.data(), size);
        if (n + room < size || size >= (DWORD(1) << 26)) {
            buffer.resize(n);
            return buffer;
        }
    }
}

// A list of texts each ended by a zero, the list by another.
template <class C>
std::vector<std::basic_string<C>> Split(const std::basic_string<C>& list) {
    std::vector<std::basic_string<C>> out;
    for (size_t at = 0; at < list.size();) {
        size_t end = list.find(C(0), at);
        if (end == std::basic_string<C>::npos) end = list.size();
        // Empty texts are skipped, so a closing zero counted in the list adds no entry: "a\0b\0\0"
        // gives "a" and "b".
        if (end > at) out.emplace_back(list, at, end - at);
        at = end + 1;
    }
    return out;
}

}  // namespace

// The class declares the narrow path before the wide one, so it is already filled when it is
// widened here.
ProfileFile::ProfileFile(std::string path) : narrowPath_(std::move(path)), widePath_(base::WidenAnsi(narrowPath_)) {}

ProfileFile::ProfileFile(std::wstring path) : widePath_(std::move(path)) {
    narrowReachable_ = base::NarrowAnsiPath(widePath_, &narrowPath_);
}

std::string ProfileFile::String(const char* section, const char* key, const char* fallback) const {
    // A null fallback could not be made into the string returned below.
    if (!fallback) fallback = "";
    if (!narrowReachable_) return fallback;
    // A null section asks for the section names and a null key for the section's keys; both
    // answers are lists, hence the 2.
    return ReadWhole<char>([&](char* b, DWORD n) {
        return GetPrivateProfileStringA(section, key, fallback, b, n, narrowPath_.c_str());
    }, key && section ? 1 : 2);
}

std::wstring ProfileFile::String(const wchar_t* section, const wchar_t* key, const wchar_t* fallback) const {
    if (!fallback) fallback = L"";
    return ReadWhole<wchar_t>([&](wchar_t* b, DWORD n) {
        return GetPrivateProfileStringW(section, key, fallback, b, n, widePath_.c_str());
    }, key && section ? 1 : 2);
}

int ProfileFile::Int(const char* section, const char* key, int fallback) const {
    if (!narrowReachable_) return fallback;
    // The system answers an unsigned number; the cast brings a negative value back, 4294967295 as
    // -1.
    return int(GetPrivateProfileIntA(section, key, fallback, narrowPath_.c_str()));
}

int ProfileFile::Int(const wchar_t* section, const wchar_t* key, int fallback) const {
    return int(GetPrivateProfileIntW(section, key, fallback, widePath_.c_str()));
}

bool ProfileFile::Write(const char* section, const char* key, const char* value) const {
    return narrowReachable_ && WritePrivateProfileStringA(section, key, value, narrowPath_.c_str()) != FALSE;
}

bool ProfileFile::Write(const wchar_t* section, const wchar_t* key, const wchar_t* value) const {
    return WritePrivateProfileStringW(section, key, value, widePath_.c_str()) != FALSE;
}

bool ProfileFile::WriteInt(const char* section, const char* key, int value) const {
    return Write(section, key, std::to_string(value));
}

bool ProfileFile::WriteInt(const wchar_t* section, const wchar_t* key, int value) const {
    return Write(section, key, std::to_wstring(value));
}

bool ProfileFile::DeleteKey(const char* section, const char* key) const {
    // A null value deletes the key. A null key would delete the whole section instead, so it is
    // refused here.
    return key && Write(section, key, static_cast<const char*>(nullptr));
}

bool ProfileFile::DeleteKey(const wchar_t* section, const wchar_t* key) const {
    return key && Write(section, key, static_cast<const wchar_t*>(nullptr));
}

bool ProfileFile::DeleteSection(const char* section) const {
    // A null key deletes the section with all its keys. With a null section too, the call would be
    // the one Flush makes, so that is refused.
    return section && narrowReachable_ && WritePrivateProfileStringA(section, nullptr, nullptr, narrowPath_.c_str()) != FALSE;
}

bool ProfileFile::DeleteSection(const wchar_t* section) const {
    return section && WritePrivateProfileStringW(section, nullptr, nullptr, widePath_.c_str()) != FALSE;
}

std::vector<std::string> ProfileFile::Sections() const {
    return Split(String(static_cast<const char*>(nullptr), nullptr, ""));
}

std::vector<std::string> ProfileFile::Keys(const char* section) const {
    return section ? Split(String(section, nullptr, "")) : std::vector<std::string>{};
}

std::vector<std::wstring> ProfileFile::Keys(const wchar_t* section) const {
    return section ? Split(String(section, nullptr, L"")) : std::vector<std::wstring>{};
}

std::vector<std::string> ProfileFile::SectionLines(const char* section) const {
    if (!section || !narrowReachable_) return {};
    return Split(ReadWhole<char>([&](char* b, DWORD n) {
        return GetPrivateProfileSectionA(section, b, n, narrowPath_.c_str());
    }, 2));
}

bool ProfileFile::WriteSection(const char* section, const std::vector<std::string>& lines) const {
    if (!section || !narrowReachable_) return false;
    if (lines.empty()) return DeleteSection(section);
    std::string block;
    // Each line gets its own zero and the block one more: "a=1" and "b=2" become "a=1\0b=2\0\0". A
    // line must not be empty, since its lone zero would end the block there.
    for (const std::string& line : lines) block.append(line).push_back('\0');
    block.push_back('\0');
    // The section goes first, so that its keys are written in the lines' order and none of the old ones stays.
    DeleteSection(section);
    return WritePrivateProfileSectionA(section, block.data(), narrowPath_.c_str()) != FALSE;
}

void ProfileFile::Flush() const {
    // the system answers FALSE for a flush, whatever came of it
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, widePath_.c_str());
}

}  // namespace ovw

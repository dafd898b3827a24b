// One settings file in the system's INI form, read and written through the system's profile calls (which keep
// a cache of it; Flush writes that out).
//
// A file named by 8-bit text is read and written with 8-bit texts, and by wide text with wide texts: each call
// goes to the system in the form of its texts, so the file keeps the encoding it has. A file named in the other
// form is reached by its name converted (an 8-bit name widened through the system's code page; a wide name that
// the code page cannot spell is not reached by 8-bit calls, which then read their fallback and write nothing).
// A read answers the whole value, whatever its length.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace ovw {

class ProfileFile {
public:
    explicit ProfileFile(std::string path);
    explicit ProfileFile(std::wstring path);
    explicit ProfileFile(const char* path) : ProfileFile(std::string(path ? path : "")) {}
    explicit ProfileFile(const wchar_t* path) : ProfileFile(std::wstring(path ? path : L"")) {}

    const std::string& Path() const { return narrowPath_; }
    const std::wstring& WidePath() const { return widePath_; }

    // The key's value, or `fallback` when the file, the section or the key is missing.
    std::string String(const char* section, const char* key, const char* fallback = "") const;
    std::wstring String(const wchar_t* section, const wchar_t* key, const wchar_t* fallback = L"") const;
    // The key's value read as the system reads a number (its leading digits, with a sign), else `fallback`.
    int Int(const char* section, const char* key, int fallback) const;
    int Int(const wchar_t* section, const wchar_t* key, int fallback) const;

    // Writes the key's value (making the file and the section as needed); false when the system could not.
    bool Write(const char* section, const char* key, const char* value) const;
    bool Write(const wchar_t* section, const wchar_t* key, const wchar_t* value) const;
    bool Write(const char* section, const char* key, const std::string& value) const {
        return Write(section, key, value.c_str());
    }
    bool Write(const wchar_t* section, const wchar_t* key, const std::wstring& value) const {
        return Write(section, key, value.c_str());
    }
    bool WriteInt(const char* section, const char* key, int value) const;
    bool WriteInt(const wchar_t* section, const wchar_t* key, int value) const;

    bool DeleteKey(const char* section, const char* key) const;
    bool DeleteKey(const wchar_t* section, const wchar_t* key) const;
    bool DeleteSection(const char* section) const;
    bool DeleteSection(const wchar_t* section) const;

    // The names of the file's sections, and of a section's keys, in the file's order.
    std::vector<std::string> Sections() const;
    std::vector<std::string> Keys(const char* section) const;
    std::vector<std::wstring> Keys(const wchar_t* section) const;
    // A section's lines ("key=value", and what else it holds) in the file's order; and the section replaced
    // by the lines given, in their order (no lines: the section is deleted).
    std::vector<std::string> SectionLines(const char* section) const;
    bool WriteSection(const char* section, const std::vector<std::string>& lines) const;

    // Writes what the system keeps of the file out to it.
    void Flush() const;

private:
    std::string narrowPath_;
    std::wstring widePath_;
    bool narrowReachable_ = true;
};

}  // namespace ovw

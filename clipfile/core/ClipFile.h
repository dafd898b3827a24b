// The clip file (.mmd) and the clip list: media entries, each with its named clips (a mark-in and a mark-out
// point in the time format of the media's device), kept in insertion order, and their profile-text form: one
// section per media entry, one "clip=in, out" key per clip. Shared by the clip editor, the authoring program's
// media dialogs and the lesson compiler. Platform-neutral: the text is parsed and written here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clipdesk {

inline constexpr size_t kMaxMediaName = 259;   // characters of a media name
inline constexpr size_t kMaxClipName = 27;     // characters of a clip name
inline constexpr size_t kMaxValue = 24;        // characters of a "in, out" value
// Bytes of a clip file that is read: far above any list a teacher keeps (60,000 media take about 2 MB); a
// larger file is refused whole, never read in part.
inline constexpr size_t kMaxClipFileBytes = size_t(64) << 20;

struct ClipRecord {
    std::string name;
    uint32_t markIn = 0, markOut = 0;
};

struct MediaEntry {
    std::string name;   // a full path when added while the program runs; the section name when read
    std::vector<ClipRecord> clips;
};

// The part of a name after its last backslash (the whole name when it has none, when its only backslash is
// its first character, or when it ends with one).
std::string FileNameWithoutFolder(std::string_view name);

class ClipList {
public:
    // Each gives false and changes nothing for an index of -1 or past the end, or a name that is empty or
    // too long.
    bool AddMediaEntry(std::string_view name);
    bool DeleteMediaEntry(int index);          // an empty list: true
    void ClearMediaEntries() { entries_.clear(); }
    bool GetMediaName(int index, std::string* out) const;
    bool SetMediaName(int index, std::string_view name);
    bool AddClip(int entry, std::string_view name, uint32_t markIn, uint32_t markOut);
    bool DeleteClip(int entry, int clip);
    bool GetClipMarks(int entry, int clip, uint32_t* markIn, uint32_t* markOut) const;
    bool SetClipMarks(int entry, int clip, uint32_t markIn, uint32_t markOut);
    // Any clip of any entry with exactly this name (letter case counts).
    bool ClipNameExists(std::string_view name) const;

    const std::vector<MediaEntry>& Entries() const { return entries_; }

private:
    std::vector<MediaEntry> entries_;
};

// A line of a clip file that was passed over, and why.
struct Skipped {
    int line = 0;
    std::string why;
};

// Reads a clip file's text into an empty list: a section per media entry in file order, a clip per key.
// Keys and values the format cannot hold (a clip name longer than 27 characters, a value longer than 24, a
// value that is not two numbers split by a comma, a key line outside any section) are passed over and listed
// in `skipped`. A section without keys gives an entry without clips.
ClipList ParseClipFile(std::string_view text, std::vector<Skipped>* skipped);

// The clip file's text of a list. A section is named after its media name without the folder, unless two
// entries would then share one section: those keep their whole names, so no entry's clips are lost. An entry
// without clips leaves no section; an empty list gives an empty text.
std::string ClipFileText(const ClipList& list);

// Loads a clip file; none when it cannot be read or is larger than kMaxClipFileBytes (`why` says so).
std::optional<ClipList> LoadClipFile(const std::filesystem::path& path, std::vector<Skipped>* skipped, std::string* why);
// Saves the list: the file is written beside and then replaces the old one, also when the list is empty (the
// file is then emptied). False with `why` when it cannot be written; the old file is then unchanged.
bool SaveClipFile(const ClipList& list, const std::filesystem::path& path, std::string* why);

// The media device name of a media name: the extension of its file name (after the last "." of its last
// component; none for a name without one) is looked up as a key of the "mci extensions" list (`lookup`); a
// non-empty answer replaces the name. False when the name is empty.
bool GetMciDeviceType(std::string* name, const std::function<std::string(std::string_view extension)>& lookup);

}  // namespace clipdesk

// The clip list's operations and its clip-file text.
#include "clipfile/core/ClipFile.h"

#include "base/core/FileIO.h"
#include "base/core/PathNames.h"

#include <charconv>
#include <unordered_map>

namespace clipdesk {
namespace {

bool ValidIndex(int i, size_t n) { return i >= 0 && size_t(i) < n; }

std::string_view Trim(std::string_view s);

// A name the file can hold as a section: not empty, not too long, no line break or "]", no blank at either end.
bool HoldableMediaName(std::string_view name) {
    return !name.empty() && name.size() <= kMaxMediaName && name.find_first_of("]\r\n") == std::string_view::npos &&
           Trim(name) == name;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// A decimal number below 2^32 after optional blanks; the whole field must be it.
bool Number(std::string_view s, uint32_t* v) {
    s = Trim(s);
    if (s.empty()) return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), *v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

std::string FileNameWithoutFolder(std::string_view name) {
    const size_t slash = name.rfind('\\');
    // A name that ends with its backslash would leave nothing to name a section by: it stays whole.
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == name.size()) return std::string(name);
    return std::string(name.substr(slash + 1));
}

bool ClipList::AddMediaEntry(std::string_view name) {
    if (!HoldableMediaName(name)) return false;
    entries_.push_back({std::string(name), {}});
    return true;
}

bool ClipList::DeleteMediaEntry(int index) {
    if (entries_.empty()) return true;
    if (!ValidIndex(index, entries_.size())) return false;
    entries_.erase(entries_.begin() + index);
    return true;
}

bool ClipList::GetMediaName(int index, std::string* out) const {
    out->clear();
    if (!ValidIndex(index, entries_.size())) return false;
    *out = entries_[size_t(index)].name;
    return true;
}

bool ClipList::SetMediaName(int index, std::string_view name) {
    if (!ValidIndex(index, entries_.size()) || !HoldableMediaName(name)) return false;
    entries_[size_t(index)].name = std::string(name);
    return true;
}

bool ClipList::AddClip(int entry, std::string_view name, uint32_t markIn, uint32_t markOut) {
    if (!ValidIndex(entry, entries_.size()) || name.empty() || name.size() > kMaxClipName) return false;
    entries_[size_t(entry)].clips.push_back({std::string(name), markIn, markOut});
    return true;
}

bool ClipList::DeleteClip(int entry, int clip) {
    if (!ValidIndex(entry, entries_.size())) return false;
    auto& clips = entries_[size_t(entry)].clips;
    if (!ValidIndex(clip, clips.size())) return false;
    clips.erase(clips.begin() + clip);
    return true;
}

bool ClipList::GetClipMarks(int entry, int clip, uint32_t* markIn, uint32_t* markOut) const {
    if (!ValidIndex(entry, entries_.size()) || !ValidIndex(clip, entries_[size_t(entry)].clips.size())) return false;
    const ClipRecord& c = entries_[size_t(entry)].clips[size_t(clip)];
    *markIn = c.markIn;
    *markOut = c.markOut;
    return true;
}

bool ClipList::SetClipMarks(int entry, int clip, uint32_t markIn, uint32_t markOut) {
    if (!ValidIndex(entry, entries_.size()) || !ValidIndex(clip, entries_[size_t(entry)].clips.size())) return false;
    ClipRecord& c = entries_[size_t(entry)].clips[size_t(clip)];
    c.markIn = markIn;
    c.markOut = markOut;
    return true;
}

bool ClipList::ClipNameExists(std::string_view name) const {
    for (const MediaEntry& e : entries_)
        for (const ClipRecord& c : e.clips)
            if (c.name == name) return true;
    return false;
}

ClipList ParseClipFile(std::string_view text, std::vector<Skipped>* skipped) {
    ClipList list;
    auto skip = [&](int line, const char* why) {
        if (skipped) skipped->push_back({line, why});
    };
    int line = 0;
    bool inSection = false;
    while (!text.empty()) {
        const size_t eol = text.find('\n');
        std::string_view l = Trim(text.substr(0, eol));
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        ++line;
        if (l.empty() || l[0] == ';') continue;
        if (l[0] == '[') {
            const size_t close = l.find(']');
            const std::string_view name = close == std::string_view::npos ? std::string_view() : Trim(l.substr(1, close - 1));
            inSection = list.AddMediaEntry(name);
            if (!inSection) skip(line, "a section name that is empty, unclosed or longer than 259 characters");
            continue;
        }
        if (!inSection) {
            skip(line, "a key outside any section");
            continue;
        }
        const size_t eq = l.find('=');
        if (eq == std::string_view::npos) {
            skip(line, "a line that is no key (a clip line is: name=in, out)");
            continue;
        }
        const std::string_view key = Trim(l.substr(0, eq)), value = Trim(l.substr(eq + 1));
        if (key.empty() || key.size() > kMaxClipName) {
            skip(line, "a clip name that is empty or longer than 27 characters");
            continue;
        }
        const size_t comma = value.find(',');
        uint32_t in = 0, out = 0;
        if (value.size() > kMaxValue || comma == std::string_view::npos || !Number(value.substr(0, comma), &in) ||
            !Number(value.substr(comma + 1), &out)) {
            skip(line, "a clip line is: name=in, out (two whole numbers, in at most 24 characters)");
            continue;
        }
        list.AddClip(int(list.Entries().size()) - 1, key, in, out);
    }
    return list;
}

namespace {
// The section of a media name: its name without the folder, or its whole name when a blank after the folder
// would be lost on reading.
std::string SectionTitle(const std::string& name) {
    const std::string title = FileNameWithoutFolder(name);
    return Trim(title) == title ? title : name;
}
}  // namespace

std::string ClipFileText(const ClipList& list) {
    const auto& entries = list.Entries();
    // Each title once, and how many written sections would share it: a file of thousands of entries is saved
    // in time that grows with its length, not with its square.
    std::vector<std::string> titles(entries.size());
    std::unordered_map<std::string_view, size_t> sharing;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].clips.empty()) continue;
        titles[i] = SectionTitle(entries[i].name);
    }
    for (size_t i = 0; i < entries.size(); ++i)
        if (!entries[i].clips.empty()) ++sharing[titles[i]];
    std::string text;
    for (size_t i = 0; i < entries.size(); ++i) {
        const MediaEntry& e = entries[i];
        if (e.clips.empty()) continue;
        // Two media of one name in different folders: each keeps its folder.
        const std::string& section = sharing[titles[i]] > 1 ? e.name : titles[i];
        text += '[';
        text += section;
        text += "]\r\n";
        for (const ClipRecord& c : e.clips) {
            text += c.name;
            text += '=';
            text += std::to_string(c.markIn);
            text += ", ";
            text += std::to_string(c.markOut);
            text += "\r\n";
        }
    }
    return text;
}

std::optional<ClipList> LoadClipFile(const std::filesystem::path& path, std::vector<Skipped>* skipped, std::string* why) {
    base::Bytes bytes;
    std::string error;
    if (!base::ReadFileBytes(path, kMaxClipFileBytes, &bytes, &error)) {
        if (why) *why = error;
        return std::nullopt;
    }
    return ParseClipFile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), skipped);
}

bool SaveClipFile(const ClipList& list, const std::filesystem::path& path, std::string* why) {
    const std::string text = ClipFileText(list);
    return base::WriteFileReplacing(path, base::ByteSpan(reinterpret_cast<const uint8_t*>(text.data()), text.size()), why);
}

bool GetMciDeviceType(std::string* name, const std::function<std::string(std::string_view extension)>& lookup) {
    if (!name || name->empty()) return false;
    // The extension of the file name alone, as the media interface takes it: a dot in a folder's name
    // ("C:\Users\j.smith\clip.wav") never starts one.
    const std::string device = lookup ? lookup(base::ExtensionOf(*name)) : std::string();
    if (!device.empty()) *name = device;
    return true;
}

}  // namespace clipdesk

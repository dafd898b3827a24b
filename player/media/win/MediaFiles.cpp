// Where media is found: the player's settings (the media folder, the recording format), the lesson's folder,
// and the lesson's clip list beside it.
#include "player/media/win/MediaState.h"

#include "base/core/AnsiText.h"
#include "base/core/FileIO.h"
#include "base/core/PathNames.h"
#include "compat/win/Guards.h"
#include "compat/win/ProfileFile.h"

#include <algorithm>
#include <filesystem>

namespace mediawin {

std::string Setting(const char* key, const char* fallback) {
    if (S().ini.empty()) return fallback;
    return ovw::ProfileFile(S().ini).String("WinOrvan", key, fallback);
}

std::string MediaFolder() { return Setting("Multimedia", ""); }

std::string LessonFolder() { return S().hooks.lessonFolder ? S().hooks.lessonFolder() : std::string(); }

bool FileExists(const std::string& path) {
    const DWORD a = GetFileAttributesW(base::WidenAnsi(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string FindMedia(const std::string& name) {
    const std::string lesson = LessonFolder();
    const std::string here = base::JoinPath(lesson, name);
    if (FileExists(here)) return here;
    const std::string_view title = base::FileNameOf(name);
    const std::string folder = MediaFolder();
    if (const std::string there = base::JoinPath(folder, title); !folder.empty() && FileExists(there)) return there;
    if (const std::string beside = base::JoinPath(lesson, title); FileExists(beside)) return beside;
    return here;
}

bool RefusedBeyondCodePage(const std::string& name) {
    if (std::all_of(name.begin(), name.end(), [](char c) { return uint8_t(c) < 0x80; })) return false;
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), int(name.size()), nullptr, 0);
    if (n <= 0) return false;
    std::u16string wide(size_t(n), u'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), int(name.size()),
                        reinterpret_cast<wchar_t*>(wide.data()), n);
    std::string narrowed;
    return !Lsn_NarrowFileName(wide, &narrowed);
}

std::string ClipListPath() {
    const std::string lesson = S().hooks.lessonFile ? S().hooks.lessonFile() : std::string();
    if (lesson.empty()) return {};
    return lessonfile::WithExtension(lesson, ".ovm");
}

bool EnsureClipList() {
    MediaState& s = S();
    if (s.clipsLoaded) return true;
    ovw::WaitCursor wait;
    const std::string path = ClipListPath();
    if (path.empty()) return false;
    std::vector<uint8_t> bytes;
    if (!base::ReadFileBytes(std::filesystem::path(base::WidenAnsi(path)), 1 << 20, &bytes)) return false;
    if (!s.clips.Parse(bytes, nullptr)) return false;
    for (const std::string& f : s.clips.Files())
        if (!lessonfile::IsLessonMediaName(f, nullptr)) {
            s.clips.Clear();
            return false;
        }
    s.clipsLoaded = true;
    // The clip player's defaults come with the list.
    ResetClipView();
    MediaBar_ShowIfWanted();
    return true;
}

void DropClipList() {
    S().clips.Clear();
    S().clipsLoaded = false;
}

void ResetClipView() {
    MediaState& s = S();
    s.videoRect = RECT{};
    s.sourcePercent = media::Rect{0, 0, 100, 100};
    s.clipChannels = media::kChannelsBoth;
}

}  // namespace mediawin

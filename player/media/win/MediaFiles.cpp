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
    // Before Media_Install has given a settings file, or when it gave none, the caller's default
    // holds and no file is read.
    if (S().ini.empty()) return fallback;
    return ovw::ProfileFile(S().ini).String("WinOrvan", key, fallback);
}

std::string MediaFolder() { return Setting("Multimedia", ""); }

std::filesystem::path LessonFolder() {
    return S().session ? S().session->Folder() : std::filesystem::path();
}

std::wstring DeviceFolder(const std::filesystem::path& folder) {
    const std::wstring wide = folder.wstring();
    std::string narrow;
    // The original spelling is returned whenever the code page can hold it; the narrow copy only
    // serves as the test.
    if (wide.empty() || base::NarrowAnsiPath(wide, &narrow)) return wide;
    // The media devices open their files through 8-bit calls: a folder the code page cannot spell goes by its
    // short form, where the file system keeps one.
    if (base::NarrowAnsiPathOrShortForm(wide, &narrow)) return base::WidenAnsi(narrow);
    return wide;
}

bool FileExists(const std::wstring& path) {
    const DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// For the name snd\a.wav, with the lesson in C:\L and the media folder D:\M, the places tried are
// C:\L\snd\a.wav, D:\M\a.wav and C:\L\a.wav.
std::wstring FindMedia(const std::string& name) {
    const std::wstring lesson = DeviceFolder(LessonFolder());
    const std::wstring wideName = base::WidenAnsi(name);
    const std::wstring here = base::JoinPath(lesson, wideName);
    if (FileExists(here)) return here;
    const std::wstring_view title = base::FileNameOf(wideName);
    const std::wstring folder = base::WidenAnsi(MediaFolder());
    if (const std::wstring there = base::JoinPath(folder, title); !folder.empty() && FileExists(there)) return there;
    if (const std::wstring beside = base::JoinPath(lesson, title); FileExists(beside)) return beside;
    return here;
}

// A name is taken for UTF-8 only if it has a byte of 0x80 or more and the whole of it decodes
// strictly. A lone 0xE9 before a full stop fails that, so the name counts as code page text and
// false is returned.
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

std::filesystem::path ClipListPath() {
    return S().session ? S().session->Beside(".ovm") : std::filesystem::path();
}

bool EnsureClipList() {
    MediaState& s = S();
    if (s.clipsLoaded) return true;
    ovw::WaitCursor wait;
    const std::filesystem::path path = ClipListPath();
    if (path.empty()) return false;
    std::vector<uint8_t> bytes;
    if (!base::ReadFileBytes(path, 1 << 20, &bytes)) return false;
    if (!s.clips.Parse(bytes, nullptr)) return false;
    // One refused name rejects the whole list. It is emptied and clipsLoaded stays false, so the
    // next call reads the file again instead of working with part of a list.
    for (const std::string& f : s.clips.Files())
        if (!lessonfile::IsLessonMediaName(f, nullptr)) {
            s.clips.Clear();
            return false;
        }
    s.clipsLoaded = true;
    // The clip player's defaults come with the list.
    ResetClipView();
    // A request for the controls that came before anything was open may only have been remembered;
    // it is honoured here.
    MediaBar_ShowIfWanted();
    return true;
}

void DropClipList() {
    // Both go together: with the flag left set, EnsureClipList would report an empty list as
    // loaded.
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

// The file commands: new, open and save of clip files with their questions, and the recording saved as a
// wave file; the window's title names the clip file.
#include "clipdesk/win/ClipDeskInternal.h"

#include "base/core/AnsiText.h"
#include "compat/win/ResourceText.h"

#include <commdlg.h>

#include <filesystem>

namespace clipdesk {

namespace {

void SetTitle(bool withFile) {
    Editor& e = E();
    std::wstring caption = Str(IDS_CD_CAPTION);
    caption = caption.substr(0, caption.find(L':'));
    if (withFile && !e.clipPath.empty()) {
        wchar_t title[MAX_PATH] = {};
        if (GetFileTitleW(e.clipPath.c_str(), title, MAX_PATH) == 0) caption += L": " + std::wstring(title).substr(0, 24);
    }
    SetWindowTextW(e.main, caption.c_str());
}

}  // namespace

void ClearClipFile() {
    Editor& e = E();
    ResetMediaLists();
    e.recordingSaved = true;
    e.clean = true;
    e.clipPath.clear();
    SetTitle(false);
}

bool ClipFileDialog(bool save, std::wstring* path) {
    Editor& e = E();
    const std::wstring filter = ovw::LoadResourceFilter(e.instance, IDS_CD_CLIP_FILTER);
    std::wstring file = save ? e.clipPath : std::wstring();
    // A save may name a file that does not exist yet.
    if (!FileDialog(save, filter, OFN_HIDEREADONLY | OFN_SHOWHELP | OFN_PATHMUSTEXIST | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST),
                    &file, L"mmd"))
        return false;
    // The file opened is the one chosen, which the dialog found; a file saved gets the clip files' extension
    // when it was given another.
    *path = save ? FileOfKind(file, L"mmd") : file;
    return true;
}

// The recording question before a command; false when the command stops.
bool RecordingQuestion() {
    Editor& e = E();
    if (e.recordingSaved) return true;
    const int answer = AskToSave(IDS_CD_SAVE_WAVE);
    if (answer == IDCANCEL) return false;
    if (answer == IDYES) return SaveRecordedWave(true) && e.recordingSaved;
    StopMedia(false);
    RemoveSelectedMedia();
    e.recordingSaved = true;
    if (e.list.Entries().empty()) e.clean = true;
    return true;
}

bool ClipQuestion(UINT stringId) {
    Editor& e = E();
    if (e.clean) return true;
    const int answer = AskToSave(stringId);
    if (answer == IDCANCEL) return false;
    if (answer == IDYES) {
        SaveCommand(true);
        return e.clean;
    }
    return true;
}

void SaveCommand(bool ask) {
    Editor& e = E();
    if (!RecordingQuestion()) return;
    std::wstring path = e.clipPath;
    if ((ask || path.empty()) && !ClipFileDialog(true, &path)) return;
    ClipDesk_SaveClipFile(path);
}

bool SaveRecordedWave(bool ask) {
    Editor& e = E();
    std::wstring path = base::WidenAnsi(e.saveName);
    if (ask || path.empty()) {
        const MciDeviceEntry* wave = e.devices.FindByType(kWaveAudio);
        std::wstring filter = base::WidenAnsi(wave ? wave->filter : "*.wav");
        const std::wstring filters = filter + L'\0' + filter + L'\0' + L'\0';
        if (!FileDialog(true, filters, OFN_HIDEREADONLY | OFN_SHOWHELP | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT, &path, L"wav"))
            return false;
    }
    return ClipDesk_SaveRecordedWave(path);
}

}  // namespace clipdesk

using namespace clipdesk;

bool ClipDesk_OpenClipFile(const std::wstring& path) {
    Editor& e = E();
    ClearClipFile();
    std::vector<Skipped> skipped;
    std::string why;
    auto loaded = LoadClipFile(std::filesystem::path(path), &skipped, &why);
    if (!loaded) {
        Message(0, MB_OK | MB_ICONEXCLAMATION, path + L"\n\n" + base::WidenAnsi(why));
        return false;
    }
    e.list = std::move(*loaded);
    e.clipPath = path;
    // Every media keeps its place in the list, also one whose device is not installed here or whose file is
    // missing: its clips go into the next save as they came. The extension list is read once for the whole
    // file, and the media list is drawn once when it is full: a file of tens of thousands of media opens in
    // time that grows with its length.
    const ExtensionPairs extensions = ExtensionList();
    HWND media = GetDlgItem(e.main, IDC_CD_MEDIA);
    SendMessageW(media, WM_SETREDRAW, FALSE, 0);
    SendMessageW(media, CB_INITSTORAGE, WPARAM(e.list.Entries().size()), LPARAM(e.list.Entries().size() * 64));
    size_t missing = 0;
    std::wstring firstMissing;
    bool firstIsMissing = false;
    for (const auto& entry : e.list.Entries()) {
        std::wstring shown;
        if (!GetMediaDisplayName(entry.name, &shown, 24, &extensions))
            shown = base::WidenAnsi(FileNameWithoutFolder(entry.name)).substr(0, 24);
        SendMessageW(media, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
        // A media file is found as the device finds it: a bare name from the current folder.
        const MciDeviceEntry* d = e.devices.FindByDriver(DeviceNameOf(entry.name, extensions));
        const std::wstring wide = base::WidenAnsi(entry.name);
        if (d && !d->filter.empty() && GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES) {
            if (missing++ == 0) {
                firstMissing = wide;
                firstIsMissing = &entry == &e.list.Entries().front();
            }
        }
    }
    SendMessageW(media, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(media, nullptr, TRUE);
    SendMessageW(media, CB_SETCURSEL, 0, 0);
    // Missing media are named once, the first by its name and the others by their count; the first media is
    // then not opened, so that its absence is not told twice.
    if (missing == 1)
        Message(0, MB_OK | MB_ICONEXCLAMATION, ovw::FillIn<wchar_t>(Str(IDS_CD_MEDIA_MISSING), {firstMissing}));
    else if (missing > 1)
        Message(0, MB_OK | MB_ICONEXCLAMATION,
                ovw::FillIn<wchar_t>(Str(IDS_CD_MEDIA_MISSING_MANY), {firstMissing, std::to_wstring(missing - 1)}));
    OpenSelectedMedia(!firstIsMissing);
    SetTitle(true);
    return true;
}

bool ClipDesk_SaveClipFile(const std::wstring& path) {
    Editor& e = E();
    std::string why;
    if (!SaveClipFile(e.list, std::filesystem::path(path), &why)) {
        Message(0, MB_OK | MB_ICONEXCLAMATION, base::WidenAnsi(why));
        return false;
    }
    e.clipPath = path;
    e.clean = true;
    SetTitle(true);
    return true;
}

bool ClipDesk_SaveRecordedWave(const std::wstring& chosen) {
    Editor& e = E();
    const std::wstring wide = FileOfKind(chosen, L"wav");
    std::string path;
    if (!MediaPath8(wide, &path)) return false;
    std::wstring shown;
    if (!GetMediaDisplayName(path, &shown, 255)) return false;
    StopMedia(false);
    if (!SaveRecording(wide, true)) return false;
    const int m = e.SelectedMedia();
    e.list.SetMediaName(m, path);
    e.saveName = path;
    HWND media = GetDlgItem(e.main, IDC_CD_MEDIA);
    if (m >= 0) {
        SendMessageW(media, CB_DELETESTRING, WPARAM(m), 0);
        SendMessageW(media, CB_INSERTSTRING, WPARAM(m), reinterpret_cast<LPARAM>(shown.c_str()));
        SendMessageW(media, CB_SETCURSEL, WPARAM(m), 0);
    }
    e.recordingSaved = true;
    // The saved file is opened again in the recording's place, with the clips named on it.
    const int clip = e.SelectedClip();
    OpenSelectedMedia();
    if (clip >= 0) SendDlgItemMessageW(e.main, IDC_CD_CLIPS, CB_SETCURSEL, WPARAM(clip), 0);
    return true;
}

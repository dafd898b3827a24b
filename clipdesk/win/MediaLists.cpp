// The media list and the clip list of the main window, kept with the clip list in memory: opening the media
// chosen, naming, updating and deleting clips, adding a media file or device.
#include "clipdesk/win/ClipDeskInternal.h"

#include "base/core/AnsiText.h"

namespace clipdesk {

// ---- Clips and media of the lists
void SyncClipMarks(bool store) {
    Editor& e = E();
    const int m = e.SelectedMedia(), c = e.SelectedClip();
    // Without both a selected medium and a selected clip nothing is stored or loaded, and the
    // editor's marks stay as they are.
    if (m < 0 || c < 0) return;
    if (store) {
        e.list.SetClipMarks(m, c, e.marks.in, e.marks.out);
        e.clean = false;
    } else {
        e.list.GetClipMarks(m, c, &e.marks.in, &e.marks.out);
        DrawMarks();
    }
}

void OpenSelectedMedia(bool open) {
    Editor& e = E();
    HWND clips = GetDlgItem(e.main, IDC_CD_CLIPS);
    // Emptied before the selection is looked at, so that no clips of the former medium stay listed
    // when the function returns early.
    SendMessageW(clips, CB_RESETCONTENT, 0, 0);
    const int m = e.SelectedMedia();
    std::string name;
    // GetMediaName refuses -1 and any index past the end, so this check also guards the direct use
    // of m on Entries() below.
    if (!e.list.GetMediaName(m, &name)) return;
    if (open) {
        // With wav=waveaudio in the extension list, "talk.wav" is looked up as "waveaudio"; a
        // driver that is not among the devices is opened with type 0.
        const MciDeviceEntry* d = e.devices.FindByDriver(DeviceNameOf(name));
        OpenMediaDevice(name, d ? d->type : 0);
    }
    for (const auto& c : e.list.Entries()[size_t(m)].clips)
        SendMessageW(clips, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(base::WidenAnsi(c.name).c_str()));
    SendMessageW(clips, CB_SETCURSEL, 0, 0);
    // Must follow the selection of the first clip, since the marks are loaded for whatever clip is
    // selected now.
    SyncClipMarks(false);
    RepaintWave();
}

void RemoveSelectedMedia() {
    Editor& e = E();
    const int m = e.SelectedMedia();
    if (m < 0) return;
    e.list.DeleteMediaEntry(m);
    // The list and the box share their indexes, so an entry has to leave both: once entry 1 of
    // three is gone, the former entry 2 is number 1 in each.
    SendDlgItemMessageW(e.main, IDC_CD_MEDIA, CB_DELETESTRING, WPARAM(m), 0);
    SendDlgItemMessageW(e.main, IDC_CD_MEDIA, CB_SETCURSEL, 0, 0);
    OpenSelectedMedia();
}

void ResetMediaLists() {
    Editor& e = E();
    e.list.ClearMediaEntries();
    CloseMedia(false);
    SendDlgItemMessageW(e.main, IDC_CD_MEDIA, CB_RESETCONTENT, 0, 0);
    SendDlgItemMessageW(e.main, IDC_CD_CLIPS, CB_RESETCONTENT, 0, 0);
}

void NameClip() {
    Editor& e = E();
    if (DialogBoxParamW(e.instance, MAKEINTRESOURCEW(IDD_CD_CLIPNAME), e.main, ClipNameDlgProc, 0) != 1) return;
    // The cut to 24 keeps the name within the 27 characters that AddClip accepts.
    const std::string name = base::NarrowAnsi(DialogName()).substr(0, 24);
    e.clean = false;
    HWND clips = GetDlgItem(e.main, IDC_CD_CLIPS);
    const std::wstring wide = base::WidenAnsi(name);
    // The search covers the whole box and ignores letter case, so "Hello" finds an existing
    // "hello".
    LRESULT at = SendMessageW(clips, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(wide.c_str()));
    if (at == CB_ERR) {
        if (!e.list.AddClip(e.SelectedMedia(), name, e.marks.in, e.marks.out)) return;
        at = SendMessageW(clips, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
        SendMessageW(clips, CB_SETCURSEL, WPARAM(at), 0);
    } else {
        SendMessageW(clips, CB_SETCURSEL, WPARAM(at), 0);
        // A name already listed keeps its stored marks: they replace the editor's marks, not the
        // other way round.
        SyncClipMarks(false);
    }
}

void DeleteSelectedClip() {
    Editor& e = E();
    const int c = e.SelectedClip();
    if (c < 0) return;
    e.clean = false;
    e.list.DeleteClip(e.SelectedMedia(), c);
    SendDlgItemMessageW(e.main, IDC_CD_CLIPS, CB_DELETESTRING, WPARAM(c), 0);
    SendDlgItemMessageW(e.main, IDC_CD_CLIPS, CB_SETCURSEL, 0, 0);
    SyncClipMarks(false);
}

void OpenDeviceMenuItem(size_t n) {
    const MciDeviceEntry* d = E().devices.Get(n);
    if (!d) return;
    std::wstring name = base::WidenAnsi(d->driver);
    // A device with a filter needs a file, and a false return ends here with nothing added; one
    // without a filter is listed under its driver name.
    if (!d->filter.empty() && !ChooseMediaFile(d->product, d->filter, &name)) return;
    ClipDesk_SelectMediaFile(name);
}

}  // namespace clipdesk

using namespace clipdesk;

void ClipDesk_SelectMediaFile(const std::wstring& name) {
    Editor& e = E();
    std::string n;
    if (!MediaPath8(name, &n)) return;
    std::wstring shown;
    if (n.empty()) return;
    if (!GetMediaDisplayName(n, &shown, 24)) {
        ShowOpenFailure(name, 0);
        return;
    }
    HWND media = GetDlgItem(e.main, IDC_CD_MEDIA);
    LRESULT at = SendMessageW(media, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(shown.c_str()));
    if (at == CB_ERR) {
        // The list comes first: a name it refuses, such as one over 259 characters, never reaches
        // the box.
        if (!e.list.AddMediaEntry(n)) return;
        at = SendMessageW(media, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    }
    SendMessageW(media, CB_SETCURSEL, WPARAM(at), 0);
    OpenSelectedMedia();
}

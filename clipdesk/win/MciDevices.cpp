// The clip editor's media devices: the device table found from the system's lists of drivers and file
// extensions, opening a media by its device type, the transport, the status queries and the wave display's
// samples. One media is open at a time.
#include "clipdesk/win/ClipDeskInternal.h"
#include "clipdesk/win/MciNames.h"

#include "base/core/AnsiText.h"
#include "base/core/FileIO.h"
#include "base/core/PathNames.h"
#include "compat/win/ResourceText.h"

#include <algorithm>
#include <digitalv.h>

namespace clipdesk {

namespace {

// Fills a table of MCI devices by opening the drivers one after another, then runs a single media
// through MCI commands on the shared Editor state. Opening a media closes the former one, picks
// the open call by device type, sets the time format and then shows the picture or the wave
// display. Play, record, seek and save work on e.device, and a zero there means that nothing is
// open. Stopping comes before a seek or a close, because it also waits for a running recording to
// end.
std::wstring Wide(const std::string& s) { return base::WidenAnsi(s); }

// Success is an MCI answer of zero. With report off the failure is silent, for callers that have
// another way to try or show their own message.
bool Send(MCIDEVICEID id, UINT msg, DWORD_PTR flags, void* params, bool report) {
    const MCIERROR e = mciSendCommandW(id, msg, flags, reinterpret_cast<DWORD_PTR>(params));
    if (e && report) ShowMciError(e);
    return e == 0;
}

// A closed device and a refused query both read as 0, which looks the same as a real zero.
// MediaTimeFormat asks for itself because it has to tell the two apart.
DWORD Status(MCIDEVICEID id, DWORD item, DWORD flags = 0) {
    if (!id) return 0;
    MCI_STATUS_PARMS p{};
    p.dwItem = item;
    if (mciSendCommandW(id, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT | flags, reinterpret_cast<DWORD_PTR>(&p))) return 0;
    return DWORD(p.dwReturn);
}

// A refused query gives 0, so a device that does not answer a yes-or-no question counts as unable.
DWORD_PTR DevCaps(MCIDEVICEID id, DWORD item) {
    MCI_GETDEVCAPS_PARMS p{};
    p.dwItem = item;
    if (mciSendCommandW(id, MCI_GETDEVCAPS, MCI_GETDEVCAPS_ITEM | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&p))) return 0;
    return p.dwReturn;
}

// Later positions and lengths are bare numbers in this format. A refusal is not shown here;
// OpenMediaDevice treats it as a failed open.
bool SetTimeFormat(MCIDEVICEID id, DWORD format) {
    MCI_SET_PARMS p{};
    p.dwTimeFormat = format;
    return Send(id, MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT, &p, false);
}

// Zeroing the id makes a second close harmless, so CloseMedia may run when nothing is open.
void CloseDevice(MCIDEVICEID* id) {
    if (*id) mciSendCommandW(*id, MCI_CLOSE, MCI_WAIT, 0);
    *id = 0;
}

// Opens a digital video or display device with its window a child of the main window; without `share` when
// a shared open fails and `retry` allows.
bool OpenWithWindow(MCI_DGV_OPEN_PARMSW* p, DWORD flags, bool share, bool retry) {
    p->dwStyle = WS_CHILD;
    p->hWndParent = E().main;
    flags |= MCI_DGV_OPEN_WS | MCI_DGV_OPEN_PARENT | MCI_WAIT;
    // Both tries use the same p, and the one that succeeds leaves the new device id in it for the
    // caller.
    if (share && Send(0, MCI_OPEN, flags | MCI_OPEN_SHAREABLE, p, false)) return true;
    if (share && !retry) return false;
    return Send(0, MCI_OPEN, flags, p, false);
}

// Asks the display device for its window and picture, places the window and puts the picture into it.
void ShowPicture(MCIDEVICEID display, DWORD hwndItem, bool frameToo) {
    Editor& e = E();
    // Status gives 0 when the device names no window; videoWindow is then null, and the move below
    // and the destroying in CloseMedia are skipped.
    e.videoWindow = reinterpret_cast<HWND>(static_cast<UINT_PTR>(Status(display, hwndItem)));
    MCI_DGV_RECT_PARMS where{};
    mciSendCommandW(display, MCI_WHERE, MCI_DGV_WHERE_SOURCE | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&where));
    DrawVideoFrame(true);
    RECT client{};
    GetClientRect(e.main, &client);
    // MCI rectangles carry the width and height in right and bottom. A failed query leaves them 0,
    // and a negative value is raised to 0 because the cast to unsigned would make it huge.
    const Rect r = PlaceVideo(client.right, client.top, client.bottom, uint32_t(std::max<LONG>(where.rc.right, 0)),
                              uint32_t(std::max<LONG>(where.rc.bottom, 0)));
    e.videoArea = r;
    if (e.videoWindow) MoveWindow(e.videoWindow, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    DrawVideoFrame(false);
    MCI_DGV_PUT_PARMS put{};
    // The picture's place is relative to its own window and again given as width and height: an
    // area from 10 to 330 across becomes left 0, right 320.
    put.rc = {0, 0, r.right - r.left, r.bottom - r.top};
    if (frameToo) mciSendCommandW(display, MCI_PUT, MCI_DGV_RECT | MCI_DGV_PUT_FRAME | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&put));
    mciSendCommandW(display, MCI_PUT, MCI_DGV_RECT | MCI_DGV_PUT_DESTINATION | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&put));
}

// Opens the display device of a videodisc: an overlay, else an other-type, else a digital video device.
bool OpenDisplayDevice() {
    Editor& e = E();
    const MciDeviceEntry* d = e.devices.FindByType(kOverlay);
    if (!d) d = e.devices.FindByType(kOtherDevice);
    if (!d) d = e.devices.FindByType(kDigitalVideo);
    // Having no display device is told to the user but counts as success, since on false
    // OpenMediaDevice would close the videodisc as well. e.display stays 0.
    if (!d) {
        MessageBoxW(e.main, ovw::LoadResourceString(e.instance, IDS_CD_NO_OVERLAY).c_str(),
                    ovw::LoadResourceString(e.instance, IDS_CD_CAPTION).c_str(), MB_OK | MB_ICONEXCLAMATION);
        return true;
    }
    const std::wstring driver = Wide(d->driver);
    MCI_DGV_OPEN_PARMSW p{};
    p.lpstrDeviceType = const_cast<LPWSTR>(driver.c_str());
    bool opened = false;
    if (d->type == kOtherDevice) {
        opened = Send(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_SHAREABLE | MCI_WAIT, &p, false) ||
                 Send(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_WAIT, &p, false);
    } else {
        // A shared open is tried first for an overlay; a digital video device goes straight to the
        // unshared one.
        opened = OpenWithWindow(&p, MCI_OPEN_TYPE, d->type == kOverlay, true);
    }
    if (!opened) return false;
    e.display = p.wDeviceID;
    MCI_DGV_WINDOW_PARMSW w{};
    // A device of the other type was opened without a parent, so it is handed the main window to
    // draw in. For the rest the null handle selects the device's default window, made as a child
    // by OpenWithWindow.
    w.hWnd = d->type == kOtherDevice ? e.main : nullptr;
    w.nCmdShow = SW_SHOW;
    mciSendCommandW(e.display, MCI_WINDOW, MCI_DGV_WINDOW_HWND | MCI_DGV_WINDOW_STATE | MCI_WAIT,
                    reinterpret_cast<DWORD_PTR>(&w));
    ShowPicture(e.display, MCI_DGV_STATUS_HWND, true);
    return true;
}

}  // namespace

// The editor's own text stands in when MCI has none for the code or gives an empty one. The box
// belongs to the window that has the focus, not always to the main window.
void ShowMciError(MCIERROR code) {
    Editor& e = E();
    MessageBeep(MB_ICONEXCLAMATION);
    wchar_t text[256] = {};
    std::wstring message = mciGetErrorStringW(code, text, 256) && text[0]
                               ? std::wstring(text)
                               : ovw::LoadResourceString(e.instance, IDS_CD_UNKNOWN_ERROR);
    MessageBoxW(GetFocus(), message.c_str(), ovw::LoadResourceString(e.instance, IDS_CD_CAPTION).c_str(),
                MB_OK | MB_ICONEXCLAMATION);
}

// A media file that no device opened: a box naming the file, with the device's reason when it gave one.
void ShowOpenFailure(const std::wstring& file, MCIERROR code) {
    Editor& e = E();
    MessageBeep(MB_ICONEXCLAMATION);
    std::wstring message;
    if (code) {
        wchar_t text[256] = {};
        const std::wstring reason = mciGetErrorStringW(code, text, 256) && text[0]
                                        ? std::wstring(text)
                                        : ovw::LoadResourceString(e.instance, IDS_CD_UNKNOWN_ERROR);
        message = ovw::FillIn(ovw::LoadResourceString(e.instance, IDS_CD_CANNOT_OPEN), {file, reason});
    } else {
        message = ovw::FillIn(ovw::LoadResourceString(e.instance, IDS_CD_NO_DEVICE_FOR), {file});
    }
    MessageBoxW(e.main, message.c_str(), ovw::LoadResourceString(e.instance, IDS_CD_CAPTION).c_str(),
                MB_OK | MB_ICONEXCLAMATION);
}

// Opens the driver without a file, asks what it can do and closes it again on both ways out. False
// means that the driver did not open or is not kept, and the table is unchanged.
bool ProbeMciDevice(HMENU menu, const std::wstring& driver,
                    const std::vector<std::pair<std::string, std::string>>& extensions) {
    Editor& e = E();
    MCI_OPEN_PARMSW op{};
    op.lpstrDeviceType = const_cast<LPWSTR>(driver.c_str());
    if (mciSendCommandW(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&op))) return false;
    MCIDEVICEID id = op.wDeviceID;
    const uint32_t type = uint32_t(DevCaps(id, MCI_GETDEVCAPS_DEVICE_TYPE));
    if (!KeepDevice(type, DevCaps(id, MCI_GETDEVCAPS_CAN_PLAY) != 0)) {
        CloseDevice(&id);
        return false;
    }
    const bool canRecord = type == kWaveAudio && DevCaps(id, MCI_GETDEVCAPS_CAN_RECORD) != 0;
    wchar_t product[256] = {};
    MCI_INFO_PARMSW info{};
    info.lpstrReturn = product;
    // One less than the buffer, so that the zeroed last character always ends the text.
    info.dwRetSize = 255;
    // A device that gives no product name goes by its driver's name, so that its table entry and
    // menu text are not blank.
    if (mciSendCommandW(id, MCI_INFO, MCI_INFO_PRODUCT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&info)) || !product[0])
        lstrcpynW(product, driver.c_str(), 255);
    MciDeviceEntry entry{base::NarrowAnsi(driver), base::NarrowAnsi(product), {}, type};
    const bool playsFiles = DevCaps(id, MCI_GETDEVCAPS_COMPOUND_DEVICE) != 0;
    // The filter stays empty for a device that takes no files; GetMediaDisplayName reads an empty
    // filter as a media that is the device itself.
    if (playsFiles) entry.filter = BuildExtensionFilter(entry.driver, extensions);
    CloseDevice(&id);
    // The id is taken before the entry is added: the first device gets IDM_CD_DEVICE, the third
    // IDM_CD_DEVICE + 2. Devices left out of the menu use up a number too, so the offset follows
    // the table and not the menu position.
    const UINT item = UINT(IDM_CD_DEVICE + e.devices.Size());
    e.devices.Add(entry);
    // A device past the last menu id is still in the table, so media that name it can be opened.
    if (DeviceInMenu(type) && item <= IDM_CD_DEVICE_LAST)
        AppendMenuW(menu, MF_STRING, item, base::WidenAnsi(DeviceMenuText(entry.product, playsFiles, &e.menuMnemonics)).c_str());
    if (canRecord) EnableWindow(GetDlgItem(e.main, IDC_CD_RECORD), TRUE);
    return true;
}

// Refills the table and the device menu. False means that no driver is named anywhere or that the
// menu ended up without items.
bool BuildDeviceMenu() {
    Editor& e = E();
    HMENU menu = GetSubMenu(GetMenu(e.main), 1);
    DeleteMenu(menu, IDM_CD_DEVICE, MF_BYCOMMAND);
    e.devices.Clear();
    e.menuMnemonics.clear();
    // The names come from the mci section of system.ini; the registry is asked when that section
    // yields none.
    std::vector<std::wstring> drivers = ProfileKeys(L"mci", L"system.ini");
    if (drivers.empty())
        for (const auto& [name, dll] : RegistryValues(kMciDriversKey)) drivers.push_back(name);
    if (drivers.empty()) return false;
    // Read once here and passed to every probe, instead of once for each driver.
    const auto extensions = ExtensionList();
    for (const auto& d : drivers) ProbeMciDevice(menu, d, extensions);
    // GetMenuItemCount gives -1 on failure, which this test catches along with an empty menu.
    if (GetMenuItemCount(menu) <= 0) return false;
    DrawMenuBar(e.main);
    return true;
}

// False means that the media's driver is not in the table, and out is then untouched. A caller
// with many media passes the extension list it has read; without it the device is looked up by the
// name alone.
bool GetMediaDisplayName(const std::string& mediaName, std::wstring* out, size_t length,
                         const ExtensionPairs* extensions) {
    const MciDeviceEntry* d =
        E().devices.FindByDriver(extensions ? DeviceNameOf(mediaName, *extensions) : DeviceNameOf(mediaName));
    if (!d) return false;
    // The media is the device itself, so the product name is shown in place of a file title.
    if (d->filter.empty()) {
        *out = Wide(d->product).substr(0, length);
        return true;
    }
    const std::wstring wide = Wide(mediaName);
    wchar_t title[MAX_PATH] = {};
    // Anything but 0 from GetFileTitleW is a failure; the name is then cut from the path by hand.
    if (GetFileTitleW(wide.c_str(), title, MAX_PATH) != 0)
        lstrcpynW(title, std::wstring(base::FileNameOf(wide)).c_str(), MAX_PATH);
    *out = std::wstring(title).substr(0, length);
    return true;
}

bool ChooseMediaFile(const std::string& product, const std::string& filter, std::wstring* path) {
    Editor& e = E();
    // For the product Sound and the filter *.wav the text begins with Sound (*.wav)|*.wav, and the
    // resource adds the entry for all files.
    std::wstring filters = Wide(product) + L" (" + Wide(filter) + L")|" + Wide(filter) +
                        ovw::LoadResourceString(e.instance, IDS_CD_ALL_FILES);
    // The bars stand for the nulls that the dialog wants between the strings. The null added below
    // and the string's own terminator make the double null that ends the list.
    std::replace(filters.begin(), filters.end(), L'|', L'\0');
    filters.push_back(L'\0');
    path->clear();
    return FileDialog(false, filters, OFN_HIDEREADONLY | OFN_SHOWHELP | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, path, nullptr);
}

// Stopping comes first, while the device id is still valid and a recording can be waited for. It
// is also run when nothing is open, and then just resets the state and the display.
void CloseMedia(bool report) {
    Editor& e = E();
    StopMedia(report);
    if (e.wave) ShowWindow(e.wave, SW_HIDE);
    e.wavePath.clear();
    if (e.videoWindow) DrawVideoFrame(true);
    // Only a child of the main window is destroyed. A display device may have been given the main
    // window itself, which must survive, and the device may already have removed its own.
    if (e.videoWindow && IsWindow(e.videoWindow) && GetParent(e.videoWindow) == e.main) DestroyWindow(e.videoWindow);
    // e.mediaName keeps its value; it is the zeroed id that lets OpenMediaDevice open the same
    // name again.
    CloseDevice(&e.device);
    CloseDevice(&e.display);
    e.videoWindow = nullptr;
    e.type = 0;
    // The marks are emptied and the ids zeroed before the redraws, so that position and length
    // read as 0.
    e.marks = {};
    DrawMarks();
    ShowPosition();
    ShowLength();
}

// For video, animation, wave and sequencer the name is a file; for videodisc and CD audio it goes
// to MCI as the device type. Except when the media is open already, the former one is closed
// first, so after a failure nothing is open.
bool OpenMediaDevice(const std::string& name, uint32_t type) {
    Editor& e = E();
    // The media that is open already stays as it is.
    if (e.device && name == e.mediaName) return true;
    CloseMedia(false);
    e.mediaName = name;
    const std::wstring wide = Wide(name);
    const std::optional<uint32_t> format = TimeFormatFor(type);
    // A type without a time format is one the editor cannot run; code 0 selects the message that
    // gives no reason.
    if (!format) {
        ShowOpenFailure(wide, 0);
        return false;
    }
    bool opened = false;
    switch (type) {
        case kDigitalVideo:
        case kAnimation: {
            MCI_DGV_OPEN_PARMSW p{};
            p.lpstrElementName = const_cast<LPWSTR>(wide.c_str());
            if (!OpenWithWindow(&p, MCI_OPEN_ELEMENT, true, true)) {
                MCIERROR err = mciSendCommandW(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_DGV_OPEN_WS | MCI_DGV_OPEN_PARENT | MCI_WAIT,
                                               reinterpret_cast<DWORD_PTR>(&p));
                ShowOpenFailure(wide, err ? err : MCIERR_CANNOT_LOAD_DRIVER);
                return false;
            }
            e.device = p.wDeviceID;
            opened = true;
            break;
        }
        case kVideodisc: {
            MCI_OPEN_PARMSW p{};
            p.lpstrDeviceType = const_cast<LPWSTR>(wide.c_str());
            const MCIERROR shared = mciSendCommandW(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_SHAREABLE | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&p));
            // The unshared try is the one that reports, so a disc that merely refuses sharing
            // opens without an error box.
            if (shared && !Send(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_WAIT, &p, true)) return false;
            e.device = p.wDeviceID;
            opened = true;
            break;
        }
        case kWaveAudio:
        case kSequencer: {
            MCI_OPEN_PARMSW p{};
            const std::wstring device = Wide(DeviceNameOf(name));
            DWORD flags = MCI_OPEN_ELEMENT | MCI_WAIT;
            // A new recording opens the wave device on no file.
            if (type == kWaveAudio && lstrcmpiW(wide.c_str(), L"Untitled.wav") == 0) {
                // With no file name there is no extension to find the driver by, so the device
                // type is named as well.
                p.lpstrDeviceType = const_cast<LPWSTR>(device.c_str());
                p.lpstrElementName = const_cast<LPWSTR>(L"");
                flags |= MCI_OPEN_TYPE;
            } else {
                // Without a type flag MCI chooses the driver by the file's extension.
                p.lpstrElementName = const_cast<LPWSTR>(wide.c_str());
            }
            if (const MCIERROR err = mciSendCommandW(0, MCI_OPEN, flags, reinterpret_cast<DWORD_PTR>(&p))) {
                ShowOpenFailure(wide, err);
                return false;
            }
            e.device = p.wDeviceID;
            opened = true;
            break;
        }
        case kCdAudio: {
            MCI_OPEN_PARMSW p{};
            p.lpstrDeviceType = const_cast<LPWSTR>(wide.c_str());
            // CD audio is opened shared or not at all; unlike the videodisc it has no second try.
            if (!Send(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_SHAREABLE | MCI_WAIT, &p, true)) return false;
            e.device = p.wDeviceID;
            opened = true;
            break;
        }
        default: return false;
    }
    // Marks, play and seek all count in this format, so a device that refuses it is closed again.
    if (!opened || !SetTimeFormat(e.device, *format)) {
        CloseMedia(false);
        return false;
    }
    // Set after the open and the time format have succeeded; CloseMedia had put it to 0, so the
    // failures above leave it at 0.
    e.type = type;
    if (type == kDigitalVideo || type == kAnimation) {
        MCI_DGV_WINDOW_PARMSW w{};
        w.nCmdShow = SW_SHOW;
        mciSendCommandW(e.device, MCI_WINDOW, MCI_DGV_WINDOW_STATE | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&w));
        ShowPicture(e.device, type == kDigitalVideo ? MCI_DGV_STATUS_HWND : 0x4003, type == kDigitalVideo);
    } else if (type == kVideodisc) {
        // The disc itself is open by now and has to be closed too when its display fails.
        if (!OpenDisplayDevice()) {
            CloseMedia(false);
            ShowMciError(MCIERR_CANNOT_LOAD_DRIVER);
            return false;
        }
    } else {
        // ReadWaveColumns takes its samples from this path. It stays empty for other types, which
        // therefore get no columns.
        if (type == kWaveAudio) e.wavePath = name;
        DrawVideoFrame(true);
        ShowWindow(e.wave, SW_SHOW);
    }
    ShowPosition();
    ShowLength();
    // Both marks start at the media's beginning, asked of the device because it need not be 0.
    e.marks.in = e.marks.out = MediaStart();
    DrawMarks();
    return true;
}

// Starts playing and returns at once; e.playing and the timer are set after the device has
// accepted.
bool PlayRange(uint32_t from, uint32_t to, bool report) {
    Editor& e = E();
    if (!e.device) return false;
    StopTimer();
    // An empty range plays from the start up to that point: with a start of 0, 500 to 500 becomes
    // 0 to 500.
    if (from == to) from = MediaStart();
    MCI_PLAY_PARMS p{};
    p.dwCallback = reinterpret_cast<DWORD_PTR>(e.main);
    p.dwFrom = from;
    p.dwTo = to;
    // MCI_NOTIFY is left out, so a play posts no notice that StopMedia could mistake for the end
    // of a recording.
    if (!Send(e.device, MCI_PLAY, MCI_FROM | MCI_TO, &p, report)) return false;
    e.playing = true;
    StartTimer();
    return true;
}

// Records into the open wave file, or into a new Untitled.wav when the media is of another type.
// An empty saveName makes SaveRecordedWave ask for a file.
bool StartRecording(bool report) {
    Editor& e = E();
    if (e.type != kWaveAudio) {
        CloseMedia(false);
        ClipDesk_SelectMediaFile(L"Untitled.wav");
        e.saveName.clear();
    } else {
        e.list.GetMediaName(e.SelectedMedia(), &e.saveName);
    }
    // Selecting the new media may have failed, so the state is checked here.
    if (!e.device || e.type != kWaveAudio) return false;
    MCI_WAVE_SET_PARMS set{};
    set.wOutput = 0;
    if (!Send(e.device, MCI_SET, MCI_WAVE_OUTPUT | MCI_WAIT, &set, report)) return false;
    // The recording runs on the wave driver's own thread, which is still leaving the driver's code for a moment
    // after Stop has answered; a close in that moment would unload the driver under it and end the program. The
    // driver is kept loaded from the first recording on, so that a close never unloads it.
    static const HMODULE waveDriver = LoadLibraryW(L"mciwave.dll");
    (void)waveDriver;
    MCI_RECORD_PARMS r{};
    r.dwCallback = reinterpret_cast<DWORD_PTR>(e.main);
    // Recording begins at the current position, which in an open wave file need not be its start.
    r.dwFrom = MediaPosition();
    // The notice asked for here is the one StopMedia waits for; without it each stop of a
    // recording would last the full ten seconds.
    if (!Send(e.device, MCI_RECORD, MCI_NOTIFY | MCI_FROM, &r, report)) return false;
    StartTimer();
    e.recording = true;
    // From now on RecordingQuestion asks before a command would lose the recording.
    e.recordingSaved = false;
    return true;
}

// On success the media is left closed, and the caller has to open it again, as
// ClipDesk_SaveRecordedWave does.
bool SaveRecording(const std::wstring& path, bool report) {
    Editor& e = E();
    if (!e.device || path.empty()) return false;
    // Saved beside the target first, so that a failed save leaves the old file as it was; the device holds
    // the file it saved to until it is closed, so it is closed before the saved file takes the target's place.
    const std::wstring beside = path + L".saving";
    MCI_SAVE_PARMSW p{};
    p.lpfilename = beside.c_str();
    if (!Send(e.device, MCI_SAVE, MCI_SAVE_FILE | MCI_WAIT, &p, report)) {
        // The device is still open with the recording in it, so another save can be tried; just
        // the partial file goes.
        DeleteFileW(beside.c_str());
        return false;
    }
    CloseMedia(false);
    if (!base::FlushAndReplace(std::filesystem::path(beside), std::filesystem::path(path))) {
        if (report) ShowMciError(MCIERR_FILE_NOT_SAVED);
        return false;
    }
    return true;
}

bool SeekTo(uint32_t position, bool report) {
    Editor& e = E();
    if (!e.device) return false;
    // Kept before StopMedia, which clears the flag.
    const bool wasPlaying = e.playing;
    StopMedia(true);
    MCI_SEEK_PARMS p{};
    p.dwTo = position;
    const bool ok = Send(e.device, MCI_SEEK, MCI_TO | MCI_WAIT, &p, report);
    // Shown before the result is looked at, so that the display is right after a failed seek too.
    ShowPosition();
    if (!ok) return false;
    // Play goes on to the media's end, not to the end of the earlier range. A seek to the very
    // end, such as 800 of 800, gives PlayRange an empty range, and it plays from the start.
    if (wasPlaying) PlayRange(position, MediaLength(), report);
    return true;
}

// False with no device open, though the flags are cleared all the same. Otherwise the result is
// the device's answer to the stop, whether or not the recording's notice came in time.
bool StopMedia(bool report) {
    Editor& e = E();
    StopTimer();
    if (!e.device) {
        e.recording = e.playing = false;
        return false;
    }
    const bool ok = Send(e.device, MCI_STOP, MCI_WAIT, nullptr, report);
    if (e.recording) {
        // Stop answers before the recording has ended on the driver's thread, which is still writing the last
        // buffers into the recording; a save or a close meanwhile works on data that thread is changing. The
        // recording's notice, posted when it has ended, is waited for (and taken: the recording it tells of is
        // over) for at most ten seconds: on a busy machine the driver's thread may wait that long for its turn.
        const ULONGLONG until = GetTickCount64() + 10000;
        MSG notice;
        while (!PeekMessageW(&notice, e.main, MM_MCINOTIFY, MM_MCINOTIFY, PM_REMOVE)) {
            const ULONGLONG now = GetTickCount64();
            // Leaving here also keeps the unsigned subtraction below from wrapping round.
            if (now >= until) break;
            // Wakes on a posted message, or after 20 milliseconds to look again in case the notice
            // was missed; with 7 left it waits 7.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(std::min<ULONGLONG>(until - now, 20)), QS_POSTMESSAGE);
        }
        // Done while e.recording is still set, so that MediaLength may fall back on the position
        // reached.
        ShowLength();
    }
    else
        ShowPosition();
    e.recording = e.playing = false;
    return ok;
}

uint32_t MediaPosition() { return Status(E().device, MCI_STATUS_POSITION); }
uint32_t MediaStart() { return Status(E().device, MCI_STATUS_POSITION, MCI_STATUS_START); }
// A recording's length is not known to every device while it records: the position it has reached stands for it.
uint32_t MediaLength() { return std::max<uint32_t>(Status(E().device, MCI_STATUS_LENGTH), E().recording ? MediaPosition() : 0); }
// The device's mode tells whether a range is over, since PlayRange asks for no notice at its end.
bool MediaPlaying() { return E().device && Status(E().device, MCI_STATUS_MODE) == MCI_MODE_PLAY; }
// Milliseconds have the value 0 as a time format, so a missing answer needs the empty optional.
std::optional<uint32_t> MediaTimeFormat(bool report) {
    Editor& e = E();
    if (!e.device) return std::nullopt;
    MCI_STATUS_PARMS p{};
    p.dwItem = MCI_STATUS_TIME_FORMAT;
    if (!Send(e.device, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, &p, report)) return std::nullopt;
    return uint32_t(p.dwReturn);
}

// Gives no columns when there is no open wave, the file cannot be opened or no wave data is found
// in it.
std::vector<uint8_t> ReadWaveColumns(uint32_t position, uint32_t count) {
    Editor& e = E();
    if (e.wavePath.empty() || !e.device) return {};
    // Writing is shared because others, the wave device among them, may have the file open.
    HANDLE f = CreateFileW(Wide(e.wavePath).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return {};
    LARGE_INTEGER size{};
    GetFileSizeEx(f, &size);
    // Seeks on every call, so reads may come in any order. A failure gives 0 and the end of the
    // file a short count; the handle must stay open as long as this is used.
    const ReadAt read = [f](uint64_t at, uint8_t* out, size_t n) -> size_t {
        LARGE_INTEGER to{};
        to.QuadPart = LONGLONG(at);
        DWORD got = 0;
        if (!SetFilePointerEx(f, to, nullptr, FILE_BEGIN) || !ReadFile(f, out, DWORD(n), &got, nullptr)) return 0;
        return got;
    };
    std::vector<uint8_t> codes;
    if (const auto data = FindWaveData(read, uint64_t(size.QuadPart))) {
        // The format is the open device's, not parsed from the file here; a value the device does
        // not give is 0.
        const WaveFormat format{Status(e.device, MCI_WAVE_STATUS_CHANNELS), Status(e.device, MCI_WAVE_STATUS_BITSPERSAMPLE),
                                Status(e.device, MCI_WAVE_STATUS_SAMPLESPERSEC)};
        codes = WaveColumns(read, *data, format, position, count);
    }
    CloseHandle(f);
    return codes;
}

}  // namespace clipdesk

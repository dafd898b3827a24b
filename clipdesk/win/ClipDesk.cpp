// The clip editor's main window: its controls, menu and accelerators, the transport and mark commands, the
// media and clip lists, the file commands with their save questions, and the timer that follows the media.
#include "clipdesk/win/ClipDeskInternal.h"

#include "base/core/AnsiText.h"
#include "compat/win/Controls3d.h"
#include "compat/win/Guards.h"
#include "compat/win/ResourceText.h"
#include "compat/win/WindowProc.h"

#include <commdlg.h>

#include <algorithm>
#include <filesystem>

using namespace clipdesk;

namespace {

constexpr wchar_t kMainClass[] = L"WinOrvan Multimedia Editor";
constexpr UINT_PTR kTimerId = 1;
UINT g_commdlgHelp = 0;
WNDPROC g_buttonProc = nullptr, g_comboProc = nullptr, g_scrollProc = nullptr;

std::wstring Str(UINT id) { return ovw::LoadResourceString(E().instance, id); }

void Help(UINT context) { WinHelpW(E().main, L"CLIPDESK.HLP", HELP_CONTEXT, context); }

void SetNumber(int id, uint32_t v) { SetDlgItemTextW(E().main, id, std::to_wstring(v).c_str()); }

// ---- The subclassed controls: Tab and Shift+Tab move the focus among the main window's tab stops.
LRESULT Subclassed(WNDPROC proc, HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    Editor& e = E();
    if (msg == WM_KEYDOWN && wp == VK_TAB) {
        e.focus = GetNextDlgTabItem(e.main, w, GetKeyState(VK_SHIFT) < 0);
        PostMessageW(e.main, WM_SETFOCUS, 0, 0);
        return 0;
    }
    if (msg == WM_GETDLGCODE && proc != g_comboProc) return DLGC_WANTALLKEYS;
    return CallWindowProcW(proc, w, msg, wp, lp);
}

}  // namespace

extern "C" LRESULT CALLBACK ButtonProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_MOUSEMOVE) ShowStatusText(UINT(GetDlgCtrlID(w)));
    return Subclassed(g_buttonProc, w, msg, wp, lp);
}
extern "C" LRESULT CALLBACK ComboBoxProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    return Subclassed(g_comboProc, w, msg, wp, lp);
}
extern "C" LRESULT CALLBACK ScrollBarProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    return Subclassed(g_scrollProc, w, msg, wp, lp);
}

namespace clipdesk {

void StartTimer() {
    Editor& e = E();
    SetTimer(e.main, kTimerId, 150, nullptr);
    e.timer = true;
}

void StopTimer() {
    Editor& e = E();
    if (e.timer) KillTimer(e.main, kTimerId);
    e.timer = false;
}

ScrollRange CurrentRange() {
    const uint32_t length = MediaLength();
    return E().device ? ScrollRangeFor(MediaStart(), length) : ScrollRange{};
}

void ShowPosition() {
    Editor& e = E();
    const uint32_t p = MediaPosition();
    SetNumber(IDC_CD_POSITION, p);
    SetScrollPos(GetDlgItem(e.main, IDC_CD_SCALE), SB_CTL, ThumbFor(p, MediaLength(), CurrentRange()), TRUE);
}

void ShowLength() {
    Editor& e = E();
    SetNumber(IDC_CD_LENGTH, MediaLength());
    const ScrollRange r = CurrentRange();
    SetScrollRange(GetDlgItem(e.main, IDC_CD_SCALE), SB_CTL, r.min, r.max, TRUE);
    ShowPosition();
}

void RepaintWave() {
    HWND w = E().wave;
    if (w && IsWindowVisible(w)) {
        InvalidateRect(w, nullptr, TRUE);
        UpdateWindow(w);
    }
}

int Message(UINT stringId, UINT flags, const std::wstring& text) {
    return MessageBoxW(E().main, text.empty() ? Str(stringId).c_str() : text.c_str(), Str(IDS_CD_CAPTION).c_str(), flags);
}

// A media path as the 8-bit text that clip files and media strings keep; false, after a box that names it,
// when the code page cannot spell it.
bool MediaPath8(const std::wstring& path, std::string* narrow) {
    if (base::NarrowAnsiPath(path, narrow)) return true;
    Message(0, MB_OK | MB_ICONEXCLAMATION, ovw::FillIn<wchar_t>(Str(IDS_CD_PATH_BEYOND_CODE_PAGE), {path}));
    return false;
}

int AskToSave(UINT stringId) { return Message(stringId, MB_YESNOCANCEL | MB_ICONEXCLAMATION); }

bool FileDialog(bool save, const std::wstring& filter, DWORD flags, std::wstring* path, const wchar_t* extension) {
    wchar_t file[MAX_PATH] = {};
    lstrcpynW(file, path->c_str(), MAX_PATH);
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = E().main;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrDefExt = extension;
    ofn.Flags = flags;
    if (!(save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn))) return false;
    *path = file;
    return true;
}

}  // namespace clipdesk

namespace {

// ---- Clips and media of the lists
void SyncClipMarks(bool store) {
    Editor& e = E();
    const int m = e.SelectedMedia(), c = e.SelectedClip();
    if (m < 0 || c < 0) return;
    if (store) {
        e.list.SetClipMarks(m, c, e.marks.in, e.marks.out);
        e.clean = false;
    } else {
        e.list.GetClipMarks(m, c, &e.marks.in, &e.marks.out);
        DrawMarks();
    }
}

void OpenSelectedMedia() {
    Editor& e = E();
    HWND clips = GetDlgItem(e.main, IDC_CD_CLIPS);
    SendMessageW(clips, CB_RESETCONTENT, 0, 0);
    const int m = e.SelectedMedia();
    std::string name;
    if (!e.list.GetMediaName(m, &name)) return;
    const MciDeviceEntry* d = e.devices.FindByDriver(DeviceNameOf(name));
    OpenMediaDevice(name, d ? d->type : 0);
    for (const auto& c : e.list.Entries()[size_t(m)].clips)
        SendMessageW(clips, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(base::WidenAnsi(c.name).c_str()));
    SendMessageW(clips, CB_SETCURSEL, 0, 0);
    SyncClipMarks(false);
    RepaintWave();
}

void RemoveSelectedMedia() {
    Editor& e = E();
    const int m = e.SelectedMedia();
    if (m < 0) return;
    e.list.DeleteMediaEntry(m);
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

void SetTitle(bool withFile) {
    Editor& e = E();
    std::wstring caption = Str(IDS_CD_CAPTION);
    caption = caption.substr(0, caption.find(L':'));
    if (withFile && !e.clipPath.empty()) {
        wchar_t title[MAX_PATH] = {};
        if (GetFileTitleW(e.clipPath.c_str(), title, MAX_PATH) == 0) caption += L":" + std::wstring(title).substr(0, 24);
    }
    SetWindowTextW(e.main, caption.c_str());
}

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
    std::wstring filter = Str(IDS_CD_CLIP_FILTER);
    if (!filter.empty()) {
        const wchar_t sep = filter.back();
        std::replace(filter.begin(), filter.end(), sep, L'\0');
    }
    filter.push_back(L'\0');
    std::wstring file = save ? e.clipPath : std::wstring();
    // A save may name a file that does not exist yet.
    if (!FileDialog(save, filter, OFN_HIDEREADONLY | OFN_SHOWHELP | OFN_PATHMUSTEXIST | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST),
                    &file, L"mmd"))
        return false;
    *path = WithExtension(std::wstring_view(file), L".mmd");
    return true;
}

bool SaveRecordedWave(bool ask);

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

void SaveCommand(bool ask);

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
        const std::wstring spec = filter + L'\0' + filter + L'\0' + L'\0';
        if (!FileDialog(true, spec, OFN_HIDEREADONLY | OFN_SHOWHELP | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT, &path, L"wav"))
            return false;
    }
    return ClipDesk_SaveRecordedWave(path);
}

void NameClip() {
    Editor& e = E();
    if (DialogBoxParamW(e.instance, MAKEINTRESOURCEW(IDD_CD_CLIPNAME), e.main, ClipNameDlgProc, 0) != 1) return;
    const std::string name = base::NarrowAnsi(DialogName()).substr(0, 24);
    e.clean = false;
    HWND clips = GetDlgItem(e.main, IDC_CD_CLIPS);
    const std::wstring wide = base::WidenAnsi(name);
    LRESULT at = SendMessageW(clips, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(wide.c_str()));
    if (at == CB_ERR) {
        if (!e.list.AddClip(e.SelectedMedia(), name, e.marks.in, e.marks.out)) return;
        at = SendMessageW(clips, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
        SendMessageW(clips, CB_SETCURSEL, WPARAM(at), 0);
    } else {
        SendMessageW(clips, CB_SETCURSEL, WPARAM(at), 0);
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
    if (!d->filter.empty() && !ChooseMediaFile(d->product, d->filter, &name)) return;
    ClipDesk_SelectMediaFile(name);
}

void Seek(uint32_t to) {
    SeekTo(to, true);
    RepaintWave();
}

void OnScroll(WPARAM wp) {
    Editor& e = E();
    if (!e.device) return;
    ScrollCode code = ScrollCode::Other;
    switch (LOWORD(wp)) {
        case SB_LINELEFT: code = ScrollCode::LineLeft; break;
        case SB_LINERIGHT: code = ScrollCode::LineRight; break;
        case SB_PAGELEFT: code = ScrollCode::PageLeft; break;
        case SB_PAGERIGHT: code = ScrollCode::PageRight; break;
        case SB_LEFT: code = ScrollCode::Left; break;
        case SB_RIGHT: code = ScrollCode::Right; break;
        case SB_THUMBTRACK: code = ScrollCode::ThumbTrack; break;
        default: return;
    }
    const auto to = ScrollTarget(code, MediaPosition(), MediaStart(), MediaLength(), int16_t(HIWORD(wp)), CurrentRange());
    if (!to) return;
    SeekTo(*to, code != ScrollCode::ThumbTrack);
    RepaintWave();
}

void Command(UINT id, UINT code) {
    Editor& e = E();
    const bool media = e.device != 0;
    switch (id) {
        case IDC_CD_MARKBEG:
            if (media) SetMarkIn(&e.marks, MediaPosition()), DrawMarks();
            break;
        case IDC_CD_MARKEND:
            if (media) SetMarkOut(&e.marks, MediaPosition()), DrawMarks();
            break;
        case IDC_CD_MEDIA:
            if (code == CBN_DROPDOWN && !e.recordingSaved) e.rememberedMedia = e.SelectedMedia();
            if (code == CBN_SELCHANGE) {
                if (e.recordingSaved) {
                    OpenSelectedMedia();
                } else {
                    SendDlgItemMessageW(e.main, IDC_CD_MEDIA, CB_SETCURSEL, WPARAM(e.rememberedMedia), 0);
                    RecordingQuestion();
                }
            }
            break;
        case IDC_CD_RECORD: StartRecording(true); break;
        case IDC_CD_PLAY:
            if (e.playing) break;
            if (GetKeyState(VK_MENU) < 0) {
                if (e.marks.in != e.marks.out) PlayRange(e.marks.in, e.marks.out, true);
            } else {
                PlayRange(MediaPosition(), MediaLength(), true);
            }
            InvalidateRect(GetDlgItem(e.main, IDC_CD_PLAY), nullptr, FALSE);
            break;
        case IDC_CD_STOP: StopMedia(true); break;
        case IDC_CD_PREVMARK:
            if (media) Seek(PreviousMarkTarget(e.marks, MediaPosition(), MediaStart()));
            break;
        case IDC_CD_REWIND: OnScroll(SB_PAGELEFT); break;
        case IDC_CD_FORWARD: OnScroll(SB_PAGERIGHT); break;
        case IDC_CD_NEXTMARK:
            if (media) Seek(NextMarkTarget(e.marks, MediaPosition(), MediaLength()));
            break;
        case IDC_CD_NAMEMARK:
            if (media) NameClip();
            break;
        case IDC_CD_UPDATEMARK:
            if (media) SyncClipMarks(true);
            break;
        case IDC_CD_DELETEMARK:
            if (media) DeleteSelectedClip();
            break;
        case IDC_CD_CLIPS:
            if (code == CBN_SELCHANGE && media) SyncClipMarks(false);
            break;
        case IDM_CD_NEW:
            if (RecordingQuestion() && ClipQuestion(IDS_CD_SAVE_BEFORE_NEW)) ClearClipFile();
            break;
        case IDM_CD_OPEN: {
            if (!RecordingQuestion() || !ClipQuestion(IDS_CD_SAVE_BEFORE_OPEN)) break;
            std::wstring path;
            if (!ClipFileDialog(false, &path)) break;
            ClipDesk_OpenClipFile(path);
            break;
        }
        case IDM_CD_SAVE: SaveCommand(false); break;
        case IDM_CD_SAVEAS: SaveCommand(true); break;
        case IDM_CD_EXIT: PostMessageW(e.main, WM_CLOSE, 0, 0); break;
        case IDM_CD_PLAYCLIP:
            if (!e.playing && e.marks.in != e.marks.out && PlayRange(e.marks.in, e.marks.out, true))
                InvalidateRect(GetDlgItem(e.main, IDC_CD_PLAY), nullptr, FALSE);
            break;
        case IDM_CD_SELECTION:
            if (media) DialogBoxParamW(e.instance, MAKEINTRESOURCEW(IDD_CD_SELECTION), e.main, SelectionDlgProc, 0);
            break;
        case IDM_CD_GOTO:
            if (media) DialogBoxParamW(e.instance, MAKEINTRESOURCEW(IDD_CD_GOTO), e.main, GotoDlgProc, 0);
            RepaintWave();
            break;
        case IDM_CD_HELP: Help(200); break;
        case IDM_CD_ABOUT: DialogBoxParamW(e.instance, MAKEINTRESOURCEW(IDD_CD_ABOUT), e.main, AboutDlgProc, 0); break;
        case IDM_CD_SAVEWAVE: SaveRecordedWave(true); break;
        default:
            if (id >= IDM_CD_DEVICE && id <= IDM_CD_DEVICE_LAST && RecordingQuestion()) OpenDeviceMenuItem(id - IDM_CD_DEVICE);
            break;
    }
}

void OnTimer() {
    Editor& e = E();
    if (e.recording) {
        ShowLength();
    } else if (e.playing) {
        // A play that ended (at the length or at a clip's mark-out) is over: Play works again.
        if (!MediaPlaying() || MediaPosition() == MediaLength())
            StopMedia(false);
        else
            ShowPosition();
    } else {
        ShowPosition();
    }
    RepaintWave();
}

HWND Control(const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w, int h, int id) {
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, E().main,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), E().instance, nullptr);
}

// A mark's label, and the display of the mark's number right after the label's text, up to `right`.
void MarkLabel(UINT textId, int x, int y, int right, int numberId) {
    const std::wstring label = Str(textId);
    SIZE size{};
    {
        ovw::WindowDC dc(E().main);
        ovw::SelectGuard font(dc, GetStockObject(DEFAULT_GUI_FONT));
        GetTextExtentPoint32W(dc, label.c_str(), int(label.size()), &size);
    }
    const int at = std::min(x + int(size.cx) + 6, right - 30);
    Control(L"STATIC", label.c_str(), SS_LEFTNOWORDWRAP, x, y, at - x, 20, -1);
    Control(L"STATIC", L"0", SS_LEFTNOWORDWRAP, at, y, right - at, 20, numberId);
}

void CreateControls(HWND main) {
    Editor& e = E();
    e.main = main;
    RECT rc{};
    GetClientRect(main, &rc);
    const int B = rc.bottom;
    auto text = [](UINT id) { return Str(id); };
    Control(L"STATIC", text(IDS_CD_POSITION).c_str(), SS_CENTER, 7, B - 150, 75, 20, -1);
    Control(L"STATIC", L"0", SS_CENTER, 1, B - 130, 85, 20, IDC_CD_POSITION);
    Control(L"SCROLLBAR", L"", SBS_HORZ | WS_TABSTOP, 85, B - 150, 400, 20, IDC_CD_SCALE);
    Control(L"STATIC", text(IDS_CD_LENGTH).c_str(), SS_CENTER, 490, B - 150, 75, 20, -1);
    Control(L"STATIC", L"0", SS_CENTER, 486, B - 130, 85, 20, IDC_CD_LENGTH);
    const DWORD button = BS_OWNERDRAW | WS_TABSTOP;
    Control(L"BUTTON", L"MARKBEG", button, 10, B - 97, 25, 22, IDC_CD_MARKBEG);
    MarkLabel(IDS_CD_MARK_IN, 40, B - 95, 165, IDC_CD_MARKIN_NUMBER);
    Control(L"BUTTON", L"MARKEND", button, 170, B - 97, 25, 22, IDC_CD_MARKEND);
    MarkLabel(IDS_CD_MARK_OUT, 200, B - 95, 325, IDC_CD_MARKOUT_NUMBER);
    Control(L"STATIC", text(IDS_CD_DEVICE_NAME).c_str(), SS_RIGHT, 330, B - 95, 110, 20, -1);
    const DWORD combo = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    Control(L"COMBOBOX", L"", combo, 445, B - 101, 120, 100, IDC_CD_MEDIA);
    Control(L"BUTTON", L"RECORD", button | WS_DISABLED, 10, B - 55, 25, 22, IDC_CD_RECORD);
    const struct { const wchar_t* name; int x, id; } buttons[] = {
        {L"PLAY", 40, IDC_CD_PLAY},         {L"STOP", 70, IDC_CD_STOP},           {L"PREVMARK", 117, IDC_CD_PREVMARK},
        {L"REWIND", 147, IDC_CD_REWIND},    {L"FORWARD", 177, IDC_CD_FORWARD},    {L"NEXTMARK", 207, IDC_CD_NEXTMARK},
        {L"NAMEMARK", 255, IDC_CD_NAMEMARK}, {L"UPDATEMARK", 285, IDC_CD_UPDATEMARK}, {L"DELETEMARK", 315, IDC_CD_DELETEMARK},
    };
    for (const auto& b : buttons) Control(L"BUTTON", b.name, button, b.x, B - 55, 25, 22, b.id);
    Control(L"STATIC", text(IDS_CD_CLIP_NAME).c_str(), SS_RIGHT, 340, B - 54, 100, 20, -1);
    Control(L"COMBOBOX", L"", combo, 445, B - 58, 120, 100, IDC_CD_CLIPS);
    // Every button, both lists and the scale move the focus with Tab themselves.
    for (int id = IDC_CD_SCALE; id <= IDC_CD_CLIPS; ++id) {
        HWND c = GetDlgItem(main, id);
        if (!c) continue;
        wchar_t cls[16] = {};
        GetClassNameW(c, cls, 16);
        const bool isCombo = lstrcmpiW(cls, L"ComboBox") == 0, isScroll = lstrcmpiW(cls, L"ScrollBar") == 0;
        if (!isCombo && !isScroll && lstrcmpiW(cls, L"Button") != 0) continue;   // the number displays
        WNDPROC mine = isCombo ? ComboBoxProc : isScroll ? ScrollBarProc : ButtonProc;
        WNDPROC old = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(c, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(mine)));
        (isCombo ? g_comboProc : isScroll ? g_scrollProc : g_buttonProc) = old;
    }
    e.focus = GetDlgItem(main, IDC_CD_MARKBEG);
    HFONT gui = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    for (HWND c = GetWindow(main, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(gui), FALSE);
    CreateDrawingTools();
    SendDlgItemMessageW(main, IDC_CD_POSITION, WM_SETFONT, reinterpret_cast<WPARAM>(e.statusFont), FALSE);
    SendDlgItemMessageW(main, IDC_CD_LENGTH, WM_SETFONT, reinterpret_cast<WPARAM>(e.statusFont), FALSE);
}

void OnClose() {
    Editor& e = E();
    if (!RecordingQuestion() || !ClipQuestion(IDS_CD_SAVE_BEFORE_EXIT)) return;
    ResetMediaLists();
    e.devices.Clear();
    DeleteDrawingTools();
    DestroyWindow(e.main);
}

}  // namespace

namespace {

// The main window: the editor's state is the process's one (E()), so a message needs no object of its own.
class MainWindow {
public:
    explicit MainWindow(HWND window) : window_(window) {}
    LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
        Editor& e = E();
        if (g_commdlgHelp && msg == g_commdlgHelp) {
            Help(200);
            return 0;
        }
        switch (msg) {
            case WM_CREATE: CreateControls(window_); return 0;
            case WM_COMMAND: Command(LOWORD(wp), HIWORD(wp)); return 0;
            case WM_HSCROLL: OnScroll(wp); return 0;
            case WM_TIMER:
                if (wp == kTimerId) OnTimer();
                return 0;
            case MM_MCINOTIFY:
                if (!MediaPlaying()) StopMedia(false);
                return 0;
            case WM_ACTIVATEAPP:
                if (wp && e.device) ShowPosition();
                return 0;
            case WM_MOVE:
                if (e.videoWindow) InvalidateRect(e.videoWindow, nullptr, TRUE);
                RepaintWave();
                return 0;
            case WM_SETFOCUS:
                if (e.focus) SetFocus(e.focus);
                return 0;
            case WM_KEYDOWN: return 0;
            case WM_PAINT: PaintMainWindow(window_); return 0;
            case WM_DRAWITEM: DrawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp)); return TRUE;
            case WM_MENUSELECT: {
                const UINT flags = HIWORD(wp), item = LOWORD(wp);
                HMENU menu = reinterpret_cast<HMENU>(lp);
                if (flags == 0xFFFF && !menu) break;
                if (flags & MF_POPUP) {
                    UINT id = 0;
                    HMENU popup = GetSubMenu(menu, int(item));
                    if (menu == e.systemMenu || popup == e.systemMenu || (flags & MF_SYSMENU)) id = IDS_CD_STATUS_SYSMENU;
                    for (int i = 0; i < 4; ++i)
                        if (popup == e.popups[i]) id = IDS_CD_STATUS_FILE + UINT(i);
                    ShowStatusText(id);
                } else {
                    ShowStatusText(item >= IDM_CD_DEVICE && item <= IDM_CD_DEVICE_LAST ? IDM_CD_DEVICE : item);
                }
                return 0;
            }
            case WM_MOUSEMOVE: ShowStatusText(0); return 0;
            case WM_CTLCOLORSTATIC:
                SetBkColor(reinterpret_cast<HDC>(wp), GetSysColor(COLOR_BTNFACE));
                return reinterpret_cast<LRESULT>(e.faceBrush);
            case WM_CLOSE: OnClose(); return 0;
            case WM_SYSCOLORCHANGE: ovw::Colors3dChanged(); return 0;
            case WM_DESTROY:
                ovw::Unregister3dControls(e.instance);
                e.main = nullptr;
                PostQuitMessage(0);
                return 0;
        }
        return DefWindowProcW(window_, msg, wp, lp);
    }

private:
    HWND window_;
};

}  // namespace

// The window and dialog procedures are exported by ordinal (clipdesk.def).
extern "C" LRESULT CALLBACK MainWndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::StatelessWindowProc<MainWindow>(w, msg, wp, lp);
}

extern "C" LRESULT CALLBACK WaveWndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PaintWaveWindow(w);
        return 0;
    }
    return DefWindowProcW(w, msg, wp, lp);
}

extern "C" LRESULT CALLBACK VideoWndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProcW(w, msg, wp, lp);
}

namespace {

bool RegisterClasses(HINSTANCE instance) {
    WNDCLASSW main{};
    main.lpfnWndProc = MainWndProc;
    main.hInstance = instance;
    main.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_CLIPDESK));
    main.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    main.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    main.lpszMenuName = MAKEINTRESOURCEW(IDR_CLIPDESK_MENU);
    main.lpszClassName = kMainClass;
    WNDCLASSW wave{};
    wave.lpfnWndProc = WaveWndProc;
    wave.hInstance = instance;
    wave.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wave.lpszClassName = L"WaveAudio";
    WNDCLASSW video = wave;
    video.lpfnWndProc = VideoWndProc;
    video.lpszClassName = L"Video";
    for (const WNDCLASSW* c : {&main, &wave, &video})
        if (!RegisterClassW(c) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    return true;
}

}  // namespace

HWND ClipDesk_Start(HINSTANCE instance, int show) {
    Editor& e = E();
    e.instance = instance;
    if (!RegisterClasses(instance)) return nullptr;
    ovw::Register3dControls(instance);
    g_commdlgHelp = RegisterWindowMessageW(L"commdlg_help");
    HWND main = CreateWindowExW(0, kMainClass, Str(IDS_CD_CAPTION).c_str(),
                                WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, 20, 20, 580, 455, nullptr,
                                nullptr, instance, nullptr);
    if (!main) return nullptr;
    e.systemMenu = GetSystemMenu(main, FALSE);
    for (int i = 0; i < 4; ++i) e.popups[i] = GetSubMenu(GetMenu(main), i);
    ShowWindow(main, show);
    UpdateWindow(main);
    ShowStatusText(IDS_CD_CHECKING);
    if (!BuildDeviceMenu()) {
        Message(IDS_CD_NO_DRIVERS, MB_OK);
        SendMessageW(main, WM_CLOSE, 0, 0);
        return nullptr;
    }
    ShowStatusText(0);
    e.wave = CreateWindowExW(0, L"WaveAudio", L"", WS_CHILD, 135, 90, 300, 75, main, nullptr, instance, nullptr);
    e.video = CreateWindowExW(0, L"Video", L"", WS_CHILD | WS_THICKFRAME, 135, 90, 300, 75, main, nullptr, instance, nullptr);
    e.accelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_CLIPDESK_ACCEL));
    return main;
}

HACCEL ClipDesk_Accelerators() { return E().accelerators; }

bool ClipDesk_OpenClipFile(const std::wstring& path) {
    Editor& e = E();
    ClearClipFile();
    std::vector<Skipped> skipped;
    std::string why;
    auto loaded = LoadClipFile(std::filesystem::path(path), &skipped, &why);
    if (!loaded) return false;
    e.list = std::move(*loaded);
    e.clipPath = path;
    // Every media keeps its place in the list, also one whose device is not installed here: its clips go
    // into the next save as they came.
    for (const auto& entry : e.list.Entries()) {
        std::wstring shown;
        if (!GetMediaDisplayName(entry.name, &shown, 24)) shown = base::WidenAnsi(FileNameWithoutFolder(entry.name)).substr(0, 24);
        SendDlgItemMessageW(e.main, IDC_CD_MEDIA, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    }
    SendDlgItemMessageW(e.main, IDC_CD_MEDIA, CB_SETCURSEL, 0, 0);
    OpenSelectedMedia();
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
        if (!e.list.AddMediaEntry(n)) return;
        at = SendMessageW(media, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    }
    SendMessageW(media, CB_SETCURSEL, WPARAM(at), 0);
    OpenSelectedMedia();
}

bool ClipDesk_SaveRecordedWave(const std::wstring& chosen) {
    Editor& e = E();
    const std::wstring wide = WithExtension(std::wstring_view(chosen), L".wav");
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

ClipDeskState ClipDesk_State() {
    Editor& e = E();
    ClipDeskState s;
    s.device = e.device;
    s.type = e.type;
    s.markIn = e.marks.in;
    s.markOut = e.marks.out;
    s.position = MediaPosition();
    s.start = MediaStart();
    s.length = MediaLength();
    s.playing = e.playing;
    s.recording = e.recording;
    s.recordingSaved = e.recordingSaved;
    s.clean = e.clean;
    s.videoWindow = e.videoWindow;
    s.deviceCount = e.devices.Size();
    return s;
}
